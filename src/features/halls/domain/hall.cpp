/*
 * Holds the rules for halls and combined spaces: whether a hall is listed, which values are
 * acceptable, and what capacity joined halls suggest. Listing is decided in two steps, first from
 * the details and the venue's state, then from the hall's own hidden mark. Validation passes its
 * checks through a `Validator` under field keys, so a form can tie a failure to its input, and
 * sessions get keys by index.
 */
#include "features/halls/domain/hall.h"

#include "core/validator.h"

namespace velmora {

// Changes a copy and leaves this record as it was.
HallDetails HallDetails::withFacilityCodes(QSet<QString> codes) const
{
    HallDetails copy = *this;
    copy.facilityCodes = std::move(codes);
    return copy;
}

// The order sets which reason wins: a hall that is both unpublished and inactive reports
// `unpublished`. The hall's own reasons come before the venue's, and any venue state other than
// `shown` becomes `venueHidden`.
VelmoraListing HallDetails::listingIn(VelmoraListing venue) const
{
    if (!isPublished)
        return VelmoraListing::unpublished;
    if (!isActive)
        return VelmoraListing::inactive;
    return venue == VelmoraListing::shown ? VelmoraListing::shown : VelmoraListing::venueHidden;
}

VelmoraListing Hall::listingIn(VelmoraListing venue) const
{
    const VelmoraListing listing = details.listingIn(venue);
    // The hidden mark counts only when nothing else keeps the hall off the listing, so a hidden
    // hall that is also unpublished still reports `unpublished`.
    return listing == VelmoraListing::shown && hidden ? VelmoraListing::hiddenByVelmora : listing;
}

namespace {

constexpr int maxBufferMinutes = 480;
constexpr int hoursPerDay = 24;

// Equal names once surrounding white space is removed and letters are lower-cased.
QString nameKey(const QString &name)
{
    // " Evening " and "evening" both give "evening".
    return name.trimmed().toLower();
}

// A minimum of 0 is allowed, but the maximum must be at least 1. A range of 50 to 30 passes the
// first check and fails the second, so the failure lands on the maximum.
void checkGuests(Validator &v, const GuestRange &guests)
{
    v.check(guests.minGuests >= 0, HallFields::minGuests, ValidationReason::outOfRange);
    v.check(guests.maxGuests >= 1 && guests.maxGuests >= guests.minGuests, HallFields::maxGuests,
            ValidationReason::invalidRange);
}

} // namespace

QString HallFields::sessionName(qsizetype index) { return itemKey(sessions, index, QStringLiteral("name")); }
QString HallFields::sessionStart(qsizetype index) { return itemKey(sessions, index, QStringLiteral("startTime")); }
QString HallFields::sessionEnd(qsizetype index) { return itemKey(sessions, index, QStringLiteral("endTime")); }
QString HallFields::sessionPrice(qsizetype index) { return itemKey(sessions, index, QStringLiteral("price")); }

ValidationFailurePtr HallDetails::validate() const
{
    Validator v;
    v.required(name, HallFields::name);
    v.maxLength(name, 60, HallFields::name);
    v.maxLength(description, 2000, HallFields::description);
    checkGuests(v, guestRange);
    // A hall must be bookable in at least one way; when it has neither, the failure is placed on
    // the hourly switch.
    v.check(bookableBySession() || bookableByHour(), HallFields::hourlyEnabled, ValidationReason::notEnough);
    v.check(turnoverBufferMinutes >= 0 && turnoverBufferMinutes <= maxBufferMinutes,
            HallFields::turnoverBufferMinutes, ValidationReason::outOfRange);

    // Each session is checked whole before the next, and only against the sessions before it.
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        const HallSession &session = sessions[i];
        const QString nameField = HallFields::sessionName(i);
        v.required(session.name, nameField);
        v.maxLength(session.name, 40, nameField);
        bool duplicate = false;
        bool overlapping = false;
        // Comparing only with earlier sessions puts the failure on the later one of a pair: with
        // "Evening" at index 0 and "evening " at index 1, only index 1 is a duplicate.
        for (qsizetype earlier = 0; earlier < i; ++earlier) {
            duplicate = duplicate || nameKey(sessions[earlier].name) == nameKey(session.name);
            overlapping = overlapping || sessions[earlier].range.overlaps(session.range);
        }
        v.check(!duplicate, nameField, ValidationReason::duplicate);
        // Only equal times are refused here, so an end before the start, such as 20:00 to 02:00,
        // passes this check.
        v.check(session.range.start != session.range.end, HallFields::sessionEnd(i),
                ValidationReason::invalidRange);
        // A price of zero passes.
        v.check(!session.price.isNegative(), HallFields::sessionPrice(i),
                ValidationReason::outOfRange);
        v.check(!overlapping, HallFields::sessionStart(i),
                ValidationReason::overlapping);
    }

    // Hours run from 1 to 24 and may be equal. A minimum of 4 with a maximum of 3 fails on the
    // maximum alone.
    if (hourly) {
        v.check(!hourly->rate.isNegative(), HallFields::hourlyRate, ValidationReason::outOfRange);
        v.check(hourly->minHours >= 1 && hourly->minHours <= hoursPerDay, HallFields::hourlyMinHours,
                ValidationReason::outOfRange);
        v.check(hourly->maxHours >= hourly->minHours && hourly->maxHours <= hoursPerDay,
                HallFields::hourlyMaxHours, ValidationReason::invalidRange);
    }
    return v.failure();
}

ValidationFailurePtr CombinedSpaceDetails::validate() const
{
    Validator v;
    v.required(name, CombinedSpaceFields::name);
    v.maxLength(name, 60, CombinedSpaceFields::name);
    // The two checks differ: ids a, a, b have two distinct halls and fail only as duplicates,
    // while a, a has one and fails both.
    const QSet<QString> distinct(hallIds.cbegin(), hallIds.cend());
    v.check(distinct.size() >= 2, CombinedSpaceFields::hallIds, ValidationReason::notEnough);
    v.check(distinct.size() == hallIds.size(), CombinedSpaceFields::hallIds, ValidationReason::duplicate);
    checkGuests(v, guestRange);
    return v.failure();
}

// Takes the largest minimum and the sum of the maximums: halls of 50 to 200 and 80 to 300 suggest
// 80 to 500. An empty list gives the default `GuestRange`.
GuestRange CombinedSpaceDetails::suggestCapacity(const QList<Hall> &halls)
{
    GuestRange capacity;
    for (const Hall &hall : halls) {
        capacity.minGuests = std::max(capacity.minGuests, hall.details.guestRange.minGuests);
        capacity.maxGuests += hall.details.guestRange.maxGuests;
    }
    return capacity;
}

} // namespace velmora
