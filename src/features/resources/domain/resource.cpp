/*
 * Checks a maintenance request before it may reach the repository, and gives resource states their
 * text form. StartMaintenance passes copies of its repository and clock to a free coroutine, which
 * validates the input against the units in service and the current day. A failure ends the call
 * there; only input that passes is sent.
 */
#include "features/resources/domain/resource.h"

#include "core/calendar_dates.h"
#include "core/validator.h"

namespace velmora {

namespace {

// Holds everything by value, so a use case that was a temporary when called cannot dangle while
// its request runs.
QCoro::Task<Result<ResourceDetails>> maintainUnits(std::shared_ptr<ResourceRepository> repository,
                                                   std::shared_ptr<const Clock> clock, Resource resource,
                                                   MaintenanceInput input)
{
    // With 10 units owned and 3 out of service, 7 are available: a quantity of 7 passes and 8
    // fails.
    if (ValidationFailurePtr failure = input.validate(resource.inService(), clock->today()))
        co_return Err{std::move(failure)};
    QCoro::Task<Result<ResourceDetails>> writing = repository->startMaintenance(resource.id, std::move(input));
    co_return co_await std::move(writing);
}

} // namespace

QString resourceStateText(ResourceState state)
{
    // Without a default case, compilers that check enum switches can point out a state added
    // later.
    switch (state) {
    case ResourceState::reserved:
        return QStringLiteral("ResourceState.reserved");
    case ResourceState::inUse:
        return QStringLiteral("ResourceState.inUse");
    case ResourceState::released:
        return QStringLiteral("ResourceState.released");
    case ResourceState::unknown:
        break;
    }
    return QStringLiteral("ResourceState.unknown");
}

ValidationFailurePtr MaintenanceInput::validate(int available, QDate today) const
{
    Validator validator;
    // With nothing in service `available` is 0 and no quantity can pass.
    validator.check(quantity >= 1 && quantity <= available, MaintenanceFields::quantity, ValidationReason::outOfRange);
    validator.required(reason, MaintenanceFields::reason);
    // A blank reason trims to length 0, so it breaks the required rule alone.
    validator.check(reason.trimmed().size() <= maintenanceReasonMaxLength, MaintenanceFields::reason,
                    ValidationReason::tooLong);
    // A return today counts 0 days and passes; yesterday counts -1 and fails.
    if (untilDate)
        validator.check(CalendarDates::daysSince(*untilDate, today) >= 0, MaintenanceFields::untilDate,
                        ValidationReason::outOfRange);
    return validator.failure();
}

QCoro::Task<Result<ResourceDetails>> StartMaintenance::operator()(Resource resource, MaintenanceInput input) const
{
    return maintainUnits(m_repository, m_clock, std::move(resource), std::move(input));
}

} // namespace velmora
