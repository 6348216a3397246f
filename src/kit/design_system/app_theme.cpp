/*
 * Builds the light theme as a plain value, puts it into effect on QApplication and registers the
 * bundled font faces. A change of language or text scale reads the stored theme, builds a new one
 * with `light` and sends it through `apply`, which stores it and then tells Qt and the live
 * widgets. The stored theme has no lock and belongs to the UI thread. The outcomes of font
 * registration are shared with pool workers and are touched under `facesLock`.
 */
#include "kit/design_system/app_theme.h"
#include "kit/design_system/app_theme_binding.h"

#include "assets/assets.h"
#include "kit/design_system/app_accessibility.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_style.h"
#include "kit/responsive/text_scale.h"
#include "kit/responsive/text_scale_provider.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMutex>
#include <QThreadPool>
#include <QToolTip>

#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>

namespace velmora {
namespace {

QPalette paletteFor(const VelmoraBrand &brand)
{
    using namespace AppColors;
    QPalette p;
    // Inactive repeats the active colour, so a window that loses the focus keeps its look; only
    // the disabled group can differ.
    const auto set = [&p](QPalette::ColorRole role, QRgb active, QRgb disabled) {
        p.setColor(QPalette::Active, role, color(active));
        p.setColor(QPalette::Inactive, role, color(active));
        p.setColor(QPalette::Disabled, role, color(disabled));
    };
    set(QPalette::Window, page, page);
    set(QPalette::WindowText, ink, faintInk);
    set(QPalette::Base, surface, fill);
    set(QPalette::AlternateBase, lowSurface, lowSurface);
    set(QPalette::Text, ink, faintInk);
    set(QPalette::PlaceholderText, mutedInk, faintInk);
    set(QPalette::Button, surface, fill);
    set(QPalette::ButtonText, ink, faintInk);
    set(QPalette::BrightText, white, white);
    set(QPalette::ToolTipBase, tooltip, tooltip);
    set(QPalette::ToolTipText, white, white);
    set(QPalette::Light, surface, surface);
    set(QPalette::Midlight, divider, divider);
    set(QPalette::Mid, line, line);
    set(QPalette::Dark, mutedInk, faintInk);
    set(QPalette::Shadow, ink, ink);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, brand.brand);
        p.setColor(group, QPalette::HighlightedText, color(white));
        p.setColor(group, QPalette::Link, brand.brand);
        p.setColor(group, QPalette::LinkVisited, brand.brandDark);
    }
    p.setColor(QPalette::Disabled, QPalette::Highlight, color(line));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, color(faintInk));
    return p;
}

// The theme last applied; empty until the first one (so no theme is made only to be replaced).
std::optional<AppThemeData> &appliedTheme()
{
    static std::optional<AppThemeData> theme;
    return theme;
}

} // namespace

AppThemeData AppTheme::light(const QString &language, double textScale)
{
    AppThemeData theme;
    theme.language = language == QLatin1String("ar") ? QStringLiteral("ar") : language;
    theme.fontFamily = AppTypography::fontFamilyFor(language);
    // Clamped before it is stored, so the fonts and `TextScale::setApplied` get the same value.
    theme.textScale = TextScale::clamp(textScale);
    theme.brand = VelmoraBrand::defaultsShared();
    theme.palette = paletteFor(*theme.brand);
    return theme;
}

const AppThemeData &AppTheme::current()
{
    // Asking early stores an English theme without applying it. The reference is to the stored
    // object, so a later `apply` changes what its holder reads.
    std::optional<AppThemeData> &theme = appliedTheme();
    if (!theme)
        theme = light(QStringLiteral("en"));
    return *theme;
}

void AppTheme::apply(const AppThemeData &theme)
{
    // Fonts come first, so text measured during the steps below finds its family. A face that
    // fails to load does not stop the theme.
    AppFonts::load(theme.language);
    installAppAccessibility();
    // Stored before Qt is told, since the style, palette and font changes reach widgets whose
    // handlers may read `current()`.
    appliedTheme() = theme;
    TextScale::setApplied(theme.textScale);
    // Replacing the style restyles every widget, so an `AppStyle` already in place stays. The
    // palette comes after it because a new style resets the palette.
    if (!qobject_cast<AppStyle *>(QApplication::style()))
        QApplication::setStyle(new AppStyle);
    QApplication::setPalette(theme.palette);
    QApplication::setFont(theme.font(AppTextStyle::bodyMedium));
    QToolTip::setFont(theme.font(AppTextStyle::bodySmall));
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
    // Every live widget takes the new theme: the kit's views read their fonts and colours again on
    // a style change (the palette and the default font have reached them already).
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // The list is a snapshot: a handler must not delete another widget outright, as its
        // pointer may still be ahead in the list.
        const QWidgetList widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets) {
            QEvent change(QEvent::StyleChange);
            QCoreApplication::sendEvent(widget, &change);
        }
    }
}

