// Staff: the team of each venue with their positions, venues and sign-in accounts
// (data/staff.json), their weekly schedules (data/work_schedules.json), time off
// (data/time_off.json), pay records (data/staff_compensation.json) and one-off bonuses and
// deductions (data/staff_bonuses.json, data/staff_deductions.json). Like a server, the routes
// compute what a member's answer says about today (on leave, working), which pay record is current,
// which actions the asking member may take and the totals of a range of bonuses or deductions,
// and refuse what a server refuses with the field it names.

#include "demo_backend/staff_rules.h"

#include "demo_backend/demo_members.h"
#include "demo_backend/demo_query.h"
#include "demo_backend/event_rules.h"
#include "demo_backend/venue_records.h"
#include "network/wire_tables.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace velmora::demo::staff {

// A name of the wire's lists in both languages.
struct Named {
    // Both pointers refer to string literals, which live as long as the program, so the tables
    // below can be constexpr and an entry owns nothing. lookupOf hands the pair to say() together
    // with the request.
    const char16_t *english;
    const char16_t *arabic;
};

// One kind of pay adjustment: where its records live and how answers name it.
struct AdjustmentKind {
    // A reference, so the collection must outlive the kind. bonusKind() and deductionKind() build
    // a kind anew for each call from the collections:: objects, and the kind lasts just for that
    // request.
    const DemoCollection &collection;
    QString one;  // the key of one record ("bonus")
    QString many; // the key of a list ("bonuses")
    // The bound is part of the type: bonusTypes and deductionTypes both have five entries,
    // positionIn deduces its range from it, and adjustmentAnswer clamps to 0–4. A sixth type needs
    // this bound and that clamp changed together.
    const Named (&types)[5];
};

namespace {

// The text limits here are compared with QString::size() after trimming, so they count UTF-16
// units: surrounding spaces are free, while an emoji outside the basic plane costs two.
constexpr int nameMaxLength = 100;
constexpr int emailMaxLength = 200;
constexpr int notesMaxLength = 1000;
constexpr int emergencyNameMaxLength = 120;
constexpr int addressMaxLength = 300;
// Shared by the notes of pay changes, bonuses, deductions and time off. The general notes of a
// team member have their own, longer limit.
constexpr int payNoteMaxLength = 500;
// A time-off record spans at most this many calendar days, both ends counted.
constexpr int timeOffMaxDays = 366;
// Amounts the server takes, in major units.
constexpr double largestAmount = 1e9;

const QString idKey = QStringLiteral("id");
// Two kinds of id meet here. staff_id ties a time-off, pay or adjustment record to a team member's
// own id, while member_id on a team member names the sign-in account linked to them. Comparing one
// with the other finds nothing.
const QString staffIdKey = QStringLiteral("staff_id");
const QString memberIdKey = QStringLiteral("member_id");


// Wire day 0 (Sunday) … 6 (Saturday).
constexpr Named weekdays[] = {{u"Sunday", u"الأحد"},       {u"Monday", u"الاثنين"},  {u"Tuesday", u"الثلاثاء"},
                              {u"Wednesday", u"الأربعاء"}, {u"Thursday", u"الخميس"}, {u"Friday", u"الجمعة"},
                              {u"Saturday", u"السبت"}};
// An entry's position is the number that requests send and records store, so reordering a table
// changes what stored records mean. New entries belong at the end, and payAnswer's clamp to 0–3
// has to grow with this table.
constexpr Named payTypes[] = {{u"Monthly salary", u"راتب شهري"},
                              {u"Daily rate", u"أجر يومي"},
                              {u"Hourly rate", u"أجر بالساعة"},
                              {u"Per event", u"أجر لكل مناسبة"}};
// The type filter of timeOffPage takes its range from the size of this table, but timeOffAnswer
// clamps to a written 0–4, so a longer table needs that number changed too.
constexpr Named timeOffTypes[] = {{u"Annual leave", u"إجازة سنوية"},
                                  {u"Sick leave", u"إجازة مرضية"},
                                  {u"Emergency leave", u"إجازة اضطرارية"},
                                  {u"Unpaid leave", u"إجازة بدون أجر"},
                                  {u"Other leave", u"إجازة أخرى"}};
constexpr Named bonusTypes[] = {{u"Performance", u"أداء"},
                                {u"Attendance", u"حضور"},
                                {u"Achievement", u"إنجاز"},
                                {u"Overtime", u"عمل إضافي"},
                                {u"Other bonus", u"مكافأة أخرى"}};
constexpr Named deductionTypes[] = {{u"Absence", u"غياب"},
                                    {u"Lateness", u"تأخير"},
                                    {u"Damage", u"أضرار"},
                                    {u"Salary advance", u"سلفة على الراتب"},
                                    {u"Other deduction", u"خصم آخر"}};
// A member's gender is stored as a position here, 0 or 1, and turned into a named lookup when the
// member is answered.
constexpr Named genders[] = {{u"Male", u"ذكر"}, {u"Female", u"أنثى"}};
// What the asking member may do with a member, in wire order.
enum class StaffAction { edit, deactivate, activate, grantAccess, changeAccess, revokeAccess, resetPassword };
// Indexed by int(StaffAction), so the entries must stay in the order of the enum above. The
// compiler doesn't check this: a value inserted in one of the two alone would give the later
// actions the wrong names.
constexpr Named staffActions[] = {{u"Edit", u"تعديل"},
                                  {u"Deactivate", u"إيقاف"},
                                  {u"Activate", u"تفعيل"},
                                  {u"Give access", u"منح الدخول"},
                                  {u"Change access", u"تغيير الدخول"},
                                  {u"Remove access", u"إلغاء الدخول"},
                                  {u"Reset password", u"إعادة تعيين كلمة المرور"}};

// Builds the {id, name} pair that answers use for a numbered choice. The table is indexed without
// a range check, so callers bring an id that positionIn accepted, that they clamped, or that comes
// from a loop or enum within the table.
template <std::size_t N>
QJsonObject lookupOf(const Named (&table)[N], int id, const DemoRequest &request)
{
    const Named &entry = table[id];
    return QJsonObject{{idKey, id}, {QStringLiteral("name"), say(request, entry.english, entry.arabic)}};
}

// A wire number of `table`: a JSON whole number from 0 to the table's last position.
template <std::size_t N>
std::optional<int> positionIn(const Named (&)[N], const QJsonValue &value)
{
    // The range is tested on the 64-bit value, before the cast to int. Cast first, 4294967296
    // would become 0 and pass as the first entry. N comes from the table, so a longer table is
    // accepted without a change here.
    if (!venues::isWholeNumber(value) || value.toInteger() < 0 || value.toInteger() >= qint64(N))
        return std::nullopt;
    return int(value.toInteger());
}

// Treats a missing key and an explicit null alike. Code that must tell "not sent" from "sent to
// clear", as updates do, asks isUndefined() or contains() instead.
bool absent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Gives the day of a YYYY-MM-DD text, or none for another type, another shape or a day the
// calendar doesn't have. Checks of request bodies use it to refuse; reads of stored records mostly
// pair it with value_or.
std::optional<QDate> dayOf(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    // Qt's ISO parser is looser than this rule, for example about text after the tenth character,
    // so the pattern fixes the shape first. The validity test then catches what the pattern can't:
    // 2025-02-30 has the right shape and still gives none.
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!pattern.match(value.toString()).hasMatch())
        return std::nullopt;
    const QDate day = QDate::fromString(value.toString(), Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

bool isPhone(const QString &text)
{
    // One digit, 5 to 18 digits, spaces or hyphens, then one digit: 7 to 20 characters after an
    // optional plus. Separators count towards the length, so "12 34 5" passes with seven
    // characters and "123456" fails with six.
    static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9][0-9 \\-]{5,18}[0-9]$"));
    return pattern.match(text).hasMatch();
}

bool isEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    return pattern.match(text).hasMatch();
}

// An amount in major units with at most two decimals.
double amountOf(const QJsonValue &value)
{
    // Rounds to the nearest hundredth: 12.346 becomes 1234.6, then 1235, then 12.35. A value that
    // isn't a number reads as 0, so callers check with isAmount or absent first. Commission
    // percentages are rounded the same way.
    return std::round(value.toDouble() * 100.0) / 100.0;
}

bool isAmount(const QJsonValue &value)
{
    // Negative numbers pass, since the limit is on the absolute value; each caller adds the lower
    // bound its field needs. A number sent as text, such as "12", is refused.
    return value.isDouble() && std::isfinite(value.toDouble()) && std::abs(value.toDouble()) < largestAmount;
}

// A query flag: absent, or exactly "true" or "false".
std::optional<std::optional<bool>> flagOf(const std::optional<QString> &value)
{
    // Two levels of optional carry three outcomes. An outer none means the text was neither word
    // and the request is refused, an inner none means no filter was asked, and otherwise the inner
    // value is the filter. Hence the double dereference in list().
    if (!value || value->isEmpty())
        return std::optional<bool>();
    if (*value == QStringLiteral("true"))
        return std::optional<bool>(true);
    if (*value == QStringLiteral("false"))
        return std::optional<bool>(false);
    return std::nullopt;
}

} // namespace

// Without a staff_id in the query, the page covers the whole team.
DemoReply StaffRules::listTimeOff(const DemoRequest &request)
{
    return timeOffPage(request.queryValue(staffIdKey), request);
}

