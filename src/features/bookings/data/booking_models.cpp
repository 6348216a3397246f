/*
 * Parses booking JSON into plain wire models and holds the tables that tie wire positions to
 * enumerators. The readers nest: a booking reads its times, couple, quote, payments and
 * installments through the smaller ones. Amounts stay doubles and times stay instants;
 * BookingMapper adds currency and zone afterwards. Plain reads such as str and number are for
 * required keys, while the OrNull forms allow absence. The enum tables and coupleToJson also serve
 * the writing side.
 */
#include "features/bookings/data/booking_models.h"

#include "features/catalog/data/catalog_models.h"
#include "network/json_read.h"
#include "network/wire_values.h"

namespace velmora {

namespace {

QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result.append(QString::fromLatin1(name));
    return result;
}

// Gives position i the enumerator with value i: a count of 2 yields the values 0 and 1. This needs
// an enum whose values start at 0 without gaps, in wire order. The count leaves out unknown, which
// has no wire position; a count one too high would give a position to a value that should have
// none.
template <typename E>
QList<std::optional<E>> inOrder(int count)
{
    QList<std::optional<E>> positions;
    for (int i = 0; i < count; ++i)
        positions.append(E(i));
    return positions;
}

// True only for the JSON value true (a text "true" or a number is false).
bool exactlyTrue(const QJsonObject &json, QAnyStringView key)
{
    const QJsonValue value = JsonRead::value(json, key);
    return value.isBool() && value.toBool();
}

// Reads the short reference to an invoice or a contract, whose numbers lie under different keys,
// hence numberKey. An absent object gives none, but a present one must have its id, number and
// status.
std::optional<DocumentModel> documentFromJson(const QJsonObject &json, QAnyStringView key, QAnyStringView numberKey)
{
    const std::optional<QJsonObject> object = JsonRead::objectOrNull(json, key);
    if (!object)
        return std::nullopt;
    DocumentModel document;
    document.id = JsonRead::str(*object, u"id");
    document.number = JsonRead::str(*object, numberKey);
    JsonRead::lookup(*object, u"status"); // required, not kept
    return document;
}

} // namespace

// A function-local static is built on first use and shared from then on, so it is ready even if
// another file's static initialization asks for it. The names have one entry more than the
// positions: the last, unknown, is the fallback. Inserting an enumerator shifts the positions
// after it, so enum, names and count must change together and agree with the wire.
// BookingMapper::requestToJson writes through this table too.
const WireEnum<SpaceKind> &spaceKindWire()
{
    static const WireEnum<SpaceKind> table(QStringLiteral("SpaceType"), QStringLiteral("SpaceKind"),
                                           names({"hall", "combined", "unknown"}), inOrder<SpaceKind>(2),
                                           SpaceKind::unknown);
    return table;
}

const WireEnum<QuoteLineKind> &quoteLineKindWire()
{
    static const WireEnum<QuoteLineKind> table(
        QStringLiteral("QuoteLineType"), QStringLiteral("QuoteLineKind"),
        names({"space", "food", "drinks", "service", "equipment", "package", "extra", "outsideVendors",
               "customAddition", "unknown"}),
        inOrder<QuoteLineKind>(9), QuoteLineKind::unknown);
    return table;
}

const WireEnum<ConflictKind> &conflictKindWire()
{
    static const WireEnum<ConflictKind> table(QStringLiteral("ConflictType"), QStringLiteral("ConflictKind"),
                                              names({"booking", "blockedTime", "equipment", "unknown"}),
                                              inOrder<ConflictKind>(3), ConflictKind::unknown);
    return table;
}

// Used in both directions: parsing reads a status from its position, and
// BookingMapper::filterToQuery sends the chosen statuses as positions. A change of order would
// alter what list filters ask for as well as what bookings show.
const WireEnum<BookingStatus> &bookingStatusWire()
{
    static const WireEnum<BookingStatus> table(
        QStringLiteral("BookingStatus"), QStringLiteral("BookingStatus"),
        names({"hold", "pendingDeposit", "confirmed", "inProgress", "completed", "cancelled", "expired", "unknown"}),
        inOrder<BookingStatus>(7), BookingStatus::unknown);
    return table;
}

