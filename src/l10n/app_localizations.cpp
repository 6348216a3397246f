/*
 * Gives the app's fixed texts in English or Arabic. `of` takes a widget's locale,
 * `lookupAppLocalizations` maps it to one of two shared objects, and `text` reads the entry of
 * that language from a table built from `app_texts.def`.
 */
#include "l10n/app_localizations.h"

#include "ui/localization/kit_localizations.h"

#include <QWidget>

#include <stdexcept>

namespace velmora {
namespace {

// Every fixed app text, indexed by AppText.
constexpr TextForms appForms[] = {
#define VELMORA_TEXT(name, english, arabic) {english, arabic},
#define VELMORA_TEXT1(name, english, arabic) {english, arabic},
#define VELMORA_TEXT2(name, english, arabic) {english, arabic},
#include "l10n/app_texts.def"
#undef VELMORA_TEXT
#undef VELMORA_TEXT1
#undef VELMORA_TEXT2
};

} // namespace

QString AppLocalizations::text(AppText id) const
{
    // The enumerator's value is the table index, so `AppText` must keep the order of
    // `app_texts.def`.
    return appForms[static_cast<int>(id)].in(m_arabic);
}

const AppLocalizations &AppLocalizations::of(const QWidget *widget)
{
    if (!widget)
        throw std::logic_error("AppLocalizations::of needs a widget.");
    return lookupAppLocalizations(widget->locale());
}

const AppLocalizations &lookupAppLocalizations(const QLocale &locale)
{
    // Both objects are created once and live until the program ends, so callers may keep the
    // returned reference.
    static const AppLocalizationsEn english;
    static const AppLocalizationsAr arabic;
    const QString code = languageCodeOf(locale);
    if (code == QLatin1String("ar"))
        return arabic;
    if (code == QLatin1String("en"))
        return english;
    // An unsupported language throws rather than falling back to English.
    throw std::logic_error(QStringLiteral("The app localizations delegate failed to load the unsupported "
                                          "locale \"%1\": only \"en\" and \"ar\" are supported.")
                               .arg(locale.name())
                               .toStdString());
}

} // namespace velmora
