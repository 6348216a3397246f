#pragma once

// Pay slips: one staff member's pay for one period, worked out by the server. A draft is computed
// afresh on every read (the live flag) until it is approved, which fixes its net; payments are then
// recorded against it (partly paid, paid) and may be voided; a slip can be cancelled. The client
// holds no pay formula: every line and total is the server's.

#include "core/calendar_dates.h"
#include "core/clock.h"
#include "core/failure.h"
#include "core/lookup.h"
#include "core/media_item.h"
#include "core/money.h"
#include "core/paging.h"
#include "core/result.h"
#include "features/staff/domain/staff_pay.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

// In wire order (draft 0 … cancelled 4); `unknown` is a position this client does not know.
enum class PayslipStatus { draft, approved, partiallyPaid, paid, cancelled, unknown };

// What the server lets the signed-in member do with a slip, in wire order. Positions this client
// does not know are skipped when read.
enum class PayslipAction { edit, approve, cancel, recordPayment, voidPayment };

// The kind of one line of a slip's breakdown, in wire order; `unknown` for any other position.
enum class PayslipLineKind { base, commission, allowances, productivityBonus, bonus, deduction, unknown };

// The validation keys of the payment and note forms and of the void reason.
namespace PayslipFields {
inline const QString amount = QStringLiteral("amount");
inline const QString paymentMethod = QStringLiteral("paymentMethod");
inline const QString paidAt = QStringLiteral("paidAt");
inline const QString paidTo = QStringLiteral("paidTo");
inline const QString reference = QStringLiteral("reference");
inline const QString note = QStringLiteral("note");
inline const QString mediaIds = QStringLiteral("mediaIds");
inline const QString reason = QStringLiteral("reason");
} // namespace PayslipFields

inline constexpr int payslipPaidToMaxLength = 120;
inline constexpr int payslipReferenceMaxLength = 80;
inline constexpr int payslipNoteMaxLength = 500;
inline constexpr int payslipReceiptsMax = 10;
inline constexpr int payslipVoidReasonMaxLength = 300;

// What lists show of a slip.
struct PayslipSummary {
    QString id;
    // The slip's document number (also the PDF's file name).
    QString number;
    // The member the slip pays; kept so a member's own views can tell their slips apart.
    QString staffId;
    QString staffName;
    Lookup position;
    std::optional<QString> venueId;
    std::optional<QString> venueName;
    // The first and last day the slip covers, both included.
    QDate periodStart;
    QDate periodEnd;
    PayslipStatus status = PayslipStatus::unknown;
    // The server's name of a status this client does not know; none for known ones.
    std::optional<QString> statusName;
    // A draft whose figures the server computes afresh on each read.
    bool live = false;
    Money gross;
    Money deductions;
    Money net;
    Money paid;
    // What is still to pay.
    Money outstanding;
    // Local time.
    std::optional<QDateTime> lastPaidAt;
    std::optional<QString> lastPaidBy;

    // The period is exactly one calendar month: from the 1st to the month's last day (years,
    // months and days only).
    bool isWholeMonth() const;

    friend bool operator==(const PayslipSummary &, const PayslipSummary &) = default;
};

// One line of the breakdown, as the server worked it out.
struct PayslipLine {
    PayslipLineKind kind = PayslipLineKind::unknown;
    QString label;
    std::optional<double> quantity;
    std::optional<Money> rate;
    std::optional<Money> base;
    std::optional<Rate> ratePercent;
    Money amount;
    std::optional<QDate> date;
    std::optional<QString> note;

    friend bool operator==(const PayslipLine &, const PayslipLine &) = default;
};

// A payment against a slip; voided when it has a voided-at instant (it stays listed).
struct PayslipPayment {
    QString id;
    Money amount;
    Lookup paymentMethod;
    // Local time.
    QDateTime paidAt;
    std::optional<QString> paidBy;
    // To whom it was handed.
    std::optional<QString> paidTo;
    std::optional<QString> reference;
    std::optional<QString> note;
    // The salary expense recorded with it.
    std::optional<QString> expenseId;
    std::optional<QDateTime> voidedAt;
    std::optional<QString> voidedBy;
    std::optional<QString> voidReason;
    QList<MediaItem> receipts;

    bool isVoided() const { return voidedAt.has_value(); }

    friend bool operator==(const PayslipPayment &, const PayslipPayment &) = default;
};

