/*
 * Answers a venue's calendar, closes and reopens time, and tells which spans hold one hall.
 * `entries` and `hallBusy` read an organization's bookings through `kept`, which hands back what
 * it holds, brings it up to date through `takeWritesInto`, or builds it again; a binary search
 * then finds the days asked for. Blocked times are not kept: they come from the store on each
 * request, so `block` and `unblock` have nothing to refresh. Seeding and settling bookings can
 * write to the store, so both come before the freshness and the change counts are read.
 */
#include "demo_backend/calendar_rules.h"
#include "demo_backend/demo_ledger.h"

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_query.h"

#include <QJsonArray>
#include <QTimeZone>

#include <algorithm>

namespace velmora::demo {

namespace {

const QString calendarIdKey = QStringLiteral("id");
// The refusal in `block` spells this number out in both languages, so the texts change with it.
constexpr qint64 blockMaxDays = 92;
// Compared with QString::size, which counts UTF-16 units: a character outside the basic plane,
// such as most emoji, counts as two.
constexpr int blockReasonMaxLength = 500;

// A value that is not a string reads as an empty text and gives an invalid QDateTime, so input
// from a request needs an isValid check before it is compared.
QDateTime calendarInstant(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODate);
}

// A missing day and an unreadable one both come back as nullopt, so the caller refuses them with
// one message; 2026-02-30 is refused like no day at all.
std::optional<QDate> calendarDay(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QDate day = QDate::fromString(*text, Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

// Whether two lists of halls share one; an empty list is the whole venue.
bool sharesHall(const QJsonArray &a, const QJsonArray &b)
{
    if (a.isEmpty() || b.isEmpty())
        return true;
    // Ids are compared as JSON values, so a number does not match a string of the same digits.
    return std::any_of(a.cbegin(), a.cend(), [&b](const QJsonValue &hall) { return b.contains(hall); });
}

// A completed booking no longer holds its slot, though the calendar still shows it. A status not
// named here counts as blocking.
bool blocksItsSlot(int status)
{
    return status != BookingRules::completed && status != BookingRules::cancelled
           && status != BookingRules::expired;
}

// Decides which bookings get slots in `kept` and `placeSlots`. A status that blocks its slot must
// not be left off here, because `hallBusy` finds bookings through those slots alone.
bool leftOffCalendar(int status)
{
    return status == BookingRules::cancelled || status == BookingRules::expired;
}

// The id tells the client what it reads: 0 for a booking, 1 for blocked time. The name is a fixed
// key, not a text in the request's language.
QJsonObject entryType(int id, const char *name)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), QString::fromLatin1(name)}};
}

// The zone of a venue's clock: its own, else the demo organization's.
QTimeZone venueZone(const QJsonObject &venue)
{
    // An empty or unknown zone id makes an invalid QTimeZone, and midnights built with it would be
    // invalid too; hence the fallback.
    const QTimeZone zone(venue.value(QStringLiteral("timezone")).toString().toUtf8());
    return zone.isValid() ? zone : demoZone();
}

} // namespace

