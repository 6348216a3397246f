/*
 * Turns bookings into events and answers their requests: it works out an event's stage from the
 * booking's status, keeps a separate record per event (run sheet, crew, checklist, notes) and
 * joins the two into summaries and details. A change runs through writable, which finds the event
 * and checks the action, then edits a copy of the record and hands it to saved, which stores it
 * and answers with fresh details. Lists and staff shifts work from per-organization caches built
 * on the bookings sorted by start, each keyed by change counters. An event's record is made from
 * defaults the first time the event is looked up, so reads can write.
 */
#include "demo_backend/event_rules.h"

#include "core/access_keys.h"
#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_http.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/demo_query.h"
#include "demo_backend/demo_store.h"
#include "demo_backend/venue_records.h"

#include <QTimeZone>

#include <algorithm>
#include <numeric>
#include <cmath>

namespace velmora::demo {

namespace {

const QString eventIdKey = QStringLiteral("id");

// The plan of the day around the booking's window: the team comes before the guests and leaves
// after them.
constexpr qint64 setUpSeconds = 2 * 3600;
// Kept out of the crew's call times: the plan and the run sheet may reach an hour past the
// booking's end, while a call must come before that end.
constexpr qint64 clearUpSeconds = 3600;
// A run sheet with more lines is refused whole; it is not cut down to this length.
constexpr int runSheetMaxLines = 60;
// The text limits here are compared with the trimmed text, so spaces around it don't count.
// QString::size counts UTF-16 units, so an emoji usually takes two or more of them.
constexpr int runSheetTitleMax = 120;
constexpr int runSheetNotesMax = 500;
constexpr int crewNotesMax = 300;
constexpr int checklistTitleMax = 160;
constexpr int stockNoteMax = 300;
constexpr int teamNotesMax = 2000;
// Stored as the movement's type when stock use is recorded and matched again when usage is listed,
// so both sides must keep the same number.
constexpr int stockConsumed = 1; // the movement kind "Used"
// Catalog items of this kind are the ones equipmentOf lists; the booking's other items are left
// out there.
constexpr int equipmentKind = 4;
// The crew an event starts with: the venue's first manager, coordinator and waiter.
const QList<int> startingCrewPositions{0, 1, 2};

// Reads a stored or sent instant. A value that is not a string reads as empty text and gives an
// invalid QDateTime, so code taking client input has to check isValid before comparing.
QDateTime eventInstant(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

// Holds both languages side by side. Answers carry such pairs until request.localized is applied
// to the whole object just before it is returned.
QJsonObject eventText(const char16_t *english, const char16_t *arabic)
{
    return QJsonObject{{QStringLiteral("en"), QString::fromUtf16(english)},
                       {QStringLiteral("ar"), QString::fromUtf16(arabic)}};
}

QJsonObject namedLookup(int id, const QJsonObject &name)
{
    return QJsonObject{{eventIdKey, id}, {QStringLiteral("name"), name}};
}

// The names stand in the order of the Stage values, because the stage itself is the index. A new
// stage needs its name at the same place, or the clamp would show it under the last name.
QJsonObject stageLookup(int stage)
{
    static const QJsonObject names[] = {eventText(u"Upcoming", u"قادمة"), eventText(u"Live now", u"جارية الآن"),
                                        eventText(u"Done", u"انتهت"), eventText(u"Cancelled", u"ملغاة")};
    return namedLookup(stage, names[std::clamp(stage, 0, 3)]);
}

// Indexed by the phase number stored on a checklist line: 0 before the day, 1 on it, 2 after. The
// same range is enforced when a line is added.
QJsonObject phaseLookup(int phase)
{
    static const QJsonObject names[] = {eventText(u"Before the day", u"قبل اليوم"),
                                        eventText(u"On the day", u"في اليوم"), eventText(u"After", u"بعد")};
    return namedLookup(phase, names[std::clamp(phase, 0, 2)]);
}

// Indexed by the Action value, so the order of the names must follow that enum. An action past the
// last name would be clamped to 5 and appear as "Add a task".
QJsonObject actionLookup(int action)
{
    static const QJsonObject names[] = {
        eventText(u"Edit the run sheet", u"تعديل جدول الفقرات"), eventText(u"Manage the crew", u"إدارة الطاقم"),
        eventText(u"Update the checklist", u"تحديث قائمة المهام"),
        eventText(u"Record stock used", u"تسجيل المخزون المستهلك"), eventText(u"Edit notes", u"تعديل الملاحظات"),
        eventText(u"Add a task", u"إضافة مهمة")};
    return namedLookup(action, names[std::clamp(action, 0, 5)]);
}

// 0 is leave and 1 is work outside the schedule; warningsOf passes these numbers directly.
QJsonObject warningLookup(int warning)
{
    static const QJsonObject names[] = {eventText(u"On leave", u"في إجازة"), eventText(u"Off schedule", u"خارج الدوام")};
    return namedLookup(warning, names[std::clamp(warning, 0, 1)]);
}

// 0 reserved, 1 in use, 2 released; equipmentOf derives the number from the event's stage.
QJsonObject equipmentStateLookup(int state)
{
    static const QJsonObject names[] = {eventText(u"Reserved", u"محجوزة"), eventText(u"In use", u"قيد الاستخدام"),
                                        eventText(u"Released", u"متاحة مجددًا")};
    return namedLookup(state, names[std::clamp(state, 0, 2)]);
}

// The {id, name} of a reference list entry {id, en, ar}; the id itself with an empty name when the
// list does not hold it.
QJsonObject referenceLookup(const QJsonArray &list, const QJsonValue &id)
{
    for (const QJsonValue &entry : list) {
        const QJsonObject item = entry.toObject();
        // The two fallbacks differ on purpose: an entry without a usable id reads as -1 and a
        // missing id as -2, so two absent ids don't count as a match.
        if (item.value(eventIdKey).toInteger(-1) == id.toInteger(-2))
            return namedLookup(int(id.toInteger()),
                               QJsonObject{{QStringLiteral("en"), item.value(QStringLiteral("en"))},
                                           {QStringLiteral("ar"), item.value(QStringLiteral("ar"))}});
    }
    // An id that is not a number becomes an empty string, so the answer keeps the same two keys
    // even for a null unit or position.
    return QJsonObject{{eventIdKey, id.isDouble() ? id : QJsonValue(QString())}, {QStringLiteral("name"), QString()}};
}

bool inReferenceList(const QJsonArray &list, const QJsonValue &id)
{
    // Uses the same unequal fallbacks as referenceLookup, so a null or textual id finds no entry
    // even when an entry lacks its own id.
    return std::any_of(list.cbegin(), list.cend(), [&id](const QJsonValue &entry) {
        return entry.toObject().value(eventIdKey).toInteger(-1) == id.toInteger(-2);
    });
}

// Whole hundredths, as the stock rules keep quantities.
double inHundredths(double value)
{
    // Clears the drift of binary fractions: 0.1 + 0.2 gives 0.30000000000000004, which becomes 30
    // after scaling and rounding, then 0.3.
    return std::round(value * 100) / 100;
}

// Tests the scaled value against its nearest whole number with a small tolerance, since decimals
// are rarely exact in binary. 0.29 scales to about 28.999999999999996 and passes; 1.255 scales to
// about 125.5, half a unit from a whole number, and fails. A value that overflows when scaled is
// refused by isfinite.
bool atMostTwoDecimals(double value)
{
    const double scaled = value * 100;
    return std::isfinite(scaled) && std::abs(scaled - std::round(scaled)) < 1e-9;
}

// Falls back to demoZone when the venue is missing, has no time zone or names one Qt does not
// know, so the callers get a zone they can convert with.
QTimeZone venueZoneOf(const std::optional<QJsonObject> &venue)
{
    const QTimeZone zone(venue ? venue->value(QStringLiteral("timezone")).toString().toUtf8() : QByteArray());
    return zone.isValid() ? zone : demoZone();
}

// A text value a client sent: absent, null or a string; anything else is no text.
bool isTextOrNull(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull() || value.isString();
}

// Blank text is stored as null: "  " and an absent value both give null, and " Bring cables "
// gives "Bring cables". Readers therefore need only one test for no text.
QJsonValue trimmedOrNull(const QJsonValue &value)
{
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

// Gives one answer for an unknown id and for a booking that exists but is no event, so the caller
// cannot tell them apart.
DemoReply eventNotFound(const DemoRequest &request)
{
    return notFound(request, u"This event doesn’t exist.", u"هذه المناسبة غير موجودة.");
}

} // namespace

// The position and unit lists are read once and kept for the life of the object. With an empty
// position list no crew line could be accepted, since updateCrew requires the position to be in
// it.
EventRules::EventRules(DemoBackend &backend) : m_backend(backend)
{
    const QJsonObject lists = readDemoData(QStringLiteral("lookups.json")).toObject();
    m_positions = lists.value(QStringLiteral("staff_positions")).toArray();
    m_units = lists.value(QStringLiteral("stock_units")).toArray();
}

// Takes the status from the booking rules rather than from the stored field, so the stage follows
// whatever those rules make of the booking.
std::optional<EventRules::Stage> EventRules::stageOf(const BookingRules &bookings, const QJsonObject &booking)
{
    return stageFor(bookings.statusOf(booking), booking);
}

// Maps a status the caller already knows to a stage; no value means the booking is not an event.
// Only the cancelled case looks into the booking, which lets eventRunOf pass an empty object for
// the other statuses.
std::optional<EventRules::Stage> EventRules::stageFor(int status, const QJsonObject &booking)
{
    switch (status) {
    case BookingRules::confirmed: return upcoming;
    case BookingRules::inProgress: return live;
    case BookingRules::completed: return done;
    case BookingRules::cancelled: {
        // A cancelled booking was an event when its deposit had confirmed it.
        const QJsonArray history = booking.value(QStringLiteral("history")).toArray();
        // One entry of this type anywhere in the history is enough. A booking cancelled before its
        // deposit was recorded has none and so never shows up as an event.
        const bool wasConfirmed = std::any_of(history.cbegin(), history.cend(), [](const QJsonValue &entry) {
            return entry.toObject().value(QStringLiteral("type")).toInt() == 4; // deposit recorded
        });
        return wasConfirmed ? std::optional<Stage>(cancelled) : std::nullopt;
    }
    // The remaining statuses, such as a hold or a booking still waiting for its deposit, give no
    // event.
    default: return std::nullopt;
    }
}

// Searches the request's own organization only, so the id of someone in another organization is
// not found.
std::optional<QJsonObject> EventRules::staffOf(const QString &staffId, const DemoRequest &request)
{
    return store().records(collections::staff, request.organizationId).find(staffId);
}

// Finds an event by its booking's id; the two share it. The booking is settled before its stage is
// read, so the stage belongs to the present state and not to the one last stored.
std::optional<EventRules::Event> EventRules::eventOf(const QString &id, const DemoRequest &request,
                                                     StartingCrews *crews)
{
    BookingRules &bookings = *m_backend.bookingRules();
    const std::optional<QJsonObject> stored = bookings.seededBookings(request).find(id);
    if (!stored)
        return std::nullopt;
    const QJsonObject booking = bookings.settled(*stored, request);
    const std::optional<Stage> stage = stageOf(bookings, booking);
    if (!stage)
        return std::nullopt;
    return eventOf(booking, *stage, request, crews);
}

// Joins a booking and its stage with the stored record. The caller must pass a stage that fits the
// booking, since nothing is checked again here.
EventRules::Event EventRules::eventOf(const QJsonObject &settledBooking, Stage stage, const DemoRequest &request,
                                      StartingCrews *crews)
{
    Event event;
    event.booking = settledBooking;
    event.stage = stage;
    DemoRecords records = store().records(collections::events, request.organizationId);
    // The record is looked up by the booking's id, which defaultRecord also writes as the record's
    // own id.
    if (const std::optional<QJsonObject> record = records.find(settledBooking.value(eventIdKey).toString())) {
        event.record = *record;
    } else {
        // A first lookup builds the defaults and stores them at once. Without the insert, each
        // read would produce new line ids, and a client could not name a checklist line it had
        // just been shown.
        event.record = defaultRecord(event.booking, event.stage, request, crews);
        records.insert(event.record);
    }
    return event;
}

// What an event starts with: the venue's first manager, coordinator and waiter on the crew, the
// usual run of the evening and checklist, ticked as far as the day has come.
QJsonObject EventRules::defaultRecord(const QJsonObject &booking, Stage stage, const DemoRequest &request,
                                      StartingCrews *crews)
{
    const QString id = booking.value(eventIdKey).toString();
    const QString venueId = booking.value(QStringLiteral("venue_id")).toString();
    const QDateTime start = eventInstant(booking.value(QStringLiteral("starts_at")));
    const QDateTime end = eventInstant(booking.value(QStringLiteral("ends_at")));
    // For a booking from 18:00 to 23:00 the plan runs from 16:00 to midnight. replaceRunSheet and
    // detailsOf derive the same window, so all three must use the same two constants.
    const QDateTime planStart = start.addSecs(-setUpSeconds);
    const QDateTime planEnd = end.addSecs(clearUpSeconds);

    // The venue's first active manager, coordinator and waiter, in the staff's order.
    StartingCrews own;
    // A caller making several events passes one map, so the staff are scanned once per venue; a
    // single event uses the local map. The map must not outlive a change to the staff, as it is
    // not refreshed.
    StartingCrews &known = crews ? *crews : own;
    if (!known.contains(venueId)) {
        QList<std::pair<QJsonValue, int>> picked;
        // A copy that shrinks as places are filled.
        QList<int> wanted = startingCrewPositions;
        for (const QJsonObject &member : store().records(collections::staff, request.organizationId).all()) {
            const int position = member.value(QStringLiteral("position")).toInt(-1);
            if (!member.value(QStringLiteral("is_active")).toBool()
                || !member.value(QStringLiteral("venue_ids")).toArray().contains(venueId) || !wanted.contains(position))
                continue;
            // Each position is taken once, by the first fitting member. With two active waiters at
            // the venue, the second finds the position gone from the list and is skipped.
            wanted.removeOne(position);
            picked.append({member.value(eventIdKey), position});
        }
        // An empty pick is stored as well, so a venue without fitting staff is not scanned again
        // for the next event.
        known.insert(venueId, picked);
    }
    QJsonArray crew;
    for (const auto &[staffId, position] : known.value(venueId))
        crew.append(QJsonObject{{QStringLiteral("staff_id"), staffId},
                                {QStringLiteral("position"), position},
                                {QStringLiteral("call_at"), wireInstant(planStart)},
                                {QStringLiteral("notes"), QJsonValue()}});
    // The first person picked leads, whichever of the three positions they hold, because the picks
    // follow the order of the staff records. With no crew the lines have no owner.
    const QJsonValue lead = crew.isEmpty() ? QJsonValue() : crew.first().toObject().value(QStringLiteral("staff_id"));

    // Builds one run sheet line with a fresh id from nextLine, the counter the checklist ids also
    // draw on.
    const auto line = [&](const QDateTime &at, const QJsonObject &title, const QJsonValue &owner) {
        return QJsonObject{{eventIdKey, QStringLiteral("rs-%1").arg(nextLine())},
                           {QStringLiteral("scheduled_at"), wireInstant(at)},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("notes"), QJsonValue()},
                           {QStringLiteral("owner_staff_id"), owner}};
    };
    // For 18:00 to 23:00 this gives 16:00, 18:00, 19:30 and 22:30. The times are offsets from the
    // two ends and are not sorted here: dinner is 90 minutes after the start and the farewell 30
    // minutes before the end.
    QJsonArray runSheet{
        line(planStart, eventText(u"Team arrives and sets up", u"وصول الفريق والتجهيز"), lead),
        line(start, eventText(u"Doors open, guests arrive", u"فتح الأبواب واستقبال الضيوف"), lead),
        line(start.addSecs(90 * 60), eventText(u"Dinner is served", u"تقديم العشاء"), QJsonValue()),
        line(end.addSecs(-30 * 60), eventText(u"Farewell", u"توديع الضيوف"), QJsonValue()),
    };

    const QJsonValue doneBy = eventText(u"Layla Haddad", u"ليلى حداد");
    // Who and when are filled in only for a ticked line; an open line holds null for both.
    // updateChecklistItem keeps the same rule when a line is ticked or unticked.
    const auto tick = [&](const QJsonObject &title, int phase, bool isDone, const QDateTime &at) {
        return QJsonObject{{eventIdKey, QStringLiteral("chk-%1").arg(nextLine())},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("phase"), phase},
                           {QStringLiteral("is_done"), isDone},
                           {QStringLiteral("done_by_name"), isDone ? doneBy : QJsonValue()},
                           {QStringLiteral("done_at"), isDone ? QJsonValue(wireInstant(at)) : QJsonValue()}};
    };
    // Here done is the stage of that name. A cancelled event counts as neither started nor over,
    // so only the guest count line can start out ticked for it.
    const bool over = stage == done;
    const bool started = stage == live || over;
    // Counted from the start of the plan, not of the event. If guests come at 18:00 on the 10th,
    // the plan starts at 16:00, the day before is the 9th at 16:00 and the guest count is due on
    // the 7th at 16:00.
    const QDateTime dayBefore = planStart.addDays(-1);
    // The guest count is confirmed three days ahead: ticked only once that day has come, never by
    // someone in the future.
    const QDateTime countConfirmed = dayBefore.addDays(-2);
    // The guest count goes by the clock, the other lines by the stage: preparation is ticked once
    // the event is live, and returning the equipment once it is done. The ticks are set when the
    // record is made and do not move on by themselves later.
    QJsonArray checklist{
        tick(eventText(u"Confirm the final guest count", u"تأكيد العدد النهائي للضيوف"), 0,
             countConfirmed <= m_backend.now(), countConfirmed),
        tick(eventText(u"Confirm the menu with the kitchen", u"تأكيد قائمة الطعام مع المطبخ"), 0, started, dayBefore),
        tick(eventText(u"Set up the hall and the stage", u"تجهيز القاعة والمسرح"), 1, started, planStart),
        tick(eventText(u"Sound and lighting check", u"فحص الصوت والإضاءة"), 1, started, start.addSecs(-1800)),
        tick(eventText(u"Return the equipment", u"إعادة المعدات"), 2, over, planEnd),
    };
    return QJsonObject{{eventIdKey, id},
                       {QStringLiteral("run_sheet"), runSheet},
                       {QStringLiteral("crew"), crew},
                       {QStringLiteral("checklist"), checklist},
                       {QStringLiteral("notes"), QJsonValue()}};
}

// Lists what this member may do at this stage. writable checks changes against the same list that
// detailsOf shows to the client, so the buttons offered and the changes accepted cannot drift
// apart.
QList<int> EventRules::actionsOf(Stage stage, const DemoRequest &request) const
{
    const bool stock = memberHolds(m_backend, request.memberId, PermissionKey::inventory);
    const bool tasks = memberHolds(m_backend, request.memberId, PermissionKey::tasks);
    QList<int> actions;
    switch (stage) {
    case upcoming: actions = {editRunSheet, manageCrew, updateChecklist, editNotes}; break;
    case live:
        // Stock use joins the list only from here on, since nothing has been consumed at an event
        // still to come.
        actions = {editRunSheet, manageCrew, updateChecklist, editNotes};
        if (stock)
            actions.append(recordUsage);
        break;
    case done:
        // Once the event is over its run sheet and crew are fixed, while the checklist stays open
        // because some of its lines belong to the time after.
        actions = {updateChecklist, editNotes};
        if (stock)
            actions.append(recordUsage);
        break;
    // Returns straight away so that adding a task, which is appended below for the other stages,
    // is not offered for a cancelled event.
    case cancelled: return {};
    }
    if (tasks)
        actions.append(addTask);
    // Stock use and tasks are appended by permission, so sorting puts the list in the order of the
    // action numbers whatever the member holds.
    std::sort(actions.begin(), actions.end());
    return actions;
}

// Counts the event's tasks that are not done. An empty id counts as none without asking the store.
int EventRules::openTasksOf(const QString &eventId, const DemoRequest &request)
{
    if (eventId.isEmpty())
        return 0;
    // The task rules' statuses: 0 open, 1 in progress, 2 done.
    const QList<QJsonObject> tasks =
        store().records(collections::tasks, request.organizationId).where(QStringLiteral("event_id"), eventId);
    return int(std::count_if(tasks.cbegin(), tasks.cend(),
                             [](const QJsonObject &task) { return task.value(QStringLiteral("status")).toInt() != 2; }));
}

// Builds the short form used by lists, details and shifts. The number of open tasks is passed in
// so that a caller who doesn't show it, such as upcomingShiftsOf, can skip that lookup.
QJsonObject EventRules::summaryOf(const Event &event, int openTasks, const DemoRequest &request)
{
    const QJsonObject row = m_backend.bookingRules()->row(event.booking, request);
    const std::optional<QJsonObject> venue = store()
                                                 .records(collections::venues, request.organizationId)
                                                 .find(row.value(QStringLiteral("venue_id")).toString());
    const QJsonArray checklist = event.record.value(QStringLiteral("checklist")).toArray();
    // Counted from the record at each call; no total is stored, so ticking, adding or removing a
    // line needs no second update.
    const int ticked = int(std::count_if(checklist.cbegin(), checklist.cend(), [](const QJsonValue &entry) {
        return entry.toObject().value(QStringLiteral("is_done")).toBool();
    }));
    QJsonValue title = row.value(QStringLiteral("title"));
    // A missing, null or blank title is replaced by the customer's name, so the list still has
    // something to show for the event.
    if (!title.isString() || title.toString().trimmed().isEmpty())
        title = row.value(QStringLiteral("customer_name"));
    QJsonObject summary{
        {eventIdKey, row.value(eventIdKey)},
        {QStringLiteral("reference"), row.value(QStringLiteral("reference"))},
        {QStringLiteral("title"), title},
        {QStringLiteral("customer_name"), row.value(QStringLiteral("customer_name"))},
        {QStringLiteral("event_type"), row.value(QStringLiteral("event_type"))},
        {QStringLiteral("venue_id"), row.value(QStringLiteral("venue_id"))},
        {QStringLiteral("venue_name"), venue ? venue->value(QStringLiteral("name")) : QJsonValue(QString())},
        {QStringLiteral("space_name"), row.value(QStringLiteral("space_name"))},
        {QStringLiteral("event_date"), row.value(QStringLiteral("event_date"))},
        {QStringLiteral("starts_at"), row.value(QStringLiteral("starts_at"))},
        {QStringLiteral("ends_at"), row.value(QStringLiteral("ends_at"))},
        {QStringLiteral("guests"), row.value(QStringLiteral("guests"))},
        {QStringLiteral("stage"), stageLookup(event.stage)},
        {QStringLiteral("checklist_done"), ticked},
        {QStringLiteral("checklist_total"), checklist.size()},
        {QStringLiteral("crew_count"), event.record.value(QStringLiteral("crew")).toArray().size()},
        {QStringLiteral("open_tasks"), openTasks},
    };
    // These four are copied from the booking's row under the same keys; a key the row lacks is
    // inserted as undefined, which QJsonObject treats as removing it.
    for (const char *key : {"groom_name", "groom_phone", "bride_name", "bride_phone"})
        summary.insert(QLatin1String(key), row.value(QLatin1String(key)));
    return request.localized(summary);
}

// Compares one call with the member's leave and weekly schedule. Warnings only inform: updateCrew
// saves the line without consulting them, and they are worked out anew for each answer.
QJsonArray EventRules::warningsOf(const QString &staffId, const QDateTime &callAt, const Event &event,
                                  const DemoRequest &request)
{
    const std::optional<QJsonObject> venue = store()
                                                 .records(collections::venues, request.organizationId)
                                                 .find(event.booking.value(QStringLiteral("venue_id")).toString());
    const QTimeZone zone = venueZoneOf(venue);
    // Leave and schedules hold plain dates and clock times, so the shift is first moved into the
    // venue's zone. A call at 22:30 UTC falls on the next day at a venue three hours ahead.
    const QDateTime shiftStart = callAt.toTimeZone(zone);
    // The shift ends with the booking; the hour of clearing up is not counted.
    const QDateTime shiftEnd = eventInstant(event.booking.value(QStringLiteral("ends_at"))).toTimeZone(zone);
    QJsonArray warnings;
    for (const QJsonObject &leave :
         store().records(collections::timeOff, request.organizationId).where(QStringLiteral("staff_id"), staffId)) {
        const QDate first = QDate::fromString(leave.value(QStringLiteral("start_date")).toString(), Qt::ISODate);
        const QDate last = QDate::fromString(leave.value(QStringLiteral("end_date")).toString(), Qt::ISODate);
        // Both ends of the leave are included and any shared day is enough. A shift from the 10th
        // at 16:00 to the 11th at 01:00 meets a leave starting on the 11th, as 11 <= 11 and the
        // leave ends no earlier than the 10th.
        if (first <= shiftEnd.date() && last >= shiftStart.date()) {
            warnings.append(warningLookup(0));
            // One leave is enough for the warning; going on would repeat it for each further
            // match.
            break;
        }
    }
    const std::optional<QJsonObject> schedule =
        store().records(collections::workSchedules, request.organizationId).find(staffId);
    // A member without a schedule gets no schedule warning. This differs from a schedule that
    // doesn't include the day, which leaves covered false and does warn.
    if (!schedule)
        return warnings;
    // The stored days count from 0 for Sunday: Qt's 7 becomes 0, while Monday 1 to Saturday 6 stay
    // as they are.
    const int wireDay = shiftStart.date().dayOfWeek() % 7; // Qt: 1 Monday … 7 Sunday
    bool covered = false;
    for (const QJsonValue &entry : schedule->value(QStringLiteral("days")).toArray()) {
        const QJsonObject day = entry.toObject();
        if (day.value(QStringLiteral("day")).toInt(-1) != wireDay || !day.value(QStringLiteral("is_working")).toBool())
            continue;
        const QTime from = QTime::fromString(day.value(QStringLiteral("start_time")).toString(), QStringLiteral("HH:mm"));
        const QTime to = QTime::fromString(day.value(QStringLiteral("end_time")).toString(), QStringLiteral("HH:mm"));
        const QDateTime workStart(shiftStart.date(), from, zone);
        QDateTime workEnd(shiftStart.date(), to, zone);
        // Hours that end at or before their start run past midnight: 16:00 to 01:00 gives an end
        // on the following day. Without the added day, no shift could fit into such hours.
        if (workEnd <= workStart)
            workEnd = workEnd.addDays(1);
        // The whole shift has to lie inside the working hours. With work from 10:00 to 22:00, a
        // shift from 16:00 to 23:00 is not covered, though most of it is.
        covered = workStart <= shiftStart && shiftEnd <= workEnd;
    }
    if (!covered)
        warnings.append(warningLookup(1));
    return warnings;
}

// Adds names, phone, position and warnings to the stored crew lines at the time of the answer, so
// a changed phone number shows without touching the record.
QJsonArray EventRules::crewAnswer(const Event &event, const DemoRequest &request)
{
    QJsonArray crew;
    for (const QJsonValue &entry : event.record.value(QStringLiteral("crew")).toArray()) {
        const QJsonObject line = entry.toObject();
        const QString staffId = line.value(QStringLiteral("staff_id")).toString();
        const std::optional<QJsonObject> member = staffOf(staffId, request);
        // If the member can't be found, the line stays in the answer with an empty name and phone.
        // Trimming the joined name removes the lone space that a missing first or last name would
        // leave.
        const QJsonObject names = member ? request.localized(*member) : QJsonObject();
        crew.append(QJsonObject{
            {QStringLiteral("staff_id"), staffId},
            {QStringLiteral("staff_name"), (names.value(QStringLiteral("first_name")).toString() + QLatin1Char(' ')
                                            + names.value(QStringLiteral("last_name")).toString())
                                               .trimmed()},
            {QStringLiteral("phone"), names.value(QStringLiteral("phone")).toString()},
            {QStringLiteral("position"), referenceLookup(m_positions, line.value(QStringLiteral("position")))},
            {QStringLiteral("call_at"), line.value(QStringLiteral("call_at"))},
            {QStringLiteral("notes"), line.value(QStringLiteral("notes"))},
            {QStringLiteral("warnings"),
             warningsOf(staffId, eventInstant(line.value(QStringLiteral("call_at"))), event, request)},
        });
    }
    return crew;
}

// Lists the booked items that are equipment. Quantities come from the booking and names from the
// catalog; an item no longer in the catalog is left out, since its kind can't be told.
QJsonArray EventRules::equipmentOf(const Event &event, const DemoRequest &request)
{
    // Done and cancelled events both end up with 2: in either case the equipment is free again.
    const int state = event.stage == upcoming ? 0 : (event.stage == live ? 1 : 2);
    DemoRecords catalog = store().records(collections::catalogItems, request.organizationId);
    QJsonArray equipment;
    for (const QJsonValue &entry : event.booking.value(QStringLiteral("items")).toArray()) {
        const QJsonObject booked = entry.toObject();
        const std::optional<QJsonObject> item = catalog.find(booked.value(QStringLiteral("item_id")).toString());
        if (!item || item->value(QStringLiteral("kind")).toInt() != equipmentKind)
            continue;
        equipment.append(QJsonObject{{QStringLiteral("item_id"), item->value(eventIdKey)},
                                     {QStringLiteral("name"), item->value(QStringLiteral("name"))},
                                     {QStringLiteral("quantity"), booked.value(QStringLiteral("quantity"))},
                                     {QStringLiteral("state"), equipmentStateLookup(state)}});
    }
    return equipment;
}

// Reads the usage back from the stock movements. The event's record holds no copy, so the
// movements remain the single source for both the usage and the quantity on hand.
QJsonArray EventRules::stockUsageOf(const QString &eventId, const DemoRequest &request)
{
    DemoRecords items = store().records(collections::stockItems, request.organizationId);
    QList<QJsonObject> used;
    for (const QJsonObject &movement : store().records(collections::stockMovements, request.organizationId).all()) {
        if (movement.value(QStringLiteral("event_id")).toString() == eventId
            && movement.value(QStringLiteral("type")).toInt() == stockConsumed)
            used.append(movement);
    }
    // Oldest first by the time of recording; movements with the same time keep their stored order
    // because the sort is stable.
    std::stable_sort(used.begin(), used.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return eventInstant(a.value(QStringLiteral("recorded_at"))) < eventInstant(b.value(QStringLiteral("recorded_at")));
    });
    QJsonArray usage;
    for (const QJsonObject &movement : used) {
        const std::optional<QJsonObject> item = items.find(movement.value(QStringLiteral("item_id")).toString());
        // Consumption is stored as a negative change, so the sign is turned for display: a change
        // of -2.5 reads as a quantity of 2.5. A movement whose item is gone is still listed, with
        // an empty name and unit.
        usage.append(QJsonObject{
            {QStringLiteral("movement_id"), movement.value(eventIdKey)},
            {QStringLiteral("item_id"), movement.value(QStringLiteral("item_id"))},
            {QStringLiteral("item_name"), item ? item->value(QStringLiteral("name")) : QJsonValue(QString())},
            {QStringLiteral("quantity"), -movement.value(QStringLiteral("change")).toDouble()},
            {QStringLiteral("unit"), referenceLookup(m_units, item ? item->value(QStringLiteral("unit")) : QJsonValue())},
            {QStringLiteral("note"), movement.value(QStringLiteral("note"))},
            {QStringLiteral("recorded_by_name"), movement.value(QStringLiteral("recorded_by_name"))},
            {QStringLiteral("recorded_at"), movement.value(QStringLiteral("recorded_at"))},
        });
    }
    return usage;
}

