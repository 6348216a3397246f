#pragma once

#include "kit/design_system/app_typography.h"
#include "kit/design_system/velmora_brand.h"

#include <QObject>
#include <QPalette>
#include <QString>

#include <memory>

namespace velmora {

// The one light theme of the program for a language: the font family, the text scale, the brand
// and the palette of Qt's own widgets (the kit's style draws the rest from the tokens). A value; the
// interface language and the text-scale setting apply it (`InterfaceLanguage`, `followTextScale`).
struct AppThemeData {
    QString language = QStringLiteral("en");
    QString fontFamily;
    double textScale = 1.0;
    // The theme's only extension; may be null, and then views get the default brand.
    std::shared_ptr<const VelmoraBrand> brand;
    QPalette palette;

    QFont font(AppTextStyle style) const { return AppTypography::font(style, language, textScale); }
};

struct AppTheme {
    // The theme for a language code ("ar" or "en"; the two differ only in the font family) at a
    // text scale.
    static AppThemeData light(const QString &language, double textScale = 1.0);

    // Puts a theme into effect for the whole program: loads the fonts (once), installs the kit's
    // style (`AppStyle`; no style sheet), palette and default font. Every widget then gets
    // QEvent::StyleChange, and the kit's views re-measure their text.
    static void apply(const AppThemeData &theme);

    // The theme in effect (an English one at normal size before any was applied).
    static const AppThemeData &current();

    // Applies the theme of another language, or of another text scale, keeping the other one. The
    // interface language applies the language (`InterfaceLanguage`, which the locale provider's
    // binding drives), and `followTextScale` (app_theme_binding.h) keeps it at the text-scale
    // setting; the root never applies a theme itself.
    static void applyLanguage(const QString &language);
    static void applyTextScale(double textScale);
};

// Registers the bundled fonts (Poppins and the Arabic UI family) with Qt, each face once. Each
// language's family is registered when that language is first applied, so start-up reads only the
// faces of the language it starts in. Every call returns false when a face could not be read from
// the resources.
struct AppFonts {
    // Every face of both families.
    static bool load();
    // The four faces (400, 500, 600, 700) of a language's family: the Arabic UI family for "ar",
    // Poppins for every other code.
    static bool load(const QString &language);
    // Starts `load(language)` on a worker and returns at once: registering the faces takes several
    // milliseconds that start-up spends on other work meanwhile. A later load waits for a face the
    // worker is registering instead of registering it twice.
    static void preload(const QString &language);
    // Starts reading the system's font list on a worker and returns at once: the first face
    // registered (or the first text measured) would otherwise wait for it on the UI thread.
    static void prepare();
    // One face of a language's family, the nearest bundled weight (a view that names the other
    // language in its own letters needs just the face it draws with).
    static bool loadFace(const QString &language, int weight);
    // Whether that face is registered.
    static bool isLoaded(const QString &language, int weight);
};

} // namespace velmora