DemoReply StaffRules::list(const DemoRequest &request)
{
    // The three flags are read before any member is, so a misspelled value refuses the request
    // instead of silently answering an unfiltered list.
    const auto hasAccount = flagOf(request.queryValue(QStringLiteral("has_account")));
    if (!hasAccount)
        return invalid(request, QStringLiteral("has_account"), u"Say true or false.", u"اكتب true أو false.");
    const auto active = flagOf(request.queryValue(QStringLiteral("is_active")));
    if (!active)
        return invalid(request, QStringLiteral("is_active"), u"Say true or false.", u"اكتب true أو false.");
    const auto onLeave = flagOf(request.queryValue(QStringLiteral("on_leave")));
    if (!onLeave)
        return invalid(request, QStringLiteral("on_leave"), u"Say true or false.", u"اكتب true أو false.");
    const DemoQuery query(request);
    const std::optional<QString> position = request.queryValue(QStringLiteral("position"));
    const std::optional<QString> venueId = request.queryValue(QStringLiteral("venue_id"));

    // A member must pass all the filters that were asked for. The page is cut from what is left,
    // so its row count is the filtered count and not the size of the team.
    QList<QJsonObject> rows;
    for (const QJsonObject &member : members(request).all()) {
        // *active is the filter if one was asked and **active its value. With is_active=false, a
        // member who is active compares true with false and is skipped; with no filter the first
        // test already fails and the member goes on.
        if (*active && member.value(QStringLiteral("is_active")).toBool() != **active)
            continue;
        // Compared as text, so the query needs no parsing or refusal: "abc" or "03" just matches
        // nobody. A member without a position reads as -1.
        if (position && !position->isEmpty()
            && QString::number(member.value(QStringLiteral("position")).toInt(-1)) != *position)
            continue;
        if (venueId && !venueId->isEmpty() && !worksAt(member, *venueId))
            continue;
        // The account and leave tests each look up further records for the member, so the flag is
        // tested first and the lookup is skipped when that filter wasn't asked for.
        if (*hasAccount && account(member, request).has_value() != **hasAccount)
            continue;
        if (*onLeave && onLeaveOn(member.value(idKey).toString(), today(), request) != **onLeave)
            continue;
        if (!query.search().isEmpty() && !matches(member, query.search()))
            continue;
        rows.append(member);
    }
    // An answer reads the member's time off and pay: only the page's are made.
    return query.page(QStringLiteral("staff"), rows.size(), [&](qsizetype i) { return answer(rows.at(i), request); });
}

// Builds on the same answer as the list and adds what just the profile shows: the count of
// unfinished tasks and the upcoming shifts.
DemoReply StaffRules::one(const DemoRequest &request)
{
    const std::optional<QJsonObject> member = members(request).find(request.param(idKey));
    if (!member)
        return staffNotFound(request);
    QJsonObject profile = answer(*member, request);
    const QString id = member->value(idKey).toString();
    // The task rules' statuses: 0 open, 1 in progress, 2 done.
    const QList<QJsonObject> tasks =
        store().records(collections::tasks, request.organizationId).where(QStringLiteral("assignee_id"), id);
    profile.insert(QStringLiteral("open_tasks"),
                   int(std::count_if(tasks.cbegin(), tasks.cend(), [](const QJsonObject &task) {
                       // A task without a status reads as 0 and therefore counts as open.
                       return task.value(QStringLiteral("status")).toInt() != 2;
                   })));
    // The event rules come as a pointer that may be null. The key is then still sent, with an
    // empty list, so a reader of the profile finds it in either case.
    EventRules *events = m_backend.eventRules();
    profile.insert(QStringLiteral("shifts"), events ? events->upcomingShiftsOf(id, request) : QJsonArray());
    return DemoReply::ok(QJsonObject{{QStringLiteral("staff"), profile}});
}

DemoReply StaffRules::create(const DemoRequest &request)
{
    const QJsonObject body = request.body();
    if (std::optional<DemoReply> refusal = checkDetails(body, true, request))
        return *refusal;
    // is_active is set here and applyDetails never reads it from the body, so a new member starts
    // active whatever the request says. Switching goes through setStatus.
    QJsonObject member{{QStringLiteral("is_active"), true}};
    applyDetails(member, body);
    // The record returned by insert takes the place of the local one: answer() looks up schedule,
    // leave and pay by the member's id, which this object doesn't have before it is stored.
    member = members(request).insert(member);
    return DemoReply::created(QJsonObject{{QStringLiteral("staff"), answer(member, request)}});
}

// Changes a copy of the stored member and writes it back with replace, so a refusal on the way
// leaves the store as it was. Keys the body doesn't send keep their stored values.
DemoReply StaffRules::update(const DemoRequest &request)
{
    std::optional<QJsonObject> member = members(request).find(request.param(idKey));
    if (!member)
        return staffNotFound(request);
    const QJsonObject body = request.body();
    // The check has to come before applyDetails, which converts the values without testing them.
    // The false tells it that missing required keys are fine in an update.
    if (std::optional<DemoReply> refusal = checkDetails(body, false, request))
        return *refusal;
    applyDetails(*member, body);
    members(request).replace(*member);
    return DemoReply::ok(QJsonObject{{QStringLiteral("staff"), answer(*member, request)}});
}

// Switches a member active or inactive; nobody switches themselves off.
DemoReply StaffRules::setStatus(const DemoRequest &request)
{
    std::optional<QJsonObject> member = members(request).find(request.param(idKey));
    if (!member)
        return staffNotFound(request);
    const QJsonValue active = request.body().value(QStringLiteral("is_active"));
    // A missing key is refused too, since an undefined value isn't a bool. Nothing is assumed
    // about which way to switch.
    if (!active.isBool())
        return invalid(request, QStringLiteral("is_active"), u"Say true or false.", u"اكتب true أو false.");
    // The route's id names a team member and not an account, so the asker is recognised through
    // the linked member_id. Just switching off is refused; allowedActions offers the same choices.
    if (!active.toBool() && member->value(memberIdKey).toString() == request.memberId)
        return DemoReply::error(409, QStringLiteral("CANNOT_DEACTIVATE_SELF"),
                                say(request, u"You can’t deactivate yourself.", u"لا يمكنك إيقاف نفسك."));
    member->insert(QStringLiteral("is_active"), active.toBool());
    members(request).replace(*member);
    return DemoReply::ok(QJsonObject{{QStringLiteral("staff"), answer(*member, request)}});
}

// A member whose schedule was never saved still gets an answer, with is_set false and seven days
// off. A 404 here means the member itself is unknown.
DemoReply StaffRules::schedule(const DemoRequest &request)
{
    const std::optional<QJsonObject> member = members(request).find(request.param(idKey));
    if (!member)
        return staffNotFound(request);
    return DemoReply::ok(
        QJsonObject{{QStringLiteral("schedule"), scheduleAnswer(member->value(idKey).toString(), request)}});
}

// Replaces the whole week at once. There is no change of a single day: checkWeek wants all seven.
DemoReply StaffRules::saveSchedule(const DemoRequest &request)
{
    const std::optional<QJsonObject> member = members(request).find(request.param(idKey));
    if (!member)
        return staffNotFound(request);
    const QJsonValue days = request.body().value(QStringLiteral("days"));
    // Filled by checkWeek just when it returns no refusal, so *week may be read after the check
    // below and not before.
    std::optional<QJsonArray> week;
    if (std::optional<DemoReply> refusal = checkWeek(days, week, request))
        return *refusal;
    const QString staffId = member->value(idKey).toString();
    // The record takes the team member's id as its own id. That keeps one schedule per member and
    // lets storedSchedule find it with a plain find().
    const QJsonObject saved{{idKey, staffId},
                            {QStringLiteral("days"), *week},
                            {QStringLiteral("updated_by_name"), memberFullName(m_backend, request.memberId)},
                            {QStringLiteral("updated_at"), wireInstant(m_backend.now())}};
    DemoRecords schedules = store().records(collections::workSchedules, request.organizationId);
    // A first save has no record to replace, so replace reports false and the record is inserted.
    // Later saves overwrite that same record.
    if (!schedules.replace(saved))
        schedules.insert(saved);
    return DemoReply::ok(QJsonObject{{QStringLiteral("schedule"), scheduleAnswer(staffId, request)}});
}

// The signed-in member's own schedule, through the team member their sign-in is linked to.
DemoReply StaffRules::mySchedule(const DemoRequest &request)
{
    const std::optional<QJsonObject> member = memberOfSignIn(request);
    if (!member)
        return noTeamProfile(request);
    return DemoReply::ok(
        QJsonObject{{QStringLiteral("schedule"), scheduleAnswer(member->value(idKey).toString(), request)}});
}

// The owner is taken from the sign-in, and timeOffPage doesn't look at the staff_id query value
// itself, so a member can't ask for someone else's days through this route.
DemoReply StaffRules::myTimeOff(const DemoRequest &request)
{
    const std::optional<QJsonObject> member = memberOfSignIn(request);
    if (!member)
        return noTeamProfile(request);
    return timeOffPage(member->value(idKey).toString(), request);
}

