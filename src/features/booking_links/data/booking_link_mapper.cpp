/*
 * Turns a link model into the domain record, and new links, changes and filters into what the
 * requests carry. Kinds and statuses get their numbers from the wire tables that reading uses too,
 * so both directions agree. Blank texts get no key in a new link's body, and an empty filter set
 * becomes a null query value.
 */
#include "features/booking_links/data/booking_link_mapper.h"

#include <QVariant>

namespace velmora {

namespace {

void putTrimmedText(QJsonObject &body, const QString &key, const QString &text)
{
    // The trimmed text is both tested and sent: " Ana " goes out as "Ana", while "   " adds no
    // key.
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty())
        body.insert(key, trimmed);
}

QVariant linkNumbers(const QString &numbers)
{
    // The null value marks the entry as having nothing to send, unlike an empty text.
    return numbers.isEmpty() ? QVariant() : QVariant(numbers);
}

} // namespace

BookingLink BookingLinkMapper::toDomain(const BookingLinkModel &model) const
{
    BookingLink link;
    link.id = model.id;
    link.code = model.code;
    link.kind = model.kind;
    link.status = model.status;
    // For a status the table knows, such as `used`, the name is dropped even if the model holds
    // one.
    link.statusName = model.status == BookingLinkStatus::unknown ? model.statusName : std::nullopt;
    link.isActive = model.isActive;
    link.name = model.name;
    link.venueName = model.venueName;
    link.hallName = model.hallName;
    link.contact = model.contact;
    // The instant stays the same: 22:00 UTC becomes 01:00 of the next day at UTC+3.
    link.expiresAt = model.expiresAt ? std::optional<QDateTime>(model.expiresAt->toLocalTime()) : std::nullopt;
    link.requestId = model.requestId;
    link.requestCount = model.requestCount;
    link.pendingCount = model.pendingCount;
    return link;
}

QJsonObject BookingLinkMapper::newLinkToJson(const NewBookingLink &link) const
{
    QJsonObject body{{QStringLiteral("kind"), bookingLinkKindWire().toWire(link.kind)}};
    if (link.venueId)
        body.insert(QStringLiteral("venue_id"), *link.venueId);
    if (link.hallId)
        body.insert(QStringLiteral("hall_id"), *link.hallId);
    if (link.kind == BookingLinkKind::general) {
        putTrimmedText(body, QStringLiteral("name"), link.name);
        return body;
    }
    if (link.customerId)
        body.insert(QStringLiteral("customer_id"), *link.customerId);
    putTrimmedText(body, QStringLiteral("contact_first_name"), link.contactFirstName);
    putTrimmedText(body, QStringLiteral("contact_last_name"), link.contactLastName);
    putTrimmedText(body, QStringLiteral("contact_phone"), link.contactPhone);
    putTrimmedText(body, QStringLiteral("contact_email"), link.contactEmail);
    body.insert(QStringLiteral("valid_days"), link.validDays);
    return body;
}

QJsonObject BookingLinkMapper::changesToJson(const BookingLinkChanges &changes) const
{
    return QJsonObject{{QStringLiteral("is_active"), changes.isActive}};
}

ApiQuery BookingLinkMapper::filterToQuery(const BookingLinkFilter &filter) const
{
    // Choosing the statuses active and used gives "0,2".
    return ApiQuery{
        {QStringLiteral("kind"), linkNumbers(bookingLinkKindWire().toWireSet(filter.kinds.values()))},
        {QStringLiteral("status"), linkNumbers(bookingLinkStatusWire().toWireSet(filter.statuses.values()))},
    };
}

} // namespace velmora
