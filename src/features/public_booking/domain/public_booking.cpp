/*
 * Looks up what a link offers and checks what its visitor enters, with no network or stored state.
 * A choice and the details are plain values: `copyWith` makes an edited copy, and `validate`
 * gathers the problems in one validator and returns them together. The choice is checked first by
 * itself and then, when the hall is given, against that hall's limits.
 */
#include "features/public_booking/domain/public_booking.h"

#include "core/validator.h"
#include "features/customers/domain/customer.h"

namespace velmora {

// Returns copies, so the pair stays usable after the link is gone. If two venues list the same
// hall id, the earlier venue is the one reported.
std::optional<std::pair<OfferedVenue, OfferedHall>> PublicBookingLink::hall(const std::optional<QString> &hallId) const
{
    if (!hallId)
        return std::nullopt;
    for (const OfferedVenue &offered : venues) {
        for (const OfferedHall &candidate : offered.halls) {
            if (candidate.id() == *hallId)
                return std::pair<OfferedVenue, OfferedHall>(offered, candidate);
        }
    }
    return std::nullopt;
}

std::optional<OfferedVenue> PublicBookingLink::venue(const QString &venueId) const
{
    for (const OfferedVenue &offered : venues) {
        if (offered.id == venueId)
            return offered;
    }
    return std::nullopt;
}

std::optional<EventWindow> ClientChoice::window() const
{
    if (!date || !slot)
        return std::nullopt;
    return EventWindow{*date, slotRange(*slot)};
}

// An empty item list that is given replaces the items, while an absent one keeps them.
ClientChoice ClientChoice::copyWith(const Changes &changes) const
{
    ClientChoice copy = *this;
    if (changes.date)
        copy.date = changes.date;
    if (changes.guests)
        copy.guests = *changes.guests;
    if (changes.items)
        copy.items = *changes.items;
    if (changes.slot)
        copy.slot = changes.slot;
    // Must follow the slot replacement: a change carrying both a slot and `clearSlot` then ends
    // with no slot.
    if (changes.clearSlot)
        copy.slot.reset();
    return copy;
}

ValidationFailurePtr ClientChoice::validate(const std::optional<OfferedHall> &hall) const
{
    namespace F = PublicBookingFields;
    // The order of the checks matters, since the first reason of a key stays: an hourly slot with
    // equal ends reports `invalidRange` even if a later check on endsAt fails too.
    Validator v;
    v.check(hallId && !hallId->trimmed().isEmpty(), F::hallId, ValidationReason::required);
    v.check(date.has_value(), F::eventDate, ValidationReason::required);
    v.check(slot.has_value(), F::sessionId, ValidationReason::required);
    v.check(guests > 0, F::guests, ValidationReason::required);
    // Points into this choice's own slot; null for a session slot or none, which skips the hourly
    // checks.
    const HourlySlot *hourly = slot ? std::get_if<HourlySlot>(&*slot) : nullptr;
    // Equal ends are not taken as a whole day here: the visitor chose no span at all.
    if (hourly)
        v.check(hourly->range.start != hourly->range.end, F::endsAt, ValidationReason::invalidRange);
    // Without a hall there are no limits to compare with, so only the choice's own completeness
    // has been judged.
    if (!hall)
        return v.failure();

    const GuestRange &range = hall->space.guests;
    // A count of zero was already reported as required. For a hall of 50 to 200 guests, 50 and 200
    // pass and 201 is `outOfRange`.
    if (guests > 0)
        v.check(guests >= range.minGuests && guests <= range.maxGuests, F::guests, ValidationReason::outOfRange);
    if (const SessionSlot *session = slot ? std::get_if<SessionSlot>(&*slot) : nullptr)
        v.check(hall->space.session(session->sessionId).has_value(), F::sessionId, ValidationReason::invalidFormat);
    if (hourly) {
        const std::optional<HourlyPricing> &pricing = hall->space.hourly;
        v.check(pricing.has_value(), F::sessionId, ValidationReason::invalidFormat);
        v.check(hourly->isWholeHours(), F::endsAt, ValidationReason::invalidFormat);
        // The length is compared only when it is a whole number of hours. With terms of 3 to 8
        // hours, 2 hours is `outOfRange`, 3 and 8 pass, and two and a half is already
        // `invalidFormat`.
        if (pricing && hourly->isWholeHours())
            v.check(hourly->hours() >= pricing->minHours && hourly->hours() <= pricing->maxHours, F::endsAt,
                    ValidationReason::outOfRange);
    }
    return v.failure();
}

// An empty text that is given clears the field. The event type can be replaced but not cleared,
// because an absent id means keep.
ClientDetails ClientDetails::copyWith(const Changes &changes) const
{
    ClientDetails copy = *this;
    if (changes.couple)
        copy.couple = *changes.couple;
    if (changes.email)
        copy.email = *changes.email;
    if (changes.eventTypeId)
        copy.eventTypeId = changes.eventTypeId;
    if (changes.firstName)
        copy.firstName = *changes.firstName;
    if (changes.lastName)
        copy.lastName = *changes.lastName;
    if (changes.message)
        copy.message = *changes.message;
    if (changes.phone)
        copy.phone = *changes.phone;
    if (changes.title)
        copy.title = *changes.title;
    return copy;
}

ValidationFailurePtr ClientDetails::validate() const
{
    namespace F = PublicBookingFields;
    namespace L = PublicBookingLimits;
    Validator v;
    v.check(eventTypeId && !eventTypeId->trimmed().isEmpty(), F::eventType, ValidationReason::required);
    v.maxLength(title, L::title, F::title);
    v.maxLength(message, L::message, F::message);
    v.required(firstName, F::contactFirstName);
    v.maxLength(firstName, L::contactName, F::contactFirstName);
    v.required(lastName, F::contactLastName);
    v.maxLength(lastName, L::contactName, F::contactLastName);
    // Trimmed once for both checks, so a phone of spaces alone counts as missing and is not also
    // tested for its format.
    const QString trimmedPhone = phone.trimmed();
    v.check(!trimmedPhone.isEmpty(), F::contactPhone, ValidationReason::required);
    v.check(trimmedPhone.isEmpty() || CustomerDetails::isPhone(trimmedPhone), F::contactPhone,
            ValidationReason::invalidFormat);
    v.email(email.trimmed(), F::contactEmail);
    // The couple's checks write into the same validator, so their problems come back in the same
    // failure as the contact's.
    couple.validateInto(v);
    return v.failure();
}

} // namespace velmora