// The member is checked here and the rest of the body in applyTimeOff, which createTimeOff and
// updateTimeOff share. The record is stored after both have passed.
DemoReply StaffRules::createTimeOff(const DemoRequest &request)
{
    const QJsonObject body = request.body();
    const QJsonValue staffId = body.value(staffIdKey);
    if (!staffId.isString() || staffId.toString().trimmed().isEmpty())
        return invalid(request, staffIdKey, u"Choose a team member.", u"اختر أحد أعضاء الفريق.");
    // The id comes in the body and not in the route, so an unknown member is refused as a wrong
    // staff_id field instead of with the 404 of staffNotFound.
    if (!members(request).contains(staffId.toString()))
        return invalid(request, staffIdKey, u"This team member doesn’t exist.", u"هذا الموظف غير موجود.");
    // The record has no id yet. applyTimeOff's overlap test skips the record with the same id, so
    // for a new one it compares with all the time off this member has.
    QJsonObject record{{staffIdKey, staffId}};
    if (std::optional<DemoReply> refusal = applyTimeOff(record, body, true, request))
        return *refusal;
    // Who recorded the time off and when come from the request's member and the backend's clock,
    // not from the body. An update leaves both as they were.
    record.insert(QStringLiteral("recorded_by_name"), memberFullName(m_backend, request.memberId));
    record.insert(QStringLiteral("created_at"), wireInstant(m_backend.now()));
    record = timeOff(request).insert(record);
    return DemoReply::created(QJsonObject{{QStringLiteral("time_off"), timeOffAnswer(record, request)}});
}

// applyTimeOff doesn't take staff_id from the body, so an update can change the type, days and
// note but can't move the record to another member.
DemoReply StaffRules::updateTimeOff(const DemoRequest &request)
{
    std::optional<QJsonObject> record = timeOff(request).find(request.param(idKey));
    if (!record)
        return timeOffNotFound(request);
    if (std::optional<DemoReply> refusal = applyTimeOff(*record, request.body(), false, request))
        return *refusal;
    timeOff(request).replace(*record);
    return DemoReply::ok(QJsonObject{{QStringLiteral("time_off"), timeOffAnswer(*record, request)}});
}

DemoReply StaffRules::deleteTimeOff(const DemoRequest &request)
{
    // remove() tells whether there was something to remove, so deleting the same record twice
    // answers 404 the second time.
    if (!timeOff(request).remove(request.param(idKey)))
        return timeOffNotFound(request);
    return DemoReply::ok();
}

DemoReply StaffRules::compensation(const DemoRequest &request)
{
    const std::optional<QJsonObject> member = members(request).find(request.param(idKey));
    if (!member)
        return staffNotFound(request);
    return DemoReply::ok(
        QJsonObject{{QStringLiteral("compensation"), payOf(member->value(idKey).toString(), request)}});
}

// A change of pay adds a record from its effective day; earlier records stay in the history.
DemoReply StaffRules::changeCompensation(const DemoRequest &request)
{
    const std::optional<QJsonObject> member = members(request).find(request.param(idKey));
    if (!member)
        return staffNotFound(request);
    const QJsonObject body = request.body();
    // Everything below relies on this check: the values are converted and stored without being
    // tested again.
    if (std::optional<DemoReply> refusal = checkPayChange(body, request))
        return *refusal;
    const QString staffId = member->value(idKey).toString();
    // An amount that wasn't given is stored as null and not as 0, because null means that there is
    // no target bonus. Allowances differ: left out, they are stored as 0.
    const auto optionalAmount = [&body](const QString &key) {
        const QJsonValue value = body.value(key);
        return absent(value) ? QJsonValue() : QJsonValue(amountOf(value));
    };
    const QJsonValue note = body.value(QStringLiteral("note"));
    // effective_from stays the YYYY-MM-DD text, which payOf compares as text. It may lie in the
    // past or the future: a record dated ahead waits in the history and becomes the current one
    // when its day comes, with no further write.
    pay(request).insert(QJsonObject{
        {staffIdKey, staffId},
        {QStringLiteral("effective_from"), body.value(QStringLiteral("effective_from"))},
        {QStringLiteral("pay_type"), body.value(QStringLiteral("pay_type")).toInt()},
        {QStringLiteral("rate"), amountOf(body.value(QStringLiteral("rate")))},
        {QStringLiteral("commission_pct"), amountOf(body.value(QStringLiteral("commission_pct")))},
        {QStringLiteral("allowances"),
         absent(body.value(QStringLiteral("allowances"))) ? 0.0
                                                          : amountOf(body.value(QStringLiteral("allowances")))},
        {QStringLiteral("bonus_target"), optionalAmount(QStringLiteral("bonus_target"))},
        {QStringLiteral("bonus_amount"), optionalAmount(QStringLiteral("bonus_amount"))},
        {QStringLiteral("note"),
         note.isString() && !note.toString().trimmed().isEmpty() ? QJsonValue(note.toString().trimmed())
                                                                 : QJsonValue()},
        {QStringLiteral("changed_by_name"), memberFullName(m_backend, request.memberId)},
        {QStringLiteral("created_at"), wireInstant(m_backend.now())},
    });
    // Answers the whole pay rather than the new record, since adding one can change which record
    // is current, or leave it unchanged when the new one starts later.
    return DemoReply::created(QJsonObject{{QStringLiteral("compensation"), payOf(staffId, request)}});
}

DemoReply StaffRules::listBonuses(const DemoRequest &request)
{
    // Bonuses and deductions run through the same three methods. The kind passed in settles which
    // collection is read or written, which type names apply and under which keys the answer comes.
    return adjustments(bonusKind(), request);
}

DemoReply StaffRules::listDeductions(const DemoRequest &request)
{
    return adjustments(deductionKind(), request);
}

DemoReply StaffRules::addBonus(const DemoRequest &request)
{
    return addAdjustment(bonusKind(), request);
}

DemoReply StaffRules::addDeduction(const DemoRequest &request)
{
    return addAdjustment(deductionKind(), request);
}

DemoReply StaffRules::deleteBonus(const DemoRequest &request)
{
    return deleteAdjustment(bonusKind(), request);
}

DemoReply StaffRules::deleteDeduction(const DemoRequest &request)
{
    return deleteAdjustment(deductionKind(), request);
}

// The organization is taken from the request in each of these accessors, so a lookup by id is made
// within the asking member's organization.
DemoRecords StaffRules::members(const DemoRequest &request)
{
    return store().records(collections::staff, request.organizationId);
}

DemoRecords StaffRules::timeOff(const DemoRequest &request)
{
    return store().records(collections::timeOff, request.organizationId);
}

DemoRecords StaffRules::pay(const DemoRequest &request)
{
    return store().records(collections::staffCompensation, request.organizationId);
}

AdjustmentKind StaffRules::bonusKind()
{
    // The values fill AdjustmentKind in the order its fields are declared: collection, single key,
    // list key, types. The two keys are both QStrings, so swapping them would still compile.
    return {collections::staffBonuses, QStringLiteral("bonus"), QStringLiteral("bonuses"), bonusTypes};
}

AdjustmentKind StaffRules::deductionKind()
{
    return {collections::staffDeductions, QStringLiteral("deduction"), QStringLiteral("deductions"),
            deductionTypes};
}

DemoReply StaffRules::staffNotFound(const DemoRequest &request)
{
    return notFound(request, u"This team member doesn’t exist.", u"هذا الموظف غير موجود.");
}

DemoReply StaffRules::timeOffNotFound(const DemoRequest &request)
{
    return notFound(request, u"This time off doesn’t exist.", u"هذه الإجازة غير موجودة.");
}

DemoReply StaffRules::noTeamProfile(const DemoRequest &request)
{
    return notFound(request, u"Your sign-in isn’t linked to a team member.", u"حسابك غير مرتبط بموظف في الفريق.");
}

// An empty venue list means every venue.
bool StaffRules::worksAt(const QJsonObject &member, const QString &venueId)
{
    // A missing or null venue_ids also reads as an empty array, so such a member counts for every
    // venue as well. This makes the venue filter keep members who are bound to no venue.
    const QJsonArray venueIds = member.value(QStringLiteral("venue_ids")).toArray();
    return venueIds.isEmpty() || venueIds.contains(QJsonValue(venueId));
}

// Collects what a search may hit in a member and accepts the member if one of the texts contains
// the search. Phone numbers are compared as stored, separators included.
bool StaffRules::matches(const QJsonObject &member, const QString &search)
{
    QStringList texts = venues::textsOf(member.value(QStringLiteral("first_name")))
        + venues::textsOf(member.value(QStringLiteral("last_name")));
    const QStringList firsts = venues::textsOf(member.value(QStringLiteral("first_name")));
    const QStringList lasts = venues::textsOf(member.value(QStringLiteral("last_name")));
    // A name can have more than one text. Pairing the first and last names by position lets a
    // search for a full name succeed, though neither part contains it alone. Where one list is
    // longer, its extra texts are matched on their own only.
    for (qsizetype i = 0; i < std::min(firsts.size(), lasts.size()); ++i)
        texts.append(firsts.at(i) + QLatin1Char(' ') + lasts.at(i));
    texts.append(member.value(QStringLiteral("phone")).toString());
    texts.append(member.value(QStringLiteral("email")).toString());
    return std::any_of(texts.cbegin(), texts.cend(),
                       [&search](const QString &text) { return text.contains(search, Qt::CaseInsensitive); });
}

std::optional<QJsonObject> StaffRules::memberOfSignIn(const DemoRequest &request)
{
    for (const QJsonObject &member : members(request).all()) {
        // An empty memberId must match nobody. Without that test it would equal the empty text
        // read from a team member who has no linked account, and the wrong person's schedule would
        // be answered.
        if (member.value(memberIdKey).toString() == request.memberId && !request.memberId.isEmpty())
            return member;
    }
    return std::nullopt;
}

// The sign-in account a member is linked to: a demo member of the same organization.
std::optional<QJsonObject> StaffRules::account(const QJsonObject &member, const DemoRequest &request) const
{
    const QString memberId = member.value(memberIdKey).toString();
    if (memberId.isEmpty())
        return std::nullopt;
    const QJsonObject identity = memberIdentity(m_backend, memberId);
    // An account that belongs to another organization counts as none. The member is then answered
    // without an account, and allowedActions offers to give access rather than to change it.
    if (identity.value(QStringLiteral("organization")).toObject().value(idKey).toString() != request.organizationId)
        return std::nullopt;
    return accountAnswer(identity);
}

