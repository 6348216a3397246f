// The offline copy repository over the program's synchroniser, vault and status, on a scripted
// backend: one start per owner, a stored copy kept only for the member whose snapshot it is, the
// state and its changes, damped returns, and a sign-out during a pass that leaves nothing behind.

#include "features/offline_copy/data/offline_copy_repository_impl.h"
#include "network/offline/secure_vault_keys.h"
#include "support/network/scripted_transport.h"
#include "support/network/settle.h"
#include "network/offline/snapshot_answers.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString repositorySnapshotPath = QStringLiteral("/offline/snapshot");

QByteArray snapshotOfUser(const QString &userId)
{
    const QJsonObject me{{"user", QJsonObject{{"id", userId}}}};
    return envelope(QJsonObject{{"snapshot", QJsonObject{{"records", QJsonObject{{"/auth/me", me}}}}}});
}

struct RepositoryWorld {
    QTemporaryDir folder;
    std::shared_ptr<InMemorySecureStorage> storage = std::make_shared<InMemorySecureStorage>();
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    std::shared_ptr<OfflineStatus> status = std::make_shared<OfflineStatus>();
    std::shared_ptr<EncryptedFileVault> vault;
    std::shared_ptr<OfflineSync> sync;
    std::unique_ptr<OfflineCopyRepositoryImpl> repository;

    RepositoryWorld()
    {
        const QString path = folder.path();
        vault = std::make_shared<EncryptedFileVault>(QStringLiteral("velmora_events"),
                                                     std::make_shared<SecureVaultKeys>(storage), [path] { return path; });
        makeRepository();
    }
    ~RepositoryWorld()
    {
        repository.reset();
        sync.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    // A new run of the program over the same vault.
    void makeRepository()
    {
        repository.reset();
        sync = std::make_shared<OfflineSync>(std::make_shared<HttpClient>(TestPipeline::testOptions(), transport),
                                             vault, status, [](const OfflineCopy &) {});
        settle(sync->load());
        repository = std::make_unique<OfflineCopyRepositoryImpl>(
            sync, status, std::make_shared<EventLoopSyncClock>(),
            OfflineReturn::Options{std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
    }
    Result<Unit> start(const QString &userId, const QString &organizationId = QStringLiteral("org-1"))
    {
        return *settle(repository->start({userId, organizationId})).value;
    }
    QString file() const { return folder.path() + QStringLiteral("/offline/velmora_events.vault"); }
    QString storedUser() const { return SnapshotAnswers::userOf(sync->copy().snapshot).value_or(QString()); }
};

} // namespace

class OfflineCopyRepositoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The same owner again (a profile change, a refreshed session) starts nothing; another user or
    // another organization of the same user starts anew.
    void oneStartPerOwner_data()
    {
        QTest::addColumn<QString>("secondUser");
        QTest::addColumn<QString>("secondOrganization");
        QTest::addColumn<int>("passes");
        QTest::newRow("the same owner") << "usr-a" << "org-1" << 1;
        QTest::newRow("another member") << "usr-b" << "org-1" << 2;
        QTest::newRow("the same member in another organization") << "usr-a" << "org-2" << 2;
    }
    void oneStartPerOwner()
    {
        QFETCH(QString, secondUser);
        QFETCH(QString, secondOrganization);
        QFETCH(int, passes);
        RepositoryWorld world;
        world.transport->reply("GET", repositorySnapshotPath, 200, snapshotOfUser("usr-a"));
        world.transport->reply("GET", repositorySnapshotPath, 200, snapshotOfUser(secondUser));
        QVERIFY(world.start("usr-a").isOk());
        QVERIFY(world.start(secondUser, secondOrganization).isOk());
        QCOMPARE(world.transport->count("GET", repositorySnapshotPath), passes);
        QCOMPARE(world.repository->owner(), std::optional<OfflineCopyOwner>({secondUser, secondOrganization}));
    }

    // A stored copy is kept for the member whose snapshot it is, and wiped before anything of it
    // answers for anyone else, in a later run.
    void aStoredCopyIsKeptOnlyForItsMember_data()
    {
        QTest::addColumn<QString>("nextUser");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the same member") << "usr-a" << true;
        QTest::newRow("another member") << "usr-b" << false;
    }
    void aStoredCopyIsKeptOnlyForItsMember()
    {
        QFETCH(QString, nextUser);
        QFETCH(bool, kept);
        RepositoryWorld world;
        world.transport->reply("GET", repositorySnapshotPath, 200, snapshotOfUser("usr-a"));
        QVERIFY(world.start("usr-a").isOk());
        QTRY_VERIFY(QFile::exists(world.file()));

        world.makeRepository();
        QCOMPARE(world.storedUser(), QStringLiteral("usr-a"));
        // The next pass cannot reach the backend: only what was kept remains.
        world.transport->fail("GET", repositorySnapshotPath, HttpErrorKind::connectionError);
        QVERIFY(world.start(nextUser).isOk());
        QCOMPARE(world.storedUser(), kept ? QStringLiteral("usr-a") : QString());
    }

    // The state is the status's, each change announced once; a return after an outage is
    // announced, a saved time moving is not.
    void theStateFollowsTheStatus()
    {
        RepositoryWorld world;
        QSignalSpy changes(world.repository.get(), &OfflineCopyRepository::changes);
        QSignalSpy returns(world.repository.get(), &OfflineCopyRepository::returned);
        QCOMPARE(world.repository->state(), OfflineCopyState{});
        const QDateTime saved(QDate(2026, 3, 1), QTime(18, 30), Qt::UTC);
        world.status->saved(saved);
        world.status->wentOffline();
        QCOMPARE(world.repository->state(), (OfflineCopyState{true, saved}));
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.last().first().value<OfflineCopyState>(), (OfflineCopyState{true, saved}));
        QCOMPARE(returns.size(), 0);
        QTest::qWait(5);
        world.status->cameBack();
        QCOMPARE(world.repository->state(), (OfflineCopyState{false, saved}));
        QCOMPARE(returns.size(), 1);
        world.status->saved(saved.addSecs(60));
        QCOMPARE(returns.size(), 1);
    }

