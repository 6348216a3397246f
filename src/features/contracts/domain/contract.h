#pragma once

#include "core/failure.h"
#include "features/bookings/domain/booking_request.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>

namespace velmora {

// Where a contract stands. `unknown` stands for a status this client does not know; the server's
// name of it is kept beside it.
// `signed_` is the status "signed" (the word itself is reserved in C++).
enum class ContractStatus { draft, sent, signed_, voided, unknown };
inline size_t qHash(ContractStatus status, size_t seed = 0) noexcept { return ::qHash(int(status), seed); }

// What the server may allow on a contract.
enum class ContractAction { edit, send, sign, voidContract };
inline size_t qHash(ContractAction action, size_t seed = 0) noexcept { return ::qHash(int(action), seed); }

// The written agreement drafted from a booking, as the server keeps it.
struct Contract {
    QString id;
    QString number;
    int version = 1;
    ContractStatus status = ContractStatus::unknown;
    std::optional<QString> statusName;
    QString bookingId;
    QString bookingReference;
    // The contractor: the customer of the booking.
    QString customerName;
    std::optional<QString> customerPhone;
    EventCouple couple;
    QString terms;
    QDateTime createdAt;
    // The day of `createdAt` in the organization's zone: the earliest day a signature can bear.
    QDate createdOn;
    std::optional<QDateTime> sentAt;
    // The day of signing in the organization's zone.
    std::optional<QDate> signedOn;
    std::optional<QString> signedBy;
    std::optional<QDateTime> voidedAt;
    std::optional<QString> voidReason;
    QSet<ContractAction> allowedActions;

    // What the pages offer: nothing for an unknown status, else exactly what the server allows.
    bool can(ContractAction action) const;

    friend bool operator==(const Contract &, const Contract &) = default;
};

// One row of the contracts list.
struct ContractSummary {
    QString id;
    QString number;
    int version = 1;
    ContractStatus status = ContractStatus::unknown;
    std::optional<QString> statusName;
    QString bookingReference;
    QString customerName;
    QDate eventDate;
    QDateTime createdAt;
    std::optional<QDate> signedOn;

    friend bool operator==(const ContractSummary &, const ContractSummary &) = default;
};

// What the contracts list asks for: an empty status set puts no status into the query.
struct ContractFilter {
    QSet<ContractStatus> statuses;
    std::optional<QString> search;
    std::optional<QString> venueId;

    friend bool operator==(const ContractFilter &, const ContractFilter &) = default;
};

// The validation keys of the contract forms, shared by the rules, the server's errors and the
// forms.
namespace ContractFields {
inline const QString terms = QStringLiteral("terms");
inline const QString signedBy = QStringLiteral("signedBy");
inline const QString signedAt = QStringLiteral("signedAt");
inline const QString reason = QStringLiteral("reason");
} // namespace ContractFields

// The length limits, counted in UTF-16 code units of the text as typed (not trimmed).
namespace ContractLimits {
inline constexpr int terms = 20000;
inline constexpr int signedBy = 120;
inline constexpr int reason = 500;
} // namespace ContractLimits

// The checks of the contract writes, run before any request; null when the input passes.
// Terms: required (blank fails), at most 20000 code units.
ValidationFailurePtr validateContractTerms(const QString &terms);
// Signer's name: required, at most 120 code units.
ValidationFailurePtr validateContractSigner(const QString &signedBy);
// Void reason: required, at most 500 code units.
ValidationFailurePtr validateContractVoidReason(const QString &reason);

} // namespace velmora
