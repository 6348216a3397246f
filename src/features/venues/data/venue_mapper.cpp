/*
 * Translates venues and their opening hours between the server's models and the domain, in both
 * directions. Reading builds a summary or a full venue, the latter with a week that `weekOf()`
 * makes from the hour rows. Writing differs by case: a create sends the profile with its whole
 * week, while an update sends the profile without hours, and `hourChanges()` works out the day
 * changes separately. Two day numberings meet here, the weekday of the domain and the wire day
 * counted from 0, and they are converted through the day table.
 */
#include "features/venues/data/venue_mapper.h"

#include "core/day_of_week.h"
#include "network/wire_values.h"

#include <algorithm>

namespace velmora {

VenueSummary VenueMapper::summaryToDomain(const VenueModel &model) const
{
    VenueSummary summary;
    summary.id = model.id;
    summary.name = model.name;
    summary.city = model.city;
    summary.hallCount = model.hallCount;
    summary.isActive = model.isActive;
    // The first image serves as the cover; without images the cover keeps its default.
    if (!model.images.isEmpty())
        summary.cover = model.images.first();
    summary.guestRange = model.guestRange;
    summary.isPublished = model.isPublished;
    summary.hidden = model.hidden;
    return summary;
}

// The hours come in separately because they are not read from the model; the rest is copied from
// it.
Venue VenueMapper::toDomain(const VenueModel &model, const WeeklyHours &hours) const
{
    VenueProfile profile;
    profile.name = model.name;
    profile.description = model.description;
    profile.address = Address{model.address, model.city, model.countryCode};
    profile.timeZone = model.timezone;
    profile.location = model.location;
    profile.contacts = ContactInfo{model.phone, model.email, model.website, model.instagram, model.facebook};
    profile.hours = hours;
    profile.rules = model.rules;
    profile.parking = model.parking;
    profile.accessibility = model.accessibility;
    // Turning the list into a set drops duplicates and the order of the ids.
    profile.facilityCodes = QSet<QString>(model.facilityIds.cbegin(), model.facilityIds.cend());
    profile.isActive = model.isActive;
    profile.isPublished = model.isPublished;
    profile.publicContacts = model.publicContacts;

    Venue venue;
    venue.id = model.id;
    venue.profile = std::move(profile);
    venue.hidden = model.hidden;
    venue.slug = model.slug;
    venue.images = model.images;
    venue.hallCount = model.hallCount;
    venue.guestRange = model.guestRange;
    return venue;
}

// A day that is not working is left out of the week, and an absent day is how the rest of this
// mapper recognises a closed one. `withDay` returns the changed week, so its result has to be
// assigned.
WeeklyHours VenueMapper::weekOf(const QList<OpeningHourModel> &rows) const
{
    WeeklyHours week;
    for (const OpeningHourModel &row : rows) {
        if (row.isWorking)
            week = week.withDay(row.day, DailyTimeRange{row.openTime, row.closeTime});
    }
    return week;
}

namespace {

// An optional value of a body: a trimmed text that is not empty is sent; otherwise an update sends
// an empty string and a create leaves the key out.
void putOptional(QJsonObject &body, const QString &key, const std::optional<QString> &value, bool isUpdate)
{
    const QString trimmed = value ? value->trimmed() : QString();
    if (!trimmed.isEmpty())
        body.insert(key, trimmed);
    else if (isUpdate)
        body.insert(key, QString());
}

void putNumber(QJsonObject &body, const QString &key, std::optional<double> value, bool isUpdate)
{
    // Tests presence, not value, so a coordinate of 0.0 is sent as a number. A missing one goes
    // out as an empty string on an update.
    if (value)
        body.insert(key, *value);
    else if (isUpdate)
        body.insert(key, QString());
}

QJsonArray contactIds(const QSet<ContactKind> &kinds)
{
    QJsonArray ids;
    // Walks the fixed list of kinds rather than the set, whose iteration order is unspecified, so
    // equal sets give equal arrays.
    for (ContactKind kind : allContactKinds) {
        if (kinds.contains(kind))
            ids.append(contactKindWire().toWire(kind));
    }
    return ids;
}

// Equal sizes plus every current kind found in the previous set means the sets are equal; the size
// test catches a removed kind. Without a previous profile the answer is false, which makes an
// update send the contacts.
bool sameKinds(const QSet<ContactKind> &now, const std::optional<VenueProfile> &previous)
{
    return previous && previous->publicContacts.size() == now.size()
        && std::all_of(now.cbegin(), now.cend(),
                       [&previous](ContactKind kind) { return previous->publicContacts.contains(kind); });
}

} // namespace

// The first group of keys is sent every time, even when a text is empty. For the optional ones
// `isUpdate` decides whether a missing value is sent as empty or left out.
QJsonObject VenueMapper::profileToJson(const VenueProfile &profile, bool isUpdate,
                                       const std::optional<VenueProfile> &previous) const
{
    QJsonObject body;
    body.insert(QStringLiteral("name"), profile.name.trimmed());
    body.insert(QStringLiteral("address"), profile.address.line.trimmed());
    body.insert(QStringLiteral("city"), profile.address.city.trimmed());
    body.insert(QStringLiteral("country_code"), profile.address.countryCode);
    body.insert(QStringLiteral("facility_ids"), facilityIdsToWire(profile.facilityCodes));
    body.insert(QStringLiteral("is_active"), profile.isActive);

    putOptional(body, QStringLiteral("description"), profile.description, isUpdate);
    putOptional(body, QStringLiteral("timezone"), profile.timeZone, isUpdate);
    putOptional(body, QStringLiteral("phone"), profile.contacts.phone, isUpdate);
    putOptional(body, QStringLiteral("email"), profile.contacts.email, isUpdate);
    putOptional(body, QStringLiteral("website"), profile.contacts.website, isUpdate);
    putOptional(body, QStringLiteral("instagram"), profile.contacts.instagram, isUpdate);
    putOptional(body, QStringLiteral("facebook"), profile.contacts.facebook, isUpdate);
    // Both coordinates hang on the one optional location, so they are sent, emptied or left out
    // together.
    putNumber(body, QStringLiteral("latitude"),
              profile.location ? std::optional<double>(profile.location->latitude) : std::nullopt, isUpdate);
    putNumber(body, QStringLiteral("longitude"),
              profile.location ? std::optional<double>(profile.location->longitude) : std::nullopt, isUpdate);
    putOptional(body, QStringLiteral("rules"), profile.rules, isUpdate);
    putOptional(body, QStringLiteral("parking"), profile.parking, isUpdate);
    putOptional(body, QStringLiteral("accessibility"), profile.accessibility, isUpdate);

    // A create mentions publishing only when it is true; an update states it either way.
    if (isUpdate || profile.isPublished)
        body.insert(QStringLiteral("is_published"), profile.isPublished);

    // An update sends the contacts only if they differ from `previous`, and then an empty array is
    // possible when all were removed. A create sends them only if there are some.
    const bool sendContacts = isUpdate ? !sameKinds(profile.publicContacts, previous) : !profile.publicContacts.isEmpty();
    if (sendContacts)
        body.insert(QStringLiteral("public_contact_ids"), contactIds(profile.publicContacts));

    if (!isUpdate)
        body.insert(QStringLiteral("opening_hours"), weekToJson(profile.hours));
    return body;
}

namespace {

// Every day of the hours must be a weekday 1 to 7: anything else is a programming error, thrown
// as the contract failure of the day table.
void requireWeekdays(const WeeklyHours &hours)
{
    for (const WeeklyHours::Day &day : hours.days())
        wireDayOf(day.first);
}

} // namespace

// Gives one entry for each wire day, closed days included: those carry `is_working` false and no
// times.
QJsonArray VenueMapper::weekToJson(const WeeklyHours &hours) const
{
    // The loop asks only for days of the table, so without this check a day outside it would be
    // dropped silently.
    requireWeekdays(hours);
    QJsonArray days;
    for (int wireDay = 0; wireDay < int(DayOfWeek::weekdays.size()); ++wireDay) {
        QJsonObject day{{QStringLiteral("day"), wireDay}};
        const std::optional<DailyTimeRange> range = hours.on(*DayOfWeek::weekdayOf(wireDay));
        day.insert(QStringLiteral("is_working"), range.has_value());
        if (range) {
            day.insert(QStringLiteral("open_time"), range->start.hhmm());
            day.insert(QStringLiteral("close_time"), range->end.hhmm());
        }
        days.append(day);
    }
    return days;
}

namespace {

// What a row must change to hold `range` (absent: closed); empty when nothing.
QJsonObject changeOf(const std::optional<DailyTimeRange> &range, const OpeningHourModel &row)
{
    // Holds only the keys that differ. A row open 10:00 to 18:00 that should be open 10:00 to
    // 20:00 yields just `close_time`; a closed row with the right times yields just `is_working`.
    QJsonObject change;
    if (!range) {
        // Closing a day leaves its stored times alone, and a row already closed needs no change
        // even if its times differ.
        if (row.isWorking)
            change.insert(QStringLiteral("is_working"), false);
        return change;
    }
    if (!row.isWorking)
        change.insert(QStringLiteral("is_working"), true);
    if (range->start != row.openTime)
        change.insert(QStringLiteral("open_time"), range->start.hhmm());
    if (range->end != row.closeTime)
        change.insert(QStringLiteral("close_time"), range->end.hhmm());
    return change;
}

} // namespace

// Compares the wanted week with the server's rows in two passes, first the listed days and then
// open days that have no row. An empty result means there is nothing to save.
QList<DayChange> VenueMapper::hourChanges(const WeeklyHours &hours, const QList<OpeningHourModel> &rows) const
{
    requireWeekdays(hours);
    QList<DayChange> changes;
    // Keeps at most one change per wire day: if two rows for the same day both differ, the later
    // change takes the place of the earlier one.
    const auto put = [&changes](DayChange dayChange) {
        for (DayChange &existing : changes) {
            if (existing.wireDay == dayChange.wireDay) {
                existing = std::move(dayChange);
                return;
            }
        }
        changes.append(std::move(dayChange));
    };

    QSet<int> listed;
    for (const OpeningHourModel &row : rows) {
        // Noted even when the row needs no change, so that the second pass does not treat the day
        // as missing.
        listed.insert(row.day);
        const QJsonObject change = changeOf(hours.on(row.day), row);
        if (!change.isEmpty())
            put(DayChange{wireDayOf(row.day), change, false});
    }
    // Days the server did not list: an open one would otherwise never be saved.
    for (int wireDay = 0; wireDay < int(DayOfWeek::weekdays.size()); ++wireDay) {
        const int weekday = *DayOfWeek::weekdayOf(wireDay);
        const std::optional<DailyTimeRange> range = hours.on(weekday);
        // `listed` holds weekdays, not wire days, hence the converted number. An unlisted day that
        // is closed needs no entry.
        if (listed.contains(weekday) || !range)
            continue;
        // There is no row to compare with, so all three values are sent. The final `true` sets
        // this apart from a change to a listed row, which carries `false`.
        put(DayChange{wireDay,
                      QJsonObject{{QStringLiteral("is_working"), true},
                                  {QStringLiteral("open_time"), range->start.hhmm()},
                                  {QStringLiteral("close_time"), range->end.hhmm()}},
                      true});
    }
    return changes;
}

} // namespace velmora
