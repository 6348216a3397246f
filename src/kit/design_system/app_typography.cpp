/*
 * Turns a text style into a QFont and a line height. Both start from the table in `metrics` and
 * round the scaled size to whole pixels, so the line height follows the size really drawn. The
 * short overloads read language and scale from the current theme when called; a font already made
 * does not follow a later change.
 */
#include "kit/design_system/app_typography.h"

#include "kit/design_system/app_theme.h"

#include <cmath>

namespace velmora {
namespace {
const QString poppins = QStringLiteral("Poppins");
const QString arabicFamily = QStringLiteral("Vazirmatn");

// An exact match: a code with a region, such as "ar-EG", gets the Poppins order and keeps its
// letter spacing.
bool isArabic(const QString &language)
{
    return language == QLatin1String("ar");
}
} // namespace

QString AppTypography::fontFamilyFor(const QString &language)
{
    return isArabic(language) ? arabicFamily : poppins;
}

QStringList AppTypography::fontFamiliesFor(const QString &language)
{
    return isArabic(language) ? QStringList{arabicFamily, poppins} : QStringList{poppins, arabicFamily};
}

AppTextStyleMetrics AppTypography::metrics(AppTextStyle style)
{
    // Letter spacings the scale leaves open take the toolkit's defaults for the style.
    switch (style) {
    case AppTextStyle::displayLarge: return {32, 700, -0.6, 1.15};
    case AppTextStyle::displayMedium: return {26, 700, -0.4, 1.2};
    case AppTextStyle::displaySmall: return {22, 700, -0.3, 1.25};
    case AppTextStyle::headlineLarge: return {26, 700, -0.4, 1.2};
    case AppTextStyle::headlineMedium: return {22, 700, -0.3, 1.25};
    case AppTextStyle::headlineSmall: return {18, 600, -0.2, 1.3};
    case AppTextStyle::titleLarge: return {18, 600, -0.2, 1.3};
    case AppTextStyle::titleMedium: return {15, 600, -0.1, 1.4};
    case AppTextStyle::titleSmall: return {13, 500, 0.1, 1.4};
    case AppTextStyle::bodyLarge: return {15, 400, 0.5, 1.5};
    case AppTextStyle::bodyMedium: return {14, 400, 0.25, 1.45};
    case AppTextStyle::bodySmall: return {12, 400, 0.4, 1.4};
    case AppTextStyle::labelLarge: return {15, 600, 0.1, 1.2};
    case AppTextStyle::labelMedium: return {13, 500, 0.5, 1.4};
    case AppTextStyle::labelSmall: return {11, 600, 0.4, 1.3};
    }
    // A value outside the enum gets the struct's defaults: size 14, weight 400, no spacing, height
    // 1.4.
    return {};
}

QFont AppTypography::font(AppTextStyle style, const QString &language, double textScale)
{
    const AppTextStyleMetrics s = metrics(style);
    QFont font;
    font.setFamilies(fontFamiliesFor(language));
    // Qt takes whole pixels above zero only, hence the rounding and the floor of 1: 14 at scale
    // 1.3 is 18.2, so 18.
    font.setPixelSize(std::max(1, int(std::lround(s.size * textScale))));
    font.setWeight(QFont::Weight(s.weight));
    // The spacing is not multiplied by the text scale: displayLarge keeps -0.6 pixels at every
    // scale.
    font.setLetterSpacing(QFont::AbsoluteSpacing, isArabic(language) ? 0.0 : s.letterSpacing);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QFont AppTypography::font(AppTextStyle style)
{
    const AppThemeData &theme = AppTheme::current();
    return font(style, theme.language, theme.textScale);
}

double AppTypography::lineHeight(AppTextStyle style, double textScale)
{
    const AppTextStyleMetrics s = metrics(style);
    // Rounds before multiplying: bodyLarge at 1.25 is 18.75, so 19, and 19 * 1.5 gives 28.5. The
    // result may be fractional.
    return std::lround(s.size * textScale) * s.height;
}

double AppTypography::lineHeight(AppTextStyle style)
{
    return lineHeight(style, AppTheme::current().textScale);
}

} // namespace velmora
