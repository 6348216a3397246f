#include "features/bookings/data/booking_mapper.h"

#include "network/json_read.h"
#include "network/wire_values.h"

#include <QJsonArray>

namespace velmora {

namespace {

// A trimmed text; "" on update when blank, left out otherwise.
void putText(QJsonObject &body, const QString &key, const QString &text, bool update)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty())
        body.insert(key, trimmed);
    else if (update)
        body.insert(key, QString());
}

// Adds nothing for a line without a cost. Otherwise both keys are written together: an absent unit
// cost becomes "", not 0, so a line that names just a supplier does not claim to cost nothing.
void putCost(QJsonObject &entry, const std::optional<LineCost> &cost)
{
    if (!cost)
        return;
    entry.insert(QStringLiteral("cost"),
                 cost->unitCost ? QJsonValue(WireValues::moneyToWire(*cost->unitCost)) : QJsonValue(QString()));
    entry.insert(QStringLiteral("supplier"), cost->supplier.trimmed());
}

// A booking's prices, totals, costs and payments are never below zero (a refund travels as a
// positive amount of its own type); only the profit and the balance may be.
Money money(double major, QAnyStringView key, const Currency &currency)
{
    return WireValues::priceFromMajor(major, key, currency);
}

// Keeps an absent amount apart from zero: none stays none, and a present amount goes through money
// and follows its rule for values below zero.
std::optional<Money> moneyOrNull(const std::optional<double> &major, QAnyStringView key, const Currency &currency)
{
    return major ? std::optional<Money>(money(*major, key, currency)) : std::nullopt;
}

// The profit (a loss is below zero) and the balance (below zero when more was paid than the
// booking now costs).
Money signedMoney(double major, QAnyStringView key, const Currency &currency)
{
    return WireValues::moneyFromMajor(major, key, currency);
}

// An empty cost model becomes none, so the domain line has no cost instead of a blank one. A cost
// that is kept can still lack a unit cost, the case putCost writes as "".
std::optional<LineCost> lineCost(const LineCostModel &model, const Currency &currency)
{
    if (model.isEmpty())
        return std::nullopt;
    return LineCost{moneyOrNull(model.unitCost, u"unit_cost", currency), model.supplier};
}

// An invalid QVariant marks a value to leave out of the query. A present but empty text still
// gives a valid QVariant, which is why the search text passes through blankToNull first.
QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

QVariant optionalDay(const std::optional<QDate> &day)
{
    return day ? QVariant(CalendarDates::isoDate(*day)) : QVariant();
}

} // namespace

