/*
 * Reads the backend's expense and summary objects into plain structs, leaving numbers and instants
 * as sent for the mapper to convert. Required keys go through readers that throw, optional ones
 * through the "OrNull" readers, so each line fixes whether a key may be missing. The status table
 * defined first is shared with the mapper, which uses it to write statuses.
 */
#include "features/expenses/data/expense_models.h"

#include "features/bookings/data/booking_mapper.h"
#include "network/json_read.h"
#include "network/wire_values.h"

namespace velmora {

const WireEnum<ExpenseStatus> &expenseStatusWire()
{
    // The order of these lists is the wire format: paid is sent as 0 and planned as 1, so
    // reordering them or inserting before the end changes the numbers. Being local to the
    // function, the table is built on the first call and does not depend on the initialization
    // order of other files.
    static const WireEnum<ExpenseStatus> table(
        QStringLiteral("ExpenseStatus"), QStringLiteral("ExpenseStatus"),
        {QStringLiteral("paid"), QStringLiteral("planned"), QStringLiteral("unknown")},
        {ExpenseStatus::paid, ExpenseStatus::planned}, ExpenseStatus::unknown);
    return table;
}

ExpenseModel ExpenseModel::fromJson(const QJsonObject &json)
{
    ExpenseModel model;
    model.id = JsonRead::str(json, "id");
    model.reason = JsonRead::lookup(json, "reason");
    model.paymentMethod = JsonRead::lookupOrNull(json, "payment_method");
    model.venueId = JsonRead::strOrNull(json, "venue_id");
    model.venueName = JsonRead::strOrNull(json, "venue_name");
    model.spaceId = JsonRead::strOrNull(json, "space_id");
    model.spaceName = JsonRead::strOrNull(json, "space_name");
    model.description = JsonRead::str(json, "description");
    model.amount = JsonRead::number(json, "amount");
    model.spentAt = JsonRead::dateTime(json, "spent_at");
    model.vendor = JsonRead::strOrNull(json, "vendor");
    model.reference = JsonRead::strOrNull(json, "reference");
    model.createdByName = BookingMapper::blankToNull(JsonRead::strOrNull(json, "created_by_name"));
    model.payslipId = JsonRead::strOrNull(json, "payslip_id");
    model.receipts = WireValues::media(json, "receipts");
    // The fallback covers only an absent status. A number outside the table, such as 7, already
    // reads as `unknown` and is not turned into paid; the next line keeps the server's name for
    // it.
    model.status = JsonRead::wireOrNull(json, "status", expenseStatusWire()).value_or(ExpenseStatus::paid);
    model.statusName = JsonRead::unknownName(json, "status", expenseStatusWire());
    model.bookingId = JsonRead::strOrNull(json, "booking_id");
    model.bookingReference = JsonRead::strOrNull(json, "booking_reference");
    return model;
}

ExpenseSummaryModel ExpenseSummaryModel::fromJson(const QJsonObject &json)
{
    ExpenseSummaryModel model;
    model.totalSpent = JsonRead::number(json, "total_spent");
    model.totalCount = JsonRead::count(json, "total_count");
    model.averageExpense = JsonRead::number(json, "average_expense");
    JsonRead::forEachObject(json, "by_reason", [&model](const QJsonObject &item) {
        model.byReason.append(ExpenseReasonTotalModel{JsonRead::lookup(item, "reason"), JsonRead::number(item, "total")});
    });
    // The two planned values are optional independently: without them the total stays empty while
    // the count becomes 0.
    model.plannedTotal = JsonRead::numberOrNull(json, "planned_total");
    model.plannedCount = JsonRead::countOrNull(json, "planned_count").value_or(0);
    return model;
}

} // namespace velmora
