// The update gate over the real repository and a scripted server: the first check with its
// time-out, the refusals of any request, the manual re-check, the re-check on return and the
// member's answers to an offer. Durations and the clock are the test's.

#include "features/app_update/data/app_update_models.h"
#include "features/app_update/data/app_update_repository_impl.h"
#include "features/app_update/presentation/app_update_providers.h"
#include "features/app_update/presentation/update_gate_state.h"
#include "network/guard.h"
#include "platform/state/provider_container.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"
#include "kit/di/kit_providers.h"

using namespace velmora;
using namespace velmora::test;
using namespace std::chrono_literals;

namespace {

// Builds the body of one app-version reply. A build below `minimum` is refused, one from `minimum`
// up to just below `latest` is served but offered the newer build, and one equal to `latest` gets
// no offer. With 42 and 45, build 41 blocks, 42 is offered 45, and 45 is left alone.
QByteArray gatePolicyAnswer(qint64 minimum, qint64 latest, const QString &version = QStringLiteral("2.0.0"))
{
    return envelope(QJsonObject{{"app_version", QJsonObject{{"minimum_build", minimum},
                                                             {"latest_build", latest},
                                                             {"latest_version", version},
                                                             {"updated_at", "2026-12-01T08:00:00Z"}}}});
}

} // namespace

// Declared before the class: its data-driven tests read these types.
Q_DECLARE_METATYPE(UpdateGate)
Q_DECLARE_METATYPE(CheckAgain)

class UpdateGateTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestPipeline> m_net;
    // Shared with the repository, so a test can read what a check kept, or put a policy here
    // before start() to stand for an earlier run.
    std::shared_ptr<InMemoryPreferences> m_preferences;
    // Held as the changeable type while the container only sees a const Clock: tests move time
    // with set(), and the gate reads the new time at its next check.
    std::shared_ptr<FixedClock> m_clock;
    std::unique_ptr<ProviderContainer> m_container;
    // Has to be let go before the container it listens to. Standing after m_container, it is also
    // destroyed first if cleanup() did not run.
    std::optional<ProviderSubscription> m_watching;

    // Listening at the end of this call builds the gate and sets off the first check, so the first
    // reply must be scripted, and anything kept from before written, ahead of it.
    void start(InstalledApp installed, std::chrono::milliseconds startupTimeout = 6000ms)
    {
        // The repository takes the build interceptor of the same pipeline that the test's other
        // requests go through. The test with /venues relies on this, as a 426 to that request has
        // to reach the gate.
        auto repository = std::make_shared<AppUpdateRepositoryImpl>(
            std::make_shared<RestAppUpdateRemoteDataSource>(m_net->pipeline->api()), m_preferences, StorageKeys(),
            m_net->pipeline->appBuildInterceptor());
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            appUpdateRepositoryProvider.overrideWithValue(std::shared_ptr<AppUpdateRepository>(repository)),
            installedAppProvider.overrideWithValue(installed),
            clockProvider.overrideWithValue(std::shared_ptr<const Clock>(m_clock)),
            updateStartupTimeoutProvider.overrideWithValue(startupTimeout)});
        // The router keeps the gate alive for the whole run.
        m_watching.emplace(m_container->listen(updateGateKindProvider, [](UpdateGate) {}));
    }
    UpdateGateController &gate() { return m_container->read(updateGateProvider.notifier()); }
    // A copy of the state at this moment. A pointer from as<>() into it lasts only to the end of
    // the full expression, so a test that needs it longer first stores the state in a local.
    UpdateGateState state() { return m_container->read(updateGateProvider); }
    UpdateGate kind() { return m_container->read(updateGateKindProvider); }
    // An installed Windows build; the platform is also the last part of the key under which its
    // policy is kept.
    static InstalledApp build(qint64 number) { return InstalledApp{StorePlatform::windows, number, "1.0.0"}; }

