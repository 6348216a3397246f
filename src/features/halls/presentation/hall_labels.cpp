/*
 * Turns time ranges, guest ranges and hall settings into display text. Numbers and times of day go
 * through `AppFormatters`, while words come from the `AppLocalizations` the caller passes.
 * `guestRange` uses both, so `texts` and `context` have to be in the same language or the sentence
 * mixes two.
 */
#include "features/halls/presentation/hall_labels.h"

#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

#include <QLocale>

namespace velmora {

QString timeRangePlain(const AppFormatters &formatters, const DailyTimeRange &range)
{
    return formatters.timeOfDay(range.start) + QStringLiteral(" \u2013 ") + formatters.timeOfDay(range.end);
}

QString timeRangeText(const QWidget *context, const DailyTimeRange &range)
{
    return timeRangePlain(AppFormatters::of(context), range);
}

QString HallLabels::guestRange(const AppLocalizations &texts, const QWidget *context, const GuestRange &range)
{
    const AppFormatters &formatters = AppFormatters::of(context);
    return texts.hallGuestRange(formatters.integer(range.minGuests), formatters.integer(range.maxGuests));
}

QString HallLabels::hallSetting(const AppLocalizations &texts, HallSetting setting,
                                const std::optional<QString> &rawName)
{
    switch (setting) {
    case HallSetting::indoor: return texts.hallSettingIndoor();
    case HallSetting::outdoor: return texts.hallSettingOutdoor();
    case HallSetting::mixed: return texts.hallSettingMixed();
    // Leaves the switch instead of returning, so an unknown setting reaches the kit fallback
    // below.
    case HallSetting::unknown: break;
    }
    // Looked up by the locale name of `texts`, which keeps the fallback in the language of the
    // three known labels.
    const VelmoraKitLocalizations &kit = lookupVelmoraKitLocalizations(QLocale(texts.localeName()));
    return UnknownValueLabels::unknownLabel(kit, rawName);
}

HallLabels::SettingLabel HallLabels::hallSetting(const AppLocalizations &texts)
{
    const AppLocalizations *set = &texts; // the sets are shared and live as long as the program
    // `std::function` drops default arguments, so callers of the returned labelling must pass
    // `rawName` themselves, `std::nullopt` included.
    return [set](HallSetting setting, const std::optional<QString> &rawName) {
        return hallSetting(*set, setting, rawName);
    };
}

} // namespace velmora
