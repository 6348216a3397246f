#pragma once

// What the tests that render views to PNG files share: the sample texts in both languages, the
// table of languages and window widths, saving a window's picture and fitting a gallery window to
// its content.

#include "platform/backends/backend_library.h"
#include "kit/design_system/app_image.h"
#include "kit/design_system/design_test_support.h"
#include "kit/design_system/svg_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace velmora::test {

// Whether every image shown under `root` has its photo or has failed: photos are decoded on a
// worker thread, so a picture of a page waits for them before it is taken.
inline bool imagesSettled(const QWidget *root)
{
    for (const AppImage *image : root->findChildren<AppImage *>()) {
        if (image->isVisible() && (image->loader()->state() == AppImageLoader::State::loading || image->isFading()))
            return false;
    }
    return true;
}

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

// How a picture is compared with its reference. The picture is cut into squares of `tile` pixels; a
// pixel differs when one of its channels differs by more than `channelTolerance` (of 255), and a
// square differs when more than `pixelsPerTile` of its pixels do. The pictures match when they have
// the same size and no square differs. Anti-aliasing noise (a few scattered pixels) passes; a lost
// icon, a clipped or changed word, or a panel moved by a pixel changes dozens of pixels in some
// square and fails, however large the rest of the picture. (A share of the whole picture did not:
// a page without its icons differed in 212 of 249,600 pixels, under any sensible share.)
struct PictureMeasure {
    int tile = 16;
    int channelTolerance = 40;
    int pixelsPerTile = 6;
    // Parts of the picture that are not compared (in its pixels): what changes from run to run
    // on purpose, such as a clock.
    QList<QRect> ignored;
};

// The squares of `actual` that differ from `expected` (same size) under `measure`, and the picture of
// the differing pixels (red) with the differing squares outlined.
struct PictureDifference {
    int differingTiles = 0;
    qint64 differingPixels = 0;
    QRect firstTile;
    QImage picture;
};
inline PictureDifference comparePictures(const QImage &actualImage, const QImage &expectedImage,
                                         const PictureMeasure &measure = {})
{
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    const QImage expected = expectedImage.convertToFormat(QImage::Format_ARGB32);
    PictureDifference result;
    result.picture = QImage(actual.size(), QImage::Format_ARGB32);
    result.picture.fill(Qt::white);
    const auto ignored = [&measure](int x, int y) {
        return std::any_of(measure.ignored.begin(), measure.ignored.end(),
                           [x, y](const QRect &r) { return r.contains(x, y); });
    };
    const int tile = std::max(1, measure.tile);
    for (int top = 0; top < actual.height(); top += tile) {
        for (int left = 0; left < actual.width(); left += tile) {
            const QRect square = QRect(left, top, tile, tile).intersected(actual.rect());
            int differing = 0;
            for (int y = square.top(); y <= square.bottom(); ++y) {
                const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
                const auto *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
                for (int x = square.left(); x <= square.right(); ++x) {
                    const int most = std::max({std::abs(qRed(a[x]) - qRed(e[x])), std::abs(qGreen(a[x]) - qGreen(e[x])),
                                               std::abs(qBlue(a[x]) - qBlue(e[x])),
                                               std::abs(qAlpha(a[x]) - qAlpha(e[x]))});
                    if (most > measure.channelTolerance && !ignored(x, y)) {
                        ++differing;
                        result.picture.setPixel(x, y, qRgb(220, 0, 0));
                    }
                }
            }
            result.differingPixels += differing;
            if (differing > measure.pixelsPerTile) {
                if (result.differingTiles++ == 0)
                    result.firstTile = square;
                for (int x = square.left(); x <= square.right(); ++x) {
                    result.picture.setPixel(x, square.top(), qRgb(0, 0, 220));
                    result.picture.setPixel(x, square.bottom(), qRgb(0, 0, 220));
                }
                for (int y = square.top(); y <= square.bottom(); ++y) {
                    result.picture.setPixel(square.left(), y, qRgb(0, 0, 220));
                    result.picture.setPixel(square.right(), y, qRgb(0, 0, 220));
                }
            }
        }
    }
    return result;
}

