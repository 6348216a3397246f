#pragma once

// What a member works and earns: the weekly schedule, time off, pay records and the one-off bonuses
// and deductions, with their rules, the repositories' contracts and the use cases. Every figure of
// pay is the server's: the client holds no pay formula.

#include "core/failure.h"
#include "core/local_time.h"
#include "core/money.h"
#include "core/paging.h"
#include "core/result.h"
#include "core/time_spans.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace velmora {

// ---------------------------------------------------------------------------------------------
// Weekly schedule

// A member's working hours for each day of the week, on the venue's clock.
struct WorkSchedule {
    // Weekday (1 Monday … 7 Sunday) → the day's hours; a weekday without an entry is off. A range
    // whose end is at or before its start runs past midnight; equal ends are a 24-hour day.
    QMap<int, DailyTimeRange> hours;
    // The server holds a saved schedule; false when none was ever saved.
    bool set = false;
    std::optional<QString> updatedBy;
    // Local time.
    std::optional<QDateTime> updatedAt;

    // The hours of a weekday, or none when the day is off.
    std::optional<DailyTimeRange> on(int weekday) const;
    // The minutes of every working day of the week together (a 24-hour day counts 1440).
    int weekly() const;

    // True when one working window holds the whole span: the window of the span's day or of the
    // day before (a shift past midnight), each starting on its day at the range's start and lasting
    // the range's duration (24 hours for equal ends). Minutes compared, seconds ignored, both bounds
    // inclusive; two windows never join to cover a span.
    bool covers(const WallClockSpan &span) const;

    // Equal start and end is a 24-hour day, as the server stores one. A day given such hours
    // anew (not the same hours that `saved` holds for that day) is taken for a day with no hours
    // and refused on "days.<wire day>.endTime" with `invalidRange`, each day in wire order
    // (Sunday first); a day kept unchanged from `saved` saves again as it is. Null when valid.
    ValidationFailurePtr validate(const std::optional<WorkSchedule> &saved = std::nullopt) const;

    friend bool operator==(const WorkSchedule &, const WorkSchedule &) = default;
};

// The validation key of a schedule day's end: "days.", the wire day (0 Sunday … 6 Saturday),
// ".endTime". The key of the whole day, "days.<wire day>", clears it.
QString scheduleDayKey(int weekday);
QString scheduleEndKey(int weekday);

// ---------------------------------------------------------------------------------------------
// Time off

// `unknown` is a type read from an answer that this client does not know (its name kept beside it).
enum class TimeOffType { annual, sick, emergency, unpaid, other, unknown };

struct TimeOff {
    QString id;
    QString staffId;
    TimeOffType type = TimeOffType::unknown;
    // The server's name of an unknown type; none for known types.
    std::optional<QString> typeName;
    QDate firstDay;
    // Inclusive.
    QDate lastDay;
    std::optional<QString> note;
    std::optional<QString> recordedBy;

    // The days off, both ends counted: a one-day record has 1.
    int days() const;
    // True when the record shares a day with `from`..`to` (both inclusive): it starts on or before
    // `to` and ends on or after `from`.
    bool touches(QDate from, QDate to) const;

    friend bool operator==(const TimeOff &, const TimeOff &) = default;
};

// The time off to list: a member's, a venue's, of some types, overlapping some days. Empty or
// absent parts do not filter.
struct TimeOffFilter {
    std::optional<QString> staffId;
    std::optional<QString> venueId;
    QSet<TimeOffType> types;
    std::optional<QDate> from;
    std::optional<QDate> to;

    friend bool operator==(const TimeOffFilter &, const TimeOffFilter &) = default;
};

// The longest time off, in calendar days counting both ends.
inline constexpr int timeOffMaxDays = 366;
inline constexpr int staffPayNoteMaxLength = 500;

struct TimeOffInput {
    QString staffId;
    std::optional<TimeOffType> type;
    QDate firstDay;
    QDate lastDay;
    // As typed; trimmed when written.
    QString note;

    // "staffId" required when blank; "type" required when none (`unknown` passes: an edited record
    // of a type this client does not know keeps it); "note" too long past 500 characters trimmed;
    // "endDate" invalid range when the last day is before the first, else out of range when the
    // record would span more than 366 days. Null when valid.
    ValidationFailurePtr validate() const;

    friend bool operator==(const TimeOffInput &, const TimeOffInput &) = default;
};

// ---------------------------------------------------------------------------------------------
// Pay records and adjustments

