/*
 * Holds the local rules of a booking request: the contact's name, the permitted actions and the
 * checks on both answers.
 */
#include "features/booking_requests/domain/market_request.h"

#include "core/validator.h"

namespace velmora {

QString RequestContact::name() const
{
    // With one of the names missing, trimming removes the joining blank.
    return (firstName + QLatin1Char(' ') + lastName).trimmed();
}

bool MarketRequest::can(MarketRequestAction action) const
{
    return status != MarketRequestStatus::unknown && allowedActions.contains(action);
}

ValidationFailurePtr AcceptRequestInput::validate() const
{
    Validator v;
    if (holdHours)
        v.check(*holdHours >= MarketRequestLimits::minHoldHours && *holdHours <= MarketRequestLimits::maxHoldHours,
                MarketRequestFields::holdHours, ValidationReason::outOfRange);
    // A commit with 800 hours fails both checks and reports `outOfRange`, because the range is
    // checked first.
    if (commit)
        v.check(!holdHours.has_value(), MarketRequestFields::holdHours, ValidationReason::invalidFormat);
    return v.failure();
}

std::optional<QString> DeclineRequestInput::trimmedReason() const
{
    if (!reason)
        return std::nullopt;
    const QString trimmed = reason->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

ValidationFailurePtr DeclineRequestInput::validate() const
{
    Validator v;
    // Measures the trimmed text, so blanks around the reason do not use up the limit.
    v.maxLength(trimmedReason(), MarketRequestLimits::declineReason, MarketRequestFields::reason);
    return v.failure();
}

} // namespace velmora