// Adds up the changes of all the item's movements, as no running balance is read here. Rounding
// after each addition keeps binary errors from building up over a long history; an item without
// movements has 0.
double EventRules::onHand(const QString &itemId, const DemoRequest &request)
{
    double total = 0;
    for (const QJsonObject &movement : store().records(collections::stockMovements, request.organizationId).all()) {
        if (movement.value(QStringLiteral("item_id")).toString() == itemId)
            total = inHundredths(total + movement.value(QStringLiteral("change")).toDouble());
    }
    return total;
}

// Extends the summary to the full event that reads and saved changes answer with. Lines are copied
// before names are added, so nothing derived here gets into the stored record.
QJsonObject EventRules::detailsOf(const Event &event, const DemoRequest &request)
{
    const QString id = event.booking.value(eventIdKey).toString();
    QJsonObject details = summaryOf(event, openTasksOf(event.booking.value(eventIdKey).toString(), request), request);
    const std::optional<QJsonObject> customer =
        store()
            .records(collections::customers, request.organizationId)
            .find(event.booking.value(QStringLiteral("customer_id")).toString());
    const QDateTime start = eventInstant(event.booking.value(QStringLiteral("starts_at")));
    const QDateTime end = eventInstant(event.booking.value(QStringLiteral("ends_at")));
    // The plan's window is sent along so a client can offer only the times that replaceRunSheet
    // will accept.
    details.insert(QStringLiteral("plan_starts_at"), wireInstant(start.addSecs(-setUpSeconds)));
    details.insert(QStringLiteral("plan_ends_at"), wireInstant(end.addSecs(clearUpSeconds)));
    details.insert(QStringLiteral("customer_phone"),
                   customer ? customer->value(QStringLiteral("phone")).toString() : QString());
    details.insert(QStringLiteral("notes"), event.record.value(QStringLiteral("notes")));

    QJsonArray runSheet;
    for (const QJsonValue &entry : event.record.value(QStringLiteral("run_sheet")).toArray()) {
        QJsonObject line = entry.toObject();
        const QString owner = line.value(QStringLiteral("owner_staff_id")).toString();
        const std::optional<QJsonObject> member = owner.isEmpty() ? std::nullopt : staffOf(owner, request);
        const QJsonObject names = member ? request.localized(*member) : QJsonObject();
        // The owner's name is null when the line has no owner or the owner can't be found; the
        // stored owner id remains on the line either way.
        line.insert(QStringLiteral("owner_name"),
                    member ? QJsonValue(names.value(QStringLiteral("first_name")).toString() + QLatin1Char(' ')
                                        + names.value(QStringLiteral("last_name")).toString())
                           : QJsonValue());
        runSheet.append(line);
    }
    QJsonArray checklist;
    for (const QJsonValue &entry : event.record.value(QStringLiteral("checklist")).toArray()) {
        QJsonObject line = entry.toObject();
        // The record keeps the phase as a number; only this copy gets the number replaced by its
        // {id, name} form.
        line.insert(QStringLiteral("phase"), phaseLookup(line.value(QStringLiteral("phase")).toInt()));
        checklist.append(line);
    }
    QJsonArray actions;
    for (int action : actionsOf(event.stage, request))
        actions.append(actionLookup(action));
    details.insert(QStringLiteral("run_sheet"), runSheet);
    details.insert(QStringLiteral("checklist"), checklist);
    details.insert(QStringLiteral("crew"), crewAnswer(event, request));
    details.insert(QStringLiteral("equipment"), equipmentOf(event, request));
    details.insert(QStringLiteral("stock_usage"), stockUsageOf(id, request));
    details.insert(QStringLiteral("allowed_actions"), actions);
    // Applied last, once all the lookups are inside, so texts in both languages anywhere in the
    // answer go through the same step.
    return request.localized(details);
}