// Unlike the other tables here it has no fallback: eleven names match eleven positions, and no
// enumerator stands for an action outside them. Adding an action means adding its name and raising
// the count together.
const WireEnum<BookingAction> &bookingActionWire()
{
    static const WireEnum<BookingAction> table(
        QStringLiteral("BookingAction"), QStringLiteral("BookingAction"),
        names({"edit", "extendHold", "commit", "recordDeposit", "cancel", "recordPayment", "refund", "editPlan",
               "issueInvoice", "createContract", "viewEvent"}),
        inOrder<BookingAction>(11));
    return table;
}

const WireEnum<PaymentStatus> &paymentStatusWire()
{
    static const WireEnum<PaymentStatus> table(
        QStringLiteral("PaymentStatus"), QStringLiteral("PaymentStatus"),
        names({"unpaid", "depositPaid", "partiallyPaid", "paid", "overdue", "refunded", "partiallyRefunded", "unknown"}),
        inOrder<PaymentStatus>(7), PaymentStatus::unknown);
    return table;
}

const WireEnum<PaymentType> &paymentTypeWire()
{
    static const WireEnum<PaymentType> table(QStringLiteral("PaymentType"), QStringLiteral("PaymentType"),
                                             names({"deposit", "installment", "finalPayment", "refund", "unknown"}),
                                             inOrder<PaymentType>(4), PaymentType::unknown);
    return table;
}

// The names partiallyPaid, paid and overdue also occur in paymentStatusWire, but at other
// positions: paid is 2 here and 3 there. The two tables are not interchangeable.
const WireEnum<InstallmentStatus> &installmentStatusWire()
{
    static const WireEnum<InstallmentStatus> table(QStringLiteral("InstallmentStatus"),
                                                   QStringLiteral("InstallmentStatus"),
                                                   names({"due", "partiallyPaid", "paid", "overdue", "unknown"}),
                                                   inOrder<InstallmentStatus>(4), InstallmentStatus::unknown);
    return table;
}

// Eighteen known kinds take positions 0 to 17. A new kind belongs after completed and before
// unknown, with the count raised to 19; placed earlier, it would change the meaning of the
// positions behind it.
const WireEnum<BookingEventKind> &bookingEventKindWire()
{
    static const WireEnum<BookingEventKind> table(
        QStringLiteral("BookingEventType"), QStringLiteral("BookingEventKind"),
        names({"created", "updated", "holdExtended", "committed", "depositRecorded", "paymentRecorded", "refunded",
               "planChanged", "invoiceIssued", "invoiceVoided", "contractCreated", "contractSent", "contractSigned",
               "contractVoided", "cancelled", "expired", "started", "completed", "unknown"}),
        inOrder<BookingEventKind>(18), BookingEventKind::unknown);
    return table;
}

// Reads the day and both instants without combining them. The venue's zone is not known at this
// point, so on() makes the window later, once BookingMapper has looked the zone up.
EventTimesModel EventTimesModel::fromJson(const QJsonObject &json)
{
    EventTimesModel model;
    model.eventDate = WireValues::date(json, u"event_date");
    model.startsAt = JsonRead::dateTime(json, u"starts_at");
    model.endsAt = JsonRead::dateTime(json, u"ends_at");
    return model;
}

// The four keys lie directly in the booking object, not in one of their own. A missing name or
// phone becomes an empty text, so absent and blank look the same afterwards.
EventCouple coupleFromJson(const QJsonObject &json)
{
    EventCouple couple;
    couple.groomName = JsonRead::strOrNull(json, u"groom_name").value_or(QString());
    couple.groomPhone = JsonRead::strOrNull(json, u"groom_phone").value_or(QString());
    couple.brideName = JsonRead::strOrNull(json, u"bride_name").value_or(QString());
    couple.bridePhone = JsonRead::strOrNull(json, u"bride_phone").value_or(QString());
    return couple;
}

// Follows the rule of the mapper's putText, with each field decided alone. On update, a groom name
// changed to spaces goes out as "" and so clears the old one; on creation its key is left out.
// Other keys already in the caller's body are untouched.
void coupleToJson(const EventCouple &couple, bool update, QJsonObject &body)
{
    const auto put = [&body, update](const QString &key, const QString &text) {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty())
            body.insert(key, trimmed);
        else if (update)
            body.insert(key, QString());
    };
    put(QStringLiteral("groom_name"), couple.groomName);
    put(QStringLiteral("groom_phone"), couple.groomPhone);
    put(QStringLiteral("bride_name"), couple.brideName);
    put(QStringLiteral("bride_phone"), couple.bridePhone);
}

