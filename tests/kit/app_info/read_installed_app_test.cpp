/*
 * Tests reading the installed app's version and build number from an asynchronous source. Small
 * coroutines stand in for that source and answer promptly, too late or with an error; settle
 * drives each read to its end. The read itself is expected to succeed in all these cases, with the
 * platform filled in and missing details left empty.
 */
#include "platform/async/event_loop.h"
#include "support/network/settle.h"
#include "support/test_support.h"
#include "kit/app_info/read_installed_app.h"
#include "kit/config/build_settings.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

using namespace velmora;
using namespace velmora::test;

namespace {

// Takes its strings by value because the coroutine suspends before using them; references could
// dangle by then.
QCoro::Task<PackageInfo> answer(QString version, QString build)
    {
        co_await afterCurrentStep();
    co_return PackageInfo{version, build};
}

// Answers after 300 ms, well past the 50 ms limit that the test sets.
QCoro::Task<PackageInfo> late()
    {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(std::chrono::milliseconds(300));
        co_await timer;
    co_return PackageInfo{QStringLiteral("9.9.9"), QStringLiteral("99")};
}

QCoro::Task<PackageInfo> failing()
{
    co_await afterCurrentStep();
    throw std::runtime_error("no package information");
}

// The lambda copies its strings, and answer copies them again into its own frame, so the task
// doesn't depend on the lambda staying alive.
PackageInfoSource answering(QString version, QString build)
{
    return [version, build]() { return answer(version, build); };
}

} // namespace

class ReadInstalledAppTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Both values are trimmed and judged separately. "12a" is no number as a whole, so the build
    // is dropped instead of being read as 12, while the version beside it is kept.
    void packageInformation_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<std::optional<QString>>("expectedVersion");
        QTest::addColumn<std::optional<qint64>>("expectedBuild");
        QTest::newRow("spaces") << " 1.0.6 " << " 42 " << std::optional<QString>("1.0.6") << std::optional<qint64>(42);
        QTest::newRow("empty") << "" << "" << std::optional<QString>() << std::optional<qint64>();
        QTest::newRow("not a number") << "2.0" << "12a" << std::optional<QString>("2.0") << std::optional<qint64>();
    }
    void packageInformation()
    {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(std::optional<QString>, expectedVersion);
        QFETCH(std::optional<qint64>, expectedBuild);
        const InstalledApp app = *settle(readInstalledApp(answering(version, build))).value;
        QCOMPARE(app.platform, std::optional(StorePlatform::windows));
        QCOMPARE(app.version, expectedVersion);
        QCOMPARE(app.buildNumber, expectedBuild);
    }

    void noAnswerInTimeOrAnErrorGivesNothing()
    {
        const InstalledApp slow = *settle(readInstalledApp(&late, std::chrono::milliseconds(50))).value;
        QCOMPARE(slow, (InstalledApp{StorePlatform::windows, std::nullopt, std::nullopt}));
        // The source's exception must not escape from the read; it ends in the same empty result
        // as a timeout.
        const InstalledApp failed = *settle(readInstalledApp(&failing)).value;
        QCOMPARE(failed, (InstalledApp{StorePlatform::windows, std::nullopt, std::nullopt}));
        // The late answer arriving afterwards changes nothing.
        QTest::qWait(400);
    }

    void thisBuildsVersion()
    {
        // With no source passed in, the values must match this build's own constants.
        const InstalledApp app = *settle(readInstalledApp()).value;
        QCOMPARE(app.version, std::optional<QString>(QString::fromUtf8(build::version)));
        QCOMPARE(app.buildNumber, std::optional<qint64>(QByteArray(build::buildNumber).toLongLong()));
    }
};

VELMORA_TEST_CLASS(ReadInstalledAppTest)
#include "read_installed_app_test.moc"