// Bookings are picked by their stored day and blocks by the instants they overlap, so a block
// begun before the range shows while a booking of the day before does not. Both end up as
// written-out rows with their sort keys beside them, and are merged by one sort at the end.
DemoReply CalendarRules::entries(const DemoRequest &request)
{
    const QString venueId = request.queryValue(QStringLiteral("venue_id")).value_or(QString());
    // The lookup stays within the member's organization, so the id of another organization's venue
    // gets the same 404 as an unknown one.
    const std::optional<QJsonObject> venue = store().records(collections::venues, request.organizationId).find(venueId);
    if (!venue)
        return notFound(request, u"This venue doesn’t exist.", u"هذا المكان غير موجود.");
    const std::optional<QDate> from = calendarDay(request.queryValue(QStringLiteral("date_from")));
    const std::optional<QDate> to = calendarDay(request.queryValue(QStringLiteral("date_to")));
    // Checked before `to`, because the next test reads `*from`.
    if (!from)
        return invalid(request, QStringLiteral("date_from"), u"Give a day as YYYY-MM-DD.", u"اكتب اليوم بالصيغة YYYY-MM-DD.");
    if (!to || *to < *from)
        return invalid(request, QStringLiteral("date_to"), u"Give a day on or after the first.",
                       u"اكتب يومًا في اليوم الأول أو بعده.");

    // The row is already text, so the start and id it is sorted by travel beside it.
    struct Dated {
        QDateTime start;
        QString id;
        QByteArray entry;
    };
    QList<Dated> dated;
    BookingRules &rules = *m_backend.bookingRules();
    // A reference into `m_kept`: a call of `kept` for another organization may add to that hash
    // and move its values, so it must not be held across one.
    Kept &calendar = kept(request);
    // Read with value(), so a venue without bookings gives an empty list and adds no key to the
    // index.
    const QList<Slot> slots = calendar.byVenue.value(venueId);
    // The first slot on or after `from`; `last` is the first one after `to`. With slots on days 3,
    // 5, 5 and 9 and a range of 4 to 5, they stand at the first 5 and at the 9, which gives two
    // bookings.
    const auto first = std::lower_bound(slots.cbegin(), slots.cend(), *from,
                                        [](const Slot &slot, QDate day) { return slot.day < day; });
    const auto last = std::upper_bound(first, slots.cend(), *to,
                                       [](QDate day, const Slot &slot) { return day < slot.day; });
    // Rows are keyed by the booking's place in `calendar.bookings`. That works because
    // `takeWritesInto` changes a booking in place or appends it, and so leaves the other places as
    // they are.
    QHash<qsizetype, QByteArray> &entries = calendar.entries[request.language()];
    for (auto slot = first; slot != last; ++slot) {
        const QJsonObject &booking = calendar.bookings.at(slot->booking);
        auto entry = entries.find(slot->booking);
        // Made on the first request in this language, then reused until `takeWritesInto` forgets
        // it or the calendar is built again. Whatever goes into the row must therefore come from
        // something the kept freshness watches.
        if (entry == entries.end()) {
            const int status = rules.statusOf(booking);
            QJsonObject made = rules.row(booking, request);
            made.insert(QStringLiteral("entry_type"), entryType(0, "booking"));
            made.insert(QStringLiteral("hall_ids"), booking.value(QStringLiteral("hall_ids")));
            made.insert(QStringLiteral("session_name"), request.localized(booking.value(QStringLiteral("session_name"))));
            made.insert(QStringLiteral("has_event"), status == BookingRules::confirmed
                                                         || status == BookingRules::inProgress
                                                         || status == BookingRules::completed);
            entry = entries.insert(slot->booking, rowText(made));
        }
        dated.append({slot->start, slot->id, *entry});
    }
    const QTimeZone zone = venueZone(*venue);
    // The range runs from midnight to midnight on the venue's clock, the end left out: 1 to 2
    // March covers 1 March 00:00 up to 3 March 00:00. The day is added before the midnight is
    // taken, so a day of 23 or 25 hours at a clock change is still covered whole.
    const QDateTime rangeStart(*from, QTime(0, 0), zone);
    const QDateTime rangeEnd(to->addDays(1), QTime(0, 0), zone);
    for (const QJsonObject &block :
         store().records(collections::blockedTimes, request.organizationId).where(QStringLiteral("venue_id"), venueId)) {
        const QDateTime start = calendarInstant(block.value(QStringLiteral("starts_at")));
        const QDateTime end = calendarInstant(block.value(QStringLiteral("ends_at")));
        // Touching is not overlapping: a block that ends exactly at the first midnight, or starts
        // exactly at the last, is left out.
        if (!(start < rangeEnd && rangeStart < end))
            continue;
        const QJsonObject entry{{calendarIdKey, block.value(calendarIdKey)},
                                {QStringLiteral("entry_type"), entryType(1, "blocked_time")},
                                {QStringLiteral("hall_ids"), block.value(QStringLiteral("hall_ids"))},
                                {QStringLiteral("starts_at"), block.value(QStringLiteral("starts_at"))},
                                {QStringLiteral("ends_at"), block.value(QStringLiteral("ends_at"))},
                                {QStringLiteral("reason"), request.localized(block.value(QStringLiteral("reason")))}};
        dated.append({start, block.value(calendarIdKey).toString(), rowText(entry)});
    }
    // std::sort does not keep the order of equal items, so the id settles ties and the same
    // request gives the same order each time.
    std::sort(dated.begin(), dated.end(), [](const Dated &a, const Dated &b) {
        return a.start != b.start ? a.start < b.start : a.id < b.id;
    });
    QList<QByteArray> list;
    list.reserve(dated.size());
    for (const Dated &item : dated)
        list.append(item.entry);
    return okWithRows(QStringLiteral("entries"), list);
}

