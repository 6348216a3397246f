// The version policy: what it means for a build, how it is read and kept, the check with its
// time-out and kept refusal, the snooze, the refusals of any request, and the demo's policy.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "features/app_update/data/app_update_models.h"
#include "features/app_update/data/app_update_repository_impl.h"
#include "features/app_update/domain/app_update_use_cases.h"
#include "network/guard.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace velmora;
using namespace velmora::test;
using namespace std::chrono_literals;

namespace {

// Shaped to try the reader's tolerance as well: `store_url` is null, `message_ar` is absent and
// `ignored` is a key the policy doesn't know.
QJsonObject policyJson(qint64 minimum, qint64 latest, const QString &version = QStringLiteral("2.0.0"))
{
    return QJsonObject{{"minimum_build", minimum},       {"latest_build", latest},
                       {"latest_version", version},      {"store_url", QJsonValue()},
                       {"message_en", "Please update."}, {"updated_at", "2026-12-01T08:00:00Z"},
                       {"ignored", true}};
}

// The policy sits under `app_version` inside the envelope, as the repository expects it from the
// server.
QByteArray policyAnswer(qint64 minimum, qint64 latest)
{
    return envelope(QJsonObject{{"app_version", policyJson(minimum, latest)}});
}

// Goes through the real reader, so the tests that use it work on a policy as the app would parse
// it.
AppVersionPolicy policy(qint64 minimum, qint64 latest)
{
    return AppVersionPolicyJson::read(policyJson(minimum, latest), StorePlatform::windows);
}

// Must equal the key the repository derives from StorageKeys() for Windows, since tests both plant
// values under it and look there for what was kept.
const QString keptKey = QStringLiteral("velmora_events.update_policy.windows");

} // namespace

// Declared before the class: its data-driven tests read these types.
Q_DECLARE_METATYPE(UpdateStatus)

class AppUpdateTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestPipeline> m_net;
    // Shared with the repository, so a test can plant stored values and inspect what was written.
    std::shared_ptr<InMemoryPreferences> m_preferences;
    std::shared_ptr<FixedClock> m_clock;
    std::shared_ptr<AppUpdateRepositoryImpl> m_repository;

    // Runs one check for a Windows build and unwraps the settled value. The optional that remains
    // is the use case's own, which is empty when the build number is unknown. With no argument, no
    // time-out is passed.
    std::optional<Result<UpdateCheck>> check(qint64 build, std::optional<std::chrono::milliseconds> timeout = {})
    {
        const CheckForUpdate checkForUpdate(m_repository, InstalledApp{StorePlatform::windows, build, "1.0.0"}, m_clock);
        return *settle(checkForUpdate(timeout)).value;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so no stored policy, snooze
    // or scripted answer carries over.
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        m_preferences = std::make_shared<InMemoryPreferences>();
        // The snooze tests count from this instant: one day later is 2026-12-15 09:30 UTC.
        m_clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(9, 30), Qt::UTC));
        // Built after the pipeline, because it takes both the API client and the build interceptor
        // from it.
        m_repository = std::make_shared<AppUpdateRepositoryImpl>(
            std::make_shared<RestAppUpdateRemoteDataSource>(m_net->pipeline->api()), m_preferences, StorageKeys(),
            m_net->pipeline->appBuildInterceptor());
    }

    // The rows walk a build across both limits, 42 and 45, and then cover policies whose latest
    // build is not above the minimum.
    void statusOfABuild_data()
    {
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<qint64>("latest");
        QTest::addColumn<qint64>("build");
        QTest::addColumn<UpdateStatus>("expected");
        QTest::newRow("below the minimum") << qint64(42) << qint64(45) << qint64(41) << UpdateStatus(UpdateRequired{});
        // The minimum itself is still allowed: 42 is not below 42, but it is below 45, so build 45
        // is offered rather than demanded.
        QTest::newRow("at the minimum") << qint64(42) << qint64(45) << qint64(42)
                                        << UpdateStatus(UpdateAvailable{"2.0.0", 45});
        QTest::newRow("the latest") << qint64(42) << qint64(45) << qint64(45) << UpdateStatus(UpToDate{});
        QTest::newRow("newer than the latest") << qint64(42) << qint64(45) << qint64(46) << UpdateStatus(UpToDate{});
        // The minimum decides first: 47 is past the latest build 45, yet below 50, so the update
        // is required.
        QTest::newRow("latest not above minimum, below both")
            << qint64(50) << qint64(45) << qint64(47) << UpdateStatus(UpdateRequired{});
        // With all three at 45, the build is below neither limit, so there is nothing to offer.
        QTest::newRow("latest not above minimum, above both")
            << qint64(45) << qint64(45) << qint64(45) << UpdateStatus(UpToDate{});
    }
    void statusOfABuild()
    {
        QFETCH(qint64, minimum);
        QFETCH(qint64, latest);
        QFETCH(qint64, build);
        QFETCH(UpdateStatus, expected);
        QCOMPARE(UpdateStatus::of(policy(minimum, latest), build), expected);
    }

    void aSnoozeSilencesOnlyItsBuildUntilItEnds()
    {
        const QDateTime until(QDate(2026, 12, 15), QTime(9, 30), Qt::UTC);
        const UpdateSnooze snooze{45, until};
        // One second before the end the snooze still holds for build 45.
        QVERIFY(snooze.silences(UpdateAvailable{"2.0.0", 45}, until.addSecs(-1)));
        // Same moment, other build: a snooze of 45 says nothing about 46.
        QVERIFY(!snooze.silences(UpdateAvailable{"2.1.0", 46}, until.addSecs(-1)));
        // The end is exclusive, so at exactly `until` the offer returns.
        QVERIFY(!snooze.silences(UpdateAvailable{"2.0.0", 45}, until));
    }

    void readingThePolicy()
    {
        QJsonObject answer = policyJson(42, 45);
        answer.remove("message_ar"); // missing reads as absent, like null
        const AppVersionPolicy read = AppVersionPolicyJson::read(answer, StorePlatform::windows);
        QCOMPARE(read.minimumBuild, 42);
        QCOMPARE(read.latestVersion, QStringLiteral("2.0.0"));
        QCOMPARE(read.storeUrl, std::nullopt);
        QCOMPARE(read.messageAr, std::nullopt);
        // No fallback to the English text: a missing Arabic message is reported as missing.
        QCOMPARE(read.messageIn("ar"), std::nullopt);
        QCOMPARE(read.messageIn("en"), std::optional<QString>("Please update."));
        QCOMPARE(read.updatedAt.toUTC(), QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC));

        // The right digits in the wrong JSON type. The reader refuses them instead of converting
        // the text to 45.
        answer.insert("latest_build", "45");
        QVERIFY_THROWS_EXCEPTION(ContractException, AppVersionPolicyJson::read(answer, StorePlatform::windows));
    }

    void theKeptTextHasItsFixedOrderAndReadsBack()
    {
        AppVersionPolicy kept = policy(42, 45);
        // Arabic letters and inner quotes show that the text keeps non-ASCII characters as they
        // are and escapes the quotes.
        kept.messageAr = QStringLiteral("حدّث \"الآن\"");
        const QString text = AppVersionPolicyJson::keptText(kept);
        // Compared as a whole, so order and spacing count. A QJsonObject would sort its keys and
        // put `latest_build` first; here `minimum_build` leads. Absent values are written as null,
        // and the unknown key is gone.
        QCOMPARE(text, QStringLiteral("{\"minimum_build\":42,\"latest_build\":45,\"latest_version\":\"2.0.0\","
                                      "\"store_url\":null,\"message_en\":\"Please update.\","
                                      "\"message_ar\":\"حدّث \\\"الآن\\\"\",\"updated_at\":\"2026-12-01T08:00:00Z\"}"));
        // The platform is given again because the kept text doesn't contain it.
        const std::optional<AppVersionPolicy> back = AppVersionPolicyJson::fromKeptText(text, StorePlatform::windows);
        QVERIFY(back);
        QCOMPARE(back->messageAr, kept.messageAr);
        // Both sides are turned to UTC, so the comparison is about the instant.
        QCOMPARE(back->updatedAt.toUTC(), kept.updatedAt.toUTC());
        QCOMPARE(back->latestBuild, 45);
    }

    // The rows fail at different stages: text that doesn't parse, JSON that is no object, an
    // object without the other required keys, and a stored value that isn't text.
    void unreadableKeptValuesCountAsNone_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("not JSON") << QVariant("{minimum");
        QTest::newRow("a list") << QVariant("[1, 2]");
        QTest::newRow("a key missing") << QVariant("{\"minimum_build\": 1}");
        QTest::newRow("a number") << QVariant(42);
    }
    void unreadableKeptValuesCountAsNone()
    {
        QFETCH(QVariant, stored);
        m_preferences->setValue(keptKey, stored);
        // A bad value gives an empty optional, not an exception, so the caller handles it like a
        // first run.
        QCOMPARE(m_repository->keptPolicy(StorePlatform::windows), std::nullopt);
        QCOMPARE(m_preferences->value(keptKey), stored); // left for the next fetch to overwrite
    }

    void aSuccessfulCheckKeepsThePolicy()
    {
        m_net->transport->reply("GET", "/app-version", 200, policyAnswer(42, 45));
        const std::optional<Result<UpdateCheck>> result = check(42);
        QVERIFY(result && result->isOk());
        // Build 42 sits exactly at the minimum, so the update is offered, not required.
        QCOMPARE(result->value().status, UpdateStatus(UpdateAvailable{"2.0.0", 45}));
        QVERIFY(!result->value().snoozed);
        QVERIFY(!result->value().fromCache);
        // Fetching has the side effect of storing the policy, which a later check can use when the
        // network fails.
        QVERIFY(m_repository->keptPolicy(StorePlatform::windows));

        // Public, for this platform: no token, no refresh.
        const HttpRequest request = m_net->transport->requests("GET", "/app-version").first();
        QVERIFY(request.query.contains(std::pair<QString, QString>("platform", "3")));
        QVERIFY(!request.headers.contains("Authorization"));
        QCOMPARE(m_net->transport->count("POST", "/auth/refresh"), 0);
    }

    // Each row checks build 42 against a different kept minimum, with 45 as the kept latest build.
    void aFailedFetchFallsBackOnlyToAKeptRefusal_data()
    {
        QTest::addColumn<qint64>("keptMinimum");
        QTest::addColumn<bool>("fromCache");
        // 42 is below 43, so the kept policy refuses the build and that refusal outlives the lost
        // connection.
        QTest::newRow("kept policy refuses the build") << qint64(43) << true;
        // 42 is above 40, so the kept policy would only offer build 45. That isn't enough to hide
        // the failed fetch.
        QTest::newRow("kept policy only offers an update") << qint64(40) << false;
        // Here -1 is this test's mark for storing nothing.
        QTest::newRow("nothing kept") << qint64(-1) << false;
    }
    void aFailedFetchFallsBackOnlyToAKeptRefusal()
    {
        QFETCH(qint64, keptMinimum);
        QFETCH(bool, fromCache);
        if (keptMinimum >= 0)
            m_preferences->setValue(keptKey, AppVersionPolicyJson::keptText(policy(keptMinimum, 45)));
        m_net->transport->fail("GET", "/app-version", HttpErrorKind::connectionError);
        const std::optional<Result<UpdateCheck>> result = check(42);
        QVERIFY(result);
        // The check succeeds exactly when the kept refusal is used, so one column gives both
        // expectations.
        QCOMPARE(result->isOk(), fromCache);
        if (fromCache) {
            QCOMPARE(result->value().status, UpdateStatus(UpdateRequired{}));
            QVERIFY(result->value().fromCache);
        } else {
            QCOMPARE(result->failure()->kind(), FailureKind::network);
        }
    }

    // An unreadable answer is treated apart from a lost connection: the failure is `unknown`, not
    // `network`, and nothing is stored.
    void anAnswerThatBreaksTheContractFailsTheCheck()
    {
        QJsonObject broken = policyJson(42, 45);
        // A text where a number belongs, which makes the reader throw although the response itself
        // is a 200.
        broken.insert("latest_build", "45");
        m_net->transport->reply("GET", "/app-version", 200, envelope(QJsonObject{{"app_version", broken}}));
        const std::optional<Result<UpdateCheck>> result = check(42);
        QVERIFY(result && result->isErr());
        QCOMPARE(result->failure()->kind(), FailureKind::unknown);
        QVERIFY(!m_preferences->value(keptKey).isValid());
    }

    void withoutABuildNumberNothingIsAsked()
    {
        const CheckForUpdate checkForUpdate(m_repository, InstalledApp{StorePlatform::windows, std::nullopt, "1.0.0"},
                                            m_clock);
        // The use case returns an empty optional, neither a result nor a failure, and this happens
        // before any request goes out.
        QCOMPARE(*settle(checkForUpdate(std::nullopt)).value, std::nullopt);
        QCOMPARE(m_net->transport->requests().size(), 0);
    }

    void aTimedOutCheckFailsButTheLateAnswerIsKept()
    {
        // The answer is held back until release(), so the check can't finish before its time-out.
        AnswerGate gate = m_net->transport->replyLater("GET", "/app-version", 200, policyAnswer(42, 45));
        const std::optional<Result<UpdateCheck>> result = check(42, 0ms);
        QVERIFY(result && result->isErr());
        // A time-out is reported as the same kind of failure as a lost connection.
        QCOMPARE(result->failure()->kind(), FailureKind::network);
        // Proves that the value found below comes from the late answer and not from before the
        // release.
        QVERIFY(!m_preferences->value(keptKey).isValid());

        // The time-out ends only the waiting. The fetch goes on and stores its policy when the
        // answer arrives.
        gate.release();
        // Storing happens after the release as events are processed, so the test polls instead of
        // checking once.
        QTRY_VERIFY(m_repository->keptPolicy(StorePlatform::windows).has_value());
    }

    void laterSilencesThatBuildForADay()
    {
        const SnoozeUpdate snooze(m_repository, m_clock);
        snooze(UpdateAvailable{"2.0.0", 45});
        // Build and end are stored under separate keys, so each can be missing or broken on its
        // own.
        QCOMPARE(m_preferences->value("velmora_events.update_snoozed_build").toLongLong(), 45);
        // The fixed clock's 14 December 09:30 plus one day, written in UTC with milliseconds.
        QCOMPARE(m_preferences->value("velmora_events.update_snoozed_until").toString(),
                 QStringLiteral("2026-12-15T09:30:00.000Z"));

        // Scripted for two requests, as the two checks below fetch the policy once each.
        m_net->transport->reply("GET", "/app-version", 200, policyAnswer(42, 45), {}, 2);
        QVERIFY(check(42)->value().snoozed);
        // Exactly the stored end, where the snooze no longer applies.
        m_clock->set(QDateTime(QDate(2026, 12, 15), QTime(9, 30), Qt::UTC));
        QVERIFY(!check(42)->value().snoozed); // the day is over

        // Back within the snoozed day, so only the change from build 45 to 46 can explain the
        // offer below.
        m_clock->set(QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC));
        m_net->transport->reply("GET", "/app-version", 200, policyAnswer(42, 46));
        QVERIFY(!check(42)->value().snoozed); // a newer build is offered at once
    }

    // Each row spoils one half of the pair and leaves the other usable, so a single bad half is
    // enough to void the snooze.
    void aBrokenSnoozeCountsAsNone_data()
    {
        QTest::addColumn<QVariant>("build");
        QTest::addColumn<QVariant>("until");
        QTest::newRow("no build") << QVariant() << QVariant("2026-12-15T09:30:00.000Z");
        QTest::newRow("no end") << QVariant(45) << QVariant();
        QTest::newRow("an end that is no date") << QVariant(45) << QVariant("tomorrow");
        QTest::newRow("a build that is text") << QVariant("forty-five") << QVariant("2026-12-15T09:30:00Z");
    }
    void aBrokenSnoozeCountsAsNone()
    {
        QFETCH(QVariant, build);
        QFETCH(QVariant, until);
        // An invalid QVariant in a row means the key is never written, which is different from
        // storing a bad value.
        if (build.isValid())
            m_preferences->setValue("velmora_events.update_snoozed_build", build);
        if (until.isValid())
            m_preferences->setValue("velmora_events.update_snoozed_until", until);
        QCOMPARE(m_repository->snooze(), std::nullopt);
    }

    void everyRefusalOfTheBuildIsAnnounced()
    {
        QObject context;
        int refusals = 0;
        // The repository was built with this pipeline's build interceptor, which is how a refusal
        // of a request it didn't make itself can reach the watcher.
        const WatchUpdateRequired watch(m_repository);
        watch(&context, [&refusals] { ++refusals; });
        // An ordinary request, not the version check: a 426 on any path counts as a refusal of the
        // build.
        m_net->transport->reply("GET", "/venues", 426, errorBody("UPDATE_REQUIRED"), {}, 2);
        QCOMPARE(settle(guard(m_net->api().get("/venues"))).value->failure()->kind(), FailureKind::updateRequired);
        QCOMPARE(refusals, 1);
        QCOMPARE(settle(guard(m_net->api().get("/venues"))).value->failure()->kind(), FailureKind::updateRequired);
        // The second refusal is announced as well; the watcher doesn't stop after the first or
        // merge repeats.
        QCOMPARE(refusals, 2);
    }

    void theDemoPolicyFollowsItsSetting()
    {
        auto backend = std::make_shared<demo::DemoBackend>();
        // The demo backend takes the place of the scripted transport, so its own policy answers
        // the requests.
        TestPipeline net(backend); // build 57
        // A second repository is needed because the one from init() is tied to the other pipeline.
        const auto repository = std::make_shared<AppUpdateRepositoryImpl>(
            std::make_shared<RestAppUpdateRemoteDataSource>(net.pipeline->api()), m_preferences, StorageKeys(),
            net.pipeline->appBuildInterceptor());
        const CheckForUpdate checkForUpdate(repository, TestPipeline::defaultApp(), m_clock);

        // Without any setting the demo considers build 57 up to date.
        QCOMPARE((*settle(checkForUpdate(std::nullopt)).value)->value().status, UpdateStatus(UpToDate{}));

        demo::setDemoUpdatePolicy(*backend, demo::DemoUpdatePolicy::updateAvailable);
        // The first dereference takes the settled value, the second the use case's optional. The
        // result is copied because the settled object is a temporary and two checks below read it.
        const Result<UpdateCheck> offered = **settle(checkForUpdate(std::nullopt)).value;
        // 57 is below the offered 60 but not refused.
        QCOMPARE(offered.value().status, UpdateStatus(UpdateAvailable{"1.1.0", 60}));
        QVERIFY(offered.value().policy.messageIn("ar").has_value());
        // An update on offer leaves other requests working.
        QCOMPARE(settle(guard(net.api().get("/countries", {}, RequestAccess::anonymous))).value->isOk(), true);

        // A refused build: its other requests are answered 426, the policy itself never is.
        demo::setDemoUpdatePolicy(*backend, demo::DemoUpdatePolicy::updateRequired);
        // The policy must stay readable for a refused build, or the app could not learn why its
        // requests fail.
        QCOMPARE((*settle(checkForUpdate(std::nullopt)).value)->value().status, UpdateStatus(UpdateRequired{}));
        QCOMPARE(settle(guard(net.api().get("/countries", {}, RequestAccess::anonymous))).value->failure()->kind(),
                 FailureKind::updateRequired);

        // Set back first, so that the fault planted next is the only thing left that could refuse
        // the build.
        demo::setDemoUpdatePolicy(*backend, demo::DemoUpdatePolicy::upToDate);
        // The wildcards cover every method and path, yet the policy request below still succeeds,
        // so the exemption holds against planted faults as well.
        backend->failNext("*", "*", demo::DemoFault::updateRequired(), -1);
        QVERIFY((*settle(checkForUpdate(std::nullopt)).value)->isOk());
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class, hence the
// include that closes the file.
VELMORA_TEST_CLASS(AppUpdateTest)
#include "app_update_test.moc"