// A type outside its table still gives a line, of kind unknown. The price unit is read with
// wireIfKnown, so one outside its table becomes none.
QuoteLineModel QuoteLineModel::fromJson(const QJsonObject &json)
{
    QuoteLineModel model;
    model.kind = JsonRead::wire(json, u"type", quoteLineKindWire());
    model.description = JsonRead::str(json, u"description");
    model.quantity = JsonRead::count(json, u"quantity");
    model.unit = JsonRead::wireIfKnown(json, u"price_unit", pricingUnitWire());
    model.unitPrice = JsonRead::number(json, u"unit_price");
    model.amount = JsonRead::number(json, u"amount");
    return model;
}

ConflictModel ConflictModel::fromJson(const QJsonObject &json)
{
    ConflictModel model;
    model.kind = JsonRead::wire(json, u"type", conflictKindWire());
    model.unknownKindName = JsonRead::unknownName(json, u"type", conflictKindWire());
    model.label = JsonRead::str(json, u"label");
    model.startsAt = JsonRead::dateTimeOrNull(json, u"starts_at");
    model.endsAt = JsonRead::dateTimeOrNull(json, u"ends_at");
    model.spaceName = JsonRead::strOrNull(json, u"space_name");
    model.requested = JsonRead::countOrNull(json, u"requested");
    model.available = JsonRead::countOrNull(json, u"available");
    return model;
}

SlotConflict ConflictModel::on(const WireZone &zone) const
{
    // The times are read in the venue's zone to check them; a conflict shows none of them.
    if (startsAt)
        zone.wall(*startsAt);
    if (endsAt)
        zone.wall(*endsAt);
    SlotConflict conflict;
    conflict.kind = kind;
    conflict.unknownKindName = unknownKindName;
    conflict.label = label;
    conflict.spaceName = spaceName;
    // A missing count stays none, so "0 available" is not confused with "not stated".
    if (available)
        conflict.available = int(*available);
    return conflict;
}

QList<ConflictModel> conflictsFromJson(const QList<QJsonObject> &objects)
{
    QList<ConflictModel> conflicts;
    conflicts.reserve(objects.size());
    for (const QJsonObject &object : objects)
        conflicts.append(ConflictModel::fromJson(object));
    return conflicts;
}

// Parses the whole list before converting any of it, so a malformed last entry comes to light
// before the first time is read in the zone. An empty list gives an empty list.
QList<SlotConflict> slotConflictsFromJson(const QList<QJsonObject> &objects, const WireZone &zone)
{
    QList<SlotConflict> conflicts;
    for (const ConflictModel &model : conflictsFromJson(objects))
        conflicts.append(model.on(zone));
    return conflicts;
}

QuoteModel QuoteModel::fromJson(const QJsonObject &json)
{
    QuoteModel model;
    JsonRead::forEachObject(json, u"lines",
                            [&model](const QJsonObject &line) { model.lines.append(QuoteLineModel::fromJson(line)); });
    model.subtotal = JsonRead::number(json, u"subtotal");
    model.discountPct = JsonRead::number(json, u"discount_pct");
    model.discountAmount = JsonRead::number(json, u"discount_amount");
    model.taxPct = JsonRead::number(json, u"tax_pct");
    model.taxAmount = JsonRead::number(json, u"tax_amount");
    model.total = JsonRead::number(json, u"total");
    model.depositPct = JsonRead::number(json, u"deposit_pct");
    model.depositAmount = JsonRead::number(json, u"deposit_amount");
    JsonRead::forEachObject(json, u"conflicts", [&model](const QJsonObject &conflict) {
        model.conflicts.append(ConflictModel::fromJson(conflict));
    });
    return model;
}

