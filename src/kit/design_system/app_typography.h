#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// The type scale: fifteen styles, each a size, a weight, a letter spacing and a line height.
enum class AppTextStyle {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

struct AppTextStyleMetrics {
    double size = 14;      // logical pixels, before the text scale
    int weight = 400;      // 100-900
    double letterSpacing = 0; // logical pixels
    double height = 1.4;   // line height as a multiple of the size
};

struct AppTypography {
    // The interface font family of a language code: the Arabic UI family (Vazirmatn) for "ar",
    // Poppins for every other code, the empty one included.
    static QString fontFamilyFor(const QString &language);
    // The family first, then the other family, so text in the other script still finds its glyphs.
    static QStringList fontFamiliesFor(const QString &language);

    static AppTextStyleMetrics metrics(AppTextStyle style);

    // The font of a style in a language at a text scale: the family, the scaled pixel size, the
    // weight and the letter spacing (none in Arabic, whose joined letters must not be pulled apart).
    static QFont font(AppTextStyle style, const QString &language, double textScale);
    // The same in the theme now applied.
    static QFont font(AppTextStyle style);

    // The height of one line of a style, in logical pixels, at a text scale.
    static double lineHeight(AppTextStyle style, double textScale);
    static double lineHeight(AppTextStyle style);
};

} // namespace velmora
