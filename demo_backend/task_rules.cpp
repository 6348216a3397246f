/*
 * Answers the task requests from the organization's stored records. A change goes through the same
 * steps: seeded tasks are tied to events where an existing task is touched, the input is checked,
 * the record is written, and answer() turns it into the reply. Stored tasks hold bare ids and
 * numbers; names, overdue state and event details are worked out anew for each reply. The list
 * differs in that it filters a sorted run kept in m_dueFirst, which is rebuilt after the store
 * changes.
 */
#include "demo_backend/task_rules.h"
#include "demo_backend/demo_query.h"

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_http.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/demo_store.h"

#include <algorithm>

namespace velmora::demo {

namespace {

// Counted after trimming, as the title is stored. The refusal texts in checkDetails spell out the
// number in both languages, so they must change with it.
constexpr int taskTitleLimit = 160;
// Also written out in the refusal texts of checkDetails.
constexpr int taskNotesLimit = 2000;

// Marks a seeded task that is not tied yet. Its value is a position among the events sorted by
// date, and tieSeededTasks removes the key once it has been used.
const QString eventPickKey = QStringLiteral("event_pick");

// Anything but a string, and text that is not an ISO date and time, gives an invalid QDateTime.
// Callers test isValid(), so "no due time" and "unreadable" look the same to them.
QDateTime taskInstant(const QJsonValue &value)
{
    return value.isString() ? QDateTime::fromString(value.toString(), Qt::ISODate) : QDateTime();
}

// A key missing from the body reads as undefined and so counts as blank, as do null, "" and "   ".
// The numbers 0 and false are not blank.
bool isBlankValue(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined() || (value.isString() && value.toString().trimmed().isEmpty());
}

// A text of the body as stored: trimmed, and null once cleared ("" or null).
QJsonValue storedText(const QJsonValue &value)
{
    return isBlankValue(value) ? QJsonValue() : QJsonValue(value.toString().trimmed());
}

// A lookup object {id, name} of a status or priority, named in the request's language.
QJsonObject taskLookup(int id, const DemoRequest &request, const char16_t *const english[],
                       const char16_t *const arabic[], int count)
{
    // A number outside the table is shown as its own digits instead of reading past the array:
    // with count 3, id 1 takes the second name and id 7 is named "7".
    const QString name = id >= 0 && id < count ? say(request, english[id], arabic[id]) : QString::number(id);
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

} // namespace

// Reads the filters first, so a bad status is refused before any task is touched, then walks the
// sorted run and keeps the tasks that pass all the filters given. A filter missing from the query
// lets every task through.
DemoReply TaskRules::list(const DemoRequest &request)
{
    const std::optional<QString> assignee = request.queryValue(QStringLiteral("assignee_id"));
    const std::optional<QString> eventId = request.queryValue(QStringLiteral("event_id"));
    const std::optional<QString> venueId = request.queryValue(QStringLiteral("venue_id"));
    const std::optional<QString> statusText = request.queryValue(QStringLiteral("status"));
    const DemoQuery query(request);

    std::optional<QString> assigneeId = assignee;
    if (assignee && *assignee == QLatin1String("me"))
        assigneeId = myStaffId(request).value_or(QStringLiteral("\x01")); // no staff record: nobody's tasks
    // Stays empty when no status is asked for, which the filter below takes as "any status".
    QList<int> statuses;
    if (statusText && !statusText->isEmpty()) {
        // "0, 2" keeps tasks to do and tasks done. "0,,2" is refused, because the empty part
        // between the commas is not a number.
        for (const QString &part : statusText->split(QLatin1Char(','))) {
            bool number = false;
            const int status = part.trimmed().toInt(&number);
            if (!number)
                return invalid(request, QStringLiteral("status"), u"Unknown status.", u"حالة غير معروفة.");
            statuses.append(status);
        }
    }

    // Every task of the organization soonest due first, those without a due time after them, then
    // the newest (each task's times read once rather than at every comparison), kept while the
    // store stays as it was: a request filters the kept run and answers the page's tasks only.
    const QList<QJsonObject> &ordered = m_dueFirst.of(m_backend.store(), request.organizationId, [&] {
        // Reading through tasksOf ties the seeded tasks first, so the run that is kept already
        // holds their event and venue ids for the filters.
        const QList<QJsonObject> tasks = tasksOf(request);
        // Sorting these small keys moves two times and an index rather than whole JSON objects;
        // the index leads back to the task afterwards.
        struct TaskOrder {
            QDateTime due;
            QDateTime created;
            qsizetype task;
        };
        QList<TaskOrder> order;
        order.reserve(tasks.size());
        for (qsizetype i = 0; i < tasks.size(); ++i)
            order.append({taskInstant(tasks.at(i).value(QStringLiteral("due_at"))),
                          taskInstant(tasks.at(i).value(QStringLiteral("created_at"))), i});
        // Two tasks due at the same instant, or both without a due time, fall through to the
        // creation time, newest first. With A due at 10:00, B due at 9:00, C undated and D undated
        // but created after C, the order is B, A, D, C.
        std::stable_sort(order.begin(), order.end(), [](const TaskOrder &a, const TaskOrder &b) {
            // Must come before the times are compared, since an invalid due time has no meaningful
            // place among valid ones.
            if (a.due.isValid() != b.due.isValid())
                return a.due.isValid();
            if (a.due.isValid() && a.due != b.due)
                return a.due < b.due;
            return a.created > b.created;
        });
        QList<QJsonObject> sorted;
        sorted.reserve(order.size());
        for (const TaskOrder &at : order)
            sorted.append(tasks.at(at.task));
        return sorted;
    });

    // Points into the kept run instead of copying tasks, so the pointers hold only as long as that
    // run is not rebuilt. They are used up before this method returns.
    QList<const QJsonObject *> found;
    for (const QJsonObject &task : ordered) {
        // A task without an assignee holds null, which reads as an empty string here and so never
        // equals a real staff id. The event and venue filters work the same way.
        if (assigneeId && task.value(QStringLiteral("assignee_id")).toString() != *assigneeId)
            continue;
        if (eventId && task.value(QStringLiteral("event_id")).toString() != *eventId)
            continue;
        if (venueId && task.value(QStringLiteral("venue_id")).toString() != *venueId)
            continue;
        if (!statuses.isEmpty() && !statuses.contains(task.value(QStringLiteral("status")).toInt()))
            continue;
        // What the answer shows: the title and the notes in the request's language.
        if (!query.search().isEmpty()) {
            const QJsonValue notes = request.localized(task.value(QStringLiteral("notes")));
            // The line break keeps the last word of the title from running into the first word of
            // the notes: "Call" and "back" must not be found as "Callback".
            if (!query.found({request.localized(task.value(QStringLiteral("title"))).toString() + QLatin1Char('\n')
                              + (notes.isString() ? notes.toString() : QString())}))
                continue;
        }
        found.append(&task);
    }
    return query.page(QStringLiteral("tasks"), found.size(), [&](qsizetype i) { return answer(*found.at(i), request); });
}

// Builds the whole record, with every key present and null where nothing was given. A status in
// the body is ignored: a new task starts as open, and setStatus moves it on from there.
DemoReply TaskRules::create(const DemoRequest &request)
{
    const QJsonObject body = request.body();
    // Comes before the record is built, because the code below relies on a title with text in it
    // and on a due time that parses.
    if (std::optional<DemoReply> refusal = checkDetails(body, false, request))
        return *refusal;
    // The due time is parsed and written again by wireInstant, so the stored text has that form
    // rather than the sender's. The creator is kept as a name, not as an id.
    QJsonObject task{
        {QStringLiteral("title"), body.value(QStringLiteral("title")).toString().trimmed()},
        {QStringLiteral("notes"), storedText(body.value(QStringLiteral("notes")))},
        {QStringLiteral("status"), int(open)},
        {QStringLiteral("priority"), body.contains(QStringLiteral("priority"))
                                         ? body.value(QStringLiteral("priority")).toInt()
                                         : int(normal)},
        {QStringLiteral("due_at"), isBlankValue(body.value(QStringLiteral("due_at")))
                                       ? QJsonValue()
                                       : QJsonValue(wireInstant(taskInstant(body.value(QStringLiteral("due_at")))))},
        {QStringLiteral("assignee_id"), storedText(body.value(QStringLiteral("assignee_id")))},
        {QStringLiteral("event_id"), storedText(body.value(QStringLiteral("event_id")))},
        {QStringLiteral("venue_id"), storedText(body.value(QStringLiteral("venue_id")))},
        {QStringLiteral("created_by_name"), memberFullName(m_backend, request.memberId)},
        {QStringLiteral("created_at"), wireInstant(m_backend.now())},
        {QStringLiteral("completed_at"), QJsonValue()},
        {QStringLiteral("completed_by_name"), QJsonValue()},
    };
    // The stored record replaces the local one because answer() reads its id, which the object
    // built above does not have.
    task = m_backend.store().records(collections::tasks, request.organizationId).insert(task);
    return DemoReply::created(QJsonObject{{QStringLiteral("task"), answer(task, request)}});
}

// Changes just the fields the body contains. A key left out keeps its stored value, while a key
// sent as null or "" clears the field, except for the title, which checkDetails refuses when
// blank.
DemoReply TaskRules::update(const DemoRequest &request)
{
    // Tying must come before the edit: a task still carrying its pick would have an event_id or
    // venue_id set here overwritten by a later tie.
    tieSeededTasks(request);
    DemoRecords tasks = m_backend.store().records(collections::tasks, request.organizationId);
    std::optional<QJsonObject> task = tasks.find(request.param(QStringLiteral("id")));
    if (!task)
        return notFound(request, u"This task doesn’t exist.", u"هذه المهمة غير موجودة.");
    // All checks run before the first insert, so a refused request leaves the record as it was.
    const QJsonObject body = request.body();
    if (std::optional<DemoReply> refusal = checkDetails(body, true, request))
        return *refusal;
    if (body.contains(QStringLiteral("title")))
        task->insert(QStringLiteral("title"), body.value(QStringLiteral("title")).toString().trimmed());
    if (body.contains(QStringLiteral("priority")))
        task->insert(QStringLiteral("priority"), body.value(QStringLiteral("priority")).toInt());
    // Tests for the key and not for a blank value, so that a null due time reaches the insert and
    // removes the deadline.
    if (body.contains(QStringLiteral("due_at"))) {
        const QJsonValue due = body.value(QStringLiteral("due_at"));
        task->insert(QStringLiteral("due_at"),
                     isBlankValue(due) ? QJsonValue() : QJsonValue(wireInstant(taskInstant(due))));
    }
    // These four share one rule, since storedText turns a cleared value into null and trims the
    // rest.
    for (const QString &key : {QStringLiteral("notes"), QStringLiteral("assignee_id"), QStringLiteral("event_id"),
                               QStringLiteral("venue_id")}) {
        if (body.contains(key))
            task->insert(key, storedText(body.value(key)));
    }
    // The task found above is a copy; without this call the edits would be lost.
    tasks.replace(*task);
    return DemoReply::ok(QJsonObject{{QStringLiteral("task"), answer(*task, request)}});
}

// Keeps the completion fields in step with the status: they are filled on the move to done and
// emptied by any other status.
DemoReply TaskRules::setStatus(const DemoRequest &request)
{
    tieSeededTasks(request);
    DemoRecords tasks = m_backend.store().records(collections::tasks, request.organizationId);
    std::optional<QJsonObject> task = tasks.find(request.param(QStringLiteral("id")));
    if (!task)
        return notFound(request, u"This task doesn’t exist.", u"هذه المهمة غير موجودة.");
    const QJsonValue status = request.body().value(QStringLiteral("status"));
    if (!status.isDouble() || status.toInt() < open || status.toInt() > done || status.toDouble() != status.toInt())
        return invalid(request, QStringLiteral("status"), u"Choose a status.", u"اختر حالة.");
    const int next = status.toInt();
    // Sending done for a task already done enters neither branch, so the first completion time and
    // name stay. Going from done to in progress and back to done records a new time and the member
    // who did it last.
    if (next == done && task->value(QStringLiteral("status")).toInt() != done) {
        task->insert(QStringLiteral("completed_at"), wireInstant(m_backend.now()));
        task->insert(QStringLiteral("completed_by_name"), memberFullName(m_backend, request.memberId));
    } else if (next != done) {
        task->insert(QStringLiteral("completed_at"), QJsonValue());
        task->insert(QStringLiteral("completed_by_name"), QJsonValue());
    }
    task->insert(QStringLiteral("status"), next);
    tasks.replace(*task);
    return DemoReply::ok(QJsonObject{{QStringLiteral("task"), answer(*task, request)}});
}

// The store's remove tells whether the id was there, so deleting the same task twice answers the
// second request with "not found".
DemoReply TaskRules::remove(const DemoRequest &request)
{
    tieSeededTasks(request);
    if (!m_backend.store().records(collections::tasks, request.organizationId).remove(request.param(QStringLiteral("id"))))
        return notFound(request, u"This task doesn’t exist.", u"هذه المهمة غير موجودة.");
    return DemoReply::ok();
}

QList<QJsonObject> TaskRules::tasksOf(const DemoRequest &request)
{
    // Ties before reading, because tying replaces records and a list read earlier would still show
    // the old ones.
    tieSeededTasks(request);
    return m_backend.store().records(collections::tasks, request.organizationId).all();
}

// Starts from a fixed set of keys, most of them null when the task has no value, then fills in the
// assignee and event by looking up their records. Renaming a staff member or event therefore shows
// in the next answer without touching the task.
QJsonObject TaskRules::answer(const QJsonObject &task, const DemoRequest &request)
{
    // Indexed by the Status value, so the order must follow the enum: 0 is "To do", 2 is "Done".
    // The count of 3 passed to taskLookup must match as well.
    static const char16_t *const statusEnglish[] = {u"To do", u"In progress", u"Done"};
    static const char16_t *const statusArabic[] = {u"للإنجاز", u"قيد التنفيذ", u"منجزة"};
    // Indexed by the Priority value, in the order low, normal, high.
    static const char16_t *const priorityEnglish[] = {u"Low", u"Normal", u"High"};
    static const char16_t *const priorityArabic[] = {u"منخفضة", u"عادية", u"عالية"};

    // Texts are taken from this copy in the member's language; ids, numbers and times come from
    // the stored task.
    const QJsonObject shown = request.localized(task);
    const int status = task.value(QStringLiteral("status")).toInt();
    const QDateTime due = taskInstant(task.value(QStringLiteral("due_at")));
    QJsonObject out{
        {QStringLiteral("id"), task.value(QStringLiteral("id"))},
        {QStringLiteral("title"), shown.value(QStringLiteral("title"))},
        {QStringLiteral("notes"), shown.value(QStringLiteral("notes")).isString() ? shown.value(QStringLiteral("notes"))
                                                                                  : QJsonValue()},
        {QStringLiteral("status"), taskLookup(status, request, statusEnglish, statusArabic, 3)},
        {QStringLiteral("priority"),
         taskLookup(task.value(QStringLiteral("priority")).toInt(), request, priorityEnglish, priorityArabic, 3)},
        // Overdue by the server's clock: due before now and not done.
        {QStringLiteral("is_overdue"), status != done && due.isValid() && due < m_backend.now()},
        {QStringLiteral("due_at"), due.isValid() ? QJsonValue(wireInstant(due)) : QJsonValue()},
        {QStringLiteral("assignee_id"), QJsonValue()},
        {QStringLiteral("assignee_name"), QJsonValue()},
        {QStringLiteral("event_id"), QJsonValue()},
        {QStringLiteral("venue_id"), task.value(QStringLiteral("venue_id")).isString()
                                         ? task.value(QStringLiteral("venue_id"))
                                         : QJsonValue()},
        {QStringLiteral("created_by_name"), shown.value(QStringLiteral("created_by_name")).isString()
                                                ? shown.value(QStringLiteral("created_by_name"))
                                                : QJsonValue()},
        {QStringLiteral("created_at"), task.value(QStringLiteral("created_at"))},
        {QStringLiteral("completed_at"), task.value(QStringLiteral("completed_at")).isString()
                                             ? task.value(QStringLiteral("completed_at"))
                                             : QJsonValue()},
        {QStringLiteral("completed_by_name"), shown.value(QStringLiteral("completed_by_name")).isString()
                                                  ? shown.value(QStringLiteral("completed_by_name"))
                                                  : QJsonValue()},
    };
    const QString assigneeId = task.value(QStringLiteral("assignee_id")).toString();
    // The stored id is shown even when no staff record has it any more; the name then stays null.
    if (!assigneeId.isEmpty()) {
        out.insert(QStringLiteral("assignee_id"), assigneeId);
        if (const std::optional<QJsonObject> member = staffMember(assigneeId, request)) {
            const QJsonObject named = request.localized(*member);
            out.insert(QStringLiteral("assignee_name"), named.value(QStringLiteral("first_name")).toString()
                                                            + QLatin1Char(' ')
                                                            + named.value(QStringLiteral("last_name")).toString());
        }
    }
    const QString eventId = task.value(QStringLiteral("event_id")).toString();
    // Unlike the assignee, an event that eventOf does not accept leaves event_id null, although
    // the task still stores the id. The reference, title and date keys are then missing from the
    // answer rather than null.
    if (const std::optional<QJsonObject> event = eventId.isEmpty() ? std::nullopt : eventOf(eventId, request)) {
        out.insert(QStringLiteral("event_id"), eventId);
        out.insert(QStringLiteral("event_reference"), event->value(QStringLiteral("reference")));
        out.insert(QStringLiteral("event_title"), request.localized(event->value(QStringLiteral("title"))));
        out.insert(QStringLiteral("event_date"), event->value(QStringLiteral("event_date")));
    }
    return out;
}

// Serves create and update alike and returns the refusal for the first field that fails, or
// nothing when all pass. Blank optional fields pass, which covers both a key left out and a field
// being cleared.
std::optional<DemoReply> TaskRules::checkDetails(const QJsonObject &body, bool update, const DemoRequest &request)
{
    const QJsonValue title = body.value(QStringLiteral("title"));
    // A new task needs a title, while an update may leave the key out. Once the key is sent, even
    // an update must give it some text.
    if (!update || body.contains(QStringLiteral("title"))) {
        if (!title.isString() || title.toString().trimmed().isEmpty())
            return invalid(request, QStringLiteral("title"), u"Give the task a title.", u"أدخل عنوان المهمة.");
        // Measures the trimmed text, so 160 letters with spaces around them pass and 161 letters
        // do not.
        if (title.toString().trimmed().size() > taskTitleLimit)
            return invalid(request, QStringLiteral("title"), u"Keep the title to 160 characters.",
                           u"اجعل العنوان ١٦٠ حرفًا على الأكثر.");
    }
    const QJsonValue notes = body.value(QStringLiteral("notes"));
    if (notes.isString() && notes.toString().size() > taskNotesLimit)
        return invalid(request, QStringLiteral("notes"), u"Keep the notes to 2000 characters.",
                       u"اجعل الملاحظات ٢٠٠٠ حرف على الأكثر.");
    if (body.contains(QStringLiteral("priority"))) {
        const QJsonValue priority = body.value(QStringLiteral("priority"));
        if (!priority.isDouble() || priority.toInt() < low || priority.toInt() > high)
            return invalid(request, QStringLiteral("priority"), u"Choose a priority.", u"اختر الأولوية.");
    }
    const QJsonValue due = body.value(QStringLiteral("due_at"));
    // Blank is let through first because it means "no deadline"; without that test, clearing a due
    // time would be refused as unreadable.
    if (!isBlankValue(due) && !taskInstant(due).isValid())
        return invalid(request, QStringLiteral("due_at"), u"Choose a due date.", u"اختر موعد الاستحقاق.");
    const QJsonValue assignee = body.value(QStringLiteral("assignee_id"));
    // The id is trimmed the way storedText trims it, so the value checked is the value stored.
    if (!isBlankValue(assignee) && !staffMember(assignee.toString().trimmed(), request))
        return invalid(request, QStringLiteral("assignee_id"), u"Choose someone on your team.",
                       u"اختر أحد أعضاء فريقك.");
    const QJsonValue event = body.value(QStringLiteral("event_id"));
    // eventOf also looks at the booking's status, so a booking that exists but is not confirmed,
    // under way or over is refused like an unknown one.
    if (!isBlankValue(event) && !eventOf(event.toString().trimmed(), request))
        return invalid(request, QStringLiteral("event_id"), u"Choose one of your events.", u"اختر إحدى مناسباتك.");
    const QJsonValue venue = body.value(QStringLiteral("venue_id"));
    // Looks among the venues of the request's organization, so another organization's venue id is
    // refused.
    if (!isBlankValue(venue)
        && !m_backend.store().records(collections::venues, request.organizationId).contains(venue.toString().trimmed()))
        return invalid(request, QStringLiteral("venue_id"), u"Choose one of your venues.", u"اختر أحد أماكنك.");
    return std::nullopt;
}

// Used both to check an assignee and to name one in an answer; the search stays within the
// request's organization.
std::optional<QJsonObject> TaskRules::staffMember(const QString &id, const DemoRequest &request)
{
    return m_backend.store().records(collections::staff, request.organizationId).find(id);
}

// Decides in one place what counts as an event for checking, answering and tying. It returns
// nothing when there are no booking rules, when the id is unknown, or when the status does not
// fit.
std::optional<QJsonObject> TaskRules::eventOf(const QString &id, const DemoRequest &request)
{
    BookingRules *bookings = m_backend.bookingRules();
    if (!bookings)
        return std::nullopt;
    const std::optional<QJsonObject> booking = bookings->seededBookings(request).find(id);
    if (!booking)
        return std::nullopt;
    // An event is a booking its deposit confirmed: confirmed, under way or over.
    const int status = bookings->statusOf(bookings->settled(*booking, request));
    // The status tested is that of the settled booking, while the record returned is the one found
    // in the store. Callers take its reference, title, date and ids, not its status.
    if (status != BookingRules::confirmed && status != BookingRules::inProgress && status != BookingRules::completed)
        return std::nullopt;
    return booking;
}

// Staff records have their own ids and point to a member through member_id, so the member's id
// cannot be compared with a task's assignee_id directly. The first matching record wins.
std::optional<QString> TaskRules::myStaffId(const DemoRequest &request)
{
    for (const QJsonObject &member : m_backend.store().records(collections::staff, request.organizationId).all()) {
        if (member.value(QStringLiteral("member_id")).toString() == request.memberId)
            return member.value(QStringLiteral("id")).toString();
    }
    return std::nullopt;
}

// Turns each seeded task's pick into a real event id and venue id. It can be called before any
// task access: once no task carries the pick key, it returns without writing.
void TaskRules::tieSeededTasks(const DemoRequest &request)
{
    DemoRecords tasks = m_backend.store().records(collections::tasks, request.organizationId);
    const QList<QJsonObject> all = tasks.all();
    // Checked first so that the bookings are not gathered and sorted on every request that touches
    // a task.
    const bool untied = std::any_of(all.cbegin(), all.cend(),
                                    [](const QJsonObject &task) { return task.contains(eventPickKey); });
    if (!untied)
        return;
    // The demo's events, earliest first: its bookings a deposit confirmed.
    QList<QJsonObject> events;
    if (BookingRules *bookings = m_backend.bookingRules()) {
        for (const QJsonObject &booking : bookings->seededBookings(request).all()) {
            if (eventOf(booking.value(QStringLiteral("id")).toString(), request))
                events.append(booking);
        }
    }
    // The dates are compared as text, which gives calendar order for dates written year first. The
    // stable sort leaves events of one day in the order the bookings came, so a pick keeps its
    // meaning.
    std::stable_sort(events.begin(), events.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("event_date")).toString() < b.value(QStringLiteral("event_date")).toString();
    });
    // Works on a copy of each task from the list read above, so replacing records does not disturb
    // the loop.
    for (QJsonObject task : all) {
        if (!task.contains(eventPickKey))
            continue;
        const int pick = task.value(eventPickKey).toInt();
        // Removed even when the pick fits no event; otherwise the task would count as untied and
        // be worked through again on every call.
        task.remove(eventPickKey);
        // With three events, pick 0 ties the task to the earliest and pick 2 to the latest, while
        // pick 3 leaves its event and venue as they were.
        if (pick >= 0 && pick < events.size()) {
            task.insert(QStringLiteral("event_id"), events.at(pick).value(QStringLiteral("id")));
            task.insert(QStringLiteral("venue_id"), events.at(pick).value(QStringLiteral("venue_id")));
        }
        tasks.replace(task);
    }
}

} // namespace velmora::demo
