// The notification wire format and endpoints, through the program's request pipeline over a
// scripted server, and the demo backend's notifications.

#include "demo_backend/demo_fixture.h"
#include "features/notifications/data/notification_repository_impl.h"
#include "network/data_exception.h"
#include "support/network/scripted_transport.h"
#include "support/network/settle.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

// A notification with valid values under its keys. Tests change keys in their own copy, so a case
// differs from a readable answer by those keys alone. aPageIsReadWholly compares its result with
// these literals, so a change here has to be made there too.
QJsonObject notificationJson()
{
    return QJsonObject{
        {"id", "ntf-1"},
        {"type", QJsonObject{{"id", 3}, {"name", "Task assigned"}}},
        {"title", "Task for you"},
        {"body", "Confirm the florist"},
        {"is_read", false},
        {"created_at", "2026-03-01T09:30:00Z"},
        {"target_type", QJsonObject{{"id", 3}, {"name", "Booking"}}},
        {"target_id", "bk-1"},
    };
}

// Takes the message from the cause inside an UnknownFailure, which is where the repository puts a
// broken wire contract. A null failure, another failure type or a missing cause gives the
// placeholder, so a comparison fails with readable text and no null pointer is followed.
QString contractMessageOf(const FailurePtr &failure)
{
    const auto *unknown = failure ? failure->as<UnknownFailure>() : nullptr;
    return unknown && unknown->cause() ? unknown->cause()->message() : QStringLiteral("<no contract failure>");
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function and each data row, so scripted
// replies and recorded requests do not carry over from one case to the next.
class NotificationDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        // Saving is asynchronous, so it is settled here: the tokens are in place before a test
        // sends its first request.
        settle(m_net->tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        // The real remote data source sits on the pipeline's api, so a test covers both how the
        // request is written and how the answer is read. The pointer is shared because
        // MarkNotificationRead takes the same repository.
        m_repository = std::make_shared<NotificationRepositoryImpl>(
            std::make_shared<RestNotificationRemoteDataSource>(m_net->pipeline->api()));
    }
    void cleanup()
    {
        // A request that matched no scripted reply is listed here by name. A wrong path or method
        // therefore fails the test even when its own checks passed.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        m_repository.reset();
        m_net.reset();
    }

    // A list page: every field read, the creation time in local time, the page asked for.
    void aPageIsReadWholly()
    {
        // The numbers agree with each other: 31 entries at 30 per page make two pages, and page 2
        // holds the single item sent here.
        m_net->transport->reply("GET", "/notifications", 200,
                                envelope(QJsonObject{{"notifications", QJsonArray{notificationJson()}}},
                                         pageMetaJson(2, 31, 2)));
        const auto result = settle(m_repository->listNotifications(PageRequest{2, 30}));
        // Two layers are checked in this order: ok() says that the call settled with a value, and
        // isOk() says that the repository's own result is a success. The value may be read after
        // both hold.
        QVERIFY(result.ok() && result.value->isOk());
        const Paged<AppNotification> page = result.value->value();
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // between macro arguments.
        QCOMPARE(page.meta, (PageMeta{2, 31, 2}));
        QCOMPARE(page.items.size(), 1);
        const AppNotification &item = page.items.first();
        QCOMPARE(item.id, QStringLiteral("ntf-1"));
        // The kind and the target type are numbered separately: id 3 under "type" reads as
        // taskAssigned, while id 3 under "target_type" reads as booking further down.
        QCOMPARE(item.kind, std::optional<NotificationKind>(NotificationKind::taskAssigned));
        QCOMPARE(item.title, QStringLiteral("Task for you"));
        QCOMPARE(item.body, QStringLiteral("Confirm the florist"));
        QVERIFY(!item.isRead);
        // QDateTime equality compares instants, so a UTC value equals the same moment in local
        // time; 09:30 UTC equals 12:30 in a zone three hours ahead. This check would pass without
        // any conversion, which is why the time spec is compared separately.
        QCOMPARE(item.createdAt, QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC));
        QCOMPARE(item.createdAt.timeSpec(), Qt::LocalTime);
        QCOMPARE(item.link, (std::optional<NotificationLink>(NotificationLink{NotificationTarget::booking, "bk-1"})));
        const HttpRequest sent = m_net->transport->requests("GET", "/notifications").first();
        QVERIFY(sent.query.contains(std::pair<QString, QString>("page", "2")));
        QVERIFY(sent.query.contains(std::pair<QString, QString>("per_page", "30")));
    }

    // Kinds and targets this program does not know, or none, never fail the answer; a link needs
    // both a known target and an id.
    void unknownKindsAndTargetsReadAsAbsent_data()
    {
        // QJsonValue columns let a row hold an object, a string or null. A default QJsonValue is
        // null, so the key stays in the JSON with a null value; it is not left out.
        QTest::addColumn<QJsonValue>("type");
        QTest::addColumn<QJsonValue>("target");
        QTest::addColumn<QJsonValue>("targetId");
        QTest::addColumn<bool>("hasKind");
        QTest::addColumn<bool>("hasLink");
        const QJsonObject booking{{"id", 3}, {"name", "Booking"}};
        // The unknown kind comes with a valid target and id, so the row also shows that losing the
        // kind leaves the link in place.
        QTest::newRow("kind 6") << QJsonValue(QJsonObject{{"id", 6}, {"name", "Review"}}) << QJsonValue(booking)
                                << QJsonValue("bk-1") << false << true;
        QTest::newRow("kind -1") << QJsonValue(QJsonObject{{"id", -1}, {"name", "?"}}) << QJsonValue(booking)
                                 << QJsonValue("bk-1") << false << true;
        QTest::newRow("kind null") << QJsonValue() << QJsonValue(booking) << QJsonValue("bk-1") << false << true;
        // Id 0 is a known kind, hence hasKind is true: zero must not be treated as "no kind". The
        // target is known too, so the null id alone removes the link.
        QTest::newRow("target id null") << QJsonValue(QJsonObject{{"id", 0}, {"name", "x"}}) << QJsonValue(booking)
                                        << QJsonValue() << true << false;
        // Here the id is present and the target number is the unknown part, the reverse of the row
        // above.
        QTest::newRow("target 6") << QJsonValue(QJsonObject{{"id", 0}, {"name", "x"}})
                                  << QJsonValue(QJsonObject{{"id", 6}, {"name", "Invoice"}}) << QJsonValue("inv-1")
                                  << true << false;
        QTest::newRow("no target") << QJsonValue(QJsonObject{{"id", 0}, {"name", "x"}}) << QJsonValue()
                                   << QJsonValue("bk-1") << true << false;
    }
    void unknownKindsAndTargetsReadAsAbsent()
    {
        QFETCH(QJsonValue, type);
        QFETCH(QJsonValue, target);
        QFETCH(QJsonValue, targetId);
        QFETCH(bool, hasKind);
        QFETCH(bool, hasLink);
        QJsonObject json = notificationJson();
        json["type"] = type;
        json["target_type"] = target;
        json["target_id"] = targetId;
        // The model is parsed directly, with no request sent, so nothing needs to be scripted for
        // these rows.
        const NotificationModel model = NotificationModel::fromJson(json);
        QCOMPARE(model.kind.has_value(), hasKind);
        QCOMPARE(model.link.has_value(), hasLink);
    }

    // A broken notification breaks the whole page, naming the key.
    void brokenFieldsBreakTheContract_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        // The row stores null under "id" and does not remove the key, which is why the expected
        // message ends in "got null".
        QTest::newRow("no id") << "id" << QJsonValue() << "Expected \"id\" to be a string, got null.";
        QTest::newRow("title number") << "title" << QJsonValue(3) << "Expected \"title\" to be a string, got number.";
        QTest::newRow("is_read text") << "is_read" << QJsonValue("no") << "Expected \"is_read\" to be a boolean, got string.";
        QTest::newRow("type text") << "type" << QJsonValue("event") << "Expected \"type\" to be an object, got string.";
        // The value has the right JSON type but does not parse as a date. The message still names
        // the type found, "string", and not the text "yesterday".
        QTest::newRow("bad date") << "created_at" << QJsonValue("yesterday")
                                  << "Expected \"created_at\" to be an ISO 8601 date, got string.";
    }
    void brokenFieldsBreakTheContract()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        QJsonObject json = notificationJson();
        json[key] = value;
        // The envelope and the page meta are valid, so the overwritten key is the one thing that
        // can make the answer fail.
        m_net->transport->reply("GET", "/notifications", 200,
                                envelope(QJsonObject{{"notifications", QJsonArray{json}}}, pageMetaJson(1, 1, 1)));
        const auto result = settle(m_repository->listNotifications(PageRequest{1, 30}));
        QVERIFY(result.ok() && result.value->isErr());
        QCOMPARE(contractMessageOf(result.value->failure()), message);
    }

    // The id is one path segment, whatever it holds.
    void markReadEncodesTheId()
    {
        // The reply is scripted under the encoded path: "/" becomes %2F and "?" becomes %3F. Sent
        // as they are, the slash would start another segment and the question mark a query, and
        // the request would not match this script.
        m_net->transport->reply("POST", "/notifications/a%2Fb%3Fc/read", 200,
                                envelope(QJsonObject{{"notification", notificationJson()}}));
        const auto result = settle(m_repository->markRead(QStringLiteral("a/b?c")));
        QVERIFY(result.ok() && result.value->isOk());
        QCOMPARE(m_net->transport->count("POST", "/notifications/a%2Fb%3Fc/read"), 1);
    }

    // The counts need an object with a whole, non-negative number.
    void countsAreCheckedForShape_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<QString>("message");
        // The shape of "data" is checked before the key is looked up, so a list is reported as a
        // wrong "data" and not as a missing "unread_count".
        QTest::newRow("list") << QJsonValue(QJsonArray{}) << "Expected \"data\" to be an object.";
        QTest::newRow("missing") << QJsonValue(QJsonObject{}) << "Expected \"unread_count\" to be a count, got null.";
        // -1 is a JSON number but not a count, so the message reads "got number" although the type
        // alone would do.
        QTest::newRow("negative") << QJsonValue(QJsonObject{{"unread_count", -1}})
                                  << "Expected \"unread_count\" to be a count, got number.";
    }
    void countsAreCheckedForShape()
    {
        QFETCH(QJsonValue, data);
        QFETCH(QString, message);
        m_net->transport->reply("GET", "/notifications/unread-count", 200, envelope(data));
        const auto result = settle(m_repository->unreadCount());
        QVERIFY(result.ok() && result.value->isErr());
        QCOMPARE(contractMessageOf(result.value->failure()), message);
    }

    // Status 200 is not enough for success: the body must also hold an object, so the bare number
    // 5 turns the call into a failure.
    void markAllReadNeedsAnObject()
    {
        m_net->transport->reply("POST", "/notifications/read-all", 200, envelope(QJsonValue(5)));
        const auto result = settle(m_repository->markAllRead());
        QVERIFY(result.ok() && result.value->isErr());
        QCOMPARE(contractMessageOf(result.value->failure()), QStringLiteral("Expected \"data\" to be an object."));
    }

    // The use case refuses an empty id without a request.
    void anEmptyIdIsRefusedWithoutARequest()
    {
        const MarkNotificationRead mark(m_repository);
        const auto result = settle(mark(QString()));
        QVERIFY(result.ok() && result.value->isErr());
        QVERIFY(result.value->failure()->as<ValidationFailure>());
        // Looking at the recorded requests shows that the refusal came from the use case itself
        // and not from an answer.
        QVERIFY(m_net->transport->requests().isEmpty());
    }

    // The demo: the owner's notifications newest first in the request's language, the count,
    // marking one and all read; another member's notification is not found.
    void theDemoServesTheMembersNotifications()
    {
        // This test runs on its own demo pipeline and leaves the scripted one from init() unused.
        // The language is set before signing in and listing, since the titles are expected in
        // Arabic.
        Demo demo;
        demo.net->language = QStringLiteral("ar");
        QVERIFY(demo.signIn().isOk());
        NotificationRepositoryImpl repository(std::make_shared<RestNotificationRemoteDataSource>(demo.net->pipeline->api()));
        // A page of 30 is larger than the eight notifications expected, so one request brings the
        // whole list and the order can be checked across all of it.
        auto page = settle(repository.listNotifications(PageRequest{1, 30}));
        QVERIFY(page.ok() && page.value->isOk());
        const QList<AppNotification> items = page.value->value().items;
        QCOMPARE(items.size(), 8);
        QCOMPARE(items.first().id, QStringLiteral("ntf-101"));
        QCOMPARE(items.first().title, QStringLiteral("طلب حجز جديد لقاعة الكريستال"));
        // Neighbours are compared with >=, so two notifications created at the same moment may
        // stand in either order.
        for (qsizetype i = 1; i < items.size(); ++i)
            QVERIFY(items[i - 1].createdAt >= items[i].createdAt);
        QCOMPARE(unread(repository), 4);

        // The steps build on each other: four are unread at first, marking ntf-101 leaves three,
        // the refused ntf-201 is followed by marking all, and that leaves zero. Reordering them
        // changes the expected counts.
        QVERIFY(settle(repository.markRead(QStringLiteral("ntf-101"))).value->isOk());
        QCOMPARE(unread(repository), 3);
        const auto foreign = settle(repository.markRead(QStringLiteral("ntf-201")));
        QVERIFY(foreign.value->isErr());
        QVERIFY(foreign.value->failure()->as<NotFoundFailure>());
        QVERIFY(settle(repository.markAllRead()).value->isOk());
        QCOMPARE(unread(repository), 0);
    }

private:
    // Returns -1 when the call does not settle or the result is a failure. A valid count cannot be
    // negative, so a failed request cannot pass for an expected number.
    static int unread(NotificationRepository &repository)
    {
        const auto count = settle(repository.unreadCount());
        return count.ok() && count.value->isOk() ? count.value->value() : -1;
    }

    // Declared before the repository, so on destruction the repository goes first and the pipeline
    // it was built on goes after it, the same order as in cleanup().
    std::unique_ptr<TestPipeline> m_net;
    std::shared_ptr<NotificationRepositoryImpl> m_repository;
};

VELMORA_TEST_CLASS(NotificationDataTest)

#include "notification_data_test.moc"