// --- Routes -----------------------------------------------------------------------------------

DemoReply EventRules::list(const DemoRequest &request)
{
    QList<int> stages;
    // The stages come as a comma-separated list: "0,1" asks for upcoming and live events. One
    // unreadable or unknown number refuses the request instead of being skipped, while no filter
    // means events of any stage.
    if (const std::optional<QString> wanted = request.queryValue(QStringLiteral("stage"))) {
        for (const QString &part : wanted->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool read = false;
            const int stage = part.trimmed().toInt(&read);
            if (!read || stage < upcoming || stage > cancelled)
                return invalid(request, QStringLiteral("stage"), u"Unknown stage.", u"مرحلة غير معروفة.");
            stages.append(stage);
        }
    }
    const QString venueId = request.queryValue(QStringLiteral("venue_id")).value_or(QString());
    const DemoQuery query(request);
    DemoRecords customers = store().records(collections::customers, request.organizationId);

    // The bookings by start, kept by the bookings' rules; what the filters keep stays in that order.
    const BookingRules::ByStart &sorted = m_backend.bookingRules()->byStart(request);
    const EventRun &run = eventRunOf(sorted, request);
    QList<qsizetype> matched; // places in the run
    // Tests one event against the filters, cheapest first. Stage and day are read from the run;
    // only an event passing both has its search texts put together, which needs the booking and
    // the customers.
    const auto take = [&](qsizetype at) {
        if (!stages.isEmpty() && !stages.contains(run.stages.at(at)))
            return;
        if (query.dated() && !query.covers(run.days.at(at)))
            return;
        if (!query.search().isEmpty()
            && !query.found(BookingRules::searchTextsOf(sorted.bookings.at(run.indexes.at(at)), customers, false)))
            return;
        matched.append(at);
    };
    // With a venue given, the run's index by venue avoids walking through the others. Its places
    // were added in ascending order, so the matches come by start in both branches; an unknown
    // venue gives an empty list.
    if (venueId.isEmpty()) {
        for (qsizetype at = 0; at < run.indexes.size(); ++at)
            take(at);
    } else {
        for (const qsizetype at : run.byVenue.value(venueId))
            take(at);
    }
    // The events the clock alone made, not stored yet, are stored as the bookings are.
    StartingCrews crews;
    // Done for all matches and not just for the page returned, and before the sort below, which
    // makeEvents doesn't depend on because it orders its own copy.
    makeEvents(sorted, run, matched, request, &crews);
    // Listed by start: coming events soonest first (the order of the run); a list of only past
    // events (done, cancelled) latest first, those starting together as stored.
    const bool pastOnly = !stages.isEmpty() && std::all_of(stages.cbegin(), stages.cend(), [](int stage) {
        return stage == done || stage == cancelled;
    });
    // Swapping a and b in the comparison gives latest first. Reversing the list instead would also
    // turn around events that start together, which the stable sort leaves as they were.
    if (pastOnly)
        std::stable_sort(matched.begin(), matched.end(), [&sorted, &run](qsizetype a, qsizetype b) {
            return sorted.starts.at(run.indexes.at(b)) < sorted.starts.at(run.indexes.at(a));
        });
    // A summary reads the event's record, the booking's row and the event's tasks: only the page's
    // are made.
    return query.page(QStringLiteral("events"), matched.size(), [&](qsizetype i) {
        const qsizetype at = matched.at(i);
        const Event event = eventOf(sorted.bookings.at(run.indexes.at(at)), run.stages.at(at), request, &crews);
        return summaryOf(event, openTasksOf(event.booking.value(eventIdKey).toString(), request), request);
    });
}

