#pragma once

#include "features/expenses/data/expense_models.h"
#include "network/api_client.h"
#include "network/wire_zone.h"

#include <QJsonObject>

namespace velmora {

// Expense wire models to records, and the bodies and the list query back; no state. Days travel
// as the UTC instant of their midnight in the organization's zone, whatever venue an expense
// belongs to.
class ExpenseMapper {
public:
    // The amount from major units in `currency` (half away from zero; below zero, or too large, is
    // a broken answer); `spentOn` the day of
    // "spent_at" in `zone`; the reason's and the payment method's ids as the details' ids. The
    // creator's name and an unknown status's name are not kept.
    Expense toDomain(const ExpenseModel &model, const Currency &currency, const WireZone &zone) const;
    // The body of a create (`update` false) or an update, keys in this order: "venue_id",
    // "space_id", "reason" (a number when the id is an integer), "description" (trimmed), "amount"
    // (major units), "spent_at", "payment_method", "vendor" and "reference" (trimmed), "media_ids"
    // (the receipts' ids in order). A create leaves out what is absent or blank (and "media_ids"
    // without receipts); an update sends "" for each of those texts and always "media_ids".
    QJsonObject detailsToJson(const ExpenseDetails &details, const WireZone &zone, bool update = false) const;
    // {"status": 0, "spent_at", "payment_method" (when given), "reference" (trimmed, when not
    // blank)}: nothing is sent to clear a method or a reference.
    QJsonObject markPaidToJson(const WireZone &zone, const std::optional<QString> &paymentMethodId,
                               const std::optional<QString> &reference, QDate paidOn) const;
    // "venue_id", "space_id", "date_from", "date_to", "reason", "search", "status" (the chosen
    // statuses' positions sorted and joined by ","; none when every status is asked for),
    // "booking_id"; absent values are null (dropped by the API client).
    ApiQuery filterToQuery(const ExpenseFilter &filter) const;
    // Every amount from major units in `currency` (none may be below zero); the planned total only
    // when sent.
    ExpenseTotals totalsToDomain(const ExpenseSummaryModel &model, const Currency &currency) const;
};

} // namespace velmora