// How a rate is paid. `unknown` is a type this client does not know; it is never sent.
enum class PayType { monthly, daily, hourly, perEvent, unknown };

// One pay record; a change of pay adds a new one from its effective day. Money in the
// organization's currency.
struct Compensation {
    QString id;
    QDate effectiveFrom;
    PayType payType = PayType::unknown;
    // The server's name of an unknown pay type; none for known ones.
    std::optional<QString> payTypeName;
    // The monthly salary, or the rate per working day, hour or event, by pay type.
    Money rate;
    // Of what is collected on the bookings the member sells; zero when none.
    Rate commission;
    // Monthly; zero when none.
    Money allowances;
    // The productivity bonus: paid when a month's collections reach the target.
    std::optional<Money> bonusTarget;
    std::optional<Money> bonusAmount;
    std::optional<QString> note;
    // In force today, as the server says.
    bool current = false;
    std::optional<QString> changedBy;
    // Local time.
    QDateTime createdAt;

    friend bool operator==(const Compensation &, const Compensation &) = default;
};

// A member's pay: the record in force and every record, in the server's order.
struct CompensationHistory {
    std::optional<Compensation> current;
    QList<Compensation> history;

    friend bool operator==(const CompensationHistory &, const CompensationHistory &) = default;
};

// What a pay change sends.
struct CompensationInput {
    QDate effectiveFrom;
    std::optional<PayType> payType;
    Money rate;
    Rate commission;
    std::optional<Money> allowances;
    std::optional<Money> bonusTarget;
    std::optional<Money> bonusAmount;
    // As typed; trimmed when written.
    QString note;

    // In order, the first reason per key kept: "payType" required (none or unknown); "rate" out of
    // range when negative; "commissionPct" out of range outside 0–100 %; "allowances" out of range
    // when negative; "bonusTarget" and "bonusAmount" out of range when given and not above zero;
    // "bonusAmount" required for a target without an amount and "bonusTarget" for an amount
    // without a target; "note" too long past 500 characters trimmed; "rate" required when it is
    // zero and there is no commission (commission alone with a zero rate is valid). Null when valid.
    ValidationFailurePtr validate() const;

    friend bool operator==(const CompensationInput &, const CompensationInput &) = default;
};

// The validation keys of a pay change's fields.
namespace CompensationFields {
inline const QString effectiveFrom = QStringLiteral("effectiveFrom");
inline const QString payType = QStringLiteral("payType");
inline const QString rate = QStringLiteral("rate");
inline const QString commission = QStringLiteral("commissionPct");
inline const QString allowances = QStringLiteral("allowances");
inline const QString bonusTarget = QStringLiteral("bonusTarget");
inline const QString bonusAmount = QStringLiteral("bonusAmount");
inline const QString note = QStringLiteral("note");
} // namespace CompensationFields

// The validation keys of a bonus's or deduction's fields.
namespace AdjustmentFields {
inline const QString type = QStringLiteral("type");
inline const QString amount = QStringLiteral("amount");
inline const QString date = QStringLiteral("date");
inline const QString note = QStringLiteral("note");
} // namespace AdjustmentFields

enum class BonusType { performance, attendance, achievement, overtime, other, unknown };
// An `advance` is a salary advance that the pay slip of its month takes back.
enum class DeductionType { absence, late, damage, advance, other, unknown };

// A one-off bonus (`BonusType`) or deduction (`DeductionType`) for a day. Amounts are positive for
// both kinds.
template <typename Type>
struct PayAdjustment {
    QString id;
    QString staffId;
    Type type = Type::unknown;
    // The server's name of an unknown type.
    std::optional<QString> typeName;
    Money amount;
    QDate date;
    std::optional<QString> note;
    // The pay slip that includes it, once one does.
    std::optional<QString> payslipId;
    std::optional<QString> payslipNumber;
    std::optional<QString> recordedBy;

    friend bool operator==(const PayAdjustment &, const PayAdjustment &) = default;
};
using Bonus = PayAdjustment<BonusType>;
using Deduction = PayAdjustment<DeductionType>;

// The adjustment rule, shared by both kinds: "type" required (none or unknown), "amount" out of
// range unless above zero, "note" too long past 500 characters trimmed.
ValidationFailurePtr validatePayAdjustment(bool hasKnownType, const Money &amount, const QString &note);