DemoReply EventRules::one(const DemoRequest &request)
{
    const std::optional<Event> event = eventOf(request.param(QStringLiteral("id")), request);
    if (!event)
        return eventNotFound(request);
    return DemoReply::ok(QJsonObject{{QStringLiteral("event"), detailsOf(*event, request)}});
}

// The gate for each change: it returns either the event, as a copy to edit, or the refusal to
// send. Editing the copy changes nothing in the store until saved is called, so a handler can
// refuse halfway through its checks.
std::variant<EventRules::Event, DemoReply> EventRules::writable(const DemoRequest &request, Action action)
{
    const std::optional<Event> event = eventOf(request.param(QStringLiteral("id")), request);
    if (!event)
        return eventNotFound(request);
    // Has to come before the check below. actionsOf leaves stock use out both for a missing
    // permission and for the wrong stage, so without this test a member lacking the permission
    // would get a 409 instead of being told what is missing.
    if (action == recordUsage && !memberHolds(m_backend, request.memberId, PermissionKey::inventory))
        return forbidden(request, PermissionKey::inventory);
    // The event exists but its stage or the member's permissions rule the action out, for example
    // editing the run sheet of an event that is done.
    if (!actionsOf(event->stage, request).contains(action))
        return DemoReply::error(409, QStringLiteral("EVENT_ACTION_NOT_ALLOWED"),
                                say(request, u"This event can’t take this change now.",
                                    u"لا يمكن إجراء هذا التعديل على المناسبة الآن."));
    return *event;
}

