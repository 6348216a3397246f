#pragma once

// The texts that show a hall's times, guests and setting. Bookings, the calendar, invoices, booking
// links and the catalog show halls with them too, so their output is fixed here.

#include "core/guest_range.h"
#include "core/local_time.h"
#include "features/halls/domain/hall.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velmora {

// "8:00 PM – 1:00 AM": both times of day in the language's hour-and-minute form with its digits,
// joined by a spaced en dash. An end before the start is shown as it is, with no mark of the next
// day.
QString timeRangePlain(const AppFormatters &formatters, const DailyTimeRange &range);
// `timeRangePlain` in the language of `context`.
QString timeRangeText(const QWidget *context, const DailyTimeRange &range);

struct HallLabels {
    // A labelling of settings for pickers and tab bars: (setting, the server's name of an unknown
    // one).
    using SettingLabel = std::function<QString(HallSetting, const std::optional<QString> &)>;

    // "50–200 guests" / "٥٠–٢٠٠ ضيف": the numbers in the language of `context`.
    static QString guestRange(const AppLocalizations &texts, const QWidget *context, const GuestRange &range);
    // "Indoor", "Outdoor", "Indoor & outdoor"; an unknown setting shows the server's name trimmed,
    // or the kit's "Unknown" when there is none.
    static QString hallSetting(const AppLocalizations &texts, HallSetting setting,
                               const std::optional<QString> &rawName = std::nullopt);
    static SettingLabel hallSetting(const AppLocalizations &texts);
};

} // namespace velmora