// Tries the cheapest way first: the calendar as it is, then with the latest writes taken in, then
// built from all the stored bookings. `takeWritesInto` can give up halfway and leave `calendar`
// partly changed, so what follows a false from it must replace the whole of it.
CalendarRules::Kept &CalendarRules::kept(const DemoRequest &request)
{
    BookingRules &rules = *m_backend.bookingRules();
    // Seeding writes (first use): it comes before the freshness is read.
    DemoRecords stored = rules.seededBookings(request);
    // The first request of an organization puts an empty calendar here, which is then filled in
    // place.
    Kept &calendar = m_kept[request.organizationId];
    const int decimals = rules.policyOf(request).decimals;
    // The rows hold amounts written with a number of decimal places, so a change of the currency's
    // places asks for new rows even when no booking changed. The same test guards the taking in of
    // writes below.
    if (rules.holds(calendar.freshness) && calendar.decimals == decimals)
        return calendar;
    if (calendar.decimals == decimals && takeWritesInto(calendar, request))
        return calendar;
    // The clock settles lapsed holds (a write) before anything is kept.
    QList<QJsonObject> settled = stored.all();
    for (QJsonObject &booking : settled)
        booking = rules.settled(booking, request);
    Kept made;
    // What is kept reads the bookings, and its entries as the bookings' rows give them their
    // ledger, the organization's settings, the customers and the spaces (and the currency's
    // places): a write elsewhere leaves it as it is.
    made.freshness = rules.freshnessOf(
        settled, {QString::fromLatin1(collections::bookings.name), QString::fromLatin1(collections::ledgerEntries.name),
                  QString::fromLatin1(collections::organizationSettings.name),
                  QString::fromLatin1(collections::customers.name), QString::fromLatin1(collections::halls.name),
                  QString::fromLatin1(collections::combinedSpaces.name)});
    made.decimals = decimals;
    made.bookings = settled;
    // Read after settling, so the writes settling made are already counted and are not taken in
    // again. `takeWritesInto` subtracts both counts from the freshness's total, so no write may
    // come between reading that total and reading these.
    made.bookingsChanges = store().changesOf(QString::fromLatin1(collections::bookings.name));
    made.ledgerChanges = store().changesOf(QString::fromLatin1(collections::ledgerEntries.name));
    // Appended in the stored order, then sorted by day keeping that order: placed one at a time
    // (`placeSlots`) they stand the same way.
    for (qsizetype b = 0; b < settled.size(); ++b) {
        const QJsonObject &booking = settled.at(b);
        // Bookings left off the calendar get a place too: a later write to a cancelled one then
        // finds it, where an unknown id would force the calendar to be built again.
        made.placeOf.insert(booking.value(calendarIdKey).toString(), b);
        if (leftOffCalendar(rules.statusOf(booking)))
            continue;
        // The day is the stored event date, not one worked out from the start instant.
        const QDate day = QDate::fromString(booking.value(QStringLiteral("event_date")).toString(), Qt::ISODate);
        const Slot slot{day, b, calendarInstant(booking.value(QStringLiteral("starts_at"))),
                        booking.value(calendarIdKey).toString()};
        const QString venueId = booking.value(QStringLiteral("venue_id")).toString();
        made.byVenue[venueId].append(slot);
        // A booking of two halls gets one slot under its venue and one under each hall; a booking
        // naming no hall gets one under its venue and one in `wholeVenue`.
        const QJsonArray halls = booking.value(QStringLiteral("hall_ids")).toArray();
        if (halls.isEmpty())
            made.wholeVenue[venueId].append(slot);
        for (const QJsonValue &hall : halls)
            made.byHall[hall.toString()].append(slot);
    }
    // Stable: the bookings of one day stay as stored (the answer sorts them by start).
    for (QHash<QString, QList<Slot>> *index : {&made.byVenue, &made.byHall, &made.wholeVenue}) {
        for (QList<Slot> &slots : *index)
            std::stable_sort(slots.begin(), slots.end(), [](const Slot &a, const Slot &b) { return a.day < b.day; });
    }
    // Replaces the rows of all languages along with the slots, since both point at places in the
    // old list of bookings.
    calendar = std::move(made);
    return calendar;
}

