#pragma once

// The keys of the booking money checks (`validateDeposit`, `validatePayment`, `validatePlan`,
// `validateCancellationReason`): what the sheets bind their fields to.

#include "core/validator.h"

#include <QString>

namespace velmora {

namespace BookingMoneyFields {
inline const QString amount = QStringLiteral("amount");
inline const QString paymentMethod = QStringLiteral("paymentMethod");
inline const QString paidAt = QStringLiteral("paidAt");
inline const QString reference = QStringLiteral("reference");
inline const QString note = QStringLiteral("note");
inline const QString reason = QStringLiteral("reason");

// The plan's rows: "installments", "installments.<i>.amount", "installments.<i>.dueDate".
inline const QString installments = QStringLiteral("installments");
inline QString installmentAmount(int index)
{
    return itemKey(installments, index, QStringLiteral("amount"));
}
inline QString installmentDueDate(int index)
{
    return itemKey(installments, index, QStringLiteral("dueDate"));
}
} // namespace BookingMoneyFields

} // namespace velmora