// Reads the cost keys from the same object that holds the line itself. None of the three is
// required, so a line without costs gives a model with no amounts and an empty supplier, not a
// failure.
LineCostModel LineCostModel::fromJson(const QJsonObject &json)
{
    LineCostModel model;
    model.unitCost = JsonRead::numberOrNull(json, u"unit_cost");
    model.supplier = JsonRead::strOrNull(json, u"supplier").value_or(QString());
    model.costTotal = JsonRead::numberOrNull(json, u"cost_total");
    return model;
}

// paid_at stays an instant because its day depends on a zone this reader does not have;
// BookingMapper::paymentToDomain settles the day.
PaymentModel PaymentModel::fromJson(const QJsonObject &json)
{
    PaymentModel model;
    model.id = JsonRead::str(json, u"id");
    model.type = JsonRead::wire(json, u"type", paymentTypeWire());
    model.unknownTypeName = JsonRead::unknownName(json, u"type", paymentTypeWire());
    model.amount = JsonRead::number(json, u"amount");
    model.paymentMethod = JsonRead::lookup(json, u"payment_method");
    model.paidAt = JsonRead::dateTime(json, u"paid_at");
    model.reference = JsonRead::strOrNull(json, u"reference");
    model.note = JsonRead::strOrNull(json, u"note");
    model.recordedByName = JsonRead::strOrNull(json, u"recorded_by_name");
    model.receiptNumber = JsonRead::strOrNull(json, u"receipt_number");
    return model;
}

// due_date is a plain calendar date, so unlike a payment's paid_at it needs no zone. is_deposit
// must be the JSON value true; the number 1 counts as false.
InstallmentModel InstallmentModel::fromJson(const QJsonObject &json)
{
    InstallmentModel model;
    model.id = JsonRead::str(json, u"id");
    model.dueDate = WireValues::date(json, u"due_date");
    model.amount = JsonRead::number(json, u"amount");
    model.paid = JsonRead::number(json, u"paid");
    model.status = JsonRead::wire(json, u"status", installmentStatusWire());
    model.unknownStatusName = JsonRead::unknownName(json, u"status", installmentStatusWire());
    model.isDeposit = exactlyTrue(json, u"is_deposit");
    return model;
}