// Only adds: a booking that already had slots must have them removed first, as `takeWritesInto`
// does, or it would stand in the lists twice. The choice of lists has to match the one in `kept`.
void CalendarRules::placeSlots(Kept &calendar, qsizetype place)
{
    const QJsonObject &booking = calendar.bookings.at(place);
    if (leftOffCalendar(m_backend.bookingRules()->statusOf(booking)))
        return;
    const QDate day = QDate::fromString(booking.value(QStringLiteral("event_date")).toString(), Qt::ISODate);
    const Slot slot{day, place, calendarInstant(booking.value(QStringLiteral("starts_at"))),
                    booking.value(calendarIdKey).toString()};
    // By day, then as stored.
    const auto placeIn = [&](QList<Slot> &slots) {
        // Ties within a day go by place, which is the order the stable sort in `kept` leaves.
        // Among (day 5, place 2), (day 5, place 7) and (day 6, place 1), a slot of day 5 and place
        // 4 goes between the first two.
        const auto at = std::upper_bound(slots.begin(), slots.end(), slot, [](const Slot &a, const Slot &b) {
            return a.day != b.day ? a.day < b.day : a.booking < b.booking;
        });
        slots.insert(at, slot);
    };
    const QString venueId = booking.value(QStringLiteral("venue_id")).toString();
    placeIn(calendar.byVenue[venueId]);
    const QJsonArray halls = booking.value(QStringLiteral("hall_ids")).toArray();
    if (halls.isEmpty())
        placeIn(calendar.wholeVenue[venueId]);
    for (const QJsonValue &hall : halls)
        placeIn(calendar.byHall[hall.toString()]);
}

