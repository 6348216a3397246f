/*
 * Turns read booking request models into domain records, and user input into request bodies and
 * query entries. It keeps no state: what depends on the venue or the organization, the zone and
 * the currency, is passed in by the caller, which must have both before it maps. In the bodies an
 * absent optional becomes an absent key, while the query uses an invalid QVariant for a value that
 * isn't set.
 */
#include "features/booking_requests/data/market_request_mapper.h"

#include <QVariant>

namespace velmora {

namespace {

// An empty number list means no filter; the invalid QVariant marks the entry as unset, where an
// empty string would still be a value.
QVariant requestQueryNumbers(const QString &numbers)
{
    return numbers.isEmpty() ? QVariant() : QVariant(numbers);
}

} // namespace

MarketRequest MarketRequestMapper::toDomain(const MarketRequestModel &model, const WireZone &zone,
                                            const Currency &currency) const
{
    MarketRequest request;
    request.id = model.id;
    request.number = model.number;
    request.status = model.status;
    // The server's own name survives only beside the `unknown` status, so a known status never
    // carries a leftover name.
    request.unknownStatusName = model.status == MarketRequestStatus::unknown ? model.unknownStatusName : std::nullopt;
    request.venueName = model.venueName;
    request.hallName = model.hallName;
    request.window = model.times.on(zone);
    request.sessionId = model.sessionId;
    request.sessionName = model.sessionName;
    request.eventType = model.eventType;
    request.guests = model.guests;
    request.message = model.message;
    request.contact = model.contact;
    request.couple = model.couple;
    request.expiresAt = model.expiresAt;
    request.decidedAt = model.decidedAt;
    request.decidedByName = model.decidedByName;
    request.declineReason = model.declineReason;
    request.cancelReason = model.cancelReason;
    request.bookingId = model.bookingId;
    request.bookingReference = model.bookingReference;
    request.customerId = model.customerId;
    request.allowedActions = model.allowedActions;
    request.createdAt = model.createdAt;
    request.conflicts.reserve(model.conflicts.size());
    // Uses the same zone as the event window, so the conflicts and the window can be compared on
    // one clock.
    for (const ConflictModel &conflict : model.conflicts)
        request.conflicts.append(conflict.on(zone));
    request.customerMatch = model.customerMatch;
    request.channel = model.channel;
    request.linkName = model.linkName;
    request.title = model.title;
    request.items = model.items;
    // The model holds a bare number; it becomes money only here, where the currency is known.
    // Without an estimate the field stays empty rather than zero.
    if (model.estimatedTotal)
        request.estimatedTotal = Money::fromMajor(*model.estimatedTotal, currency);
    request.language = model.language;
    request.statusToken = model.statusToken;
    return request;
}

QJsonObject MarketRequestMapper::acceptToJson(const AcceptRequestInput &input) const
{
    QJsonObject body;
    if (input.customerId)
        body.insert(QStringLiteral("customer_id"), *input.customerId);
    if (input.holdHours)
        body.insert(QStringLiteral("hold_hours"), *input.holdHours);
    // `false` is expressed by leaving the key out, so the body never holds "commit": false.
    if (input.commit)
        body.insert(QStringLiteral("commit"), true);
    return body;
}

QJsonObject MarketRequestMapper::declineToJson(const DeclineRequestInput &input) const
{
    QJsonObject body;
    if (const std::optional<QString> reason = input.trimmedReason())
        body.insert(QStringLiteral("reason"), *reason);
    return body;
}

ApiQuery MarketRequestMapper::filterToQuery(const MarketRequestFilter &filter) const
{
    // The three keys are always listed; whether one counts is decided by its value. A filter with
    // only a venue gives a set "venue_id" and invalid "status" and "channel".
    return ApiQuery{
        {QStringLiteral("status"), requestQueryNumbers(marketRequestStatusWire().toWireSet(filter.statuses.values()))},
        {QStringLiteral("venue_id"), filter.venueId ? QVariant(*filter.venueId) : QVariant()},
        {QStringLiteral("channel"), requestQueryNumbers(requestChannelWire().toWireSet(filter.channels.values()))},
    };
}

} // namespace velmora