template <typename Type>
struct PayAdjustmentInput {
    std::optional<Type> type;
    Money amount;
    QDate date;
    // As typed; trimmed when written.
    QString note;

    ValidationFailurePtr validate() const
    {
        return validatePayAdjustment(type && *type != Type::unknown, amount, note);
    }

    friend bool operator==(const PayAdjustmentInput &, const PayAdjustmentInput &) = default;
};
using BonusInput = PayAdjustmentInput<BonusType>;
using DeductionInput = PayAdjustmentInput<DeductionType>;

// One page of a member's bonuses or deductions over a range of days, with the total and count of
// every entry of the range (not only of this page).
template <typename Type>
struct AdjustmentPage {
    Paged<PayAdjustment<Type>> page;
    Money total;
    int count = 0;
};
using BonusPage = AdjustmentPage<BonusType>;
using DeductionPage = AdjustmentPage<DeductionType>;

// A member's bonuses and deductions of one month, added up by the server.
struct AdjustmentTotals {
    Money bonusTotal;
    int bonusCount = 0;
    Money deductionTotal;
    int deductionCount = 0;

    friend bool operator==(const AdjustmentTotals &, const AdjustmentTotals &) = default;
};

// ---------------------------------------------------------------------------------------------
// Repositories. Every call gives a result and never throws for data errors.

class WorkScheduleRepository {
public:
    virtual ~WorkScheduleRepository() = default;

    virtual QCoro::Task<Result<WorkSchedule>> schedule(QString staffId) = 0;
    // Sends all seven days; gives the schedule as the server answers it.
    virtual QCoro::Task<Result<WorkSchedule>> saveSchedule(QString staffId, WorkSchedule schedule) = 0;
    // In the server's order.
    virtual QCoro::Task<Result<Paged<TimeOff>>> listTimeOff(TimeOffFilter filter, PageRequest page) = 0;
    virtual QCoro::Task<Result<TimeOff>> createTimeOff(TimeOffInput input) = 0;
    virtual QCoro::Task<Result<TimeOff>> updateTimeOff(QString id, TimeOffInput input) = 0;
    virtual QCoro::Task<Result<Unit>> deleteTimeOff(QString id) = 0;
    // The signed-in member's own schedule and time off (the server knows the member from the
    // sign-in). Time off from `from` on, up to `to` when given.
    virtual QCoro::Task<Result<WorkSchedule>> mySchedule() = 0;
    virtual QCoro::Task<Result<Paged<TimeOff>>> myTimeOff(QDate from, PageRequest page,
                                                         std::optional<QDate> to = std::nullopt) = 0;
};

// Money is read in the organization's currency; without one (nobody signed in) a read fails.
class CompensationRepository {
public:
    virtual ~CompensationRepository() = default;

    // The member's whole pay after the new record.
    virtual QCoro::Task<Result<CompensationHistory>> addCompensation(QString staffId, CompensationInput input) = 0;
    virtual QCoro::Task<Result<Bonus>> addBonus(QString staffId, BonusInput input) = 0;
    virtual QCoro::Task<Result<Deduction>> addDeduction(QString staffId, DeductionInput input) = 0;
    virtual QCoro::Task<Result<Unit>> deleteDeduction(QString staffId, QString deductionId) = 0;
    // The member's current record and every record, newest first as the server orders them.
    virtual QCoro::Task<Result<CompensationHistory>> compensation(QString staffId) = 0;
    // The entries dated from `from` to `to` (both inclusive), one page, with the range's total.
    virtual QCoro::Task<Result<BonusPage>> listBonuses(QString staffId, QDate from, PageRequest page, QDate to) = 0;
    virtual QCoro::Task<Result<DeductionPage>> listDeductions(QString staffId, QDate from, PageRequest page,
                                                              QDate to) = 0;
    virtual QCoro::Task<Result<Unit>> deleteBonus(QString staffId, QString bonusId) = 0;
};

// ---------------------------------------------------------------------------------------------
// Use cases: each validates before any request and gives a validation failure without one.

