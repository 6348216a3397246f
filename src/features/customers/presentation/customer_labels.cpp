#include "features/customers/presentation/customer_labels.h"

#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

namespace velmora {

QString CustomerLabels::since(const QWidget *context, const Customer &customer)
{
    const AppLocalizations &texts = AppLocalizations::of(context);
    const AppFormatters &formatters = AppFormatters::of(context);
    QStringList parts;
    if (customer.createdAt)
        parts.append(texts.customerAdded(formatters.dateShort(customer.createdAt->date())));
    if (customer.lastBookingAt)
        parts.append(texts.customerLastBooked(formatters.dateShort(customer.lastBookingAt->date())));
    return formatters.details(parts);
}

QString CustomerLabels::bookingCount(const QWidget *context, int count)
{
    return AppLocalizations::of(context).customerBookingCount(count, AppFormatters::of(context).number(count));
}

QString CustomerLabels::bookingStatus(const QWidget *context, BookingStatus status,
                                      const std::optional<QString> &serverName)
{
    const AppLocalizations &texts = AppLocalizations::of(context);
    switch (status) {
    case BookingStatus::hold: return texts.customerBookingOnHold();
    case BookingStatus::pendingDeposit: return texts.customerBookingAwaitingDeposit();
    case BookingStatus::confirmed: return texts.customerBookingConfirmed();
    case BookingStatus::inProgress: return texts.customerBookingHappeningNow();
    case BookingStatus::completed: return texts.customerBookingCompleted();
    case BookingStatus::cancelled: return texts.customerBookingCancelled();
    case BookingStatus::expired: return texts.customerBookingExpired();
    case BookingStatus::unknown: break;
    }
    return UnknownValueLabels::unknownLabel(VelmoraKitLocalizations::of(context), serverName);
}

} // namespace velmora