// An unfinished draft still gives a body: a missing space, date or slot just leaves its keys out.
// The update flag matters where a value was cleared. A key left out cannot say so, hence the ""
// for texts, source and salesperson.
QJsonObject BookingMapper::requestToJson(const BookingRequest &request, const WireZone &zone, bool commit, bool update,
                                         bool withCouple)
{
    QJsonObject body;
    body.insert(QStringLiteral("venue_id"), request.venueId);
    if (request.space) {
        body.insert(QStringLiteral("space_type"), spaceKindWire().toWire(request.space->kind));
        body.insert(QStringLiteral("space_id"), request.space->id);
    }
    if (request.date)
        body.insert(QStringLiteral("event_date"), CalendarDates::isoDate(*request.date));
    // A session is named by its id alone, with no times sent. For another slot, window() may still
    // give none; then starts_at and ends_at are both left out, never just one of them.
    if (request.slot) {
        if (const auto *session = std::get_if<SessionSlot>(&*request.slot)) {
            body.insert(QStringLiteral("session_id"), session->sessionId);
        } else if (const std::optional<EventWindow> window = request.window()) {
            body.insert(QStringLiteral("starts_at"), zone.toWire(window->start()));
            body.insert(QStringLiteral("ends_at"), zone.toWire(window->end()));
        }
    }
    body.insert(QStringLiteral("guests"), request.guests);

    QJsonArray items;
    for (const ItemSelection &item : request.items) {
        QJsonObject entry;
        entry.insert(QStringLiteral("item_id"), item.itemId);
        entry.insert(QStringLiteral("quantity"), item.quantity);
        // Hours and extras are left out when absent, while the items array itself is written even
        // when empty, so removing the last item still shows in the body.
        if (item.hours)
            entry.insert(QStringLiteral("hours"), *item.hours);
        if (!item.extras.isEmpty())
            entry.insert(QStringLiteral("extras"), QJsonArray::fromStringList(item.extras));
        putCost(entry, item.cost);
        items.append(entry);
    }
    body.insert(QStringLiteral("items"), items);
    body.insert(QStringLiteral("outside_vendors"), request.outsideVendors);

    QJsonArray additions;
    for (const CustomAddition &addition : request.customAdditions) {
        QJsonObject entry;
        entry.insert(QStringLiteral("title"), addition.title.trimmed());
        // A custom line without an amount sends null, which keeps it distinct from an amount of
        // zero.
        entry.insert(QStringLiteral("amount"),
                     addition.amount ? QJsonValue(WireValues::moneyToWire(*addition.amount)) : QJsonValue());
        putCost(entry, addition.cost);
        additions.append(entry);
    }
    body.insert(QStringLiteral("custom_additions"), additions);
    // The rate is held in hundredths of a percent, so 1250 goes out as 12.5. Dividing by 100.0
    // rather than 100 keeps the fraction.
    body.insert(QStringLiteral("discount_pct"), request.discount.hundredths / 100.0);
    putText(body, QStringLiteral("discount_reason"), request.discountReason, update);
    // An identifier is never empty on the wire: a draft without a customer sends none.
    if (request.customerId && !request.customerId->trimmed().isEmpty())
        body.insert(QStringLiteral("customer_id"), *request.customerId);
    if (request.eventTypeId)
        body.insert(QStringLiteral("event_type"), WireValues::lookupToWire(*request.eventTypeId));
    putText(body, QStringLiteral("title"), request.title, update);
    if (request.sourceId)
        body.insert(QStringLiteral("source"), WireValues::lookupToWire(*request.sourceId));
    else if (update)
        body.insert(QStringLiteral("source"), QString());
    putText(body, QStringLiteral("notes"), request.notes, update);
    if (withCouple)
        coupleToJson(request.couple, update, body);
    if (request.salespersonId)
        body.insert(QStringLiteral("salesperson_staff_id"), *request.salespersonId);
    else if (update)
        body.insert(QStringLiteral("salesperson_staff_id"), QString());
    if (commit)
        body.insert(QStringLiteral("commit"), true);
    return body;
}

QJsonObject BookingMapper::depositToJson(const DepositInput &input, const WireZone &zone)
{
    QJsonObject body;
    body.insert(QStringLiteral("amount"), WireValues::moneyToWire(input.amount));
    if (input.paymentMethodId)
        body.insert(QStringLiteral("payment_method"), WireValues::lookupToWire(*input.paymentMethodId));
    // The day travels as an instant. At UTC+2, midnight of 5 March is 22:00 UTC on 4 March, so
    // paymentToDomain must read it with the same zone to get 5 March back.
    body.insert(QStringLiteral("paid_at"), zone.dayToWire(input.paidAt));
    const std::optional<QString> reference = blankToNull(input.reference);
    const std::optional<QString> note = blankToNull(input.note);
    body.insert(QStringLiteral("reference"), reference ? QJsonValue(*reference) : QJsonValue());
    body.insert(QStringLiteral("note"), note ? QJsonValue(*note) : QJsonValue());
    return body;
}

// No rows give an empty installments array, not a missing key. Rows are not sorted, merged or
// summed here, so the caller settles their order and total beforehand.
QJsonObject BookingMapper::planToJson(const QList<PlanItem> &rows)
{
    QJsonArray installments;
    for (const PlanItem &row : rows) {
        installments.append(QJsonObject{{QStringLiteral("due_date"), CalendarDates::isoDate(row.dueDate)},
                                        {QStringLiteral("amount"), WireValues::moneyToWire(row.amount)}});
    }
    return QJsonObject{{QStringLiteral("installments"), installments}};
}

