#pragma once

// Shared by every test executable: each test class registers itself with VELMORA_TEST_CLASS and
// the common main runs them all (or the one named as the first argument).

#include <QDir>
#ifdef QT_GUI_LIB
#include <QImage>
#endif
#include <QObject>
#include <QString>
#include <QtTest/QtTest>

#include <functional>
#include <memory>

namespace velmora::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

// Records a test class; returns a dummy value so it can initialise a static.
int registerTestClass(const char *name, TestFactory factory);

// A folder under the build tree where tests leave files for people to look at (PNG pages, PDFs).
// It is created when missing.
QString outputDir(const QString &sub);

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