// The last step of each change: replaces the whole stored record, then answers from the same
// event. What the handler put into the record is therefore what the client sees.
DemoReply EventRules::saved(Event event, const DemoRequest &request)
{
    store().records(collections::events, request.organizationId).replace(event.record);
    return DemoReply::ok(QJsonObject{{QStringLiteral("event"), detailsOf(event, request)}});
}

DemoReply EventRules::patchNotes(const DemoRequest &request)
{
    std::variant<Event, DemoReply> found = writable(request, editNotes);
    if (DemoReply *refusal = std::get_if<DemoReply>(&found))
        return *refusal;
    Event event = std::get<Event>(std::move(found));
    const QJsonValue notes = request.body().value(QStringLiteral("notes"));
    // Absent notes pass this test and are stored as null, so a request without the key clears the
    // notes just as an explicit null does.
    if (!isTextOrNull(notes))
        return invalid(request, QStringLiteral("notes"), u"The notes must be text.", u"يجب أن تكون الملاحظات نصًا.");
    if (notes.toString().trimmed().size() > teamNotesMax)
        return invalid(request, QStringLiteral("notes"), u"Use at most 2000 characters.", u"استخدم ٢٠٠٠ حرف على الأكثر.");
    event.record.insert(QStringLiteral("notes"), trimmedOrNull(notes));
    return saved(std::move(event), request);
}

// Replaces the sheet as a whole. All lines are checked before anything is stored, so one bad line
// leaves the old sheet in place, and an empty list clears it.
DemoReply EventRules::replaceRunSheet(const DemoRequest &request)
{
    std::variant<Event, DemoReply> found = writable(request, editRunSheet);
    if (DemoReply *refusal = std::get_if<DemoReply>(&found))
        return *refusal;
    Event event = std::get<Event>(std::move(found));
    const QJsonValue itemsValue = request.body().value(QStringLiteral("items"));
    if (!itemsValue.isArray())
        return invalid(request, QStringLiteral("items"), u"Send the run sheet as a list.", u"أرسل جدول الفقرات قائمةً.");
    const QJsonArray items = itemsValue.toArray();
    if (items.size() > runSheetMaxLines)
        return invalid(request, QStringLiteral("items"), u"A run sheet holds at most 60 lines.",
                       u"يتسع جدول الفقرات لـ ٦٠ فقرة على الأكثر.");
    const QDateTime planStart = eventInstant(event.booking.value(QStringLiteral("starts_at"))).addSecs(-setUpSeconds);
    const QDateTime planEnd = eventInstant(event.booking.value(QStringLiteral("ends_at"))).addSecs(clearUpSeconds);
    QJsonArray lines;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonObject item = items.at(i).toObject();
        // The error names the line by its place counted from zero: a bad title on the third line
        // is reported as "items.2.title".
        const QString at = QStringLiteral("items.%1.").arg(i);
        // A title that is not a string reads as empty and is refused by the same check.
        const QString title = item.value(QStringLiteral("title")).toString().trimmed();
        if (title.isEmpty() || title.size() > runSheetTitleMax)
            return invalid(request, at + QStringLiteral("title"), u"Give the line a title of up to 120 characters.",
                           u"اكتب عنوانًا للفقرة حتى ١٢٠ حرفًا.");
        const QJsonValue notes = item.value(QStringLiteral("notes"));
        if (!isTextOrNull(notes) || notes.toString().trimmed().size() > runSheetNotesMax)
            return invalid(request, at + QStringLiteral("notes"), u"Use at most 500 characters.",
                           u"استخدم ٥٠٠ حرف على الأكثر.");
        const QDateTime scheduled = eventInstant(item.value(QStringLiteral("scheduled_at")));
        // Both ends of the plan are allowed. For 18:00 to 23:00, a line at 16:00 or at midnight is
        // accepted and one at 15:59 is refused. The validity test comes first because an
        // unreadable time can't be compared meaningfully.
        if (!scheduled.isValid() || scheduled < planStart || planEnd < scheduled)
            return invalid(request, at + QStringLiteral("scheduled_at"), u"Choose a time within the plan of the day.",
                           u"اختر وقتًا ضمن خطة اليوم.");
        const QJsonValue owner = item.value(QStringLiteral("owner_staff_id"));
        // A line may go without an owner, but an id that is given must belong to the
        // organization's staff. The owner need not be on this event's crew.
        if (!isTextOrNull(owner) || (owner.isString() && !staffOf(owner.toString(), request)))
            return invalid(request, at + QStringLiteral("owner_staff_id"), u"Choose someone of the team.",
                           u"اختر أحد أعضاء الفريق.");
        // Each save gives all lines new ids; ids sent by the client are not looked at, so they
        // must not be kept across a save.
        lines.append(QJsonObject{{eventIdKey, QStringLiteral("rs-%1").arg(nextLine())},
                                 {QStringLiteral("scheduled_at"), wireInstant(scheduled)},
                                 {QStringLiteral("title"), title},
                                 {QStringLiteral("notes"), trimmedOrNull(notes)},
                                 {QStringLiteral("owner_staff_id"), owner.isString() ? owner : QJsonValue()}});
    }
    // The server keeps the run sheet in time order.
    QList<QJsonObject> ordered;
    for (const QJsonValue &line : std::as_const(lines))
        ordered.append(line.toObject());
    // Lines at the same time stay in the order the client sent them, thanks to the stable sort.
    std::stable_sort(ordered.begin(), ordered.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return eventInstant(a.value(QStringLiteral("scheduled_at"))) < eventInstant(b.value(QStringLiteral("scheduled_at")));
    });
    QJsonArray sorted;
    for (const QJsonObject &line : std::as_const(ordered))
        sorted.append(line);
    event.record.insert(QStringLiteral("run_sheet"), sorted);
    return saved(std::move(event), request);
}

