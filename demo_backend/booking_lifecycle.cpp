// A booking's life: made as a hold or committed, edited, extended, committed and cancelled, each
// step allowed by its status and the member's permissions and written into its history, with the
// equipment it holds.

#include "demo_backend/booking_rules.h"
#include "demo_backend/booking_rules_detail.h"

namespace velmora::demo {

using namespace booking_detail;

// Decides which steps a booking may take and carries them out. The routes that change an existing
// booking go through writable, which finds and settles the record and tests the action against
// actionsOf; create has no record yet and goes straight to createAt. createAt, commitAt and
// cancelAt do the writing at an instant passed in, and the latter two check neither status nor
// permission, so their callers must. A step may touch three stores that have to stay in line: the
// booking, its ledger entries and its equipment reservations. Changes to a booking object are
// local until it is inserted or replaced in the store.
QList<int> BookingRules::actionsOf(const QJsonObject &booking, const DemoRequest &request)
{
    const bool money = memberHolds(m_backend, request.memberId, PermissionKey::payments);
    const DemoLedger::Totals totals =
        DemoLedger(store(), request.organizationId).totalsOf(booking.value(idKey).toString());
    QList<int> actions;
    switch (statusOf(booking)) {
    case hold:
        actions = {edit, commit, cancel, editPlan};
        // A hold can be extended once; extendHoldOf sets this flag, and the action is gone from
        // then on. The position in the list doesn't matter, as the actions are sorted at the end.
        if (!booking.value(QStringLiteral("hold_extended")).toBool())
            actions.insert(1, extendHold);
        if (money)
            actions.append(recordDeposit);
        break;
    case pendingDeposit:
        actions = {edit, cancel, editPlan};
        if (money)
            actions.append(recordDeposit);
        break;
    case confirmed:
        actions = {edit, cancel, editPlan};
        // Nothing to pay means no payment action: a settled or overpaid booking isn't offered one.
        if (money && totals.balance() > 0)
            actions.append(recordPayment);
        break;
    case inProgress:
    case completed:
        // For both statuses the sign of the balance decides: above zero offers a payment, below
        // zero a refund, and exactly zero neither.
        if (money && totals.balance() > 0)
            actions.append(recordPayment);
        if (money && totals.balance() < 0)
            actions.append(refund);
        break;
    case cancelled:
        // cancelAt writes the price down to what the business keeps, so a negative balance here is
        // the refund still owed. Once it is paid out the action disappears.
        if (money && totals.balance() < 0)
            actions.append(refund);
        break;
    // Other statuses get no action from the switch, but the document and event checks below still
    // run for them.
    default: break;
    }
    // The documents and the event file, by the rules their own routes keep, for a member who may
    // use those routes.
    if (memberHolds(m_backend, request.memberId, PermissionKey::payments) &&
        !InvoiceRules::issueRefusal(m_backend, booking, request))
        actions.append(issueInvoice);
    // The refusal is what draftRefusal returns when a contract can't be drafted, so an empty
    // result is what allows the action. Asking the contract rules themselves keeps this list in
    // step with their route.
    if (memberHolds(m_backend, request.memberId, PermissionKey::contracts) &&
        !ContractRules::draftRefusal(m_backend, booking, request))
        actions.append(createContract);
    if (memberHolds(m_backend, request.memberId, PermissionKey::events) && EventRules::stageOf(*this, booking))
        actions.append(viewEvent);
    // Gives the client a fixed order by action code, whatever order the cases above appended them
    // in.
    std::sort(actions.begin(), actions.end());
    return actions;
}

// Works out the whole list, ledger totals included, for a single answer; a caller with several
// actions to test does better to call actionsOf once.
bool BookingRules::allows(const QJsonObject &booking, Action action, const DemoRequest &request)
{
    return actionsOf(booking, request).contains(action);
}

// The booking of the path, settled, when the member may take `action` on it now; else the reply.
std::variant<QJsonObject, DemoReply> BookingRules::writable(const DemoRequest &request, Action action)
{
    ensureSeeded(request);
    const std::optional<QJsonObject> found = bookings(request).find(request.param(QStringLiteral("id")));
    if (!found)
        return notFound(request, u"This booking doesn’t exist.", u"هذا الحجز غير موجود.");
    // Settled before the test, so the action is judged by the booking's settled state and the
    // caller works on that same record.
    const QJsonObject booking = settled(*found, request);
    const bool moneyAction = action == recordDeposit || action == recordPayment || action == refund;
    // actionsOf also leaves out money actions without this permission, but then the reply would
    // blame the booking's status. Testing it first gives the member the right reason: a missing
    // permission.
    if (moneyAction && !memberHolds(m_backend, request.memberId, PermissionKey::payments))
        return forbidden(request, PermissionKey::payments);
    if (!allows(booking, action, request)) {
        // The text names the current status, so the member can see why the action is refused. Both
        // languages are prepared and the request's language picks one.
        const QString english = QStringLiteral("A booking that is %1 can’t take this action.")
                                    .arg(QString::fromUtf16(statusNames[statusOf(booking)].english).toLower());
        const QString arabic = QStringLiteral("لا يمكن تنفيذ هذا الإجراء على حجز حالته «%1».")
                                   .arg(QString::fromUtf16(statusNames[statusOf(booking)].arabic));
        // 409 because the request itself is well formed and the booking's present state stands in
        // its way.
        return DemoReply::error(409, QStringLiteral("BOOKING_ACTION_NOT_ALLOWED"),
                                request.language() == QStringLiteral("ar") ? arabic : english);
    }
    return booking;
}

// Adds one event to the booking in memory only; the caller still has to store the booking. The
// kinds used in this code are 0 for made, 1 for updated, 2 for hold extended, 3 for committed and
// 14 for cancelled. They are stored as numbers and used as positions in historyNames when shown,
// so their meaning must not shift.
void BookingRules::addHistory(QJsonObject &booking, int kind, const QDateTime &at, const DemoRequest &request,
                              const QJsonValue &note)
{
    // toArray gives a copy, so the longer array has to be put back into the booking below, or the
    // event would be lost.
    QJsonArray history = booking.value(QStringLiteral("history")).toArray();
    history.append(
        QJsonObject{{QStringLiteral("type"), kind},
                    {QStringLiteral("at"), wireInstant(at)},
                    {QStringLiteral("by"), request.memberId.isEmpty() ? QJsonValue() : QJsonValue(request.memberId)},
                    {QStringLiteral("note"), note}});
    booking.insert(QStringLiteral("history"), history);
}

// Equipment a blocking booking takes is held for its window on the resources' pages.
void BookingRules::holdEquipment(const QJsonObject &booking, const DemoRequest &request)
{
    const QString id = booking.value(idKey).toString();
    // Dropping the old reservations first makes this a full replacement: after an edit, equipment
    // taken off the booking is let go, and calling it twice doesn't double the quantities.
    releaseEquipment(id, request);
    DemoRecords links = store().records(collections::resources, request.organizationId);
    DemoRecords holds = store().records(collections::resourceReservations, request.organizationId);
    DemoRecords catalog = store().records(collections::catalogItems, request.organizationId);
    for (const QJsonValue &entry : booking.value(QStringLiteral("items")).toArray()) {
        const QString itemId = entry.toObject().value(QStringLiteral("item_id")).toString();
        const std::optional<QJsonObject> item = catalog.find(itemId);
        // Only equipment is reserved. Other kinds, and items no longer in the catalog, are passed
        // over without an error.
        if (!item || item->value(QStringLiteral("kind")).toInt() != equipmentKind)
            continue;
        QString resourceId;
        // Finds the resource that stands for this catalog item. The loop runs to the end, so if
        // several records point at the item, the last one is used.
        for (const QJsonObject &link : links.all()) {
            if (link.value(QStringLiteral("catalog_item_id")).toString() == itemId)
                resourceId = link.value(idKey).toString();
        }
        // The first booking of an item that has no resource record creates one, and the id comes
        // from the record the store returns.
        if (resourceId.isEmpty())
            resourceId = links.insert(QJsonObject{{QStringLiteral("catalog_item_id"), itemId}}).value(idKey).toString();
        // The reservation copies the booking's reference, title and times rather than pointing at
        // them, so a change to any of them needs holdEquipment to run again, as update does. Only
        // the first hall is written, even when the booking takes several.
        holds.insert(
            QJsonObject{{QStringLiteral("resource_id"), resourceId},
                        {QStringLiteral("booking_id"), id},
                        {QStringLiteral("booking_reference"), booking.value(QStringLiteral("reference"))},
                        {QStringLiteral("title"), booking.value(QStringLiteral("title"))},
                        {QStringLiteral("hall_id"), booking.value(QStringLiteral("hall_ids")).toArray().first()},
                        {QStringLiteral("quantity"), entry.toObject().value(QStringLiteral("quantity"))},
                        {QStringLiteral("event_date"), booking.value(QStringLiteral("event_date"))},
                        {QStringLiteral("starts_at"), booking.value(QStringLiteral("starts_at"))},
                        {QStringLiteral("ends_at"), booking.value(QStringLiteral("ends_at"))}});
    }
}

// Removes the reservations that carry this booking's id. With none there it does nothing, so it
// can be called for a booking that never held equipment.
void BookingRules::releaseEquipment(const QString &bookingId, const DemoRequest &request)
{
    store().records(collections::resourceReservations, request.organizationId).removeIf([&](const QJsonObject &hold) {
        return hold.value(QStringLiteral("booking_id")).toString() == bookingId;
    });
}

// Makes a booking from a draft, either as a hold or already committed. An empty id means a new
// booking from the route; a given id is kept and also changes how conflicts and equipment are
// treated. The refusals come before the first write, so a refused draft leaves no booking and no
// ledger entry, and uses up no reference.
BookingRules::Outcome BookingRules::createAt(const QJsonObject &draft, const DemoRequest &request, const QDateTime &at,
                                             const QString &id, const QString &reference)
{
    const bool committing = draft.value(QStringLiteral("commit")).toBool();
    if (!isSet(draft.value(QStringLiteral("customer_id")))
        || !store()
                .records(collections::customers, request.organizationId)
                .contains(draft.value(QStringLiteral("customer_id")).toString()))
        return invalid(request, QStringLiteral("customer_id"), u"Choose the contractor.", u"اختر المتعاقد.");
    const QJsonValue eventType = draft.value(QStringLiteral("event_type"));
    if (!isSet(eventType))
        return invalid(request, QStringLiteral("event_type"), u"Choose the type of event.", u"اختر نوع المناسبة.");
    // A new booking has no earlier window to compare with, so its window counts as changed.
    std::variant<Checked, DemoReply> result = check(draft, request, at, id, CheckMode{.saving = true, .windowChanged = true});
    if (auto *refused = std::get_if<DemoReply>(&result))
        return *refused;
    const Checked &checked = std::get<Checked>(result);
    // Conflicts refuse only a booking without a given id; a seeded one is stored even if it
    // overlaps another.
    if (!checked.conflicts.isEmpty() && id.isEmpty())
        return conflictReply(checked.conflicts, request);
    const Policy policy = policyOf(request);

    // Starting from the draft carries over fields that apply doesn't write, customer_id among
    // them. The commit flag is an instruction and not part of the booking, so it is taken out.
    QJsonObject booking = draft;
    booking.remove(QStringLiteral("commit"));
    if (!id.isEmpty())
        booking.insert(idKey, id);
    booking.insert(QStringLiteral("reference"), reference.isEmpty() ? nextReference() : reference);
    booking.insert(QStringLiteral("created_at"), wireInstant(at));
    booking.insert(QStringLiteral("status"), committing ? int(pendingDeposit) : int(hold));
    if (!committing) {
        // A hold never outlives the start of its event. With 48 hold hours, a hold made on Monday
        // at 10:00 would end on Wednesday at 10:00, but if the event starts on Tuesday at 18:00 it
        // ends then. The cast makes the multiplication run in 64 bits.
        const QDateTime expiry = std::min(at.addSecs(qint64(policy.holdHours) * 3600), checked.start);
        booking.insert(QStringLiteral("hold_expires_at"), wireInstant(expiry));
    }
    booking.insert(QStringLiteral("hold_extended"), false);
    // These are set after the draft was copied, so a draft can't bring its own plan, cancellation
    // or history. A null plan stands for the default one.
    booking.insert(QStringLiteral("plan"), QJsonValue());
    booking.insert(QStringLiteral("cancellation"), QJsonValue());
    booking.insert(QStringLiteral("history"), QJsonArray());
    apply(booking, checked, draft, request);
    addHistory(booking, 0, at, request);
    // A booking committed at once gets both events at the same instant, so its history reads like
    // that of a hold committed later.
    if (committing)
        addHistory(booking, 3, at, request);
    // The stored copy replaces the local one because it carries the id, which the ledger entry and
    // the equipment holds below need.
    booking = bookings(request).insert(booking);
    const QString bookingId = booking.value(idKey).toString();
    // The full price is charged when the booking is made, for holds too. That is why commitAt
    // writes nothing to the ledger and update records only differences.
    DemoLedger(store(), request.organizationId)
        .record(bookingId, DemoLedger::EntryKind::charge, checked.total, at,
                QJsonObject{{QStringLiteral("reason"), QStringLiteral("booked")}});
    // Seeded bookings (given their id) keep the equipment holds the demo data gives them.
    if (id.isEmpty())
        holdEquipment(booking, request);
    return booking;
}

// Writes what the checks computed into the stored booking.
void BookingRules::apply(QJsonObject &booking, const Checked &checked, const QJsonObject &draft,
                         const DemoRequest &request)
{
    const Policy policy = policyOf(request);
    const QJsonObject lookups = readDemoData(QStringLiteral("lookups.json")).toObject();
    // Turns an id into the id and bilingual name kept on the booking. Ids are compared as text, so
    // the number 3 matches "3". An id that isn't in the list is kept with itself as its name, and
    // an unset id gives null.
    const auto lookupNamed = [&](const char *list, const QJsonValue &id) -> QJsonValue {
        if (!isSet(id))
            return QJsonValue();
        for (const QJsonValue &entry : lookups.value(QLatin1String(list)).toArray()) {
            if (entry.toObject().value(idKey).toVariant().toString() == id.toVariant().toString())
                return QJsonObject{{idKey, entry.toObject().value(idKey)},
                                   {QStringLiteral("name"),
                                    QJsonObject{{QStringLiteral("en"), entry.toObject().value(QStringLiteral("en"))},
                                                {QStringLiteral("ar"), entry.toObject().value(QStringLiteral("ar"))}}}};
        }
        return QJsonObject{{idKey, id}, {QStringLiteral("name"), id.toVariant().toString()}};
    };
    QJsonArray hallIds;
    for (const QString &hall : checked.space.hallIds)
        hallIds.append(hall);
    booking.insert(QStringLiteral("venue_id"), checked.venue.value(idKey));
    booking.insert(QStringLiteral("guests"), draft.value(QStringLiteral("guests")).toInt());
    booking.insert(QStringLiteral("space_type"), checked.space.kind);
    booking.insert(QStringLiteral("space_id"), checked.space.id);
    booking.insert(QStringLiteral("hall_ids"), hallIds);
    booking.insert(QStringLiteral("event_date"), checked.day.toString(Qt::ISODate));
    booking.insert(QStringLiteral("starts_at"), wireInstant(checked.start));
    booking.insert(QStringLiteral("ends_at"), wireInstant(checked.end));
    // Inserting an undefined value would remove the key from the object, so undefined is turned
    // into null and the field stays in the record.
    booking.insert(QStringLiteral("session_id"), checked.sessionId.isUndefined() ? QJsonValue() : checked.sessionId);
    booking.insert(QStringLiteral("session_name"),
                   checked.sessionName.isUndefined() ? QJsonValue() : checked.sessionName);
    booking.insert(QStringLiteral("items"), checked.items);
    booking.insert(QStringLiteral("custom_additions"), checked.additions);
    booking.insert(QStringLiteral("outside_vendors"), draft.value(QStringLiteral("outside_vendors")).toInt());
    booking.insert(QStringLiteral("discount_pct"), checked.discountPct);
    // A string is stored trimmed and an object is stored as it is. Anything else, null included,
    // leaves a value the booking already has, so clearing a text takes an empty string. A field
    // the booking never had becomes null, which keeps the key present.
    for (const char *key :
         {"title", "notes", "discount_reason", "groom_name", "groom_phone", "bride_name", "bride_phone"}) {
        const QJsonValue value = draft.value(QLatin1String(key));
        if (value.isString())
            booking.insert(QLatin1String(key), value.toString().trimmed());
        else if (value.isObject()) // a seeded text in both languages
            booking.insert(QLatin1String(key), value);
        else if (!booking.contains(QLatin1String(key)) || booking.value(QLatin1String(key)).isUndefined())
            booking.insert(QLatin1String(key), QJsonValue());
    }
    if (isSet(draft.value(QStringLiteral("event_type"))))
        booking.insert(QStringLiteral("event_type_lookup"),
                       lookupNamed("event_types", draft.value(QStringLiteral("event_type"))));
    // Present and absent differ here: a draft with a null source clears it, while a draft without
    // the key keeps what was stored. On a first save without the key, null is written. The
    // salesperson below follows the same rule.
    if (draft.contains(QStringLiteral("source")))
        booking.insert(QStringLiteral("source_lookup"),
                       lookupNamed("booking_sources", draft.value(QStringLiteral("source"))));
    else if (!booking.contains(QStringLiteral("source_lookup")))
        booking.insert(QStringLiteral("source_lookup"), QJsonValue());
    if (draft.contains(QStringLiteral("salesperson_staff_id")))
        booking.insert(QStringLiteral("salesperson_staff_id"),
                       isSet(draft.value(QStringLiteral("salesperson_staff_id")))
                           ? draft.value(QStringLiteral("salesperson_staff_id"))
                           : QJsonValue());
    else if (!booking.contains(QStringLiteral("salesperson_staff_id")))
        booking.insert(QStringLiteral("salesperson_staff_id"), QJsonValue());
    booking.insert(QStringLiteral("quote"), quoteObject(checked, policy, QJsonArray()));
    // These minor-unit amounts are what later steps calculate with: update compares totals, and
    // answer uses the tax for profit and the deposit for what is outstanding. They are rewritten
    // together so they belong to the same check.
    booking.insert(QStringLiteral("total_minor"), checked.total);
    booking.insert(QStringLiteral("tax_minor"), checked.tax);
    booking.insert(QStringLiteral("deposit_minor"), checked.deposit);
}

// Writes the move from hold to pending deposit and nothing more. Neither the current status nor
// the slot is checked here; commitHold does both before it calls this.
BookingRules::Outcome BookingRules::commitAt(const QString &id, const DemoRequest &request, const QDateTime &at)
{
    std::optional<QJsonObject> booking = bookings(request).find(id);
    if (!booking)
        return notFound(request, u"This booking doesn’t exist.", u"هذا الحجز غير موجود.");
    booking->insert(QStringLiteral("status"), int(pendingDeposit));
    // A committed booking no longer runs out, so its expiry is cleared along with the status
    // change.
    booking->insert(QStringLiteral("hold_expires_at"), QJsonValue());
    addHistory(*booking, 3, at, request);
    bookings(request).replace(*booking);
    return *booking;
}

// Cancels at the given instant: works out the refund, writes off the rest of the price, marks the
// booking and frees its equipment. Only a booking that can't be found is refused; status and
// permission are the caller's to check.
BookingRules::Outcome BookingRules::cancelAt(const QString &id, const QString &reason, const DemoRequest &request,
                                             const QDateTime &at)
{
    std::optional<QJsonObject> booking = bookings(request).find(id);
    if (!booking)
        return notFound(request, u"This booking doesn’t exist.", u"هذا الحجز غير موجود.");
    // Worked out before the status and the cancellation are written, so the refund is judged on
    // the booking as it stood.
    const Refund refund = refundFor(*booking, request, at);
    DemoLedger ledger(store(), request.organizationId);
    const DemoLedger::Totals totals = ledger.totalsOf(id);
    // What the business keeps is what was paid less the refund owed; the rest of the price is
    // written off.
    const qint64 kept = totals.paid() - refund.due;
    // Charged 100000, paid 40000 and 10000 to be refunded: 30000 is kept and a credit of 70000 is
    // recorded. The charge left is 30000 against 40000 paid, so the balance is -10000, exactly the
    // refund owed, and actionsOf offers it. If the charge already equals what is kept, no entry is
    // written.
    if (totals.charged > kept)
        ledger.record(id, DemoLedger::EntryKind::credit, totals.charged - kept, at,
                      QJsonObject{{QStringLiteral("reason"), QStringLiteral("cancelled")}});
    booking->insert(QStringLiteral("status"), int(cancelled));
    booking->insert(QStringLiteral("hold_expires_at"), QJsonValue());
    // The percentage and amount are fixed at the moment of cancelling, so a later change of policy
    // doesn't alter what the booking shows as due.
    booking->insert(QStringLiteral("cancellation"),
                    QJsonObject{{QStringLiteral("reason"), reason},
                                {QStringLiteral("refund_pct"), refund.pct},
                                {QStringLiteral("refund_due_minor"), refund.due},
                                {QStringLiteral("cancelled_at"), wireInstant(at)}});
    addHistory(*booking, 14, at, request, reason);
    bookings(request).replace(*booking);
    // Frees the equipment for other bookings; the cancelled booking itself stays in the store with
    // its history.
    releaseEquipment(id, request);
    return *booking;
}

DemoReply BookingRules::create(const DemoRequest &request)
{
    ensureSeeded(request);
    // No id or reference is passed, so the booking is treated as new: conflicts refuse it, it gets
    // the next reference, and its equipment is held.
    Outcome made = createAt(request.body(), request, now());
    if (auto *refused = std::get_if<DemoReply>(&made))
        return *refused;
    return bookingReply(answer(std::get<QJsonObject>(made), request), 201);
}

// Lays the body over the stored booking, checks the result as a whole and then writes the booking,
// the price difference and the equipment. Nothing is stored until every check has passed.
DemoReply BookingRules::update(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = writable(request, edit);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    QJsonObject booking = std::get<QJsonObject>(found);
    // What the body leaves out stays as booked; a session replaces hours and hours a session.
    const QJsonObject body = request.body();
    // booking keeps the old values while draft takes the new ones, as the comparisons below need
    // both. The overlay is by top-level key: a list such as items in the body replaces the whole
    // stored list.
    QJsonObject draft = booking;
    for (auto it = body.begin(); it != body.end(); ++it)
        draft.insert(it.key(), it.value());
    // A session in the body wins over hours sent with it. Without this step the old hours would
    // stay in the draft beside the new session, or the old session beside new hours.
    if (isSet(body.value(QStringLiteral("session_id")))) {
        draft.remove(QStringLiteral("starts_at"));
        draft.remove(QStringLiteral("ends_at"));
    } else if (body.contains(QStringLiteral("starts_at"))) {
        draft.insert(QStringLiteral("session_id"), QJsonValue());
    }
    if (draft.contains(QStringLiteral("customer_id"))
        && !store()
                .records(collections::customers, request.organizationId)
                .contains(draft.value(QStringLiteral("customer_id")).toString()))
        return invalid(request, QStringLiteral("customer_id"), u"Choose the contractor.", u"اختر المتعاقد.");
    // Compares the stored window with the requested one and tells check whether it moved. Choosing
    // a session takes starts_at out of the draft, so that counts as a change by itself.
    const bool windowChanged = booking.value(QStringLiteral("event_date")) != draft.value(QStringLiteral("event_date"))
        || booking.value(QStringLiteral("space_id")) != draft.value(QStringLiteral("space_id"))
        || booking.value(QStringLiteral("session_id")) != draft.value(QStringLiteral("session_id"))
        || booking.value(QStringLiteral("starts_at")) != draft.value(QStringLiteral("starts_at"));
    std::variant<Checked, DemoReply> result =
        check(draft, request, now(), booking.value(idKey).toString(),
              CheckMode{.saving = true, .windowChanged = windowChanged});
    if (auto *refused = std::get_if<DemoReply>(&result))
        return *refused;
    const Checked &checked = std::get<Checked>(result);
    // Unlike createAt, conflicts refuse here in every case, although the booking always has an id.
    if (!checked.conflicts.isEmpty())
        return conflictReply(checked.conflicts, request);
    // Must be read before apply, which overwrites total_minor; afterwards the price difference for
    // the ledger could no longer be found.
    const qint64 before = booking.value(QStringLiteral("total_minor")).toInteger();
    // Copied by hand because apply doesn't write the customer.
    if (draft.contains(QStringLiteral("customer_id")))
        booking.insert(QStringLiteral("customer_id"), draft.value(QStringLiteral("customer_id")));
    apply(booking, checked, draft, request);
    // A custom plan that no longer adds up to the price gives way to the default one.
    qint64 planned = 0;
    for (const QJsonValue &row : booking.value(QStringLiteral("plan")).toArray())
        planned += row.toObject().value(QStringLiteral("amount_minor")).toInteger();
    // Installments of 30000 and 70000 fit a price of 100000; if the price becomes 110000, the plan
    // is set to null. The isArray test is needed because a booking on the default plan sums to 0,
    // which would differ from the price too.
    if (booking.value(QStringLiteral("plan")).isArray() && planned != checked.total)
        booking.insert(QStringLiteral("plan"), QJsonValue());
    addHistory(booking, 1, now(), request);
    bookings(request).replace(booking);
    DemoLedger ledger(store(), request.organizationId);
    // Only the difference is recorded, so earlier entries stay and the ledger still follows the
    // price. From 100000 to 110000 is a charge of 10000, from 100000 to 90000 a credit of 10000,
    // and an unchanged price leaves no entry.
    if (checked.total > before)
        ledger.record(booking.value(idKey).toString(), DemoLedger::EntryKind::charge, checked.total - before, now(),
                      QJsonObject{{QStringLiteral("reason"), QStringLiteral("updated")}});
    else if (checked.total < before)
        ledger.record(booking.value(idKey).toString(), DemoLedger::EntryKind::credit, before - checked.total, now(),
                      QJsonObject{{QStringLiteral("reason"), QStringLiteral("updated")}});
    // Runs even if only a title changed, because the reservations carry copies of the title, times
    // and quantities.
    holdEquipment(booking, request);
    return bookingReply(answer(booking, request));
}

// Gives a hold one more period. writable refuses it once hold_extended is set, since actionsOf no
// longer lists the action.
DemoReply BookingRules::extendHoldOf(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = writable(request, extendHold);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    QJsonObject booking = std::get<QJsonObject>(found);
    const Policy policy = policyOf(request);
    const QDateTime start = instantAt(booking.value(QStringLiteral("starts_at")));
    const QDateTime expiry = instantAt(booking.value(QStringLiteral("hold_expires_at")));
    // The period is added to the old expiry, not to the present, so extending early loses no time.
    // The event's start still caps it: an expiry on Tuesday at 10:00 plus 48 hours, with a start
    // on Wednesday at 18:00, ends on Wednesday at 18:00.
    booking.insert(QStringLiteral("hold_expires_at"),
                   wireInstant(std::min(expiry.addSecs(qint64(policy.holdHours) * 3600), start)));
    booking.insert(QStringLiteral("hold_extended"), true);
    addHistory(booking, 2, now(), request);
    bookings(request).replace(booking);
    return bookingReply(answer(booking, request));
}

// Re-checks the slot of a hold before it becomes a booking: what changed while it was held (a
// repair, blocked time) stands in its way.
DemoReply BookingRules::commitHold(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = writable(request, commit);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    const QJsonObject booking = std::get<QJsonObject>(found);
    if (std::optional<DemoReply> clash = clashOf(booking, request))
        return *clash;
    // commitAt reads the booking again by id and refuses only one it can't find. writable has just
    // found it, so the result is taken as a booking without a test; a new refusal in commitAt
    // would make std::get throw here.
    Outcome done = commitAt(booking.value(idKey).toString(), request, now());
    return bookingReply(answer(std::get<QJsonObject>(done), request));
}

DemoReply BookingRules::cancelBooking(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = writable(request, cancel);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    // Trimmed before the test, so a reason made only of spaces counts as empty and the length
    // limit applies to the text that is stored.
    const QString reason = request.body().value(QStringLiteral("reason")).toString().trimmed();
    if (reason.isEmpty() || reason.size() > reasonMaxLength)
        return invalid(request, QStringLiteral("reason"), u"Say why, in up to 500 characters.",
                       u"اذكر السبب في حدود ٥٠٠ حرف.");
    // cancelAt refuses only a missing booking, which writable has ruled out, so the outcome is
    // read directly. The reply is built from the record as it is after cancelling, with the refund
    // already in its balance.
    Outcome done = cancelAt(std::get<QJsonObject>(found).value(idKey).toString(), reason, request, now());
    return bookingReply(answer(std::get<QJsonObject>(done), request));
}

} // namespace velmora::demo
