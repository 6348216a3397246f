/*
 * Checks the demo's offline snapshot against what the same member gets from separate online reads,
 * then its permissions, its entity tag, its gathering in steps and its use by OfflineSync. Each
 * test builds its own demo on a fixed clock and signs a member in before it asks for the snapshot,
 * so no test depends on another's writes. Most requests pass through the demo's client pipeline,
 * where the helpers reduce an answer to a status, a tag and a JSON object. The step test instead
 * sends to the backend directly, because it has to control which request starts first.
 */
#include "demo_fixture.h"
#include "network/offline/offline_sync.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace velmora::test::offline_snapshot_fixture {

const QString snapshotPath = QStringLiteral("/offline/snapshot");

// The demo on a fixed day and clock, so that two reads of unchanged data are the same.
Demo fixedDemo()
{
    demo::DemoBackend::Options options;
    options.today = QDate(2026, 3, 10);
    const QDateTime now(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC);
    // The clock holds its own copy of the time, since the backend goes on asking for it after this
    // function has returned.
    options.now = [now] { return now; };
    auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(options));
    // The demo and its pipeline share one backend, so request counts and direct calls on
    // demo.backend see the same state as requests sent by the client.
    return Demo(backend, std::make_shared<TestPipeline>(backend));
}

// What is left of a snapshot answer. Status 0 means that no HTTP status was obtained, and the
// snapshot is empty for an answer that the client reports as an error.
struct SnapshotReply {
    int status = 0;
    std::optional<QString> tag;
    QJsonObject snapshot;
};

SnapshotReply askSnapshot(Demo &demo, const std::optional<QString> &ifNoneMatch = std::nullopt)
{
    const std::shared_ptr<HttpClient> &client = demo.net->pipeline->mainClient();
    HttpRequest request = client->request("GET", snapshotPath);
    if (ifNoneMatch)
        request.headers.set(QStringLiteral("If-None-Match"), *ifNoneMatch);
    const Settled<HttpResponse> sent = settle(client->send(request), std::chrono::seconds(60));
    // An answer that the client raises as an error still gives its status and tag, so a test can
    // check a 304 or a refusal in the same way as a 200.
    if (const std::optional<HttpError> error = sent.errorAs<HttpError>())
        return SnapshotReply{error->status().value_or(0), error->response()->headers.value("ETag"), {}};
    // Any other failure gives the default reply with status 0, which fails a status check in the
    // test instead of reading a value that is not there.
    if (!sent.ok())
        return {};
    return SnapshotReply{sent.value->statusCode, sent.value->headers.value("ETag"),
                         sent.value->data.toObject().value("data").toObject().value("snapshot").toObject()};
}

// A path that the snapshot lacks gives an empty object, not an error, so a test has to check the
// members or items it expects.
QJsonObject listOf(const QJsonObject &snapshot, const QString &path)
{
    return snapshot.value("lists").toObject().value(path).toObject();
}

// Every item of a list as the member reads it online, page after page.
QJsonArray readOnline(Demo &demo, const QString &path, const QString &key)
{
    QJsonArray items;
    // Stops at the page that reaches total_pages: 250 items at 100 a page are read as pages 1, 2
    // and 3. With no meta the total counts as 0, and the loop ends after the first page.
    for (int page = 1;; ++page) {
        const ApiQuery query{{"page", page}, {"per_page", 100}};
        const Result<ApiResponse> answer = *settle(guard(demo.net->api().get(path, query))).value;
        // An error on a later page drops the items gathered so far, so a caller never compares
        // against a list cut short.
        if (answer.isErr())
            return {};
        for (const QJsonValue &item : answer.value().data().toObject().value(key).toArray())
            items.append(item);
        if (page >= answer.value().meta().value_or(QJsonObject()).value("total_pages").toInt())
            return items;
    }
}

// Sends `request` over the transport, as the program's client does, and notes `name` in `order`
// once it is answered.
QCoro::Task<TransportResponse> sentInOrder(std::shared_ptr<demo::DemoBackend> backend, HttpRequest request,
                                           QString name, std::shared_ptr<QStringList> order)
{
    // The parameters are taken by value because the coroutine can go on after the caller's
    // expression has ended, when references to temporaries would dangle. The name is noted after
    // the wait, so the list shows the order of answers, not of sending.
    TransportResponse response = co_await backend->send(std::move(request));
    order->append(name);
    co_return response;
}