// Both routes share one method, which tells them apart by the HTTP method, so the checks on
// position, call time and notes are the same for adding and changing.
DemoReply EventRules::addCrew(const DemoRequest &request)
{
    return updateCrew(request);
}

// Adds a crew place (POST, the member in the body) or changes one (PATCH, the member in the path).
DemoReply EventRules::updateCrew(const DemoRequest &request)
{
    std::variant<Event, DemoReply> found = writable(request, manageCrew);
    if (DemoReply *refusal = std::get_if<DemoReply>(&found))
        return *refusal;
    Event event = std::get<Event>(std::move(found));
    const bool adding = request.method == "POST";
    const QJsonObject body = request.body();
    const QString staffId =
        adding ? body.value(QStringLiteral("staff_id")).toString() : request.param(QStringLiteral("staffId"));
    QJsonArray crew = event.record.value(QStringLiteral("crew")).toArray();
    // -1 means the member has no line yet. Adding requires that and changing requires the
    // opposite, which keeps each member to one line per event.
    qsizetype place = -1;
    for (qsizetype i = 0; i < crew.size(); ++i) {
        if (crew.at(i).toObject().value(QStringLiteral("staff_id")).toString() == staffId)
            place = i;
    }
    const QString venueId = event.booking.value(QStringLiteral("venue_id")).toString();
    // Activity and venue are checked only when adding. Someone already on the crew can still have
    // their line changed after being deactivated or moved to another venue.
    if (adding) {
        const std::optional<QJsonObject> member = staffOf(staffId, request);
        if (!member || !member->value(QStringLiteral("is_active")).toBool()
            || !member->value(QStringLiteral("venue_ids")).toArray().contains(venueId))
            return invalid(request, QStringLiteral("staff_id"), u"Choose an active member of this venue’s team.",
                           u"اختر موظفًا نشطًا من فريق هذا المكان.");
        if (place >= 0)
            return DemoReply::error(409, QStringLiteral("ALREADY_ON_CREW"),
                                    say(request, u"They are on the crew already.", u"هذا الموظف ضمن الطاقم بالفعل."));
    } else if (place < 0) {
        return notFound(request, u"They aren’t on this event’s crew.", u"هذا الموظف ليس ضمن طاقم المناسبة.");
    }
    // The position's id as a number, or as a text that reads as one.
    QJsonValue positionId = body.value(QStringLiteral("position"));
    // "2" becomes 2, while "cook" becomes null and is refused below, so the stored position is a
    // number in either case.
    if (positionId.isString()) {
        bool read = false;
        const int number = positionId.toString().toInt(&read);
        positionId = read ? QJsonValue(number) : QJsonValue();
    }
    if (!venues::isWholeNumber(positionId) || !inReferenceList(m_positions, positionId))
        return invalid(request, QStringLiteral("position"), u"Choose the job at this event.",
                       u"اختر المهمة في هذه المناسبة.");
    const QDateTime callAt = eventInstant(body.value(QStringLiteral("call_at")));
    const QDateTime planStart = eventInstant(event.booking.value(QStringLiteral("starts_at"))).addSecs(-setUpSeconds);
    const QDateTime end = eventInstant(event.booking.value(QStringLiteral("ends_at")));
    // The start is included and the end is not: for 18:00 to 23:00, 16:00 is accepted and 23:00
    // refused. The limit is the event's end, not the plan's, so nobody is called only for clearing
    // up.
    if (!callAt.isValid() || callAt < planStart || !(callAt < end))
        return invalid(request, QStringLiteral("call_at"), u"Call them between the plan’s start and the event’s end.",
                       u"حدّد وقت الحضور بين بداية الخطة ونهاية المناسبة.");
    const QJsonValue notes = body.value(QStringLiteral("notes"));
    if (!isTextOrNull(notes) || notes.toString().trimmed().size() > crewNotesMax)
        return invalid(request, QStringLiteral("notes"), u"Use at most 300 characters.", u"استخدم ٣٠٠ حرف على الأكثر.");
    // The line is built new from the body, also for a change: position and call time must be sent
    // each time, and notes left out become null.
    const QJsonObject line{{QStringLiteral("staff_id"), staffId},
                           {QStringLiteral("position"), positionId.toInt()},
                           {QStringLiteral("call_at"), wireInstant(callAt)},
                           {QStringLiteral("notes"), trimmedOrNull(notes)}};
    if (adding)
        crew.append(line);
    else
        crew.replace(place, line);
    // QJsonArray is a value, so crew is a separate copy and has to be put back into the record
    // before saving.
    event.record.insert(QStringLiteral("crew"), crew);
    return saved(std::move(event), request);
}

// Takes the member off the crew only. Run sheet lines that name them as owner are not touched.
DemoReply EventRules::removeCrew(const DemoRequest &request)
{
    std::variant<Event, DemoReply> found = writable(request, manageCrew);
    if (DemoReply *refusal = std::get_if<DemoReply>(&found))
        return *refusal;
    Event event = std::get<Event>(std::move(found));
    const QString staffId = request.param(QStringLiteral("staffId"));
    QJsonArray crew = event.record.value(QStringLiteral("crew")).toArray();
    for (qsizetype i = 0; i < crew.size(); ++i) {
        if (crew.at(i).toObject().value(QStringLiteral("staff_id")).toString() == staffId) {
            // Returns right after removing, so the shifted indexes are not used any further.
            crew.removeAt(i);
            event.record.insert(QStringLiteral("crew"), crew);
            return saved(std::move(event), request);
        }
    }
    return notFound(request, u"They aren’t on this event’s crew.", u"هذا الموظف ليس ضمن طاقم المناسبة.");
}

// Adds an open line at the end of the list. The title is stored as the plain text sent, unlike the
// starting lines, which hold a text in each language.
DemoReply EventRules::addChecklistItem(const DemoRequest &request)
{
    std::variant<Event, DemoReply> found = writable(request, updateChecklist);
    if (DemoReply *refusal = std::get_if<DemoReply>(&found))
        return *refusal;
    Event event = std::get<Event>(std::move(found));
    const QJsonObject body = request.body();
    const QString title = body.value(QStringLiteral("title")).toString().trimmed();
    if (title.isEmpty() || title.size() > checklistTitleMax)
        return invalid(request, QStringLiteral("title"), u"Give the line a title of up to 160 characters.",
                       u"اكتب عنوانًا للبند حتى ١٦٠ حرفًا.");
    const QJsonValue phase = body.value(QStringLiteral("phase"));
    // Restricts the phase to the three that phaseLookup can name; another number would be shown
    // there under the nearest name.
    if (!venues::isWholeNumber(phase) || phase.toInt() < 0 || phase.toInt() > 2)
        return invalid(request, QStringLiteral("phase"), u"Choose when it is done.", u"اختر متى يُنجز.");
    QJsonArray checklist = event.record.value(QStringLiteral("checklist")).toArray();
    checklist.append(QJsonObject{{eventIdKey, QStringLiteral("chk-%1").arg(nextLine())},
                                 {QStringLiteral("title"), title},
                                 {QStringLiteral("phase"), phase.toInt()},
                                 {QStringLiteral("is_done"), false},
                                 {QStringLiteral("done_by_name"), QJsonValue()},
                                 {QStringLiteral("done_at"), QJsonValue()}});
    event.record.insert(QStringLiteral("checklist"), checklist);
    return saved(std::move(event), request);
}

