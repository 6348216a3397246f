#pragma once

// The wire form of a booking request. The reader is strict: a missing required key or a value of
// the wrong type fails the whole answer with the readers' ContractException naming the key.
// Unknown statuses and channels are no error (they read as `unknown`, the status keeping the
// server's name); unknown actions are skipped.

#include "features/booking_requests/domain/market_request.h"
#include "features/bookings/data/booking_models.h"
#include "network/wire_enum.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace velmora {

// "MarketRequestStatus": pending 0, accepted 1, declined 2, cancelled 3, expired 4; fallback unknown.
const WireEnum<MarketRequestStatus> &marketRequestStatusWire();
// "RequestAction": accept 0, decline 1, cancel 2; no fallback (lists skip unknown numbers).
const WireEnum<MarketRequestAction> &requestActionWire();
// "RequestChannel": velmora 0, bookingLink 1; fallback unknown.
const WireEnum<RequestChannel> &requestChannelWire();

struct MarketRequestModel {
    QString id;
    QString number;
    MarketRequestStatus status = MarketRequestStatus::unknown;
    std::optional<QString> unknownStatusName;
    QString venueId; // kept by the repository, not by the record
    QString venueName;
    QString hallId;
    QString hallName;
    EventTimesModel times;
    std::optional<QString> sessionId;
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
    QList<ConflictModel> conflicts;
    std::optional<RequestCustomerMatch> customerMatch;
    RequestChannel channel = RequestChannel::velmora;
    std::optional<QString> bookingLinkId;
    std::optional<QString> linkName;
    std::optional<QString> title;
    QList<RequestedItem> items;
    std::optional<double> estimatedTotal;
    QString language;
    std::optional<QString> statusToken;

    static MarketRequestModel fromJson(const QJsonObject &json);
};

} // namespace velmora