// Follows the change counts first, then the list of single writes, and works on `calendar`
// directly. True means that calendar is current; after false its content is not to be used.
bool CalendarRules::takeWritesInto(Kept &calendar, const DemoRequest &request)
{
    BookingRules &rules = *m_backend.bookingRules();
    const BookingRules::Freshness &freshness = calendar.freshness;
    // Past that moment some kept booking may have another status without a write to show for it,
    // so following the writes would not be enough.
    if (!rules.clockHolds(freshness))
        return false;
    const QString bookingsName = QString::fromLatin1(collections::bookings.name);
    const QString ledgerName = QString::fromLatin1(collections::ledgerEntries.name);
    // What else the entries read (the settings, the customers, the spaces) took no change.
    const quint64 othersThen = freshness.changeCount - calendar.bookingsChanges - calendar.ledgerChanges;
    // Taking the two followed collections out of the total leaves the changes of the others. With
    // 120 then, of which 70 bookings and 30 ledger, the rest is 20; with 125 now, of which 74 and
    // 31, it is 20 again, so the others stood still.
    const quint64 othersNow = rules.changesOf(freshness.reads) - store().changesOf(bookingsName) - store().changesOf(ledgerName);
    if (othersThen != othersNow)
        return false;
    DemoRecords stored = store().records(collections::bookings, request.organizationId);
    DemoRecords ledger = store().records(collections::ledgerEntries, request.organizationId);
    // A booking can have a row in several languages, and all of them go out of date together.
    const auto forget = [&](qsizetype place) {
        for (QHash<qsizetype, QByteArray> &language : calendar.entries)
            language.remove(place);
    };
    // Settling a booking taken in can write it and the ledger again (its hold lapsed): those writes
    // come round once more.
    for (int round = 0; round < 4; ++round) {
        const std::optional<QList<DemoStore::RecordWrite>> bookingWrites =
            store().writesSince(bookingsName, calendar.bookingsChanges);
        const std::optional<QList<DemoStore::RecordWrite>> ledgerWrites =
            store().writesSince(ledgerName, calendar.ledgerChanges);
        // Without the single writes of both collections there is nothing to follow, so the
        // calendar is built again.
        if (!bookingWrites || !ledgerWrites)
            return false;
        if (bookingWrites->isEmpty() && ledgerWrites->isEmpty()) {
            // The total must move along with the two counts advanced below; left behind, the
            // subtraction above would come out different next time and force a needless build.
            calendar.freshness.changeCount = rules.changesOf(freshness.reads);
            return true;
        }
        // Advanced by what was just read, before any booking is settled: writes that settling
        // makes then fall into the next round's lists.
        calendar.bookingsChanges += quint64(bookingWrites->size());
        calendar.ledgerChanges += quint64(ledgerWrites->size());
        // A booking whose money moved: its entry is written again when next asked.
        for (const DemoStore::RecordWrite &write : *ledgerWrites) {
            // An entry this organization's ledger does not hold is passed over, and so is one
            // whose booking has no place here.
            if (const std::optional<QJsonObject> entry = ledger.find(write.id))
                if (const qsizetype place = calendar.placeOf.value(DemoLedger::recordOf(*entry), -1);
                    place >= 0)
                    forget(place);
        }
        // An id written several times is handled once, at its first write, because `find` already
        // gives its latest state. A booking added and then changed in one round is so taken as
        // added.
        QStringList done;
        for (const DemoStore::RecordWrite &write : *bookingWrites) {
            if (done.contains(write.id))
                continue;
            done.append(write.id);
            const std::optional<QJsonObject> booking = stored.find(write.id);
            if (!booking)
                continue; // another organization's
            qsizetype place = calendar.placeOf.value(write.id, -1);
            if (write.kind == DemoStore::RecordWrite::Kind::added) {
                if (place >= 0)
                    return false; // a second booking of the same id: the first is the one found
                // Goes to the end, so no other place shifts and the slots and rows that point at
                // them stay right. The empty object holds the place until the settled booking is
                // put in below.
                place = calendar.bookings.size();
                calendar.bookings.append(QJsonObject());
                calendar.placeOf.insert(write.id, place);
            } else if (place < 0) {
                // A changed booking that was never given a place cannot be followed from here.
                return false;
            } else {
                // All lists are searched, because the write may have moved the booking to another
                // day, venue or hall and the lists it stood in are not recorded.
                for (QHash<QString, QList<Slot>> *index : {&calendar.byVenue, &calendar.byHall, &calendar.wholeVenue}) {
                    for (QList<Slot> &slots : *index)
                        slots.removeIf([place](const Slot &slot) { return slot.booking == place; });
                }
                forget(place);
            }
            calendar.bookings[place] = rules.settled(*booking, request);
            // `until` can only move earlier here: at 18:00, a booking that changes at 15:00 pulls
            // it to 15:00 and one at 20:00 leaves it. It may stay earlier than needed once the
            // booking that set it has moved on; that costs a build, not a wrong answer.
            const QDateTime change = rules.clockChangeOf(calendar.bookings.at(place));
            if (change.isValid() && (!calendar.freshness.until.isValid() || change < calendar.freshness.until))
                calendar.freshness.until = change;
            placeSlots(calendar, place);
        }
    }
    // The lists were still not seen empty. As that test opens each round, at most three rounds of
    // writes can end in true.
    return false;
}

