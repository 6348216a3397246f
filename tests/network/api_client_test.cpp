/*
 * Drives the API client through a pipeline with a scripted transport and checks what comes out at
 * two levels: the exception a call throws, and the failure that guard makes of it. A typical test
 * scripts an answer for a method and path, makes the call and lets settle run the task to its end,
 * so the script has to be in place before the call. The requests the transport recorded then show
 * what was sent, or that nothing was. Some tests need no pipeline and check the helpers for
 * headers, options, field names and response reading directly.
 */
#include "core/format_error.h"
#include "core/money.h"
#include "network/api_client.h"
#include "network/guard.h"
#include "network/network_test_support.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <functional>
#include <limits>

using namespace velmora;
using namespace velmora::test;

// Lets the enum be a column type in the test tables. The macro specialises a Qt template, so it
// has to stand at global scope.
Q_DECLARE_METATYPE(FailureKind)

namespace {
// Something a reader or a sum does that throws.
using ValueFault = std::function<void()>;
} // namespace
// The unnamed namespace is closed and reopened around this line because the macro must be at
// global scope while the alias must already be known. What gets registered is
// std::function<void()> itself, so a second declaration for that same type in this file would not
// compile.
Q_DECLARE_METATYPE(ValueFault)

namespace {

// A pipeline whose member is signed in (access token "a1").
struct SignedIn : TestPipeline {
    // Waiting for the save here means the token is stored before a test makes its first request.
    // The base class is built first, so tokens already exists when this body runs.
    SignedIn() { settle(tokens->save(QStringLiteral("a1"), QStringLiteral("r1"))); }
};

// Runs a call the way application code would see it, through guard, and returns only the failure.
// The optional details function is handed on to guard, which uses it for conflict answers; left
// out, a conflict carries no details.
template <typename T>
FailurePtr failureOf(QCoro::Task<T> task, ConflictDetails details = {})
{
    // The task is moved because a QCoro task has a single owner; guard awaits it, and settle waits
    // for guard.
    const auto settled = settle(guard(std::move(task), std::move(details)));
    // An exception that guard lets through ends the whole run. QVERIFY is no option here: it
    // leaves with a bare return, which a function that returns a value cannot have.
    if (!settled.ok())
        qFatal("guard let an exception through");
    return settled.value->failure();
}

// Gives the message of a broken contract, or a fixed text for an exception of another type, so
// that a comparison fails with something readable instead of a second exception.
QString contractMessageOf(const std::exception_ptr &error)
{
    try {
        // Rethrowing is the way to get at the type behind an exception_ptr. The pointer must hold
        // an exception: rethrowing a null one is undefined, so pass the error of a call that
        // failed.
        std::rethrow_exception(error);
    } catch (const ContractException &e) {
        return e.message();
    } catch (...) {
    }
    return QStringLiteral("(no contract error)");
}

} // namespace