// Turns a sign-in identity into the account part of an answer, picking the fields by name so that
// the rest of the identity isn't sent along.
QJsonObject accountAnswer(const QJsonObject &identity)
{
    const QJsonObject user = identity.value(QStringLiteral("user")).toObject();
    // The member's grants as lookups, each named as the server names the permission.
    QJsonArray permissions;
    for (const QJsonValue &grant : identity.value(QStringLiteral("permissions")).toArray()) {
        const int wire = grant.toObject().value(idKey).toInt(-1);
        // A grant whose number permissionWire doesn't know is left out. One without a number reads
        // as -1 and goes through the same test.
        if (const std::optional<PermissionKey> key = permissionWire().at(wire))
            permissions.append(QJsonObject{{idKey, wire}, {QStringLiteral("name"), permissionKeyName(*key)}});
    }
    // last_sign_in_at is null in every answer built here; the key is kept so that the shape of an
    // account stays the same.
    return QJsonObject{{idKey, user.value(idKey)},
                       {QStringLiteral("email"), user.value(QStringLiteral("email"))},
                       {QStringLiteral("role"), user.value(QStringLiteral("role"))},
                       {QStringLiteral("permissions"), permissions},
                       {QStringLiteral("last_sign_in_at"), QJsonValue()}};
}

// Works out the offers from three facts: whether the member is active, whether an account is
// linked and who is asking. Editing is offered in all cases. The list says what to offer; it
// doesn't itself stop a request.
QJsonArray StaffRules::allowedActions(const QJsonObject &member, const std::optional<QJsonObject> &access,
                          const DemoRequest &request) const
{
    QList<StaffAction> actions{StaffAction::edit};
    const bool self = member.value(memberIdKey).toString() == request.memberId;
    if (member.value(QStringLiteral("is_active")).toBool()) {
        if (!self)
            actions.append(StaffAction::deactivate);
    } else {
        actions.append(StaffAction::activate);
    }
    if (!access) {
        // The offer doesn't depend on the member being active: an inactive member without an
        // account gets both activate and grantAccess.
        actions.append(StaffAction::grantAccess);
    } else {
        // The owner's own account is the owner's to change, and an admin's is changed only by an
        // owner or an admin (anyone may see the staff list with the staff permission).
        const int role = access->value(QStringLiteral("role")).toObject().value(idKey).toInt(-1);
        // A role that can't be read becomes -1, which is neither owner nor admin, so an asker
        // whose role is unknown isn't offered changes to an admin.
        const int askerRole = memberIdentity(m_backend, request.memberId)
                                  .value(QStringLiteral("user")).toObject()
                                  .value(QStringLiteral("role")).toObject().value(idKey).toInt(-1);
        const bool askerOpensEverything = askerRole == 0 || askerRole == 1;
        // With 0 as owner and 1 as admin: an asker of role 2 gets no access actions for a member
        // of role 1, an admin does, and nobody gets them for role 0 or for their own account.
        if (!self && role != 0 && (role != 1 || askerOpensEverything))
            actions.append({StaffAction::changeAccess, StaffAction::revokeAccess, StaffAction::resetPassword});
    }
    QJsonArray answer;
    for (StaffAction action : actions)
        answer.append(lookupOf(staffActions, int(action), request));
    return answer;
}

// The answer shared by the list, the profile and the changes of a member. It gathers the account,
// venues, photo, leave, schedule and pay from their own collections, so calling it costs several
// lookups per member.
QJsonObject StaffRules::answer(const QJsonObject &member, const DemoRequest &request)
{
    const QString id = member.value(idKey).toString();
    // Read once and used twice, for the account key and for the allowed actions, so the two can't
    // disagree within one answer.
    const std::optional<QJsonObject> access = account(member, request);
    QJsonArray venueNames;
    DemoRecords venueRecords = store().records(collections::venues, request.organizationId);
    for (const QJsonValue &venueId : member.value(QStringLiteral("venue_ids")).toArray()) {
        // An id whose venue is gone is skipped, so venue_names can be shorter than venue_ids and
        // the two must not be matched by position. A member of every venue has both lists empty.
        if (const std::optional<QJsonObject> venue = venueRecords.find(venueId.toString()))
            venueNames.append(venue->value(QStringLiteral("name")));
    }
    // positionIn stands between the stored value and lookupOf, which doesn't check its index. A
    // missing or unknown gender ends as null.
    const std::optional<int> gender = positionIn(genders, member.value(QStringLiteral("gender")));
    QJsonValue photo;
    // photo starts as null and stays so when the member has no photo or the image can't be found.
    if (const QString photoId = member.value(QStringLiteral("photo_id")).toString(); !photoId.isEmpty()) {
        const QJsonArray images = venues::imagesOf(store(), QJsonArray{photoId}, request);
        if (!images.isEmpty())
            photo = images.first();
    }
    const bool onLeave = onLeaveOn(id, today(), request);
    // works_today has three outcomes. No saved schedule gives null; otherwise it is true just when
    // today has hours and the member isn't on leave. Someone scheduled for today but on leave is
    // therefore answered false, with on_leave_today true.
    const std::optional<bool> working = worksOn(id, today(), request);
    QJsonObject reply{
        {QStringLiteral("account"), access ? QJsonValue(*access) : QJsonValue()},
        {idKey, id},
        {QStringLiteral("first_name"), member.value(QStringLiteral("first_name"))},
        {QStringLiteral("last_name"), member.value(QStringLiteral("last_name"))},
        {QStringLiteral("phone"), member.value(QStringLiteral("phone"))},
        {QStringLiteral("email"), member.value(QStringLiteral("email"))},
        {QStringLiteral("position"), positionAnswer(member.value(QStringLiteral("position")).toInt(-1), request)},
        {QStringLiteral("venue_ids"), member.value(QStringLiteral("venue_ids")).toArray()},
        {QStringLiteral("venue_names"), venueNames},
        {QStringLiteral("notes"), member.value(QStringLiteral("notes"))},
        {QStringLiteral("is_active"), member.value(QStringLiteral("is_active")).toBool()},
        {QStringLiteral("allowed_actions"), allowedActions(member, access, request)},
        {QStringLiteral("hire_date"), member.value(QStringLiteral("hire_date"))},
        {QStringLiteral("birth_date"), member.value(QStringLiteral("birth_date"))},
        {QStringLiteral("gender"), gender ? QJsonValue(lookupOf(genders, *gender, request)) : QJsonValue()},
        {QStringLiteral("photo"), photo},
        {QStringLiteral("emergency_contact_name"), member.value(QStringLiteral("emergency_contact_name"))},
        {QStringLiteral("emergency_contact_phone"), member.value(QStringLiteral("emergency_contact_phone"))},
        {QStringLiteral("address"), member.value(QStringLiteral("address"))},
        {QStringLiteral("on_leave_today"), onLeave},
        {QStringLiteral("works_today"), working ? QJsonValue(*working && !onLeave) : QJsonValue()},
    };
    // Pay is in the answer only for members who may see it.
    if (memberHolds(m_backend, request.memberId, PermissionKey::staffCompensation))
        reply.insert(QStringLiteral("compensation"), payOf(id, request).value(QStringLiteral("current")));
    // Names go into the reply as stored and are put into the request's language here, in one step
    // for the whole object.
    return request.localized(reply);
}

QJsonObject StaffRules::positionAnswer(int id, const DemoRequest &request)
{
    const QJsonArray positions =
        readDemoData(QStringLiteral("lookups.json")).toObject().value(QStringLiteral("staff_positions")).toArray();
    for (const QJsonValue &entry : positions) {
        const QJsonObject position = entry.toObject();
        // An entry without an id reads as -2 while a member without a position is passed in as -1.
        // With the same fallback for both, a broken entry would lend its name to members who have
        // no position.
        if (position.value(idKey).toInt(-2) == id)
            return QJsonObject{{idKey, id}, {QStringLiteral("name"), position.value(request.language())}};
    }
    // An unknown position keeps its number and gets a null name, so the answer still shows which
    // number is stored.
    return QJsonObject{{idKey, id}, {QStringLiteral("name"), QJsonValue()}};
}

// Reads the same list as positionAnswer, so a position accepted by checkDetails is one that can be
// named later. The -2 fallback keeps an id of -1, used for unreadable input, from matching an
// entry without an id.
bool StaffRules::knownPosition(int id)
{
    const QJsonArray positions =
        readDemoData(QStringLiteral("lookups.json")).toObject().value(QStringLiteral("staff_positions")).toArray();
    return std::any_of(positions.cbegin(), positions.cend(),
                       [id](const QJsonValue &entry) { return entry.toObject().value(idKey).toInt(-2) == id; });
}

