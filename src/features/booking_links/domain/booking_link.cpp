/*
 * Holds the rules a new booking link must pass and the joining of a contact's name.
 * `NewBookingLink::validate` gathers its checks in one `Validator`, branching first on the kind
 * and then on how the contractor is given.
 */
#include "features/booking_links/domain/booking_link.h"

#include "core/validator.h"
#include "features/customers/domain/customer.h"

namespace velmora {

QString LinkContact::name() const
{
    // Trimming removes the blank left by a missing part: "Anna" and "" join to "Anna " and give
    // "Anna"; two empty parts give an empty string.
    return (firstName + QLatin1Char(' ') + lastName).trimmed();
}

ValidationFailurePtr NewBookingLink::validate() const
{
    namespace F = BookingLinkFields;
    Validator v;
    v.check(kind != BookingLinkKind::unknown, F::kind, ValidationReason::required);
    if (kind == BookingLinkKind::general) {
        v.maxLength(name, BookingLinkLimits::name, F::name);
        // Contact fields and days left over from another kind cannot block a general link.
        return v.failure();
    }
    if (pickedContact) {
        v.check(customerId.has_value() && !customerId->trimmed().isEmpty(), F::customerId, ValidationReason::required);
    } else if (!customerId) {
        // Reached only without a customer id; an id given with `pickedContact` false skips both
        // branches.
        v.check(!contactFirstName.trimmed().isEmpty(), F::contactFirstName, ValidationReason::required);
        v.maxLength(contactFirstName, BookingLinkLimits::contactName, F::contactFirstName);
        v.maxLength(contactLastName, BookingLinkLimits::contactName, F::contactLastName);
        const QString phone = contactPhone.trimmed();
        v.check(!phone.isEmpty(), F::contactPhone, ValidationReason::required);
        // An empty phone passes here so that it fails as `required` only, not as a bad format too.
        v.check(phone.isEmpty() || CustomerDetails::isPhone(phone), F::contactPhone, ValidationReason::invalidFormat);
        v.email(contactEmail.trimmed(), F::contactEmail);
    }
    if (kind == BookingLinkKind::personal)
        v.check(validDays >= BookingLinkLimits::minValidDays && validDays <= BookingLinkLimits::maxValidDays,
                F::validDays, ValidationReason::outOfRange);
    return v.failure();
}

ValidationFailurePtr BookingLinkChanges::validate() const
{
    return Validator().failure();
}

} // namespace velmora
