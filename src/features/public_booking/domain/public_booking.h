#pragma once

// What a booking link's public page shows and what its visitor sends, without signing in: the link
// with the venues and halls it offers, the visitor's choice of hall, day, slot, guests and items,
// the visitor's details, and the request as its sender sees it (also read again by its status
// token). Lengths count the text as typed.

#include "core/failure.h"
#include "core/lookup.h"
#include "core/media_item.h"
#include "core/money.h"
#include "core/time_spans.h"
#include "features/booking_links/domain/booking_link.h"
#include "features/booking_requests/domain/market_request.h"
#include "features/bookings/domain/booking_request.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace velmora {

// One hall a link offers, as a space that can be booked: the hall alone, no turnover buffer, its
// sessions priced in the link's currency and, when it takes bookings by the hour, its hourly terms.
struct OfferedHall {
    BookableSpace space;
    std::optional<QString> description;
    QList<MediaItem> images;

    const QString &id() const { return space.ref.id; }
    const QString &name() const { return space.name; }

    friend bool operator==(const OfferedHall &, const OfferedHall &) = default;
};

struct OfferedVenue {
    QString id;
    QString name;
    std::optional<QString> city;
    std::optional<QString> address;
    QList<MediaItem> images;
    QList<OfferedHall> halls;

    friend bool operator==(const OfferedVenue &, const OfferedVenue &) = default;
};

// The link as its visitor sees it. A closed link arrives without a currency and offers nothing.
struct PublicBookingLink {
    QString code;
    BookingLinkStatus status = BookingLinkStatus::unknown;
    std::optional<QString> statusName; // the server's name of a status this client does not know
    QString organizationName;
    std::optional<Currency> currency;
    std::optional<LinkContact> contact; // the person a personal link was made for
    // The status token of the request already sent through this link.
    std::optional<QString> requestToken;
    QList<OfferedVenue> venues; // empty whenever the currency is absent

    // The venue and hall of the first hall with that id, venues and halls in order.
    std::optional<std::pair<OfferedVenue, OfferedHall>> hall(const std::optional<QString> &hallId) const;
    std::optional<OfferedVenue> venue(const QString &venueId) const;
    bool isOpen() const { return status == BookingLinkStatus::active; }

    friend bool operator==(const PublicBookingLink &, const PublicBookingLink &) = default;
};

// The validation keys of the public flow's choice and details (the couple's are BookingFields').
namespace PublicBookingFields {
inline const QString hallId = QStringLiteral("hallId");
inline const QString eventDate = QStringLiteral("eventDate");
inline const QString sessionId = QStringLiteral("sessionId");
inline const QString guests = QStringLiteral("guests");
inline const QString endsAt = QStringLiteral("endsAt");
inline const QString eventType = QStringLiteral("eventType");
inline const QString title = QStringLiteral("title");
inline const QString message = QStringLiteral("message");
inline const QString contactFirstName = QStringLiteral("contactFirstName");
inline const QString contactLastName = QStringLiteral("contactLastName");
inline const QString contactPhone = QStringLiteral("contactPhone");
inline const QString contactEmail = QStringLiteral("contactEmail");
} // namespace PublicBookingFields

namespace PublicBookingLimits {
inline constexpr int title = 120;
inline constexpr int message = 1000;
inline constexpr int contactName = 100;
} // namespace PublicBookingLimits

// What the visitor picked.
struct ClientChoice {
    std::optional<QString> hallId;
    std::optional<QDate> date;
    std::optional<BookingSlot> slot;
    int guests = 0;
    QList<ItemSelection> items;

    // The day with the slot's range; nothing without either.
    std::optional<EventWindow> window() const;

    // The values to replace; what is not given stays. The hall is always kept and the day cannot
    // be emptied; `clearSlot` empties the slot whatever `slot` says.
    struct Changes {
        bool clearSlot = false;
        std::optional<QDate> date = std::nullopt;
        std::optional<int> guests = std::nullopt;
        std::optional<QList<ItemSelection>> items = std::nullopt;
        std::optional<BookingSlot> slot = std::nullopt;
    };
    ClientChoice copyWith(const Changes &changes) const;

    // hallId, eventDate, sessionId (the slot) and guests required; an hourly slot that starts when
    // it ends is `invalidRange` on endsAt. Against the offered hall, when given: guests within its
    // range (outOfRange), a session it lists (sessionId invalidFormat), hours only where it takes
    // them (sessionId invalidFormat), whole hours (endsAt invalidFormat) from its least to its most
    // (endsAt outOfRange). The first reason of each key is kept; null when nothing failed.
    ValidationFailurePtr validate(const std::optional<OfferedHall> &hall) const;

    friend bool operator==(const ClientChoice &, const ClientChoice &) = default;
};

// What the visitor told about the event and themselves; texts empty when not given.
struct ClientDetails {
    std::optional<QString> eventTypeId; // the id of an event-type lookup
    QString title;
    QString message;
    QString firstName;
    QString lastName;
    QString phone;
    QString email;
    EventCouple couple;

    struct Changes {
        std::optional<EventCouple> couple = std::nullopt;
        std::optional<QString> email = std::nullopt;
        std::optional<QString> eventTypeId = std::nullopt;
        std::optional<QString> firstName = std::nullopt;
        std::optional<QString> lastName = std::nullopt;
        std::optional<QString> message = std::nullopt;
        std::optional<QString> phone = std::nullopt;
        std::optional<QString> title = std::nullopt;
    };
    ClientDetails copyWith(const Changes &changes) const;

    // eventType required; title at most 120 and message at most 1000; contactFirstName and
    // contactLastName required and at most 100; contactPhone required, then the shared phone rule;
    // contactEmail the e-mail rule when not blank; the couple's names and phones. Null when valid.
    ValidationFailurePtr validate() const;

    friend bool operator==(const ClientDetails &, const ClientDetails &) = default;
};

// A request as its sender sees it: the answer of sending it and of its status page.
struct SentRequest {
    QString number;
    MarketRequestStatus status = MarketRequestStatus::unknown;
    std::optional<QString> unknownStatusName;
    QString statusToken;
    QString organizationName;
    QString venueName;
    std::optional<QString> venuePhone;
    QString hallName;
    EventWindow window; // in the request's zone
    std::optional<QString> sessionName; // absent for a request by the hour
    Lookup eventType;
    int guests = 0;
    std::optional<QString> title;
    QList<RequestedItem> items;
    std::optional<Money> estimate; // only with both a total and a currency
    std::optional<QString> declineReason;
    std::optional<QString> bookingReference;

    friend bool operator==(const SentRequest &, const SentRequest &) = default;
};

} // namespace velmora
