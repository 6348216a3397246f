/*
 * Reads booking request JSON into models and holds the tables that tie wire numbers to statuses,
 * actions and channels. `fromJson` takes the object key by key through `JsonRead`, with small
 * local readers for blank texts, narrowed integers, requested items and the customer match.
 * Required keys use the plain readers and optional ones the `OrNull` forms, so the choice of
 * reader is what makes a key mandatory. Times and the couple come from the same flat object, not
 * from nested ones.
 */
#include "features/booking_requests/data/market_request_models.h"

#include "network/json_read.h"

namespace velmora {

namespace {

// A text that is blank after trimming counts as absent; any other text is kept as it came.
std::optional<QString> requestTextOrNone(const QJsonObject &json, QAnyStringView key)
{
    const std::optional<QString> text = JsonRead::strOrNull(json, key);
    return text && !text->trimmed().isEmpty() ? text : std::nullopt;
}

// The wire integer is 64-bit and is clamped rather than cut down to `int`: 3000000000 becomes
// 2147483647, where a plain cast would typically wrap to a negative number. Absent stays absent.
std::optional<int> requestIntOrNone(const QJsonObject &json, QAnyStringView key)
{
    const std::optional<qint64> value = JsonRead::intOrNull(json, key);
    return value ? std::optional<int>(int(std::clamp<qint64>(*value, INT_MIN, INT_MAX))) : std::nullopt;
}

RequestedItem requestedItemOf(const QJsonObject &json)
{
    // The result is dropped on purpose; the call stays because an item without a readable id must
    // fail the answer.
    JsonRead::str(json, u"item_id"); // checked, not kept
    RequestedItem item;
    item.name = JsonRead::str(json, u"name");
    // An item sent without a quantity counts as one, while missing hours stay absent, since no
    // number of hours can be assumed.
    item.quantity = requestIntOrNone(json, u"quantity").value_or(1);
    item.hours = requestIntOrNone(json, u"hours");
    item.extras = JsonRead::strings(json, u"extras");
    return item;
}

// The match as a whole may be missing, but once it is there its id, name and phone are required;
// only the email may be absent or blank.
std::optional<RequestCustomerMatch> customerMatchOf(const QJsonObject &json)
{
    const std::optional<QJsonObject> match = JsonRead::objectOrNull(json, u"customer_match");
    if (!match)
        return std::nullopt;
    return RequestCustomerMatch{JsonRead::str(*match, u"id"), JsonRead::str(*match, u"name"),
                                JsonRead::str(*match, u"phone"), requestTextOrNone(*match, u"email")};
}

} // namespace

// The position in the value list is the wire number, so 3 reads as cancelled; reordering the list
// would change what the server's numbers mean. `unknown` has a name but no place in that list, so
// it has no number to be sent as. The static table is built once, on the first call, and shared by
// reference afterwards.
const WireEnum<MarketRequestStatus> &marketRequestStatusWire()
{
    static const WireEnum<MarketRequestStatus> table(
        QStringLiteral("MarketRequestStatus"), QStringLiteral("MarketRequestStatus"),
        {QStringLiteral("pending"), QStringLiteral("accepted"), QStringLiteral("declined"), QStringLiteral("cancelled"),
         QStringLiteral("expired"), QStringLiteral("unknown")},
        {MarketRequestStatus::pending, MarketRequestStatus::accepted, MarketRequestStatus::declined,
         MarketRequestStatus::cancelled, MarketRequestStatus::expired},
        MarketRequestStatus::unknown);
    return table;
}

// Every action has a number and there is no fallback value, so the number of names equals the
// number of values. New actions go at the end to keep the present numbers.
const WireEnum<MarketRequestAction> &requestActionWire()
{
    static const WireEnum<MarketRequestAction> table(
        QStringLiteral("RequestAction"), QStringLiteral("MarketRequestAction"),
        {QStringLiteral("accept"), QStringLiteral("decline"), QStringLiteral("cancel")},
        {MarketRequestAction::accept, MarketRequestAction::decline, MarketRequestAction::cancel});
    return table;
}

// As with the statuses, `unknown` is named but has no number, so a filter on it alone adds nothing
// to the query.
const WireEnum<RequestChannel> &requestChannelWire()
{
    static const WireEnum<RequestChannel> table(
        QStringLiteral("RequestChannel"), QStringLiteral("RequestChannel"),
        {QStringLiteral("velmora"), QStringLiteral("bookingLink"), QStringLiteral("unknown")},
        {RequestChannel::velmora, RequestChannel::bookingLink}, RequestChannel::unknown);
    return table;
}

MarketRequestModel MarketRequestModel::fromJson(const QJsonObject &json)
{
    MarketRequestModel model;
    model.id = JsonRead::str(json, u"id");
    model.number = JsonRead::str(json, u"number");
    // Status and name are two reads of the same key: the first gives the enum value, the second
    // the server's text when the table doesn't know it.
    model.status = JsonRead::wire(json, u"status", marketRequestStatusWire());
    model.unknownStatusName = JsonRead::unknownName(json, u"status", marketRequestStatusWire());
    model.venueId = JsonRead::str(json, u"venue_id");
    model.venueName = JsonRead::str(json, u"venue_name");
    model.hallId = JsonRead::str(json, u"hall_id");
    model.hallName = JsonRead::str(json, u"hall_name");
    model.times = EventTimesModel::fromJson(json);
    model.sessionId = JsonRead::strOrNull(json, u"session_id");
    model.sessionName = JsonRead::strOrNull(json, u"session_name");
    model.eventType = JsonRead::lookup(json, u"event_type");
    // Required, unlike the item quantities, but clamped to `int` in the same way.
    model.guests = int(std::clamp<qint64>(JsonRead::integer(json, u"guests"), INT_MIN, INT_MAX));
    model.message = requestTextOrNone(json, u"message");
    // Contact names and phone must be present and are kept even when blank; the email goes through
    // the reader that treats blank as absent.
    model.contact.firstName = JsonRead::str(json, u"contact_first_name");
    model.contact.lastName = JsonRead::str(json, u"contact_last_name");
    model.contact.phone = JsonRead::str(json, u"contact_phone");
    model.contact.email = requestTextOrNone(json, u"contact_email");
    model.couple = coupleFromJson(json);
    model.expiresAt = JsonRead::dateTime(json, u"expires_at");
    model.decidedAt = JsonRead::dateTimeOrNull(json, u"decided_at");
    model.decidedByName = JsonRead::strOrNull(json, u"decided_by_name");
    model.declineReason = requestTextOrNone(json, u"decline_reason");
    model.cancelReason = requestTextOrNone(json, u"cancel_reason");
    model.bookingId = JsonRead::strOrNull(json, u"booking_id");
    model.bookingReference = JsonRead::strOrNull(json, u"booking_reference");
    model.customerId = JsonRead::strOrNull(json, u"customer_id");
    const QList<MarketRequestAction> actions = JsonRead::wireList(json, u"allowed_actions", requestActionWire());
    // The set drops repeats and order, so [0, 0, 2] ends up as accept and cancel.
    model.allowedActions = QSet<MarketRequestAction>(actions.cbegin(), actions.cend());
    model.createdAt = JsonRead::dateTime(json, u"created_at");
    model.conflicts = conflictsFromJson(JsonRead::objects(json, u"conflicts"));
    model.customerMatch = customerMatchOf(json);
    // Absent and unrecognized differ here: no channel at all reads as `velmora`, while a number
    // outside the table reads as `unknown`.
    model.channel = JsonRead::wireOrNull(json, u"channel", requestChannelWire()).value_or(RequestChannel::velmora);
    model.bookingLinkId = JsonRead::strOrNull(json, u"booking_link_id");
    model.linkName = requestTextOrNone(json, u"booking_link_name");
    model.title = requestTextOrNone(json, u"title");
    // Items are appended in the order they were sent, and each must pass the item reader.
    JsonRead::forEachObject(json, u"items", [&model](const QJsonObject &item) { model.items.append(requestedItemOf(item)); });
    model.estimatedTotal = JsonRead::numberOrNull(json, u"estimated_total");
    // A missing or null language falls back to "en", so the field isn't left empty for want of a
    // key.
    model.language = JsonRead::strOrNull(json, u"language").value_or(QStringLiteral("en"));
    model.statusToken = JsonRead::strOrNull(json, u"status_token");
    return model;
}

} // namespace velmora
