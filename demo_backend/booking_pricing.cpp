// Pricing a draft: the space it books, the checks a server makes of it (the slot, the guests, the
// items, the policy's notice and horizon) and what stands in its way, and the quote.

#include "demo_backend/booking_rules.h"
#include "demo_backend/booking_rules_detail.h"

#include <algorithm>
#include <utility>

namespace velmora::demo {

using namespace booking_detail;

// Turns a stored hall or combined space into one shape, so that checking and pricing needn't tell
// them apart. An unknown kind, an id not in the store, or a combined space with none of its halls
// left gives no value.
std::optional<BookingRules::Space> BookingRules::spaceOf(int kind, const QString &id, const DemoRequest &request)
{
    DemoRecords halls = store().records(collections::halls, request.organizationId);
    // A field missing from the record reads as zero, empty or false, except `is_active`, where
    // missing means the hall takes bookings.
    const auto fromHall = [](const QJsonObject &hall) {
        Space space;
        space.kind = hallKind;
        space.id = hall.value(idKey).toString();
        space.venueId = hall.value(QStringLiteral("venue_id")).toString();
        space.name = hall.value(QStringLiteral("name"));
        space.hallIds = {space.id};
        space.minGuests = hall.value(QStringLiteral("min_guests")).toInt();
        space.maxGuests = hall.value(QStringLiteral("max_guests")).toInt();
        space.bufferMinutes = hall.value(QStringLiteral("turnover_buffer_minutes")).toInt();
        space.sessions = hall.value(QStringLiteral("sessions")).toArray();
        space.hourly = hall.value(QStringLiteral("hourly_enabled")).toBool();
        space.hourlyRate = hall.value(QStringLiteral("hourly_rate")).toDouble();
        space.minHours = hall.value(QStringLiteral("hourly_min_hours")).toInt();
        space.maxHours = hall.value(QStringLiteral("hourly_max_hours")).toInt();
        space.active = hall.value(QStringLiteral("is_active")).toBool(true);
        return space;
    };
    if (kind == hallKind) {
        const std::optional<QJsonObject> hall = halls.find(id);
        return hall ? std::optional<Space>(fromHall(*hall)) : std::nullopt;
    }
    if (kind != combinedKind)
        return std::nullopt;
    const std::optional<QJsonObject> combined =
        store().records(collections::combinedSpaces, request.organizationId).find(id);
    if (!combined)
        return std::nullopt;
    QList<Space> parts;
    // A hall id that no longer finds a record is passed over, so the sums and limits below come
    // from the halls that remain.
    for (const QJsonValue &hallId : combined->value(QStringLiteral("hall_ids")).toArray()) {
        if (const std::optional<QJsonObject> hall = halls.find(hallId.toString()))
            parts.append(fromHall(*hall));
    }
    if (parts.isEmpty())
        return std::nullopt;
    // A combined space runs the sessions of its first hall, priced as every hall of it together:
    // each hall at its session of the same name, or at its dearest session when it has none.
    Space space;
    space.kind = combinedKind;
    space.id = id;
    space.venueId = combined->value(QStringLiteral("venue_id")).toString();
    space.name = combined->value(QStringLiteral("name"));
    space.minGuests = combined->value(QStringLiteral("min_guests")).toInt();
    space.maxGuests = combined->value(QStringLiteral("max_guests")).toInt();
    space.active = combined->value(QStringLiteral("is_active")).toBool(true);
    // Hired by the hour when each of its halls is; one hall without hourly hire rules it out for
    // the whole space.
    space.hourly = std::all_of(parts.cbegin(), parts.cend(), [](const Space &part) { return part.hourly; });
    // The widest range to start from; the loop narrows it to the hours that suit every hall. Halls
    // of 3 to 8 and 4 to 6 hours give 4 to 6.
    space.minHours = 0;
    space.maxHours = 24;
    // The rates add up, while the buffer is the longest of the halls': rates of 100 and 80 with
    // buffers of 30 and 60 minutes give 180 an hour and 60 minutes.
    for (const Space &part : parts) {
        space.hallIds.append(part.id);
        space.bufferMinutes = std::max(space.bufferMinutes, part.bufferMinutes);
        space.hourlyRate += part.hourlyRate;
        space.minHours = std::max(space.minHours, part.minHours);
        space.maxHours = std::min(space.maxHours, part.maxHours);
    }
    // The session keeps the first hall's id, name and times; the price is the one field replaced.
    // A draft for a combined space therefore names the session by the first hall's id.
    for (const QJsonValue &first : parts.first().sessions) {
        QJsonObject session = first.toObject();
        const QStringList names = venues::textsOf(session.value(QStringLiteral("name")));
        double price = 0;
        // Say the first hall's Evening costs 1,000, the second's 600, and a third has just a
        // Morning at 300 and an Afternoon at 400: the price is 1,000 + 600 + 400 = 2,000. Names
        // are compared by their first text. An own price of zero counts as having none, so the
        // dearest is used there too.
        for (const Space &part : parts) {
            double own = 0;
            double dearest = 0;
            for (const QJsonValue &other : part.sessions) {
                const double otherPrice = other.toObject().value(QStringLiteral("price")).toDouble();
                dearest = std::max(dearest, otherPrice);
                if (venues::textsOf(other.toObject().value(QStringLiteral("name"))).first() == names.first())
                    own = otherPrice;
            }
            price += own > 0 ? own : dearest;
        }
        session.insert(QStringLiteral("price"), price);
        space.sessions.append(session);
    }
    return space;
}

QList<BookingRules::Space> BookingRules::spacesOf(const QString &venueId, const DemoRequest &request)
{
    // The venue's halls and combined spaces through their indexes by venue, in the order stored.
    QList<Space> spaces;
    const QString venueKey = QStringLiteral("venue_id");
    // The hall was just read from the same store, so spaceOf() finds it and the result can be used
    // directly. A combined space may have lost its halls, which is why the loop below tests it.
    for (const QJsonObject &hall : store().records(collections::halls, request.organizationId).where(venueKey, venueId))
        spaces.append(*spaceOf(hallKind, hall.value(idKey).toString(), request));
    for (const QJsonObject &combined :
         store().records(collections::combinedSpaces, request.organizationId).where(venueKey, venueId)) {
        if (std::optional<Space> space = spaceOf(combinedKind, combined.value(idKey).toString(), request))
            spaces.append(*space);
    }
    return spaces;
}

// A draft's checks, step by step: its slot, its catalog items, the rest of its price. Each refuses
// with the field it names, and fills `checked` as it goes.
std::variant<BookingRules::Checked, DemoReply> BookingRules::check(const QJsonObject &draft, const DemoRequest &request,
                                                                   const QDateTime &at, const QString &bookingId,
                                                                   CheckMode mode)
{
    // One policy is read here and handed to each step, so the notice, the tax and the deposit come
    // from the same terms.
    const Policy policy = policyOf(request);
    Checked checked;
    // The order matters: priceItems() needs the venue, space, guests and hours set by checkSlot(),
    // and priceRest() takes the discount and tax from the subtotal of every line added before it.
    if (std::optional<DemoReply> refused = checkSlot(draft, request, at, mode, policy, checked))
        return *refused;
    if (std::optional<DemoReply> refused = priceItems(draft, request, mode, policy, checked))
        return *refused;
    if (std::optional<DemoReply> refused = priceRest(draft, request, mode, policy, checked))
        return *refused;
    // Conflicts don't refuse the draft; they are handed back for the caller to judge. `bookingId`
    // keeps a booking that is being edited from clashing with itself.
    checked.conflicts = conflictsOf(checked, checked.items, request, bookingId);
    return checked;
}

// The venue, the space (taking bookings when the slot changed), the day and the window of a
// session or of whole hours, the notice and the horizon, the guests; and the space's line.
std::optional<DemoReply> BookingRules::checkSlot(const QJsonObject &draft, const DemoRequest &request,
                                                 const QDateTime &at, CheckMode mode, const Policy &policy,
                                                 Checked &checked)
{
    const QString venueId = draft.value(QStringLiteral("venue_id")).toString();
    const std::optional<QJsonObject> venue = store().records(collections::venues, request.organizationId).find(venueId);
    if (!venue)
        return invalid(request, QStringLiteral("venue_id"), u"Choose one of your venues.", u"اختر أحد أماكنك.");
    checked.venue = *venue;
    // Session times and the event's day are read in the venue's own zone, not in that of the demo
    // or of the customer.
    const QTimeZone zone = zoneOf(*venue);

    const QJsonValue kind = draft.value(QStringLiteral("space_type"));
    const std::optional<Space> space = venues::isWholeNumber(kind)
        ? spaceOf(kind.toInt(), draft.value(QStringLiteral("space_id")).toString(), request)
        : std::nullopt;
    // A space found in the organization but belonging to another venue is refused like one that
    // doesn't exist.
    if (!space || space->venueId != venueId)
        return invalid(request, QStringLiteral("space_id"), u"Choose a hall or combined space of this venue.",
                       u"اختر قاعة أو مساحة مدمجة في هذا المكان.");
    // A booking that keeps its slot may stay in a space that has since stopped taking bookings, so
    // its other details can still be edited.
    if (!space->active && mode.windowChanged)
        return invalid(request, QStringLiteral("space_id"), u"This space isn’t taking bookings.",
                       u"هذه المساحة لا تستقبل حجوزات.");
    checked.space = *space;

    const QDate day =
        QDate::fromString(draft.value(QStringLiteral("event_date")).toString(), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return invalid(request, QStringLiteral("event_date"), u"Choose the day of the event.", u"اختر يوم المناسبة.");
    checked.day = day;

    // The slot: one of the space's sessions, or whole hours when the space is hired by the hour.
    const QJsonValue sessionId = draft.value(QStringLiteral("session_id"));
    // These start as a session's line has them: one unit at the session's price. Hourly hire
    // replaces all three with the hours, their unit and the hourly rate.
    double spacePrice = 0;
    int spaceQuantity = 1;
    int spaceUnit = 0;
    QString slotText;
    if (isSet(sessionId)) {
        std::optional<QJsonObject> session;
        // The ids are compared as JSON values, so a number doesn't match the same digits sent as
        // text.
        for (const QJsonValue &candidate : space->sessions) {
            if (candidate.toObject().value(idKey) == sessionId)
                session = candidate.toObject();
        }
        if (!session)
            return invalid(request, QStringLiteral("session_id"), u"This space has no such session.",
                           u"لا توجد هذه الفترة في هذه المساحة.");
        const QTime from =
            QTime::fromString(session->value(QStringLiteral("start_time")).toString(), QStringLiteral("HH:mm"));
        const QTime to =
            QTime::fromString(session->value(QStringLiteral("end_time")).toString(), QStringLiteral("HH:mm"));
        // An end at or before the start belongs to the next day: 18:00 to 01:00 lasts seven hours,
        // and equal times make a full 24.
        checked.start = QDateTime(day, from, zone);
        checked.end = QDateTime(to <= from ? day.addDays(1) : day, to, zone);
        checked.sessionId = sessionId;
        checked.sessionName = session->value(QStringLiteral("name"));
        spacePrice = session->value(QStringLiteral("price")).toDouble();
    } else {
        if (!space->hourly)
            return invalid(request, QStringLiteral("session_id"), u"Choose one of the space’s sessions.",
                           u"اختر إحدى فترات المساحة.");
        // Without a session the draft brings its own instants. One that can't be read fails the
        // same test as an end that isn't after the start.
        checked.start = instantAt(draft.value(QStringLiteral("starts_at")));
        checked.end = instantAt(draft.value(QStringLiteral("ends_at")));
        if (!checked.start.isValid() || !checked.end.isValid() || checked.end <= checked.start)
            return invalid(request, QStringLiteral("ends_at"), u"The end must come after the start.",
                           u"يجب أن تكون النهاية بعد البداية.");
        // Seconds beyond a full minute are dropped. Two and a half hours are 150 minutes, which
        // leaves 30 after whole hours and is refused; 180 minutes are 3 hours and pass if the
        // space allows 3.
        const qint64 minutes = checked.start.secsTo(checked.end) / 60;
        if (minutes % 60 != 0 || minutes / 60 < space->minHours || minutes / 60 > space->maxHours) {
            const QString english =
                QStringLiteral("Book whole hours, from %1 to %2.").arg(space->minHours).arg(space->maxHours);
            const QString arabic =
                QStringLiteral("احجز ساعات كاملة، من %1 إلى %2.").arg(arabicCount(space->minHours), arabicCount(space->maxHours));
            return DemoReply::invalid(QStringLiteral("ends_at"),
                                      request.language() == QStringLiteral("ar") ? arabic : english);
        }
        // Just the start is tied to the event's day, as it falls in the venue's zone; the end may
        // run past midnight.
        if (checked.start.toTimeZone(zone).date() != day)
            return invalid(request, QStringLiteral("starts_at"), u"The hours must start on the event’s day.",
                           u"يجب أن تبدأ الساعات في يوم المناسبة.");
        spaceQuantity = int(minutes / 60);
        spacePrice = space->hourlyRate;
        spaceUnit = 2;
    }
    // Notice and horizon apply to a slot being chosen. For one that is kept they are skipped;
    // otherwise a booking could no longer be edited or confirmed once its event came near.
    if (mode.windowChanged) {
        // A start exactly at the limit passes: with 48 hours' notice, asking at noon on 1 June
        // allows noon on 3 June and refuses anything earlier.
        if (checked.start < at.addSecs(qint64(policy.noticeHours) * 3600)) {
            const QString english = QStringLiteral("Events need %1 hours’ notice.").arg(policy.noticeHours);
            const QString arabic = QStringLiteral("تحتاج المناسبات إلى إشعار مسبق بـ %1 ساعة.").arg(arabicCount(policy.noticeHours));
            return DemoReply::invalid(QStringLiteral("event_date"),
                                      request.language() == QStringLiteral("ar") ? arabic : english);
        }
        // The last day is included. With a horizon of 12 months, 15 January allows 15 January of
        // the next year and refuses the 16th.
        if (day > at.toTimeZone(zone).date().addMonths(policy.horizonMonths)) {
            const QString english = QStringLiteral("Bookings open %1 months ahead.").arg(policy.horizonMonths);
            const QString arabic = QStringLiteral("تُفتح الحجوزات قبل %1 شهرًا.").arg(arabicCount(policy.horizonMonths));
            return DemoReply::invalid(QStringLiteral("event_date"),
                                      request.language() == QStringLiteral("ar") ? arabic : english);
        }
    }

    const QJsonValue guestsValue = draft.value(QStringLiteral("guests"));
    const int guests = guestsValue.toInt();
    // Both limits are included. A number of guests that is missing, sent as text or not whole
    // fails the first test and gets the same message.
    if (!venues::isWholeNumber(guestsValue) || guests < space->minGuests || guests > space->maxGuests) {
        const QString english =
            QStringLiteral("This space takes %1 to %2 guests.").arg(space->minGuests).arg(space->maxGuests);
        const QString arabic =
            QStringLiteral("تتسع هذه المساحة لعدد من %1 إلى %2 من الضيوف.")
                .arg(arabicCount(space->minGuests), arabicCount(space->maxGuests));
        return DemoReply::invalid(QStringLiteral("guests"),
                                  request.language() == QStringLiteral("ar") ? arabic : english);
    }
    checked.guests = guests;
    // Rounded up to started hours for items priced by the hour: a session of four and a half hours
    // is 16,200 seconds, plus 3,599 and divided by 3,600 gives 5. Whole hours stay as they are.
    checked.hours = int((checked.start.secsTo(checked.end) + 3599) / 3600);

    // The space's line names its session ("Pearl Hall · Evening").
    QJsonValue spaceLine = space->name;
    // The line has both languages when the space and the session each have two texts; otherwise
    // the first text of each is joined into one plain name. A missing text reads as empty there.
    if (isSet(sessionId)) {
        const QStringList spaceNames = venues::textsOf(space->name);
        const QStringList sessionNames = venues::textsOf(checked.sessionName);
        spaceLine = spaceNames.size() == 2 && sessionNames.size() == 2
            ? QJsonValue(
                QJsonObject{{QStringLiteral("en"), spaceNames.at(0) + QStringLiteral(" · ") + sessionNames.at(0)},
                            {QStringLiteral("ar"), spaceNames.at(1) + QStringLiteral(" · ") + sessionNames.at(1)}})
            : QJsonValue(spaceNames.value(0) + QStringLiteral(" · ") + sessionNames.value(0));
    }
    // A session is one unit at its own price; six hours at a rate of 150 are a quantity of 6 at
    // 150.
    checked.addLine(policy, 0, spaceLine, spaceQuantity, spaceUnit, spacePrice);
    return std::nullopt;
}

// Catalog items: the venue's own, priced for the space (a combined space at the dearest of its
// halls), each unit by its pricing unit, with their extras and their cost to the business.
std::optional<DemoReply> BookingRules::priceItems(const QJsonObject &draft, const DemoRequest &request, CheckMode mode,
                                                  const Policy &policy, Checked &checked)
{
    const QString venueId = checked.venue.value(idKey).toString();
    const Space *space = &checked.space;
    const int guests = checked.guests;
    const int hours = checked.hours;
    DemoRecords catalog = store().records(collections::catalogItems, request.organizationId);
    const QJsonArray items = draft.value(QStringLiteral("items")).toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonObject selection = items.at(i).toObject();
        const QString prefix = QStringLiteral("items.%1.").arg(i);
        const std::optional<QJsonObject> item = catalog.find(selection.value(QStringLiteral("item_id")).toString());
        // Below zero means that no hall of the space offers the item. Zero can't serve for that,
        // because an item may be offered free.
        double price = -1;
        QJsonArray hallExtras;
        if (item && item->value(QStringLiteral("venue_id")).toString() == venueId) {
            // The extras are taken from the same hall as the price. An item at 20 in one hall and
            // 25 in the other costs 25 in the combined space, with the second hall's extras; at
            // equal prices the first one listed stays.
            for (const QJsonValue &hallPrice : item->value(QStringLiteral("hall_prices")).toArray()) {
                const QJsonObject entry = hallPrice.toObject();
                if (space->hallIds.contains(entry.value(QStringLiteral("hall_id")).toString())
                    && entry.value(QStringLiteral("price")).toDouble() > price) {
                    price = entry.value(QStringLiteral("price")).toDouble();
                    hallExtras = entry.value(QStringLiteral("extras")).toArray();
                }
            }
        }
        // An item that wasn't found, or is another venue's, still has the price of -1, so the
        // first test also guards the use of `item` in the second. An item withdrawn from the
        // catalog stays allowed on a booking that keeps its slot.
        if (price < 0 || (!item->value(QStringLiteral("is_active")).toBool(true) && mode.windowChanged))
            return invalid(request, prefix + QStringLiteral("item_id"), u"This item isn’t offered in this space.",
                           u"هذا البند غير متاح في هذه المساحة.");
        const QJsonValue quantityValue = selection.value(QStringLiteral("quantity"));
        const int quantity = quantityValue.toInt();
        if (!venues::isWholeNumber(quantityValue) || quantity < 1 || quantity > 100000)
            return invalid(request, prefix + QStringLiteral("quantity"), u"Give a quantity from 1 to 100,000.",
                           u"أدخل كمية من ١ إلى ١٠٠٬٠٠٠.");
        const QJsonValue hoursValue = selection.value(QStringLiteral("hours"));
        if (isSet(hoursValue)
            && (!venues::isWholeNumber(hoursValue) || hoursValue.toInt() < 1 || hoursValue.toInt() > 24))
            return invalid(request, prefix + QStringLiteral("hours"), u"Give 1 to 24 hours.",
                           u"أدخل من ١ إلى ٢٤ ساعة.");
        const int unit = item->value(QStringLiteral("price_unit")).toInt();
        // Hours typed for the item win; without them it runs for the booking's hours, rounded up
        // as checkSlot() left them.
        const int itemHours = isSet(hoursValue) ? hoursValue.toInt() : hours;
        // Turns the quantity into the units charged for. For 200 guests, an item of quantity 2
        // gives 400 when priced by guest; over 5 hours it gives 10 when priced by the hour; with
        // any other unit it stays 2.
        const auto pricedQuantity = [&](int pricingUnit) {
            switch (pricingUnit) {
            case 1: return guests * quantity;
            case 2: return itemHours * quantity;
            default: return quantity;
            }
        };
        // What addLine() returns is stored with the item further down as its priced quantity, next
        // to the quantity that was asked for.
        const int priced = checked.addLine(policy, lineKindOf(item->value(QStringLiteral("kind")).toInt()),
                                   item->value(QStringLiteral("name")), pricedQuantity(unit), unit, price);
        QJsonArray chosenExtras;
        // Extras are named by text, and sameName() matches the name sent with the catalog's. The
        // item must list the extra; a hall's entry alone isn't enough.
        for (const QJsonValue &extraName : selection.value(QStringLiteral("extras")).toArray()) {
            std::optional<QJsonObject> extra;
            for (const QJsonValue &candidate : item->value(QStringLiteral("extras")).toArray()) {
                if (venues::sameName(candidate.toObject().value(QStringLiteral("name")), extraName.toString()))
                    extra = candidate.toObject();
            }
            if (!extra)
                return invalid(request, prefix + QStringLiteral("extras"), u"This item has no such extra.",
                               u"لا توجد هذه الإضافة لهذا البند.");
            // The catalog's price holds unless the hall chosen above has its own for this extra.
            double extraPrice = extra->value(QStringLiteral("price")).toDouble();
            for (const QJsonValue &own : hallExtras) {
                if (venues::sameName(own.toObject().value(QStringLiteral("name")), extraName.toString()))
                    extraPrice = own.toObject().value(QStringLiteral("price")).toDouble();
            }
            // An extra has its own pricing unit but shares the item's quantity and hours: priced
            // by guest on an item of quantity 2 for 200 guests, it is charged 400 times.
            const int extraUnit = extra->value(QStringLiteral("price_unit")).toInt();
            checked.addLine(policy, 6, extra->value(QStringLiteral("name")), pricedQuantity(extraUnit), extraUnit, extraPrice);
            chosenExtras.append(extraName.toString());
        }
        // The business's own cost of the line: as typed, else the catalog's.
        QJsonObject stored{{QStringLiteral("item_id"), item->value(idKey)}, {QStringLiteral("quantity"), quantity}};
        // Stored when given and left out otherwise, so an item without its own hours follows the
        // booking's when it is priced again.
        if (isSet(hoursValue))
            stored.insert(QStringLiteral("hours"), hoursValue.toInt());
        if (!chosenExtras.isEmpty())
            stored.insert(QStringLiteral("extras"), chosenExtras);
        const QJsonValue typedCost = selection.value(QStringLiteral("cost"));
        if (typedCost.isDouble() && typedCost.toDouble() < 0)
            return invalid(request, prefix + QStringLiteral("cost"), u"A cost can’t be below zero.",
                           u"لا يمكن أن تكون التكلفة أقل من صفر.");
        // A cost sent as null clears it, while a missing key takes the catalog's. That difference
        // is why the key's presence is tested and not just its value.
        const QJsonValue cost = selection.contains(QStringLiteral("cost"))
            ? (typedCost.isDouble() ? typedCost : QJsonValue())
            : item->value(QStringLiteral("cost"));
        stored.insert(QStringLiteral("cost"), cost.isDouble() ? cost : QJsonValue());
        // The same rule as for the cost: a supplier that is sent wins even when it is empty, and a
        // missing key falls back to the catalog's.
        stored.insert(QStringLiteral("supplier"),
                      selection.contains(QStringLiteral("supplier"))
                          ? QJsonValue(selection.value(QStringLiteral("supplier")).toString().trimmed())
                          : item->value(QStringLiteral("supplier")));
        stored.insert(QStringLiteral("priced_quantity"), priced);
        checked.items.append(stored);
    }

    return std::nullopt;
}

// Outside vendors, custom additions, the discount (with its reason when saved) and the totals.
std::optional<DemoReply> BookingRules::priceRest(const QJsonObject &draft, const DemoRequest &request, CheckMode mode,
                                                 const Policy &policy, Checked &checked)
{
    const QJsonValue vendorsValue = draft.value(QStringLiteral("outside_vendors"));
    // A value that isn't a whole number becomes -1 and is refused by the range below, while one
    // left out counts as none.
    const int vendors = isSet(vendorsValue) ? vendorsValue.toInt(-1) : 0;
    if (vendors < 0 || vendors > maxOutsideVendors)
        return invalid(request, QStringLiteral("outside_vendors"), u"Give 0 to 20 outside vendors.",
                       u"أدخل من ٠ إلى ٢٠ مزودًا خارجيًا.");
    if (vendors > 0 && !policy.vendorsAllowed)
        return invalid(request, QStringLiteral("outside_vendors"), u"Outside vendors aren’t allowed.",
                       u"المزودون الخارجيون غير مسموح بهم.");
    // One line with the number of vendors as its quantity: three vendors at a fee of 50 add 150.
    // Without vendors there is no line.
    if (vendors > 0)
        checked.addLine(policy, 7, both(u"Outside vendors", u"مزودون خارجيون"), vendors, 3, policy.vendorFee);

    const QJsonArray additions = draft.value(QStringLiteral("custom_additions")).toArray();
    if (additions.size() > maxAdditions)
        return invalid(request, QStringLiteral("custom_additions"), u"Add at most 20 charges.",
                       u"أضف ٢٠ بندًا على الأكثر.");
    // The title is trimmed before it is measured, so one of spaces counts as empty. The index in
    // the prefix points the form at the row that failed, counted from 0.
    for (qsizetype i = 0; i < additions.size(); ++i) {
        const QJsonObject addition = additions.at(i).toObject();
        const QString prefix = QStringLiteral("custom_additions.%1.").arg(i);
        const QString title = addition.value(QStringLiteral("title")).toString().trimmed();
        if (title.isEmpty() || title.size() > 100)
            return invalid(request, prefix + QStringLiteral("title"),
                           u"Give the charge a title of up to 100 characters.", u"اكتب عنوانًا للبند حتى ١٠٠ حرف.");
        const QJsonValue amount = addition.value(QStringLiteral("amount"));
        if (!amount.isDouble() || amount.toDouble() <= 0)
            return invalid(request, prefix + QStringLiteral("amount"), u"Give an amount above zero.",
                           u"أدخل مبلغًا أكبر من صفر.");
        checked.addLine(policy, 8, title, 1, 0, amount.toDouble());
        const QJsonValue cost = addition.value(QStringLiteral("cost"));
        // Kept as typed, in major units, so a saved booking can go through check() again as a
        // draft. A cost that isn't a number is stored as null, not as zero.
        checked.additions.append(
            QJsonObject{{QStringLiteral("title"), title},
                        {QStringLiteral("amount"), amount.toDouble()},
                        {QStringLiteral("cost"), cost.isDouble() ? cost : QJsonValue()},
                        {QStringLiteral("supplier"), addition.value(QStringLiteral("supplier")).toString().trimmed()}});
    }

    const QJsonValue discountValue = draft.value(QStringLiteral("discount_pct"));
    // As with the vendors, a value that isn't a number turns into -1 and is refused, while a
    // missing one means no discount.
    checked.discountPct = isSet(discountValue) ? discountValue.toDouble(-1) : 0;
    if (checked.discountPct < 0 || checked.discountPct > 100)
        return invalid(request, QStringLiteral("discount_pct"), u"A discount is 0 to 100%.", u"الخصم من ٠ إلى ١٠٠٪.");
    // The reason is asked for when saving; a quote can show the discounted price before one is
    // typed.
    if (mode.saving && checked.discountPct > 0
        && draft.value(QStringLiteral("discount_reason")).toString().trimmed().isEmpty())
        return invalid(request, QStringLiteral("discount_reason"), u"Say why there is a discount.", u"اذكر سبب الخصم.");

    // The order sets the price: discount on the subtotal, tax on what is left, deposit on the
    // total with tax. In minor units, 100000 with 10% off is 90000; 5% tax adds 4500 for a total
    // of 94500, and a 30% deposit is 28350.
    checked.discount = percentOf(checked.subtotal, checked.discountPct);
    checked.tax = percentOf(checked.subtotal - checked.discount, policy.taxPct);
    checked.total = checked.subtotal - checked.discount + checked.tax;
    checked.deposit = percentOf(checked.total, policy.depositPct);
    return std::nullopt;
}

// What stands in the way of the checked slot: other bookings that hold a hall of the space (their
// windows widened by the turnover buffer), blocked time, and equipment beyond what is in service.
QJsonArray BookingRules::conflictsOf(const Checked &checked, const QJsonArray &items, const DemoRequest &request,
                                     const QString &bookingId)
{
    QJsonArray conflicts;
    const qint64 buffer = qint64(checked.space.bufferMinutes) * 60;
    // An empty list of halls stands for the whole venue and so meets any space in it. Otherwise
    // one hall in common is enough, which is how a combined space clashes with a booking of one of
    // its halls.
    const auto shares = [&](const QJsonArray &hallIds) {
        if (hallIds.isEmpty())
            return true;
        return std::any_of(hallIds.cbegin(), hallIds.cend(),
                           [&](const QJsonValue &hall) { return checked.space.hallIds.contains(hall.toString()); });
    };
    QList<QJsonObject> overlapping; // other blocking bookings at the same time, for equipment
    // The settled bookings kept sorted by start, with their instants read once: a quote or a
    // request's answer looks only at those starting before its end (with the buffer) and not so
    // long before its start that they ended already (the longest booking bounds that), besides
    // those without a start, and reads a booking only when its end comes after its own start.
    // Clashes are told in the stored order.
    const ByStart &sorted = byStart(request);
    // Something that ended by this time can't clash, even with the buffer. For a slot from 18:00
    // to 23:00 with a buffer of 60 minutes, that is 17:00.
    const QDateTime earliestEnd = checked.start.addSecs(-buffer);
    const qsizetype startingBefore =
        std::lower_bound(sorted.starts.cbegin(), sorted.starts.cend(), checked.end.addSecs(buffer)) - sorted.starts.cbegin();
    // In the same example, if the longest booking lasts 6 hours, one that started before 11:00 was
    // over by 17:00 and can be skipped. `max` keeps the jump from landing among the undated
    // bookings, which sit at the front of the list.
    const qsizetype startingAfter = std::max(
        sorted.undated,
        qsizetype(std::lower_bound(sorted.starts.cbegin(), sorted.starts.cend(), earliestEnd.addSecs(-sorted.longestSeconds))
                  - sorted.starts.cbegin()));
    QList<std::pair<qsizetype, qsizetype>> clashing; // (stored position, index in `sorted`)
    // Goes through the undated bookings first, then jumps to the first start that may matter. The
    // bound is tested again after the jump, since it can land at or past the end of the range.
    for (qsizetype i = 0; i < startingBefore; ++i) {
        if (i == sorted.undated && i < startingAfter)
            i = startingAfter;
        if (i >= startingBefore)
            break;
        const QDateTime &end = sorted.ends.at(i);
        if (!(earliestEnd < end))
            continue;
        // Finished and closed bookings free their slot; one with any other status, a hold
        // included, still blocks it.
        const int status = sorted.statuses.at(i);
        if (status == completed || status == cancelled || status == expired)
            continue;
        const QJsonObject &other = sorted.bookings.at(i);
        if (other.value(idKey).toString() == bookingId)
            continue;
        const QDateTime &start = sorted.starts.at(i);
        // Equipment is counted for events that truly run at the same time, so the buffer plays no
        // part, and the halls aren't compared: items can be short even when the rooms are free.
        // Windows that just touch don't overlap.
        if (checked.start < end && start < checked.end)
            overlapping.append(other);
        if (other.value(QStringLiteral("venue_id")) != checked.venue.value(idKey)
            || !shares(other.value(QStringLiteral("hall_ids")).toArray()))
            continue;
        // Here the buffer counts on both sides. With 60 minutes, a booking that ends at 17:00
        // clashes with a start at 17:30 but not with one at 18:00.
        if (checked.start < end.addSecs(buffer) && start.addSecs(-buffer) < checked.end)
            clashing.append({sorted.positions.at(i), i});
    }
    // The pairs begin with the stored position, so sorting them restores the stored order; the
    // index finds the booking again.
    std::sort(clashing.begin(), clashing.end());
    for (const std::pair<qsizetype, qsizetype> &clash : clashing) {
        const QJsonObject &other = sorted.bookings.at(clash.second);
        const std::optional<Space> space = spaceOf(other.value(QStringLiteral("space_type")).toInt(),
                                                   other.value(QStringLiteral("space_id")).toString(), request);
        // The three kinds of conflict share the same keys, and those that don't apply are null, so
        // a reader can rely on one shape. The space's name is null too when the space no longer
        // exists.
        conflicts.append(QJsonObject{{QStringLiteral("type"), lookupOf(0, conflictNames)},
                                     {QStringLiteral("label"),
                                      other.value(QStringLiteral("reference")).toString() + QStringLiteral(" · ")
                                          + request.localized(other.value(QStringLiteral("title"))).toString()},
                                     {QStringLiteral("starts_at"), other.value(QStringLiteral("starts_at"))},
                                     {QStringLiteral("ends_at"), other.value(QStringLiteral("ends_at"))},
                                     {QStringLiteral("space_name"), space ? space->name : QJsonValue()},
                                     {QStringLiteral("requested"), QJsonValue()},
                                     {QStringLiteral("available"), QJsonValue()}});
    }
    // The blocks are grouped by venue and their instants read when the group is made, then kept
    // per organization. A block whose venue isn't text gets no group and blocks nothing.
    const QHash<QString, QList<Block>> &blocks = m_blocks.of(store(), request.organizationId, [&] {
        QHash<QString, QList<Block>> byVenue;
        for (const QJsonObject &block : store().records(collections::blockedTimes, request.organizationId).all()) {
            const QJsonValue venue = block.value(QStringLiteral("venue_id"));
            if (venue.isString())
                byVenue[venue.toString()].append({block, instantAt(block.value(QStringLiteral("starts_at"))),
                                                  instantAt(block.value(QStringLiteral("ends_at")))});
        }
        return byVenue;
    });
    const QJsonValue venueId = checked.venue.value(idKey);
    for (const auto &[block, start, end] : blocks.value(venueId.toString())) {
        if (block.value(QStringLiteral("venue_id")) != venueId
            || !shares(block.value(QStringLiteral("hall_ids")).toArray()))
            continue;
        // Blocked time is compared as it stands, without the turnover buffer: a slot may start the
        // moment a block ends.
        if (checked.start < end && start < checked.end)
            conflicts.append(QJsonObject{{QStringLiteral("type"), lookupOf(1, conflictNames)},
                                         {QStringLiteral("label"), block.value(QStringLiteral("reason"))},
                                         {QStringLiteral("starts_at"), block.value(QStringLiteral("starts_at"))},
                                         {QStringLiteral("ends_at"), block.value(QStringLiteral("ends_at"))},
                                         {QStringLiteral("space_name"), QJsonValue()},
                                         {QStringLiteral("requested"), QJsonValue()},
                                         {QStringLiteral("available"), QJsonValue()}});
    }
    DemoRecords catalog = store().records(collections::catalogItems, request.organizationId);
    for (const QJsonValue &entry : items) {
        const QJsonObject selection = entry.toObject();
        const std::optional<QJsonObject> item = catalog.find(selection.value(QStringLiteral("item_id")).toString());
        // Other kinds of item have no stock to run out of, so they are passed over, as is an item
        // no longer in the catalog.
        if (!item || item->value(QStringLiteral("kind")).toInt() != equipmentKind)
            continue;
        const QString itemId = item->value(idKey).toString();
        int inService = item->value(QStringLiteral("quantity")).toInt();
        QStringList resourceIds;
        for (const QJsonObject &link :
             store().records(collections::resources, request.organizationId).where(QStringLiteral("catalog_item_id"), itemId))
            resourceIds.append(link.value(idKey).toString());
        // Repairs are recorded against resources, not catalog items, hence the ids gathered above.
        // One without a return time is still out and lowers the number in service.
        for (const QJsonObject &repair :
             store().records(collections::resourceMaintenance, request.organizationId).all()) {
            if (resourceIds.contains(repair.value(QStringLiteral("resource_id")).toString())
                && !repair.value(QStringLiteral("returned_at")).isString())
                inService -= repair.value(QStringLiteral("quantity")).toInt();
        }
        int held = 0;
        // Adds up what the bookings at the same time have asked for of this item, by the stored
        // quantity and not the priced one: an item charged by the hour still takes up just its
        // pieces.
        for (const QJsonObject &other : overlapping) {
            for (const QJsonValue &otherItem : other.value(QStringLiteral("items")).toArray()) {
                if (otherItem.toObject().value(QStringLiteral("item_id")).toString() == itemId)
                    held += otherItem.toObject().value(QStringLiteral("quantity")).toInt();
            }
        }
        const int requested = selection.value(QStringLiteral("quantity")).toInt();
        // With 10 pieces, 2 in repair and 5 held elsewhere, 3 are available, so asking for 4 is a
        // conflict and asking for 3 isn't. The floor at zero keeps an overbooked item from showing
        // a negative number.
        const int available = std::max(0, inService - held);
        if (requested > available)
            conflicts.append(QJsonObject{{QStringLiteral("type"), lookupOf(2, conflictNames)},
                                         {QStringLiteral("label"), item->value(QStringLiteral("name"))},
                                         {QStringLiteral("starts_at"), wireInstant(checked.start)},
                                         {QStringLiteral("ends_at"), wireInstant(checked.end)},
                                         {QStringLiteral("space_name"), QJsonValue()},
                                         {QStringLiteral("requested"), requested},
                                         {QStringLiteral("available"), available}});
    }
    return request.localized(conflicts).toArray();
}

DemoReply BookingRules::conflictReply(const QJsonArray &conflicts, const DemoRequest &request)
{
    return DemoReply::error(409, QStringLiteral("SLOT_CONFLICT"),
                            say(request, u"The slot isn’t available.", u"هذا الموعد غير متاح."), std::nullopt,
                            QJsonObject{{QStringLiteral("conflicts"), conflicts}});
}

// Turns the minor sums into major units with the policy's decimals, so `policy` must be the one
// the draft was checked with.
QJsonObject BookingRules::quoteObject(const Checked &checked, const Policy &policy, const QJsonArray &conflicts)
{
    return QJsonObject{{QStringLiteral("lines"), checked.lines},
                       {QStringLiteral("subtotal"), majorOf(checked.subtotal, policy.decimals)},
                       {QStringLiteral("discount_pct"), checked.discountPct},
                       {QStringLiteral("discount_amount"), majorOf(checked.discount, policy.decimals)},
                       {QStringLiteral("tax_pct"), policy.taxPct},
                       {QStringLiteral("tax_amount"), majorOf(checked.tax, policy.decimals)},
                       {QStringLiteral("total"), majorOf(checked.total, policy.decimals)},
                       {QStringLiteral("deposit_pct"), policy.depositPct},
                       {QStringLiteral("deposit_amount"), majorOf(checked.deposit, policy.decimals)},
                       {QStringLiteral("conflicts"), conflicts}};
}

// Checks a stored booking as if it were a draft, which works because it keeps the same fields.
// With both modes off, the notice, the horizon and a closed space don't count. Just conflicts are
// reported: when check() refuses the booking for another reason, the result is empty.
std::optional<DemoReply> BookingRules::clashOf(const QJsonObject &booking, const DemoRequest &request)
{
    std::variant<Checked, DemoReply> result =
        check(booking, request, now(), booking.value(idKey).toString(),
              CheckMode{.saving = false, .windowChanged = false});
    if (const Checked *checked = std::get_if<Checked>(&result); checked && !checked->conflicts.isEmpty())
        return conflictReply(checked->conflicts, request);
    return std::nullopt;
}

DemoReply BookingRules::quote(const DemoRequest &request)
{
    ensureSeeded(request);
    const QJsonObject body = request.body();
    const QString bookingId = body.value(QStringLiteral("booking_id")).toString();
    // A new draft counts as a changed slot and meets every rule. For an existing booking, the day
    // and the space are compared with the stored ones.
    bool windowChanged = true;
    if (!bookingId.isEmpty()) {
        const std::optional<QJsonObject> booking = bookings(request).find(bookingId);
        if (!booking)
            return notFound(request, u"This booking doesn’t exist.", u"هذا الحجز غير موجود.");
        windowChanged = booking->value(QStringLiteral("event_date")) != body.value(QStringLiteral("event_date"))
            || booking->value(QStringLiteral("space_id")) != body.value(QStringLiteral("space_id"));
    }
    std::variant<Checked, DemoReply> result = check(body, request, now(), bookingId, CheckMode{.saving = false, .windowChanged = windowChanged});
    if (auto *refused = std::get_if<DemoReply>(&result))
        return *refused;
    // Conflicts come back inside a successful quote, so the price can be shown next to what stands
    // in the way. An error is returned when the draft itself is refused.
    const Checked &checked = std::get<Checked>(result);
    return DemoReply::ok(QJsonObject{
        {QStringLiteral("quote"), request.localized(quoteObject(checked, policyOf(request), checked.conflicts))}});
}

// The price of a draft that isn't a booking yet: the id passed on is empty, so no stored booking
// is left out of the conflicts. The total is in minor units, unlike a quote's.
std::variant<BookingRules::Priced, DemoReply> BookingRules::priceDraft(const QJsonObject &draft,
                                                                       const DemoRequest &request)
{
    ensureSeeded(request);
    std::variant<Checked, DemoReply> result = check(draft, request, now(), QString(), CheckMode{});
    if (auto *refused = std::get_if<DemoReply>(&result))
        return *refused;
    const Checked &checked = std::get<Checked>(result);
    return Priced{checked.total, checked.conflicts};
}

DemoReply BookingRules::bookableSpaces(const DemoRequest &request)
{
    ensureSeeded(request);
    const QString venueId = request.queryValue(QStringLiteral("venue_id")).value_or(QString());
    if (!store().records(collections::venues, request.organizationId).contains(venueId))
        return invalid(request, QStringLiteral("venue_id"), u"Choose one of your venues.", u"اختر أحد أماكنك.");
    // The space of the booking being edited stays offered even when it no longer takes bookings.
    QString kept;
    // An id that finds no booking is ignored, and the list is then the one for a new booking.
    if (const std::optional<QString> bookingId = request.queryValue(QStringLiteral("booking_id"))) {
        if (const std::optional<QJsonObject> booking = bookings(request).find(*bookingId))
            kept = booking->value(QStringLiteral("space_id")).toString();
    }
    // The venue's spaces are written out once per language and kept while the store stays; a
    // request picks the ones it offers.
    const QString keptAs = request.organizationId + QLatin1Char('/') + request.language() + QLatin1Char('/') + venueId;
    // The key needs all three parts, since the rows hold text in one language. `kept` must stay
    // out of this block: it belongs to one request, and the rows made here serve later ones. That
    // is why inactive spaces are written out too, with their flag beside them.
    const QList<BookableSpace> &spaces = m_bookableSpaces.of(store(), keptAs, [&] {
        QList<BookableSpace> made;
        for (const Space &space : spacesOf(venueId, request)) {
            QJsonArray hallIds;
            for (const QString &hall : space.hallIds)
                hallIds.append(hall);
            QJsonObject entry{{QStringLiteral("hourly_enabled"), space.hourly},
                              {QStringLiteral("space_type"), lookupOf(space.kind, spaceTypeNames)},
                              {QStringLiteral("space_id"), space.id},
                              {QStringLiteral("name"), space.name},
                              {QStringLiteral("hall_ids"), hallIds},
                              {QStringLiteral("min_guests"), space.minGuests},
                              {QStringLiteral("max_guests"), space.maxGuests},
                              {QStringLiteral("turnover_buffer_minutes"), space.bufferMinutes},
                              {QStringLiteral("sessions"), space.sessions}};
            // The rate and the limits are sent just for a space hired by the hour, so their
            // absence goes with `hourly_enabled` being false.
            if (space.hourly) {
                entry.insert(QStringLiteral("hourly_rate"), space.hourlyRate);
                entry.insert(QStringLiteral("hourly_min_hours"), space.minHours);
                entry.insert(QStringLiteral("hourly_max_hours"), space.maxHours);
            }
            made.append(BookableSpace{space.id, space.active, rowText(request.localized(entry))});
        }
        return made;
    });
    QList<QByteArray> offered;
    offered.reserve(spaces.size());
    // The choice is made per request: active spaces, and the edited booking's own even when it is
    // inactive. The rows are already written as text, so they are passed on as they are.
    for (const BookableSpace &space : spaces) {
        if (space.active || space.id == kept)
            offered.append(space.entry);
    }
    return okWithRows(QStringLiteral("spaces"), offered);
}

} // namespace velmora::demo
