#pragma once

#include "core/failure.h"
#include "core/guest_range.h"
#include "core/local_time.h"
#include "core/media_item.h"
#include "core/money.h"
#include "features/venues/domain/velmora_listing.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// Whether a hall is indoors, outdoors or both; `unknown` for a value this client does not know
// (the hall keeps the server's name of it).
enum class HallSetting { indoor, outdoor, mixed, unknown };

// How the marketplace shows a hall's price: the lowest price as a starting price, or "on request";
// `unknown` as for the setting.
enum class PriceDisplay { startingPrice, onRequest, unknown };

// The kind of a bookable space; `unknown` for a kind the server sends that this client does not
// know (a booking of such a space can be read but not edited).
enum class SpaceKind { hall, combined, unknown };

// A fixed bookable slot of a hall, such as an evening session. The range may end after midnight.
struct HallSession {
    std::optional<QString> id; // absent until saved
    QString name;
    DailyTimeRange range;
    Money price; // in the organization currency

    friend bool operator==(const HallSession &, const HallSession &) = default;
};

// Booking by the hour.
struct HourlyPricing {
    Money rate; // one hour, in the organization currency
    int minHours = 1;
    int maxHours = 1;

    friend bool operator==(const HourlyPricing &, const HourlyPricing &) = default;
};

// What the hall form edits.
struct HallDetails {
    QString name;
    QString description; // empty when there is none
    HallSetting setting = HallSetting::indoor;
    std::optional<QString> settingName; // the server's name of an unknown setting
    GuestRange guestRange;
    QList<HallSession> sessions;
    std::optional<HourlyPricing> hourly;
    int turnoverBufferMinutes = 0;
    QSet<QString> facilityCodes;
    bool isActive = true;
    bool isPublished = false;
    PriceDisplay priceDisplay = PriceDisplay::startingPrice;
    std::optional<QString> priceDisplayName; // the server's name of an unknown price display

    bool bookableBySession() const { return !sessions.isEmpty(); }
    bool bookableByHour() const { return hourly.has_value(); }
    // The same details with other facilities; everything else, the raw names included, stays.
    HallDetails withFacilityCodes(QSet<QString> codes) const;

    // The hall's listing inside a venue with the given listing: unpublished, else inactive, else
    // shown when the venue is shown, else venueHidden.
    VelmoraListing listingIn(VelmoraListing venue) const;

    // The checks run before a save; null when every rule holds. Keys: name, description,
    // minGuests, maxGuests, hourlyEnabled, turnoverBufferMinutes, "sessions.<i>.name",
    // "sessions.<i>.endTime", "sessions.<i>.price", "sessions.<i>.startTime", hourlyRate,
    // hourlyMinHours, hourlyMaxHours. The later of two clashing sessions carries the failure.
    ValidationFailurePtr validate() const;

    friend bool operator==(const HallDetails &, const HallDetails &) = default;
};

// A saved hall.
struct Hall {
    QString id;
    QString venueId;
    HallDetails details;
    QList<MediaItem> images; // the first is the cover; changed only through the gallery
    std::optional<VelmoraHidden> hidden;
    std::optional<QString> slug;

    // As the details' listing; a shown hall with the take-down mark gives hiddenByVelmora.
    VelmoraListing listingIn(VelmoraListing venue) const;

    friend bool operator==(const Hall &, const Hall &) = default;
};

// Several halls of one venue sold together as one larger space.
struct CombinedSpaceDetails {
    QString name;
    QStringList hallIds;
    GuestRange guestRange;
    bool isActive = true;

    // The checks run before a save; null when every rule holds. Keys: name, hallIds, minGuests,
    // maxGuests.
    ValidationFailurePtr validate() const;
    // A capacity for a space made of `halls`: the largest minimum and the sum of the maximums
    // (0 to 0 for none).
    static GuestRange suggestCapacity(const QList<Hall> &halls);

    friend bool operator==(const CombinedSpaceDetails &, const CombinedSpaceDetails &) = default;
};

struct CombinedSpace {
    QString id;
    QString venueId;
    CombinedSpaceDetails details;

    friend bool operator==(const CombinedSpace &, const CombinedSpace &) = default;
};

// The keys of a hall's fields in validation failures, the hall form's fields; a session's fields
// are dotted paths under "sessions" ("sessions.2.price").
namespace HallFields {
inline const QString name = QStringLiteral("name");
inline const QString description = QStringLiteral("description");
inline const QString minGuests = QStringLiteral("minGuests");
inline const QString maxGuests = QStringLiteral("maxGuests");
inline const QString hourlyEnabled = QStringLiteral("hourlyEnabled");
inline const QString turnoverBufferMinutes = QStringLiteral("turnoverBufferMinutes");
inline const QString hourlyRate = QStringLiteral("hourlyRate");
inline const QString hourlyMinHours = QStringLiteral("hourlyMinHours");
inline const QString hourlyMaxHours = QStringLiteral("hourlyMaxHours");
inline const QString sessions = QStringLiteral("sessions");
QString sessionName(qsizetype index);
QString sessionStart(qsizetype index);
QString sessionEnd(qsizetype index);
QString sessionPrice(qsizetype index);
} // namespace HallFields

// The keys of a combined space's fields in validation failures.
namespace CombinedSpaceFields {
inline const QString name = QStringLiteral("name");
inline const QString hallIds = QStringLiteral("hallIds");
inline const QString minGuests = QStringLiteral("minGuests");
inline const QString maxGuests = QStringLiteral("maxGuests");
} // namespace CombinedSpaceFields

// What a new hall starts with before anyone types: no minimum of guests, an hour between events,
// and booking by the hour for 3 to 8 hours.
namespace NewHall {
inline constexpr int minGuests = 0;
inline constexpr int turnoverBufferMinutes = 60;
inline constexpr int hourlyMinHours = 3;
inline constexpr int hourlyMaxHours = 8;
} // namespace NewHall

} // namespace velmora
