/*
 * Works out schedule and time-off spans, validates what is entered about hours, time off and pay,
 * and sends the writes that pass. Each saving use case computes its failure first and hands it,
 * with a lambda holding copies of the inputs, to one shared coroutine that either returns the
 * failure or runs the lambda. The span arithmetic counts whole days or minutes, and hours may run
 * past midnight into the next day.
 */
#include "features/staff/domain/staff_pay.h"

#include "core/calendar_dates.h"
#include "core/day_of_week.h"
#include "core/validator.h"

namespace velmora {

namespace {

const QString dayKeyPrefix = QStringLiteral("days.");

// A write after its rule: the rule's failure without a request, else the write's task. A free
// coroutine holding the failure and the write (which holds its inputs) by value, so a use case that
// was a temporary when called cannot dangle while its request runs.
template <typename T, typename Write>
QCoro::Task<Result<T>> checkedWrite(ValidationFailurePtr failure, Write write)
{
    // A null failure means the rule passed.
    if (failure)
        co_return Err{std::move(failure)};
    // The repository is first called here, so a broken rule never starts a request.
    QCoro::Task<Result<T>> writing = write();
    co_return co_await std::move(writing);
}

} // namespace

// ---------------------------------------------------------------------------------------------

std::optional<DailyTimeRange> WorkSchedule::on(int weekday) const
{
    // A missing weekday must stay distinct from stored hours: a default range in its place would
    // make a day off look like a working day.
    const auto day = hours.constFind(weekday);
    if (day == hours.constEnd())
        return std::nullopt;
    return *day;
}

int WorkSchedule::weekly() const
{
    int minutes = 0;
    // Days off have no entry and add nothing; 09:00–17:00 on five days gives 5 × 480 = 2400.
    for (const DailyTimeRange &range : hours)
        minutes += range.duration();
    return minutes;
}

int TimeOff::days() const
{
    // `daysTo` leaves out one end, hence the 1: the 3rd to the 5th is 2 + 1 = 3 days.
    return int(firstDay.daysTo(lastDay)) + 1;
}

bool TimeOff::touches(QDate from, QDate to) const
{
    // Time off from the 3rd to the 5th touches the 5th to the 9th (3 <= 9 and 5 >= 5) but not the
    // 6th to the 9th (5 < 6).
    return firstDay <= to && lastDay >= from;
}

// With Friday 20:00–04:00, a span on Saturday 01:00–03:00 is covered: the step back one day finds
// Friday's window, which ends on Saturday at 04:00. A span until 05:00 is not covered by it.
bool WorkSchedule::covers(const WallClockSpan &span) const
{
    const WallClock spanDay = CalendarDates::dateOnly(span.start);
    const qint64 spanStart = CalendarDates::wallClockMinute(span.start);
    const qint64 spanEnd = CalendarDates::wallClockMinute(span.end);
    // One day back is enough: a window lasts at most 24 hours, so one that began two days earlier
    // has ended before the span's day is over its first minute.
    for (const qint64 back : {qint64(-1), qint64(0)}) {
        const QDate day = CalendarDates::addDays(spanDay, back).date();
        const std::optional<DailyTimeRange> range = on(day.dayOfWeek());
        // A day off offers no window, but the other day may still cover the span.
        if (!range)
            continue;
        const EventWindow window{day, *range};
        if (CalendarDates::wallClockMinute(window.start()) <= spanStart
            && spanEnd <= CalendarDates::wallClockMinute(window.end()))
            return true;
    }
    return false;
}

ValidationFailurePtr WorkSchedule::validate(const std::optional<WorkSchedule> &saved) const
{
    Validator validator;
    for (const int weekday : DayOfWeek::weekdays) {
        const std::optional<DailyTimeRange> range = on(weekday);
        // Only equal ends are in question; an end earlier than the start is an overnight shift and
        // passes.
        if (!range || range->start != range->end)
            continue;
        // The same 24 hours the server holds for the day: kept as they are.
        if (saved && saved->on(weekday) == range)
            continue;
        // Reaching this point is the failure itself. With Monday saved as 09:00–09:00, sending
        // that again skips this line, while 10:00–10:00 is refused.
        validator.check(false, scheduleEndKey(weekday), ValidationReason::invalidRange);
    }
    return validator.failure();
}

QString scheduleDayKey(int weekday)
{
    // The map's weekday is translated to the wire's: Monday 1 gives "days.1", Sunday 7 gives
    // "days.0". A weekday without a wire day gives "days.-1".
    return dayKeyPrefix + QString::number(DayOfWeek::wireDayOf(weekday).value_or(-1));
}

QString scheduleEndKey(int weekday)
{
    return scheduleDayKey(weekday) + QStringLiteral(".endTime");
}

ValidationFailurePtr TimeOffInput::validate() const
{
    Validator validator;
    validator.check(!staffId.trimmed().isEmpty(), QStringLiteral("staffId"), ValidationReason::required);
    validator.check(type.has_value(), QStringLiteral("type"), ValidationReason::required);
    validator.check(note.trimmed().size() <= staffPayNoteMaxLength, QStringLiteral("note"), ValidationReason::tooLong);
    // The distance from first to last day, one less than the days taken: 0 for a single day,
    // negative when the last day comes first.
    const qint64 days = CalendarDates::daysSince(lastDay, firstDay);
    validator.check(days >= 0, QStringLiteral("endDate"), ValidationReason::invalidRange);
    // Strictly less because both ends count: a distance of 365 is 366 days and passes, 366 is 367
    // days and fails. A negative distance passes here, so it is reported only as an invalid range.
    validator.check(days < timeOffMaxDays, QStringLiteral("endDate"), ValidationReason::outOfRange);
    return validator.failure();
}

// The order of checks matters, since the first reason per key is kept.
ValidationFailurePtr CompensationInput::validate() const
{
    namespace F = CompensationFields;
    Validator validator;
    validator.check(payType && *payType != PayType::unknown, F::payType, ValidationReason::required);
    validator.check(!rate.isNegative(), F::rate, ValidationReason::outOfRange);
    // Commission is held in hundredths of a percent: 12.5 % is 1250 and the upper bound of 10000
    // is 100 %.
    validator.check(commission.hundredths >= 0 && commission.hundredths <= 10000, F::commission,
                    ValidationReason::outOfRange);
    validator.check(!allowances || !allowances->isNegative(), F::allowances, ValidationReason::outOfRange);
    validator.check(!bonusTarget || bonusTarget->isPositive(), F::bonusTarget, ValidationReason::outOfRange);
    validator.check(!bonusAmount || bonusAmount->isPositive(), F::bonusAmount, ValidationReason::outOfRange);
    // Target and amount go together: either one alone is reported on the missing one's key, and
    // leaving out both is valid.
    validator.check(!bonusTarget || bonusAmount, F::bonusAmount, ValidationReason::required);
    validator.check(!bonusAmount || bonusTarget, F::bonusTarget, ValidationReason::required);
    validator.check(note.trimmed().size() <= staffPayNoteMaxLength, F::note, ValidationReason::tooLong);
    // Kept after the range check on the same key, so a negative rate without commission is
    // reported as out of range and only a zero rate as required.
    validator.check(rate.isPositive() || commission.hundredths > 0, F::rate, ValidationReason::required);
    return validator.failure();
}

// The caller reduces its type to a flag, because bonuses and deductions have different enums; this
// keeps one rule for both.
ValidationFailurePtr validatePayAdjustment(bool hasKnownType, const Money &amount, const QString &note)
{
    Validator validator;
    validator.check(hasKnownType, AdjustmentFields::type, ValidationReason::required);
    validator.check(amount.isPositive(), AdjustmentFields::amount, ValidationReason::outOfRange);
    validator.check(note.trimmed().size() <= staffPayNoteMaxLength, AdjustmentFields::note, ValidationReason::tooLong);
    return validator.failure();
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<Result<WorkSchedule>> SaveWorkSchedule::call(QString staffId, WorkSchedule schedule,
                                                         std::optional<WorkSchedule> saved) const
{
    ValidationFailurePtr failure = schedule.validate(saved);
    // The lambda copies the repository pointer instead of capturing `this`, so it stays valid
    // after the use case is gone.
    return checkedWrite<WorkSchedule>(std::move(failure), [repository = m_repository, staffId, schedule] {
        return repository->saveSchedule(staffId, schedule);
    });
}

QCoro::Task<Result<TimeOff>> SaveTimeOff::call(TimeOffInput input, std::optional<QString> id) const
{
    ValidationFailurePtr failure = input.validate();
    return checkedWrite<TimeOff>(std::move(failure), [repository = m_repository, input, id] {
        // The id alone decides: present updates that record, absent creates a new one. Both pass
        // the same rule first.
        return id ? repository->updateTimeOff(*id, input) : repository->createTimeOff(input);
    });
}

QCoro::Task<Result<CompensationHistory>> ChangeCompensation::call(QString staffId, CompensationInput input) const
{
    ValidationFailurePtr failure = input.validate();
    // The answer is the member's whole pay, not just the added record, so a caller can replace
    // what it holds.
    return checkedWrite<CompensationHistory>(std::move(failure), [repository = m_repository, staffId, input] {
        return repository->addCompensation(staffId, input);
    });
}

QCoro::Task<Result<Bonus>> AddBonus::call(QString staffId, BonusInput input) const
{
    ValidationFailurePtr failure = input.validate();
    return checkedWrite<Bonus>(std::move(failure), [repository = m_repository, staffId, input] {
        return repository->addBonus(staffId, input);
    });
}

QCoro::Task<Result<Deduction>> AddDeduction::call(QString staffId, DeductionInput input) const
{
    ValidationFailurePtr failure = input.validate();
    return checkedWrite<Deduction>(std::move(failure), [repository = m_repository, staffId, input] {
        return repository->addDeduction(staffId, input);
    });
}

} // namespace velmora