BookingModel BookingModel::fromJson(const QJsonObject &json)
{
    BookingModel model;
    if (const std::optional<QJsonObject> plan = JsonRead::objectOrNull(json, u"payment_plan")) {
        JsonRead::forEachObject(*plan, u"installments", [&model](const QJsonObject &installment) {
            model.installments.append(InstallmentModel::fromJson(installment));
        });
        model.planIsCustom = exactlyTrue(*plan, u"is_custom");
    }
    model.id = JsonRead::str(json, u"id");
    model.reference = JsonRead::str(json, u"reference");
    model.status = JsonRead::wire(json, u"status", bookingStatusWire());
    model.unknownStatusName = JsonRead::unknownName(json, u"status", bookingStatusWire());
    model.venueId = JsonRead::str(json, u"venue_id");
    model.venueName = JsonRead::str(json, u"venue_name");
    model.spaceKind = JsonRead::wire(json, u"space_type", spaceKindWire());
    model.spaceId = JsonRead::str(json, u"space_id");
    model.spaceName = JsonRead::str(json, u"space_name");
    JsonRead::strings(json, u"hall_ids"); // checked, not kept
    model.times = EventTimesModel::fromJson(json);
    model.sessionId = JsonRead::strOrNull(json, u"session_id");
    model.sessionName = JsonRead::strOrNull(json, u"session_name");
    model.guests = JsonRead::count(json, u"guests");
    model.eventType = JsonRead::lookup(json, u"event_type");
    model.title = JsonRead::strOrNull(json, u"title").value_or(QString());
    model.couple = coupleFromJson(json);
    model.source = JsonRead::lookupOrNull(json, u"source");
    // Both flags come from comparing the source's position with fixed positions, not from its
    // name. The position is read only once a source is known to exist, since a booking may have
    // none.
    if (model.source) {
        const qint64 position = JsonRead::lookupNumber(json, u"source");
        model.fromMarketplace = position == marketplaceSourcePosition;
        model.fromBookingLink = position == bookingLinkSourcePosition;
    }
    model.notes = JsonRead::strOrNull(json, u"notes").value_or(QString());
    model.salespersonStaffId = JsonRead::strOrNull(json, u"salesperson_staff_id");
    model.salespersonName = JsonRead::strOrNull(json, u"salesperson_name");
    model.customerId = JsonRead::str(json, u"customer_id");
    model.customerName = JsonRead::str(json, u"customer_name");
    model.customerPhone = JsonRead::str(json, u"customer_phone");
    model.customerEmail = JsonRead::strOrNull(json, u"customer_email");
    model.customerHasIdPhoto = exactlyTrue(json, u"customer_has_id_photo");

    // The array is fetched once and walked twice, here for the lines and below for their costs, so
    // an index means the same item in items and itemCosts. Skipping an item in one pass alone
    // would give later lines the wrong costs.
    const QJsonArray items = JsonRead::list(json, u"items");
    JsonRead::forEachObject(items, u"items", [&model](const QJsonObject &item) {
        BookedItemModel line;
        line.name = JsonRead::str(item, u"name");
        line.kind = JsonRead::wireIfKnown(item, u"kind", catalogKindWire());
        line.itemId = JsonRead::str(item, u"item_id");
        // A missing quantity means one, but missing hours stay none, so an item without hours is
        // not mistaken for one booked for a single hour.
        line.quantity = JsonRead::countOrNull(item, u"quantity").value_or(1);
        line.hours = JsonRead::countOrNull(item, u"hours");
        line.extras = JsonRead::strings(item, u"extras");
        model.items.append(std::move(line));
    });
    model.outsideVendors = JsonRead::countOrNull(json, u"outside_vendors").value_or(0);
    const QJsonArray additions = JsonRead::list(json, u"custom_additions");
    JsonRead::forEachObject(additions, u"custom_additions", [&model](const QJsonObject &addition) {
        model.customAdditions.append(
            CustomAdditionModel{JsonRead::str(addition, u"title"), JsonRead::number(addition, u"amount")});
    });
    // The second pass: the own cost of every line, kept beside the lines by position.
    JsonRead::forEachObject(items, u"items",
                            [&model](const QJsonObject &item) { model.itemCosts.append(LineCostModel::fromJson(item)); });
    JsonRead::forEachObject(additions, u"custom_additions", [&model](const QJsonObject &addition) {
        model.additionCosts.append(LineCostModel::fromJson(addition));
    });
    model.costsTotal = JsonRead::numberOrNull(json, u"costs_total");
    model.profit = JsonRead::numberOrNull(json, u"profit");
    model.marginPct = JsonRead::numberOrNull(json, u"margin_pct");
    model.discountReason = JsonRead::strOrNull(json, u"discount_reason").value_or(QString());
    // The quote is required, unlike the plan or the cancellation. Its lines are the priced view of
    // the booking and need not match the items one to one: a quote can have a line for the space,
    // which is no item.
    model.quote = QuoteModel::fromJson(JsonRead::object(json, u"quote"));
    model.paid = JsonRead::number(json, u"paid");
    model.balance = JsonRead::number(json, u"balance");
    model.depositOutstanding = JsonRead::number(json, u"deposit_outstanding");
    model.holdExpiresAt = JsonRead::dateTimeOrNull(json, u"hold_expires_at");
    // Collecting into a set drops repeats, so an action sent twice counts once.
    for (BookingAction action : JsonRead::wireList(json, u"allowed_actions", bookingActionWire()))
        model.allowedActions.insert(action);
    JsonRead::forEachObject(json, u"payments", [&model](const QJsonObject &payment) {
        model.payments.append(PaymentModel::fromJson(payment));
    });
    JsonRead::forEachObject(json, u"history", [&model](const QJsonObject &entry) {
        BookingEventModel event;
        event.kind = JsonRead::wire(entry, u"type", bookingEventKindWire());
        event.unknownKindName = JsonRead::unknownName(entry, u"type", bookingEventKindWire());
        event.at = JsonRead::dateTime(entry, u"at");
        event.byName = JsonRead::strOrNull(entry, u"by_name");
        event.note = JsonRead::strOrNull(entry, u"note");
        model.history.append(std::move(event));
    });
    model.cancellation = JsonRead::objectOrNull(json, u"cancellation");
    JsonRead::dateTime(json, u"created_at"); // checked, not kept
    model.paymentStatus = JsonRead::wire(json, u"payment_status", paymentStatusWire());
    model.unknownPaymentStatusName = JsonRead::unknownName(json, u"payment_status", paymentStatusWire());
    model.refunded = JsonRead::numberOrNull(json, u"refunded");
    model.refundOutstanding = JsonRead::numberOrNull(json, u"refund_outstanding");
    model.invoice = documentFromJson(json, u"invoice", u"invoice_number");
    model.contract = documentFromJson(json, u"contract", u"contract_number");
    return model;
}