    // A sign-out during a pass: when the pass ends, no copy is in use, no vault is left, the status
    // is online without a saved time and the owner is gone.
    void aWipeDuringAPassLeavesNothing()
    {
        RepositoryWorld world;
        AnswerGate gate = world.transport->replyLater("GET", repositorySnapshotPath, 200, snapshotOfUser("usr-a"));
        auto starting = std::make_shared<std::optional<Result<Unit>>>();
        auto run = [](OfflineCopyRepository *repository,
                      std::shared_ptr<std::optional<Result<Unit>>> into) -> QCoro::Task<void> {
            Result<Unit> result = co_await repository->start({QStringLiteral("usr-a"), QStringLiteral("org-1")});
            *into = std::move(result);
        };
        QCoro::Task<void> started = run(world.repository.get(), starting);
        QTRY_COMPARE(world.transport->count("GET", repositorySnapshotPath), 1);
        QVERIFY(world.start("usr-a").isOk()); // the same owner: joins nothing, starts nothing
        QVERIFY(settle(world.repository->wipe()).value->isOk());
        gate.release();
        settle(std::move(started));
        QVERIFY(starting->has_value());
        QVERIFY(world.sync->copy().isEmpty());
        QVERIFY(!world.sync->startedFor());
        QVERIFY(!world.repository->owner());
        QCOMPARE(world.repository->state(), OfflineCopyState{});
        QTest::qWait(50);
        QVERIFY(!QFile::exists(world.file()));
    }
};

VELMORA_TEST_CLASS(OfflineCopyRepositoryTest)
#include "offline_copy_repository_test.moc"
