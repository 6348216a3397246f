#include "features/staff/domain/staff_pay.h"

#include "core/calendar_dates.h"
#include "core/day_of_week.h"
#include "core/validator.h"

namespace velmora {

namespace {

const QString dayKeyPrefix = QStringLiteral("days.");

// Each write is a free coroutine holding what it uses by value, so a use case that was a temporary
// when called cannot dangle while its request runs.
QCoro::Task<Result<WorkSchedule>> savingSchedule(std::shared_ptr<WorkScheduleRepository> repository, QString staffId,
                                                 WorkSchedule schedule, std::optional<WorkSchedule> saved)
{
    if (ValidationFailurePtr failure = schedule.validate(saved))
        co_return Err{std::move(failure)};
    QCoro::Task<Result<WorkSchedule>> writing = repository->saveSchedule(std::move(staffId), std::move(schedule));
    co_return co_await std::move(writing);
}

QCoro::Task<Result<TimeOff>> savingTimeOff(std::shared_ptr<WorkScheduleRepository> repository, TimeOffInput input,
                                           std::optional<QString> id)
{
    if (ValidationFailurePtr failure = input.validate())
        co_return Err{std::move(failure)};
    if (!id) {
        QCoro::Task<Result<TimeOff>> creating = repository->createTimeOff(std::move(input));
        co_return co_await std::move(creating);
    }
    QCoro::Task<Result<TimeOff>> updating = repository->updateTimeOff(std::move(*id), std::move(input));
    co_return co_await std::move(updating);
}

QCoro::Task<Result<CompensationHistory>> changingPay(std::shared_ptr<CompensationRepository> repository,
                                                     QString staffId, CompensationInput input)
{
    if (ValidationFailurePtr failure = input.validate())
        co_return Err{std::move(failure)};
    QCoro::Task<Result<CompensationHistory>> writing = repository->addCompensation(std::move(staffId), std::move(input));
    co_return co_await std::move(writing);
}

QCoro::Task<Result<Bonus>> addingBonus(std::shared_ptr<CompensationRepository> repository, QString staffId,
                                       BonusInput input)
{
    if (ValidationFailurePtr failure = input.validate())
        co_return Err{std::move(failure)};
    QCoro::Task<Result<Bonus>> writing = repository->addBonus(std::move(staffId), std::move(input));
    co_return co_await std::move(writing);
}

QCoro::Task<Result<Deduction>> addingDeduction(std::shared_ptr<CompensationRepository> repository, QString staffId,
                                               DeductionInput input)
{
    if (ValidationFailurePtr failure = input.validate())
        co_return Err{std::move(failure)};
    QCoro::Task<Result<Deduction>> writing = repository->addDeduction(std::move(staffId), std::move(input));
    co_return co_await std::move(writing);
}

} // namespace

// ---------------------------------------------------------------------------------------------

std::optional<DailyTimeRange> WorkSchedule::on(int weekday) const
{
    const auto day = hours.constFind(weekday);
    if (day == hours.constEnd())
        return std::nullopt;
    return *day;
}

bool WorkSchedule::covers(const WallClockSpan &span) const
{
    const WallClock spanDay = CalendarDates::dateOnly(span.start);
    const qint64 spanStart = CalendarDates::wallClockMinute(span.start);
    const qint64 spanEnd = CalendarDates::wallClockMinute(span.end);
    for (const qint64 back : {qint64(-1), qint64(0)}) {
        const QDate day = CalendarDates::addDays(spanDay, back).date();
        const std::optional<DailyTimeRange> range = on(day.dayOfWeek());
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
        if (!range || range->start != range->end)
            continue;
        // The same 24 hours the server holds for the day: kept as they are.
        if (saved && saved->on(weekday) == range)
            continue;
        validator.check(false, scheduleEndKey(weekday), ValidationReason::invalidRange);
    }
    return validator.failure();
}

QString scheduleDayKey(int weekday)
{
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
    const qint64 days = CalendarDates::daysSince(lastDay, firstDay);
    validator.check(days >= 0, QStringLiteral("endDate"), ValidationReason::invalidRange);
    validator.check(days < timeOffMaxDays, QStringLiteral("endDate"), ValidationReason::outOfRange);
    return validator.failure();
}

ValidationFailurePtr CompensationInput::validate() const
{
    Validator validator;
    const QString rateKey = QStringLiteral("rate");
    const QString targetKey = QStringLiteral("bonusTarget");
    const QString amountKey = QStringLiteral("bonusAmount");
    validator.check(payType && *payType != PayType::unknown, QStringLiteral("payType"), ValidationReason::required);
    validator.check(!rate.isNegative(), rateKey, ValidationReason::outOfRange);
    validator.check(commission.hundredths >= 0 && commission.hundredths <= 10000, QStringLiteral("commissionPct"),
                    ValidationReason::outOfRange);
    validator.check(!allowances || !allowances->isNegative(), QStringLiteral("allowances"), ValidationReason::outOfRange);
    validator.check(!bonusTarget || bonusTarget->isPositive(), targetKey, ValidationReason::outOfRange);
    validator.check(!bonusAmount || bonusAmount->isPositive(), amountKey, ValidationReason::outOfRange);
    validator.check(!bonusTarget || bonusAmount, amountKey, ValidationReason::required);
    validator.check(!bonusAmount || bonusTarget, targetKey, ValidationReason::required);
    validator.check(note.trimmed().size() <= staffPayNoteMaxLength, QStringLiteral("note"), ValidationReason::tooLong);
    validator.check(rate.isPositive() || commission.hundredths > 0, rateKey, ValidationReason::required);
    return validator.failure();
}

ValidationFailurePtr validatePayAdjustment(bool hasKnownType, const Money &amount, const QString &note)
{
    Validator validator;
    validator.check(hasKnownType, QStringLiteral("type"), ValidationReason::required);
    validator.check(amount.isPositive(), QStringLiteral("amount"), ValidationReason::outOfRange);
    validator.check(note.trimmed().size() <= staffPayNoteMaxLength, QStringLiteral("note"), ValidationReason::tooLong);
    return validator.failure();
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<Result<WorkSchedule>> SaveWorkSchedule::call(QString staffId, WorkSchedule schedule,
                                                         std::optional<WorkSchedule> saved) const
{
    return savingSchedule(m_repository, std::move(staffId), std::move(schedule), std::move(saved));
}

QCoro::Task<Result<TimeOff>> SaveTimeOff::call(TimeOffInput input, std::optional<QString> id) const
{
    return savingTimeOff(m_repository, std::move(input), std::move(id));
}

QCoro::Task<Result<CompensationHistory>> ChangeCompensation::call(QString staffId, CompensationInput input) const
{
    return changingPay(m_repository, std::move(staffId), std::move(input));
}

QCoro::Task<Result<Bonus>> AddBonus::call(QString staffId, BonusInput input) const
{
    return addingBonus(m_repository, std::move(staffId), std::move(input));
}

QCoro::Task<Result<Deduction>> AddDeduction::call(QString staffId, DeductionInput input) const
{
    return addingDeduction(m_repository, std::move(staffId), std::move(input));
}

} // namespace velmora