// Ticks a line (PATCH) or removes it (DELETE).
DemoReply EventRules::updateChecklistItem(const DemoRequest &request)
{
    std::variant<Event, DemoReply> found = writable(request, updateChecklist);
    if (DemoReply *refusal = std::get_if<DemoReply>(&found))
        return *refusal;
    Event event = std::get<Event>(std::move(found));
    // removeChecklistItem comes in here as well; the HTTP method decides between removing and
    // ticking.
    const bool removing = request.method == "DELETE";
    const QJsonValue isDone = request.body().value(QStringLiteral("is_done"));
    // Needed only for ticking, since a removal has no state to send. Requiring a real boolean
    // keeps a missing value from being read as false and unticking the line.
    if (!removing && !isDone.isBool())
        return invalid(request, QStringLiteral("is_done"), u"Say whether it is done.", u"حدّد ما إذا كان قد أُنجز.");
    const QString itemId = request.param(QStringLiteral("itemId"));
    QJsonArray checklist = event.record.value(QStringLiteral("checklist")).toArray();
    for (qsizetype i = 0; i < checklist.size(); ++i) {
        QJsonObject line = checklist.at(i).toObject();
        if (line.value(eventIdKey).toString() != itemId)
            continue;
        if (removing) {
            checklist.removeAt(i);
        } else {
            // Ticking notes the member and the present time, even if the line was ticked before,
            // so the latest tick wins. Unticking clears both, so an open line names nobody.
            line.insert(QStringLiteral("is_done"), isDone.toBool());
            line.insert(QStringLiteral("done_by_name"),
                        isDone.toBool() ? memberFullName(m_backend, request.memberId) : QJsonValue());
            line.insert(QStringLiteral("done_at"),
                        isDone.toBool() ? QJsonValue(wireInstant(m_backend.now())) : QJsonValue());
            checklist.replace(i, line);
        }
        event.record.insert(QStringLiteral("checklist"), checklist);
        return saved(std::move(event), request);
    }
    // Reached when no line has the id, for instance because it was removed in the meantime;
    // nothing is stored.
    return notFound(request, u"This checklist line doesn’t exist.", u"هذا البند غير موجود.");
}

DemoReply EventRules::removeChecklistItem(const DemoRequest &request)
{
    return updateChecklistItem(request);
}

// Stock used at the event: a "Used" movement of the venue's stock item, which lowers its on-hand.
DemoReply EventRules::recordStockUse(const DemoRequest &request)
{
    std::variant<Event, DemoReply> found = writable(request, recordUsage);
    if (DemoReply *refusal = std::get_if<DemoReply>(&found))
        return *refusal;
    Event event = std::get<Event>(std::move(found));
    const QJsonObject body = request.body();
    const QString itemId = body.value(QStringLiteral("item_id")).toString();
    const std::optional<QJsonObject> item = store().records(collections::stockItems, request.organizationId).find(itemId);
    // Items of another venue are refused like unknown ones, so an event can only draw on the stock
    // of the place it is held at.
    if (!item || item->value(QStringLiteral("venue_id")) != event.booking.value(QStringLiteral("venue_id")))
        return invalid(request, QStringLiteral("item_id"), u"Choose an item of this venue’s stock.",
                       u"اختر صنفًا من مخزون هذا المكان.");
    const QJsonValue quantityValue = body.value(QStringLiteral("quantity"));
    const double quantity = quantityValue.toDouble();
    if (!quantityValue.isDouble() || !atMostTwoDecimals(quantity) || quantity <= 0)
        return invalid(request, QStringLiteral("quantity"), u"Enter a quantity above zero, with at most two decimals.",
                       u"أدخل كمية أكبر من صفر، بمنزلتين عشريتين على الأكثر.");
    // Using up everything is allowed: with 5 on hand, 5 leaves 0 and passes, while 5.01 leaves
    // -0.01 and is refused. Rounding the difference keeps a tiny binary remainder below zero from
    // refusing an exact use.
    if (inHundredths(onHand(itemId, request) - quantity) < 0)
        return invalid(request, QStringLiteral("quantity"), u"That is more than is on hand.",
                       u"هذه الكمية أكثر من المتوفر.");
    const QJsonValue note = body.value(QStringLiteral("note"));
    if (!isTextOrNull(note) || note.toString().trimmed().size() > stockNoteMax)
        return invalid(request, QStringLiteral("note"), u"Use at most 300 characters.", u"استخدم ٣٠٠ حرف على الأكثر.");
    // Read once, so the time of use and the time of recording are identical.
    const QString now = wireInstant(m_backend.now());
    // Inserted before saved is called, because the details it answers with read the movements
    // again and must already include this one. The event's own record is unchanged by this
    // request.
    store().records(collections::stockMovements, request.organizationId)
        .insert(QJsonObject{{QStringLiteral("item_id"), itemId},
                            {QStringLiteral("type"), stockConsumed},
                            {QStringLiteral("change"), -inHundredths(quantity)},
                            {QStringLiteral("occurred_at"), now},
                            {QStringLiteral("recorded_at"), now},
                            {QStringLiteral("note"), trimmedOrNull(note)},
                            {QStringLiteral("event_id"), event.booking.value(eventIdKey)},
                            {QStringLiteral("event_reference"), event.booking.value(QStringLiteral("reference"))},
                            {QStringLiteral("recorded_by_name"), memberFullName(m_backend, request.memberId)}});
    return saved(std::move(event), request);
}

// Keeps what eventRunOf needs from each booking so the JSON isn't read again for each run. It
// tries three ways, cheapest first: use the facts as they are, take in the bookings written since,
// or rebuild them all.
const EventRules::BookingFacts &EventRules::factsOf(const BookingRules::ByStart &sorted, const DemoRequest &request)
{
    BookingFacts &facts = m_facts[request.organizationId];
    const quint64 changes = store().changesOf(QLatin1String(collections::bookings.name));
    // The counter shows whether a booking was written; the size check also catches facts that
    // don't cover the same number of bookings as the sorted list.
    if (facts.made && facts.bookingsChanges == changes && facts.venues.size() == sorted.bookings.size())
        return facts;
    if (takeWritesInto(facts, sorted, changes))
        return facts;
    const qsizetype count = sorted.bookings.size();
    BookingFacts made;
    // The lists are sized in advance because setFactsOf writes by stored position, which jumps
    // around while the bookings are walked by start.
    made.venues = QList<QString>(count);
    made.days = QList<QDate>(count);
    made.awaitingDeposit = QList<bool>(count, false);
    made.depositRecorded = QList<bool>(count, false);
    for (qsizetype i = 0; i < count; ++i)
        setFactsOf(made, sorted, i);
    made.made = true;
    made.bookingsChanges = changes;
    facts = std::move(made);
    return facts;
}

// The facts are indexed by the booking's stored position, not by its place in the order by start.
// A booking moved to another date changes its place in that order but keeps its slot here.
void EventRules::setFactsOf(BookingFacts &facts, const BookingRules::ByStart &sorted, qsizetype index)
{
    const QJsonObject &booking = sorted.bookings.at(index);
    const qsizetype place = sorted.positions.at(index);
    // This is the status as stored, while eventRunOf takes the status from the sorted list. A
    // stored pendingDeposit that counts as an event there is how clockMade events are recognized.
    const int stored = booking.value(QStringLiteral("status")).toInt();
    facts.awaitingDeposit[place] = stored == BookingRules::pendingDeposit;
    // A cancelled booking was an event when its deposit had confirmed it; a hold, lapsed or not,
    // never is.
    facts.depositRecorded[place] =
        stored == BookingRules::cancelled && stageFor(BookingRules::cancelled, booking).has_value();
    if (stored == BookingRules::hold || stored == BookingRules::expired
        || (stored == BookingRules::cancelled && !facts.depositRecorded.at(place))) {
        // Resets the slot explicitly, since an update in place may find the venue and day of a
        // booking that counted as an event earlier.
        facts.venues[place] = QString();
        facts.days[place] = QDate();
        return;
    }
    facts.venues[place] = booking.value(QStringLiteral("venue_id")).toString();
    facts.days[place] = BookingRules::dayOf(booking);
}

// Brings the facts up to date from the writes alone. False means this can't be done and factsOf
// has to rebuild; the checks that return it come before the first change, so the facts are then
// still whole.
bool EventRules::takeWritesInto(BookingFacts &facts, const BookingRules::ByStart &sorted, quint64 changes)
{
    if (!facts.made || facts.venues.size() > sorted.bookings.size())
        return false;
    const std::optional<QList<DemoStore::RecordWrite>> writes =
        store().writesSince(QLatin1String(collections::bookings.name), facts.bookingsChanges);
    // Makes sure no write is missing. With facts from change 10 and the counter at 13 there must
    // be exactly 3 writes; with fewer, some change would go unnoticed, so the rebuild is chosen.
    if (!writes || facts.bookingsChanges + quint64(writes->size()) != changes)
        return false;
    // Bookings added since stand after every one the facts hold.
    const qsizetype count = sorted.bookings.size();
    // Growing the lists first gives the new bookings a slot before setFactsOf writes to it.
    facts.venues.resize(count);
    facts.days.resize(count);
    facts.awaitingDeposit.resize(count, false);
    facts.depositRecorded.resize(count, false);
    QStringList done;
    for (const DemoStore::RecordWrite &write : *writes) {
        // A booking written several times is taken once. That is enough because its facts come
        // from the current booking in the sorted list, not from the single write.
        if (done.contains(write.id))
            continue;
        done.append(write.id);
        const qsizetype index = sorted.ids.indexOf(write.id);
        if (index >= 0)
            setFactsOf(facts, sorted, index); // else another organization's
    }
    facts.bookingsChanges = changes;
    return true;
}