void AppTheme::applyLanguage(const QString &language)
{
    // `light` has read the old scale and returned before `apply` overwrites what `now` refers to.
    const std::optional<AppThemeData> &now = appliedTheme();
    apply(light(language, now ? now->textScale : TextScale::normal));
}

void AppTheme::applyTextScale(double textScale)
{
    const std::optional<AppThemeData> &now = appliedTheme();
    apply(light(now ? now->language : QStringLiteral("en"), textScale));
}

ProviderSubscription followTextScale(ProviderContainer &container)
{
    return container.listen(textScaleProvider, [](const double &scale) { AppTheme::applyTextScale(scale); },
                            {.fireImmediately = true});
}

namespace {
struct BundledFace {
    bool arabic;
    int weight;
    const char *file;
};

constexpr BundledFace bundledFaces[] = {
    {false, 400, "fonts/poppins/Poppins-Regular.ttf"},      {false, 500, "fonts/poppins/Poppins-Medium.ttf"},
    {false, 600, "fonts/poppins/Poppins-SemiBold.ttf"},     {false, 700, "fonts/poppins/Poppins-Bold.ttf"},
    {true, 400, "fonts/vazirmatn/Vazirmatn-Regular.ttf"},   {true, 500, "fonts/vazirmatn/Vazirmatn-Medium.ttf"},
    {true, 600, "fonts/vazirmatn/Vazirmatn-SemiBold.ttf"},  {true, 700, "fonts/vazirmatn/Vazirmatn-Bold.ttf"},
};

// What registering each face gave, by its index in `bundledFaces` (absent: not tried yet), read and
// written under `facesLock` (start-up registers the first language's faces on a worker).
QMutex facesLock;
// Takes no lock itself: the caller must hold `facesLock` for as long as it uses the reference.
std::optional<bool> &faceOutcome(std::size_t index)
{
    static std::optional<bool> outcomes[std::size(bundledFaces)];
    return outcomes[index];
}

bool registerBundledFace(std::size_t index)
{
    // Held through reading and registering, so a second caller waits and then finds the outcome. A
    // failure is kept too: it is warned of once and not tried again.
    QMutexLocker lock(&facesLock);
    std::optional<bool> &outcome = faceOutcome(index);
    if (!outcome) {
        const char *file = bundledFaces[index].file;
        const QByteArray bytes = assets::read(QString::fromLatin1(file));
        outcome = !bytes.isEmpty() && QFontDatabase::addApplicationFontFromData(bytes) >= 0;
        if (!*outcome)
            qWarning("Could not load the font %s", file);
    }
    return *outcome;
}

// The bundled face of a language's family nearest to `weight`.
std::size_t nearestFace(const QString &language, int weight)
{
    const bool arabic = language == QLatin1String("ar");
    std::size_t best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < std::size(bundledFaces); ++i) {
        if (bundledFaces[i].arabic != arabic)
            continue;
        const int distance = std::abs(bundledFaces[i].weight - weight);
        // Strictly less, so a tie keeps the earlier face: 450 is 50 away from both 400 and 500 and
        // gets 400, while 900 gets 700.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace

bool AppFonts::load()
{
    bool ok = true;
    // The call stands before `ok`, so a failed face lowers the result without skipping the ones
    // after it.
    for (std::size_t i = 0; i < std::size(bundledFaces); ++i)
        ok = registerBundledFace(i) && ok;
    return ok;
}

bool AppFonts::load(const QString &language)
{
    const bool arabic = language == QLatin1String("ar");
    bool ok = true;
    for (std::size_t i = 0; i < std::size(bundledFaces); ++i)
        if (bundledFaces[i].arabic == arabic)
            ok = registerBundledFace(i) && ok;
    return ok;
}

void AppFonts::prepare()
{
    // Called for its side effect, filling Qt's font database; the list itself is dropped.
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
}

void AppFonts::preload(const QString &language)
{
    // The language is captured by copy because the caller's string may be gone when the worker
    // runs.
    QThreadPool::globalInstance()->start([language] { load(language); });
}

bool AppFonts::loadFace(const QString &language, int weight)
{
    return registerBundledFace(nearestFace(language, weight));
}

bool AppFonts::isLoaded(const QString &language, int weight)
{
    // May wait while another thread registers a face. A face not tried yet and one that failed
    // both answer false.
    QMutexLocker lock(&facesLock);
    return faceOutcome(nearestFace(language, weight)).value_or(false);
}

} // namespace velmora
