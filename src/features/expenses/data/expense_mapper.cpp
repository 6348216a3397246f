/*
 * Translates expenses between wire models and domain records, and turns details, payments and
 * filters into request bodies or query entries. Incoming numbers become money in the currency the
 * caller passes, and days cross through the zone the caller passes, so both must be at hand before
 * a call. Outgoing optional texts and ids go through two helpers whose `update` flag decides
 * between clearing a value and leaving its key out. A value that cannot be represented throws, so
 * a caller gets a whole result or none.
 */
#include "features/expenses/data/expense_mapper.h"

#include "features/bookings/data/booking_mapper.h"
#include "network/data_exception.h"
#include "network/wire_values.h"

#include <QJsonArray>

namespace velmora {

namespace {

// The instant of a day's midnight; a missing day is a caller's fault that the guard reports.
QString expenseDayToWire(const WireZone &zone, QDate day)
{
    // The repository builds a body before it calls the data source, so a throw here ends the write
    // with nothing sent. The use cases already refuse a missing day; this catches a caller that
    // reaches the repository without them.
    if (!day.isValid())
        throw ContractException(QStringLiteral("An expense's day is missing."));
    return zone.dayToWire(day);
}

// Unlike the body helpers this neither trims nor tests for blank: an empty text is still handed on
// as a value, and only an absent one becomes a null variant.
QVariant expenseQueryText(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// A filter day travels as a plain calendar date such as 2024-03-05, not as an instant, which is
// why filterToQuery needs no zone. A present but invalid date counts as absent.
QVariant expenseQueryDay(const std::optional<QDate> &day)
{
    return day && day->isValid() ? QVariant(day->toString(Qt::ISODate)) : QVariant();
}

// A text the member may clear: trimmed when it has one; "" on an update once cleared, nothing on
// a create.
void putExpenseText(QJsonObject &body, bool update, const QString &key, const std::optional<QString> &value)
{
    if (const std::optional<QString> text = BookingMapper::blankToNull(value))
        body.insert(key, *text);
    else if (update)
        body.insert(key, QString());
}

// A lookup's id: a number when it is an integer, else the text; "" on an update when absent.
void putExpenseLookup(QJsonObject &body, bool update, const QString &key, const std::optional<QString> &id)
{
    if (const std::optional<QString> text = BookingMapper::blankToNull(id))
        body.insert(key, WireValues::lookupToWire(*text));
    else if (update)
        body.insert(key, QString());
}

} // namespace

// An amount that cannot be accepted throws instead of giving a partly filled expense, so one such
// row fails the whole page that the repository is mapping.
Expense ExpenseMapper::toDomain(const ExpenseModel &model, const Currency &currency, const WireZone &zone) const
{
    Expense expense;
    expense.id = model.id;
    expense.details.venueId = model.venueId;
    expense.details.spaceId = model.spaceId;
    // The reason is kept twice: its id here, so the details can be sent back in an update, and the
    // whole lookup below for its name.
    expense.details.reasonId = model.reason.id;
    expense.details.description = model.description;
    expense.details.amount = WireValues::priceFromMajor(model.amount, u"amount", currency);
    // The day depends on the zone: 2024-03-04T23:00Z is 5 March at UTC+1. Reading with the zone
    // used for writing is what brings the same day back.
    expense.details.spentOn = zone.day(model.spentAt);
    expense.details.vendor = model.vendor;
    if (model.paymentMethod)
        expense.details.paymentMethodId = model.paymentMethod->id;
    expense.details.reference = model.reference;
    expense.details.receipts = model.receipts;
    expense.reason = model.reason;
    expense.venueName = model.venueName;
    expense.spaceName = model.spaceName;
    expense.payslipId = model.payslipId;
    expense.status = model.status;
    expense.bookingId = model.bookingId;
    expense.bookingReference = model.bookingReference;
    return expense;
}

QJsonObject ExpenseMapper::detailsToJson(const ExpenseDetails &details, const WireZone &zone, bool update) const
{
    QJsonObject body;
    putExpenseText(body, update, QStringLiteral("venue_id"), details.venueId);
    putExpenseText(body, update, QStringLiteral("space_id"), details.spaceId);
    // The reason does not use putExpenseLookup because it is required: a blank one is left out
    // even on an update, so "" is never sent for it.
    if (const std::optional<QString> reason = BookingMapper::blankToNull(details.reasonId))
        body.insert(QStringLiteral("reason"), WireValues::lookupToWire(*reason));
    body.insert(QStringLiteral("description"), details.description.trimmed());
    body.insert(QStringLiteral("amount"), WireValues::moneyToWire(details.amount));
    body.insert(QStringLiteral("spent_at"), expenseDayToWire(zone, details.spentOn));
    putExpenseLookup(body, update, QStringLiteral("payment_method"), details.paymentMethodId);
    putExpenseText(body, update, QStringLiteral("vendor"), details.vendor);
    putExpenseText(body, update, QStringLiteral("reference"), details.reference);
    // On an update an empty array has a meaning of its own: with no receipts left, "media_ids"
    // goes out as [], while a create omits the key.
    if (update || !details.receipts.isEmpty()) {
        QJsonArray ids;
        for (const MediaItem &receipt : details.receipts)
            ids.append(receipt.id);
        body.insert(QStringLiteral("media_ids"), ids);
    }
    return body;
}

QJsonObject ExpenseMapper::markPaidToJson(const WireZone &zone, const std::optional<QString> &paymentMethodId,
                                          const std::optional<QString> &reference, QDate paidOn) const
{
    // The paid day uses the same key as the day in a details body, so an expense has no separate
    // payment day: `spentOn` serves for both.
    QJsonObject body{{QStringLiteral("status"), expenseStatusWire().toWire(ExpenseStatus::paid)},
                     {QStringLiteral("spent_at"), expenseDayToWire(zone, paidOn)}};
    // The fixed `false` picks the leave-out behaviour of a create, although the repository sends
    // this body as an update.
    putExpenseLookup(body, false, QStringLiteral("payment_method"), paymentMethodId);
    putExpenseText(body, false, QStringLiteral("reference"), reference);
    return body;
}

ApiQuery ExpenseMapper::filterToQuery(const ExpenseFilter &filter) const
{
    // An empty result turns into a null variant below. A filter for planned alone gives "1", the
    // wire position of that status.
    const QString statuses = expenseStatusWire().toWireSet(filter.statuses);
    return ApiQuery{
        {QStringLiteral("venue_id"), expenseQueryText(filter.venueId)},
        {QStringLiteral("space_id"), expenseQueryText(filter.spaceId)},
        {QStringLiteral("date_from"), expenseQueryDay(filter.from)},
        {QStringLiteral("date_to"), expenseQueryDay(filter.to)},
        {QStringLiteral("reason"), expenseQueryText(filter.reason)},
        {QStringLiteral("search"), expenseQueryText(filter.search)},
        {QStringLiteral("status"), statuses.isEmpty() ? QVariant() : QVariant(statuses)},
        {QStringLiteral("booking_id"), expenseQueryText(filter.bookingId)},
    };
}

ExpenseTotals ExpenseMapper::totalsToDomain(const ExpenseSummaryModel &model, const Currency &currency) const
{
    ExpenseTotals totals;
    // An absent planned total stays absent instead of becoming zero, so a reader can tell "not
    // sent" from "nothing planned".
    if (model.plannedTotal)
        totals.plannedTotal = WireValues::priceFromMajor(*model.plannedTotal, u"planned_total", currency);
    totals.plannedCount = model.plannedCount;
    totals.totalSpent = WireValues::priceFromMajor(model.totalSpent, u"total_spent", currency);
    totals.totalCount = model.totalCount;
    // The average is converted as sent, not worked out from the total and the count, so it is
    // rounded on its own.
    totals.averageExpense = WireValues::priceFromMajor(model.averageExpense, u"average_expense", currency);
    totals.byReason.reserve(model.byReason.size());
    for (const ExpenseReasonTotalModel &row : model.byReason)
        totals.byReason.append(ExpenseReasonTotal{WireValues::priceFromMajor(row.total, u"total", currency), row.reason});
    return totals;
}

} // namespace velmora
