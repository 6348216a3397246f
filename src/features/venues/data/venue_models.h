#pragma once

#include "core/geo_point.h"
#include "core/guest_range.h"
#include "core/local_time.h"
#include "core/media_item.h"
#include "core/paging.h"
#include "features/venues/domain/venue.h"
#include "network/wire_enum.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// "ContactKind": 0 phone, 1 whatsapp, 2 email, 3 website, 4 instagram, 5 facebook; no fallback
// (an unknown number in a list is skipped).
const WireEnum<ContactKind> &contactKindWire();

// The wire day of a weekday; ContractException "<weekday> has no number in DayOfWeek." for a
// number outside 1 to 7 (a programming error: valid records never hold one).
int wireDayOf(int weekday);

// Facility codes for a request: a code that is a decimal integer goes as a number, any other as
// its text; sorted, so that the same set always writes the same list.
QJsonArray facilityIdsToWire(const QSet<QString> &codes);

// The platform's take-down mark under "hidden_by_velmora": absent for null or missing; else
// "reason" (a text) and "hidden_at" (an instant, checked and not kept). Halls carry it too.
std::optional<VelmoraHidden> readVelmoraHidden(const QJsonObject &object);

// A venue as the backend sends it. Every key is read strictly; a wrong type fails with the
// reader's message naming the key.
struct VenueModel {
    QString id;
    QString name;
    QString description; // empty for null or missing
    QString address;
    QString city;
    QString countryCode;
    QString timezone;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> website;
    std::optional<QString> instagram;
    std::optional<QString> facebook;
    std::optional<GeoPoint> location; // only when both latitude and longitude are there
    std::optional<QString> rules;
    std::optional<QString> parking;
    std::optional<QString> accessibility;
    QStringList facilityIds;
    QList<MediaItem> images;
    int hallCount = 0;
    std::optional<GuestRange> guestRange; // only when both min_guests and max_guests are there
    bool isActive = false;
    bool isPublished = false;
    QSet<ContactKind> publicContacts;
    std::optional<VelmoraHidden> hidden;
    std::optional<QString> slug;

    static VenueModel fromJson(const QJsonObject &json);
};

// One row of a venue's opening hours: the weekday (1 Monday … 7 Sunday, converted from the wire
// day), whether it is a working day, and its times (carried by closed rows too).
struct OpeningHourModel {
    int day = 1;
    bool isWorking = false;
    LocalTime openTime;
    LocalTime closeTime;

    // Absent when "day" is null, missing or a wire day outside 0 to 6 (such rows are dropped); a
    // "day" that is not a lookup object with a numeric "id" is a contract failure.
    static std::optional<OpeningHourModel> fromJson(const QJsonObject &json);

    friend bool operator==(const OpeningHourModel &, const OpeningHourModel &) = default;
};

// One page of the venue list.
struct VenuePage {
    QList<VenueModel> venues;
    PageMeta meta;
};

} // namespace velmora