// The checks of a create (every required key) or an update (the keys sent); none when the
// body passes.
std::optional<DemoReply> StaffRules::checkDetails(const QJsonObject &body, bool creating, const DemoRequest &request)
{
    // A maxLength of 0 means no length check. The two phone fields use it because isPhone already
    // bounds their length.
    struct Text {
        const char *key;
        bool required;
        int maxLength;
    };
    // Checks stop at the first failure and the reply names that one field, so the order of this
    // table decides which of several wrong fields is reported first.
    static const Text texts[] = {{"first_name", true, nameMaxLength},
                                 {"last_name", true, nameMaxLength},
                                 {"phone", true, 0},
                                 {"email", false, emailMaxLength},
                                 {"notes", false, notesMaxLength},
                                 {"emergency_contact_name", false, emergencyNameMaxLength},
                                 {"emergency_contact_phone", false, 0},
                                 {"address", false, addressMaxLength}};
    for (const Text &text : texts) {
        const QString key = QString::fromLatin1(text.key);
        const QJsonValue value = body.value(key);
        // A missing required key falls through on a create. It then reads as empty text and is
        // refused below as required, so no separate test is needed.
        if (value.isUndefined() && !(creating && text.required))
            continue;
        if (!absent(value) && !value.isString())
            return invalid(request, key, u"Write this as text.", u"اكتب هذا نصًا.");
        const QString typed = value.toString().trimmed();
        // Sending null or blanks for a required field is refused in an update as well, so a name
        // or phone can't be cleared. For an optional field the same input passes and applyDetails
        // stores null.
        if (typed.isEmpty()) {
            if (text.required)
                return invalid(request, key, u"This field is required.", u"هذا الحقل مطلوب.");
            continue;
        }
        if (text.maxLength > 0 && typed.size() > text.maxLength)
            return invalid(request, key, u"This is too long.", u"هذا أطول من اللازم.");
        if ((key == QStringLiteral("phone") || key == QStringLiteral("emergency_contact_phone")) && !isPhone(typed))
            return invalid(request, key, u"Enter a valid phone number.", u"أدخل رقم هاتف صحيحًا.");
        if (key == QStringLiteral("email") && !isEmail(typed))
            return invalid(request, key, u"Enter a valid e-mail address.", u"أدخل بريدًا إلكترونيًا صحيحًا.");
    }
    const QJsonValue position = body.value(QStringLiteral("position"));
    if (creating || !position.isUndefined()) {
        if (absent(position) || (position.isString() && position.toString().trimmed().isEmpty()))
            return invalid(request, QStringLiteral("position"), u"Choose a position.", u"اختر المسمى الوظيفي.");
        bool number = false;
        // A position may come as a JSON number or as text such as "3". toInt returns 0 for text it
        // can't read, which could be a real position, so the number flag is needed to tell "abc"
        // from "0".
        const int id = position.isString() ? position.toString().toInt(&number) : int(position.toInteger(-1));
        if ((position.isString() && !number) || (!position.isString() && !venues::isWholeNumber(position))
            || !knownPosition(id))
            return invalid(request, QStringLiteral("position"), u"This position doesn’t exist.",
                           u"هذا المسمى غير موجود.");
    }
    const QJsonValue venueIds = body.value(QStringLiteral("venue_ids"));
    if (!venueIds.isUndefined()) {
        if (!venueIds.isArray() && !venueIds.isNull())
            return invalid(request, QStringLiteral("venue_ids"), u"Give a list of venues.",
                           u"أرسل قائمة بالأماكن.");
        // Null and an empty list both reach this point and pass with nothing to check; they mean
        // every venue. Otherwise one unknown id refuses the whole list, and nothing is stored in
        // part.
        DemoRecords venueRecords = store().records(collections::venues, request.organizationId);
        for (const QJsonValue &venueId : venueIds.toArray()) {
            if (!venueId.isString() || !venueRecords.contains(venueId.toString()))
                return invalid(request, QStringLiteral("venue_ids"), u"One of these venues doesn’t exist.",
                               u"أحد هذه الأماكن غير موجود.");
        }
    }
    for (const char *dateKey : {"hire_date", "birth_date"}) {
        const QString key = QString::fromLatin1(dateKey);
        const QJsonValue value = body.value(key);
        // Null and empty text clear the date, so they skip the format check.
        if (absent(value) || value == QJsonValue(QString()))
            continue;
        const std::optional<QDate> day = dayOf(value);
        if (!day)
            return invalid(request, key, u"Give the day as YYYY-MM-DD.", u"اكتب اليوم بالصيغة YYYY-MM-DD.");
        // The birth date must lie before today, so today itself is refused. The hire date has no
        // such limit and may be in the future.
        if (key == QStringLiteral("birth_date") && *day >= today())
            return invalid(request, key, u"This value is out of range.", u"هذه القيمة خارج النطاق.");
    }
    const QJsonValue gender = body.value(QStringLiteral("gender"));
    // Gender comes as the number 0 or 1; null or "" clears it. The text "0" is refused, unlike a
    // position, which may be sent as text.
    if (!absent(gender) && gender != QJsonValue(QString()) && !positionIn(genders, gender))
        return invalid(request, QStringLiteral("gender"), u"Choose male or female.", u"اختر ذكرًا أو أنثى.");
    const QJsonValue photoId = body.value(QStringLiteral("photo_id"));
    // The photo must already be among the organization's media: the member stores its id, and
    // answer() looks the image up from there.
    if (!absent(photoId) && photoId != QJsonValue(QString())
        && (!photoId.isString()
            || !store().records(collections::media, request.organizationId).contains(photoId.toString())))
        return invalid(request, QStringLiteral("photo_id"), u"This photo doesn’t exist.",
                       u"هذه الصورة غير موجودة.");
    return std::nullopt;
}

// Stores the keys a body sends; "" (or null) clears an optional value.
void StaffRules::applyDetails(QJsonObject &member, const QJsonObject &body)
{
    for (const char *textKey : {"first_name", "last_name", "phone", "email", "notes", "emergency_contact_name",
                                "emergency_contact_phone", "address"}) {
        const QString key = QString::fromLatin1(textKey);
        // contains() and not the value decides: a key that wasn't sent leaves the stored value
        // alone, while a key sent as null goes on and clears it.
        if (!body.contains(key))
            continue;
        const QString typed = body.value(key).toString().trimmed();
        member.insert(key, typed.isEmpty() ? QJsonValue() : QJsonValue(typed));
    }
    if (body.contains(QStringLiteral("position"))) {
        const QJsonValue position = body.value(QStringLiteral("position"));
        // Stored as a number even when it was sent as text, because the position filter and
        // positionAnswer read it with toInt, which gives a JSON string its fallback.
        member.insert(QStringLiteral("position"),
                      position.isString() ? position.toString().toInt() : int(position.toInteger()));
    }
    if (body.contains(QStringLiteral("venue_ids")))
        member.insert(QStringLiteral("venue_ids"), body.value(QStringLiteral("venue_ids")).toArray());
    for (const char *clearableKey : {"hire_date", "birth_date", "gender", "photo_id"}) {
        const QString key = QString::fromLatin1(clearableKey);
        if (!body.contains(key))
            continue;
        // Dates, gender and photo id are kept just as sent, so empty text has to be turned into
        // null here or later readers would meet two forms of "not set".
        const QJsonValue value = body.value(key);
        member.insert(key, value == QJsonValue(QString()) ? QJsonValue() : value);
    }
    // Gives the optional keys a new member wasn't sent a null, so the stored record has them all.
    // On an update this fills in just those keys that the record still lacks.
    for (const char *optionalKey : {"email", "notes", "hire_date", "birth_date", "gender", "photo_id",
                                    "emergency_contact_name", "emergency_contact_phone", "address"}) {
        if (!member.contains(QString::fromLatin1(optionalKey)))
            member.insert(QString::fromLatin1(optionalKey), QJsonValue());
    }
}

// The member's stored week by wire day; none when no schedule was ever saved.
std::optional<QJsonObject> StaffRules::storedSchedule(const QString &staffId, const DemoRequest &request)
{
    // The schedule record's id is the team member's id, as saveSchedule writes it, so no search by
    // another field is needed.
    return store().records(collections::workSchedules, request.organizationId).find(staffId);
}

// Gives seven days in wire order whatever is stored. With no schedule they are all days off, and
// is_set is what separates that from a saved week with no working day.
QJsonObject StaffRules::scheduleAnswer(const QString &staffId, const DemoRequest &request)
{
    const std::optional<QJsonObject> stored = storedSchedule(staffId, request);
    QJsonObject byDay[7];
    if (stored) {
        for (const QJsonValue &day : stored->value(QStringLiteral("days")).toArray()) {
            // An entry with no day or one out of range is dropped, which also guards the array
            // index. A day missing from the record stays an empty object and is answered as a day
            // off.
            const int wireDay = day.toObject().value(QStringLiteral("day")).toInt(-1);
            if (wireDay >= 0 && wireDay < 7)
                byDay[wireDay] = day.toObject();
        }
    }
    QJsonArray days;
    for (int wireDay = 0; wireDay < 7; ++wireDay) {
        // The start and end times are sent for working days; on a day off they are null even if
        // the record holds some.
        const bool working = byDay[wireDay].value(QStringLiteral("is_working")).toBool();
        days.append(QJsonObject{
            {QStringLiteral("day"), lookupOf(weekdays, wireDay, request)},
            {QStringLiteral("is_working"), working},
            {QStringLiteral("start_time"),
             working ? byDay[wireDay].value(QStringLiteral("start_time")) : QJsonValue()},
            {QStringLiteral("end_time"), working ? byDay[wireDay].value(QStringLiteral("end_time")) : QJsonValue()},
        });
    }
    return QJsonObject{
        {QStringLiteral("is_set"), stored.has_value()},
        {QStringLiteral("days"), days},
        {QStringLiteral("updated_by_name"),
         stored ? stored->value(QStringLiteral("updated_by_name")) : QJsonValue()},
        {QStringLiteral("updated_at"), stored ? stored->value(QStringLiteral("updated_at")) : QJsonValue()}};
}

