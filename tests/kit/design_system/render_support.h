#pragma once

// What the tests that render views to PNG files share: the sample texts in both languages, the
// table of languages and window widths, saving a window's picture and fitting a gallery window to
// its content.

#include "kit/design_system/design_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace velmora::test {

// Sample texts of the pictures, in the two languages.
struct Sample {
    bool ar;
    QString t(const char16_t *en, const char16_t *arabic) const { return QString::fromUtf16(ar ? arabic : en); }
    QString language() const { return ar ? QStringLiteral("ar") : QStringLiteral("en"); }
};

// The rows of a render test: English and Arabic, each in a compact (400) and an expanded (1200)
// window. Columns: language, width, size.
inline void addRenderRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("size");
    for (const char *language : {"en", "ar"}) {
        QTest::addRow("%s compact", language) << QString::fromLatin1(language) << 400 << QStringLiteral("compact");
        QTest::addRow("%s expanded", language) << QString::fromLatin1(language) << 1200 << QStringLiteral("expanded");
    }
}

// The current row of a render test, with the kit's theme of its language in effect.
struct RenderRow {
    QString language;
    int width;
    Sample sample;
    QString suffix; // "_<language>_<size>", the end of the picture names
};
inline RenderRow renderRow()
{
    QFETCH(QString, language);
    QFETCH(int, width);
    QFETCH(QString, size);
    useKitTheme(language);
    return {language, width, Sample{language == QLatin1String("ar")}, QLatin1Char('_') + language + QLatin1Char('_') + size};
}

// Saves the picture of `window` as "<folder>/<name>.png" under the test output folder. Returns its
// path, or an empty text when no picture was written: `QVERIFY(!savePngIn(...).isEmpty())`.
inline QString savePngIn(const QString &folder, QWidget *window, const QString &name)
{
    settle();
    return writePicture(window->grab().toImage(), folder, name);
}

// Compares the picture at `path` with the kept reference `<referenceFolder>/<name>.png`. A pixel
// differs when one of its channels differs by more than 48 (of 255); the pictures match when they
// have the same size and at most 0.5 % of the pixels differ, so a changed layout fails while
// anti-aliasing noise does not. On a mismatch the picture of the differences is written beside the
// picture ("<name>_difference.png") and the problem is returned; none when they match.
//
// After an intended change of the look: look at the new pictures, then run the test once with
// VELMORA_UPDATE_REFERENCES=1, which copies them over the references (and passes).
inline std::optional<QString> differenceFromReference(const QString &path, const QString &referenceFolder,
                                                      const QString &name)
{
    const QString reference = QDir(referenceFolder).filePath(name + QStringLiteral(".png"));
    if (qEnvironmentVariableIntValue("VELMORA_UPDATE_REFERENCES") == 1) {
        QDir().mkpath(referenceFolder);
        QFile::remove(reference);
        if (!QFile::copy(path, reference))
            return QStringLiteral("could not update the reference %1").arg(reference);
        return std::nullopt;
    }
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_ARGB32);
    const QImage actual = QImage(path).convertToFormat(QImage::Format_ARGB32);
    if (expected.isNull())
        return QStringLiteral("no reference picture %1").arg(reference);
    if (actual.size() != expected.size()) {
        return QStringLiteral("%1 is %2×%3, the reference %4 is %5×%6")
            .arg(path)
            .arg(actual.width())
            .arg(actual.height())
            .arg(reference)
            .arg(expected.width())
            .arg(expected.height());
    }
    QImage difference(actual.size(), QImage::Format_ARGB32);
    difference.fill(Qt::white);
    qint64 differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const auto *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int most = std::max({std::abs(qRed(a[x]) - qRed(e[x])), std::abs(qGreen(a[x]) - qGreen(e[x])),
                                       std::abs(qBlue(a[x]) - qBlue(e[x])), std::abs(qAlpha(a[x]) - qAlpha(e[x]))});
            if (most > 48) {
                ++differing;
                difference.setPixel(x, y, qRgb(220, 0, 0));
            }
        }
    }
    const qint64 allowed = qint64(actual.width()) * actual.height() / 200;
    if (differing <= allowed)
        return std::nullopt;
    const QString differencePath = writePicture(difference, QFileInfo(path).dir().dirName(), name + QStringLiteral("_difference"));
    return QStringLiteral("%1 differs from %2 in %3 pixels (at most %4 may); the differences are in %5")
        .arg(path, reference)
        .arg(differing)
        .arg(allowed)
        .arg(differencePath);
}

// Saves the picture of `window` as "<folder>/<name>.png" and, when `name` is one of `kept`, compares
// it with its reference in `referenceFolder` (see `differenceFromReference`). A picture that was not
// written, or a kept one that differs, fails the current test.
inline void checkPicture(const QString &folder, QWidget *window, const QString &name, const QStringList &kept,
                         const QString &referenceFolder)
{
    const QString path = savePngIn(folder, window, name);
    QVERIFY2(!path.isEmpty(), qPrintable(QStringLiteral("the picture %1 was not written").arg(name)));
    if (!kept.contains(name))
        return;
    const std::optional<QString> problem = differenceFromReference(path, referenceFolder, name);
    QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
}

// Makes a gallery window as tall as its content at `width`.
inline void fitHeight(QWidget *window, int width)
{
    settle();
    QLayout *layout = window->layout();
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    window->resize(width, height);
    settle();
}

} // namespace velmora::test