// Builds a request outside the client pipeline, so the token has to be set by hand. An empty body
// object means no body at all, as for the reads and the sign-out.
HttpRequest demoRequestAs(const QString &token, const QByteArray &method, const QString &path,
                          const QJsonObject &body = {})
{
    HttpRequest request(method, path, BaseOptions{});
    request.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
    if (!body.isEmpty())
        request.body = HttpBody(body);
    return request;
}

} // namespace velmora::test::offline_snapshot_fixture

using namespace velmora::test::offline_snapshot_fixture;

class OfflineSnapshotRoutesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The snapshot holds what the member reads online: records, whole lists with the members
    // their answers use, every detail of the lists that have one, and the per-venue reads.
    void snapshotHoldsWhatTheMemberReads()
    {
        Demo demo = fixedDemo();
        QVERIFY(demo.signIn().isOk());
        const SnapshotReply reply = askSnapshot(demo);
        QCOMPARE(reply.status, 200);
        const QJsonObject snapshot = reply.snapshot;

        const QJsonObject records = snapshot.value("records").toObject();
        QCOMPARE(records.value("/auth/me"), demo.me().value().data());
        QVERIFY(records.value("/settings/organization").toObject().contains("organization"));

        const QJsonObject currencies = listOf(snapshot, "/currencies");
        // isNull() is false for a member that is absent, so this asks for an explicit null under
        // "key".
        QVERIFY(currencies.value("key").isNull());
        QVERIFY(!currencies.value("items").toArray().isEmpty());
        QVERIFY(currencies.value("items").toArray().first().toObject().contains("decimal_places"));

        const QJsonObject halls = listOf(snapshot, "/halls");
        // "key" is the member under which the online answer holds its items, the same name that
        // readOnline is given for the bookings.
        QCOMPARE(halls.value("key").toString(), QStringLiteral("halls"));
        QCOMPARE(halls.value("one").toString(), QStringLiteral("hall"));
        const QJsonArray combined = listOf(snapshot, "/combined-spaces").value("items").toArray();
        QVERIFY(!combined.isEmpty());
        QVERIFY(combined.first().toObject().value("hall_ids").isArray());
        QCOMPARE(listOf(snapshot, "/settings/blocked-times").value("key").toString(), QStringLiteral("blocked_times"));

        // Paged lists come whole, exactly as their pages answer them.
        const QJsonObject bookings = listOf(snapshot, "/bookings");
        QCOMPARE(bookings.value("key").toString(), QStringLiteral("bookings"));
        QCOMPARE(bookings.value("one").toString(), QStringLiteral("booking"));
        const QJsonArray bookingItems = bookings.value("items").toArray();
        // readOnline asks for 100 items a page, so more than 100 bookings make the comparison
        // below cross at least one page border. Comparing the arrays also checks the order of the
        // items.
        QVERIFY(bookingItems.size() > 100);
        QCOMPARE(bookingItems, readOnline(demo, "/bookings", "bookings"));
        QCOMPARE(listOf(snapshot, "/venues").value("items").toArray(), readOnline(demo, "/venues", "venues"));

        // Each booking's detail answer, under its id.
        const QJsonObject bookingDetails = snapshot.value("details").toObject().value("/bookings").toObject();
        // Details are stored by booking id, so a missing detail or two bookings with one id would
        // make the counts differ. Only the first detail is then compared in full.
        QCOMPARE(bookingDetails.size(), bookingItems.size());
        const QString firstId = bookingItems.first().toObject().value("id").toString();
        const Result<ApiResponse> detail = *settle(guard(demo.net->api().get("/bookings/" + firstId))).value;
        QVERIFY(detail.isOk());
        QCOMPARE(bookingDetails.value(firstId), detail.value().data());

        // The per-venue reads are nested by path and then by venue id, with one opening-hours
        // answer for each venue in the list.
        const QJsonObject hours = snapshot.value("by_venue").toObject().value("/settings/opening-hours").toObject();
        const QJsonArray venues = listOf(snapshot, "/venues").value("items").toArray();
        QCOMPARE(hours.size(), venues.size());
        QVERIFY(hours.value(venues.first().toObject().value("id").toString()).toObject().contains("opening_hours"));

        // The lists of the later modules are in it too, as this member reads them online.
        QVERIFY(snapshot.value("lists").toObject().contains("/payslips"));
        QVERIFY(snapshot.value("lists").toObject().contains("/booking-requests"));
    }

    // A member without a module's permission gets no list of it in the snapshot, as online.
    void snapshotFollowsThePermissions()
    {
        Demo demo = fixedDemo();
        QString limitedEmail;
        for (const QJsonObject &member : demo.backend->members()) {
            const QJsonObject role = member.value("identity").toObject().value("user").toObject().value("role").toObject();
            // Takes the first member with a role id above 1 and a password. A member without a
            // role id counts as -1 and is passed over.
            if (role.value("id").toInt(-1) > 1 && !member.value("password").toString().isEmpty()) {
                limitedEmail = member.value("email").toString();
                break;
            }
        }
        if (limitedEmail.isEmpty())
            QSKIP("The demo data has no member with a limited role.");
        QVERIFY(demo.signInAs(limitedEmail).isOk());
        const QJsonObject lists = askSnapshot(demo).snapshot.value("lists").toObject();
        for (const QString &path : {QStringLiteral("/staff"), QStringLiteral("/expenses"), QStringLiteral("/bookings")}) {
            // The online answer decides what is expected, so no permission table is repeated here:
            // a list that the member can read must be in the snapshot, and one that fails online
            // must be absent.
            const bool online = settle(guard(demo.net->api().get(path))).value->isOk();
            QCOMPARE(lists.contains(path), online);
        }
    }

    // The entity tag follows the data: the same data gives the same tag and 304 to a request that
    // names it; a change gives a new tag and the full snapshot again.
    void entityTagPerDataState()
    {
        Demo demo = fixedDemo();
        QVERIFY(demo.signIn().isOk());
        const SnapshotReply first = askSnapshot(demo);
        QCOMPARE(first.status, 200);
        // Checked first because two absent tags would also compare equal below, and the test would
        // pass without any tag.
        QVERIFY(first.tag && !first.tag->isEmpty());
        QCOMPARE(askSnapshot(demo).tag, first.tag);
        const SnapshotReply unchanged = askSnapshot(demo, first.tag);
        QCOMPARE(unchanged.status, 304);
        QCOMPARE(unchanged.tag, first.tag);
        // A tag that does not match gets the full answer. The inner quotes are part of the entity
        // tag's syntax.
        QCOMPARE(askSnapshot(demo, QStringLiteral("\"other\"")).status, 200);

        const QJsonObject renamed{{"name", "Velmora Halls and Gardens"}};
        QVERIFY(settle(guard(demo.net->api().patch("/settings/organization", renamed))).value->isOk());
        // Sends the tag from before the rename, so a 200 shows that the write made it out of date.
        const SnapshotReply changed = askSnapshot(demo, first.tag);
        QCOMPARE(changed.status, 200);
        QVERIFY(changed.tag != first.tag);
        QCOMPARE(changed.snapshot.value("records").toObject().value("/settings/organization").toObject()
                     .value("organization").toObject().value("name").toString(),
                 QStringLiteral("Velmora Halls and Gardens"));
    }

    // Over the transport the snapshot is gathered in steps: a request sent after it is answered
    // first, and the snapshot is byte for byte the one a single go gives after everything else
    // was answered (a write in between begins it again, so it holds the write). A sign-out in
    // between ends it with 401.
    void gatheredInSteps_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("a read") << "read";
        QTest::newRow("a write") << "write";
        QTest::newRow("a sign-out") << "sign-out";
    }
    void gatheredInSteps()
    {
        QFETCH(QString, meanwhile);
        Demo demo = fixedDemo();
        const std::shared_ptr<demo::DemoBackend> backend = demo.backend;
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        const HttpRequest snapshot = demoRequestAs(token, "GET", snapshotPath);
        const QJsonObject renamed{{"name", "Velmora Halls and Gardens"}};
        auto order = std::make_shared<QStringList>();

        // The snapshot has to be started before the other request. In the other order, the list of
        // answers would say nothing about whether a long gathering lets later requests through.
        const SharedFuture<TransportResponse> gathered =
            shareTask(sentInOrder(backend, snapshot, QStringLiteral("snapshot"), order));
        const HttpRequest other = meanwhile == "read"    ? demoRequestAs(token, "GET", "/auth/me")
                                  : meanwhile == "write" ? demoRequestAs(token, "PATCH", "/settings/organization", renamed)
                                                         : demoRequestAs(token, "POST", "/auth/logout");
        const SharedFuture<TransportResponse> answered = shareTask(sentInOrder(backend, other, meanwhile, order));
        QTRY_VERIFY_WITH_TIMEOUT(gathered.isReady(), 60000);
        // The snapshot was sent first and must be answered last.
        QCOMPARE(*order, (QStringList{meanwhile, QStringLiteral("snapshot")}));
        QCOMPARE(answered.valueIfReady()->statusCode, 200);

        const TransportResponse &stepped = *gathered.valueIfReady();
        if (meanwhile == "sign-out") {
            // The sign-out itself is answered with 200, but it ends the session the snapshot is
            // being gathered for, and there is no body to compare.
            QCOMPARE(stepped.statusCode, 401);
            return;
        }
        // Asks for the same snapshot in a single call, once the other request is done. The fixed
        // clock keeps time out of the data, so tag and body can be compared exactly.
        const demo::DemoReply once = backend->handle(snapshot);
        QCOMPARE(stepped.statusCode, 200);
        QCOMPARE(once.status, 200);
        QCOMPARE(stepped.headers.value("ETag"), once.headers.value("ETag"));
        QVERIFY(stepped.body == once.body);
        const QString name = QJsonDocument::fromJson(stepped.body)
                                 .object().value("data").toObject().value("snapshot").toObject().value("records")
                                 .toObject().value("/settings/organization").toObject().value("organization")
                                 .toObject().value("name").toString();
        // Checks both directions: after a write the new name must be there, and after a read it
        // must not, so both sides are false.
        QCOMPARE(name == renamed.value("name").toString(), meanwhile == "write");
    }

    // The synchroniser against the demo: a first pass without a tag, then 304 keeps the copy, and
    // after a change the demo answers 200 with the new data.
    void synchroniserAgainstTheDemo()
    {
        Demo demo = fixedDemo();
        QVERIFY(demo.signIn().isOk());
        QTemporaryDir folder;
        const QString path = folder.path();
        auto vault = std::make_shared<EncryptedFileVault>(
            QStringLiteral("velmora_events"), std::make_shared<SecureVaultKeys>(demo.net->secureStorage),
            [path] { return path; });
        auto status = std::make_shared<OfflineStatus>();
        int used = 0;
        // The callback counts how often a copy is handed over for use. The counter is declared
        // before the synchroniser and so outlives it.
        OfflineSync sync(demo.net->pipeline->mainClient(), vault, status, [&used](const OfflineCopy &) { ++used; });
        const QJsonObject user = demo.member().value("identity").toObject().value("user").toObject();
        const OfflineOwner owner{user.value("id").toString(), QStringLiteral("org-demo")};

        QVERIFY(settle(sync.start(owner), std::chrono::seconds(60)).value->isOk());
        QCOMPARE(used, 1);
        const std::optional<QString> tag = sync.copy().etag;
        QVERIFY(tag);
        // Copied out now, because the next pass may replace the saved time in the shared status.
        const QDateTime firstSaved = *status->state().savedAt;

        QVERIFY(settle(sync.sync(), std::chrono::seconds(60)).value->isOk());
        // The unchanged pass hands over no new copy, so the count stays at 1 and the tag is kept.
        // The saved time may be equal or later, but must not go back.
        QCOMPARE(used, 1);
        QCOMPARE(sync.copy().etag, tag);
        QVERIFY(*status->state().savedAt >= firstSaved);

        const QJsonObject renamed{{"name", "Velmora Halls and Gardens"}};
        QVERIFY(settle(guard(demo.net->api().patch("/settings/organization", renamed))).value->isOk());
        QVERIFY(settle(sync.sync(), std::chrono::seconds(60)).value->isOk());
        QCOMPARE(used, 2);
        QVERIFY(sync.copy().etag != tag);
        // One request for the start and one for each of the two later passes: the unchanged pass
        // still asks the server, and the rename sends no snapshot request of its own.
        QCOMPARE(demo.backend->count("GET", snapshotPath), 3);
        // Wiped while the temporary folder still exists; the folder is removed when the test
        // function ends.
        settle(vault->wipe());
    }
};

VELMORA_TEST_CLASS(OfflineSnapshotRoutesTest)
#include "offline_snapshot_routes_test.moc"
