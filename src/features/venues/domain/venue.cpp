/*
 * Implements the values behind a venue: reading one contact, building and comparing a week of
 * opening hours, copying a profile with one part changed, and checking a profile before a save.
 * The `with…` methods return a changed copy and leave their own object alone. Days enter a week
 * only through withDay, which the list constructor uses too, so a weekday appears at most once;
 * on() and the comparison rely on that. validate() reads the whole profile, its hours included,
 * and gathers what fails in one Validator.
 */
#include "features/venues/domain/venue.h"

#include "core/validator.h"

#include <QHash>

namespace velmora {

std::optional<QString> ContactInfo::valueOf(ContactKind kind) const
{
    // Stays null when `kind` is a number outside the enum, which the check after the switch turns
    // into "absent".
    const std::optional<QString> *field = nullptr;
    switch (kind) {
    case ContactKind::phone:
    case ContactKind::whatsapp: field = &phone; break;
    case ContactKind::email: field = &email; break;
    case ContactKind::website: field = &website; break;
    case ContactKind::instagram: field = &instagram; break;
    case ContactKind::facebook: field = &facebook; break;
    }
    if (!field || !*field)
        return std::nullopt;
    const QString trimmed = (*field)->trimmed();
    // "  555 " gives "555", and a field of spaces alone counts as absent, so callers need no blank
    // check of their own.
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Adds the days one by one through withDay. A repeated day also moves to the end: 1 → A, 2 → B, 1
// → C gives 2 → B, 1 → C.
WeeklyHours::WeeklyHours(QList<Day> days)
{
    // A day given twice keeps its last range.
    for (const Day &day : days)
        *this = withDay(day.first, day.second);
}

std::optional<DailyTimeRange> WeeklyHours::on(int weekday) const
{
    for (const Day &day : m_days) {
        if (day.first == weekday)
            return day.second;
    }
    return std::nullopt;
}

// Leaves the old entry of the day out, then appends the new one. With days 1, 2, 3 open, setting 2
// gives the order 1, 3, 2. The weekday is stored as given, so callers pass 1 to 7.
WeeklyHours WeeklyHours::withDay(int weekday, std::optional<DailyTimeRange> range) const
{
    WeeklyHours copy;
    for (const Day &day : m_days) {
        if (day.first != weekday)
            copy.m_days.append(day);
    }
    if (range)
        copy.m_days.append({weekday, *range});
    return copy;
}

// Looking one way is enough: both weeks have the same size and hold no day twice, so if each day
// of `a` is matched in `b`, nothing is left over in `b`.
bool operator==(const WeeklyHours &a, const WeeklyHours &b)
{
    if (a.m_days.size() != b.m_days.size())
        return false;
    for (const WeeklyHours::Day &day : a.m_days) {
        // A day closed in `b` gives an empty optional, which is unequal to every range.
        if (b.on(day.first) != day.second)
            return false;
    }
    return true;
}

VenueProfile VenueProfile::withFacilityCodes(QSet<QString> codes) const
{
    VenueProfile copy = *this;
    copy.facilityCodes = std::move(codes);
    return copy;
}

VenueProfile VenueProfile::withLocation(std::optional<GeoPoint> point) const
{
    VenueProfile copy = *this;
    copy.location = point;
    return copy;
}

QList<ContactKind> VenueProfile::shownContacts() const
{
    QList<ContactKind> kinds;
    // Walks the fixed list because a QSet has no stable order. If phone and WhatsApp are both
    // public, both appear with the same number.
    for (ContactKind kind : allContactKinds) {
        if (publicContacts.contains(kind) && contacts.valueOf(kind))
            kinds.append(kind);
    }
    return kinds;
}

QString VenueFields::openingHoursDay(int weekday)
{
    // QString::number writes plain digits in every language, so the key stays the same: 3 gives
    // "openingHours.3".
    return openingHours + QLatin1Char('.') + QString::number(weekday);
}

ValidationFailurePtr VenueProfile::validate() const
{
    // The checks run to the end without an early return, so a bad name does not keep the later
    // fields from being checked.
    Validator v;
    v.required(name, VenueFields::name);
    v.maxLength(name, 80, VenueFields::name);
    v.maxLength(description, 2000, VenueFields::description);
    v.required(address.line, VenueFields::address);
    v.maxLength(address.line, 200, VenueFields::address);
    v.required(address.city, VenueFields::city);
    v.maxLength(address.city, 80, VenueFields::city);
    v.required(address.countryCode, VenueFields::countryCode);
    v.maxLength(contacts.phone, 40, VenueFields::phone);
    v.email(contacts.email, VenueFields::email);
    v.url(contacts.website, VenueFields::website);
    v.url(contacts.instagram, VenueFields::instagram);
    v.url(contacts.facebook, VenueFields::facebook);
    v.maxLength(rules, 2000, VenueFields::rules);
    v.maxLength(parking, 2000, VenueFields::parking);
    v.maxLength(accessibility, 2000, VenueFields::accessibility);
    // A profile without a location is valid. The bounds are inclusive: a latitude of 90 passes,
    // 90.1 does not.
    if (location) {
        // Written so that a point that is not a number fails too.
        v.check(location->latitude >= -90 && location->latitude <= 90, VenueFields::latitude,
                ValidationReason::outOfRange);
        v.check(location->longitude >= -180 && location->longitude <= 180, VenueFields::longitude,
                ValidationReason::outOfRange);
    }
    // A range that crosses midnight is valid; one that starts where it ends is not.
    for (const WeeklyHours::Day &day : hours.days())
        v.check(day.second.start != day.second.end, VenueFields::openingHoursDay(day.first), ValidationReason::invalidRange);
    return v.failure();
}

} // namespace velmora