// One whole slip.
struct Payslip {
    PayslipSummary summary;
    // The pay basis the slip was computed on; none when the server sends none or one this client
    // does not know.
    std::optional<PayType> payType;
    // In the server's order.
    QList<PayslipLine> lines;
    std::optional<QString> note;
    // In the server's order, the most recent last, voided ones included.
    QList<PayslipPayment> payments;
    QSet<PayslipAction> allowedActions;
    std::optional<QString> createdBy;
    std::optional<QString> approvedBy;
    std::optional<QDateTime> approvedAt;
    std::optional<QString> cancelledBy;
    std::optional<QDateTime> cancelledAt;
    std::optional<QString> cancelReason;

    // Whether a view may offer `action`: never for a slip of an unknown status, else exactly when
    // the server allows it (no rule of the client's own on status or role).
    bool can(PayslipAction action) const;
    // The last payment of the list that is not voided; none when every payment is voided.
    std::optional<PayslipPayment> latestPayment() const;

    friend bool operator==(const Payslip &, const Payslip &) = default;
};

// What the payment form gives.
struct PayslipPaymentInput {
    Money amount;
    std::optional<QString> paymentMethodId;
    // When it was paid, on the organization's clock (as every finance day and time), to the minute.
    WallClock paidAt;
    // As typed; trimmed when checked and sent.
    QString paidTo;
    QString reference;
    QString note;
    bool recordAsExpense = true;
    QList<MediaItem> receipts;

    // The rules checked before any request, in order, each key keeping its first reason: "amount"
    // out of range unless above zero, then unless at most `outstanding`; "paymentMethod" required
    // without a method; "paidAt" out of range when its minute is after the minute of `now` (the
    // organization's clock; no time at all is required); "paidTo" beyond 120, "reference" beyond 80
    // and "note" beyond 500 characters trimmed too long; "mediaIds" too many beyond 10 receipts.
    // Null when every rule holds.
    ValidationFailurePtr validate(const WallClock &now, const Money &outstanding) const;

    friend bool operator==(const PayslipPaymentInput &, const PayslipPaymentInput &) = default;
};

// What a pay slip list or total asks for; an unset field leaves that part of the selection open.
struct PayslipFilter {
    std::optional<QString> staffId;
    std::optional<QString> venueId;
    // Empty: every status.
    QSet<PayslipStatus> statuses;
    // The first and last day of the range, both included.
    std::optional<QDate> from;
    std::optional<QDate> to;
    // Only slips whose period starts within the range.
    bool startingInRange = false;
    // None when blank.
    std::optional<QString> search;

    friend bool operator==(const PayslipFilter &, const PayslipFilter &) = default;
};

// The money of a selection of slips, in the organization's currency, and how many slips it holds.
struct PayrollTotals {
    Money gross;
    Money deductions;
    Money net;
    Money paid;
    Money outstanding;
    int slips = 0;

    friend bool operator==(const PayrollTotals &, const PayrollTotals &) = default;
};

// Why generation passed a member by, in wire order; `unknown` for a reason this client lacks.
enum class PayslipSkipReason { noPay, hasPayslip, unknown };

// A member generation passed by.
struct SkippedPayslipMember {
    PayslipSkipReason reason = PayslipSkipReason::unknown;
    // The server's own name of an unknown reason (as sent, or none); none for a known reason.
    std::optional<QString> reasonName;
    QString staffId;
    QString staffName;

    friend bool operator==(const SkippedPayslipMember &, const SkippedPayslipMember &) = default;
};

// What one generation made and whom it passed by, both in the server's order.
struct GeneratedPayslips {
    QList<PayslipSummary> payslips;
    QList<SkippedPayslipMember> skipped;

    friend bool operator==(const GeneratedPayslips &, const GeneratedPayslips &) = default;
};

struct PayrollReport;

// The pay slips on the backend. Every call answers the whole slip as it now stands and never
// throws for data errors.
class PayrollRepository {
public:
    virtual ~PayrollRepository() = default;