// Reads one row of a booking list. Of the event type only the name is kept, and the payment status
// may be absent, where a full booking requires it.
BookingSummaryModel BookingSummaryModel::fromJson(const QJsonObject &json)
{
    BookingSummaryModel model;
    model.id = JsonRead::str(json, u"id");
    model.reference = JsonRead::str(json, u"reference");
    model.status = JsonRead::wire(json, u"status", bookingStatusWire());
    model.unknownStatusName = JsonRead::unknownName(json, u"status", bookingStatusWire());
    model.venueId = JsonRead::str(json, u"venue_id");
    model.times = EventTimesModel::fromJson(json);
    model.spaceName = JsonRead::str(json, u"space_name");
    model.customerName = JsonRead::str(json, u"customer_name");
    model.guests = JsonRead::count(json, u"guests");
    model.total = JsonRead::number(json, u"total");
    model.eventTypeName = JsonRead::lookup(json, u"event_type").name;
    model.title = JsonRead::strOrNull(json, u"title").value_or(QString());
    model.couple = coupleFromJson(json);
    model.holdExpiresAt = JsonRead::dateTimeOrNull(json, u"hold_expires_at");
    model.paymentStatus = JsonRead::wireOrNull(json, u"payment_status", paymentStatusWire());
    model.unknownPaymentStatusName = JsonRead::unknownName(json, u"payment_status", paymentStatusWire());
    return model;
}

// start_time and end_time are times of day, not instants, so a session is not tied to a date and
// no zone is needed to read it.
SpaceSessionModel SpaceSessionModel::fromJson(const QJsonObject &json)
{
    SpaceSessionModel model;
    model.id = JsonRead::str(json, u"id");
    model.name = JsonRead::str(json, u"name");
    model.startTime = WireValues::time(json, u"start_time");
    model.endTime = WireValues::time(json, u"end_time");
    model.price = JsonRead::number(json, u"price");
    return model;
}

// Lets a caller pass over spaces of a type the table lacks. The type is tested first, so the other
// keys of such a space are not read. Calling fromJson directly would give it the kind unknown,
// which BookingMapper::requestToJson cannot send.
std::optional<BookableSpaceModel> BookableSpaceModel::knownFromJson(const QJsonObject &json)
{
    if (!JsonRead::wireIfKnown(json, u"space_type", spaceKindWire()))
        return std::nullopt;
    return fromJson(json);
}

BookableSpaceModel BookableSpaceModel::fromJson(const QJsonObject &json)
{
    BookableSpaceModel model;
    const bool hourly = exactlyTrue(json, u"hourly_enabled");
    model.kind = JsonRead::wire(json, u"space_type", spaceKindWire());
    model.spaceId = JsonRead::str(json, u"space_id");
    model.name = JsonRead::str(json, u"name");
    model.hallIds = JsonRead::strings(json, u"hall_ids");
    model.minGuests = JsonRead::count(json, u"min_guests");
    model.maxGuests = JsonRead::count(json, u"max_guests");
    model.turnoverBufferMinutes = JsonRead::countOrNull(json, u"turnover_buffer_minutes").value_or(0);
    JsonRead::forEachObject(json, u"sessions", [&model](const QJsonObject &session) {
        model.sessions.append(SpaceSessionModel::fromJson(session));
    });
    // The hourly keys are required only when hourly_enabled is true. Otherwise they are not read,
    // even if a rate is present, and BookingMapper::spaceToDomain takes the missing rate as no
    // hourly pricing.
    if (hourly) {
        model.hourlyRate = JsonRead::number(json, u"hourly_rate");
        model.hourlyMinHours = JsonRead::count(json, u"hourly_min_hours");
        model.hourlyMaxHours = JsonRead::count(json, u"hourly_max_hours");
    }
    return model;
}

} // namespace velmora
