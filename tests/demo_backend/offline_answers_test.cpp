#include "demo_fixture.h"
#include "network/offline/offline_interceptor.h"
#include "network/offline/snapshot_answers.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QtTest/QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace velmora::test::offline_answers_fixture {

// The demo under the program's pipeline with the offline interceptor last, signed in, and a copy
// made of the demo's own snapshot.
struct UnpluggedWorld {
    Demo demo;
    std::shared_ptr<OfflineStatus> status = std::make_shared<OfflineStatus>();
    std::shared_ptr<SnapshotAnswers> answers = std::make_shared<SnapshotAnswers>();
    int changes = 0;

    UnpluggedWorld()
    {
        demo::DemoBackend::Options options;
        options.today = QDate(2026, 3, 10);
        const QDateTime now(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC);
        options.now = [now] { return now; };
        auto backend = std::make_shared<demo::DemoBackend>(options);
        demo = Demo(backend, std::make_shared<TestPipeline>(backend));
        demo.net->pipeline->installOfflineInterceptor(
            std::make_shared<OfflineInterceptor>(status, answers, [this] { ++changes; }));
    }

    Settled<HttpResponse> get(const QString &path, const QueryItems &query = {})
    {
        const std::shared_ptr<HttpClient> &client = demo.net->pipeline->mainClient();
        HttpRequest request = client->request("GET", path);
        request.query += query;
        return settle(client->send(request), std::chrono::seconds(60));
    }

    bool takeSnapshot()
    {
        const Settled<HttpResponse> answer = get("/offline/snapshot");
        if (!answer.ok())
            return false;
        snapshot = answer.value->data.toObject().value("data").toObject().value("snapshot").toObject();
        startCopy();
        return !snapshot.isEmpty();
    }

    // A fresh copy of the snapshot taken last: nothing remembered yet.
    void startCopy()
    {
        OfflineCopy copy;
        copy.snapshot = snapshot;
        answers->use(copy);
    }

    QJsonObject snapshot;
};

bool marked(const HttpResponse &answer)
{
    return answer.extra.value(offlineAnswerMark).toBool();
}

} // namespace velmora::test::offline_answers_fixture

using namespace velmora::test::offline_answers_fixture;

class OfflineAnswersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<UnpluggedWorld> m_pages;

