/*
 * Turns filters into query pairs and wire models into domain records, keeping nothing between
 * calls. A set of statuses or types travels as wire positions, sorted so that equal sets give
 * equal text. Amounts pass through one of two converters, chosen by whether the figure may fall
 * below zero. Payments inside ledger rows and receipts go to the bookings' mapper with the
 * organization's zone, while a receipt's event times take the venue's.
 */
#include "features/payments/data/payment_mapper.h"

#include "core/calendar_dates.h"
#include "network/wire_values.h"

#include <algorithm>

namespace velmora {

namespace {

// An absent id adds no pair; an id that is present but empty is still sent, with an empty value.
void putId(ApiQuery &query, const char *key, const std::optional<QString> &id)
{
    if (id)
        query.append({QString::fromLatin1(key), *id});
}

// Sorts its own copy, as numbers and before writing: 10 and 2 give "2,10", where sorting the texts
// would put "10" first. Duplicates are kept.
QString positionsJoined(QList<int> positions)
{
    std::sort(positions.begin(), positions.end());
    QStringList written;
    for (int position : positions)
        written.append(QString::number(position));
    return written.join(QLatin1Char(','));
}

// Payments, instalments and the ledger's totals are never below zero (a refund travels as a
// positive amount of its own type); only the net collected and a balance may be.
Money major(double amount, QAnyStringView key, const Currency &currency)
{
    return WireValues::priceFromMajor(amount, key, currency);
}

Money signedMajor(double amount, QAnyStringView key, const Currency &currency)
{
    return WireValues::moneyFromMajor(amount, key, currency);
}

} // namespace

ApiQuery PaymentMapper::duesQuery(const DuesFilter &filter)
{
    ApiQuery query;
    putId(query, "venue_id", filter.venueId);
    putId(query, "space_id", filter.spaceId);
    if (filter.lastDueDay)
        query.append({QStringLiteral("date_to"), CalendarDates::isoDate(*filter.lastDueDay)});
    // The two choices exclude each other: asking for overdue leaves out the merely due, and the
    // default leaves out the overdue. Either way the list has a value, so "status" is always sent.
    const QList<InstallmentStatus> statuses = filter.overdue
        ? QList<InstallmentStatus>{InstallmentStatus::overdue}
        : QList<InstallmentStatus>{InstallmentStatus::due, InstallmentStatus::partiallyPaid};
    QList<int> positions;
    for (InstallmentStatus status : statuses)
        positions.append(installmentStatusWire().toWire(status));
    query.append({QStringLiteral("status"), positionsJoined(positions)});
    return query;
}

ApiQuery PaymentMapper::ledgerQuery(const LedgerFilter &filter)
{
    ApiQuery query;
    putId(query, "venue_id", filter.venueId);
    putId(query, "space_id", filter.spaceId);
    putId(query, "booking_id", filter.bookingId);
    query.append({QStringLiteral("date_from"), CalendarDates::isoDate(filter.firstDay)});
    query.append({QStringLiteral("date_to"), CalendarDates::isoDate(filter.lastDay)});
    // An empty set means no narrowing by type, so the key is dropped instead of being sent with an
    // empty value.
    if (!filter.types.isEmpty()) {
        QList<int> positions;
        for (PaymentType type : filter.types)
            positions.append(paymentTypeWire().toWire(type));
        query.append({QStringLiteral("type"), positionsJoined(positions)});
    }
    return query;
}

DueItem PaymentMapper::dueToDomain(const DueItemModel &model, const Currency &currency)
{
    const InstallmentModel &installment = model.installment;
    // Values meet the record's fields by position. Several neighbours are strings, so swapping two
    // of them would still compile and fill the wrong fields.
    return DueItem{model.bookingId,
                   model.bookingReference,
                   model.customerName,
                   model.customerPhone,
                   model.eventDate,
                   model.spaceName,
                   Installment{installment.id, installment.dueDate, major(installment.amount, u"amount", currency),
                               major(installment.paid, u"paid", currency), installment.status,
                               installment.unknownStatusName, installment.isDeposit},
                   model.couple};
}

PaymentRecord PaymentMapper::recordToDomain(const PaymentRecordModel &model, const Currency &currency,
                                            const WireZone &organizationZone)
{
    return PaymentRecord{BookingMapper::paymentToDomain(model.payment, currency, organizationZone),
                         model.bookingId,
                         model.bookingReference,
                         model.customerName,
                         model.couple,
                         model.spaceName};
}

LedgerTotals PaymentMapper::totalsToDomain(const LedgerTotalsModel &model, const Currency &currency)
{
    // The net is taken as sent, not worked out here. With 200 collected and 300 refunded it is
    // -100, which is why it alone uses the signed converter.
    return LedgerTotals{major(model.collected, u"total_collected", currency),
                        major(model.refunded, u"total_refunded", currency), signedMajor(model.net, u"net_collected", currency),
                        model.count};
}

Receipt PaymentMapper::receiptToDomain(const ReceiptModel &model, const Currency &currency, const Zones &zones)
{
    Receipt receipt;
    receipt.receiptNumber = model.receiptNumber;
    receipt.payment = BookingMapper::paymentToDomain(model.payment, currency, zones.organization);
    receipt.organizationName = model.organizationName;
    receipt.taxNumber = model.taxNumber;
    receipt.bookingReference = model.bookingReference;
    receipt.customer = CustomerSummary{model.customerId, model.customerName, model.customerPhone, model.customerEmail,
                                       false};
    receipt.couple = model.couple;
    // `zones` must have been looked up for this venue beforehand; `receiptRead` does so with the
    // model's venue id before it maps.
    receipt.window = model.times.on(zones.venue(model.venueId));
    receipt.spaceName = model.spaceName;
    receipt.venueName = model.venueName;
    receipt.total = major(model.total, u"total", currency);
    receipt.paidToDate = major(model.paidToDate, u"paid_to_date", currency);
    // The balance is the server's figure, not total less paid. Paying 1200 on a total of 1000, for
    // example, can bring it to -200, so it needs the signed converter.
    receipt.balance = signedMajor(model.balance, u"balance", currency);
    return receipt;
}

} // namespace velmora
