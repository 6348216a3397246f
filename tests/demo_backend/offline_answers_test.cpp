#include "demo_fixture.h"
#include "network/offline/offline_interceptor.h"
#include "network/offline/snapshot_answers.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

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
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(options));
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
        // The finance report is not in the snapshot: its answer has to be kept.
        const QueryItems march{{"date_from", "2026-03-01"}, {"date_to", "2026-03-31"}};
        const Settled<HttpResponse> report = world.get("/reports/finance", march);
        QVERIFY(report.ok());
        // The record, the detail and the bookings page are the snapshot's; only the report had
        // to be kept.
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
                     {"/reports/finance", {{"date_to", "2026-03-31"}, {"date_from", "2026-03-01"}}, report.value->data}};
        for (const auto &read : reads) {
            const Settled<HttpResponse> offline = world.get(read.path, read.query);
            QVERIFY2(offline.ok(), qPrintable(read.path));
            QCOMPARE(offline.value->statusCode, 200);
            QVERIFY(marked(*offline.value));
            QCOMPARE(offline.value->data.toObject().value("data"), read.online.toObject().value("data"));
        }
        QVERIFY(world.status->state().offline);

        // Never seen, and another month of a kept report: the error as it came, a network failure.
        for (const ApiQuery &query : {ApiQuery{{"date_from", "2026-02-01"}, {"date_to", "2026-02-28"}}, ApiQuery{}}) {
            const Result<ApiResponse> unseen = *settle(guard(world.demo.net->api().get("/reports/finance", query))).value;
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
        // Pages whose answer carries sums or prices, worked out from the copy.
        for (const char *path : {"/payments", "/payments/dues", "/expenses", "/catalog-items", "/payslips",
                                 "/me/payslips"})
            QTest::addRow("%s", path) << QString::fromLatin1(path) << QueryItems{} << true;
        QTest::newRow("payments, refunds") << "/payments" << QueryItems{{"type", "3"}} << true;
        QTest::newRow("payments, a month") << "/payments" << QueryItems{{"date_from", "2026-02-01"}, {"date_to", "2026-02-28"}}
                                           << true;
        QTest::newRow("payments, one venue") << "/payments" << QueryItems{{"venue_id", "ven-gardens"}} << true;
        QTest::newRow("dues, one venue") << "/payments/dues" << QueryItems{{"venue_id", "ven-palace"}} << true;
        QTest::newRow("expenses, planned") << "/expenses" << QueryItems{{"status", "1"}} << true;
        QTest::newRow("expenses, a month of one venue")
            << "/expenses" << QueryItems{{"venue_id", "ven-palace"}, {"date_from", "2026-02-01"}, {"date_to", "2026-02-28"}}
            << true;
        QTest::newRow("payslips, a month") << "/payslips" << QueryItems{{"date_from", "2026-02-01"}, {"date_to", "2026-02-28"}}
                                           << true;
        QTest::newRow("catalog, in a hall") << "/catalog-items" << QueryItems{{"space_id", "hall-crystal"}} << true;
        QTest::newRow("catalog, in a combined space")
            << "/catalog-items" << QueryItems{{"venue_id", "ven-palace"}, {"space_id", "cs-crystal-pearl"}} << true;
        QTest::newRow("catalog, active in another venue's hall")
            << "/catalog-items" << QueryItems{{"is_active", "true"}, {"space_id", "hall-rose"}} << true;
        // The calendar month of each venue.
        for (const char *venue : {"ven-palace", "ven-gardens", "ven-seaside"})
            QTest::addRow("calendar of %s", venue)
                << "/calendar" << QueryItems{{"venue_id", venue}, {"date_from", "2026-03-01"}, {"date_to", "2026-03-31"}}
                << true;
        // Not the three keys of a calendar read: left to the seen answers.
        QTest::newRow("calendar with a page") << "/calendar"
                                              << QueryItems{{"venue_id", "ven-palace"}, {"date_from", "2026-03-01"},
                                                            {"date_to", "2026-03-31"}, {"page", "1"}}
                                              << false;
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
        const auto idsOf = [](const QJsonValue &list) {
            QStringList ids;
            for (const QJsonValue &item : list.toArray())
                ids << item.toObject().value("id").toString();
            return ids;
        };
        for (const QString &key : serverData.keys()) {
            QCOMPARE(idsOf(localData.value(key)), idsOf(serverData.value(key)));
            if (key == "summary")
                compareSummaries(localData.value(key).toObject(), serverData.value(key).toObject());
            else if (path == "/calendar")
                compareEntries(localData.value(key).toArray(), serverData.value(key).toArray());
            else
                QCOMPARE(localData.value(key), serverData.value(key));
        }
    }

private:
    // Every figure the server sums is the copy's, to the last minor unit; the copy also names the
    // organization's currency.
    void compareSummaries(const QJsonObject &local, const QJsonObject &server)
    {
        for (auto it = server.begin(); it != server.end(); ++it) {
            // The server counts pay slips as "slips"; the copy as "count" (the reader takes either).
            const QString name = it.key() == "slips" ? QStringLiteral("count") : it.key();
            QVERIFY2(local.contains(name), qPrintable(name));
            QCOMPARE(local.value(name), it.value());
        }
        const QString currency = m_pages->snapshot.value("records")
                                     .toObject()
                                     .value("/settings/organization")
                                     .toObject()
                                     .value("organization")
                                     .toObject()
                                     .value("currency_code")
                                     .toString();
        QVERIFY(!currency.isEmpty());
        QCOMPARE(local.value("currency_code").toString(), currency);
    }

    // The copy's entries carry what the calendar reads: each member the server sends is the same
    // (the kind by its id), and a member the server leaves out is null in the copy's (a blocked
    // time's has_event false).
    void compareEntries(const QJsonArray &local, const QJsonArray &server)
    {
        QCOMPARE(local.size(), server.size());
        for (qsizetype i = 0; i < local.size(); ++i) {
            const QJsonObject mine = local.at(i).toObject();
            const QJsonObject theirs = server.at(i).toObject();
            for (auto it = mine.begin(); it != mine.end(); ++it) {
                const QString where = theirs.value("id").toString() + "." + it.key();
                if (it.key() == "entry_type")
                    QCOMPARE(it.value().toObject().value("id"), theirs.value("entry_type").toObject().value("id"));
                else if (theirs.contains(it.key()))
                    QVERIFY2(it.value() == theirs.value(it.key()), qPrintable(where));
                else if (it.key() == "has_event")
                    QCOMPARE(it.value(), QJsonValue(false)); // a blocked time never is an event
                else
                    QVERIFY2(it.value().isNull(), qPrintable(where));
            }
        }
    }
};

VELMORA_TEST_CLASS(OfflineAnswersTest)
#include "offline_answers_test.moc"
