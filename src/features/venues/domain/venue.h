#pragma once

#include "core/failure.h"
#include "core/geo_point.h"
#include "core/guest_range.h"
#include "core/local_time.h"
#include "core/media_item.h"
#include "features/venues/domain/velmora_listing.h"

#include <QHashFunctions>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

namespace velmora {

// A way to reach a venue that it may show publicly. WhatsApp has no field of its own: it uses the
// phone number.
enum class ContactKind { phone, whatsapp, email, website, instagram, facebook };

inline size_t qHash(ContactKind kind, size_t seed = 0) noexcept { return ::qHash(int(kind), seed); }

// Every contact kind, in order.
inline constexpr ContactKind allContactKinds[] = {ContactKind::phone,     ContactKind::whatsapp,
                                                  ContactKind::email,     ContactKind::website,
                                                  ContactKind::instagram, ContactKind::facebook};

struct ContactInfo {
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> website;
    std::optional<QString> instagram;
    std::optional<QString> facebook;

    // The trimmed field of a kind (the phone for phone and WhatsApp); absent when it is absent or
    // blank.
    std::optional<QString> valueOf(ContactKind kind) const;

    friend bool operator==(const ContactInfo &, const ContactInfo &) = default;
};

struct Address {
    QString line;        // street address
    QString city;
    QString countryCode; // from the reference list "countries"

    friend bool operator==(const Address &, const Address &) = default;
};

// A venue's opening hours: weekday (1 Monday … 7 Sunday) → the day's range. A weekday that is not
// there is closed; a range may end after midnight (end before start). The days keep the order in
// which they were set.
class WeeklyHours {
public:
    using Day = std::pair<int, DailyTimeRange>;

    WeeklyHours() = default;
    explicit WeeklyHours(QList<Day> days);

    const QList<Day> &days() const { return m_days; }
    // The day's range, or absent when the day is closed.
    std::optional<DailyTimeRange> on(int weekday) const;
    // A copy with the day set to `range`, or closed when `range` is absent. The other days keep
    // their order; a day that is set comes after them.
    WeeklyHours withDay(int weekday, std::optional<DailyTimeRange> range) const;

    // Equal when the same days are open with the same ranges, whatever their order.
    friend bool operator==(const WeeklyHours &a, const WeeklyHours &b);

private:
    QList<Day> m_days;
};

// Everything the venue form edits.
struct VenueProfile {
    QString name;
    QString description; // empty when there is none
    Address address;
    QString timeZone; // IANA name
    std::optional<GeoPoint> location;
    ContactInfo contacts;
    WeeklyHours hours;
    std::optional<QString> rules;
    std::optional<QString> parking;
    std::optional<QString> accessibility;
    QSet<QString> facilityCodes;
    bool isActive = true;
    bool isPublished = false;
    QSet<ContactKind> publicContacts;

    // The same profile with other facilities, or another location (absent clears it).
    VenueProfile withFacilityCodes(QSet<QString> codes) const;
    VenueProfile withLocation(std::optional<GeoPoint> point) const;

    // The kinds, in `ContactKind` order, that are public and have a value.
    QList<ContactKind> shownContacts() const;

    // The checks run before a save; null when every check passes. Keys: name, description, address,
    // city, countryCode, phone, email, website, instagram, facebook, rules, parking, accessibility,
    // latitude, longitude, and "openingHours.<weekday>" for a day whose start equals its end.
    ValidationFailurePtr validate() const;

    friend bool operator==(const VenueProfile &, const VenueProfile &) = default;
};

// The keys of a venue profile's fields in validation failures, the profile form's fields.
namespace VenueFields {
inline const QString name = QStringLiteral("name");
inline const QString description = QStringLiteral("description");
inline const QString address = QStringLiteral("address");
inline const QString city = QStringLiteral("city");
inline const QString countryCode = QStringLiteral("countryCode");
inline const QString timezone = QStringLiteral("timezone");
inline const QString phone = QStringLiteral("phone");
inline const QString email = QStringLiteral("email");
inline const QString website = QStringLiteral("website");
inline const QString instagram = QStringLiteral("instagram");
inline const QString facebook = QStringLiteral("facebook");
inline const QString rules = QStringLiteral("rules");
inline const QString parking = QStringLiteral("parking");
inline const QString accessibility = QStringLiteral("accessibility");
inline const QString latitude = QStringLiteral("latitude");
inline const QString longitude = QStringLiteral("longitude");
inline const QString openingHours = QStringLiteral("openingHours");
// A weekday's row of the opening hours: "openingHours.1" … "openingHours.7".
QString openingHoursDay(int weekday);
} // namespace VenueFields

// A saved venue.
struct Venue {
    QString id;
    VenueProfile profile;
    std::optional<VelmoraHidden> hidden;
    std::optional<QString> slug;
    QList<MediaItem> images; // the first is the cover; changed only through the gallery
    int hallCount = 0;
    std::optional<GuestRange> guestRange;

    VelmoraListing listing() const { return venueListing(profile.isPublished, profile.isActive, hidden); }

    friend bool operator==(const Venue &, const Venue &) = default;
};

// One row of the venue list, as other modules read venues.
struct VenueSummary {
    QString id;
    QString name;
    QString city;
    int hallCount = 0;
    bool isActive = true;
    std::optional<MediaItem> cover;
    std::optional<GuestRange> guestRange;
    bool isPublished = false;
    std::optional<VelmoraHidden> hidden;

    VelmoraListing listing() const { return venueListing(isPublished, isActive, hidden); }

    friend bool operator==(const VenueSummary &, const VenueSummary &) = default;
};

} // namespace velmora