class LoadWorkSchedule {
public:
    explicit LoadWorkSchedule(std::shared_ptr<WorkScheduleRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<WorkSchedule>> call(QString staffId) const { return m_repository->schedule(std::move(staffId)); }

private:
    std::shared_ptr<WorkScheduleRepository> m_repository;
};

// `saved` is the schedule the edit started from (see `WorkSchedule::validate`).
class SaveWorkSchedule {
public:
    explicit SaveWorkSchedule(std::shared_ptr<WorkScheduleRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<WorkSchedule>> call(QString staffId, WorkSchedule schedule,
                                           std::optional<WorkSchedule> saved = std::nullopt) const;

private:
    std::shared_ptr<WorkScheduleRepository> m_repository;
};

class ListTimeOff {
public:
    explicit ListTimeOff(std::shared_ptr<WorkScheduleRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Paged<TimeOff>>> call(TimeOffFilter filter, PageRequest page) const
    {
        return m_repository->listTimeOff(std::move(filter), page);
    }

private:
    std::shared_ptr<WorkScheduleRepository> m_repository;
};

// Creates (no id) or updates time off.
class SaveTimeOff {
public:
    explicit SaveTimeOff(std::shared_ptr<WorkScheduleRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<TimeOff>> call(TimeOffInput input, std::optional<QString> id = std::nullopt) const;

private:
    std::shared_ptr<WorkScheduleRepository> m_repository;
};

class ChangeCompensation {
public:
    explicit ChangeCompensation(std::shared_ptr<CompensationRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<CompensationHistory>> call(QString staffId, CompensationInput input) const;

private:
    std::shared_ptr<CompensationRepository> m_repository;
};

class AddBonus {
public:
    explicit AddBonus(std::shared_ptr<CompensationRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Bonus>> call(QString staffId, BonusInput input) const;

private:
    std::shared_ptr<CompensationRepository> m_repository;
};

class AddDeduction {
public:
    explicit AddDeduction(std::shared_ptr<CompensationRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Deduction>> call(QString staffId, DeductionInput input) const;

private:
    std::shared_ptr<CompensationRepository> m_repository;
};

// Removes a time-off record, without validation.
class DeleteTimeOff {
public:
    explicit DeleteTimeOff(std::shared_ptr<WorkScheduleRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Unit>> call(TimeOff timeOff) const { return m_repository->deleteTimeOff(timeOff.id); }

private:
    std::shared_ptr<WorkScheduleRepository> m_repository;
};

// The signed-in member's own schedule, without validation.
class LoadMySchedule {
public:
    explicit LoadMySchedule(std::shared_ptr<WorkScheduleRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<WorkSchedule>> call() const { return m_repository->mySchedule(); }

private:
    std::shared_ptr<WorkScheduleRepository> m_repository;
};

// One page of the signed-in member's time off from `from` on, with no last day.
class ListMyTimeOff {
public:
    explicit ListMyTimeOff(std::shared_ptr<WorkScheduleRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Paged<TimeOff>>> call(QDate from, PageRequest page) const
    {
        return m_repository->myTimeOff(from, page);
    }

private:
    std::shared_ptr<WorkScheduleRepository> m_repository;
};

class LoadCompensation {
public:
    explicit LoadCompensation(std::shared_ptr<CompensationRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<CompensationHistory>> call(QString staffId) const
    {
        return m_repository->compensation(std::move(staffId));
    }

private:
    std::shared_ptr<CompensationRepository> m_repository;
};

class ListBonuses {
public:
    explicit ListBonuses(std::shared_ptr<CompensationRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<BonusPage>> call(QString staffId, QDate from, PageRequest page, QDate to) const
    {
        return m_repository->listBonuses(std::move(staffId), from, page, to);
    }

private:
    std::shared_ptr<CompensationRepository> m_repository;
};

class ListDeductions {
public:
    explicit ListDeductions(std::shared_ptr<CompensationRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<DeductionPage>> call(QString staffId, QDate from, PageRequest page, QDate to) const
    {
        return m_repository->listDeductions(std::move(staffId), from, page, to);
    }

private:
    std::shared_ptr<CompensationRepository> m_repository;
};

// Removes a bonus, without validation (the server refuses one a pay slip holds).
class DeleteBonus {
public:
    explicit DeleteBonus(std::shared_ptr<CompensationRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Unit>> call(Bonus bonus) const { return m_repository->deleteBonus(bonus.staffId, bonus.id); }

private:
    std::shared_ptr<CompensationRepository> m_repository;
};

// Removes a deduction, without validation.
class DeleteDeduction {
public:
    explicit DeleteDeduction(std::shared_ptr<CompensationRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Unit>> call(Deduction deduction) const
    {
        return m_repository->deleteDeduction(deduction.staffId, deduction.id);
    }

private:
    std::shared_ptr<CompensationRepository> m_repository;
};

} // namespace velmora