// Whether the member's schedule has hours on `day`; none when the member has no schedule.
std::optional<bool> StaffRules::worksOn(const QString &staffId, QDate day, const DemoRequest &request)
{
    const std::optional<QJsonObject> stored = storedSchedule(staffId, request);
    if (!stored)
        return std::nullopt;
    // Sunday is 7 in Qt and 7 % 7 gives 0, the first wire day; Monday to Saturday, 1 to 6, keep
    // their numbers.
    const int wireDay = day.dayOfWeek() % 7; // Qt: 1 Monday … 7 Sunday
    const QJsonArray days = stored->value(QStringLiteral("days")).toArray();
    // Once a schedule exists the result is true or false: a day that isn't in the stored list
    // counts as not working, not as unknown.
    return std::any_of(days.cbegin(), days.cend(), [wireDay](const QJsonValue &entry) {
        return entry.toObject().value(QStringLiteral("day")).toInt(-1) == wireDay
            && entry.toObject().value(QStringLiteral("is_working")).toBool();
    });
}

// The seven days of a save, in wire order, into `week`; or the reply that refuses them. A day
// whose start equals its end is a 24-hour day.
std::optional<DemoReply> StaffRules::checkWeek(const QJsonValue &days, std::optional<QJsonArray> &week,
                                          const DemoRequest &request)
{
    // The count matters beyond the message: exactly seven entries, each a day from 0 to 6 and none
    // twice, must be the full week. That is why nothing looks for a missing day afterwards.
    if (!days.isArray() || days.toArray().size() != 7)
        return invalid(request, QStringLiteral("days"), u"Send all seven days of the week.",
                       u"أرسل أيام الأسبوع السبعة كلها.");
    QJsonObject byDay[7];
    const QJsonArray list = days.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject day = list.at(i).toObject();
        // Two ways to name a field. Until the day is known, the error uses the place in the list;
        // after that, the wire day. For a third entry that is day 5, a bad day is days.2.day and a
        // bad start is days.5.start_time.
        const QString at = QStringLiteral("days.%1.").arg(i);
        const std::optional<int> wireDay = positionIn(weekdays, day.value(QStringLiteral("day")));
        if (!list.at(i).isObject() || !wireDay)
            return invalid(request, at + QStringLiteral("day"), u"Give the day as 0 (Sunday) to 6 (Saturday).",
                           u"اكتب اليوم من ٠ (الأحد) إلى ٦ (السبت).");
        // A stored day has at least the keys day and is_working, so a non-empty slot means this
        // day has come before.
        if (!byDay[*wireDay].isEmpty())
            return invalid(request, QStringLiteral("days"), u"Each day of the week comes once.",
                           u"يأتي كل يوم من أيام الأسبوع مرة واحدة.");
        const QString key = QStringLiteral("days.%1.").arg(*wireDay);
        const QJsonValue working = day.value(QStringLiteral("is_working"));
        if (!working.isBool())
            return invalid(request, key + QStringLiteral("is_working"), u"Say true or false.",
                           u"اكتب true أو false.");
        // Rebuilt from the known keys rather than copied, so other keys of the entry aren't
        // stored, and neither are times sent for a day off.
        QJsonObject stored{{QStringLiteral("day"), *wireDay}, {QStringLiteral("is_working"), working.toBool()}};
        if (working.toBool()) {
            for (const char *timeKey : {"start_time", "end_time"}) {
                const QString name = QString::fromLatin1(timeKey);
                // Each time is checked by itself and the two are not compared, so a shift past
                // midnight such as 18:00 to 02:00 is accepted.
                if (!venues::isTimeOfDay(day.value(name)))
                    return invalid(request, key + name, u"Give the time as HH:mm.", u"اكتب الوقت بالصيغة HH:mm.");
                stored.insert(name, day.value(name));
            }
        }
        byDay[*wireDay] = stored;
    }
    QJsonArray ordered;
    for (const QJsonObject &day : byDay)
        ordered.append(day);
    // Set once the whole week has passed; a refusal above leaves the caller's week empty.
    week = ordered;
    return std::nullopt;
}

bool StaffRules::onLeaveOn(const QString &staffId, QDate day, const DemoRequest &request)
{
    const QList<QJsonObject> records = timeOff(request).where(staffIdKey, staffId);
    // Both ends count: leave from 2025-03-01 to 2025-03-05 covers the 5th and not the 6th. An end
    // day that can't be read becomes a null date, which sorts before real days, so such a record
    // doesn't put anyone on leave.
    return std::any_of(records.cbegin(), records.cend(), [&](const QJsonObject &record) {
        return dayOf(record.value(QStringLiteral("start_date"))).value_or(QDate()) <= day
            && day <= dayOf(record.value(QStringLiteral("end_date"))).value_or(QDate());
    });
}

// Serves both the team's list and a member's own. Filters narrow one list that is already sorted,
// so the rows need no sorting of their own.
DemoReply StaffRules::timeOffPage(const std::optional<QString> &staffId, const DemoRequest &request)
{
    const DemoQuery query(request, DemoQuery::Days::strict);
    if (query.refusal())
        return *query.refusal();
    QList<int> types;
    // Takes a comma-separated list such as "0, 2": empty parts are skipped and spaces trimmed. One
    // unknown number refuses the request, and no type at all means every type.
    for (const QString &type : request.queryValue(QStringLiteral("type"))
                                   .value_or(QString())
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool number = false;
        const int position = type.trimmed().toInt(&number);
        if (!number || position < 0 || position >= int(std::size(timeOffTypes)))
            return invalid(request, QStringLiteral("type"), u"This type of time off doesn’t exist.",
                           u"نوع الإجازة هذا غير موجود.");
        types.append(position);
    }
    const std::optional<QString> venueId = request.queryValue(QStringLiteral("venue_id"));
    DemoRecords team = members(request);
    // Every record in the order the days off start, kept while the store stays as it was: a
    // request filters the kept run and answers its page only.
    const QList<QJsonObject> &byStart = m_timeOffByStart.of(store(), request.organizationId, [&] {
        QList<QJsonObject> sorted = timeOff(request).all();
        // Sorting these pairs of text and index reads start_date once per record instead of twice
        // per comparison, and moves small entries around rather than JSON objects.
        struct Started {
            QString start;
            qsizetype record;
        };
        QList<Started> order;
        order.reserve(sorted.size());
        for (qsizetype i = 0; i < sorted.size(); ++i)
            order.append({sorted.at(i).value(QStringLiteral("start_date")).toString(), i});
        // YYYY-MM-DD text sorts in the order of the days, so no dates are parsed. The stable sort
        // keeps records that start on the same day in store order, so pages don't shuffle between
        // requests.
        std::stable_sort(order.begin(), order.end(), [](const Started &x, const Started &y) { return x.start < y.start; });
        QList<QJsonObject> made;
        made.reserve(order.size());
        for (const Started &at : order)
            made.append(sorted.at(at.record));
        return made;
    });
    // Pointers into the kept list, which avoid copying records that may fall outside the page.
    // They hold just while that list isn't rebuilt, so nothing may write to the store between here
    // and the end of the method.
    QList<const QJsonObject *> rows;
    for (const QJsonObject &record : byStart) {
        const QString owner = record.value(staffIdKey).toString();
        if (staffId && !staffId->isEmpty() && owner != *staffId)
            continue;
        const std::optional<QJsonObject> member = team.find(owner);
        // A record whose team member no longer exists is left out, even when no venue is asked
        // for. The venue belongs to the member, not to the time off, so the filter has to go
        // through the member.
        if (!member || (venueId && !venueId->isEmpty() && !worksAt(*member, *venueId)))
            continue;
        if (!types.isEmpty() && !types.contains(record.value(QStringLiteral("type")).toInt(-1)))
            continue;
        // Tested with both ends of the record rather than its start: leave from 28 March to 3
        // April belongs in a list for April too.
        if (!query.overlaps(dayOf(record.value(QStringLiteral("start_date"))).value_or(QDate()),
                            dayOf(record.value(QStringLiteral("end_date"))).value_or(QDate())))
            continue;
        rows.append(&record);
    }
    return query.page(QStringLiteral("time_off"), rows.size(),
                      [&](qsizetype i) { return timeOffAnswer(*rows.at(i), request); });
}

QJsonObject StaffRules::timeOffAnswer(const QJsonObject &record, const DemoRequest &request)
{
    const std::optional<QJsonObject> member = members(request).find(record.value(staffIdKey).toString());
    QJsonValue name;
    if (member) {
        // Localized before the parts are joined, as a stored name may hold more than one language
        // and wouldn't read as a plain text. Trimming removes the space left when one of the parts
        // is missing.
        const QJsonObject localized = request.localized(*member);
        name = (localized.value(QStringLiteral("first_name")).toString() + QLatin1Char(' ')
                + localized.value(QStringLiteral("last_name")).toString())
                   .trimmed();
    }
    // lookupOf doesn't check its index, so the number is clamped before it is used: a missing type
    // reads as -1 and is answered as entry 0.
    const int type = record.value(QStringLiteral("type")).toInt(-1);
    return request.localized(QJsonObject{
        {idKey, record.value(idKey)},
        {staffIdKey, record.value(staffIdKey)},
        {QStringLiteral("staff_name"), name},
        {QStringLiteral("type"), lookupOf(timeOffTypes, std::clamp(type, 0, 4), request)},
        {QStringLiteral("start_date"), record.value(QStringLiteral("start_date"))},
        {QStringLiteral("end_date"), record.value(QStringLiteral("end_date"))},
        {QStringLiteral("note"),
         absent(record.value(QStringLiteral("note"))) ? QJsonValue() : record.value(QStringLiteral("note"))},
        {QStringLiteral("recorded_by_name"), record.value(QStringLiteral("recorded_by_name"))},
        {QStringLiteral("created_at"), record.value(QStringLiteral("created_at"))},
    });
}

