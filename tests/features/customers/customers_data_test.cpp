// The customers' wire format and endpoints, through the program's request pipeline over a
// scripted server: the readers, the request bodies, the search in the query, the multipart upload
// and the raw download of the ID picture, and the checks made before any request.

#include "features/customers/data/customer_repository_impl.h"
#include "network/data_exception.h"
#include "platform/imaging/image_decoding.h"
#include "support/network/test_pipeline.h"
#include "support/network/hostile_answers.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

using namespace velmora;
using namespace velmora::test;

namespace {

// The complete customer the fixtures here start from; tests copy it and change or drop single
// keys. readsACustomer compares its values one by one and two optionalKeys rows rely on the count
// of 3, so a change here has to be made there as well. The blanks around the notes let a test tell
// an untrimmed read from a trimmed one.
QJsonObject customerJson()
{
    return QJsonObject{
        {"id", "cus-1"},
        {"first_name", "Noura"},
        {"last_name", "Al-Otaibi"},
        {"phone", "+966550104780"},
        {"email", "noura@example.sa"},
        {"notes", " Prefers evenings "},
        {"booking_count", 3},
        {"last_booking_at", "2026-03-14T16:00:00Z"},
        {"created_at", "2025-01-02T08:00:00Z"},
        {"id_photo", QJsonObject{{"updated_at", "2026-02-01T10:00:00Z"}}},
    };
}

// Puts the customer under "customer" inside the envelope, the shape the repository reads back from
// a get, a create, an update, an upload and a picture removal alike. The default argument is built
// anew on each call, so no test sees another's changes.
QByteArray customerAnswer(const QJsonObject &customer = customerJson())
{
    return envelope(QJsonObject{{"customer", customer}});
}

// Parses the body as encoded for sending, so the comparison is with what goes out. A body that is
// not a JSON object parses to an empty object, which then differs from any expected body with
// keys.
QJsonObject sentBody(const HttpRequest &request)
{
    return QJsonDocument::fromJson(request.body.encode()).object();
}

// Digs out the reader's own message, which sits in the cause of an unknown failure. A null
// failure, another failure type or a missing cause gives the marker text, so the comparison fails
// readably instead of following a null pointer.
QString contractMessage(const FailurePtr &failure)
{
    const auto *unknown = failure ? failure->as<UnknownFailure>() : nullptr;
    return unknown && unknown->cause() ? unknown->cause()->message() : QStringLiteral("<no contract failure>");
}

// The first bytes of a PNG, a JPEG and a GIF, padded to `size` bytes.
QByteArray imageBytes(const QByteArray &signature, qint64 size)
{
    QByteArray bytes = signature;
    // Fills up with zeros after the signature: the GIF one has 6 bytes, so a size of 200 adds 194.
    // The size must not be below the signature's length, or the result is longer than asked.
    bytes.append(QByteArray(size - signature.size(), '\0'));
    return bytes;
}
// A real picture of `size` pixels in `format` ("PNG", "JPEG"), padded with zeros to `padTo` bytes
// (a decoder stops at the picture's end marker, so the padding only makes the file larger).
QByteArray pictureBytes(const char *format, QSize size = QSize(24, 16), qint64 padTo = 0)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has uninitialized pixels, so they are filled before saving; otherwise the
    // encoded bytes could differ from run to run.
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    // The buffer writes into `bytes` without owning it, so the array is declared first and
    // outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    // With the default of 0 nothing is added. With a limit of 8388608 bytes a small JPEG ends up
    // exactly that long, while a picture already longer than `padTo` stays whole.
    if (padTo > bytes.size())
        bytes.append(QByteArray(padTo - bytes.size(), '\0'));
    return bytes;
}
// These constants hold a file's beginning and nothing to decode, so what is built from them with
// imageBytes passes for a picture only as long as the first bytes alone are looked at.
const QByteArray pngSignature = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
const QByteArray jpegSignature = QByteArray::fromHex("ffd8ffe000104a464946");
const QByteArray gifSignature = QByteArrayLiteral("GIF89a");

} // namespace