// The chosen statuses become table positions: the entries at 0 and 2 give "0,2". An empty set
// gives an empty text, which is swapped for an invalid value so that no status filter is sent. Ids
// are passed on as they are; only the search text is trimmed.
ApiQuery BookingMapper::filterToQuery(const BookingFilter &filter)
{
    const QString statuses = bookingStatusWire().toWireSet(filter.statuses.values());
    return ApiQuery{
        {QStringLiteral("status"), statuses.isEmpty() ? QVariant() : QVariant(statuses)},
        {QStringLiteral("search"), optionalText(blankToNull(filter.search))},
        {QStringLiteral("customer_id"), optionalText(filter.customerId)},
        {QStringLiteral("venue_id"), optionalText(filter.venueId)},
        {QStringLiteral("space_id"), optionalText(filter.spaceId)},
        {QStringLiteral("date_from"), optionalDay(filter.dateFrom)},
        {QStringLiteral("date_to"), optionalDay(filter.dateTo)},
    };
}

// "  A-17 " becomes "A-17" and "   " becomes none, so callers can test for presence alone and
// never meet an empty text.
std::optional<QString> BookingMapper::blankToNull(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Keeps the model's line order. Both amounts of a line are the server's own: unit price times
// quantity is not worked out again, so the two need not multiply out.
QList<QuoteLine> BookingMapper::linesToDomain(const QuoteModel &model, const Currency &currency)
{
    QList<QuoteLine> lines;
    lines.reserve(model.lines.size());
    for (const QuoteLineModel &line : model.lines) {
        lines.append(QuoteLine{line.kind, line.description, int(line.quantity), line.unit,
                               money(line.unitPrice, u"unit_price", currency), money(line.amount, u"amount", currency)});
    }
    return lines;
}

// The figures are the server's own. Discount, tax and deposit amounts are taken over, not derived
// again from the percentages, so the domain shows the same rounding as the server.
QuoteTotals BookingMapper::totalsToDomain(const QuoteModel &model, const Currency &currency)
{
    QuoteTotals totals;
    totals.subtotal = money(model.subtotal, u"subtotal", currency);
    totals.discount = WireValues::percentFromNumber(model.discountPct, u"discount_pct");
    totals.discountAmount = money(model.discountAmount, u"discount_amount", currency);
    totals.tax = WireValues::percentFromNumber(model.taxPct, u"tax_pct");
    totals.taxAmount = money(model.taxAmount, u"tax_amount", currency);
    totals.total = money(model.total, u"total", currency);
    totals.deposit = WireValues::percentFromNumber(model.depositPct, u"deposit_pct");
    totals.depositAmount = money(model.depositAmount, u"deposit_amount", currency);
    return totals;
}

Quote BookingMapper::quoteToDomain(const QuoteModel &model, const Currency &currency, const WireZone &zone)
{
    Quote quote;
    quote.lines = linesToDomain(model, currency);
    quote.totals = totalsToDomain(model, currency);
    for (const ConflictModel &conflict : model.conflicts)
        quote.conflicts.append(conflict.on(zone));
    return quote;
}

// Works on a model already filled by BookingModel::fromJson, apart from the cancellation, which is
// still raw JSON. The balance must stay with signedMoney: a booking of 900 with 1000 paid has a
// balance of -100, which money is not meant for.
Booking BookingMapper::toDomain(const BookingModel &model, const Currency &currency, const Zones &zones)
{
    Booking booking;
    booking.window = model.times.on(zones.venue(model.venueId));
    booking.id = model.id;
    booking.reference = model.reference;
    booking.status = model.status;
    booking.unknownStatusName = model.unknownStatusName;
    booking.unknownPaymentStatusName = model.unknownPaymentStatusName;
    booking.venueId = model.venueId;
    booking.venueName = model.venueName;
    booking.space = BookedSpace{SpaceRef{model.spaceKind, model.spaceId}, model.spaceName};
    booking.sessionId = model.sessionId;
    booking.sessionName = model.sessionName;
    booking.guests = int(model.guests);
    booking.eventType = model.eventType;
    booking.title = model.title;
    booking.couple = model.couple;
    booking.source = model.source;
    booking.fromMarketplace = model.fromMarketplace;
    booking.fromBookingLink = model.fromBookingLink;
    booking.notes = model.notes;
    booking.salespersonStaffId = model.salespersonStaffId;
    booking.salespersonName = model.salespersonName;
    booking.customer = CustomerSummary{model.customerId, model.customerName, model.customerPhone, model.customerEmail,
                                       model.customerHasIdPhoto};

    // Lines and their costs are two lists matched by index, so the loop needs the position. The
    // size check covers a shorter cost list: with 3 items and 2 costs, the item at index 2 gets no
    // cost. BookingModel::fromJson fills both lists from the same array, which keeps the positions
    // aligned.
    for (qsizetype i = 0; i < model.items.size(); ++i) {
        const BookedItemModel &line = model.items.at(i);
        BookedItem item;
        item.name = line.name;
        item.kind = line.kind;
        item.selection.itemId = line.itemId;
        item.selection.quantity = int(line.quantity);
        if (line.hours)
            item.selection.hours = int(*line.hours);
        item.selection.extras = line.extras;
        if (i < model.itemCosts.size() && !model.itemCosts.at(i).isEmpty()) {
            const LineCostModel &cost = model.itemCosts.at(i);
            item.selection.cost = lineCost(cost, currency);
            item.costTotal = moneyOrNull(cost.costTotal, u"cost_total", currency);
        }
        booking.items.append(std::move(item));
    }
    booking.outsideVendors = int(model.outsideVendors);
    // Additions pair with their costs by index in the same way. lineCost itself turns an empty
    // model into none, so no check for that comes before it.
    for (qsizetype i = 0; i < model.customAdditions.size(); ++i) {
        const CustomAdditionModel &line = model.customAdditions.at(i);
        CustomAddition addition;
        addition.title = line.title;
        addition.amount = money(line.amount, u"amount", currency);
        if (i < model.additionCosts.size()) {
            const LineCostModel &cost = model.additionCosts.at(i);
            addition.cost = lineCost(cost, currency);
            addition.costTotal = moneyOrNull(cost.costTotal, u"cost_total", currency);
        }
        booking.customAdditions.append(std::move(addition));
    }
    booking.discountReason = model.discountReason;
    booking.lines = linesToDomain(model.quote, currency);
    booking.totals = totalsToDomain(model.quote, currency);
    booking.paid = money(model.paid, u"paid", currency);
    booking.balance = signedMoney(model.balance, u"balance", currency);
    booking.depositOutstanding = money(model.depositOutstanding, u"deposit_outstanding", currency);
    booking.holdExpiresAt = model.holdExpiresAt;
    booking.allowedActions = model.allowedActions;
    for (const PaymentModel &payment : model.payments)
        booking.payments.append(paymentToDomain(payment, currency, zones.organization));
    for (const BookingEventModel &event : model.history)
        booking.history.append(BookingEvent{event.kind, event.unknownKindName, event.at, event.byName, event.note});
    // The object's fields are first read here, where the currency for refund_due is at hand. A
    // wrong field in it therefore shows up while mapping, not in BookingModel::fromJson.
    if (model.cancellation) {
        const QJsonObject &cancellation = *model.cancellation;
        Cancellation read;
        read.reason = JsonRead::str(cancellation, u"reason");
        read.refundDue = money(JsonRead::number(cancellation, u"refund_due"), u"refund_due", currency);
        JsonRead::dateTime(cancellation, u"cancelled_at"); // checked, not kept
        booking.cancellation = read;
    }
    booking.paymentStatus = model.paymentStatus;
    for (const InstallmentModel &installment : model.installments) {
        booking.plan.installments.append(Installment{installment.id, installment.dueDate,
                                                     money(installment.amount, u"amount", currency),
                                                     money(installment.paid, u"paid", currency), installment.status,
                                                     installment.unknownStatusName, installment.isDeposit});
    }
    booking.plan.isCustom = model.planIsCustom;
    // None and zero stay different: a model without these figures gives none, not a refund of
    // zero.
    booking.refunded = moneyOrNull(model.refunded, u"refunded", currency);
    booking.refundOutstanding = moneyOrNull(model.refundOutstanding, u"refund_outstanding", currency);
    if (model.invoice)
        booking.invoice = DocumentRef{model.invoice->id, model.invoice->number};
    if (model.contract)
        booking.contract = DocumentRef{model.contract->id, model.contract->number};
    // Costs exist only as a pair: a total without a profit, or the reverse, gives no costs at all.
    // The margin may be missing on its own, and it is read as signed because a loss makes it
    // negative: costs of 1200 against an income of 1000 give a profit of -200.
    if (model.costsTotal && model.profit) {
        booking.costs = BookingCosts{money(*model.costsTotal, u"costs_total", currency),
                                     signedMoney(*model.profit, u"profit", currency),
                                     model.marginPct ? std::optional<Rate>(WireValues::signedPercentFromNumber(*model.marginPct, u"margin_pct"))
                                                     : std::nullopt};
    }
    return booking;
}

BookingSummary BookingMapper::summaryToDomain(const BookingSummaryModel &model, const Currency &currency,
                                              const Zones &zones)
{
    BookingSummary summary;
    summary.id = model.id;
    summary.reference = model.reference;
    summary.status = model.status;
    summary.unknownStatusName = model.unknownStatusName;
    summary.window = model.times.on(zones.venue(model.venueId));
    summary.spaceName = model.spaceName;
    summary.customerName = model.customerName;
    summary.guests = int(model.guests);
    summary.total = money(model.total, u"total", currency);
    summary.eventTypeName = model.eventTypeName;
    summary.title = model.title;
    summary.couple = model.couple;
    summary.holdExpiresAt = model.holdExpiresAt;
    summary.paymentStatus = model.paymentStatus;
    return summary;
}

// paidAt is an instant in the model and a calendar day in the domain, so the zone decides the day:
// 23:30 UTC on 4 March is already 5 March at UTC+2.
Payment BookingMapper::paymentToDomain(const PaymentModel &model, const Currency &currency, const WireZone &zone)
{
    Payment payment;
    payment.id = model.id;
    payment.type = model.type;
    payment.unknownTypeName = model.unknownTypeName;
    payment.amount = money(model.amount, u"amount", currency);
    payment.method = model.paymentMethod;
    payment.paidAt = zone.day(model.paidAt);
    payment.reference = model.reference;
    payment.recordedByName = model.recordedByName;
    payment.receiptNumber = model.receiptNumber;
    return payment;
}

BookableSpace BookingMapper::spaceToDomain(const BookableSpaceModel &model, const Currency &currency)
{
    BookableSpace space;
    space.ref = SpaceRef{model.kind, model.spaceId};
    space.name = model.name;
    space.hallIds = model.hallIds;
    space.guests = GuestRange{int(model.minGuests), int(model.maxGuests)};
    space.turnoverBufferMinutes = int(model.turnoverBufferMinutes);
    for (const SpaceSessionModel &session : model.sessions) {
        space.sessions.append(SpaceSession{session.id, session.name, DailyTimeRange{session.startTime, session.endTime},
                                           money(session.price, u"price", currency)});
    }
    // The rate decides whether hourly pricing exists. BookableSpaceModel::fromJson sets the rate
    // and both limits together, so the fallbacks of 1 and 24 hours serve models filled some other
    // way.
    if (model.hourlyRate) {
        space.hourly = HourlyPricing{money(*model.hourlyRate, u"hourly_rate", currency),
                                     int(model.hourlyMinHours.value_or(1)), int(model.hourlyMaxHours.value_or(24))};
    }
    return space;
}

// Reads the JSON directly, with no wire model in between. The refund due is the server's own
// figure and is not worked out from the paid amount and the percentage.
CancellationPreview BookingMapper::previewToDomain(const QJsonObject &preview, const Currency &currency)
{
    CancellationPreview read;
    read.paid = money(JsonRead::number(preview, u"paid"), u"paid", currency);
    read.refund = WireValues::percent(preview, u"refund_pct");
    read.refundDue = money(JsonRead::number(preview, u"refund_due"), u"refund_due", currency);
    JsonRead::number(preview, u"days_before_event"); // checked, not kept
    return read;
}

} // namespace velmora
