/*
 * Builds the short customer texts from the localizations and formatters found through the given
 * widget, so wording and date or number format come from the same context.
 */
#include "features/customers/presentation/customer_labels.h"

#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"

namespace velmora {

QString CustomerLabels::since(const QWidget *context, const Customer &customer)
{
    const AppLocalizations &texts = AppLocalizations::of(context);
    const AppFormatters &formatters = AppFormatters::of(context);
    QStringList parts;
    // With createdAt alone the list holds one text, with both dates two, and the added date comes
    // first.
    if (customer.createdAt)
        parts.append(texts.customerAdded(formatters.dateShort(customer.createdAt->date())));
    if (customer.lastBookingAt)
        parts.append(texts.customerLastBooked(formatters.dateShort(customer.lastBookingAt->date())));
    return formatters.details(parts);
}

QString CustomerLabels::bookingCount(const QWidget *context, int count)
{
    // The count goes in twice: as a number for the plural form and as text already formatted for
    // display.
    return AppLocalizations::of(context).customerBookingCount(count, AppFormatters::of(context).number(count));
}

} // namespace velmora
