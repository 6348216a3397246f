#pragma once

// The wire forms of the public booking answers. Every reader is strict: a missing required key or
// a value of the wrong type fails the whole answer with the readers' ContractException naming the
// key. An unknown status reads as `unknown` with the server's name kept; an item or an extra of a
// kind or unit this client does not know is kept without it, and the mapper drops it.

#include "features/bookings/data/booking_models.h"
#include "features/catalog/domain/catalog.h"
#include "features/public_booking/domain/hall_calendar.h"
#include "features/public_booking/domain/public_booking.h"
#include "network/wire_enum.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace velmora {

// "CalendarDayState": free 0, partlyBooked 1, booked 2, unavailable 3; fallback unknown.
const WireEnum<DayState> &dayStateWire();

// A currency object {"id", "symbol", "decimal_places"}; null or missing gives none.
std::optional<Currency> publicCurrencyOf(const QJsonObject &json, QAnyStringView key);

struct PublicHallModel {
    QString id;
    QString name;
    qint64 minGuests = 0;
    qint64 maxGuests = 0;
    QList<SpaceSessionModel> sessions;
    std::optional<QString> description;
    std::optional<Lookup> setting;
    QList<Lookup> facilities;
    QList<MediaItem> images;
    std::optional<double> hourlyRate; // read only when "hourly_enabled" is exactly true
    std::optional<qint64> hourlyMinHours;
    std::optional<qint64> hourlyMaxHours;

    static PublicHallModel fromJson(const QJsonObject &json);
};

struct PublicVenueModel {
    QString id;
    QString name;
    std::optional<QString> timezone;
    std::optional<QString> city;
    std::optional<QString> address;
    std::optional<QString> phone;
    QList<MediaItem> images;
    QList<PublicHallModel> halls;

    static PublicVenueModel fromJson(const QJsonObject &json);
};

struct PublicBookingLinkModel {
    QString code;
    BookingLinkKind kind = BookingLinkKind::unknown;
    BookingLinkStatus status = BookingLinkStatus::unknown;
    std::optional<QString> statusName;
    QString organizationName;
    std::optional<Currency> currency; // none: a closed link
    std::optional<QString> venueId;
    std::optional<QString> hallId;
    std::optional<LinkContact> contact;
    std::optional<QString> requestToken;
    std::optional<qint64> minimumNoticeHours;
    std::optional<qint64> bookingHorizonMonths;
    QList<PublicVenueModel> venues;

    static PublicBookingLinkModel fromJson(const QJsonObject &json);
};

struct PublicExtraModel {
    QString name;
    double price = 0;
    PricingUnit unit = PricingUnit::flat;
};

struct PublicItemModel {
    QString id;
    std::optional<CatalogKind> kind; // none: absent, null or unknown
    QString name;
    std::optional<QString> description;
    double price = 0;
    std::optional<PricingUnit> priceUnit; // none: absent, null or unknown
    QList<MediaItem> images;
    QStringList includedItems;
    QList<PublicExtraModel> extras; // those of a unit this client does not know are left out
    std::optional<GuestRange> guests; // only with both "min_guests" and "max_guests"

    static PublicItemModel fromJson(const QJsonObject &json);
};

struct SentRequestModel {
    QString number;
    MarketRequestStatus status = MarketRequestStatus::unknown;
    std::optional<QString> statusName;
    QString statusToken;
    QString organizationName;
    QString venueName;
    QString hallName;
    std::optional<QString> venuePhone;
    EventTimesModel times;
    std::optional<QString> timezone;
    std::optional<QString> sessionName;
    Lookup eventType;
    qint64 guests = 0;
    std::optional<QString> title;
    QList<RequestedItem> items;
    std::optional<double> estimatedTotal;
    std::optional<Currency> currency;
    QString contactName; // first and last name, joined and trimmed
    std::optional<QString> declineReason;
    std::optional<QString> bookingReference;
    QDateTime expiresAt;
    QDateTime createdAt;

    static SentRequestModel fromJson(const QJsonObject &json);
};

// One day of a hall's month: the busy spans as the instants they start and end.
struct CalendarDayModel {
    QDate date;
    DayState state = DayState::unknown;
    QHash<QString, DayState> sessions; // a repeated session id keeps the last state
    QList<std::pair<QDateTime, QDateTime>> busy;

    static CalendarDayModel fromJson(const QJsonObject &json);
};

} // namespace velmora
