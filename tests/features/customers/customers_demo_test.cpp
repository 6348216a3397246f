// The demo server's customers through the program's request pipeline and the customer repository:
// search by name, e-mail or phone, the duplicate phone, the delete refused while bookings exist,
// the booking count from the bookings, and the ID picture kept with its type and refused to a
// member who may not see customers.

#include "demo_backend/demo_fixture.h"
#include "features/customers/data/customer_repository_impl.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QImage>

using namespace velmora;
using namespace velmora::test;

namespace {

QByteArray jpegPicture()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

CustomerDetails newDetails(const QString &phone)
{
    return CustomerDetails{QStringLiteral("Huda"), QStringLiteral("Al-Saud"), phone, std::nullopt, std::nullopt};
}

} // namespace

class CustomersDemoTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Demo> m_demo;
    std::shared_ptr<CustomerRepositoryImpl> m_repository;

    QList<Customer> search(const std::optional<QString> &text, int perPage = 100)
    {
        const auto page = settle(m_repository->listCustomers(PageRequest{1, perPage}, text));
        if (!page.ok() || !page.value->isOk())
            return {};
        return page.value->value().items;
    }

private Q_SLOTS:
    void init()
    {
        m_demo = std::make_unique<Demo>();
        QVERIFY(m_demo->signIn().isOk());
        m_repository = std::make_shared<CustomerRepositoryImpl>(
            std::make_shared<RestCustomerRemoteDataSource>(m_demo->net->pipeline->api()));
    }
    void cleanup()
    {
        m_repository.reset();
        m_demo.reset();
    }

    // A search with 3 digits or more looks in the phones (the plus goes as a plus); fewer digits
    // look in the names in both languages and the e-mails.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English name") << "faisal al-QAHTANI" << "cus-faisal-qahtani";
        QTest::newRow("Arabic name") << "فيصل القحطاني" << "cus-faisal-qahtani";
        QTest::newRow("e-mail") << "faisal.qahtani@" << "cus-faisal-qahtani";
        QTest::newRow("phone with plus") << "+966541687954" << "cus-faisal-qahtani";
        QTest::newRow("phone part with blanks") << "541 687" << "cus-faisal-qahtani";
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QList<Customer> found = search(text);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().id, expected);
    }

    void listsEveryCustomerInPages()
    {
        const auto page = settle(m_repository->listCustomers(PageRequest{1, 30}, std::nullopt));
        QVERIFY(page.ok() && page.value->isOk());
        QCOMPARE(page.value->value().items.size(), 30);
        QCOMPARE(page.value->value().meta.total, 60);
        QVERIFY(search(QStringLiteral("zz-nobody")).isEmpty());
    }

    // The count and the last booking come from the bookings, and a customer with bookings is not
    // deleted; one without is.
    void deleteRefusedWhileBookingsExist()
    {
        const QList<Customer> all = search(std::nullopt);
        const auto booked = std::find_if(all.cbegin(), all.cend(), [](const Customer &c) { return c.bookingCount > 0; });
        QVERIFY(booked != all.cend());
        QVERIFY(booked->lastBookingAt.has_value());
        const auto refused = settle(m_repository->deleteCustomer(booked->id));
        QVERIFY(refused.ok() && refused.value->isErr());
        QCOMPARE(refused.value->failure()->kind(), FailureKind::conflict);
        QVERIFY(refused.value->failure()->message().has_value());

        const auto created = settle(m_repository->createCustomer(newDetails(QStringLiteral("0551234567"))));
        QVERIFY(created.ok() && created.value->isOk());
        QCOMPARE(created.value->value().bookingCount, 0);
        const auto removed = settle(m_repository->deleteCustomer(created.value->value().id));
        QVERIFY(removed.ok() && removed.value->isOk());
        const auto gone = settle(m_repository->getCustomer(created.value->value().id));
        QVERIFY(gone.ok() && gone.value->isErr());
        QCOMPARE(gone.value->failure()->kind(), FailureKind::notFound);
    }

    // Another customer's phone, however it is spaced, is a conflict; a customer keeps its own.
    void duplicatePhone()
    {
        const auto taken = settle(m_repository->createCustomer(newDetails(QStringLiteral("+966 54 168 7954"))));
        QVERIFY(taken.ok() && taken.value->isErr());
        QCOMPARE(taken.value->failure()->kind(), FailureKind::conflict);
        QCOMPARE(taken.value->failure()->code(), std::optional<QString>(QStringLiteral("DUPLICATE_PHONE")));

        const auto own = settle(m_repository->getCustomer(QStringLiteral("cus-faisal-qahtani")));
        QVERIFY(own.ok() && own.value->isOk());
        CustomerDetails details = own.value->value().details;
        details.notes = QStringLiteral("Prefers calls after 5");
        const auto kept = settle(m_repository->updateCustomer(QStringLiteral("cus-faisal-qahtani"), details));
        QVERIFY(kept.ok() && kept.value->isOk());
        QCOMPARE(kept.value->value().details.notes, details.notes);
        QCOMPARE(kept.value->value().details.firstName, QStringLiteral("Faisal"));
        QCOMPARE(kept.value->value().details.lastName, QStringLiteral("Al-Qahtani"));
    }

    // Stored with its type and given back as sent; removed, it is gone.
    void pictureRoundTrip()
    {
        const auto created = settle(m_repository->createCustomer(newDetails(QStringLiteral("0557654321"))));
        QVERIFY(created.ok() && created.value->isOk());
        const QString id = created.value->value().id;
        QVERIFY(!created.value->value().hasIdPhoto());
        const QByteArray bytes = jpegPicture();
        const auto stored = settle(m_repository->setIdPhoto(id, MediaUpload{bytes, QStringLiteral("id.jpg"), QStringLiteral("image/jpeg")}));
        QVERIFY(stored.ok() && stored.value->isOk());
        QVERIFY(stored.value->value().hasIdPhoto());

        const auto file = settle(m_demo->net->api().getFile(QStringLiteral("/customers/") + id + QStringLiteral("/id-photo")));
        QVERIFY(file.ok());
        QCOMPARE(file.value->bytes, bytes);
        QCOMPARE(file.value->contentType, QStringLiteral("image/jpeg"));

        const auto removed = settle(m_repository->deleteIdPhoto(id));
        QVERIFY(removed.ok() && removed.value->isOk());
        QVERIFY(!removed.value->value().hasIdPhoto());
        const auto none = settle(m_repository->idPhoto(id));
        QVERIFY(none.ok() && none.value->isErr());
        QCOMPARE(none.value->failure()->kind(), FailureKind::notFound);
    }

    // The demo server decodes a picture before it stores it, as the real one does: bytes that
    // only begin like a picture are refused, whatever the client checked, and nothing is kept.
    void pictureThatDoesNotDecodeIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        QTest::newRow("PNG signature, then junk")
            << QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, 'x') << "image/png";
        QTest::newRow("JPEG cut short") << jpegPicture().left(40) << "image/jpeg";
    }
    void pictureThatDoesNotDecodeIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        const auto created = settle(m_repository->createCustomer(newDetails(QStringLiteral("0557654322"))));
        QVERIFY(created.ok() && created.value->isOk());
        const QString id = created.value->value().id;
        const auto stored = settle(m_repository->setIdPhoto(id, MediaUpload{bytes, QStringLiteral("id"), type}));
        QVERIFY(stored.ok() && stored.value->isErr());
        QCOMPARE(stored.value->failure()->message(), std::optional<QString>(QStringLiteral("Send a JPEG, PNG or WebP picture.")));
        const auto none = settle(m_repository->idPhoto(id));
        QVERIFY(none.ok() && none.value->isErr());
        QCOMPARE(none.value->failure()->kind(), FailureKind::notFound);
    }

    // A seeded customer with a picture on file has one to show.
    void seededPictureIsAnImage()
    {
        const auto photo = settle(m_repository->idPhoto(QStringLiteral("cus-faisal-qahtani")));
        QVERIFY(photo.ok() && photo.value->isOk());
        QVERIFY(!QImage::fromData(photo.value->value().bytes).isNull());
    }

    // A member who may not see customers gets no picture (403 with the server's message), while
    // the sales member, who may, gets it.
    void pictureRefusedWithoutThePermission_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("operations") << "operations@velmoraevents.com" << false;
        QTest::newRow("sales") << "sales@velmoraevents.com" << true;
    }
    void pictureRefusedWithoutThePermission()
    {
        QFETCH(QString, email);
        QFETCH(bool, allowed);
        QVERIFY(m_demo->signInAs(email).isOk());
        const auto photo = settle(m_repository->idPhoto(QStringLiteral("cus-faisal-qahtani")));
        QVERIFY(photo.ok());
        QCOMPARE(photo.value->isOk(), allowed);
        if (!allowed) {
            QCOMPARE(photo.value->failure()->kind(), FailureKind::forbidden);
            QCOMPARE(photo.value->failure()->message(), std::optional<QString>(QStringLiteral("You don’t have access to contractors.")));
        }
    }
};

VELMORA_TEST_CLASS(CustomersDemoTest)
#include "customers_demo_test.moc"
