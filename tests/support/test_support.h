#pragma once

// Shared by every test executable: each test class registers itself with VELMORA_TEST_CLASS and
// the common main runs them all (or the one named as the first argument).

#include <QDir>
#ifdef QT_GUI_LIB
#include <QImage>
#endif
#include <QObject>
#include <QString>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace velmora::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

// Records a test class; returns a dummy value so it can initialise a static.
int registerTestClass(const char *name, TestFactory factory);

// A folder under the build tree where tests leave files for people to look at (PNG pages, PDFs).
// It is created when missing.
QString outputDir(const QString &sub);

// The file of this build that CTest names in the environment variable `variable` (a program or
// library a test runs or loads). It is given at run time, not compiled in: an absolute path in a
// compile definition would differ between checkouts, and the compiler cache could not reuse the
// file from another one. Empty, with a warning, when the variable is not set (run the test
// through CTest, or set it).
QString builtFile(const char *variable);

// How long to wait, at most, for what takes real time: another process to start, answer or end, a
// window to show, a frame to be drawn, a worker thread. `baseMs` is enough on a plain build on a
// quiet machine; the wait grows with the run, as CTest's time-outs do: by VELMORA_TEST_TIME_SCALE
// (set by the build: 3 for the instrumented build) and by how loaded the machine is (the load
// average per core, when above one, up to four times). Only for waits that end as soon as what
// they wait for happens (QTRY_*, qWaitFor, waitForFinished): a wait that lets nothing happen stays
// as it is.
int patience(int baseMs);

// Sets the device's time zone (an IANA name) for as long as it lives, then puts the zone the test
// ran in back. The suite runs in a zone far from UTC with daylight saving (Pacific/Chatham,
// 12:45 or 13:45 ahead); this pins the zone a test's figures are written for.
class DeviceZone {
public:
    explicit DeviceZone(const char *name);
    ~DeviceZone();
    DeviceZone(const DeviceZone &) = delete;
    DeviceZone &operator=(const DeviceZone &) = delete;

private:
    QByteArray m_before;
    bool m_had;
};

#ifdef QT_GUI_LIB
// Writes `picture` as "<name>.png" in `outputDir(folder)` and reads it back. Returns its path, or
// an empty text when no usable picture is there (an empty picture, a failed write): check it,
// `QVERIFY(!writePicture(...).isEmpty())`.
QString writePicture(const QImage &picture, const QString &folder, const QString &name);
#endif

} // namespace velmora::test

#define VELMORA_TEST_CLASS(Class)                                                                   \
    namespace {                                                                                     \
    [[maybe_unused]] const int velmoraTestRegistered_##Class =                                      \
        ::velmora::test::registerTestClass(#Class, [] { return std::make_unique<Class>(); });       \
    }

// QTRY_VERIFY and QTRY_COMPARE with a time-out that grows with the run (see velmora::test::patience),
// for waits on another process, a window or a frame.
#define VELMORA_TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::velmora::test::patience(5000))
#define VELMORA_TRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, ::velmora::test::patience(5000))

// Qt's own QTRY_* wait five seconds whatever the run: on the instrumented build of a loaded machine a
// page that answers in time on a quiet one misses that. Every wait of the suite grows with the run
// instead (a wait still ends as soon as what it waits for is true).
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) VELMORA_TRY_VERIFY(expr)
#define QTRY_VERIFY2(expr, messageExpression)                                                       \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, ::velmora::test::patience(5000))
#define QTRY_COMPARE(expr, expected) VELMORA_TRY_COMPARE(expr, expected)
