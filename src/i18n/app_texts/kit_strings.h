#pragma once

#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/kit_localizations.h"

namespace velmora {

// The kit's strings in the language of a set of app strings, whatever the locale of the view
// around: for kit texts ("Sign out", "Cancel", the failure sentences) beside app texts.
inline const VelmoraKitLocalizations &kitStrings(const AppLocalizations &texts)
{
    return lookupVelmoraKitLocalizations(QLocale(texts.localeName()));
}

} // namespace velmora