// Checks the fields one by one and answers with the first refusal, then looks for bookings in the
// way, and stores the block last, so a refused request leaves no block behind.
DemoReply CalendarRules::block(const DemoRequest &request)
{
    const QJsonObject body = request.body();
    const QString venueId = body.value(QStringLiteral("venue_id")).toString();
    if (!store().records(collections::venues, request.organizationId).contains(venueId))
        return invalid(request, QStringLiteral("venue_id"), u"Choose a venue.", u"اختر مكانًا.");
    const QJsonValue hallsValue = body.value(QStringLiteral("hall_ids"));
    // The key must be there as a list, but an empty list passes and closes the whole venue, as
    // `sharesHall` reads it.
    if (!hallsValue.isArray())
        return invalid(request, QStringLiteral("hall_ids"), u"Choose the halls to close.", u"اختر القاعات المراد إغلاقها.");
    const QJsonArray hallIds = hallsValue.toArray();
    DemoRecords halls = store().records(collections::halls, request.organizationId);
    for (const QJsonValue &hallId : hallIds) {
        const std::optional<QJsonObject> hall = halls.find(hallId.toString());
        if (!hallId.isString() || !hall || hall->value(QStringLiteral("venue_id")).toString() != venueId)
            return invalid(request, QStringLiteral("hall_ids"), u"Choose halls of this venue.", u"اختر قاعات هذا المكان.");
    }
    const QDateTime start = calendarInstant(body.value(QStringLiteral("start_at")));
    const QDateTime end = calendarInstant(body.value(QStringLiteral("end_at")));
    if (!start.isValid())
        return invalid(request, QStringLiteral("start_at"), u"Choose when the block starts.", u"اختر بداية الحجب.");
    // An empty or backward span is refused here because the overlap tests, here and when the block
    // is read later, count on the end coming after the start.
    if (!end.isValid() || end <= start)
        return invalid(request, QStringLiteral("end_at"), u"The end must be after the start.",
                       u"يجب أن تكون النهاية بعد البداية.");
    // 92 days are 7,948,800 seconds: a block of exactly that length passes, one second more is
    // refused.
    if (start.secsTo(end) > blockMaxDays * 24 * 3600)
        return invalid(request, QStringLiteral("end_at"), u"A blocked time can last up to 92 days.",
                       u"يمكن أن يستمر الوقت المحجوب حتى ٩٢ يومًا.");
    // Trimmed before both tests, so spaces alone count as no reason and spaces around the text do
    // not use up its length.
    const QString reason = body.value(QStringLiteral("reason")).toString().trimmed();
    if (reason.isEmpty())
        return invalid(request, QStringLiteral("reason"), u"Say why the time is blocked.", u"اذكر سبب حجب الوقت.");
    if (reason.size() > blockReasonMaxLength)
        return invalid(request, QStringLiteral("reason"), u"Keep the reason to 500 characters.",
                       u"اجعل السبب في حدود ٥٠٠ حرف.");

    struct Affected {
        QDateTime start;
        QString reference;
        QJsonObject item;
    };
    QList<Affected> affected;
    BookingRules &rules = *m_backend.bookingRules();
    for (const QJsonObject &stored : rules.seededBookings(request).all()) {
        if (stored.value(QStringLiteral("venue_id")).toString() != venueId)
            continue;
        // Settled before its status is read, so a hold that has lapsed by now does not stand in
        // the way of the block.
        const QJsonObject booking = rules.settled(stored, request);
        if (!blocksItsSlot(rules.statusOf(booking))
            || !sharesHall(hallIds, booking.value(QStringLiteral("hall_ids")).toArray()))
            continue;
        const QDateTime bookingStart = calendarInstant(booking.value(QStringLiteral("starts_at")));
        const QDateTime bookingEnd = calendarInstant(booking.value(QStringLiteral("ends_at")));
        // A booking that ends at 18:00 leaves room for a block that starts at 18:00.
        if (!(start < bookingEnd && bookingStart < end))
            continue;
        const QJsonObject row = rules.row(booking, request);
        // Picks four keys out of the booking's row, so the refusal shows when and where each
        // booking is and nothing more of it.
        affected.append({bookingStart, row.value(QStringLiteral("reference")).toString(),
                         QJsonObject{{QStringLiteral("reference"), row.value(QStringLiteral("reference"))},
                                     {QStringLiteral("starts_at"), row.value(QStringLiteral("starts_at"))},
                                     {QStringLiteral("ends_at"), row.value(QStringLiteral("ends_at"))},
                                     {QStringLiteral("space_name"), row.value(QStringLiteral("space_name"))}}});
    }
    if (!affected.isEmpty()) {
        std::sort(affected.begin(), affected.end(), [](const Affected &a, const Affected &b) {
            return a.start != b.start ? a.start < b.start : a.reference < b.reference;
        });
        QJsonArray list;
        for (const Affected &item : affected)
            list.append(item.item);
        // Lists all the bookings in the way rather than the first, so the member can deal with
        // them in one go.
        return DemoReply::error(409, QStringLiteral("BOOKINGS_AFFECTED"),
                                say(request, u"Bookings already hold this time.", u"توجد حجوزات في هذا الوقت."),
                                std::nullopt, QJsonObject{{QStringLiteral("affected_bookings"), list}});
    }
    // The request says "start_at" and "end_at" where the stored record says "starts_at" and
    // "ends_at"; `blockedTimeAnswer` turns the names back.
    const QJsonObject stored = store().records(collections::blockedTimes, request.organizationId)
                                   .insert(QJsonObject{{QStringLiteral("venue_id"), venueId},
                                                       {QStringLiteral("hall_ids"), hallIds},
                                                       {QStringLiteral("starts_at"), wireInstant(start)},
                                                       {QStringLiteral("ends_at"), wireInstant(end)},
                                                       {QStringLiteral("reason"), reason}});
    return DemoReply::created(QJsonObject{{QStringLiteral("blocked_time"), blockedTimeAnswer(stored)}});
}