    // Any member's slip (the payroll endpoints).
    virtual QCoro::Task<Result<Payslip>> getPayslip(QString id) = 0;
    // One of the signed-in member's own slips (the member's endpoints).
    virtual QCoro::Task<Result<Payslip>> myPayslip(QString id) = 0;
    virtual QCoro::Task<Result<Payslip>> approve(QString id) = 0;
    virtual QCoro::Task<Result<Payslip>> recordPayment(QString id, PayslipPaymentInput input) = 0;
    // The reason as given (the use case trims it).
    virtual QCoro::Task<Result<Payslip>> voidPayment(QString id, QString paymentId, QString reason) = 0;
    // A blank or absent reason sends none.
    virtual QCoro::Task<Result<Payslip>> cancel(QString id, std::optional<QString> reason) = 0;
    // The note trimmed; an empty one clears it.
    virtual QCoro::Task<Result<Payslip>> updateNote(QString id, QString note) = 0;
    // One page of the slips the filter selects, in the server's order; `own` lists only the
    // signed-in member's slips (the member's endpoints).
    virtual QCoro::Task<Result<Paged<PayslipSummary>>> listPayslips(PayslipFilter filter, PageRequest page,
                                                                    bool own = false) = 0;
    // The totals of the slips the filter selects.
    virtual QCoro::Task<Result<PayrollTotals>> payslipTotals(PayslipFilter filter) = 0;
    // Makes the drafts of the month (`month` is any day of it) for every member with pay in effect
    // and no slip yet, or only those who work at `venueId`.
    virtual QCoro::Task<Result<GeneratedPayslips>> generatePayslips(QDate month, std::optional<QString> venueId) = 0;
    // What the slips of the days `from` to `to` add up to (of one venue when given): overall, by
    // month, by venue and by job position (payroll_report.h).
    virtual QCoro::Task<Result<PayrollReport>> report(QDate from, QDate to, std::optional<QString> venueId) = 0;
};

class ListPayslips {
public:
    explicit ListPayslips(std::shared_ptr<PayrollRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Paged<PayslipSummary>>> call(PayslipFilter filter, PageRequest page, bool own = false) const
    {
        return m_repository->listPayslips(std::move(filter), page, own);
    }

private:
    std::shared_ptr<PayrollRepository> m_repository;
};

class LoadPayslipTotals {
public:
    explicit LoadPayslipTotals(std::shared_ptr<PayrollRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<PayrollTotals>> call(PayslipFilter filter) const
    {
        return m_repository->payslipTotals(std::move(filter));
    }

private:
    std::shared_ptr<PayrollRepository> m_repository;
};

class GeneratePayslips {
public:
    explicit GeneratePayslips(std::shared_ptr<PayrollRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<GeneratedPayslips>> call(QDate month, std::optional<QString> venueId) const
    {
        return m_repository->generatePayslips(month, std::move(venueId));
    }

private:
    std::shared_ptr<PayrollRepository> m_repository;
};

class GetPayslip {
public:
    explicit GetPayslip(std::shared_ptr<PayrollRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Payslip>> call(QString id) const { return m_repository->getPayslip(std::move(id)); }

private:
    std::shared_ptr<PayrollRepository> m_repository;
};

class GetMyPayslip {
public:
    explicit GetMyPayslip(std::shared_ptr<PayrollRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Payslip>> call(QString id) const { return m_repository->myPayslip(std::move(id)); }

private:
    std::shared_ptr<PayrollRepository> m_repository;
};

class ApprovePayslip {
public:
    explicit ApprovePayslip(std::shared_ptr<PayrollRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Payslip>> call(Payslip payslip) const { return m_repository->approve(payslip.summary.id); }

private:
    std::shared_ptr<PayrollRepository> m_repository;
};

// Records a payment after `PayslipPaymentInput::validate` against the slip's outstanding amount
// and the clock's wall-clock now; a broken rule sends nothing.
class RecordPayslipPayment {
public:
    RecordPayslipPayment(std::shared_ptr<PayrollRepository> repository, std::shared_ptr<const Clock> clock)
        : m_repository(std::move(repository)), m_clock(std::move(clock))
    {
    }
    QCoro::Task<Result<Payslip>> call(Payslip payslip, PayslipPaymentInput input) const;

private:
    std::shared_ptr<PayrollRepository> m_repository;
    std::shared_ptr<const Clock> m_clock;
};

// Voids a payment: the reason is required and at most 300 characters once trimmed ("reason"),
// checked before any request; the trimmed reason is sent.
class VoidPayslipPayment {
public:
    explicit VoidPayslipPayment(std::shared_ptr<PayrollRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Payslip>> call(Payslip payslip, PayslipPayment payment, QString reason) const;

private:
    std::shared_ptr<PayrollRepository> m_repository;
};

// Cancels a slip, with a reason or none; no checks of its own.
class CancelPayslip {
public:
    explicit CancelPayslip(std::shared_ptr<PayrollRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Payslip>> call(Payslip payslip, std::optional<QString> reason) const
    {
        return m_repository->cancel(payslip.summary.id, std::move(reason));
    }

private:
    std::shared_ptr<PayrollRepository> m_repository;
};

// Changes the note: beyond 500 characters once trimmed it is refused on "note" without a request;
// otherwise the note goes as typed (the repository trims it; empty clears it).
class UpdatePayslipNote {
public:
    explicit UpdatePayslipNote(std::shared_ptr<PayrollRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Payslip>> call(Payslip payslip, QString note) const;

private:
    std::shared_ptr<PayrollRepository> m_repository;
};

} // namespace velmora