// Qt Test pairs the slots by name: a slot ending in _data fills a table, and the slot without that
// ending runs once for each row. A QFETCH must repeat the name and the type given to addColumn, so
// change both together.
class ApiClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every status the backend can answer with becomes its failure, through the real pipeline.
    void statusTable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<FailureKind>("kind");
        // The rows stream plain literals into the QString columns and Qt Test converts them. A
        // null QString() in a row stands for a value the failure must not have.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // The first rows share one body, so the status alone decides the kind, while code and
        // message must come through unchanged.
        const QByteArray full = errorBody(QStringLiteral("SOME_CODE"), QStringLiteral("Server words."));
        QTest::newRow("401 public") << 401 << full << FailureKind::unauthorized << "SOME_CODE" << "Server words.";
        QTest::newRow("403") << 403 << full << FailureKind::forbidden << "SOME_CODE" << "Server words.";
        QTest::newRow("404") << 404 << full << FailureKind::notFound << "SOME_CODE" << "Server words.";
        QTest::newRow("409") << 409 << full << FailureKind::conflict << "SOME_CODE" << "Server words.";
        QTest::newRow("426") << 426 << full << FailureKind::updateRequired << "SOME_CODE" << "Server words.";
        QTest::newRow("429") << 429 << full << FailureKind::rateLimited << "SOME_CODE" << "Server words.";
        QTest::newRow("400") << 400 << full << FailureKind::validation << "SOME_CODE" << "Server words.";
        QTest::newRow("422") << 422 << full << FailureKind::validation << "SOME_CODE" << "Server words.";
        QTest::newRow("500") << 500 << full << FailureKind::server << "SOME_CODE" << "Server words.";
        // A 4xx status without a kind of its own falls back to server, just as 500 does.
        QTest::newRow("418") << 418 << full << FailureKind::server << "SOME_CODE" << "Server words.";
        // No message from the server: the failure has none (the kind's text is shown).
        QTest::newRow("503 html") << 503 << QByteArray("<html><body>Service Unavailable</body></html>")
                                  << FailureKind::server << QString() << QString();
        // The body is valid JSON but its error is a text, so there is no code or message to read.
        // The status still gives the kind.
        QTest::newRow("error not an object") << 404 << QByteArray("{\"error\": \"gone\"}")
                                             << FailureKind::notFound << QString() << QString();
        // Values of the wrong type count as absent: the number 7 is not turned into the code "7",
        // and a null message is no message.
        QTest::newRow("code not a text") << 403 << QByteArray("{\"error\": {\"code\": 7, \"message\": null}}")
                                         << FailureKind::forbidden << QString() << QString();
    }
    void statusTable()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(FailureKind, kind);
        QFETCH(QString, code);
        QFETCH(QString, message);
        TestPipeline net;
        net.transport->reply("GET", "/thing", status, body);
        // Asked anonymously, so the row with 401 tests the plain mapping of the status with no
        // access token in play.
        const FailurePtr failure = failureOf(net.api().get(QStringLiteral("/thing"), {}, RequestAccess::anonymous));
        QVERIFY(failure);
        QCOMPARE(failure->kind(), kind);
        QCOMPARE(failure->code().value_or(QString()), code);
        QCOMPARE(failure->message().value_or(QString()), message);
        // The comparison above cannot tell an absent message from an empty one, as value_or makes
        // both compare equal. This line does: for "503 html" the column is null, so has_value()
        // must be false.
        QCOMPARE(failure->message().has_value(), !message.isNull());
    }

    // The diagnostic stays on the exception; only the failure drops it.
    void genericMessageStaysOnTheException()
    {
        TestPipeline net;
        net.transport->reply("GET", "/thing", 503, QByteArray("<html>down</html>"),
                             HttpHeaders{{"Content-Type", "text/html"}});
        const auto settled = settle(net.api().get(QStringLiteral("/thing"), {}, RequestAccess::anonymous));
        const auto api = settled.errorAs<ApiException>();
        QVERIFY(api);
        // With no message in the body the exception makes its own text from the status.
        // serverMessage() stays empty below, which keeps that text apart from words the server
        // sent.
        QCOMPARE(api->message(), QStringLiteral("Request failed (503)."));
        QCOMPARE(api->statusCode(), 503);
        QVERIFY(!api->code());
        QVERIFY(api->details().isEmpty());
        QVERIFY(!api->serverMessage());
    }

    void transportErrorsBecomeNetworkFailures_data()
    {
        QTest::addColumn<HttpErrorKind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("exceptionMessage");
        QTest::newRow("with message") << HttpErrorKind::connectionError << "Connection refused" << "Connection refused";
        // Without a message the exception falls back to the name of the error kind.
        QTest::newRow("kind name") << HttpErrorKind::receiveTimeout << QString() << "receiveTimeout";
        QTest::newRow("certificate") << HttpErrorKind::badCertificate << QString() << "badCertificate";
    }
    void transportErrorsBecomeNetworkFailures()
    {
        QFETCH(HttpErrorKind, kind);
        QFETCH(QString, message);
        QFETCH(QString, exceptionMessage);
        TestPipeline net;
        // A null column becomes nullopt, so the transport reports no message at all rather than an
        // empty one.
        net.transport->fail("GET", "/thing", kind, message.isNull() ? std::nullopt : std::optional(message));
        const auto settled = settle(net.api().get(QStringLiteral("/thing"), {}, RequestAccess::anonymous));
        QCOMPARE(settled.errorAs<NetworkException>()->message(), exceptionMessage);
        // The same fault is scripted again for a second call, this time through guard. Whatever
        // the kind, the failure equals the one from NetworkFailure::instance(), so callers cannot
        // tell a timeout from a bad certificate by it.
        net.transport->fail("GET", "/thing", kind);
        QCOMPARE(failureOf(net.api().get(QStringLiteral("/thing"), {}, RequestAccess::anonymous)),
                 FailurePtr(NetworkFailure::instance()));
    }

    void validationFieldsAreCamelCase()
    {
        TestPipeline net;
        // The third argument is the field at fault, sent as the backend spells it, in snake case.
        net.transport->reply("POST", "/halls", 422,
                             errorBody(QStringLiteral("INVALID"), QStringLiteral("Check the prices."),
                                       QStringLiteral("hall_prices")));
        const FailurePtr failure = failureOf(net.api().post(QStringLiteral("/halls"), QJsonObject{}, {}, RequestAccess::anonymous));
        const auto *validation = failure->as<ValidationFailure>();
        QVERIFY(validation);
        // The field is renamed on its way into the failure, so that hall_prices arrives as
        // hallPrices. The code and the message are left as they were sent.
        QCOMPARE(*validation->field(), QStringLiteral("hallPrices"));
        QCOMPARE(*validation->code(), QStringLiteral("INVALID"));
        QCOMPARE(*validation->message(), QStringLiteral("Check the prices."));
        QVERIFY(!validation->reason());
        QVERIFY(validation->reasons().isEmpty());
    }

    // An underscore is dropped when a lower-case letter or a digit follows it, and the letter
    // becomes a capital; any other underscore stays. In "a__b" the first underscore is followed by
    // another one and stays, the second is followed by b and goes, which gives "a_B". In "name_"
    // nothing follows, so nothing changes.
    void fieldKeys_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::newRow("snake") << "hall_prices" << "hallPrices";
        QTest::newRow("dotted path") << "extras.2.unit_price" << "extras.2.unitPrice";
        QTest::newRow("digit") << "line_2" << "line2";
        QTest::newRow("upper stays") << "a_B" << "a_B";
        QTest::newRow("trailing") << "name_" << "name_";
        QTest::newRow("double") << "a__b" << "a_B";
    }
    void fieldKeys()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QCOMPARE(*fieldKey(field), key);
        // No field in gives no key out, so a caller can pass on an optional field without checking
        // it first.
        QVERIFY(!fieldKey(std::nullopt));
    }

    // Rounding goes up so that a wait is never shorter than the server asked for: 59.2 becomes 60
    // and 2.1 becomes 3, while a whole 30 stays 30.
    void retryAfterIsRoundedUp_data()
    {
        QTest::addColumn<QByteArray>("details");
        QTest::addColumn<int>("seconds"); // -1: absent
        QTest::newRow("fraction") << QByteArray("{\"retry_after\": 59.2}") << 60;
        QTest::newRow("small") << QByteArray("{\"retry_after\": 2.1}") << 3;
        QTest::newRow("whole") << QByteArray("{\"retry_after\": 30}") << 30;
        // Only a JSON number counts. The text "60" is not parsed, and the failure then has no
        // waiting time.
        QTest::newRow("text") << QByteArray("{\"retry_after\": \"60\"}") << -1;
        QTest::newRow("null") << QByteArray("{\"retry_after\": null}") << -1;
        QTest::newRow("missing") << QByteArray("{}") << -1;
    }
    void retryAfterIsRoundedUp()
    {
        QFETCH(QByteArray, details);
        QFETCH(int, seconds);
        TestPipeline net;
        net.transport->reply("GET", "/x", 429,
                             errorBody(QStringLiteral("RATE_LIMITED"), std::nullopt, std::nullopt,
                                       QJsonDocument::fromJson(details).object()));
        const FailurePtr failure = failureOf(net.api().get(QStringLiteral("/x"), {}, RequestAccess::anonymous));
        const auto *limited = failure->as<RateLimitedFailure>();
        QVERIFY(limited);
        // The -1 of the table is turned into the expected absence here: for the "text" row seconds
        // >= 0 is false, so retryAfter() must be empty and the count below is not read.
        QCOMPARE(limited->retryAfter().has_value(), seconds >= 0);
        if (seconds >= 0)
            QCOMPARE(limited->retryAfter()->count(), seconds);
    }

    // The details function receives what the error holds besides its code, message and field, and
    // whatever it returns becomes the details of the failure.
    void conflictDetailsGetTheOtherKeys()
    {
        TestPipeline net;
        const QJsonObject extra{{"conflicts", QJsonArray{QJsonObject{{"space_id", "h1"}}}}, {"hint", "move"}};
        net.transport->reply("POST", "/quotes", 409,
                             errorBody(QStringLiteral("SLOT_TAKEN"), QStringLiteral("Taken."), QStringLiteral("slot"), extra));
        QJsonObject seen;
        // The lambda writes to seen by reference. That works because failureOf waits for the task
        // to end, so the function has run before seen is compared.
        const FailurePtr failure = failureOf(net.api().post(QStringLiteral("/quotes"), QJsonObject{}, {}, RequestAccess::anonymous),
                                             [&seen](const QJsonObject &details) {
                                                 seen = details;
                                                 return QVariant(QStringLiteral("typed"));
                                             });
        // Equality with the whole of extra proves both directions: neither of its keys is lost,
        // and code, message and field do not slip in.
        QCOMPARE(seen, extra);
        QCOMPARE(failure->as<ConflictFailure>()->details().toString(), QStringLiteral("typed"));

        net.transport->reply("POST", "/quotes", 409, errorBody(QStringLiteral("SLOT_TAKEN")));
        const FailurePtr plain = failureOf(net.api().post(QStringLiteral("/quotes"), QJsonObject{}, {}, RequestAccess::anonymous));
        // Without a details function the failure is still a conflict, but its details are an
        // invalid QVariant, so code that reads them must allow for that.
        QVERIFY(!plain->as<ConflictFailure>()->details().isValid());
    }

    void theEnvelopeMustBeAnObject()
    {
        TestPipeline net;
        // Four answers with status 200 whose bodies are wrong in different ways: a list at the
        // top, JSON cut short, no data, and a meta of the wrong type. The first two and the last
        // fail the call itself; missing data does not.
        net.transport->reply("GET", "/list", 200, QByteArray("[{\"id\": 1}]"));
        net.transport->reply("GET", "/broken", 200, QByteArray("{\"success\": tr"));
        net.transport->reply("GET", "/nodata", 200, QByteArray("{\"success\": true}"));
        net.transport->reply("GET", "/badmeta", 200, QByteArray("{\"data\": {}, \"meta\": 3}"));
        // A valid list and a broken text give the same message, since both fail the one demand
        // that the body be a JSON object.
        for (const char *path : {"/list", "/broken"}) {
            const auto settled = settle(net.api().get(QString::fromLatin1(path), {}, RequestAccess::anonymous));
            QCOMPARE(contractMessageOf(settled.error), QStringLiteral("Response body is not a JSON object."));
        }
        net.transport->reply("GET", "/list", 200, QByteArray("[]"));
        const FailurePtr unknown = failureOf(net.api().get(QStringLiteral("/list"), {}, RequestAccess::anonymous));
        QCOMPARE(unknown->kind(), FailureKind::unknown);
        // Through guard a broken contract becomes an unknown failure. The message survives on its
        // cause, so it can still be logged.
        QCOMPARE(unknown->as<UnknownFailure>()->cause()->message(), QStringLiteral("Response body is not a JSON object."));

        const auto noData = settle(net.api().get(QStringLiteral("/nodata"), {}, RequestAccess::anonymous));
        QVERIFY(noData.ok());
        // Missing data is no error by itself, which suits calls that expect nothing back. The
        // complaint comes only when a reader such as one() asks for an object.
        QVERIFY(noData.value->data().isUndefined());
        QVERIFY(!noData.value->meta());
        QCOMPARE(contractMessage([&] { noData.value->one("venue"); }), QStringLiteral("Expected \"data\" to be an object."));

        const auto badMeta = settle(net.api().get(QStringLiteral("/badmeta"), {}, RequestAccess::anonymous));
        // A wrong meta, unlike missing data, is refused before there is any response to read.
        QCOMPARE(contractMessageOf(badMeta.error), QStringLiteral("Expected \"meta\" to be an object or null, got number."));
    }

    void readers()
    {
        // Page 2 of 45 entries at 30 a page: the first page holds 30 and the second 15, hence two
        // pages in total.
        const QJsonObject meta{{"page", 2}, {"per_page", 30}, {"total", 45}, {"total_pages", 2}};
        const ApiResponse page(QJsonObject{{"venues", QJsonArray{QJsonObject{{"id", "v1"}}}},
                                           {"summary", QJsonObject{{"count", 1}}},
                                           {"venue", QJsonObject{{"id", "v1"}}},
                                           {"bad", QJsonArray{1}},
                                           {"text", "x"}},
                               meta);
        QCOMPARE(page.items(QStringLiteral("venues")).size(), 1);
        QCOMPARE(page.one("venue").value("id").toString(), QStringLiteral("v1"));
        QCOMPARE(page.summary().value("count").toInt(), 1);
        QCOMPARE(page.pageMeta(), (PageMeta{2, 45, 2}));
        // The messages name the place that is wrong. items() writes the key with its "data."
        // prefix, while one() gives the key alone and adds the type it found.
        QCOMPARE(contractMessage([&] { page.items(QStringLiteral("text")); }), QStringLiteral("Expected \"data.text\" to be a list."));
        // items() refuses the whole list as soon as an element is no object, unlike list() further
        // down.
        QCOMPARE(contractMessage([&] { page.items(QStringLiteral("bad")); }), QStringLiteral("Expected \"data.bad\" to hold objects."));
        QCOMPARE(contractMessage([&] { page.one("text"); }), QStringLiteral("Expected \"text\" to be an object, got string."));
        QCOMPARE(contractMessage([&] { page.list(); }), QStringLiteral("Expected \"data\" to be a list."));

        const ApiResponse list(QJsonArray{QJsonObject{{"id", 1}}, 7, QJsonObject{{"id", 2}}}, std::nullopt);
        // list() skips elements that are not objects: of the three given, the 7 is left out and
        // two remain.
        QCOMPARE(list.list().size(), 2);
        QCOMPARE(contractMessage([&] { list.pageMeta(); }), QStringLiteral("Missing \"meta\"."));
        QCOMPARE(contractMessage([&] { list.summary(); }), QStringLiteral("Expected \"data\" to be an object."));
        const ApiResponse noPerPage(QJsonObject{}, QJsonObject{{"page", 1}, {"total", 0}, {"total_pages", 0}});
        // per_page is required even though it is not among the values compared above. A key that
        // is missing is reported as null.
        QCOMPARE(contractMessage([&] { noPerPage.pageMeta(); }), QStringLiteral("Expected \"per_page\" to be a count, got null."));
    }

    // Null values and empty texts are left out of the query, but 0 and false are real values and
    // are sent. A list turns into one item per entry under the same name, without its empty
    // entries, so "a", "", "b" gives ids=a and ids=b.
    void queriesAreCleaned()
    {
        SignedIn net;
        net.transport->reply("GET", "/bookings", 200, envelope(QJsonArray{}));
        const auto done = settle(net.api().get(QStringLiteral("/bookings"),
                                               {{"absent", QVariant()},
                                                {"empty", QString()},
                                                {"zero", 0},
                                                {"status", QStringLiteral("1,3")},
                                                {"flag", false},
                                                {"rate", 2.5},
                                                {"ids", QStringList{"a", "", "b"}}}));
        QVERIFY(done.ok());
        const HttpRequest sent = net.transport->requests().last();
        // The region comes first because it belongs to the base options; the items of the call
        // follow in the order they were given.
        QCOMPARE(sent.query, (QueryItems{{"forceFunctionRegion", "eu-central-1"},
                                         {"zero", "0"},
                                         {"status", "1,3"},
                                         {"flag", "false"},
                                         {"rate", "2.5"},
                                         {"ids", "a"},
                                         {"ids", "b"}}));
        // The comma inside a value is escaped as %2C on the wire, although the query item above
        // still holds it plain.
        QCOMPARE(sent.url().toString(QUrl::FullyEncoded),
                 QStringLiteral("https://api.test.invalid/functions/v1/api/bookings?forceFunctionRegion=eu-central-1"
                                "&zero=0&status=1%2C3&flag=false&rate=2.5&ids=a&ids=b"));
        // Slash, space and question mark are escaped, so an id that contains them stays one
        // segment and cannot start a query.
        QCOMPARE(pathSegment(QStringLiteral("a/b c?")), QStringLiteral("a%2Fb%20c%3F"));
    }

    // An id of "." or ".." would make a dot segment, which a server or a proxy may resolve away
    // with the segment before it ("/venues/.." is "/"): the path is refused as a broken contract
    // and nothing is sent, whichever method asks.
    void dotSegmentsAreNeverSent_data()
    {
        QTest::addColumn<QString>("path");
        // The path as the message shows it: the id is replaced by {…} and a query is left out, so
        // the text does not reveal either.
        QTest::addColumn<QString>("shown");
        // Escaping does not help against these ids, because a dot is a character that
        // percent-encoding leaves alone. That is why the request itself has to be refused.
        QTest::newRow("..") << "/venues/" + pathSegment("..") << "/venues/{…}";
        QTest::newRow(".") << "/venues/" + pathSegment(".") << "/venues/{…}";
        QTest::newRow(".. inside") << "/venues/" + pathSegment("..") + "/halls" << "/venues/{…}/halls";
        // Written as %2E in either case, or with only one of the two dots escaped as in the next
        // row, the segment still means ".." and is refused too.
        QTest::newRow("escaped dots") << QStringLiteral("/venues/%2E%2e") << "/venues/{…}";
        QTest::newRow("half escaped") << QStringLiteral("/venues/.%2E?x=1") << "/venues/{…}";
    }
    void dotSegmentsAreNeverSent()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        SignedIn net;
        const QString message = QStringLiteral("An id in a path cannot be \".\" or \"..\": %1 %2.");
        QCOMPARE(contractMessageOf(settle(net.api().get(path)).error), message.arg("GET", shown));
        QCOMPARE(contractMessageOf(settle(net.api().del(path)).error), message.arg("DELETE", shown));
        QCOMPARE(contractMessageOf(settle(net.api().patch(path, QJsonObject{})).error), message.arg("PATCH", shown));
        QCOMPARE(contractMessageOf(settle(net.api().getFile(path)).error), message.arg("GET", shown));
        // No request was recorded, so the refusal comes before the transport is reached.
        QVERIFY(net.transport->requests().isEmpty());
        // Ids that only hold dots among other characters are ids like any other.
        net.transport->reply("GET", "/venues/...", 200, envelope(), {}, 1);
        net.transport->reply("GET", "/venues/.a", 200, envelope(), {}, 1);
        // pathSegment leaves these ids as they are, so the paths match the two scripted above and
        // the calls succeed.
        QVERIFY(settle(net.api().get("/venues/" + pathSegment("..."))).ok());
        QVERIFY(settle(net.api().get("/venues/" + pathSegment(".a"))).ok());
    }

    // An empty id makes an empty segment, which asks for another resource: "/customers/" is the
    // customer list, "/staff//schedule" no one's schedule. Whichever call built the path, it is
    // refused as a broken contract and nothing is sent.
    void emptySegmentsAreNeverSent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        // An empty id stays empty after escaping. The rows build their paths with it the way a
        // caller with a missing id would.
        const QString none = pathSegment(QString());
        QTest::newRow("customer") << "/customers/" + none << "/customers/";
        QTest::newRow("customer photo") << "/customers/" + none + "/id-photo" << "/customers//id-photo";
        QTest::newRow("blocked time") << "/settings/blocked-times/" + none << "/settings/blocked-times/";
        QTest::newRow("task status") << "/tasks/" + none + "/status" << "/tasks//status";
        QTest::newRow("staff schedule") << "/staff/" + none + "/schedule" << "/staff//schedule";
        QTest::newRow("time off") << "/time-off/" + none << "/time-off/";
        // The filled id stf-1 is masked while the empty one leaves just the closing slash, so the
        // message still shows which id was missing.
        QTest::newRow("deduction") << "/staff/stf-1/deductions/" + none << "/staff/{…}/deductions/";
        // The segment is empty although the text goes on after it, so the query has to be set
        // aside before the path is judged.
        QTest::newRow("before a query") << "/events/" + none + "?x=1" << "/events/";
    }
    void emptySegmentsAreNeverSent()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        SignedIn net;
        const QString message = QStringLiteral("An id in a path cannot be empty: %1 %2.");
        QCOMPARE(contractMessageOf(settle(net.api().get(path)).error), message.arg("GET", shown));
        QCOMPARE(contractMessageOf(settle(net.api().put(path, QJsonObject{})).error), message.arg("PUT", shown));
        QCOMPARE(contractMessageOf(settle(net.api().post(path, QJsonObject{})).error), message.arg("POST", shown));
        QCOMPARE(contractMessageOf(settle(net.api().del(path)).error), message.arg("DELETE", shown));
        QVERIFY(net.transport->requests().isEmpty());
    }

    // Every header a request carries on the wire, for a member request and a public one.
    void headers()
    {
        SignedIn net;
        // The last argument lets this one scripted answer serve both posts below.
        net.transport->reply("POST", "/notes", 200, envelope(), {}, 2);
        QVERIFY(settle(net.api().post(QStringLiteral("/notes"), QJsonObject{{"a", 1}}, HttpHeaders{{"X-Extra", "1"}})).ok());
        // Changed between the two posts on the same pipeline: the second must carry "ar", so the
        // language is read for each request and not fixed when the client is built.
        net.language = QStringLiteral("ar");
        QVERIFY(settle(net.api().post(QStringLiteral("/notes"), {}, {}, RequestAccess::anonymous)).ok());

        const HttpRequest member = net.transport->requests().at(0);
        // Entries are compared as a list, so their order counts as well: the base Accept, the
        // header of the call, then language, platform and build, and the token last.
        QCOMPARE(member.headers.entries(), (QList<HttpHeaders::Entry>{{"Accept", "application/json"},
                                                                      {"X-Extra", "1"},
                                                                      {"Accept-Language", "en"},
                                                                      {"X-App-Platform", "windows"},
                                                                      {"X-App-Build", "57"},
                                                                      {"Authorization", "Bearer a1"}}));
        QCOMPARE(member.body.encode(), QByteArray("{\"a\":1}"));
        const HttpRequest anonymous = net.transport->requests().at(1);
        QCOMPARE(*anonymous.headers.value("Accept-Language"), QStringLiteral("ar"));
        // The pipeline is signed in, yet an anonymous request must not carry the token.
        QVERIFY(!anonymous.headers.contains("Authorization"));
        QVERIFY(anonymous.marked(RequestMarks::publicRequest));
        // The mark checked above is for the pipeline's own use. No header with the velmora prefix
        // may show up among those sent.
        for (const HttpRequest &sent : net.transport->requests()) {
            for (const auto &[name, value] : sent.headers.entries())
                QVERIFY2(!name.startsWith("velmora", Qt::CaseInsensitive), qPrintable(name));
        }
    }

    void buildHeaders_data()
    {
        QTest::addColumn<std::optional<StorePlatform>>("platform");
        QTest::addColumn<std::optional<qint64>>("build");
        QTest::addColumn<QList<HttpHeaders::Entry>>("headers");
        // The optionals are spelled out because Qt Test checks the streamed type against the
        // column: a bare 57 would be an int and not fit.
        QTest::newRow("windows 57") << std::optional(StorePlatform::windows) << std::optional<qint64>(57)
                                    << QList<HttpHeaders::Entry>{{"X-App-Platform", "windows"}, {"X-App-Build", "57"}};
        QTest::newRow("no build") << std::optional(StorePlatform::macos) << std::optional<qint64>()
                                  << QList<HttpHeaders::Entry>{{"X-App-Platform", "macos"}};
        // A build number is sent only together with a platform; without one, both headers are left
        // out.
        QTest::newRow("no platform") << std::optional<StorePlatform>() << std::optional<qint64>(57)
                                     << QList<HttpHeaders::Entry>{};
    }
    void buildHeaders()
    {
        QFETCH(std::optional<StorePlatform>, platform);
        QFETCH(std::optional<qint64>, build);
        QFETCH(QList<HttpHeaders::Entry>, headers);
        QCOMPARE(appBuildHeaders(InstalledApp{platform, build, std::nullopt}).entries(), headers);
    }

    void baseOptions()
    {
        const BaseOptions options = apiBaseOptions(QStringLiteral("https://x.example/api"), QStringLiteral("eu-central-1"));
        QCOMPARE(options.queryParameters, (QueryItems{{"forceFunctionRegion", "eu-central-1"}}));
        QCOMPARE(options.headers.entries(), (QList<HttpHeaders::Entry>{{"Accept", "application/json"}}));
        QCOMPARE(options.connectTimeout, std::chrono::milliseconds(15000));
        QCOMPARE(options.inactivityTimeout, std::chrono::milliseconds(60000));
        // An empty region adds no parameter at all, rather than one without a value.
        QVERIFY(apiBaseOptions(QStringLiteral("https://x.example/api"), QString()).queryParameters.isEmpty());
    }

    void files()
    {
        SignedIn net;
        // The header has spaces around it and a name parameter on purpose: contentType must come
        // out as the bare "application/pdf".
        net.transport->reply("GET", "/contracts/c1/pdf", 200, QByteArray("%PDF-1.7"),
                             HttpHeaders{{"Content-Type", " application/pdf ; name=c1.pdf"}});
        const auto pdf = settle(net.api().getFile(QStringLiteral("/contracts/c1/pdf")));
        QCOMPARE(pdf.value->bytes, QByteArray("%PDF-1.7"));
        QCOMPARE(pdf.value->contentType, QStringLiteral("application/pdf"));
        // A file can be of any type, so the Accept for JSON from the base options is replaced for
        // this call.
        QCOMPARE(*net.transport->requests().last().headers.value("Accept"), QStringLiteral("*/*"));

        // A missing content type, and an answer without a body.
        ScriptedTransport &transport = *net.transport;
        transport.reply("GET", "/blob", 200, QByteArray(), HttpHeaders{{"Content-Type", "application/octet-stream"}});
        // An answer with no body is a file of zero bytes, not an error.
        QVERIFY(settle(net.api().getFile(QStringLiteral("/blob"))).value->bytes.isEmpty());
    }

    void missingFileErrors_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("json error") << errorBody(QStringLiteral("FILE_GONE"), QStringLiteral("No such file."))
                                    << "FILE_GONE" << "No such file.";
        // The byte c3 opens a two-byte UTF-8 character, but 28 cannot continue one. The body is
        // then not read as JSON at all, so even the intact code "X" is not taken from it.
        QTest::newRow("not utf-8") << QByteArray("{\"error\": {\"code\": \"X\", \"message\": \"\xc3\x28\"}}")
                                   << QString() << QString();
        QTest::newRow("not json") << QByteArray("Not Found") << QString() << QString();
    }
    void missingFileErrors()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        QFETCH(QString, message);
        SignedIn net;
        net.transport->reply("GET", "/files/f1", 404, body, HttpHeaders{{"Content-Type", "application/json"}});
        const auto settled = settle(net.api().getFile(QStringLiteral("/files/f1")));
        const auto api = settled.errorAs<ApiException>();
        QVERIFY(api);
        QCOMPARE(api->code().value_or(QString()), code);
        // Without a message that can be read, the exception falls back to the text made from the
        // status, as it does for calls that expect JSON.
        QCOMPARE(api->message(), message.isNull() ? QStringLiteral("Request failed (404).") : message);
        // The same answer, scripted without the content type and sent through guard, must give the
        // same message.
        net.transport->reply("GET", "/files/f1", 404, body);
        const FailurePtr failure = failureOf(net.api().getFile(QStringLiteral("/files/f1")));
        QCOMPARE(failure->kind(), FailureKind::notFound);
        QCOMPARE(failure->message().value_or(QString()), message);
    }

    // A value out of range that reading or adding up an answer meets leaves the guard as a
    // broken answer, with and without a value, never as the raw exception.
    void guardTurnsValuesOutOfRangeIntoFailures_data()
    {
        QTest::addColumn<ValueFault>("fault");
        QTest::addColumn<QString>("message");
        // With two decimals 1e17 becomes 1e19 minor units, more than the 9223372036854775807 a
        // qint64 can hold.
        QTest::newRow("an amount past 64 bits")
            << ValueFault([] { (void)Money::fromMajor(1e17, Currency{"SAR", "SAR", 2}); })
            << "1e+17 SAR does not fit 64-bit minor units.";
        // In hundredths 1e12 % is 1e14, far beyond the 2147483647 of a 32-bit int.
        QTest::newRow("a rate past an int")
            << ValueFault([] { (void)Rate::fromPercent(1e12); }) << "1000000000000 % does not fit a rate in hundredths.";
        // The largest amount plus a single minor unit is the smallest sum that no longer fits.
        // Signed overflow is undefined in C++, so the check has to come before the addition.
        QTest::newRow("a sum past 64 bits") << ValueFault([] {
            const Currency sar{"SAR", "SAR", 2};
            (void)(Money(std::numeric_limits<qint64>::max(), sar) + Money(1, sar));
        }) << "SAR 9223372036854775807 + 1 does not fit 64-bit minor units.";
        QTest::newRow("a text a parser refused")
            << ValueFault([] { throw FormatError(QStringLiteral("Expected HH:mm")); }) << "Expected HH:mm";
    }
    void guardTurnsValuesOutOfRangeIntoFailures()
    {
        QFETCH(ValueFault, fault);
        QFETCH(QString, message);
        // The fault is a parameter and not a capture because a coroutine copies its parameters
        // into its own frame, while captures live in the lambda object. Run inside the coroutine,
        // the throw is kept in the task and surfaces when guard awaits it.
        auto withValue = [](std::function<void()> run) -> QCoro::Task<int> {
            run();
            co_return 1;
        };
        auto withoutValue = [](std::function<void()> run) -> QCoro::Task<void> {
            run();
            co_return;
        };
        // Tasks with and without a value give different result types, but the failure has the same
        // type in both, so one loop can check the two.
        for (const FailurePtr &failure : {settle(guard(withValue(fault))).value->failure(),
                                          settle(guard(withoutValue(fault))).value->failure()}) {
            // A null failure is allowed for here, so that a fault guard missed fails the check
            // below instead of crashing the test.
            const auto *unknown = failure ? failure->as<UnknownFailure>() : nullptr;
            QVERIFY(unknown && unknown->cause());
            QCOMPARE(unknown->cause()->message(), message);
        }
    }

    void guardLetsOtherExceptionsThrough()
    {
        auto throwing = []() -> QCoro::Task<int> {
            throw std::logic_error("a bug");
            // Never reached, but needed: without a co_return the lambda would be an ordinary
            // function and would throw before guard is even called.
            co_return 1;
        };
        const auto settled = settle(guard(throwing()));
        // A logic_error points to a bug in the program, not to a bad answer, so guard must pass it
        // on with its type intact.
        QVERIFY(settled.errorAs<std::logic_error>());
        auto nothing = []() -> QCoro::Task<void> { co_return; };
        QVERIFY(settle(guard(nothing())).value->isOk());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// after it, as below; without that the link fails.
VELMORA_TEST_CLASS(ApiClientTest)
#include "api_client_test.moc"
