/*
 * Reads booking links from the server's JSON and holds the tables that pair kinds and statuses
 * with their numbers. fromJson() fills a local model key by key, so when a reader throws, the
 * caller gets no half-filled one. The two helpers decide when a text or the contact counts as
 * absent.
 */
#include "features/booking_links/data/booking_link_models.h"

#include "network/json_read.h"

namespace velmora {

namespace {

// A text that is blank after trimming counts as absent.
std::optional<QString> linkTextOrNone(const QJsonObject &json, QAnyStringView key)
{
    const std::optional<QString> text = JsonRead::strOrNull(json, key);
    // Trimming serves the test only; a text that is not blank is returned with its outer blanks.
    return text && !text->trimmed().isEmpty() ? text : std::nullopt;
}

std::optional<LinkContact> linkContactOf(const QJsonObject &json)
{
    // The phone decides: without it the names and the e-mail are not even read.
    const QJsonValue phone = JsonRead::value(json, u"contact_phone");
    if (!phone.isString())
        return std::nullopt;
    LinkContact contact;
    contact.phone = phone.toString();
    // A missing name becomes an empty text, whereas a missing or blank e-mail stays absent.
    contact.firstName = JsonRead::strOrNull(json, u"contact_first_name").value_or(QString());
    contact.lastName = JsonRead::strOrNull(json, u"contact_last_name").value_or(QString());
    contact.email = linkTextOrNone(json, u"contact_email");
    return contact;
}

} // namespace

const WireEnum<BookingLinkKind> &bookingLinkKindWire()
{
    // The place in the list of values is the number on the wire, so the order must stay: general
    // comes first and is 0. The table is built once, on the first call.
    static const WireEnum<BookingLinkKind> table(
        QStringLiteral("BookingLinkKind"), QStringLiteral("BookingLinkKind"),
        {QStringLiteral("general"), QStringLiteral("personal"), QStringLiteral("unknown")},
        {BookingLinkKind::general, BookingLinkKind::personal}, BookingLinkKind::unknown);
    return table;
}

const WireEnum<BookingLinkStatus> &bookingLinkStatusWire()
{
    // A status inserted before `used` would move that one from 2 to 3 and misread the server's
    // answers.
    static const WireEnum<BookingLinkStatus> table(
        QStringLiteral("BookingLinkStatus"), QStringLiteral("BookingLinkStatus"),
        {QStringLiteral("active"), QStringLiteral("off"), QStringLiteral("used"), QStringLiteral("expired"),
         QStringLiteral("unknown")},
        {BookingLinkStatus::active, BookingLinkStatus::off, BookingLinkStatus::used, BookingLinkStatus::expired},
        BookingLinkStatus::unknown);
    return table;
}

BookingLinkModel BookingLinkModel::fromJson(const QJsonObject &json)
{
    BookingLinkModel model;
    model.id = JsonRead::str(json, u"id");
    model.code = JsonRead::str(json, u"code");
    model.kind = JsonRead::wire(json, u"kind", bookingLinkKindWire());
    model.status = JsonRead::wire(json, u"status", bookingLinkStatusWire());
    // The same key is read a second time, now for the name of a status the table lacks.
    model.statusName = JsonRead::unknownName(json, u"status", bookingLinkStatusWire());
    model.isActive = JsonRead::boolean(json, u"is_active");
    model.name = linkTextOrNone(json, u"name");
    model.venueId = JsonRead::strOrNull(json, u"venue_id");
    model.venueName = JsonRead::strOrNull(json, u"venue_name");
    model.hallId = JsonRead::strOrNull(json, u"hall_id");
    model.hallName = JsonRead::strOrNull(json, u"hall_name");
    model.contact = linkContactOf(json);
    model.customerId = JsonRead::strOrNull(json, u"customer_id");
    model.expiresAt = JsonRead::dateTimeOrNull(json, u"expires_at");
    model.requestId = JsonRead::strOrNull(json, u"request_id");
    // A count that is absent reads as 0, so the model cannot tell the two apart.
    model.requestCount = JsonRead::countOrNull(json, u"request_count").value_or(0);
    model.pendingCount = JsonRead::countOrNull(json, u"pending_count").value_or(0);
    model.createdByName = JsonRead::strOrNull(json, u"created_by_name");
    model.createdAt = JsonRead::dateTime(json, u"created_at");
    return model;
}

} // namespace velmora
