#pragma once

// What the tests that render views to PNG files share: the sample texts in both languages, the
// table of languages and window widths, saving a window's picture and fitting a gallery window to
// its content.

#include "ui/design_system/design_test_support.h"

#include <QLayout>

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

// Saves the picture of `window` as "<folder>/<name>.png" under the test output folder.
inline QString savePngIn(const QString &folder, QWidget *window, const QString &name)
{
    settle();
    const QString path = outputDir(folder) + QLatin1Char('/') + name + QStringLiteral(".png");
    window->grab().toImage().save(path);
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