// Checks the keys a create (all of them) or an update (those sent) gives and stores them in
// `record`; the reply that refuses them otherwise, leaving `record` as it was.
std::optional<DemoReply> StaffRules::applyTimeOff(QJsonObject &record, const QJsonObject &body, bool creating,
                                      const DemoRequest &request)
{
    // All changes go to a copy, which is written back at the very end. updateTimeOff can therefore
    // pass in its record directly without a half-applied change on a refusal.
    QJsonObject changed = record;
    const QJsonValue type = body.value(QStringLiteral("type"));
    if (creating || !type.isUndefined()) {
        if (!positionIn(timeOffTypes, type))
            return invalid(request, QStringLiteral("type"), u"Choose the type of time off.", u"اختر نوع الإجازة.");
        changed.insert(QStringLiteral("type"), type.toInt());
    }
    for (const char *dateKey : {"start_date", "end_date"}) {
        const QString key = QString::fromLatin1(dateKey);
        const QJsonValue value = body.value(key);
        // In an update a day that wasn't sent keeps its stored value, and the checks below use the
        // merged record. Sending just a new end_date is thus compared with the stored start_date.
        if (!creating && value.isUndefined())
            continue;
        if (!dayOf(value))
            return invalid(request, key, u"Give the day as YYYY-MM-DD.", u"اكتب اليوم بالصيغة YYYY-MM-DD.");
        changed.insert(key, value);
    }
    const QJsonValue note = body.value(QStringLiteral("note"));
    // A note that isn't sent stays as it is; null or blanks clear it to null. On a create without
    // a note the key isn't stored at all, and timeOffAnswer turns that into null.
    if (!note.isUndefined()) {
        if (!note.isString() && !note.isNull())
            return invalid(request, QStringLiteral("note"), u"Write this as text.", u"اكتب هذا نصًا.");
        const QString typed = note.toString().trimmed();
        if (typed.size() > payNoteMaxLength)
            return invalid(request, QStringLiteral("note"), u"This is too long.", u"هذا أطول من اللازم.");
        changed.insert(QStringLiteral("note"), typed.isEmpty() ? QJsonValue() : QJsonValue(typed));
    }
    // Read without a test: on a create both days have just been checked, and on an update a day
    // that wasn't sent relies on the stored record holding a readable one.
    const QDate start = *dayOf(changed.value(QStringLiteral("start_date")));
    const QDate end = *dayOf(changed.value(QStringLiteral("end_date")));
    if (end < start)
        return invalid(request, QStringLiteral("end_date"), u"The last day can’t be before the first day.",
                       u"لا يمكن أن يكون اليوم الأخير قبل اليوم الأول.");
    // daysTo counts the steps between the days, one less than the days themselves. From 2024-01-01
    // to 2024-12-31 it is 365, which is 366 days and allowed; one day further gives 366 and is
    // refused.
    if (start.daysTo(end) >= timeOffMaxDays)
        return invalid(request, QStringLiteral("end_date"), u"Time off can span at most 366 days.",
                       u"لا يمكن أن تتجاوز الإجازة ٣٦٦ يومًا.");
    // One member's records never overlap.
    const QString staffId = changed.value(staffIdKey).toString();
    for (const QJsonObject &other : timeOff(request).all()) {
        // On an update the stored copy of this same record is skipped, or it would overlap with
        // itself and no update could pass.
        if (other.value(staffIdKey).toString() != staffId || other.value(idKey) == changed.value(idKey))
            continue;
        // Sharing a single day is an overlap. Against leave from 1 to 5 March, 5 to 8 March is
        // refused as 5 <= 5, while 6 to 8 March passes as 6 <= 5 fails.
        if (*dayOf(other.value(QStringLiteral("start_date"))) <= end
            && start <= *dayOf(other.value(QStringLiteral("end_date"))))
            return DemoReply::error(409, QStringLiteral("TIME_OFF_OVERLAP"),
                                    say(request, u"This member already has time off on some of these days.",
                                        u"لدى هذا الموظف إجازة في بعض هذه الأيام."));
    }
    record = changed;
    return std::nullopt;
}

// The member's pay: the record in force today and every record, newest first.
QJsonObject StaffRules::payOf(const QString &staffId, const DemoRequest &request)
{
    QList<QJsonObject> records = pay(request).where(staffIdKey, staffId);
    const auto newer = [](const QJsonObject &a, const QJsonObject &b) {
        // The days are YYYY-MM-DD text, so comparing the text compares the dates.
        const QString aFrom = a.value(QStringLiteral("effective_from")).toString();
        const QString bFrom = b.value(QStringLiteral("effective_from")).toString();
        if (aFrom != bFrom)
            return aFrom > bFrom;
        // Two records may start on the same day, for instance when a change is corrected. The one
        // created later comes first and so becomes the current one. The times are compared as
        // instants, not as text.
        return QDateTime::fromString(a.value(QStringLiteral("created_at")).toString(), Qt::ISODate)
            > QDateTime::fromString(b.value(QStringLiteral("created_at")).toString(), Qt::ISODate);
    };
    std::stable_sort(records.begin(), records.end(), newer);
    const QString todayText = today().toString(Qt::ISODate);
    QJsonValue currentId;
    for (const QJsonObject &record : records) {
        // With the newest first, the first record that has already started is the one in force.
        // For records from 1 January, 1 June and 1 September and today 15 July, September is
        // passed over and June is current.
        if (record.value(QStringLiteral("effective_from")).toString() <= todayText) {
            currentId = record.value(idKey);
            break;
        }
    }
    // Stays null when there is no record or all of them start in the future. The history still
    // lists every record, the current and the future ones included.
    QJsonValue current;
    QJsonArray history;
    for (const QJsonObject &record : records) {
        const QJsonObject entry = payAnswer(record, record.value(idKey) == currentId, request);
        if (record.value(idKey) == currentId)
            current = entry;
        history.append(entry);
    }
    return QJsonObject{{QStringLiteral("current"), current}, {QStringLiteral("history"), history}};
}

// is_current isn't stored. payOf decides it for the day of the request, so a record changes from
// future to current without being written again.
QJsonObject StaffRules::payAnswer(const QJsonObject &record, bool current, const DemoRequest &request)
{
    return request.localized(QJsonObject{
        {idKey, record.value(idKey)},
        {staffIdKey, record.value(staffIdKey)},
        {QStringLiteral("effective_from"), record.value(QStringLiteral("effective_from"))},
        {QStringLiteral("pay_type"),
         lookupOf(payTypes, std::clamp(record.value(QStringLiteral("pay_type")).toInt(), 0, 3), request)},
        {QStringLiteral("rate"), record.value(QStringLiteral("rate")).toDouble()},
        {QStringLiteral("commission_pct"), record.value(QStringLiteral("commission_pct")).toDouble()},
        {QStringLiteral("allowances"), record.value(QStringLiteral("allowances")).toDouble()},
        {QStringLiteral("bonus_target"),
         absent(record.value(QStringLiteral("bonus_target"))) ? QJsonValue()
                                                              : record.value(QStringLiteral("bonus_target"))},
        {QStringLiteral("bonus_amount"),
         absent(record.value(QStringLiteral("bonus_amount"))) ? QJsonValue()
                                                              : record.value(QStringLiteral("bonus_amount"))},
        {QStringLiteral("note"),
         absent(record.value(QStringLiteral("note"))) ? QJsonValue() : record.value(QStringLiteral("note"))},
        {QStringLiteral("is_current"), current},
        {QStringLiteral("changed_by_name"), record.value(QStringLiteral("changed_by_name"))},
        {QStringLiteral("created_at"), record.value(QStringLiteral("created_at"))},
    });
}