private Q_SLOTS:
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        m_preferences = std::make_shared<InMemoryPreferences>();
        // The expected times below count from this moment, 2026-12-14 09:30 UTC.
        m_clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(9, 30), Qt::UTC));
    }
    void cleanup()
    {
        m_watching.reset();
        m_container.reset();
    }

    void withoutABuildNumberTheGateIsOpenForGood()
    {
        // With no build number there is nothing to compare with a policy. The gate is open at
        // once, without passing through `checking`, and holds neither policy nor offer.
        start(InstalledApp{StorePlatform::windows, std::nullopt, std::nullopt});
        QCOMPARE(state(), UpdateGateState(UpdateGateOpen{}));
        // One turn of the event loop, so that a check that was only queued would have been sent
        // before the requests are counted.
        QTest::qWait(0);
        QCOMPARE(m_net->transport->requests().size(), 0);
        settle(gate().resumed());
        QCOMPARE(m_net->transport->requests().size(), 0);
    }

    void theFirstCheckDecidesTheGate_data()
    {
        QTest::addColumn<qint64>("installed");
        QTest::addColumn<UpdateGate>("expected");
        QTest::addColumn<bool>("offered");
        // The scripted policy is 42 to 45 in all rows. `offered` is compared only where the gate
        // ends open.
        QTest::newRow("refused") << qint64(41) << UpdateGate::blocked << false;
        QTest::newRow("an update offered") << qint64(42) << UpdateGate::open << true;
        QTest::newRow("up to date") << qint64(45) << UpdateGate::open << false;
    }
    void theFirstCheckDecidesTheGate()
    {
        QFETCH(qint64, installed);
        QFETCH(UpdateGate, expected);
        QFETCH(bool, offered);
        m_net->transport->reply("GET", "/app-version", 200, gatePolicyAnswer(42, 45));
        start(build(installed));
        // Read before the event loop has run again, so the scripted reply cannot have arrived yet.
        QCOMPARE(kind(), UpdateGate::checking);
        QTRY_COMPARE(kind(), expected);
        const UpdateGateState now = state();
        // The policy is held whether the gate opened or blocked.
        QVERIFY(now.policy().has_value());
        if (const auto *open = now.as<UpdateGateOpen>())
            QCOMPARE(open->offer.has_value(), offered);
        else
            QVERIFY(!now.as<UpdateGateBlocked>()->checking);
    }

    void aSlowFirstAnswerOpensTheGateAtTheTimeOutAndIsStillKept()
    {
        AnswerGate answer = m_net->transport->replyLater("GET", "/app-version", 200, gatePolicyAnswer(42, 45));
        // A time-out of zero runs out while the answer is still held back, so the gate opens
        // without a policy.
        start(build(42), 0ms);
        QTRY_COMPARE(state(), UpdateGateState(UpdateGateOpen{}));
        answer.release();
        // The stored policy is the sign that the late answer has been handled. Without waiting for
        // it, the next comparison could pass merely because nothing had arrived yet. Build 42
        // against latest 45 would show an offer if the answer were applied.
        QTRY_VERIFY(m_preferences->value("velmora_events.update_policy.windows").isValid());
        QCOMPARE(state(), UpdateGateState(UpdateGateOpen{})); // the offer waits for the next check
    }

    void aKeptRefusalBlocksOffline()
    {
        // The kept text is made by the program's own reader and writer, so this test does not fix
        // the storage format.
        m_preferences->setValue("velmora_events.update_policy.windows",
                                AppVersionPolicyJson::keptText(AppVersionPolicyJson::read(
                                    QJsonDocument::fromJson(gatePolicyAnswer(42, 45)).object()["data"].toObject()["app_version"].toObject(),
                                    StorePlatform::windows)));
        // Nothing else is scripted, so this failure has to serve both the first check and the
        // checkAgain() below.
        m_net->transport->fail("GET", "/app-version", HttpErrorKind::connectionError, std::nullopt, -1);
        start(build(41));
        QTRY_COMPARE(kind(), UpdateGate::blocked);

        // "Check again" offline: the kept policy is no answer from the server.
        QCOMPARE(settle(gate().checkAgain()).value->value(), CheckAgain::failed);
        QCOMPARE(kind(), UpdateGate::blocked);
        // A failed re-check must also drop the busy mark, or the member could not ask again.
        QVERIFY(!state().as<UpdateGateBlocked>()->checking);
    }

    void aRefusalBlocksAtOnceAndAFineRecheckOpensAgain()
    {
        m_net->transport->reply("GET", "/app-version", 200, gatePolicyAnswer(1, 45));
        start(build(45));
        QTRY_COMPARE(kind(), UpdateGate::open);

        // The re-check is held back so that the state during it can be looked at.
        AnswerGate recheck = m_net->transport->replyLater("GET", "/app-version", 200, gatePolicyAnswer(1, 45));
        // Two replies, one for each of the two requests to /venues.
        m_net->transport->reply("GET", "/venues", 426, errorBody("UPDATE_REQUIRED"), {}, 2);
        QCOMPARE(settle(guard(m_net->api().get("/venues"))).value->failure()->kind(), FailureKind::updateRequired);
        QCOMPARE(kind(), UpdateGate::blocked);
        // The refusal itself started this re-check; the test has not called checkAgain() yet.
        QVERIFY(state().as<UpdateGateBlocked>()->checking);
        QVERIFY(state().policy().has_value()); // the policy it held

        // Refused again while blocked: nothing changes, no second check.
        settle(guard(m_net->api().get("/venues")));
        // The first check and the one re-check that the first refusal started.
        QCOMPARE(m_net->transport->count("GET", "/app-version"), 2);
        // The outer value is the settled call, the inner one its answer; an empty answer means
        // that a check was already running.
        QCOMPARE(settle(gate().checkAgain()).value->has_value(), false); // busy: not offered

        recheck.release();
        QTRY_COMPARE(kind(), UpdateGate::open);
    }

    void checkAgainAnswersWhatItFound_data()
    {
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<int>("status");
        QTest::addColumn<CheckAgain>("expected");
        // Build 42 is blocked first by minimum 43. The second answer then decides: 42 is below 43
        // and stays refused, while 40 serves it. `minimum` is not used in rows whose status is not
        // 200.
        QTest::newRow("still refused") << qint64(43) << 200 << CheckAgain::stillRequired;
        QTest::newRow("now served") << qint64(40) << 200 << CheckAgain::cleared;
        QTest::newRow("server error") << qint64(43) << 500 << CheckAgain::failed;
        // A 426 to the policy request is an answer, not a failed check: the server refuses this
        // build.
        QTest::newRow("the policy itself refused (426)") << qint64(43) << 426 << CheckAgain::stillRequired;
    }
    void checkAgainAnswersWhatItFound()
    {
        QFETCH(qint64, minimum);
        QFETCH(int, status);
        QFETCH(CheckAgain, expected);
        m_net->transport->reply("GET", "/app-version", 200, gatePolicyAnswer(43, 45));
        start(build(42));
        QTRY_COMPARE(kind(), UpdateGate::blocked);
        m_net->transport->reply("GET", "/app-version", status,
                                status == 200 ? gatePolicyAnswer(minimum, 45) : errorBody("NOPE"));
        QCOMPARE(settle(gate().checkAgain()).value->value(), expected);
        QCOMPARE(kind(), expected == CheckAgain::cleared ? UpdateGate::open : UpdateGate::blocked);
    }

    void laterSnoozesTheOfferAndDismissedDoesNot()
    {
        m_net->transport->reply("GET", "/app-version", 200, gatePolicyAnswer(42, 45));
        start(build(42));
        // is<>() is asked first because as<>() gives null while the gate is in another state.
        QTRY_VERIFY(state().is<UpdateGateOpen>() && state().as<UpdateGateOpen>()->offer);
        gate().later();
        QCOMPARE(state().as<UpdateGateOpen>()->offer, std::nullopt);
        QVERIFY(state().policy().has_value());
        // The build put off is the latest one of the offer, and the pause ends one day after the
        // clock's 09:30.
        QCOMPARE(m_preferences->value("velmora_events.update_snoozed_build").toLongLong(), 45);
        QCOMPARE(m_preferences->value("velmora_events.update_snoozed_until").toString(),
                 QStringLiteral("2026-12-15T09:30:00.000Z"));

        // Back after half an hour: the snoozed build is not offered; a newer one is.
        m_clock->set(m_clock->now().addSecs(1800));
        m_net->transport->reply("GET", "/app-version", 200, gatePolicyAnswer(42, 45));
        settle(gate().resumed());
        QCOMPARE(state().as<UpdateGateOpen>()->offer, std::nullopt);
        // Now 10:30, still within the pause until 09:30 the next day. The offer returns only
        // because 46 is not the snoozed 45.
        m_clock->set(m_clock->now().addSecs(1800));
        m_net->transport->reply("GET", "/app-version", 200, gatePolicyAnswer(42, 46, "2.1.0"));
        settle(gate().resumed());
        QCOMPARE(state().as<UpdateGateOpen>()->offer, std::optional<UpdateAvailable>(UpdateAvailable{"2.1.0", 46}));

        gate().dismissed();
        QCOMPARE(state().as<UpdateGateOpen>()->offer, std::nullopt);
        // Still 45, not 46: dismissing clears the offer from the state and writes nothing.
        QCOMPARE(m_preferences->value("velmora_events.update_snoozed_build").toLongLong(), 45);
    }

    void aReturnSoonAfterACheckDoesNotCheckAgain()
    {
        m_net->transport->reply("GET", "/app-version", 200, gatePolicyAnswer(1, 45));
        start(build(45));
        QTRY_COMPARE(kind(), UpdateGate::open);
        // One second short of the half hour, so no request is made and no reply needs scripting.
        m_clock->set(m_clock->now().addSecs(1799));
        settle(gate().resumed());
        QCOMPARE(m_net->transport->count("GET", "/app-version"), 1);
        // Exactly 1800 seconds since the last check: the limit itself already counts as due.
        m_clock->set(m_clock->now().addSecs(1));
        m_net->transport->reply("GET", "/app-version", 200, gatePolicyAnswer(1, 45));
        settle(gate().resumed());
        QCOMPARE(m_net->transport->count("GET", "/app-version"), 2);
    }

    void aCheckOfAReleasedGateChangesNothing()
    {
        AnswerGate answer = m_net->transport->replyLater("GET", "/app-version", 200, gatePolicyAnswer(43, 45));
        start(build(42));
        // The request must be on its way before the gate is released, or there would be no running
        // check to outlive it.
        QTRY_COMPARE(m_net->transport->count("GET", "/app-version"), 1);
        m_watching.reset();
        m_container.reset();
        answer.release();
        // The answer reaches a check whose controller is gone: it only keeps the policy.
        QTRY_VERIFY(m_preferences->value("velmora_events.update_policy.windows").isValid());
    }
};

// Q_OBJECT in a .cpp file needs the moc output included below, after the whole class.
VELMORA_TEST_CLASS(UpdateGateTest)
#include "update_gate_test.moc"
