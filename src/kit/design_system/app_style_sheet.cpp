/*
 * Turns a theme into the text of one style sheet. The section functions each append rules for one
 * group of widgets to a shared AppStyleSheet, and forTheme runs them in a fixed order before
 * handing out the text. Colours pass through c() or AppStyleSheet::color, so they are written one
 * way everywhere. Only the field and tooltip sections read the theme itself; the others use the
 * fixed colour tokens. Nothing here applies the text to a widget.
 */
#include "kit/design_system/app_style_sheet.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_theme.h"

#include <cmath>

namespace velmora {
namespace {

using D = AppStyleSheet::Declarations;

QString c(QRgb argb)
{
    return AppStyleSheet::color(AppColors::color(argb));
}

// Pages and the plain containers inside them let the page colour show through.
void surfaceRules(AppStyleSheet &s, const AppThemeData &)
{
    s.rule(AppStyleSheet::kit("AppPage"), {{"background-color", c(AppColors::page)}});
    s.rule(AppStyleSheet::kit("AppPage") + " QScrollArea, " + AppStyleSheet::kit("AppFormSheet") + " QScrollArea",
           {{"background", "transparent"}, {"border", "none"}});
    // A row of chips shows what is behind it.
    s.rule(AppStyleSheet::kit("AppChipRow") + " QScrollArea", {{"background", "transparent"}, {"border", "none"}});
}

// The editors inside the kit's input boxes draw no box of their own: the box is the field.
void fieldRules(AppStyleSheet &s, const AppThemeData &theme)
{
    // A theme may carry no brand; the selection colour then comes from the default one.
    const VelmoraBrand &brand = theme.brand ? *theme.brand : VelmoraBrand::defaults();
    // A comma starts a whole new selector, so the box has to be named again on both sides of it.
    // Without the second one the rule would reach every QPlainTextEdit.
    const QString box = AppStyleSheet::kit("AppInputBox");
    s.rule(box + " QLineEdit, " + box + " QPlainTextEdit",
           {{"background", "transparent"},
            {"border", "none"},
            {"padding", "0px"},
            {"margin", "0px"},
            {"color", c(AppColors::ink)},
            {"selection-background-color", AppStyleSheet::color(brand.brandMuted)},
            {"selection-color", c(AppColors::ink)}});
    s.rule(box + " QLineEdit:disabled, " + box + " QPlainTextEdit:disabled", {{"color", c(AppColors::faintInk)}});
}

void scrollBarRules(AppStyleSheet &s, const AppThemeData &)
{
    const QString handle = AppStyleSheet::color(AppColors::withOpacity(AppColors::faintInk, 0.55));
    const QString handleHover = c(AppColors::mutedInk);
    s.rule("QScrollBar:vertical", {{"background", "transparent"}, {"width", "10px"}, {"margin", "2px"}});
    s.rule("QScrollBar:horizontal", {{"background", "transparent"}, {"height", "10px"}, {"margin", "2px"}});
    // The minimum length keeps the handle big enough to grab when the content is very long.
    s.rule("QScrollBar::handle:vertical", {{"background", handle}, {"min-height", "32px"}, {"border-radius", "3px"}});
    s.rule("QScrollBar::handle:horizontal", {{"background", handle}, {"min-width", "32px"}, {"border-radius", "3px"}});
    // This has the same weight as the two handle rules above, one state each, so it wins only by
    // coming after them.
    s.rule("QScrollBar::handle:hover", {{"background", handleHover}});
    s.rule("QScrollBar::add-line, QScrollBar::sub-line", {{"width", "0px"}, {"height", "0px"}, {"border", "none"}});
    s.rule("QScrollBar::add-page, QScrollBar::sub-page", {{"background", "transparent"}});
}

void tooltipRules(AppStyleSheet &s, const AppThemeData &theme)
{
    // The text size follows the theme's scale and is rounded to a whole pixel: 13 at a scale of
    // 1.25 is 16.25 and is written "16px". The padding and radius do not scale.
    const AppTextStyleMetrics small = AppTypography::metrics(AppTextStyle::bodySmall);
    s.rule("QToolTip", {{"color", c(AppColors::white)},
                        {"background-color", c(AppColors::tooltip)},
                        {"border", "none"},
                        {"border-radius", AppStyleSheet::px(8)},
                        {"padding", "4px 8px"},
                        {"font-family", "\"" + theme.fontFamily + "\""},
                        {"font-size", AppStyleSheet::px(std::round(small.size * theme.textScale))}});
}

// The context menus of Qt's editors.
void menuRules(AppStyleSheet &s, const AppThemeData &)
{
    s.rule("QMenu", {{"background-color", c(AppColors::surface)},
                     {"border", "1px solid " + c(AppColors::line)},
                     {"padding", "6px 0px"}});
    s.rule("QMenu::item", {{"padding", "8px 24px 8px 16px"}, {"color", c(AppColors::ink)}, {"background", "transparent"}});
    s.rule("QMenu::item:selected", {{"background-color", c(AppColors::fill)}});
    // This sets only the text colour, so a disabled item that is also selected keeps the selected
    // background.
    s.rule("QMenu::item:disabled", {{"color", c(AppColors::faintInk)}});
    s.rule("QMenu::separator", {{"height", "1px"}, {"background", c(AppColors::divider)}, {"margin", "6px 0px"}});
}

} // namespace

// Writes one line such as "QMenu::item:disabled { color: #rrggbb; }". Nothing is checked or
// escaped, so selectors and values must already be valid style sheet text.
AppStyleSheet &AppStyleSheet::rule(const QString &selector, const Declarations &declarations)
{
    m_text += selector + QStringLiteral(" {");
    for (const auto &[property, value] : declarations)
        m_text += QLatin1Char(' ') + property + QStringLiteral(": ") + value + QLatin1Char(';');
    m_text += QStringLiteral(" }\n");
    return *this;
}

QString AppStyleSheet::toString() const
{
    return m_text;
}

QString AppStyleSheet::forTheme(const AppThemeData &theme)
{
    AppStyleSheet s;
    surfaceRules(s, theme);
    fieldRules(s, theme);
    scrollBarRules(s, theme);
    tooltipRules(s, theme);
    menuRules(s, theme);
    return s.toString();
}

// The short form has no place for alpha, so only opaque colours use it. Black with an alpha of 51
// becomes "rgba(0, 0, 0, 0.200)"; the decimal point does not depend on the locale.
QString AppStyleSheet::color(const QColor &color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

// Six significant digits without trailing zeros: 8 gives "8px" and 12.5 gives "12.5px".
QString AppStyleSheet::px(double pixels)
{
    return QString::number(pixels, 'g', 6) + QStringLiteral("px");
}

QString AppStyleSheet::kit(const char *className)
{
    return QStringLiteral("velmora--") + QLatin1String(className);
}

} // namespace velmora