// Gathers the spans in two passes, kept bookings and then stored blocks, and leaves them as they
// are: spans that overlap are not merged, so a caller cannot take the list for separate stretches.
QList<CalendarRules::Busy> CalendarRules::hallBusy(const DemoRequest &request, const QJsonObject &venue,
                                                   const QString &hallId, QDate first, QDate last)
{
    const QString venueId = venue.value(calendarIdKey).toString();
    const QTimeZone zone = venueZone(venue);
    const QDateTime rangeStart(first, QTime(0, 0), zone);
    const QDateTime rangeEnd(last.addDays(1), QTime(0, 0), zone);
    const QJsonArray hall{hallId};
    QList<Busy> busy;
    BookingRules &rules = *m_backend.bookingRules();
    Kept &calendar = kept(request);
    // The hall's own bookings and those of its whole venue; a booking of the venue on another hall
    // never takes this one.
    for (const QList<Slot> &slots : {calendar.byHall.value(hallId), calendar.wholeVenue.value(venueId)}) {
        // Starts one day early for bookings that run past midnight. Asked for 10 March, it also
        // looks at 9 March: one from 20:00 to 02:00 ends after the range starts and counts, one
        // that ends at 23:00 is dropped by the test on instants below.
        const auto from = std::lower_bound(slots.cbegin(), slots.cend(), first.addDays(-1),
                                           [](const Slot &slot, QDate day) { return slot.day < day; });
        const auto to =
            std::upper_bound(from, slots.cend(), last, [](QDate day, const Slot &slot) { return day < slot.day; });
        for (auto slot = from; slot != to; ++slot) {
            const QJsonObject &booking = calendar.bookings.at(slot->booking);
            // The kept slots include completed bookings, which no longer hold the hall, so the
            // status is tested here. The venue is tested too because `byHall` is keyed by the hall
            // alone.
            if (!blocksItsSlot(rules.statusOf(booking)) || booking.value(QStringLiteral("venue_id")).toString() != venueId)
                continue;
            const QDateTime end = calendarInstant(booking.value(QStringLiteral("ends_at")));
            if (slot->start < rangeEnd && rangeStart < end)
                busy.append({slot->start, end});
        }
    }
    for (const QJsonObject &block :
         store().records(collections::blockedTimes, request.organizationId).where(QStringLiteral("venue_id"), venueId)) {
        // A block that names no hall closes this one as well.
        if (!sharesHall(hall, block.value(QStringLiteral("hall_ids")).toArray()))
            continue;
        const QDateTime start = calendarInstant(block.value(QStringLiteral("starts_at")));
        const QDateTime end = calendarInstant(block.value(QStringLiteral("ends_at")));
        if (start < rangeEnd && rangeStart < end)
            busy.append({start, end});
    }
    std::sort(busy.begin(), busy.end(), [](const Busy &a, const Busy &b) { return a.start < b.start; });
    return busy;
}

// Gives the reason as stored, while `entries` puts it in the request's language.
QJsonObject CalendarRules::blockedTimeAnswer(const QJsonObject &stored)
{
    return QJsonObject{{calendarIdKey, stored.value(calendarIdKey)},
                       {QStringLiteral("venue_id"), stored.value(QStringLiteral("venue_id"))},
                       {QStringLiteral("hall_ids"), stored.value(QStringLiteral("hall_ids"))},
                       {QStringLiteral("start_at"), stored.value(QStringLiteral("starts_at"))},
                       {QStringLiteral("end_at"), stored.value(QStringLiteral("ends_at"))},
                       {QStringLiteral("reason"), stored.value(QStringLiteral("reason"))}};
}

DemoReply CalendarRules::unblock(const DemoRequest &request)
{
    // A failed removal is the only sign that the id is unknown, so no lookup comes first.
    if (!store().records(collections::blockedTimes, request.organizationId).remove(request.param(calendarIdKey)))
        return notFound(request, u"This blocked time doesn’t exist.", u"هذا الوقت المحجوب غير موجود.");
    return DemoReply::ok();
}

} // namespace velmora::demo
