// What the bookings answer: a list row, the whole booking, the head the money views show, and the
// bookings list with its filters.

#include "demo_backend/booking_rules.h"
#include "demo_backend/booking_rules_detail.h"
#include "demo_backend/demo_query.h"

namespace velmora::demo {

using namespace booking_detail;

// Turns stored booking records into the JSON that the bookings routes answer with. list picks
// matching positions out of a run sorted by start and has row build entries for the requested
// page, while one finds a single record, settles it and passes it to answer, which joins it with
// ledger totals, catalog items, payments, history, allowed actions and documents. Amounts are
// summed in minor units and go out through majorOf with the policy's decimals. Status-dependent
// fields go by statusOf, not by the raw status field. Cost and profit keys are added only for a
// member who holds the expenses permission, and each object passes through request.localized as
// its last step.
QJsonObject BookingRules::row(const QJsonObject &booking, const DemoRequest &request)
{
    const Policy policy = policyOf(request);
    // One set of ledger totals feeds both the plan and the payment status below, so the two can't
    // disagree within a row.
    const DemoLedger::Totals totals =
        DemoLedger(store(), request.organizationId).totalsOf(booking.value(idKey).toString());
    // The customer's name is read at answer time rather than kept on the booking. A customer who
    // can't be found gives an empty name, not a missing row.
    const std::optional<QJsonObject> customer = store()
                                                    .records(collections::customers, request.organizationId)
                                                    .find(booking.value(QStringLiteral("customer_id")).toString());
    const std::optional<Space> space = spaceOf(booking.value(QStringLiteral("space_type")).toInt(),
                                               booking.value(QStringLiteral("space_id")).toString(), request);
    // The plan isn't part of the row itself; paymentStatusOf needs it, so it has to be built
    // first.
    const QJsonArray plan = planOf(booking, totals, policy);
    const int status = statusOf(booking);
    // Qt leaves a key out of the object when its value is undefined, so a field the stored booking
    // never had is absent here, while one stored as null is sent as null. The hold expiry is null
    // for a status other than hold, even if the record still carries a time.
    QJsonObject answer{
        {idKey, booking.value(idKey)},
        {QStringLiteral("reference"), booking.value(QStringLiteral("reference"))},
        {QStringLiteral("status"), lookupOf(status, statusNames)},
        {QStringLiteral("venue_id"), booking.value(QStringLiteral("venue_id"))},
        {QStringLiteral("event_date"), booking.value(QStringLiteral("event_date"))},
        {QStringLiteral("starts_at"), booking.value(QStringLiteral("starts_at"))},
        {QStringLiteral("ends_at"), booking.value(QStringLiteral("ends_at"))},
        {QStringLiteral("space_name"), space ? space->name : QJsonValue(QString())},
        {QStringLiteral("customer_name"), customer ? customer->value(QStringLiteral("name")) : QJsonValue(QString())},
        {QStringLiteral("guests"), booking.value(QStringLiteral("guests"))},
        {QStringLiteral("total"), majorOf(booking.value(QStringLiteral("total_minor")).toInteger(), policy.decimals)},
        {QStringLiteral("event_type"), booking.value(QStringLiteral("event_type_lookup"))},
        {QStringLiteral("title"), booking.value(QStringLiteral("title"))},
        {QStringLiteral("groom_name"), booking.value(QStringLiteral("groom_name"))},
        {QStringLiteral("groom_phone"), booking.value(QStringLiteral("groom_phone"))},
        {QStringLiteral("bride_name"), booking.value(QStringLiteral("bride_name"))},
        {QStringLiteral("bride_phone"), booking.value(QStringLiteral("bride_phone"))},
        {QStringLiteral("hold_expires_at"),
         status == hold ? booking.value(QStringLiteral("hold_expires_at")) : QJsonValue()},
        {QStringLiteral("payment_status"), lookupOf(paymentStatusOf(booking, totals, plan), paymentStatusNames)},
    };
    return request.localized(answer);
}

// Builds the short identity block that money views put beside their amounts: who, when and where,
// with no sums in it. Space and customer are looked up afresh, and either one missing turns into
// empty text so the caller still gets a usable head.
QJsonObject BookingRules::moneyHeadOf(const QJsonObject &booking, const DemoRequest &request)
{
    const std::optional<Space> space = spaceOf(booking.value(QStringLiteral("space_type")).toInt(),
                                               booking.value(QStringLiteral("space_id")).toString(), request);
    const std::optional<QJsonObject> customer = store()
                                                    .records(collections::customers, request.organizationId)
                                                    .find(booking.value(QStringLiteral("customer_id")).toString());
    QJsonObject head{
        {idKey, booking.value(idKey).toString()},
        {QStringLiteral("reference"), booking.value(QStringLiteral("reference"))},
        {QStringLiteral("customer_name"), customer ? customer->value(QStringLiteral("name")) : QJsonValue(QString())},
        {QStringLiteral("customer_phone"), customer ? customer->value(QStringLiteral("phone")) : QJsonValue(QString())},
        {QStringLiteral("event_date"), booking.value(QStringLiteral("event_date"))},
        {QStringLiteral("space_name"), space ? space->name : QJsonValue(QString())},
    };
    // Unlike the names above, these have no fallback: inserting an undefined value into a
    // QJsonObject removes the key, so a booking without one of these fields gives a head without
    // it.
    for (const char *key : {"groom_name", "groom_phone", "bride_name", "bride_phone"})
        head.insert(QLatin1String(key), booking.value(QLatin1String(key)));
    return request.localized(head);
}

// Builds the whole booking as the detail page and the replies to writes show it. It changes
// nothing itself and takes the record as given, so callers pass one that is already settled or has
// just been written.
QJsonObject BookingRules::answer(const QJsonObject &booking, const DemoRequest &request)
{
    const Policy policy = policyOf(request);
    const QString id = booking.value(idKey).toString();
    DemoLedger ledger(store(), request.organizationId);
    // Everything about money below (plan, paid, balance, deposit, refunds, payment status) comes
    // from this one reading of the ledger, which keeps the figures in one answer consistent with
    // each other.
    const DemoLedger::Totals totals = ledger.totalsOf(id);
    const int status = statusOf(booking);
    const QJsonArray plan = planOf(booking, totals, policy);
    const std::optional<QJsonObject> venue = store()
                                                 .records(collections::venues, request.organizationId)
                                                 .find(booking.value(QStringLiteral("venue_id")).toString());
    const std::optional<Space> space = spaceOf(booking.value(QStringLiteral("space_type")).toInt(),
                                               booking.value(QStringLiteral("space_id")).toString(), request);
    const std::optional<QJsonObject> customer = store()
                                                    .records(collections::customers, request.organizationId)
                                                    .find(booking.value(QStringLiteral("customer_id")).toString());
    // Read once and used for the items, the additions and the closing profit block. Without the
    // permission the cost keys are left out altogether, so the client can't mistake hidden costs
    // for empty ones.
    const bool seesCosts = memberHolds(m_backend, request.memberId, PermissionKey::expenses);
    DemoRecords catalog = store().records(collections::catalogItems, request.organizationId);

    // Sum of item and addition costs in minor units. It stays 0 both when nothing has a cost and
    // when the costs really are 0, which is why anyCost is tracked beside it.
    qint64 costs = 0;
    bool anyCost = false;
    QJsonArray items;
    for (const QJsonValue &entry : booking.value(QStringLiteral("items")).toArray()) {
        const QJsonObject stored = entry.toObject();
        // Name and kind come from the catalog as it is now, while quantity, hours and extras are
        // what was booked. An item no longer in the catalog keeps its line, with an empty name and
        // a null kind.
        const std::optional<QJsonObject> item = catalog.find(stored.value(QStringLiteral("item_id")).toString());
        QJsonObject line{
            {QStringLiteral("name"), item ? item->value(QStringLiteral("name")) : QJsonValue(QString())},
            {QStringLiteral("kind"),
             item ? QJsonValue(lookupOf(item->value(QStringLiteral("kind")).toInt(), catalogKindNames)) : QJsonValue()},
            {QStringLiteral("item_id"), stored.value(QStringLiteral("item_id"))},
            {QStringLiteral("quantity"), stored.value(QStringLiteral("quantity"))},
            {QStringLiteral("hours"),
             stored.contains(QStringLiteral("hours")) ? stored.value(QStringLiteral("hours")) : QJsonValue()},
            {QStringLiteral("extras"), stored.value(QStringLiteral("extras")).toArray()}};
        if (seesCosts) {
            const QJsonValue cost = stored.value(QStringLiteral("cost"));
            // The unit cost is multiplied by priced_quantity, which is stored apart from the
            // quantity shown. With two decimals, a cost of 12.5 and a priced quantity of 3 give
            // 1250 * 3 = 3750, sent as 37.5. A cost that isn't a number adds nothing.
            const qint64 lineCost = cost.isDouble()
                ? minorOf(cost.toDouble(), policy.decimals) * stored.value(QStringLiteral("priced_quantity")).toInt()
                : 0;
            anyCost = anyCost || cost.isDouble();
            costs += lineCost;
            line.insert(QStringLiteral("unit_cost"), cost);
            line.insert(QStringLiteral("supplier"), stored.value(QStringLiteral("supplier")));
            // Null means no cost was entered for this line; a real cost of zero is sent as 0.
            line.insert(QStringLiteral("cost_total"),
                        cost.isDouble() ? QJsonValue(majorOf(lineCost, policy.decimals)) : QJsonValue());
        }
        items.append(line);
    }
    QJsonArray additions;
    // Additions have no quantity, so their cost counts once and cost_total simply repeats the unit
    // cost. They share costs and anyCost with the items above.
    for (const QJsonValue &entry : booking.value(QStringLiteral("custom_additions")).toArray()) {
        const QJsonObject stored = entry.toObject();
        QJsonObject line{{QStringLiteral("title"), stored.value(QStringLiteral("title"))},
                         {QStringLiteral("amount"), stored.value(QStringLiteral("amount"))}};
        if (seesCosts) {
            const QJsonValue cost = stored.value(QStringLiteral("cost"));
            anyCost = anyCost || cost.isDouble();
            // The stored cost is in major units and has to be converted before it joins the sum,
            // which is in minor units.
            costs += cost.isDouble() ? minorOf(cost.toDouble(), policy.decimals) : 0;
            line.insert(QStringLiteral("unit_cost"), cost);
            line.insert(QStringLiteral("supplier"), stored.value(QStringLiteral("supplier")));
            line.insert(QStringLiteral("cost_total"), cost);
        }
        additions.append(line);
    }

    const QJsonArray payments = paymentsOf(id, request);
    QJsonArray history;
    // Stored events hold only a type code and a member id. Both are turned into names here, so an
    // old event shows the member's name as it reads today.
    for (const QJsonValue &entry : booking.value(QStringLiteral("history")).toArray()) {
        const QJsonObject event = entry.toObject();
        history.append(QJsonObject{
            {QStringLiteral("type"), lookupOf(event.value(QStringLiteral("type")).toInt(), historyNames)},
            {QStringLiteral("at"), event.value(QStringLiteral("at"))},
            {QStringLiteral("by_name"), memberFullName(m_backend, event.value(QStringLiteral("by")).toString())},
            {QStringLiteral("note"), event.value(QStringLiteral("note"))}});
    }
    QJsonArray allowed;
    // This is the same list that writable checks before a write, so what the client is offered
    // matches what the routes accept for this member and this state.
    for (int action : actionsOf(booking, request))
        allowed.append(lookupOf(action, actionNames));

    // Invoice and contract are optional: with none in force the answer carries null, otherwise
    // just the short reference to it.
    const std::optional<QJsonObject> invoice = InvoiceRules::currentOf(m_backend, id, request);
    const std::optional<QJsonObject> contract = ContractRules::inForce(m_backend, id, request);

    const qint64 deposit = booking.value(QStringLiteral("deposit_minor")).toInteger();
    // A deposit is outstanding only in these two statuses; in the others the answer says 0. With a
    // deposit of 50000 and 20000 collected, 30000 is outstanding, and collecting more than the
    // deposit gives 0 instead of a negative amount.
    const bool awaitsDeposit = status == hold || status == pendingDeposit;
    // The signed ledger balance is split into two fields that are never both above zero: a balance
    // of 30000 goes out as balance, with refund_outstanding 0, and one of -20000 as
    // refund_outstanding, with balance 0. A plan stored as an array is a custom one; null there
    // means the default plan, whose installments are still listed. The cancellation block is
    // rebuilt field by field, so the stored refund percentage isn't sent.
    QJsonObject answer{
        {QStringLiteral("payment_plan"),
         QJsonObject{{QStringLiteral("installments"), plan},
                     {QStringLiteral("is_custom"), booking.value(QStringLiteral("plan")).isArray()}}},
        {idKey, id},
        {QStringLiteral("reference"), booking.value(QStringLiteral("reference"))},
        {QStringLiteral("status"), lookupOf(status, statusNames)},
        {QStringLiteral("venue_id"), booking.value(QStringLiteral("venue_id"))},
        {QStringLiteral("venue_name"), venue ? venue->value(QStringLiteral("name")) : QJsonValue(QString())},
        {QStringLiteral("space_type"), lookupOf(booking.value(QStringLiteral("space_type")).toInt(), spaceTypeNames)},
        {QStringLiteral("space_id"), booking.value(QStringLiteral("space_id"))},
        {QStringLiteral("space_name"), space ? space->name : QJsonValue(QString())},
        {QStringLiteral("hall_ids"), booking.value(QStringLiteral("hall_ids"))},
        {QStringLiteral("event_date"), booking.value(QStringLiteral("event_date"))},
        {QStringLiteral("starts_at"), booking.value(QStringLiteral("starts_at"))},
        {QStringLiteral("ends_at"), booking.value(QStringLiteral("ends_at"))},
        {QStringLiteral("session_id"), booking.value(QStringLiteral("session_id"))},
        {QStringLiteral("session_name"), booking.value(QStringLiteral("session_name"))},
        {QStringLiteral("guests"), booking.value(QStringLiteral("guests"))},
        {QStringLiteral("event_type"), booking.value(QStringLiteral("event_type_lookup"))},
        {QStringLiteral("title"), booking.value(QStringLiteral("title"))},
        {QStringLiteral("groom_name"), booking.value(QStringLiteral("groom_name"))},
        {QStringLiteral("groom_phone"), booking.value(QStringLiteral("groom_phone"))},
        {QStringLiteral("bride_name"), booking.value(QStringLiteral("bride_name"))},
        {QStringLiteral("bride_phone"), booking.value(QStringLiteral("bride_phone"))},
        {QStringLiteral("source"), booking.value(QStringLiteral("source_lookup"))},
        {QStringLiteral("notes"), booking.value(QStringLiteral("notes"))},
        {QStringLiteral("salesperson_staff_id"), booking.value(QStringLiteral("salesperson_staff_id"))},
        {QStringLiteral("salesperson_name"), QJsonValue()},
        {QStringLiteral("customer_id"), booking.value(QStringLiteral("customer_id"))},
        {QStringLiteral("customer_name"), customer ? customer->value(QStringLiteral("name")) : QJsonValue(QString())},
        {QStringLiteral("customer_phone"), customer ? customer->value(QStringLiteral("phone")) : QJsonValue(QString())},
        {QStringLiteral("customer_email"), customer ? customer->value(QStringLiteral("email")) : QJsonValue()},
        {QStringLiteral("customer_has_id_photo"), customer && customer->value(QStringLiteral("has_id_photo")).toBool()},
        {QStringLiteral("items"), items},
        {QStringLiteral("outside_vendors"), booking.value(QStringLiteral("outside_vendors"))},
        {QStringLiteral("custom_additions"), additions},
        {QStringLiteral("discount_reason"), booking.value(QStringLiteral("discount_reason"))},
        {QStringLiteral("quote"), booking.value(QStringLiteral("quote"))},
        {QStringLiteral("paid"), majorOf(totals.paid(), policy.decimals)},
        {QStringLiteral("balance"), majorOf(std::max<qint64>(0, totals.balance()), policy.decimals)},
        {QStringLiteral("deposit_outstanding"),
         majorOf(awaitsDeposit ? std::max<qint64>(0, deposit - totals.collected) : 0, policy.decimals)},
        {QStringLiteral("hold_expires_at"),
         status == hold ? booking.value(QStringLiteral("hold_expires_at")) : QJsonValue()},
        {QStringLiteral("allowed_actions"), allowed},
        {QStringLiteral("payments"), payments},
        {QStringLiteral("history"), history},
        {QStringLiteral("cancellation"),
         booking.value(QStringLiteral("cancellation")).isObject() ? QJsonValue(QJsonObject{
             {QStringLiteral("reason"),
              booking.value(QStringLiteral("cancellation")).toObject().value(QStringLiteral("reason"))},
             {QStringLiteral("refund_due"),
              majorOf(booking.value(QStringLiteral("cancellation"))
                          .toObject()
                          .value(QStringLiteral("refund_due_minor"))
                          .toInteger(),
                      policy.decimals)},
             {QStringLiteral("cancelled_at"),
              booking.value(QStringLiteral("cancellation")).toObject().value(QStringLiteral("cancelled_at"))}})
                                                                  : QJsonValue()},
        {QStringLiteral("created_at"), booking.value(QStringLiteral("created_at"))},
        {QStringLiteral("payment_status"), lookupOf(paymentStatusOf(booking, totals, plan), paymentStatusNames)},
        {QStringLiteral("refunded"), majorOf(totals.refunded, policy.decimals)},
        {QStringLiteral("refund_outstanding"), majorOf(std::max<qint64>(0, -totals.balance()), policy.decimals)},
        {QStringLiteral("invoice"), invoice ? QJsonValue(InvoiceRules::referenceOf(*invoice)) : QJsonValue()},
        {QStringLiteral("contract"), contract ? QJsonValue(ContractRules::referenceOf(*contract)) : QJsonValue()},
    };
    if (seesCosts) {
        // Profit is measured against the price without tax, because the tax isn't income. A total
        // of 115000 with 15000 tax leaves a net of 100000.
        const qint64 net = booking.value(QStringLiteral("total_minor")).toInteger()
            - booking.value(QStringLiteral("tax_minor")).toInteger();
        // With no cost entered on any line, all three figures are null; otherwise the whole net
        // would be shown as profit.
        answer.insert(QStringLiteral("costs_total"),
                      anyCost ? QJsonValue(majorOf(costs, policy.decimals)) : QJsonValue());
        answer.insert(QStringLiteral("profit"),
                      anyCost ? QJsonValue(majorOf(net - costs, policy.decimals)) : QJsonValue());
        // Multiplying by 1000 before rounding and dividing by 10 after keeps one decimal: net
        // 100000 and costs 66666 give 333.34, then 333, then 33.3. A net of zero or less gives
        // null, which also avoids dividing by zero. Costs above the net give a negative margin.
        answer.insert(QStringLiteral("margin_pct"),
                      anyCost && net > 0 ? QJsonValue(std::round(double(net - costs) * 1000.0 / double(net)) / 10.0)
                                         : QJsonValue());
    }
    return request.localized(answer);
}

// Answers one booking by the id in the path. Seeding comes first, since before it the demo
// bookings may not be in the store to be found.
DemoReply BookingRules::one(const DemoRequest &request)
{
    ensureSeeded(request);
    const std::optional<QJsonObject> booking = bookings(request).find(request.param(QStringLiteral("id")));
    if (!booking)
        return notFound(request, u"This booking doesn’t exist.", u"هذا الحجز غير موجود.");
    // Settled before it is shown, so the status and the allowed actions in the answer are those of
    // the settled record.
    return bookingReply(answer(settled(*booking, request), request));
}

// A missing or malformed event_date gives an invalid QDate, so callers need to check isValid
// before they calculate with the result.
QDate BookingRules::dayOf(const QJsonObject &booking)
{
    return QDate::fromString(booking.value(QStringLiteral("event_date")).toString(), Qt::ISODate);
}

// Collects the texts a search runs over: the reference, the title and couple's names, and the
// customer's name. Phone numbers join only when withPhones is set, so a caller can search without
// matching on them.
QStringList BookingRules::searchTextsOf(const QJsonObject &booking, DemoRecords &customers, bool withPhones)
{
    QStringList texts{booking.value(QStringLiteral("reference")).toString()};
    for (const char *key : {"title", "groom_name", "bride_name"})
        texts += venues::textsOf(booking.value(QLatin1String(key)));
    if (withPhones) {
        for (const char *key : {"groom_phone", "bride_phone"})
            texts += venues::textsOf(booking.value(QLatin1String(key)));
    }
    // A customer who can't be found adds no texts; the booking can still be found by its own
    // fields.
    if (const std::optional<QJsonObject> customer =
            customers.find(booking.value(QStringLiteral("customer_id")).toString())) {
        texts += venues::textsOf(customer->value(QStringLiteral("name")));
        if (withPhones)
            texts.append(customer->value(QStringLiteral("phone")).toString());
    }
    return texts;
}

// Filters the bookings by index first and builds rows last. A bad status refuses the request
// before any booking is looked at, and an empty set of statuses means no status filter.
DemoReply BookingRules::list(const DemoRequest &request)
{
    ensureSeeded(request);
    std::set<int> statuses;
    if (const std::optional<QString> wanted = request.queryValue(QStringLiteral("status"))) {
        // Takes several codes at once: "1, 3" gives the set {1, 3}. Empty parts are skipped, so a
        // value of just "," filters nothing.
        for (const QString &part : wanted->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int status = part.trimmed().toInt(&ok);
            // The upper bound relies on expired being the highest status code; a status added
            // after it would be refused here until the bound moves. One bad part refuses the whole
            // list.
            if (!ok || status < 0 || status > expired)
                return invalid(request, QStringLiteral("status"), u"Unknown status.", u"حالة غير معروفة.");
            statuses.insert(status);
        }
    }
    const DemoQuery query(request);
    // The filters are read from the request once: a list at scale passes over every booking kept,
    // and reading a field of a stored booking is a search of its keys.
    const auto wanted = [&](const char *key) {
        // An empty value in the query counts as no filter, so a cleared field in the client
        // doesn't hide every booking.
        const std::optional<QString> value = request.queryValue(QLatin1String(key));
        return value && !value->isEmpty() ? *value : QString();
    };
    const QString customerId = wanted("customer_id");
    const QString venueId = wanted("venue_id");
    const QString spaceId = wanted("space_id");
    DemoRecords customers = store().records(collections::customers, request.organizationId);
    // By start: the kept run is sorted, and what the filters keep of it stays in that order.
    const ByStart &sorted = byStart(request);
    // Positions in the sorted run, not copies of bookings. The run's parallel lists (statuses,
    // customerIds, venueIds, days) share one index, so a position found here fits each of them.
    QList<qsizetype> found;
    for (qsizetype i = 0; i < sorted.bookings.size(); ++i) {
        const QJsonObject &booking = sorted.bookings.at(i);
        if (!statuses.empty() && !statuses.count(sorted.statuses.at(i)))
            continue;
        if (!customerId.isEmpty() && sorted.customerIds.at(i) != customerId)
            continue;
        if (!venueId.isEmpty() && sorted.venueIds.at(i) != venueId)
            continue;
        // A space matches as the booked space itself or as one of the halls the booking takes, so
        // filtering by a hall also finds a booking of a larger space that includes it.
        if (!spaceId.isEmpty() && booking.value(QStringLiteral("space_id")).toString() != spaceId
            && !booking.value(QStringLiteral("hall_ids")).toArray().contains(spaceId))
            continue;
        if (query.dated() && !query.covers(sorted.days.at(i)))
            continue;
        // Tested last because it is the costliest filter: it gathers texts and looks up the
        // customer for each booking that is left.
        if (!query.search().isEmpty() && !query.found(searchTextsOf(booking, customers, true)))
            continue;
        found.append(i);
    }
    // A row reads the booking's money and space: only the page's rows are made.
    return query.page(QStringLiteral("bookings"), found.size(),
                      [&](qsizetype i) { return row(sorted.bookings.at(found.at(i)), request); });
}

} // namespace velmora::demo
