/*
 * Chooses between the English and the Arabic app texts by a widget's locale or a given one.
 */
#include "i18n/app_texts/app_localizations.h"

#include <QWidget>

#include <stdexcept>

namespace velmora {

const AppLocalizations &AppLocalizations::of(const QWidget *widget)
{
    if (!widget)
        throw std::logic_error("AppLocalizations::of needs a widget.");
    return lookupAppLocalizations(widget->locale());
}

const AppLocalizations &lookupAppLocalizations(const QLocale &locale)
{
    // Built once on the first call and kept until exit, so returned references stay valid.
    static const AppLocalizationsEn english;
    static const AppLocalizationsAr arabic;
    if (appTextsAreArabic(locale))
        return arabic;
    return english;
}

} // namespace velmora