// Compares the picture at `path` with the kept reference `<referenceFolder>/<name>.png` under
// `measure` (see PictureMeasure). On a mismatch the picture of the differences is written beside the
// picture ("<name>_difference.png") and the problem is returned; none when they match.
//
// After an intended change of the look: look at the new pictures, then run the test once with
// VELMORA_UPDATE_REFERENCES=1, which copies them over the references (and passes).
inline std::optional<QString> differenceFromReference(const QString &path, const QString &referenceFolder,
                                                      const QString &name, const PictureMeasure &measure = {})
{
    const QString reference = QDir(referenceFolder).filePath(name + QStringLiteral(".png"));
    if (qEnvironmentVariableIntValue("VELMORA_UPDATE_REFERENCES") == 1) {
        QDir().mkpath(referenceFolder);
        QFile::remove(reference);
        if (!QFile::copy(path, reference))
            return QStringLiteral("could not update the reference %1").arg(reference);
        return std::nullopt;
    }
    const QImage expected(reference);
    const QImage actual(path);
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
    const PictureDifference difference = comparePictures(actual, expected, measure);
    if (difference.differingTiles == 0)
        return std::nullopt;
    const QString differencePath =
        writePicture(difference.picture, QFileInfo(path).dir().dirName(), name + QStringLiteral("_difference"));
    return QStringLiteral("%1 differs from %2 in %3 squares of %4 pixels (the first at %5,%6; %7 pixels in all); "
                          "the differences are in %8")
        .arg(path, reference)
        .arg(difference.differingTiles)
        .arg(measure.tile)
        .arg(difference.firstTile.x())
        .arg(difference.firstTile.y())
        .arg(difference.differingPixels)
        .arg(differencePath);
}

// Why the pictures of this program would be drawn without their icons: the icon backend library
// cannot be loaded (see kit/design_system/svg_backend.h). None when it is there.
inline std::optional<QString> missingIconBackend()
{
    QString problem;
    if (loadBackend<SvgBackend>("velmora_svg_backend", &problem))
        return std::nullopt;
    return QStringLiteral("the pictures are drawn without icons: %1")
        .arg(problem.isEmpty() ? QStringLiteral("velmora_svg_backend gave no backend") : problem);
}

// The folder of the kept reference pictures of the test being compiled: "reference/" beside its
// sources (CTest runs a test in its build folder, from which QT_TESTCASE_SOURCEDIR leads there).
inline QString referenceFolder()
{
#ifdef QT_TESTCASE_SOURCEDIR
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/reference");
#else
    return {};
#endif
}

// Saves the picture of `window` as "<folder>/<name>.png" under the test output folder and returns its
// path, or an empty text when no picture was written: `QVERIFY(!savePngIn(...).isEmpty())`.
// A picture drawn without the icon backend fails the current test; so does one that differs from
// its reference, when a reference of its name is kept in the test's reference folder (see
// `differenceFromReference`; `measure` may leave out parts that change from run to run). Keeping a
// reference is copying the picture there, after looking at it.
inline QString savePngIn(const QString &folder, QWidget *window, const QString &name, const PictureMeasure &measure = {})
{
    settle();
    const QString path = writePicture(window->grab().toImage(), folder, name);
    if (path.isEmpty())
        return path;
    if (const std::optional<QString> noIcons = missingIconBackend()) {
        QTest::qFail(qPrintable(*noIcons), __FILE__, __LINE__);
        return path;
    }
    const QString references = referenceFolder();
    if (references.isEmpty() || !QFileInfo::exists(QDir(references).filePath(name + QStringLiteral(".png"))))
        return path;
    if (const std::optional<QString> problem = differenceFromReference(path, references, name, measure))
        QTest::qFail(qPrintable(*problem), __FILE__, __LINE__);
    return path;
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