// Returns the first refusal, or none when the body may be stored. The day may be in the past or
// the future.
std::optional<DemoReply> StaffRules::checkPayChange(const QJsonObject &body, const DemoRequest &request)
{
    if (!dayOf(body.value(QStringLiteral("effective_from"))))
        return invalid(request, QStringLiteral("effective_from"), u"Give the day as YYYY-MM-DD.",
                       u"اكتب اليوم بالصيغة YYYY-MM-DD.");
    if (!positionIn(payTypes, body.value(QStringLiteral("pay_type"))))
        return invalid(request, QStringLiteral("pay_type"), u"Choose how the member is paid.",
                       u"اختر طريقة الدفع للموظف.");
    const QJsonValue rate = body.value(QStringLiteral("rate"));
    // rate must be sent as a number even for someone paid by commission alone, who gets 0; a
    // missing key fails isAmount. The same holds for commission_pct below, while allowances may be
    // left out.
    if (!isAmount(rate) || rate.toDouble() < 0)
        return invalid(request, QStringLiteral("rate"), u"This value is out of range.", u"هذه القيمة خارج النطاق.");
    const QJsonValue commission = body.value(QStringLiteral("commission_pct"));
    if (!isAmount(commission) || commission.toDouble() < 0 || commission.toDouble() > 100)
        return invalid(request, QStringLiteral("commission_pct"), u"Give a percentage from 0 to 100.",
                       u"اكتب نسبة من ٠ إلى ١٠٠.");
    const QJsonValue allowances = body.value(QStringLiteral("allowances"));
    if (!absent(allowances) && (!isAmount(allowances) || allowances.toDouble() < 0))
        return invalid(request, QStringLiteral("allowances"), u"This value is out of range.",
                       u"هذه القيمة خارج النطاق.");
    const QJsonValue target = body.value(QStringLiteral("bonus_target"));
    const QJsonValue amount = body.value(QStringLiteral("bonus_amount"));
    // Zero is refused here though rate and allowances accept it: a member without a target bonus
    // leaves both keys out or sends null.
    if (!absent(target) && (!isAmount(target) || target.toDouble() <= 0))
        return invalid(request, QStringLiteral("bonus_target"), u"This value is out of range.",
                       u"هذه القيمة خارج النطاق.");
    if (!absent(amount) && (!isAmount(amount) || amount.toDouble() <= 0))
        return invalid(request, QStringLiteral("bonus_amount"), u"This value is out of range.",
                       u"هذه القيمة خارج النطاق.");
    // The target and its bonus come together or not at all. The reply names the one that is
    // missing, not the one that was sent.
    if (!absent(target) && absent(amount))
        return invalid(request, QStringLiteral("bonus_amount"), u"Give the bonus for reaching the target.",
                       u"حدد المكافأة عند بلوغ الهدف.");
    if (absent(target) && !absent(amount))
        return invalid(request, QStringLiteral("bonus_target"), u"Give the target the bonus is for.",
                       u"حدد الهدف الذي تُمنح عنده المكافأة.");
    const QJsonValue note = body.value(QStringLiteral("note"));
    // A note of the wrong type and one that is too long share this reply. The length is taken
    // after trimming, as changeCompensation stores it trimmed.
    if (!absent(note) && (!note.isString() || note.toString().trimmed().size() > payNoteMaxLength))
        return invalid(request, QStringLiteral("note"), u"This is too long.", u"هذا أطول من اللازم.");
    // Someone is paid by a rate, a commission or both.
    if (rate.toDouble() <= 0 && commission.toDouble() <= 0)
        return invalid(request, QStringLiteral("rate"), u"This field is required.", u"هذا الحقل مطلوب.");
    return std::nullopt;
}

QJsonObject StaffRules::adjustmentAnswer(const AdjustmentKind &kind, const QJsonObject &record, const DemoRequest &request)
{
    // payslip_id and payslip_number are null until a pay slip includes the record. A set
    // payslip_id is also what makes deleteAdjustment refuse.
    return request.localized(QJsonObject{
        {idKey, record.value(idKey)},
        {staffIdKey, record.value(staffIdKey)},
        {QStringLiteral("type"),
         lookupOf(kind.types, std::clamp(record.value(QStringLiteral("type")).toInt(), 0, 4), request)},
        {QStringLiteral("amount"), record.value(QStringLiteral("amount")).toDouble()},
        {QStringLiteral("date"), record.value(QStringLiteral("date"))},
        {QStringLiteral("note"),
         absent(record.value(QStringLiteral("note"))) ? QJsonValue() : record.value(QStringLiteral("note"))},
        {QStringLiteral("payslip_id"),
         absent(record.value(QStringLiteral("payslip_id"))) ? QJsonValue()
                                                            : record.value(QStringLiteral("payslip_id"))},
        {QStringLiteral("payslip_number"),
         absent(record.value(QStringLiteral("payslip_number"))) ? QJsonValue()
                                                                : record.value(QStringLiteral("payslip_number"))},
        {QStringLiteral("recorded_by_name"), record.value(QStringLiteral("recorded_by_name"))},
        {QStringLiteral("recorded_at"), record.value(QStringLiteral("recorded_at"))},
    });
}

// A page of a member's bonuses or deductions within the days asked for (both included),
// newest first, with the total and count of the whole range.
DemoReply StaffRules::adjustments(const AdjustmentKind &kind, const DemoRequest &request)
{
    // The route's id names the team member; the records are then matched to it by staff_id. An
    // unknown member answers 404 rather than an empty page.
    const std::optional<QJsonObject> member = members(request).find(request.param(idKey));
    if (!member)
        return staffNotFound(request);
    const DemoQuery query(request, DemoQuery::Days::strict);
    if (query.refusal())
        return *query.refusal();
    QList<QJsonObject> rows;
    double total = 0;
    for (const QJsonObject &record : store().records(kind.collection, request.organizationId).all()) {
        if (record.value(staffIdKey) != member->value(idKey))
            continue;
        if (!query.covers(dayOf(record.value(QStringLiteral("date"))).value_or(QDate())))
            continue;
        rows.append(record);
        // Summed while filtering, before the page is cut, so the summary stays the same on each
        // page of a range.
        total += record.value(QStringLiteral("amount")).toDouble();
    }
    // Dates are YYYY-MM-DD text, so the greater text is the later day. Records of the same day
    // keep their store order.
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("date")).toString() > b.value(QStringLiteral("date")).toString();
    });
    QList<QJsonObject> answers;
    for (const QJsonObject &record : rows)
        answers.append(adjustmentAnswer(kind, record, request));
    // The page as every list answers it, with the range's summary beside the items.
    const DemoReply page = query.page(kind.many, answers);
    // page() returns a finished reply, so its body is parsed again to put the summary into data.
    // The meta part is handed on unchanged, as the reply is built anew from the two.
    const QJsonObject envelope = QJsonDocument::fromJson(page.body).object();
    QJsonObject data = envelope.value(QStringLiteral("data")).toObject();
    // Adding doubles leaves tiny remainders: 0.1 + 0.2 is 0.30000000000000004. Rounding to
    // hundredths gives the 0.3 that the amounts add up to.
    data.insert(QStringLiteral("summary"),
                QJsonObject{{QStringLiteral("total"), std::round(total * 100.0) / 100.0},
                            {QStringLiteral("count"), int(rows.size())}});
    return DemoReply::ok(data, envelope.value(QStringLiteral("meta")).toObject());
}

DemoReply StaffRules::addAdjustment(const AdjustmentKind &kind, const DemoRequest &request)
{
    const std::optional<QJsonObject> member = members(request).find(request.param(idKey));
    if (!member)
        return staffNotFound(request);
    const QJsonObject body = request.body();
    if (!positionIn(kind.types, body.value(QStringLiteral("type"))))
        return invalid(request, QStringLiteral("type"), u"Choose a type.", u"اختر النوع.");
    const QJsonValue amount = body.value(QStringLiteral("amount"));
    // Tested after rounding, so that what is stored is above zero: 0.004 is positive but would be
    // kept as 0.00 and is refused. Deductions are positive too; the collection, not a sign, tells
    // them from bonuses.
    if (!isAmount(amount) || amountOf(amount) <= 0)
        return invalid(request, QStringLiteral("amount"), u"The amount must be more than zero.",
                       u"يجب أن يكون المبلغ أكبر من صفر.");
    if (!dayOf(body.value(QStringLiteral("date"))))
        return invalid(request, QStringLiteral("date"), u"Give the day as YYYY-MM-DD.",
                       u"اكتب اليوم بالصيغة YYYY-MM-DD.");
    const QJsonValue note = body.value(QStringLiteral("note"));
    if (!absent(note) && (!note.isString() || note.toString().trimmed().size() > payNoteMaxLength))
        return invalid(request, QStringLiteral("note"), u"This is too long.", u"هذا أطول من اللازم.");
    // A missing or null note reads as empty text here and is stored as null, like a note of
    // blanks.
    const QString typedNote = note.toString().trimmed();
    // The record returned by insert is used for the answer because it carries the new id. Both pay
    // slip keys start as null, which leaves the record free to be deleted.
    const QJsonObject record =
        store()
            .records(kind.collection, request.organizationId)
            .insert(QJsonObject{
                {staffIdKey, member->value(idKey)},
                {QStringLiteral("type"), body.value(QStringLiteral("type")).toInt()},
                {QStringLiteral("amount"), amountOf(amount)},
                {QStringLiteral("date"), body.value(QStringLiteral("date"))},
                {QStringLiteral("note"), typedNote.isEmpty() ? QJsonValue() : QJsonValue(typedNote)},
                {QStringLiteral("payslip_id"), QJsonValue()},
                {QStringLiteral("payslip_number"), QJsonValue()},
                {QStringLiteral("recorded_by_name"), memberFullName(m_backend, request.memberId)},
                {QStringLiteral("recorded_at"), wireInstant(m_backend.now())},
            });
    return DemoReply::created(QJsonObject{{kind.one, adjustmentAnswer(kind, record, request)}});
}

// Removes a bonus or deduction that no pay slip includes yet.
DemoReply StaffRules::deleteAdjustment(const AdjustmentKind &kind, const DemoRequest &request)
{
    DemoRecords records = store().records(kind.collection, request.organizationId);
    const std::optional<QJsonObject> record = records.find(request.param(QStringLiteral("recordId")));
    // The route carries the member's id and the record's id, and both must fit. A record that
    // belongs to someone else gets the same 404 as one that doesn't exist.
    if (!record || record->value(staffIdKey).toString() != request.param(idKey))
        return notFound(request, u"This record doesn’t exist.", u"هذا السجل غير موجود.");
    if (!absent(record->value(QStringLiteral("payslip_id"))))
        return DemoReply::error(409, QStringLiteral("ADJUSTMENT_IN_PAYSLIP"),
                                say(request, u"A pay slip already includes this; it can’t be removed.",
                                    u"تتضمن قسيمة راتب هذا السجل بالفعل؛ لا يمكن حذفه."));
    // Reached after the owner and the pay slip have been checked; the removal itself tests
    // neither.
    records.remove(record->value(idKey).toString());
    return DemoReply::ok();
}

} // namespace velmora::demo::staff
