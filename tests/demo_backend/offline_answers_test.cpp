#include "demo_fixture.h"
#include "network/offline/offline_interceptor.h"
#include "network/offline/snapshot_answers.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QtTest/QtTest>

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
        OfflineCopy copy;
        copy.snapshot = answer.value->data.toObject().value("data").toObject().value("snapshot").toObject();
        answers->use(copy);
        return !copy.snapshot.isEmpty();
    }
};

bool marked(const HttpResponse &answer)
{
    return answer.extra.value(offlineAnswerMark).toBool();
}

} // namespace velmora::test::offline_answers_fixture

using namespace velmora::test::offline_answers_fixture;

class OfflineAnswersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        // The record and the detail are the snapshot's; only the list page had to be kept.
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
                     {"/bookings", {{"per_page", "30"}, {"page", "1"}}, bookings.value->data}};
        for (const auto &read : reads) {
            const Settled<HttpResponse> offline = world.get(read.path, read.query);
            QVERIFY2(offline.ok(), qPrintable(read.path));
            QCOMPARE(offline.value->statusCode, 200);
            QVERIFY(marked(*offline.value));
            QCOMPARE(offline.value->data.toObject().value("data"), read.online.toObject().value("data"));
        }
        QVERIFY(world.status->state().offline);

        // Never seen, and another page of the same list: the error as it came, a network failure.
        for (const ApiQuery &query : {ApiQuery{{"page", 2}, {"per_page", 30}}, ApiQuery{}}) {
            const Result<ApiResponse> unseen = *settle(guard(world.demo.net->api().get("/bookings", query))).value;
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
};

VELMORA_TEST_CLASS(OfflineAnswersTest)
#include "offline_answers_test.moc"