// Picks the events out of the sorted bookings, in order of start, and keeps them until the
// freshness of that order changes. It compares the time window as well as the change count, as
// statuses can move on with the clock while nothing is written.
const EventRules::EventRun &EventRules::eventRunOf(const BookingRules::ByStart &sorted, const DemoRequest &request)
{
    EventRun &run = m_runs[request.organizationId];
    const BookingRules::Freshness &now = sorted.freshness;
    if (run.of.made && run.of.changeCount == now.changeCount && run.of.since == now.since && run.of.until == now.until)
        return run;
    const BookingFacts &facts = factsOf(sorted, request);
    EventRun made;
    made.of = now;
    // A new number for each run made tells makeEvents that places remembered for an earlier run no
    // longer mean the same events.
    made.generation = ++m_runsMade;
    for (qsizetype i = 0; i < sorted.bookings.size(); ++i) {
        const qsizetype place = sorted.positions.at(i);
        const int status = sorted.statuses.at(i);
        std::optional<Stage> stage;
        // Uses the noted fact instead of searching the history of each cancelled booking again.
        if (status == BookingRules::cancelled)
            stage = facts.depositRecorded.at(place) ? std::optional<Stage>(cancelled) : std::nullopt;
        else if (status == BookingRules::confirmed || status == BookingRules::inProgress || status == BookingRules::completed)
            stage = stageFor(status, QJsonObject());
        if (!stage)
            continue;
        // The size before the append is the place this event is about to get. This line therefore
        // has to stay ahead of the appends, or the venue index would point one place too far.
        made.byVenue[facts.venues.at(place)].append(made.indexes.size());
        // These lists run in parallel: one place in each describes the same event, so they must
        // grow together. The index stored here leads back to the booking in the sorted list.
        made.indexes.append(i);
        made.stages.append(*stage);
        made.days.append(facts.days.at(place));
        made.clockMade.append(facts.awaitingDeposit.at(place));
    }
    run = std::move(made);
    return run;
}

// Stores the records of those events at the given places that exist through the clock and have no
// record noted yet. Once noted, they are skipped on later calls without another lookup.
void EventRules::makeEvents(const BookingRules::ByStart &sorted, const EventRun &run, const QList<qsizetype> &places,
                            const DemoRequest &request, StartingCrews *crews)
{
    const QString events = QLatin1String(collections::events.name);
    KnownEvents &known = m_known[request.organizationId];
    // The notes hold only for this run and as long as no one else has written events. Otherwise
    // all are forgotten, which costs some extra lookups but can't duplicate a record, because
    // eventOf searches before it inserts.
    if (known.generation != run.generation || known.eventsChanges != store().changesOf(events)) {
        known.generation = run.generation;
        known.stored = QList<bool>(run.indexes.size(), false);
    }
    QList<qsizetype> making;
    for (const qsizetype at : places) {
        if (run.clockMade.at(at) && !known.stored.at(at))
            making.append(at);
    }
    // Made in stored order rather than by start, so the order of new records and their line ids
    // doesn't depend on how the list was filtered or sorted.
    std::sort(making.begin(), making.end(), [&sorted, &run](qsizetype a, qsizetype b) {
        return sorted.positions.at(run.indexes.at(a)) < sorted.positions.at(run.indexes.at(b));
    });
    for (const qsizetype at : making) {
        // Called for its side effect: eventOf inserts the record if there is none, and the event
        // it returns isn't needed.
        eventOf(sorted.bookings.at(run.indexes.at(at)), run.stages.at(at), request, crews);
        known.stored[at] = true;
    }
    // Read after the loop, so the writes made here don't count as foreign ones and clear the notes
    // at the next call.
    known.eventsChanges = store().changesOf(events);
}

// Gives each seeded booking that is an event its record up front. One crew map serves the whole
// pass, so the staff are scanned once per venue and not once per booking.
void EventRules::storeSeededEvents(const DemoRequest &request)
{
    BookingRules &bookings = *m_backend.bookingRules();
    StartingCrews crews;
    // A lapsed hold is no event, settled or not: the stored bookings are read as they are, and
    // settling them is left to the first read, at its clock.
    for (const QJsonObject &booking : bookings.seededBookings(request).all()) {
        if (const std::optional<Stage> stage = stageOf(bookings, booking))
            eventOf(booking, *stage, request, &crews);
    }
}

// Makes sure a single booking has its event record. It does nothing for a booking that is no event
// and leaves an existing record as it is, so calling it twice is harmless.
void EventRules::storeEventOf(const QJsonObject &booking, const DemoRequest &request)
{
    if (const std::optional<Stage> stage = stageOf(*m_backend.bookingRules(), booking))
        eventOf(booking, *stage, request);
}

// Builds an index from staff id to the events calling that member, as places in the order by
// start. It is rebuilt after a write to any collection, since those places hold only while the
// order does.
const EventRules::CrewCalls &EventRules::crewCallsOf(const BookingRules::ByStart &sorted, const DemoRequest &request)
{
    CrewCalls &calls = m_crewCalls[request.organizationId];
    if (calls.made && calls.changeCount == store().changeCount())
        return calls;
    const EventRun &run = eventRunOf(sorted, request);
    QList<qsizetype> open; // places in the run
    for (qsizetype at = 0; at < run.indexes.size(); ++at) {
        if (run.stages.at(at) == upcoming || run.stages.at(at) == live)
            open.append(at);
    }
    // Every such event is stored (made now when it was not yet), so the calls are read from the
    // stored records alone.
    StartingCrews crews;
    makeEvents(sorted, run, open, request, &crews);
    calls.byStaff.clear();
    DemoRecords records = store().records(collections::events, request.organizationId);
    for (const qsizetype at : std::as_const(open)) {
        const qsizetype i = run.indexes.at(at);
        const std::optional<QJsonObject> record = records.find(sorted.bookings.at(i).value(eventIdKey).toString());
        if (!record)
            continue;
        for (const QJsonValue &entry : record->value(QStringLiteral("crew")).toArray()) {
            QList<qsizetype> &ofStaff = calls.byStaff[entry.toObject().value(QStringLiteral("staff_id")).toString()];
            // The events are visited one after another, so comparing with the last entry is enough
            // to keep an event from appearing twice for the same member.
            if (ofStaff.isEmpty() || ofStaff.last() != i)
                ofStaff.append(i);
        }
    }
    // Taken after makeEvents, which may have written records. A count read earlier would be out of
    // date at once and force a rebuild on the next call.
    calls.changeCount = store().changeCount();
    calls.made = true;
    return calls;
}

// Lists the member's coming calls across the upcoming and live events, earliest first. A call
// whose time has passed is dropped even while its event is still live.
QJsonArray EventRules::upcomingShiftsOf(const QString &staffId, const DemoRequest &request)
{
    const QDateTime now = m_backend.now();
    const BookingRules::ByStart &sorted = m_backend.bookingRules()->byStart(request);
    // Only the events calling this member are read, through the index of calls by staff member.
    const QList<qsizetype> calling = crewCallsOf(sorted, request).byStaff.value(staffId);
    struct Call {
        QDateTime at;
        QJsonObject shift;
    };
    QList<Call> calls;
    for (const qsizetype i : calling) {
        // The order by start holds while nothing is written; the stages move on with the clock.
        const std::optional<Stage> stage = stageFor(sorted.statuses.at(i), sorted.bookings.at(i));
        // An empty optional differs from both stages, so a booking that is no longer an event is
        // skipped here together with the done and cancelled ones.
        if (stage != upcoming && stage != live)
            continue;
        const Event event = eventOf(sorted.bookings.at(i), *stage, request);
        for (const QJsonValue &entry : event.record.value(QStringLiteral("crew")).toArray()) {
            const QJsonObject line = entry.toObject();
            if (line.value(QStringLiteral("staff_id")).toString() != staffId)
                continue;
            const QDateTime callAt = eventInstant(line.value(QStringLiteral("call_at")));
            // A call due exactly now still counts. The validity test guards the comparison against
            // a stored time that can't be read.
            if (!callAt.isValid() || callAt < now)
                continue;
            // The 0 stands in for the number of open tasks, which a shift doesn't show; this saves
            // a task lookup for each call.
            const QJsonObject summary = summaryOf(event, 0, request);
            calls.append({callAt, QJsonObject{
                                      {QStringLiteral("event_id"), summary.value(eventIdKey)},
                                      {QStringLiteral("event_reference"), summary.value(QStringLiteral("reference"))},
                                      {QStringLiteral("event_title"), summary.value(QStringLiteral("title"))},
                                      {QStringLiteral("call_at"), line.value(QStringLiteral("call_at"))},
                                      {QStringLiteral("position"),
                                       referenceLookup(m_positions, line.value(QStringLiteral("position")))},
                                      {QStringLiteral("venue_id"), summary.value(QStringLiteral("venue_id"))},
                                      {QStringLiteral("venue_name"), summary.value(QStringLiteral("venue_name"))},
                                      {QStringLiteral("warnings"), warningsOf(staffId, callAt, event, request)},
                                  }});
        }
    }
    // Sorted by call time, because the events come by their start: an event starting later can
    // still call its crew earlier. Equal times keep the order of the events.
    std::stable_sort(calls.begin(), calls.end(), [](const Call &a, const Call &b) { return a.at < b.at; });
    QJsonArray shifts;
    for (const Call &call : calls)
        shifts.append(request.localized(call.shift));
    return shifts;
}

} // namespace velmora::demo
