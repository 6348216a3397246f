#pragma once

#include "features/booking_links/domain/booking_link.h"
#include "network/wire_enum.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>

namespace velmora {

// "BookingLinkKind": general 0, personal 1; any other number reads as `unknown`, which has none.
const WireEnum<BookingLinkKind> &bookingLinkKindWire();
// "BookingLinkStatus": active 0, off 1, used 2, expired 3; any other number reads as `unknown`
// with the server's name kept.
const WireEnum<BookingLinkStatus> &bookingLinkStatusWire();

// One link object as the server sends it, read strictly: a missing required key or a value of the
// wrong type fails the whole read with the reader's ContractException.
struct BookingLinkModel {
    QString id;
    QString code;
    BookingLinkKind kind = BookingLinkKind::unknown;
    BookingLinkStatus status = BookingLinkStatus::unknown;
    std::optional<QString> statusName;
    bool isActive = false;
    std::optional<QString> name; // absent when blank
    std::optional<QString> venueId;
    std::optional<QString> venueName;
    std::optional<QString> hallId;
    std::optional<QString> hallName;
    // The contact exists only when "contact_phone" is a text.
    std::optional<LinkContact> contact;
    std::optional<QString> customerId;
    std::optional<QDateTime> expiresAt;
    std::optional<QString> requestId;
    int requestCount = 0;
    int pendingCount = 0;
    std::optional<QString> createdByName;
    QDateTime createdAt;

    static BookingLinkModel fromJson(const QJsonObject &json);
};

} // namespace velmora
