#pragma once

// Booking requests: a contractor's wish to book a hall for one date and one session (or a span of
// hours), sent through a booking link or the marketplace site. The server keeps them, decides
// their status and lists the actions the signed-in member may take on each; the business accepts
// one (a hold, or a booking awaiting its deposit) or declines it with a reason.

#include "core/failure.h"
#include "core/lookup.h"
#include "core/money.h"
#include "core/time_spans.h"
#include "features/bookings/domain/booking_request.h"
#include "features/bookings/domain/quote.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// Where a request stands; `unknown` stands for a status this client does not know.
enum class MarketRequestStatus { pending, accepted, declined, cancelled, expired, unknown };
inline size_t qHash(MarketRequestStatus status, size_t seed = 0) noexcept { return ::qHash(int(status), seed); }

// What a member may do to a request (the wire calls it "RequestAction"; the name here keeps it
// apart from the network layer's interceptor step). `cancel` is read and kept, never offered.
enum class MarketRequestAction { accept, decline, cancel };
inline size_t qHash(MarketRequestAction action, size_t seed = 0) noexcept { return ::qHash(int(action), seed); }

// Where a request came from: the marketplace site or one of the business's booking links.
enum class RequestChannel { velmora, bookingLink, unknown };
inline size_t qHash(RequestChannel channel, size_t seed = 0) noexcept { return ::qHash(int(channel), seed); }

// The person who asked.
struct RequestContact {
    QString firstName;
    QString lastName;
    QString phone;
    std::optional<QString> email;

    // First name, one blank and last name, trimmed.
    QString name() const;

    friend bool operator==(const RequestContact &, const RequestContact &) = default;
};

// A contractor already on file with the same phone or e-mail as the contact, found by the server.
struct RequestCustomerMatch {
    QString customerId;
    QString name;
    QString phone;
    std::optional<QString> email;

    friend bool operator==(const RequestCustomerMatch &, const RequestCustomerMatch &) = default;
};

// One item the contractor chose in the public flow.
struct RequestedItem {
    QString name;
    int quantity = 1;
    std::optional<int> hours;
    QStringList extras;

    friend bool operator==(const RequestedItem &, const RequestedItem &) = default;
};

// One request as the client keeps it.
struct MarketRequest {
    QString id;
    QString number;
    MarketRequestStatus status = MarketRequestStatus::unknown;
    std::optional<QString> unknownStatusName; // only with `unknown`
    QString venueName;
    QString hallName;
    EventWindow window; // in the venue's zone
    std::optional<QString> sessionId; // absent: a request by the hour
    std::optional<QString> sessionName;
    Lookup eventType;
    int guests = 0;
    std::optional<QString> message;
    RequestContact contact;
    EventCouple couple;
    QDateTime expiresAt;
    std::optional<QDateTime> decidedAt;
    std::optional<QString> decidedByName;
    std::optional<QString> declineReason;
    std::optional<QString> cancelReason;
    std::optional<QString> bookingId;
    std::optional<QString> bookingReference;
    std::optional<QString> customerId;
    QSet<MarketRequestAction> allowedActions;
    QDateTime createdAt;
    QList<SlotConflict> conflicts; // what takes the requested time now
    std::optional<RequestCustomerMatch> customerMatch;
    RequestChannel channel = RequestChannel::velmora;
    std::optional<QString> linkName;
    std::optional<QString> title;
    QList<RequestedItem> items;
    std::optional<Money> estimatedTotal;
    QString language = QStringLiteral("en"); // of the contractor's public pages
    std::optional<QString> statusToken;

    // False for a status this client does not know; otherwise whether the server allows it.
    bool can(MarketRequestAction action) const;

    friend bool operator==(const MarketRequest &, const MarketRequest &) = default;
};

// The inbox's query: an empty set does not filter, an absent venue means every venue.
struct MarketRequestFilter {
    QSet<MarketRequestStatus> statuses;
    std::optional<QString> venueId;
    QSet<RequestChannel> channels;

    friend bool operator==(const MarketRequestFilter &, const MarketRequestFilter &) = default;
};

// The validation keys of the two answers, shared by the rules, the server's errors and the sheets.
namespace MarketRequestFields {
inline const QString holdHours = QStringLiteral("holdHours");
inline const QString customerId = QStringLiteral("customerId");
inline const QString reason = QStringLiteral("reason");
} // namespace MarketRequestFields

namespace MarketRequestLimits {
inline constexpr int minHoldHours = 1;
inline constexpr int maxHoldHours = 720;
inline constexpr int declineReason = 500;
} // namespace MarketRequestLimits

// How a request is accepted.
struct AcceptRequestInput {
    std::optional<int> holdHours;     // absent: the organization's hold policy
    std::optional<QString> customerId; // absent: the server's match, or the contact as a new contractor
    bool commit = false;              // a booking awaiting its deposit instead of a hold

    // Hours given must lie in 1 to 720 (`outOfRange`); a commit takes no hours (`invalidFormat`).
    // Both on "holdHours", the first reason kept. Null when valid.
    ValidationFailurePtr validate() const;

    friend bool operator==(const AcceptRequestInput &, const AcceptRequestInput &) = default;
};

// How a request is declined.
struct DeclineRequestInput {
    std::optional<QString> reason;

    // The reason trimmed; absent when that is empty.
    std::optional<QString> trimmedReason() const;
    // The trimmed reason at most 500 characters ("reason": `tooLong`). Null when valid.
    ValidationFailurePtr validate() const;

    friend bool operator==(const DeclineRequestInput &, const DeclineRequestInput &) = default;
};

// The booking that acceptance placed.
struct AcceptedRequest {
    QString bookingId;
    QString bookingReference;

    friend bool operator==(const AcceptedRequest &, const AcceptedRequest &) = default;
};

} // namespace velmora
