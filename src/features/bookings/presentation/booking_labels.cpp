#include "features/bookings/presentation/booking_labels.h"

#include "features/halls/presentation/hall_labels.h"
#include "i18n/localization/app_formatters.h"

namespace velmora {

QString slotText(const QWidget *context, const EventWindow &window, const std::optional<QString> &sessionName)
{
    return AppFormatters::of(context).details({sessionName.value_or(QString()), timeRangeText(context, window.range)});
}

} // namespace velmora
