#include "support/test_support.h"

#include "platform/async/event_loop.h"

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

#include <cstring>
#include <ctime>
#include <vector>

namespace velmora::test {
namespace {

struct Entry {
    const char *name;
    TestFactory factory;
};

std::vector<Entry> &registry()
{
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

int registerTestClass(const char *name, TestFactory factory)
{
    registry().push_back({name, std::move(factory)});
    return 0;
}

QString outputDir(const QString &sub)
{
    QString base = qEnvironmentVariable("VELMORA_TEST_OUTPUT");
    if (base.isEmpty())
        base = QDir::temp().filePath(QStringLiteral("velmora-test-output"));
    const QString path = QDir(base).filePath(sub);
    QDir().mkpath(path);
    return path;
}

QString builtFile(const char *variable)
{
    const QString path = qEnvironmentVariable(variable);
    if (path.isEmpty())
        qWarning("%s is not set: run the test through CTest, which sets it", variable);
    return path;
}

DeviceZone::DeviceZone(const char *name) : m_before(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
{
    qputenv("TZ", name);
    tzset();
}

DeviceZone::~DeviceZone()
{
    if (m_had)
        qputenv("TZ", m_before);
    else
        qunsetenv("TZ");
    tzset();
}

int patience(int baseMs)
{
    double scale = 1.0;
    bool given = false;
    const double configured = qEnvironmentVariable("VELMORA_TEST_TIME_SCALE").toDouble(&given);
    if (given && configured > 0)
        scale = configured;
    // A machine busier than its cores gives each program a share of them.
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    if (loadAverage.open(QIODevice::ReadOnly)) {
        const double load = loadAverage.readLine().split(' ').value(0).toDouble();
        const int cores = std::max(1, QThread::idealThreadCount());
        scale *= std::clamp(load / cores, 1.0, 4.0);
    }
    return int(baseMs * scale);
}

#ifdef QT_GUI_LIB
QString writePicture(const QImage &picture, const QString &folder, const QString &name)
{
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0)
        return {};
    const QString path = QDir(outputDir(folder)).filePath(name + QStringLiteral(".png"));
    QFile::remove(path); // a picture left by an earlier run must not pass for this one
    if (!picture.save(path, "PNG"))
        return {};
    const QImage back(path);
    return back.size() == picture.size() ? path : QString();
}
#endif

} // namespace velmora::test

namespace {

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// A thread Qt lets go (a pool's idle thread, a network manager's) is detached: waiting for its
// QThread ends when its run ends, while the system thread still goes through its own end (its
// per-thread destructors, the sanitizer's bookkeeping) a moment later. The leak check at the
// program's exit stops every thread to read its stack, and a thread caught half-way through its
// end makes the check itself fail ("Tracer caught signal 11"). So the program leaves once no
// thread has ended for a while: threads that are still ending go within milliseconds, threads
// kept for the whole program stay.
void waitForEndingThreads()
{
    constexpr qint64 quietMs = 200;
    QElapsedTimer since;
    since.start();
    QElapsedTimer quiet;
    quiet.start();
    int count = threadCount();
    const qint64 limit = velmora::test::patience(3000);
    while (count > 1 && quiet.elapsed() < quietMs && since.elapsed() < limit) {
        QThread::msleep(10);
        const int now = threadCount();
        if (now != count) {
            count = now;
            quiet.restart();
        }
    }
}

int runTests(int argc, char **argv)
{
#ifdef QT_WIDGETS_LIB
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
#ifdef QT_WIDGETS_LIB
    // The text cursor stays drawn: a picture taken of a focused field must not depend on the moment
    // the caret blinked.
    QApplication::setCursorFlashTime(0);
#endif
    app.setOrganizationName(QStringLiteral("VelmoraTests"));
    app.setApplicationName(QStringLiteral("velmora_tests"));

    std::vector<char *> args(argv, argv + argc);
    const char *only = nullptr;
    if (args.size() > 1 && args[1][0] != '-') {
        only = args[1];
        args.erase(args.begin() + 1);
    }

    int failures = 0;
    bool ran = false;
    for (auto &entry : velmora::test::registry()) {
        if (only && std::strcmp(only, entry.name) != 0)
            continue;
        ran = true;
        auto object = entry.factory();
        failures += QTest::qExec(object.get(), int(args.size()), args.data());
        // Work a test left running (a background request answered a step after the test returned,
        // a demo answer still being worked out step by step for a program that is gone, a photo
        // still decoding for a view that is gone) ends here, so its coroutine frames are freed
        // before the leak check rather than reported as lost. Generous: instrumented builds on a
        // busy machine are slow, and a picture still decoding on the pool hands its result back
        // only once the pool has run it. Each round's end can start more work, so until a round
        // finds none.
        for (int round = 0; round < 10; ++round) {
            QTest::qWait(300);
            const bool stepping = velmora::stepsWaiting() > 0;
            if (stepping
                && !QTest::qWaitFor([] { return velmora::stepsWaiting() == 0; }, velmora::test::patience(30000))) {
                qWarning("Work that %s left running has not ended: what it holds is never freed", entry.name);
            }
            const bool pooled = QThreadPool::globalInstance()->activeThreadCount() > 0;
            if (pooled)
                QThreadPool::globalInstance()->waitForDone(velmora::test::patience(10000));
            if (!stepping && !pooled)
                break;
        }
    }
    // The pool's idle threads end here rather than after the program: a thread frees its own
    // per-thread state (OpenSSL's random generator, for one) as it ends, and after the program's
    // end that can come too late for the leak check.
    QThreadPool::globalInstance()->waitForDone(velmora::test::patience(10000));
    if (!ran) {
        qCritical("No test class ran%s%s", only ? " named " : "", only ? only : "");
        return 1;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

// Usage: test_<area> [TestClass] [Qt Test options...]
// With a class name first, only that class runs and the options go to it; otherwise every class
// runs with the options.
int main(int argc, char **argv)
{
    // The application goes first: ending it lets go of the threads it still held.
    const int result = runTests(argc, argv);
    waitForEndingThreads();
    return result;
}
