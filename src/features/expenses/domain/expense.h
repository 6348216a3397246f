#pragma once

// Expenses: what the organization spent or still has to pay, by category (an expense reason of
// the reference data), optionally for one venue and one of its spaces, with who was paid, how,
// the supplier's invoice number and photos of the receipt. Members enter them; the server also
// makes some itself (salary expenses from payslip payments, a booking's costs). An expense is paid
// or planned (still to pay) until someone marks it paid. Every total is the server's.

#include "core/clock.h"
#include "core/failure.h"
#include "core/lookup.h"
#include "core/media_item.h"
#include "core/money.h"
#include "core/paging.h"
#include "core/result.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

// In wire order (paid 0, planned 1); `unknown` is a position this client does not know. An
// expense read without a status is paid.
enum class ExpenseStatus { paid, planned, unknown };

// The validation keys of an expense's fields: the local rules, the server's 422 errors and the form.
namespace ExpenseFields {
inline const QString reason = QStringLiteral("reason");
inline const QString description = QStringLiteral("description");
inline const QString amount = QStringLiteral("amount");
inline const QString spentAt = QStringLiteral("spentAt");
inline const QString vendor = QStringLiteral("vendor");
inline const QString reference = QStringLiteral("reference");
inline const QString mediaIds = QStringLiteral("mediaIds");
// Named only by the server's refusals (a venue or space not of the organization, an unknown method).
inline const QString venueId = QStringLiteral("venueId");
inline const QString spaceId = QStringLiteral("spaceId");
inline const QString paymentMethod = QStringLiteral("paymentMethod");
} // namespace ExpenseFields

inline constexpr int expenseDescriptionMaxLength = 200;
inline constexpr int expenseVendorMaxLength = 120;
inline constexpr int expenseReferenceMaxLength = 80;
inline constexpr int expenseReceiptsMax = 10;

// What a member enters: the body of a create and of an update.
struct ExpenseDetails {
    // Absent: the whole organization.
    std::optional<QString> venueId;
    // A hall or combined space of that venue; absent: the whole venue.
    std::optional<QString> spaceId;
    // The category's id (an expense reason).
    QString reasonId;
    QString description;
    // In the organization's currency.
    Money amount;
    // The day it was spent (or paid), a day of the organization's calendar.
    QDate spentOn;
    std::optional<QString> vendor;
    std::optional<QString> paymentMethodId;
    // The supplier's invoice number.
    std::optional<QString> reference;
    QList<MediaItem> receipts;

    // The rules checked before any request, in order; each key keeps its first reason; null when
    // every rule holds. "reason" required (blank); "description" required (blank once trimmed),
    // then too long beyond 200 characters; "amount" required at zero or less; "spentAt" out of
    // range after `today` (today and any earlier day pass; no day at all is required); "vendor" beyond 120 and "reference"
    // beyond 80 characters too long; "mediaIds" too many beyond 10 receipts. Lengths count the
    // texts as given (the form trims them first).
    ValidationFailurePtr validate(QDate today) const;

    friend bool operator==(const ExpenseDetails &, const ExpenseDetails &) = default;
};

// A stored expense.
struct Expense {
    QString id;
    ExpenseDetails details;
    // The category with its name in the request's language.
    Lookup reason;
    std::optional<QString> venueName;
    std::optional<QString> spaceName;
    // Set when the server made it from a payslip payment (a salary).
    std::optional<QString> payslipId;
    ExpenseStatus status = ExpenseStatus::paid;
    // Set when it is a cost of a booking; the reference is for display.
    std::optional<QString> bookingId;
    std::optional<QString> bookingReference;

    bool isPlanned() const { return status == ExpenseStatus::planned; }

    friend bool operator==(const Expense &, const Expense &) = default;
};

// What a list (or its totals) asks for. Days are inclusive; an empty status list asks for every
// status (the query sends the chosen ones sorted, each once).
struct ExpenseFilter {
    std::optional<QString> venueId;
    std::optional<QString> spaceId;
    std::optional<QDate> from;
    std::optional<QDate> to;
    std::optional<QString> reason;
    std::optional<QString> search;
    QList<ExpenseStatus> statuses;
    std::optional<QString> bookingId;

