#include "manual_sync_clock.h"
#include "offline_copy_samples.h"
#include "network/offline/offline_sync.h"
#include "support/network/scripted_transport.h"
#include "support/network/settle.h"
#include "support/network/test_pipeline.h"
#include "support/storage/switchable_secure_storage.h"
#include "support/test_support.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace velmora::test::offline_sync_fixture {

const OfflineOwner amal{QStringLiteral("usr-amal"), QStringLiteral("org-demo")};
const OfflineOwner badr{QStringLiteral("usr-badr"), QStringLiteral("org-other")};
const QString snapshotPath = QStringLiteral("/offline/snapshot");

QJsonObject snapshotNamed(const QString &name)
{
    return QJsonObject{{"records", QJsonObject{{"/settings/organization", QJsonObject{{"name", name}}}}}};
}
QByteArray snapshotBody(const QString &name)
{
    return envelope(QJsonObject{{"snapshot", snapshotNamed(name)}});
}
QString nameIn(const OfflineCopy &copy)
{
    return copy.snapshot.value("records").toObject().value("/settings/organization").toObject().value("name").toString();
}
// The synchroniser over a scripted transport (a plain client: no interceptors), a vault in a
// temporary folder and a clock the test moves. `used` records every copy handed over.
struct SyncWorld {
    QTemporaryDir folder;
    std::shared_ptr<SwitchableSecureStorage> storage = std::make_shared<SwitchableSecureStorage>();
    std::shared_ptr<EncryptedFileVault> vault;
    std::shared_ptr<OfflineStatus> status = std::make_shared<OfflineStatus>();
    std::shared_ptr<ManualSyncClock> clock = std::make_shared<ManualSyncClock>();
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    QList<OfflineCopy> used;
    std::unique_ptr<OfflineSync> sync;

    SyncWorld()
    {
        const QString path = folder.path();
        vault = std::make_shared<EncryptedFileVault>(QStringLiteral("velmora_events"),
                                                     std::make_shared<SecureVaultKeys>(storage), [path] { return path; });
        sync = makeSync();
    }
    ~SyncWorld()
    {
        // A save the test did not wait for may still run on the pool: it ends before the folder
        // goes, and before the program's end is checked for leaks.
        sync.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    std::unique_ptr<OfflineSync> makeSync()
    {
        auto http = std::make_shared<HttpClient>(TestPipeline::testOptions(), transport);
        return std::make_unique<OfflineSync>(http, vault, status, [this](const OfflineCopy &copy) { used << copy; },
                                             clock);
    }

    QString file() const { return folder.path() + QStringLiteral("/offline/velmora_events.vault"); }
    int passes() const { return transport->count("GET", snapshotPath); }
    std::optional<QString> ifNoneMatch(int pass) const
    {
        return transport->requests("GET", snapshotPath).at(pass).headers.value(QStringLiteral("If-None-Match"));
    }
    // The copy as the vault holds it; empty when there is none.
    OfflineCopy stored()
    {
        const Result<std::optional<QByteArray>> read = *settle(vault->read()).value;
        if (read.isErr() || !read.value())
            return OfflineCopy{};
        return OfflineCopy::fromJson(*read.value()).value();
    }
    void store(const OfflineCopy &copy) { QVERIFY(settle(vault->write(copy.toJson())).value->isOk()); }
    Result<Unit> start(const OfflineOwner &owner, OfflineSync::BelongsToUser belongs = {})
    {
        return *settle(sync->start(owner, std::move(belongs))).value;
    }
};

} // namespace velmora::test::offline_sync_fixture

using namespace velmora::test::offline_sync_fixture;

class OfflineSyncTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The next pass comes 600 s after the end of a pass, 60 s when the status says offline (the
    // interceptor marks it so when the backend cannot be reached), whatever the pass gave.
    void nextPassAfterAPass_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<double>("wait");
        QTest::newRow("answered, online") << true << false << 600.0;
        QTest::newRow("answered, offline") << true << true << 60.0;
        QTest::newRow("unreachable, offline") << false << true << 60.0;
        QTest::newRow("error status, online") << false << false << 600.0;
    }
    void nextPassAfterAPass()
    {
        QFETCH(bool, answered);
        QFETCH(bool, offline);
        QFETCH(double, wait);
        SyncWorld world;
        if (answered)
            world.transport->reply("GET", snapshotPath, 200, snapshotBody("A"));
        else if (offline)
            world.transport->fail("GET", snapshotPath, HttpErrorKind::connectionError);
        else
            world.transport->reply("GET", snapshotPath, 500, errorBody("SERVER_ERROR"));
        if (offline)
            world.status->wentOffline();
        // The first pass runs at once; a failed one is quiet.
        QVERIFY(world.start(amal).isOk());
        QCOMPARE(world.passes(), 1);
        QCOMPARE(world.clock->waiting(), QList<double>{wait});
        QCOMPARE(nameIn(world.sync->copy()), answered ? QStringLiteral("A") : QString());

        world.transport->reply("GET", snapshotPath, 200, snapshotBody("B"));
        world.clock->advanceSeconds(wait - 0.5);
        QCOMPARE(world.passes(), 1);
        world.clock->advanceSeconds(0.5);
        QCOMPARE(world.passes(), 2);
        QCOMPARE(nameIn(world.sync->copy()), QStringLiteral("B"));
        // Once saved, it plans the one after, counted from its end.
        QTRY_COMPARE(world.clock->waiting(), QList<double>{wait + (offline ? 60.0 : 600.0)});
    }

    // Five writes ten seconds apart make one pass, 60 s after the fifth; that pass restarts the
    // count of the regular passes.
    void writesGatherIntoOnePass()
    {
        SyncWorld world;
        world.transport->reply("GET", snapshotPath, 200, snapshotBody("A"));
        for (int i = 0; i < 5; ++i) {
            world.sync->changed();
            world.clock->advanceSeconds(10);
        }
        QCOMPARE(world.passes(), 0);
        QCOMPARE(world.clock->waiting(), QList<double>{100.0});
        world.clock->advanceSeconds(49.5);
        QCOMPARE(world.passes(), 0);
        world.clock->advanceSeconds(0.5);
        QCOMPARE(world.passes(), 1);
        QCOMPARE(world.clock->waiting(), QList<double>{700.0});
    }

    // Remembered answers are saved 5 s after the last change, and only for a started member.
    void saveFiveSecondsAfterTheLastAnswer()
    {
        SyncWorld world;
        world.sync->seenChanged();
        QVERIFY(world.clock->waiting().isEmpty());

        world.transport->reply("GET", snapshotPath, 200, snapshotBody("A"));
        QVERIFY(world.start(amal).isOk());
        QCOMPARE(world.stored().seen->size(), 0);

        world.sync->copy().seen->put("/notifications?page=1", rememberedAnswer(1));
        world.sync->seenChanged();
        world.clock->advanceSeconds(3);
        world.sync->copy().seen->put("/notifications?page=2", rememberedAnswer(2));
        world.sync->seenChanged();
        QCOMPARE(world.clock->waiting(), (QList<double>{8.0, 600.0}));
        world.clock->advanceSeconds(4.5);
        QCOMPARE(world.stored().seen->size(), 0);
        world.clock->advanceSeconds(0.5);
        QTRY_COMPARE(seenKeys(world.stored()), (QStringList{"/notifications?page=1", "/notifications?page=2"}));
        QCOMPARE(world.passes(), 1);
    }

    // Calls of `sync` and a change timer that fires while a pass runs all join it: one request,
    // one result, one next pass counted from its end.
    void passInFlightIsJoined()
    {
        SyncWorld world;
        AnswerGate gate = world.transport->replyLater("GET", snapshotPath, 200, snapshotBody("A"));
        QCoro::Task<Result<Unit>> one = world.sync->sync();
        QCoro::Task<Result<Unit>> two = world.sync->sync();
        world.sync->changed();
        world.clock->advanceSeconds(60);
        QCOMPARE(world.passes(), 1);
        QVERIFY(world.clock->waiting().isEmpty());

        gate.release();
        const Settled<Result<Unit>> endedOne = settle(std::move(one));
        const Settled<Result<Unit>> endedTwo = settle(std::move(two));
        QVERIFY(endedOne.ok() && endedOne.value->isOk());
        QVERIFY(endedTwo.ok() && endedTwo.value->isOk());
        QCOMPARE(world.passes(), 1);
        QCOMPARE(world.used.size(), 1);
        QCOMPARE(world.clock->waiting(), QList<double>{660.0});
    }

    void stopCancelsEveryTimer()
    {
        SyncWorld world;
        world.transport->reply("GET", snapshotPath, 200, snapshotBody("A"), {}, -1);
        QVERIFY(world.start(amal).isOk());
        world.sync->changed();
        world.sync->seenChanged();
        QCOMPARE(world.clock->waiting().size(), 3);
        world.sync->stop();
        QVERIFY(world.clock->waiting().isEmpty());
        world.clock->advanceSeconds(3600);
        QCOMPARE(world.passes(), 1);
    }

    // The entity tag travels back as "If-None-Match"; 304 keeps the snapshot and the remembered
    // answers and moves the saved time; a 200 without a tag leaves the copy without one.
    void entityTags()
    {
        SyncWorld world;
        world.transport->reply("GET", snapshotPath, 200, snapshotBody("A"), {{"ETag", "\"v1\""}});
        QVERIFY(world.start(amal).isOk());
        QCOMPARE(world.ifNoneMatch(0), std::nullopt);
        QCOMPARE(world.sync->copy().etag, std::optional<QString>("\"v1\""));
        QCOMPARE(world.used.size(), 1);
        world.sync->copy().seen->put("/notifications", rememberedAnswer(1));

        world.transport->reply("GET", snapshotPath, 304);
        world.clock->advanceSeconds(600);
        QCOMPARE(world.passes(), 2);
        QCOMPARE(world.ifNoneMatch(1), std::optional<QString>("\"v1\""));
        const QDateTime second = world.clock->origin.addSecs(600);
        QTRY_COMPARE(world.stored().savedAt, std::optional<QDateTime>(second));
        QCOMPARE(world.used.size(), 1);
        QCOMPARE(nameIn(world.sync->copy()), QStringLiteral("A"));
        QCOMPARE(world.sync->copy().savedAt, std::optional<QDateTime>(second));
        QCOMPARE(world.status->state().savedAt, std::optional<QDateTime>(second));
        QTRY_COMPARE(world.clock->waiting(), QList<double>{1200.0});
        const OfflineCopy stored = world.stored();
        QCOMPARE(nameIn(stored), QStringLiteral("A"));
        QCOMPARE(stored.etag, std::optional<QString>("\"v1\""));
        QCOMPARE(seenKeys(stored), QStringList{"/notifications"});

        world.transport->reply("GET", snapshotPath, 200, snapshotBody("B"));
        world.clock->advanceSeconds(600);
        QCOMPARE(world.ifNoneMatch(2), std::optional<QString>("\"v1\""));
        QTRY_COMPARE(world.used.size(), 2);
        QCOMPARE(nameIn(world.used.last()), QStringLiteral("B"));
        QCOMPARE(world.used.last().etag, std::nullopt);
        // The remembered answers live on in the new copy.
        QCOMPARE(world.used.last().seen, world.used.first().seen);
        QTRY_COMPARE(world.clock->waiting(), QList<double>{1800.0});

        world.transport->reply("GET", snapshotPath, 200, snapshotBody("C"));
        world.clock->advanceSeconds(600);
        QCOMPARE(world.passes(), 4);
        QCOMPARE(world.ifNoneMatch(3), std::nullopt);
        QTRY_COMPARE(nameIn(world.stored()), QStringLiteral("C"));
    }

    // An answer that is not a snapshot fails the pass and changes nothing; the next still comes.
    void answerThatIsNotASnapshot_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no data") << QByteArray(R"({"success":true})");
        QTest::newRow("data a list") << envelope(QJsonArray{});
        QTest::newRow("snapshot a text") << envelope(QJsonObject{{"snapshot", "x"}});
        QTest::newRow("not json") << QByteArray("<html>");
    }
    void answerThatIsNotASnapshot()
    {
        QFETCH(QByteArray, body);
        SyncWorld world;
        world.transport->reply("GET", snapshotPath, 200, body);
        const Result<Unit> started = world.start(amal);
        QVERIFY(started.isErr());
        QCOMPARE(started.failure()->code(), std::optional<QString>("OFFLINE_SNAPSHOT_UNREADABLE"));
        QVERIFY(world.used.isEmpty());
        QCOMPARE(world.status->state().savedAt, std::nullopt);
        QVERIFY(!QFile::exists(world.file()));
        QCOMPARE(world.clock->waiting(), QList<double>{600.0});
    }

    // Sign-out while a pass waits for its answer: when the answer comes it is thrown away. Nothing
    // is in use, the vault stays gone, no timer runs; a start for another member meanwhile makes
    // its own pass instead of joining the stale one.
    void signOutDuringASlowPass()
    {
        SyncWorld world;
        world.transport->reply("GET", snapshotPath, 200, snapshotBody("A"));
        QVERIFY(world.start(amal).isOk());
        QVERIFY(QFile::exists(world.file()));

        AnswerGate slow = world.transport->replyLater("GET", snapshotPath, 200, snapshotBody("late"));
        world.clock->advanceSeconds(600);
        QCOMPARE(world.passes(), 2);

        QVERIFY(settle(world.sync->wipe()).value->isOk());
        QVERIFY(!QFile::exists(world.file()));
        QVERIFY(world.sync->copy().isEmpty());
        QVERIFY(world.used.last().isEmpty());
        QCOMPARE(world.status->state(), OfflineState{});
        QVERIFY(world.clock->waiting().isEmpty());

        slow.release();
        ManualSyncClock::runEvents();
        QTest::qWait(50);
        QVERIFY(world.sync->copy().isEmpty());
        QVERIFY(world.used.last().isEmpty());
        QCOMPARE(world.status->state(), OfflineState{});
        QVERIFY(world.clock->waiting().isEmpty());
        QVERIFY(!QFile::exists(world.file()));
        QCOMPARE(world.stored().savedAt, std::nullopt);

        // A member who starts while a stale pass still waits gets a pass of their own.
        world.transport->reply("GET", snapshotPath, 200, snapshotBody("A again"));
        QVERIFY(world.start(amal).isOk());
        AnswerGate stale = world.transport->replyLater("GET", snapshotPath, 200, snapshotBody("stale"));
        world.clock->advanceSeconds(600);
        QCOMPARE(world.passes(), 4);
        QVERIFY(settle(world.sync->wipe()).value->isOk());
        world.transport->reply("GET", snapshotPath, 200, snapshotBody("B"));
        QVERIFY(world.start(badr).isOk());
        QCOMPARE(world.passes(), 5);
        stale.release();
        ManualSyncClock::runEvents();
        QTest::qWait(50);
        QCOMPARE(nameIn(world.sync->copy()), QStringLiteral("B"));
        QCOMPARE(nameIn(world.stored()), QStringLiteral("B"));
        QCOMPARE(world.stored().owner, std::optional(badr));
        QCOMPARE(world.clock->waiting(), QList<double>{1800.0});
    }

    // The first pass may wait (for the member's first page): the owner checks run at once, so
    // another member's stored copy is gone before anything is asked, and the snapshot is asked only
    // when the wait ends. A sign-out meanwhile ends the start without a pass; a wait whose giver
    // went away still lets the pass come.
    void firstPassWaits_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("passes");
        QTest::newRow("the wait ends") << "opened" << true;
        QTest::newRow("signed out while waiting") << "signed out" << false;
        QTest::newRow("nobody ends the wait") << "abandoned" << true;
    }
    void firstPassWaits()
    {
        QFETCH(QString, ending);
        QFETCH(bool, passes);
        SyncWorld world;
        OfflineCopy earlier;
        earlier.snapshot = snapshotNamed("earlier");
        earlier.savedAt = world.clock->origin.addDays(-1);
        earlier.owner = badr;
        world.store(earlier);
        world.transport->reply("GET", snapshotPath, 200, snapshotBody("A"));

        auto wait = std::make_unique<Completer<Unit>>();
        const SharedFuture<Result<Unit>> started = shareTask(world.sync->start(amal, {}, wait->future()));
        QTRY_VERIFY(!QFile::exists(world.file()));
        QTRY_COMPARE(world.sync->startedFor(), std::optional(amal));
        QVERIFY(world.sync->copy().isEmpty());
        QTest::qWait(50);
        QCOMPARE(world.passes(), 0);
        QVERIFY(!started.isReady());
        QVERIFY(world.clock->waiting().isEmpty());

        if (ending == "signed out")
            QVERIFY(settle(world.sync->wipe()).value->isOk());
        if (ending == "abandoned")
            wait.reset();
        else
            wait->complete(Unit{});
        QTRY_VERIFY(started.isReady());
        QVERIFY(started.valueIfReady()->isOk());
        QCOMPARE(world.passes(), passes ? 1 : 0);
        QCOMPARE(nameIn(world.sync->copy()), passes ? QStringLiteral("A") : QString());
        QCOMPARE(nameIn(world.stored()), passes ? QStringLiteral("A") : QString());
        QCOMPARE(world.clock->waiting(), passes ? QList<double>{600.0} : QList<double>{});
    }

    // A stored copy is kept only for its owner; anything else is wiped before the first request,
    // so the next member sees none of it (nor its tag).
    void startOverAStoredCopy_data()
    {
        QTest::addColumn<std::optional<OfflineOwner>>("storedFor");
        QTest::addColumn<bool>("savedSnapshot");
        QTest::addColumn<bool>("snapshotIsTheMembers");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same member") << std::optional(amal) << true << true << true;
        QTest::newRow("same member, only remembered answers") << std::optional(amal) << false << false << true;
        QTest::newRow("same member, snapshot names another") << std::optional(amal) << true << false << false;
        QTest::newRow("another member") << std::optional(badr) << true << true << false;
        QTest::newRow("same user, other organization")
            << std::optional(OfflineOwner{amal.userId, badr.organizationId}) << true << true << false;
        QTest::newRow("nobody, only remembered answers") << std::optional<OfflineOwner>() << false << true << false;
    }
    void startOverAStoredCopy()
    {
        QFETCH(std::optional<OfflineOwner>, storedFor);
        QFETCH(bool, savedSnapshot);
        QFETCH(bool, snapshotIsTheMembers);
        QFETCH(bool, kept);
        SyncWorld world;
        OfflineCopy earlier;
        if (savedSnapshot) {
            earlier.snapshot = snapshotNamed("earlier");
            earlier.etag = QStringLiteral("\"e1\"");
            earlier.savedAt = world.clock->origin.addDays(-1);
        }
        earlier.seen->put("/bookings?page=3", rememberedAnswer(3));
        earlier.owner = storedFor;
        world.store(earlier);

        settle(world.sync->load());
        QCOMPARE(world.used.size(), 1);
        if (kept && savedSnapshot)
            world.transport->reply("GET", snapshotPath, 304);
        else
            world.transport->reply("GET", snapshotPath, 200, snapshotBody("fresh"));
        const OfflineSync::BelongsToUser belongs = [snapshotIsTheMembers](const OfflineCopy &) {
            return snapshotIsTheMembers;
        };
        QVERIFY(world.start(amal, belongs).isOk());

        QCOMPARE(world.ifNoneMatch(0), kept && savedSnapshot ? std::optional<QString>("\"e1\"") : std::nullopt);
        QCOMPARE(seenKeys(world.sync->copy()), kept ? QStringList{"/bookings?page=3"} : QStringList{});
        QCOMPARE(seenKeys(world.used.last()), seenKeys(world.sync->copy()));
        const OfflineCopy stored = world.stored();
        QCOMPARE(seenKeys(stored), seenKeys(world.sync->copy()));
        QCOMPARE(stored.owner, std::optional(amal));
    }

    // Answers remembered before anyone was started belong to nobody: the member who starts next
    // sees none of them, and nothing of them reached the disk.
    void answersRememberedBeforeAStart()
    {
        SyncWorld world;
        world.transport->reply("GET", snapshotPath, 200, snapshotBody("A"));
        settle(world.sync->load());
        world.sync->copy().seen->put("/auth/me", rememberedAnswer(1));
        world.sync->seenChanged();
        QVERIFY(world.clock->waiting().isEmpty());
        QVERIFY(!QFile::exists(world.file()));

        QVERIFY(world.start(badr).isOk());
        QVERIFY(world.sync->copy().seen->isEmpty());
        QVERIFY(world.used.last().seen->isEmpty());
        QVERIFY(world.stored().seen->isEmpty());
    }

    // Saved with remembered answers, a copy loads back in a new run with the same ones in the
    // same order, its snapshot, tag and saved time, and the status shows that time.
    void savedCopyLoadsBack()
    {
        SyncWorld world;
        world.transport->reply("GET", snapshotPath, 200, snapshotBody("A"), {{"ETag", "\"v7\""}});
        QVERIFY(world.start(amal).isOk());
        for (const QString &key : {QStringLiteral("/staff?page=2"), QStringLiteral("/bookings"), QStringLiteral("/a")})
            world.sync->copy().seen->put(key, rememberedAnswer(int(key.size())));
        world.sync->seenChanged();
        world.clock->advanceSeconds(5);
        QTRY_COMPARE(world.stored().seen->size(), 3);
        world.sync.reset();

        auto status = std::make_shared<OfflineStatus>();
        world.status = status;
        world.used.clear();
        world.sync = world.makeSync();
        QSignalSpy changes(status.get(), &OfflineStatus::changes);
        settle(world.sync->load());
        settle(world.sync->load());
        QCOMPARE(world.used.size(), 1);
        const OfflineCopy &loaded = world.sync->copy();
        QCOMPARE(seenKeys(loaded), (QStringList{"/staff?page=2", "/bookings", "/a"}));
        QCOMPARE(*loaded.seen->find("/bookings"), rememberedAnswer(9));
        QCOMPARE(nameIn(loaded), QStringLiteral("A"));
        QCOMPARE(loaded.etag, std::optional<QString>("\"v7\""));
        QCOMPARE(loaded.savedAt, std::optional<QDateTime>(world.clock->origin));
        QCOMPARE(status->state().savedAt, std::optional<QDateTime>(world.clock->origin));
        QCOMPARE(changes.size(), 1);
        QVERIFY(world.clock->waiting().isEmpty());
        QCOMPARE(world.passes(), 1);
    }

    // A vault that cannot be read never stops the start: the run goes on with an empty copy, and
    // the member can still be started.
    void loadThatFailsGoesOn_data()
    {
        QTest::addColumn<bool>("lockedStore");
        QTest::newRow("credential store locked") << true;
        QTest::newRow("copy not understood") << false;
    }
    void loadThatFailsGoesOn()
    {
        QFETCH(bool, lockedStore);
        SyncWorld world;
        OfflineCopy earlier;
        earlier.snapshot = snapshotNamed("earlier");
        earlier.owner = amal;
        world.store(earlier);
        if (lockedStore)
            world.storage->failReads = true;
        else
            QVERIFY(settle(world.vault->write(R"({"snapshot":[1]})")).value->isOk());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("stored offline copy could not be"));
        const Settled<Nothing> loaded = settle(world.sync->load());
        QVERIFY(loaded.ok());
        QVERIFY(world.sync->copy().isEmpty());
        QVERIFY(world.used.isEmpty());

        world.storage->failReads = false;
        world.transport->reply("GET", snapshotPath, 200, snapshotBody("fresh"));
        QVERIFY(world.start(amal).isOk());
        QCOMPARE(nameIn(world.sync->copy()), QStringLiteral("fresh"));
    }

    void statusAnnouncesOnlyChanges()
    {
        OfflineStatus status;
        QSignalSpy changes(&status, &OfflineStatus::changes);
        const QDateTime at(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        status.saved(at);
        status.saved(at);
        status.wentOffline();
        status.wentOffline();
        status.cameBack();
        status.reset();
        status.reset();
        QCOMPARE(changes.size(), 4);
        QCOMPARE(changes.at(1).at(0).value<OfflineState>(), (OfflineState{true, at}));
        QCOMPARE(changes.at(3).at(0).value<OfflineState>(), OfflineState{});
        // copyWith never clears the saved time.
        QCOMPARE((OfflineState{true, at}).copyWith(false, std::nullopt), (OfflineState{false, at}));
    }
};

VELMORA_TEST_CLASS(OfflineSyncTest)
#include "offline_sync_test.moc"