// Qt Test runs init before and cleanup after each test function and each data row, so every row
// has its own pipeline, request log and scripted answers. Tests look at result.ok() before
// touching result.value, because the repository's own outcome, isOk() or isErr(), lies inside that
// value.
class CustomersDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        // A token pair is saved before the repository exists, so the first request of a test finds
        // tokens in the store.
        settle(m_net->tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        // The real repository and REST data source sit on the pipeline's api; the scripted
        // transport is the part that stands in for the server.
        m_repository = std::make_shared<CustomerRepositoryImpl>(
            std::make_shared<RestCustomerRemoteDataSource>(m_net->pipeline->api()));
    }
    void cleanup()
    {
        // A request nobody scripted fails the test here even when its own checks passed, and the
        // message lists the requests. A test therefore scripts exactly what it expects to be sent.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The repository goes before the pipeline, since its data source was built on the
        // pipeline's api.
        m_repository.reset();
        m_net.reset();
    }

    // Whatever value a hostile server puts in place of any of a customer's, the repository gives
    // the customer or a typed failure.
    void hostileCustomerAnswer_data() { addHostileAnswerRows(customerJson()); }
    void hostileCustomerAnswer()
    {
        QFETCH(QJsonObject, answer);
        // The altered customer still travels in a well-formed envelope under "customer", so the
        // row exercises the reading of the customer's own values and not of the wrapping.
        m_net->transport->reply("GET", "/customers/cus-1", 200, customerAnswer(answer));
        QVERIFY(isTypedOutcome(settle(m_repository->getCustomer(QStringLiteral("cus-1")))));
    }

    // The search goes into the query encoded, so a phone's plus reaches the server as a plus; an
    // empty search sends only the page.
    void listQuery_data()
    {
        // "query" holds the plain key and value pairs, "encoded" the text as it stands at the end
        // of the URL. Both are compared, since a badly escaped value can still look right in one
        // of the two forms.
        QTest::addColumn<std::optional<QString>>("search");
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("no search") << std::optional<QString>() << QueryItems{{"page", "2"}, {"per_page", "30"}}
                                   << "page=2&per_page=30";
        QTest::newRow("empty search") << std::optional<QString>(QString()) << QueryItems{{"page", "2"}, {"per_page", "30"}}
                                      << "page=2&per_page=30";
        // Traced: "+" becomes %2B, the blank %20, "&" %26 and "=" %3D. Left as it was, the "&"
        // would end the search and start a second parameter "x", and a raw plus is commonly read
        // as a blank.
        QTest::newRow("a phone with a plus")
            << std::optional<QString>(QStringLiteral("+966 55&x=1"))
            << QueryItems{{"search", "+966 55&x=1"}, {"page", "2"}, {"per_page", "30"}}
            << "search=%2B966%2055%26x%3D1&page=2&per_page=30";
    }
    void listQuery()
    {
        QFETCH(std::optional<QString>, search);
        QFETCH(QueryItems, query);
        QFETCH(QString, encoded);
        // The figures agree with each other: 31 customers at 30 a page make 2 pages, and the
        // second page holds the single customer sent here.
        m_net->transport->reply("GET", "/customers", 200,
                                envelope(QJsonObject{{"customers", QJsonArray{customerJson()}}}, pageMetaJson(2, 31, 2)));
        const auto result = settle(m_repository->listCustomers(PageRequest{2, 30}, search));
        QVERIFY(result.ok() && result.value->isOk());
        const HttpRequest sent = m_net->transport->requests("GET", "/customers").first();
        QCOMPARE(ownQuery(sent), query);
        // FullyEncoded keeps the escapes, which a prettier form of the URL may undo. Comparing the
        // end leaves the host and the path out of it.
        QVERIFY2(sent.url().toString(QUrl::FullyEncoded).endsWith(encoded), qPrintable(sent.url().toString(QUrl::FullyEncoded)));
        const Paged<Customer> page = result.value->value();
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(page.meta.page, 2);
        QCOMPARE(page.meta.totalPages, 2);
    }

    void readsACustomer()
    {
        // The slash in the id must arrive as %2F, within one path segment. Sent raw it would
        // address /customers/cus/1, for which no answer is scripted.
        m_net->transport->reply("GET", "/customers/cus%2F1", 200, customerAnswer());
        const auto result = settle(m_repository->getCustomer(QStringLiteral("cus/1")));
        QVERIFY(result.ok() && result.value->isOk());
        const Customer customer = result.value->value();
        // The id comes from the answer, "cus-1", and not from the "cus/1" that was asked for.
        QCOMPARE(customer.id, QStringLiteral("cus-1"));
        QCOMPARE(customer.name(), QStringLiteral("Noura Al-Otaibi"));
        QCOMPARE(customer.details.phone, QStringLiteral("+966550104780"));
        QCOMPARE(customer.details.email, std::optional<QString>(QStringLiteral("noura@example.sa")));
        QCOMPARE(customer.details.notes, std::optional<QString>(QStringLiteral(" Prefers evenings "))); // as sent
        QCOMPARE(customer.bookingCount, 3);
        // Comparing in UTC keeps the expected 16:00 independent of the time zone of the machine
        // running the test.
        QCOMPARE(customer.lastBookingAt->toUTC(), QDateTime(QDate(2026, 3, 14), QTime(16, 0), Qt::UTC));
        QCOMPARE(customer.createdAt->toUTC(), QDateTime(QDate(2025, 1, 2), QTime(8, 0), Qt::UTC));
        // The customer has a picture because "id_photo" carries an "updated_at"; optionalKeys
        // covers the forms that do not count.
        QVERIFY(customer.hasIdPhoto());
    }

    // Optional keys: null or missing counts read as 0, a picture object without a date (or null)
    // is no picture.
    void optionalKeys_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<int>("bookings");
        QTest::addColumn<bool>("picture");
        // QJsonValue() is a JSON null, so these keys are present with a null value. The two rows
        // below leave the count alone and so expect the fixture's 3.
        QTest::newRow("null count, null picture") << QJsonObject{{"booking_count", QJsonValue()}, {"id_photo", QJsonValue()}} << 0 << false;
        QTest::newRow("picture without a date") << QJsonObject{{"id_photo", QJsonObject{}}} << 3 << false;
        QTest::newRow("picture with a null date") << QJsonObject{{"id_photo", QJsonObject{{"updated_at", QJsonValue()}}}} << 3 << false;
    }
    void optionalKeys()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(int, bookings);
        QFETCH(bool, picture);
        QJsonObject json = customerJson();
        // insert replaces the value of a key that already exists, so a row lists just what differs
        // from customerJson.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            json.insert(it.key(), it.value());
        m_net->transport->reply("GET", "/customers/cus-1", 200, customerAnswer(json));
        const auto result = settle(m_repository->getCustomer(QStringLiteral("cus-1")));
        QVERIFY(result.ok() && result.value->isOk());
        QCOMPARE(result.value->value().bookingCount, bookings);
        QCOMPARE(result.value->value().hasIdPhoto(), picture);
    }

    void brokenAnswerFails_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // Each broken customer is a copy with a single fault, so the message expected for a row
        // can come from one reader check alone.
        QJsonObject noName = customerJson();
        noName.remove("first_name");
        QJsonObject countAsText = customerJson();
        countAsText.insert("booking_count", "3");
        // The object sits under "client", so "customer" is missing. A missing key is reported as
        // null, here and for the missing first name below.
        QTest::newRow("no customer object") << envelope(QJsonObject{{"client", customerJson()}})
                                            << "Expected \"customer\" to be an object, got null.";
        QTest::newRow("data a list") << envelope(QJsonArray{customerJson()}) << "Expected \"data\" to be an object.";
        QTest::newRow("no first name") << customerAnswer(noName) << "Expected \"first_name\" to be a string, got null.";
        // Text that happens to hold a number is not converted: "3" fails although 3 would pass and
        // null would read as 0.
        QTest::newRow("count as text") << customerAnswer(countAsText) << "Expected \"booking_count\" to be a count or null, got string.";
    }
    void brokenAnswerFails()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_net->transport->reply("GET", "/customers/cus-1", 200, body);
        const auto result = settle(m_repository->getCustomer(QStringLiteral("cus-1")));
        QVERIFY(result.ok() && result.value->isErr());
        // The status was 200, so the failure comes from reading the body. It is reported as
        // unknown, with the reader's message kept in the cause.
        QCOMPARE(result.value->failure()->kind(), FailureKind::unknown);
        QCOMPARE(contractMessage(result.value->failure()), message);
    }

    // Create leaves empty optional keys out; update clears them with "".
    void requestBodies_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("create") << false
                                << QJsonObject{{"first_name", "Noura"}, {"last_name", "Al-Otaibi"}, {"phone", "+966550104780"}};
        QTest::newRow("update") << true
                                << QJsonObject{{"first_name", "Noura"}, {"last_name", "Al-Otaibi"}, {"phone", "+966550104780"},
                                               {"email", ""}, {"notes", ""}};
    }
    void requestBodies()
    {
        QFETCH(bool, update);
        QFETCH(QJsonObject, body);
        // The blanks around the names and the phone must be gone from the sent body. Notes of
        // blanks alone count as empty, just like the e-mail that is not given: both are missing
        // from the create body and are "" in the update body.
        const CustomerDetails details{QStringLiteral(" Noura "), QStringLiteral("Al-Otaibi "), QStringLiteral(" +966550104780"),
                                      std::nullopt, QStringLiteral("   ")};
        const SaveCustomer save(m_repository);
        // The id alone decides between create and update. Only the expected method gets an answer,
        // so a wrong choice shows up as an unscripted request as well.
        if (update)
            m_net->transport->reply("PATCH", "/customers/cus-1", 200, customerAnswer());
        else
            m_net->transport->reply("POST", "/customers", 201, customerAnswer());
        const auto result = settle(save.call(details, update ? std::optional<QString>(QStringLiteral("cus-1")) : std::nullopt));
        QVERIFY(result.ok() && result.value->isOk());
        const HttpRequest sent = m_net->transport->requests().last();
        QCOMPARE(sent.method, QByteArray(update ? "PATCH" : "POST"));
        QCOMPARE(sentBody(sent), body);
    }

    void invalidDetailsSendNothing()
    {
        const SaveCustomer save(m_repository);
        // An e-mail of blanks is refused as invalid, whereas in requestBodies notes of blanks pass
        // as empty and so does an e-mail that is absent.
        const CustomerDetails blankEmail{QStringLiteral("Noura"), QStringLiteral("Otaibi"), QStringLiteral("0550104780"),
                                         QStringLiteral("   "), std::nullopt};
        const auto result = settle(save.call(blankEmail, std::nullopt));
        QVERIFY(result.ok() && result.value->isErr());
        const auto *failure = result.value->failure()->as<ValidationFailure>();
        QVERIFY(failure);
        QCOMPARE(failure->field(), std::optional<QString>(CustomerFields::email));
        QCOMPARE(failure->reason(), std::optional<ValidationReason>(ValidationReason::invalidEmail));
        // The empty log proves that the check came before the network; the failure alone could
        // also have been made after a request.
        QVERIFY(m_net->transport->requests().isEmpty());
    }

    // The delete's answer must still be an envelope; its data is ignored.
    void deleteNeedsAnEnvelope_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        // Null data is enough for a delete, since the envelope around it is what is required.
        QTest::newRow("envelope") << envelope(QJsonValue()) << true;
        // The status is 200 here too, yet without an envelope the delete counts as failed.
        QTest::newRow("empty body") << QByteArray() << false;
    }
    void deleteNeedsAnEnvelope()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        m_net->transport->reply("DELETE", "/customers/cus-1", 200, body);
        const auto result = settle(m_repository->deleteCustomer(QStringLiteral("cus-1")));
        QVERIFY(result.ok());
        QCOMPARE(result.value->isOk(), ok);
        if (!ok)
            QCOMPARE(result.value->failure()->kind(), FailureKind::unknown);
    }

    void refusedDeleteKeepsTheServersMessage()
    {
        m_net->transport->reply("DELETE", "/customers/cus-1", 409,
                                errorBody(QStringLiteral("CUSTOMER_HAS_BOOKINGS"), QStringLiteral("They have bookings.")));
        const auto result = settle(m_repository->deleteCustomer(QStringLiteral("cus-1")));
        QVERIFY(result.ok() && result.value->isErr());
        // Status 409 gives the conflict kind, and the server's sentence stays in the failure for
        // the screens to show.
        QCOMPARE(result.value->failure()->kind(), FailureKind::conflict);
        QCOMPARE(result.value->failure()->message(), std::optional<QString>(QStringLiteral("They have bookings.")));
    }

    // The picture goes as one multipart part "file" with the type its bytes show, whatever was
    // declared; the answer is the customer with the new date.
    void uploadIsMultipart()
    {
        m_net->transport->reply("PUT", "/customers/cus-1/id-photo", 200, customerAnswer());
        // The use case takes its decode check as a function. The picture has to pass it before the
        // upload starts, which is why the bytes below are a real PNG and not just a signature.
        const SetCustomerIdPhoto set(m_repository, &decodesWithin);
        const QByteArray bytes = pictureBytes("PNG");
        // The name and the declared type say JPEG while the bytes are PNG. The part must carry
        // image/png, but the file name goes out unchanged, ".jpg" included.
        const auto result = settle(set.call(QStringLiteral("cus-1"),
                                            MediaUpload{bytes, QStringLiteral("id card.jpg"), QStringLiteral("image/jpeg")}));
        QVERIFY(result.ok() && result.value->isOk());
        QVERIFY(result.value->value().hasIdPhoto());
        const HttpRequest sent = m_net->transport->requests("PUT", "/customers/cus-1/id-photo").first();
        // form() gives a pointer that is checked before it is followed: a body of another kind
        // would fail here and not crash below.
        QVERIFY(sent.body.form());
        const MultipartForm form = *sent.body.form();
        QCOMPARE(form.parts().size(), 1);
        const MultipartForm::Part *part = form.part(QStringLiteral("file"));
        QVERIFY(part && part->isFile());
        QCOMPARE(part->fileName, QStringLiteral("id card.jpg"));
        QCOMPARE(part->contentType, QStringLiteral("image/png"));
        QCOMPARE(part->bytes, bytes);
        QVERIFY(sent.body.contentType().startsWith(QStringLiteral("multipart/form-data; boundary=")));
        // The blank in the file name survives because the name is quoted in the part's header.
        QVERIFY(sent.body.encode().contains("Content-Disposition: form-data; name=\"file\"; filename=\"id card.jpg\""));
    }

    // Checked before any request: the type read from the bytes, then at most 8 MiB, then the
    // picture decoded within 64 MiB of pixels.
    void pictureChecks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<ValidationReason>>("reason");
        // Taken from the use case, so the rows on both sides of the limit move along if it
        // changes.
        const qint64 limit = SetCustomerIdPhoto::maxBytes;
        QTest::newRow("small GIF") << imageBytes(gifSignature, 200) << std::optional(ValidationReason::invalidFormat);
        QTest::newRow("text named .png") << QByteArray("not a picture") << std::optional(ValidationReason::invalidFormat);
        // These bytes would not decode either. That the reason is tooLong shows the size being
        // checked before the decoder runs.
        QTest::newRow("JPEG of 8 MiB + 1") << imageBytes(jpegSignature, limit + 1) << std::optional(ValidationReason::tooLong);
        QTest::newRow("JPEG of 9 MiB") << imageBytes(jpegSignature, 9 * 1024 * 1024) << std::optional(ValidationReason::tooLong);
        // Exactly at the limit is still accepted; one byte more, as above, is not.
        QTest::newRow("JPEG of 8 MiB") << pictureBytes("JPEG", QSize(24, 16), limit) << std::optional<ValidationReason>();
        QTest::newRow("PNG") << pictureBytes("PNG") << std::optional<ValidationReason>();
        // A signature followed by junk was once taken, stored, and then showed as nothing.
        QTest::newRow("PNG signature, then junk") << imageBytes(pngSignature, 64) << std::optional(ValidationReason::invalidFormat);
        QTest::newRow("JPEG signature, then junk") << imageBytes(jpegSignature, 300) << std::optional(ValidationReason::invalidFormat);
        // The first 60 bytes are those of a true PNG, so the type is recognized and the refusal
        // has to come from decoding.
        QTest::newRow("PNG cut short") << pictureBytes("PNG").left(60) << std::optional(ValidationReason::invalidFormat);
        // 4100 × 4100 × 4 bytes is past 64 MiB, though the file is small.
        QTest::newRow("pixels past 64 MiB") << pictureBytes("PNG", QSize(4100, 4100)) << std::optional(ValidationReason::invalidFormat);
        // 4096 × 4096 × 4 is 67108864 bytes, exactly 64 MiB, and passes. The 4100 picture above
        // needs 67240000 and does not.
        QTest::newRow("pixels within 64 MiB") << pictureBytes("PNG", QSize(4096, 4096)) << std::optional<ValidationReason>();
    }
    void pictureChecks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<ValidationReason>, reason);
        // An answer is scripted just for the rows that should be accepted; a refused picture that
        // were sent after all would fail both the last check below and cleanup.
        if (!reason)
            m_net->transport->reply("PUT", "/customers/cus-1/id-photo", 200, customerAnswer());
        const SetCustomerIdPhoto set(m_repository, &decodesWithin);
        // The name and the type claim a PNG in every row, so the outcome depends on the bytes.
        const auto result =
            settle(set.call(QStringLiteral("cus-1"), MediaUpload{bytes, QStringLiteral("id.png"), QStringLiteral("image/png")}));
        QVERIFY(result.ok());
        if (!reason) {
            QVERIFY(result.value->isOk());
            QCOMPARE(m_net->transport->count("PUT", "/customers/cus-1/id-photo"), 1);
            return;
        }
        QVERIFY(result.value->isErr());
        const auto *failure = result.value->failure()->as<ValidationFailure>();
        QVERIFY(failure);
        QCOMPARE(failure->field(), std::optional<QString>(CustomerFields::file));
        QCOMPARE(failure->reason(), reason);
        QVERIFY(m_net->transport->requests().isEmpty());
    }

    // The download asks for any type and hands the bytes back as they came.
    void downloadGivesTheBytes()
    {
        // These bytes are no decodable picture, and the download still succeeds: the checks made
        // for an upload do not apply on the way back.
        const QByteArray bytes = imageBytes(jpegSignature, 300);
        HttpHeaders headers;
        headers.set(QStringLiteral("Content-Type"), QStringLiteral("image/jpeg"));
        m_net->transport->reply("GET", "/customers/cus-1/id-photo", 200, bytes, headers);
        const auto result = settle(m_repository->idPhoto(QStringLiteral("cus-1")));
        QVERIFY(result.ok() && result.value->isOk());
        QCOMPARE(result.value->value().bytes, bytes);
        const HttpRequest sent = m_net->transport->requests("GET", "/customers/cus-1/id-photo").first();
        QCOMPARE(sent.headers.value(QStringLiteral("Accept")), std::optional<QString>(QStringLiteral("*/*")));
    }

    // A refused download carries the server's JSON error body: its code and message reach the
    // failure though the answer was asked for as bytes.
    void refusedDownloadReadsTheErrorBody()
    {
        HttpHeaders headers;
        headers.set(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
        m_net->transport->reply("GET", "/customers/cus-1/id-photo", 403,
                                errorBody(QStringLiteral("FORBIDDEN"), QStringLiteral("You cannot see contractors.")), headers);
        const auto result = settle(m_repository->idPhoto(QStringLiteral("cus-1")));
        QVERIFY(result.ok() && result.value->isErr());
        QCOMPARE(result.value->failure()->kind(), FailureKind::forbidden);
        QCOMPARE(result.value->failure()->code(), std::optional<QString>(QStringLiteral("FORBIDDEN")));
        QCOMPARE(result.value->failure()->message(), std::optional<QString>(QStringLiteral("You cannot see contractors.")));
    }

    void removingThePictureReadsTheCustomer()
    {
        // The fixture has a picture, so it is taken out of the answer. Unlike deleteCustomer, this
        // delete reads its answer and returns the customer in it.
        QJsonObject without = customerJson();
        without.insert("id_photo", QJsonValue());
        m_net->transport->reply("DELETE", "/customers/cus-1/id-photo", 200, customerAnswer(without));
        const auto result = settle(m_repository->deleteIdPhoto(QStringLiteral("cus-1")));
        QVERIFY(result.ok() && result.value->isOk());
        QVERIFY(!result.value->value().hasIdPhoto());
    }

private:
    // Declared before the repository, so that on destruction, which runs in reverse order, the
    // pipeline goes last.
    std::unique_ptr<TestPipeline> m_net;
    std::shared_ptr<CustomerRepositoryImpl> m_repository;
};

// The class has Q_OBJECT and is defined in a .cpp file, so its moc output is included below;
// without that the meta-object would be missing at link time.
VELMORA_TEST_CLASS(CustomersDataTest)
#include "customers_data_test.moc"