    friend bool operator==(const ExpenseFilter &, const ExpenseFilter &) = default;
};

// One category's total.
struct ExpenseReasonTotal {
    Money amount;
    Lookup reason;

    friend bool operator==(const ExpenseReasonTotal &a, const ExpenseReasonTotal &b)
    {
        return a.amount == b.amount && a.reason == b.reason && a.reason.name == b.reason.name;
    }
};

// The server's summary of the expenses a filter selects: what is still to pay apart, the rest
// (spent) with its count, average and total per category in the server's order.
struct ExpenseTotals {
    // Absent when the server sends none.
    std::optional<Money> plannedTotal;
    int plannedCount = 0;
    Money totalSpent;
    int totalCount = 0;
    Money averageExpense;
    QList<ExpenseReasonTotal> byReason;

    friend bool operator==(const ExpenseTotals &, const ExpenseTotals &) = default;
};

// The expenses on the backend. Every call gives a result and never throws for data errors.
class ExpenseRepository {
public:
    virtual ~ExpenseRepository() = default;

    virtual QCoro::Task<Result<Paged<Expense>>> listExpenses(ExpenseFilter filter, PageRequest page) = 0;
    virtual QCoro::Task<Result<ExpenseTotals>> totals(ExpenseFilter filter) = 0;
    virtual QCoro::Task<Result<Expense>> createExpense(ExpenseDetails details) = 0;
    virtual QCoro::Task<Result<Expense>> updateExpense(QString id, ExpenseDetails details) = 0;
    virtual QCoro::Task<Result<Unit>> deleteExpense(QString id) = 0;
    // Marks a planned expense paid on `paidOn`, with the method and the reference when given.
    virtual QCoro::Task<Result<Expense>> markPaid(QString id, std::optional<QString> paymentMethodId,
                                                  std::optional<QString> reference, QDate paidOn) = 0;
};

class ListExpenses {
public:
    explicit ListExpenses(std::shared_ptr<ExpenseRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Paged<Expense>>> call(ExpenseFilter filter, PageRequest page) const
    {
        return m_repository->listExpenses(std::move(filter), page);
    }

private:
    std::shared_ptr<ExpenseRepository> m_repository;
};

class LoadExpenseTotals {
public:
    explicit LoadExpenseTotals(std::shared_ptr<ExpenseRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<ExpenseTotals>> call(ExpenseFilter filter) const { return m_repository->totals(std::move(filter)); }

private:
    std::shared_ptr<ExpenseRepository> m_repository;
};

// Creates (no id) or updates an expense after `ExpenseDetails::validate` against the clock's
// today; a broken rule gives its validation failure and sends nothing.
class SaveExpense {
public:
    SaveExpense(std::shared_ptr<ExpenseRepository> repository, std::shared_ptr<const Clock> clock)
        : m_repository(std::move(repository)), m_clock(std::move(clock))
    {
    }
    QCoro::Task<Result<Expense>> call(ExpenseDetails details, std::optional<QString> id = std::nullopt) const;

private:
    std::shared_ptr<ExpenseRepository> m_repository;
    std::shared_ptr<const Clock> m_clock;
};

class DeleteExpense {
public:
    explicit DeleteExpense(std::shared_ptr<ExpenseRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Unit>> call(QString id) const { return m_repository->deleteExpense(std::move(id)); }

private:
    std::shared_ptr<ExpenseRepository> m_repository;
};

// Marks an expense paid. Checked first, in order: "spentAt" out of range when the paid day is
// after the clock's today (required when there is no day); "reference" too long beyond 80 characters as typed (the body carries
// it trimmed).
class MarkExpensePaid {
public:
    MarkExpensePaid(std::shared_ptr<ExpenseRepository> repository, std::shared_ptr<const Clock> clock)
        : m_repository(std::move(repository)), m_clock(std::move(clock))
    {
    }
    QCoro::Task<Result<Expense>> call(QString id, std::optional<QString> paymentMethodId,
                                      std::optional<QString> reference, QDate paidOn) const;

private:
    std::shared_ptr<ExpenseRepository> m_repository;
    std::shared_ptr<const Clock> m_clock;
};

} // namespace velmora