private Q_SLOTS:
    void cleanupTestCase() { m_pages.reset(); }

    // With the backend gone: a record, a detail and a list read before come back as they were
    // online, marked; a read never seen and any write fail as a lost connection.
    void theDemoUnplugged()
    {
        UnpluggedWorld world;
        QVERIFY(world.demo.signIn().isOk());
        QVERIFY(world.takeSnapshot());
        QCOMPARE(world.answers->copy().seen->size(), 0);

        const Settled<HttpResponse> me = world.get("/auth/me");
        QVERIFY(me.ok());
        const QueryItems firstPage{{"page", "1"}, {"per_page", "30"}};
        const Settled<HttpResponse> bookings = world.get("/bookings", firstPage);
        QVERIFY(bookings.ok());
        const QJsonArray items = bookings.value->data.toObject().value("data").toObject().value("bookings").toArray();
        QVERIFY(items.size() > 1);
        const QString bookingId = items.at(1).toObject().value("id").toString();
        const Settled<HttpResponse> booking = world.get("/bookings/" + bookingId);
        QVERIFY(booking.ok());
        // Payments carry a summary the copy does not work out: their page has to be kept.
        const Settled<HttpResponse> payments = world.get("/payments", firstPage);
        QVERIFY(payments.ok());
        // The record, the detail and the bookings page are the snapshot's; only the payments page
        // had to be kept.
        QCOMPARE(world.answers->copy().seen->size(), 1);
        QVERIFY(!world.status->state().offline);
        const int writesBefore = world.changes; // the sign-in was one

        world.demo.backend->failNext("*", "*", demo::DemoFault::connectionLost(), -1);
        const struct {
            QString path;
            QueryItems query;
            QJsonValue online;
        } reads[] = {{"/auth/me", {}, me.value->data},
                     {"/bookings/" + bookingId, {}, booking.value->data},
                     {"/bookings", {{"per_page", "30"}, {"page", "1"}}, bookings.value->data},
                     {"/payments", {{"per_page", "30"}, {"page", "1"}}, payments.value->data}};
        for (const auto &read : reads) {
            const Settled<HttpResponse> offline = world.get(read.path, read.query);
            QVERIFY2(offline.ok(), qPrintable(read.path));
            QCOMPARE(offline.value->statusCode, 200);
            QVERIFY(marked(*offline.value));
            QCOMPARE(offline.value->data.toObject().value("data"), read.online.toObject().value("data"));
        }
        QVERIFY(world.status->state().offline);

        // Never seen, and another page of a kept list: the error as it came, a network failure.
        for (const ApiQuery &query : {ApiQuery{{"page", 2}, {"per_page", 30}}, ApiQuery{}}) {
            const Result<ApiResponse> unseen = *settle(guard(world.demo.net->api().get("/payments", query))).value;
            QVERIFY(unseen.isErr());
            QCOMPARE(unseen.failure()->kindName(), NetworkFailure::instance()->kindName());
        }
        const Result<ApiResponse> write =
            *settle(guard(world.demo.net->api().post("/customers", QJsonObject{{"name", "Offline"}}))).value;
        QVERIFY(write.isErr());
        QCOMPARE(write.failure()->kindName(), NetworkFailure::instance()->kindName());
        QCOMPARE(world.changes, writesBefore);

        // Back online: the server answers again, unmarked.
        world.demo.backend->clearFaults();
        const Settled<HttpResponse> back = world.get("/auth/me");
        QVERIFY(back.ok());
        QVERIFY(!marked(*back.value));
        QVERIFY(!world.status->state().offline);
    }

    // On a fixed demo day, a list page answered from the copy is the page the demo gives online:
    // the same items in the same order, the same page meta. Pages the copy cannot answer (their
    // server answer carries sums) are left to the seen answers and named here.
    void listPagesAgreeOnline_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<bool>("answered");
        const QStringList paged{"/venues", "/customers", "/bookings", "/booking-requests", "/booking-links",
                                "/invoices", "/contracts", "/tasks", "/inventory/items", "/staff",
                                "/notifications", "/time-off"};
        for (const QString &path : paged)
            QTest::addRow("%s", qPrintable(path)) << path << QueryItems{} << true;
        for (const char *path : {"/halls", "/combined-spaces", "/resources"})
            QTest::addRow("%s", path) << QString::fromLatin1(path) << QueryItems{} << true;
        for (const char *path : {"/payments", "/payments/dues", "/expenses", "/catalog-items"})
            QTest::addRow("%s is left to the seen answers", path) << QString::fromLatin1(path) << QueryItems{} << false;
        QTest::newRow("bookings, confirmed and hold") << "/bookings" << QueryItems{{"status", "0,1"}} << true;
        QTest::newRow("bookings, a week") << "/bookings" << QueryItems{{"date_from", "2026-03-09"}, {"date_to", "2026-03-16"}}
                                          << true;
        QTest::newRow("bookings, second page of 5") << "/bookings" << QueryItems{{"page", "2"}, {"per_page", "5"}} << true;
        // The events screen always names its stages.
        QTest::newRow("events, not cancelled") << "/events" << QueryItems{{"stage", "0,1,2"}} << true;
        QTest::newRow("events, past") << "/events" << QueryItems{{"stage", "2,3"}} << true;
        QTest::newRow("events, upcoming") << "/events" << QueryItems{{"stage", "0"}} << true;
        QTest::newRow("tasks, mine") << "/tasks" << QueryItems{{"assignee_id", "me"}} << true;
        QTest::newRow("staff, active") << "/staff" << QueryItems{{"is_active", "true"}} << true;
        QTest::newRow("staff, with accounts") << "/staff" << QueryItems{{"has_account", "true"}} << true;
        QTest::newRow("customers, a search") << "/customers" << QueryItems{{"search", "al"}} << true;
    }
    void listPagesAgreeOnline()
    {
        QFETCH(QString, path);
        QFETCH(QueryItems, query);
        QFETCH(bool, answered);
        // Every row reads the same signed-in demo and its one snapshot (building them is most of
        // a row's cost); each starts on a fresh copy and an answering server.
        if (!m_pages) {
            m_pages = std::make_unique<UnpluggedWorld>();
            QVERIFY(m_pages->demo.signIn().isOk());
            QVERIFY(m_pages->takeSnapshot());
        }
        UnpluggedWorld &world = *m_pages;
        world.demo.backend->clearFaults();
        world.startCopy();

        const Settled<HttpResponse> online = world.get(path, query);
        QVERIFY(online.ok());
        const QJsonObject server = online.value->data.toObject();
        HttpRequest request = world.demo.net->pipeline->mainClient()->request("GET", path);
        request.query += query;
        QCOMPARE(world.answers->fromSnapshot(SnapshotRead::of(request)).has_value(), answered);
        // What the copy answers is never kept; what it cannot answer is.
        QCOMPARE(world.answers->copy().seen->size(), answered ? 0 : 1);
        if (!answered)
            return;
        world.demo.backend->failNext("*", "*", demo::DemoFault::connectionLost(), -1);
        const Settled<HttpResponse> offline = world.get(path, query);
        QVERIFY(offline.ok());
        QVERIFY(marked(*offline.value));
        const QJsonObject local = offline.value->data.toObject();
        QCOMPARE(local.value("meta"), server.value("meta"));
        const QJsonObject serverData = server.value("data").toObject();
        const QJsonObject localData = local.value("data").toObject();
        QCOMPARE(localData.keys(), serverData.keys());
        for (const QString &key : serverData.keys()) {
            const auto idsOf = [](const QJsonValue &list) {
                QStringList ids;
                for (const QJsonValue &item : list.toArray())
                    ids << item.toObject().value("id").toString();
                return ids;
            };
            QCOMPARE(idsOf(localData.value(key)), idsOf(serverData.value(key)));
            QCOMPARE(localData.value(key), serverData.value(key));
        }
    }
};

VELMORA_TEST_CLASS(OfflineAnswersTest)
#include "offline_answers_test.moc"
