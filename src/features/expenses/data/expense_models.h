#pragma once

// The wire form of an expense and of the expenses' summary, as the backend answers them.

#include "features/expenses/domain/expense.h"
#include "network/wire_enum.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// "ExpenseStatus": paid 0, planned 1; any other number reads as `unknown`.
const WireEnum<ExpenseStatus> &expenseStatusWire();

// One expense object, every key read strictly: a missing required key or a value of the wrong type
// throws a ContractException naming the key.
struct ExpenseModel {
    QString id;
    Lookup reason;
    std::optional<Lookup> paymentMethod;
    std::optional<QString> venueId;
    std::optional<QString> venueName;
    std::optional<QString> spaceId;
    std::optional<QString> spaceName;
    QString description;
    // Major units, as sent.
    double amount = 0;
    // As sent (UTC).
    QDateTime spentAt;
    std::optional<QString> vendor;
    std::optional<QString> reference;
    // An empty name reads as none.
    std::optional<QString> createdByName;
    std::optional<QString> payslipId;
    QList<MediaItem> receipts;
    // A missing or null "status" is paid.
    ExpenseStatus status = ExpenseStatus::paid;
    // The server's name of a status of an unknown position.
    std::optional<QString> statusName;
    std::optional<QString> bookingId;
    std::optional<QString> bookingReference;

    static ExpenseModel fromJson(const QJsonObject &json);
};

// One category's total as sent.
struct ExpenseReasonTotalModel {
    Lookup reason;
    double total = 0;
};

// The "summary" object of the expenses list.
struct ExpenseSummaryModel {
    double totalSpent = 0;
    int totalCount = 0;
    double averageExpense = 0;
    QList<ExpenseReasonTotalModel> byReason;
    std::optional<double> plannedTotal;
    // Null or missing reads as 0.
    int plannedCount = 0;

    static ExpenseSummaryModel fromJson(const QJsonObject &json);
};

} // namespace velmora
