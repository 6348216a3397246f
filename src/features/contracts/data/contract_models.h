#pragma once

#include "features/bookings/domain/booking_request.h"
#include "features/contracts/domain/contract.h"
#include "network/wire_enum.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QSet>

#include <optional>

namespace velmora {

// "ContractStatus": draft 0, sent 1, signed 2, voided 3; any other position is `unknown` with the
// server's name kept.
const WireEnum<ContractStatus> &contractStatusWire();
// "ContractAction": edit 0, send 1, sign 2, voidContract 3; no fallback (unlisted ones are dropped).
const WireEnum<ContractAction> &contractActionWire();

// One contract object as the server sends it. Every key is read strictly: a missing key or a
// value of the wrong type fails the whole read with the reader's ContractException.
struct ContractModel {
    QString id;
    QString number;
    int version = 0;
    ContractStatus status = ContractStatus::unknown;
    std::optional<QString> statusName;
    QString bookingId;
    QString bookingReference;
    QString customerName;
    std::optional<QString> customerPhone;
    EventCouple couple;
    // Checked, not carried into the record.
    QDate eventDate;
    QString terms;
    QDateTime createdAt;
    std::optional<QDateTime> sentAt;
    std::optional<QDateTime> signedAt;
    std::optional<QString> signedBy;
    std::optional<QDateTime> voidedAt;
    std::optional<QString> voidReason;
    QSet<ContractAction> allowedActions;

    static ContractModel fromJson(const QJsonObject &json);
};

// One row of the list answer.
struct ContractSummaryModel {
    QString id;
    QString number;
    int version = 0;
    ContractStatus status = ContractStatus::unknown;
    std::optional<QString> statusName;
    QString bookingId;
    QString bookingReference;
    QString customerName;
    QDate eventDate;
    QDateTime createdAt;
    std::optional<QDateTime> signedAt;

    static ContractSummaryModel fromJson(const QJsonObject &json);
};

} // namespace velmora
