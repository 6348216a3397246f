/*
 * Works out monthly pay slips and takes them from draft through approval and payment to voiding or
 * cancelling. A draft stores no lines: `work` computes them from the pay record, time off,
 * schedule, crew calls and money collected whenever the slip is answered. `approveStored` freezes
 * lines and figures on the slip and books the net as a ledger charge; from then on the paid states
 * follow from the ledger. Routes that change one slip go through `slipFor`, which seeds, finds and
 * checks the action. Bookings must be seeded before events and ledger are read, which
 * `ensureSeeded` and `workIndexOf` both see to.
 */
#include "demo_backend/payroll_rules.h"

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/demo_query.h"

#include <QJsonDocument>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace velmora::demo {

namespace {

// Despite their names these keys also read other records: the id key serves bookings, staff,
// adjustments, expenses and the {id, name} objects of an answer, and the staff key serves crew
// entries, pay records and time off. Their text has to stay the stored field name in all of those.
const QString slipIdKey = QStringLiteral("id");
const QString slipStaffKey = QStringLiteral("staff_id");
const QString slipStatusKey = QStringLiteral("status");
const QString slipLinesKey = QStringLiteral("lines");

// The refusal messages further down spell these limits out as numbers in both languages, so a
// changed limit needs its messages changed with it.
constexpr int payslipTextLimit = 500;
constexpr int payslipPaidToLimit = 120;
constexpr int payslipReferenceLimit = 80;
constexpr int payslipReasonLimit = 300;
constexpr int payslipReceiptLimit = 10;
// Two years of 365 days: the oldest day `pay` accepts for a payment, counted back from today, and
// described in its message as the last two years.
constexpr int payslipDaysBack = 730;
// The expense reason that salaries are recorded under (lookups.json "expense_reasons").
const QString salaryReasonId = QStringLiteral("2");

// Holds a text in both languages. Names are kept and stored this way, and reduced to the request's
// language when the reply is built, so lines frozen at approval can still be read in either.
QJsonObject payrollBoth(const char16_t *english, const char16_t *arabic)
{
    return QJsonObject{{QStringLiteral("en"), QString::fromUtf16(english)}, {QStringLiteral("ar"), QString::fromUtf16(arabic)}};
}

// Reads the first ten characters, so a plain day and a full instant both work. An instant gives
// the date as written, with no change of zone: "2025-03-31T22:00:00Z" is 2025-03-31. Anything else
// gives an invalid date, which callers have to test for.
QDate payrollDay(const QJsonValue &value)
{
    return value.isString() ? QDate::fromString(value.toString().left(10), Qt::ISODate) : QDate();
}

// A text without an offset is read in the machine's local time, as Qt does for ISO dates. A value
// that is not text gives an invalid instant.
QDateTime payrollInstant(const QJsonValue &value)
{
    return value.isString() ? QDateTime::fromString(value.toString(), Qt::ISODate) : QDateTime();
}

// Null, missing and empty text count as absent; zero and false do not. A bonus target of 0 is
// therefore a target that has been set.
bool payrollAbsent(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined() || (value.isString() && value.toString().isEmpty());
}

// A reference entry's {id, name} in the request's language; the list's entry with the id.
std::optional<QJsonObject> payrollReference(const QString &list, int id, const DemoRequest &request)
{
    // The -1 keeps an entry whose id is not a number from being taken for id 0.
    for (const QJsonValue &entry : readDemoData(QStringLiteral("lookups.json")).toObject().value(list).toArray()) {
        const QJsonObject known = entry.toObject();
        if (known.value(QStringLiteral("id")).toInt(-1) == id)
            return QJsonObject{{QStringLiteral("id"), id},
                               {QStringLiteral("name"), known.value(request.language()).toString()}};
    }
    return std::nullopt;
}

// A lookup id a request sends (a number, or a text of one); -1 otherwise.
int payrollLookupId(const QJsonValue &value)
{
    // Whole numbers and texts of them pass, so 2 and " 2 " both give 2. A fraction such as 2.5
    // falls through to the text reading, where a number reads as empty text, and ends as -1.
    if (value.isDouble() && value.toDouble() == std::floor(value.toDouble()))
        return int(value.toDouble());
    bool number = false;
    const int id = value.toString().trimmed().toInt(&number);
    return value.isString() && number ? id : -1;
}

QJsonObject payrollTypeName(bool bonus, int type)
{
    // The place in each list is the stored `type` number: 0 is performance for a bonus and absence
    // for a deduction. New names have to go in without moving the others, and the "other" kind has
    // to stay last because unknown types fall back to it.
    static const QList<QJsonObject> bonuses{payrollBoth(u"Performance", u"أداء"), payrollBoth(u"Attendance", u"حضور"),
                                            payrollBoth(u"Achievement", u"إنجاز"), payrollBoth(u"Overtime", u"عمل إضافي"),
                                            payrollBoth(u"Other bonus", u"مكافأة أخرى")};
    static const QList<QJsonObject> deductions{payrollBoth(u"Absence", u"غياب"), payrollBoth(u"Lateness", u"تأخير"),
                                               payrollBoth(u"Damage", u"أضرار"),
                                               payrollBoth(u"Salary advance", u"سلفة على الراتب"),
                                               payrollBoth(u"Other deduction", u"خصم آخر")};
    const QList<QJsonObject> &names = bonus ? bonuses : deductions;
    // A type this server does not know reads as the "other" kind.
    return type >= 0 && type < names.size() ? names.at(type) : names.last();
}

// Minutes of a schedule day's window; an end at or before the start runs past midnight.
int payrollWindowMinutes(const QJsonObject &day)
{
    const QTime start = QTime::fromString(day.value(QStringLiteral("start_time")).toString(), QStringLiteral("HH:mm"));
    const QTime end = QTime::fromString(day.value(QStringLiteral("end_time")).toString(), QStringLiteral("HH:mm"));
    // A window that cannot be read counts as zero minutes, yet `work` still keeps the day as a
    // working day: it earns a daily rate but adds no hours.
    if (!start.isValid() || !end.isValid())
        return 0;
    // From 22:00 to 06:00 the difference is 360 - 1320 = -960 minutes, and adding 1440 gives 480.
    // Equal times give 0 and so become a full 24 hours.
    int minutes = (end.msecsSinceStartOfDay() - start.msecsSinceStartOfDay()) / 60000;
    if (minutes <= 0)
        minutes += 1440;
    return minutes;
}

// Takes the amount in minor units and writes it in major units. Keys that a kind of line does not
// use are there as null, so lines of different kinds have the same shape; callers fill in what
// applies with `insert`. This is also the shape stored on an approved slip.
QJsonObject payrollLine(int kind, const QJsonValue &label, qint64 amount, int decimals)
{
    return QJsonObject{{QStringLiteral("kind"), kind},
                       {QStringLiteral("label"), label},
                       {QStringLiteral("quantity"), QJsonValue()},
                       {QStringLiteral("rate"), QJsonValue()},
                       {QStringLiteral("base"), QJsonValue()},
                       {QStringLiteral("rate_pct"), QJsonValue()},
                       {QStringLiteral("amount"), DemoLedger::majorUnits(amount, decimals)},
                       {QStringLiteral("date"), QJsonValue()},
                       {QStringLiteral("reference_id"), QJsonValue()},
                       {QStringLiteral("note"), QJsonValue()}};
}

// Gross (every line but deductions), deductions and net (never below zero) of lines, in minor units.
struct PayrollFigures {
    // Deductions beyond the gross are kept in their own figure but do not carry the net below
    // zero: 1000 gross with 1200 of deductions gives a net of 0, not -200.
    qint64 gross = 0;
    qint64 deductions = 0;
    qint64 net() const { return std::max<qint64>(0, gross - deductions); }
};

// Adds up the lines' shown amounts, turned back to minor units by rounding, so the figures match
// what a reader would add up. Deduction lines carry positive amounts; the kind alone decides which
// side a line falls on.
PayrollFigures payrollFiguresOf(const QJsonArray &lines, int decimals)
{
    const double factor = std::pow(10.0, decimals);
    PayrollFigures figures;
    for (const QJsonValue &value : lines) {
        const QJsonObject line = value.toObject();
        const qint64 amount = std::llround(line.value(QStringLiteral("amount")).toDouble() * factor);
        if (line.value(QStringLiteral("kind")).toInt() == PayrollRules::deductionKind)
            figures.deductions += amount;
        else
            figures.gross += amount;
    }
    return figures;
}

} // namespace

DemoRecords PayrollRules::slips(const DemoRequest &request)
{
    return store().records(collections::payslips, request.organizationId);
}

QTimeZone PayrollRules::zoneOf(const DemoRequest &request)
{
    return organizationZone(m_backend, request);
}

int PayrollRules::decimalsOf(const DemoRequest &request)
{
    return organizationDecimals(m_backend, request);
}

// The later of the store's today and the clock's date in the organization's zone. The zone matters
// near midnight: at 22:30 UTC it is already the next day at +03:00.
QDate PayrollRules::todayOf(const DemoRequest &request)
{
    // The demo's days count from its today (which tests may fix ahead of the clock).
    return std::max(store().today(), m_backend.now().toTimeZone(zoneOf(request)).date());
}

// Gathers, per organization, what `work` needs of the whole store: the crew call times of each
// staff member, and for each venue the days money moved with running sums. Building it reads the
// bookings, events and ledger in full, so it is kept until the store's change count moves. The
// reference returned is to the kept entry, which the next rebuild overwrites.
const PayrollRules::WorkIndex &PayrollRules::workIndexOf(const DemoRequest &request)
{
    WorkIndex &kept = m_workIndexes[request.organizationId];
    const QTimeZone zone = zoneOf(request);
    const quint64 changes = store().changeCount();
    // While `m_indexHeld` is set the kept index is used although the store has changed;
    // `ensureSeeded` sets it during its own writes. A changed zone rebuilds the index even then,
    // because the days in it were cut by the old zone.
    if ((kept.changeCount == changes || m_indexHeld) && kept.zone == zone.id())
        return kept;
    // The bookings first: reading them the first time seeds them (and their events and payments),
    // which must come before the events and the ledger are read, not between.
    QHash<QString, QString> venueOfBooking;
    if (BookingRules *bookings = m_backend.bookingRules()) {
        // Ledger entries name a record, not a venue, so this map is the way from a booking's
        // payment to the venue that earned it.
        for (const QJsonObject &booking : bookings->seededBookings(request).all())
            venueOfBooking.insert(booking.value(slipIdKey).toString(), booking.value(QStringLiteral("venue_id")).toString());
    }
    WorkIndex made;
    for (const QJsonObject &event : store().records(collections::events, request.organizationId).all()) {
        for (const QJsonValue &value : event.value(QStringLiteral("crew")).toArray()) {
            const QJsonObject crew = value.toObject();
            const QDateTime callAt = payrollInstant(crew.value(QStringLiteral("call_at")));
            // A crew entry without a readable call time is left out, so it counts neither as a
            // call nor as a worked day.
            if (callAt.isValid())
                made.callsByStaff[crew.value(slipStaffKey).toString()].append(callAt);
        }
    }
    QHash<QString, QList<std::pair<QDate, qint64>>> moved;
    const DemoLedger ledger(store(), request.organizationId);
    for (const DemoLedger::Entry &entry : ledger.entries([](const DemoLedger::Entry &) { return true; })) {
        // Pay slip payments sit in the same ledger under the slip's id. They are not in the
        // booking map and drop out here, which keeps salaries paid from counting as money
        // collected. Voided entries, charges and credits drop out too.
        const auto venue = venueOfBooking.constFind(entry.recordId);
        if (venue == venueOfBooking.cend() || entry.voidedAt
            || (entry.kind != DemoLedger::EntryKind::payment && entry.kind != DemoLedger::EntryKind::refund))
            continue;
        // A refund counts as negative money on the day it was made, not on the day of the payment
        // it returns, so it can lower a later month's commission.
        moved[*venue].append({entry.at.toTimeZone(zone).date(),
                              entry.kind == DemoLedger::EntryKind::payment ? entry.amount : -entry.amount});
    }
    for (auto venue = moved.begin(); venue != moved.end(); ++venue) {
        // Day order is what the binary searches in `work` and the running sums rest on. Ledger
        // order alone would not do, since an entry may be dated earlier than the ones recorded
        // before it.
        std::stable_sort(venue->begin(), venue->end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        WorkIndex::Paid &paid = made.paidByVenue[venue.key()];
        qint64 sum = 0;
        for (const auto &[day, amount] : std::as_const(*venue)) {
            // A payment of 100 on 1 March, one of 50 on 3 March and a refund of 30 the same day
            // give days 1, 3, 3 and sums 100, 150, 120. The two lists run in step.
            sum += amount;
            paid.days.append(day);
            paid.runningSums.append(sum);
        }
    }
    // Read again here and not taken from `changes`: the first reading of the bookings may have
    // written seed data, and the earlier count would make this index look stale at the next call.
    made.changeCount = store().changeCount();
    made.zone = zone.id();
    kept = std::move(made);
    return kept;
}

// Computes the lines of one member for one period from the current records: base pay, commission,
// allowances, productivity bonus, single bonuses and deductions, then unpaid leave. With no pay
// record in effect it returns no lines and a null pay type, which `generate` and `ensureSeeded`
// take as the sign to make no slip.
PayrollRules::Worked PayrollRules::work(const QString &staffId, QDate first, QDate last, const DemoRequest &request)
{
    Worked worked;
    worked.payType = QJsonValue();
    const int decimals = decimalsOf(request);
    const double factor = std::pow(10.0, decimals);
    const auto minor = [factor](const QJsonValue &major) { return std::llround(major.toDouble() * factor); };
    const QTimeZone zone = zoneOf(request);
    const QDateTime now = m_backend.now();
    // Days and hours count what has come by today.
    const QDate until = std::min(last, todayOf(request));

    // The pay record in effect on the period's last day: the latest that has started by then.
    std::optional<QJsonObject> pay;
    // One record serves the whole period: with rates starting on 1 January and 15 March, all of
    // March is paid at the later rate. Of two records starting on the same day the one stored
    // later wins, because of the `>=`.
    for (const QJsonObject &record : store().records(collections::staffCompensation, request.organizationId).where(slipStaffKey, staffId)) {
        const QDate from = payrollDay(record.value(QStringLiteral("effective_from")));
        if (from.isValid() && from <= last
            && (!pay || from >= payrollDay(pay->value(QStringLiteral("effective_from")))))
            pay = record;
    }
    if (!pay)
        return worked;
    // A record without a pay type reads as 0, the monthly salary.
    const int payType = pay->value(QStringLiteral("pay_type")).toInt();
    worked.payType = payType;
    const qint64 rate = minor(pay->value(QStringLiteral("rate")));

    // Time off within the days that have come; unpaid leave apart.
    QSet<QDate> leave;
    QSet<QDate> unpaid;
    for (const QJsonObject &record : store().records(collections::timeOff, request.organizationId).where(slipStaffKey, staffId)) {
        // Leave is clipped to the period: 28 February to 3 March adds 1, 2 and 3 March to a March
        // slip. The sets count a day once even when two records overlap.
        const QDate start = std::max(first, payrollDay(record.value(QStringLiteral("start_date"))));
        const QDate end = std::min(until, payrollDay(record.value(QStringLiteral("end_date"))));
        for (QDate day = start; day.isValid() && end.isValid() && day <= end; day = day.addDays(1)) {
            leave.insert(day);
            // Type 3 is the leave that costs pay. Its days are in `leave` as well, so they are not
            // worked days either.
            if (record.value(QStringLiteral("type")).toInt() == 3)
                unpaid.insert(day);
        }
    }

    // The weekly schedule's working days (by wire day, 0 Sunday) not on leave, with their minutes.
    QHash<int, int> windows;
    // The schedule is looked up by the staff id itself, so a member has one at most. Without one
    // `windows` stays empty, and worked days can come from crew calls alone.
    if (const std::optional<QJsonObject> schedule =
            store().records(collections::workSchedules, request.organizationId).find(staffId)) {
        for (const QJsonValue &value : schedule->value(QStringLiteral("days")).toArray()) {
            const QJsonObject day = value.toObject();
            if (day.value(QStringLiteral("is_working")).toBool())
                windows.insert(day.value(QStringLiteral("day")).toInt(), payrollWindowMinutes(day));
        }
    }
    QSet<QDate> workedDays;
    qint64 minutes = 0;
    for (QDate day = first; day.isValid() && day <= until; day = day.addDays(1)) {
        // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the other
        // days as they are, which is how the schedule numbers them.
        const int wireDay = day.dayOfWeek() % 7;
        if (windows.contains(wireDay) && !leave.contains(day)) {
            workedDays.insert(day);
            minutes += windows.value(wireDay);
        }
    }

    // Crew calls of the events, up to now.
    const WorkIndex &index = workIndexOf(request);
    int calls = 0;
    for (const QDateTime &callAt : index.callsByStaff.value(staffId)) {
        const QDate day = callAt.toTimeZone(zone).date();
        // Both bounds are needed: `until` is a whole day, while the test against `now` leaves out
        // a call that is due later today.
        if (callAt > now || day < first || day > until)
            continue;
        // A call during leave still counts for pay per event, but the next line does not make it a
        // worked day. A call on a scheduled day adds no second day, because `workedDays` is a set;
        // and calls add no minutes to hourly pay.
        ++calls;
        if (!leave.contains(day))
            workedDays.insert(day);
    }

    // The base line of the pay type.
    QJsonObject base;
    // The amount stays in minor units until `payrollLine` converts it. At a daily rate of 15000
    // minor units, 22 worked days give 330000.
    switch (payType) {
    case 1: {
        base = payrollLine(baseKind, payrollBoth(u"Daily rate", u"أجر يومي"), rate * workedDays.size(), decimals);
        base.insert(QStringLiteral("quantity"), int(workedDays.size()));
        break;
    }
    case 2: {
        // The amount uses the exact hours and the shown quantity is rounded to two decimals, so
        // the two need not multiply out: 100 minutes at 15.00 an hour pay 25.00 while the line
        // shows 1.67 hours.
        const double hours = double(minutes) / 60.0;
        base = payrollLine(baseKind, payrollBoth(u"Hourly rate", u"أجر بالساعة"), std::llround(double(rate) * hours),
                           decimals);
        base.insert(QStringLiteral("quantity"), std::round(hours * 100.0) / 100.0);
        break;
    }
    case 3: {
        base = payrollLine(baseKind, payrollBoth(u"Per event", u"أجر لكل مناسبة"), rate * calls, decimals);
        base.insert(QStringLiteral("quantity"), calls);
        break;
    }
    // The full salary, however much of the month has passed; the part lost to unpaid leave comes
    // as its own deduction line below. Any pay type other than 1 to 3 lands here too.
    default: {
        base = payrollLine(baseKind, payrollBoth(u"Monthly salary", u"راتب شهري"), rate, decimals);
        base.insert(QStringLiteral("quantity"), 1);
        break;
    }
    }
    base.insert(QStringLiteral("rate"), DemoLedger::majorUnits(rate, decimals));
    worked.lines.append(base);

    // The money collected in the period (payments less refunds) on the bookings of the member's
    // venues (every venue when the member lists none).
    const double commissionPct = pay->value(QStringLiteral("commission_pct")).toDouble();
    const QJsonValue target = pay->value(QStringLiteral("bonus_target"));
    const QJsonValue targetBonus = pay->value(QStringLiteral("bonus_amount"));
    // The productivity bonus needs both the target and its amount; with one of them missing there
    // is no bonus line.
    const bool hasTarget = !payrollAbsent(target) && !payrollAbsent(targetBonus);
    qint64 collected = 0;
    if (commissionPct > 0 || hasTarget) {
        QSet<QString> venues;
        if (const std::optional<QJsonObject> member = store().records(collections::staff, request.organizationId).find(staffId)) {
            for (const QJsonValue &venue : member->value(QStringLiteral("venue_ids")).toArray())
                venues.insert(venue.toString());
        }
        // Each venue's payments of the period: the running sum at its last day less the one
        // before its first.
        const auto paidAt = [first, last](const WorkIndex::Paid &paid) {
            // With days 1, 3, 3 and sums 100, 150, 120, a period from day 2 to day 31 has `from` 1
            // and `to` 3, and gives 120 - 100 = 20. The sums make this two searches per venue,
            // however many payments there are. The range ends at `last`, not at today.
            const qsizetype from = std::lower_bound(paid.days.cbegin(), paid.days.cend(), first) - paid.days.cbegin();
            const qsizetype to = std::upper_bound(paid.days.cbegin(), paid.days.cend(), last) - paid.days.cbegin();
            if (to <= from)
                return qint64(0);
            return paid.runningSums.at(to - 1) - (from > 0 ? paid.runningSums.at(from - 1) : qint64(0));
        };
        for (auto venue = index.paidByVenue.cbegin(); venue != index.paidByVenue.cend(); ++venue) {
            if (venues.isEmpty() || venues.contains(venue.key()))
                collected += paidAt(venue.value());
        }
        // Cut at zero after the venues are added up: refunds at one venue lower what another
        // collected, but a month with more refunds than payments gives no negative commission.
        collected = std::max<qint64>(0, collected);
    }
    if (commissionPct > 0) {
        // With 200000 minor units collected and 2.5 percent the line is 5000. It is written even
        // when nothing was collected, so the rate still shows.
        QJsonObject line = payrollLine(commissionKind, payrollBoth(u"Commission", u"عمولة"),
                                       std::llround(double(collected) * commissionPct / 100.0), decimals);
        line.insert(QStringLiteral("base"), DemoLedger::majorUnits(collected, decimals));
        line.insert(QStringLiteral("rate_pct"), commissionPct);
        worked.lines.append(line);
    }
    const qint64 allowances = minor(pay->value(QStringLiteral("allowances")));
    if (allowances > 0)
        worked.lines.append(payrollLine(allowancesKind, payrollBoth(u"Allowances", u"بدلات"), allowances, decimals));
    // Reaching the target exactly is enough, and the bonus is the same fixed amount however far
    // the target is passed.
    if (hasTarget && collected >= minor(target)) {
        QJsonObject line = payrollLine(productivityKind, payrollBoth(u"Productivity bonus", u"مكافأة الإنتاجية"),
                                       minor(targetBonus), decimals);
        line.insert(QStringLiteral("base"), DemoLedger::majorUnits(collected, decimals));
        worked.lines.append(line);
    }

    // The month's bonuses and deductions that no slip holds yet.
    const auto adjustments = [&](const DemoCollection &collection, bool bonus) {
        // An adjustment is taken when its date falls in the period, up to `last` and not just
        // today, so one dated later this month is on the draft already. One that carries a slip's
        // id is skipped, which keeps a bonus or deduction from being counted on two approved
        // slips.
        for (const QJsonObject &record : store().records(collection, request.organizationId).where(slipStaffKey, staffId)) {
            const QDate day = payrollDay(record.value(QStringLiteral("date")));
            if (!day.isValid() || day < first || day > last || !payrollAbsent(record.value(QStringLiteral("payslip_id"))))
                continue;
            QJsonObject line = payrollLine(bonus ? bonusKind : deductionKind,
                                           payrollTypeName(bonus, record.value(QStringLiteral("type")).toInt()),
                                           minor(record.value(QStringLiteral("amount"))), decimals);
            line.insert(QStringLiteral("date"), day.toString(Qt::ISODate));
            // `tieAdjustments` finds the bonus or deduction again by this id when the slip is
            // approved; without it the record would stay free for another slip.
            line.insert(QStringLiteral("reference_id"), record.value(slipIdKey));
            line.insert(QStringLiteral("note"), record.value(QStringLiteral("note")));
            worked.lines.append(line);
        }
    };
    adjustments(collections::staffBonuses, true);
    adjustments(collections::staffDeductions, false);

    // Unpaid leave comes off a monthly salary, by the calendar days of the month.
    if (payType == 0 && !unpaid.isEmpty()) {
        // A rate of 300000 and 2 unpaid days in a 30-day month take off 20000, at 10000 a day. The
        // other pay types need no such line, since leave already removed those days from the
        // worked ones. The month is read from `first`, so the period has to be a calendar month,
        // as `makeDraft` makes it.
        const int monthDays = first.daysInMonth();
        QJsonObject line = payrollLine(deductionKind, payrollBoth(u"Unpaid leave", u"إجازة بدون أجر"),
                                       std::llround(double(rate) * double(unpaid.size()) / double(monthDays)), decimals);
        line.insert(QStringLiteral("quantity"), int(unpaid.size()));
        line.insert(QStringLiteral("rate"), DemoLedger::majorUnits(std::llround(double(rate) / double(monthDays)), decimals));
        worked.lines.append(line);
    }
    return worked;
}

// Stores a new draft for the calendar month that holds `monthStart`. The draft has no lines and no
// figures, as `answer` computes them until approval. Nothing is returned, and nothing stored, for
// a staff id that does not exist. It does not check for another slip of the same month; `generate`
// does that beforehand.
std::optional<QJsonObject> PayrollRules::makeDraft(const QString &staffId, QDate monthStart, const DemoRequest &request)
{
    if (!store().records(collections::staff, request.organizationId).contains(staffId))
        return std::nullopt;
    const QDate first(monthStart.year(), monthStart.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    DemoRecords records = slips(request);
    // Counts the month's slips, cancelled ones included, so a cancelled slip's number is not given
    // out again. The third slip of March 2025 is "PS-202503-003".
    int sequence = 1;
    for (const QJsonObject &slip : records.all()) {
        if (payrollDay(slip.value(QStringLiteral("period_start"))) == first)
            ++sequence;
    }
    const std::optional<QJsonObject> member = store().records(collections::staff, request.organizationId).find(staffId);
    // The first of the member's venues is written on the slip and stays there: a later change of
    // the member's venues does not move the slip in filters and reports.
    const QJsonArray venues = member->value(QStringLiteral("venue_ids")).toArray();
    QJsonObject slip{
        {QStringLiteral("number"),
         QStringLiteral("PS-%1-%2").arg(first.toString(QStringLiteral("yyyyMM"))).arg(sequence, 3, 10, QLatin1Char('0'))},
        {slipStaffKey, staffId},
        {QStringLiteral("venue_id"), venues.isEmpty() ? QJsonValue() : venues.first()},
        {QStringLiteral("period_start"), first.toString(Qt::ISODate)},
        {QStringLiteral("period_end"), last.toString(Qt::ISODate)},
        {slipStatusKey, int(draft)},
        {QStringLiteral("note"), QJsonValue()},
        {QStringLiteral("created_by"), request.memberId},
        {QStringLiteral("created_at"), wireInstant(m_backend.now())},
    };
    // `slip` has no id here. Callers read the id from the record that `insert` returns, so that is
    // the one to pass on.
    return records.insert(slip);
}

// The methods here store draft, approved or cancelled and nothing else; partly paid and paid are
// worked out from the ledger each time. With a net of 500000, payments of 200000 give partly paid
// and 500000 give paid. That way recording or voiding a payment needs no write to the slip.
int PayrollRules::statusOf(const QJsonObject &slip, const DemoLedger::Totals &money) const
{
    const int stored = slip.value(slipStatusKey).toInt();
    if (stored != approved)
        return stored;
    const qint64 net = qint64(slip.value(QStringLiteral("net_minor")).toDouble());
    // Tested before the net, so an approved slip whose net is zero stays approved and does not
    // read as paid.
    if (money.paid() <= 0)
        return approved;
    return money.paid() < net ? partiallyPaid : paid;
}

// The one table of what may be done in which state: `answer` shows it and `refusal` enforces it. A
// member without the payroll permission gets an empty list, also on their own slips.
QJsonArray PayrollRules::actionsOf(int status, const DemoRequest &request) const
{
    if (!memberHolds(m_backend, request.memberId, PermissionKey::payroll))
        return {};
    QList<Action> actions;
    // A slip with money paid on it offers no cancel, which keeps payments from being left on a
    // cancelled slip. Cancelled slips offer nothing.
    switch (status) {
    case draft: actions = {edit, approve, cancel}; break;
    case approved: actions = {edit, recordPayment, cancel}; break;
    case partiallyPaid: actions = {recordPayment, voidPayment}; break;
    case paid: actions = {voidPayment}; break;
    default: break;
    }
    // Indexed by the number of the `Action`, so the order here has to follow that enum; moving a
    // value in one place alone would mislabel the buttons.
    static const char16_t *names[] = {u"Edit", u"Approve", u"Cancel", u"Record payment", u"Void payment"};
    QJsonArray answer;
    for (Action action : actions)
        answer.append(QJsonObject{{QStringLiteral("id"), int(action)}, {QStringLiteral("name"), QString::fromUtf16(names[action])}});
    return answer;
}

// Builds the full wire form of a stored slip. The ledger entries give the status, the status
// decides whether lines and figures are computed now or read as frozen at approval, and names of
// people, venue and position are looked up afresh. The slip itself is not changed.
QJsonObject PayrollRules::answer(const QJsonObject &slip, const DemoRequest &request)
{
    const int decimals = decimalsOf(request);
    const QString id = slip.value(slipIdKey).toString();
    const QString staffId = slip.value(slipStaffKey).toString();
    const DemoLedger ledger(store(), request.organizationId);
    // Read once and used twice, for the totals here and for the list of payments below, so both
    // show the same state of the ledger.
    const QList<DemoLedger::Entry> entries = ledger.entriesOf(id);
    const DemoLedger::Totals money = DemoLedger::sum(entries);
    const int status = statusOf(slip, money);
    // A draft follows the records: a new bonus or a changed rate shows at the next reading. From
    // approval on the stored lines count, and later changes to pay or leave no longer reach the
    // slip.
    const bool live = status == draft;

    QJsonArray lines;
    QJsonValue payType = slip.value(QStringLiteral("pay_type"));
    if (live) {
        const Worked worked = work(staffId, payrollDay(slip.value(QStringLiteral("period_start"))),
                                   payrollDay(slip.value(QStringLiteral("period_end"))), request);
        lines = worked.lines;
        payType = worked.payType;
    } else {
        lines = slip.value(slipLinesKey).toArray();
    }
    const PayrollFigures figures = payrollFiguresOf(lines, decimals);
    // A slip cancelled while still a draft never had figures stored, so it reads as no lines and
    // zeros.
    const qint64 net = live ? figures.net() : qint64(slip.value(QStringLiteral("net_minor")).toDouble());
    const qint64 paidMinor = std::max<qint64>(0, money.paid());
    // With a net of 500000 and 200000 paid this is 300000. A cancelled slip owes nothing even
    // though its net is still shown.
    const qint64 outstanding = status == cancelled ? 0 : std::max<qint64>(0, net - paidMinor);

    // The staff record may be gone; the slip is then answered with an empty name and position 0
    // and is not dropped.
    const std::optional<QJsonObject> member = store().records(collections::staff, request.organizationId).find(staffId);
    const QJsonObject shownMember = member ? request.localized(*member) : QJsonObject();
    const QString staffName = (shownMember.value(QStringLiteral("first_name")).toString() + QLatin1Char(' ')
                               + shownMember.value(QStringLiteral("last_name")).toString())
                                  .trimmed();
    const int positionId = member ? member->value(QStringLiteral("position")).toInt() : 0;
    const QJsonObject position = payrollReference(QStringLiteral("staff_positions"), positionId, request)
                                     .value_or(QJsonObject{{QStringLiteral("id"), positionId}, {QStringLiteral("name"), QString()}});
    QJsonValue venueName;
    const QString venueId = slip.value(QStringLiteral("venue_id")).toString();
    if (const std::optional<QJsonObject> venue =
            venueId.isEmpty() ? std::nullopt : store().records(collections::venues, request.organizationId).find(venueId))
        venueName = request.localized(venue->value(QStringLiteral("name")));

    QJsonArray payments;
    QJsonValue lastPaidAt;
    QJsonValue lastPaidBy;
    DemoRecords media = store().everyOrganization(collections::media);
    for (const DemoLedger::Entry &entry : entries) {
        // Charges and credits stay out of the payments list, while voided payments remain in it
        // with their time, member and reason.
        if (entry.kind != DemoLedger::EntryKind::payment)
            continue;
        const QJsonObject &details = entry.details;
        QJsonArray receipts;
        for (const QJsonValue &mediaId : details.value(QStringLiteral("media_ids")).toArray()) {
            if (const std::optional<QJsonObject> photo = media.find(mediaId.toString()))
                receipts.append(QJsonObject{{QStringLiteral("id"), photo->value(QStringLiteral("id"))},
                                            {QStringLiteral("url"), photo->value(QStringLiteral("url"))},
                                            {QStringLiteral("thumbnail_url"), photo->value(QStringLiteral("thumbnail_url"))}});
        }
        const QJsonValue paidBy = memberFullName(m_backend, details.value(QStringLiteral("recorded_by")).toString());
        const QJsonValue voidedBy = memberFullName(m_backend, details.value(QStringLiteral("voided_by")).toString());
        // `pay` stores optional texts as empty strings when they were not sent; they go out as
        // null.
        const auto text = [&details](const QString &key) {
            const QJsonValue value = details.value(key);
            return value.isString() && !value.toString().isEmpty() ? value : QJsonValue();
        };
        const int method = details.value(QStringLiteral("payment_method")).toInt();
        payments.append(QJsonObject{
            {QStringLiteral("id"), entry.id},
            {QStringLiteral("amount"), DemoLedger::majorUnits(entry.amount, decimals)},
            {QStringLiteral("payment_method"), payrollReference(QStringLiteral("payment_methods"), method, request)
                                                    .value_or(QJsonObject{{QStringLiteral("id"), method},
                                                                          {QStringLiteral("name"), QString::number(method)}})},
            {QStringLiteral("paid_at"), wireInstant(entry.at)},
            {QStringLiteral("paid_by_name"), paidBy.isString() ? paidBy : QJsonValue()},
            {QStringLiteral("paid_to"), text(QStringLiteral("paid_to"))},
            {QStringLiteral("reference"), text(QStringLiteral("reference"))},
            {QStringLiteral("note"), text(QStringLiteral("note"))},
            {QStringLiteral("expense_id"), text(QStringLiteral("expense_id"))},
            {QStringLiteral("recorded_at"), details.value(QStringLiteral("recorded_at"))},
            {QStringLiteral("voided_at"), entry.voidedAt ? QJsonValue(wireInstant(*entry.voidedAt)) : QJsonValue()},
            {QStringLiteral("voided_by_name"), entry.voidedAt && voidedBy.isString() ? voidedBy : QJsonValue()},
            {QStringLiteral("void_reason"), entry.voidedAt ? text(QStringLiteral("void_reason")) : QJsonValue()},
            {QStringLiteral("receipts"), receipts},
        });
        // A voided payment is listed but does not count as the last one. Otherwise the latest in
        // the ledger's order wins, which need not be the one with the latest date.
        if (!entry.voidedAt) {
            lastPaidAt = wireInstant(entry.at);
            lastPaidBy = paidBy.isString() ? paidBy : QJsonValue();
        }
    }

    // Listed by status number. These lists are static and shared by requests in both languages, so
    // they hold both texts and are localized at each use.
    static const QList<QJsonObject> statusNames{
        payrollBoth(u"Draft", u"مسودة"), payrollBoth(u"Approved", u"معتمد"),
        payrollBoth(u"Partly paid", u"مدفوع جزئيًا"), payrollBoth(u"Paid", u"مدفوع"), payrollBoth(u"Cancelled", u"ملغى")};
    static const QList<QJsonObject> payTypeNames{payrollBoth(u"Monthly salary", u"راتب شهري"),
                                                 payrollBoth(u"Daily rate", u"أجر يومي"),
                                                 payrollBoth(u"Hourly rate", u"أجر بالساعة"),
                                                 payrollBoth(u"Per event", u"أجر لكل مناسبة")};
    const auto named = [&request](const QJsonValue &name) { return request.localized(name); };
    // Each line's kind as the wire names it: {id, name}.
    static const QList<QJsonObject> kindNames{
        payrollBoth(u"Base pay", u"الأجر الأساسي"), payrollBoth(u"Commission", u"عمولة"),
        payrollBoth(u"Allowances", u"بدلات"),     payrollBoth(u"Productivity bonus", u"مكافأة الإنتاجية"),
        payrollBoth(u"Bonus", u"مكافأة"),          payrollBoth(u"Deduction", u"خصم")};
    QJsonArray linesAnswer;
    for (const QJsonValue &value : lines) {
        // A copy gets the {id, name} form. The stored lines keep the bare number, which
        // `payrollFiguresOf` compares to tell deductions from the rest.
        QJsonObject line = value.toObject();
        const int kind = line.value(QStringLiteral("kind")).toInt();
        line.insert(QStringLiteral("kind"), QJsonObject{{QStringLiteral("id"), kind}, {QStringLiteral("name"), kindNames.value(kind)}});
        linesAnswer.append(line);
    }
    const auto who = [this](const QJsonValue &memberId) {
        const QJsonValue name = memberFullName(m_backend, memberId.toString());
        return name.isString() ? name : QJsonValue();
    };
    const auto instantOrNull = [](const QJsonValue &value) { return value.isString() ? value : QJsonValue(); };
    QJsonValue payTypeAnswer;
    // A draft whose member has no pay in effect has a null pay type and is answered with null, as
    // is a number without a name.
    if (payType.isDouble() && payType.toInt() >= 0 && payType.toInt() < payTypeNames.size())
        payTypeAnswer = QJsonObject{{QStringLiteral("id"), payType.toInt()}, {QStringLiteral("name"), named(payTypeNames.at(payType.toInt()))}};

    // The list's summary and the payroll report read `gross`, `deductions`, `net`, `paid`,
    // `outstanding` and the status id back from this object. A renamed key would turn their totals
    // to zero without an error, because a missing value reads as 0.
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("number"), slip.value(QStringLiteral("number"))},
        {QStringLiteral("staff_id"), staffId},
        {QStringLiteral("staff_name"), staffName},
        {QStringLiteral("position"), position},
        {QStringLiteral("venue_id"), venueId.isEmpty() ? QJsonValue() : QJsonValue(venueId)},
        {QStringLiteral("venue_name"), venueName},
        {QStringLiteral("period_start"), slip.value(QStringLiteral("period_start"))},
        {QStringLiteral("period_end"), slip.value(QStringLiteral("period_end"))},
        {QStringLiteral("status"), QJsonObject{{QStringLiteral("id"), status}, {QStringLiteral("name"), named(statusNames.value(status))}}},
        {QStringLiteral("is_live"), live},
        {QStringLiteral("gross"), DemoLedger::majorUnits(live ? figures.gross : qint64(slip.value(QStringLiteral("gross_minor")).toDouble()), decimals)},
        {QStringLiteral("deductions"),
         DemoLedger::majorUnits(live ? figures.deductions : qint64(slip.value(QStringLiteral("deductions_minor")).toDouble()), decimals)},
        {QStringLiteral("net"), DemoLedger::majorUnits(net, decimals)},
        {QStringLiteral("paid"), DemoLedger::majorUnits(paidMinor, decimals)},
        {QStringLiteral("outstanding"), DemoLedger::majorUnits(outstanding, decimals)},
        {QStringLiteral("last_paid_at"), lastPaidAt},
        {QStringLiteral("last_paid_by_name"), lastPaidBy},
        {QStringLiteral("created_at"), slip.value(QStringLiteral("created_at"))},
        {QStringLiteral("pay_type"), payTypeAnswer},
        {slipLinesKey, request.localized(QJsonValue(linesAnswer))},
        {QStringLiteral("note"), slip.value(QStringLiteral("note")).isString() ? request.localized(slip.value(QStringLiteral("note"))) : QJsonValue()},
        {QStringLiteral("payments"), payments},
        {QStringLiteral("allowed_actions"), actionsOf(status, request)},
        {QStringLiteral("created_by_name"), who(slip.value(QStringLiteral("created_by")))},
        {QStringLiteral("approved_by_name"), who(slip.value(QStringLiteral("approved_by")))},
        {QStringLiteral("approved_at"), instantOrNull(slip.value(QStringLiteral("approved_at")))},
        {QStringLiteral("cancelled_by_name"), who(slip.value(QStringLiteral("cancelled_by")))},
        {QStringLiteral("cancelled_at"), instantOrNull(slip.value(QStringLiteral("cancelled_at")))},
        {QStringLiteral("cancel_reason"), instantOrNull(slip.value(QStringLiteral("cancel_reason")))},
    };
}

DemoReply PayrollRules::answered(const QJsonObject &slip, const DemoRequest &request)
{
    return DemoReply::ok(QJsonObject{{QStringLiteral("payslip"), answer(slip, request)}});
}

// Nothing returned means the action may go on. The check goes through `actionsOf`, so a route
// accepts exactly what the answer offered, judged by the ledger as it is now and not by what the
// caller last saw.
std::optional<DemoReply> PayrollRules::refusal(const QJsonObject &slip, Action action, const DemoRequest &request)
{
    const DemoLedger ledger(store(), request.organizationId);
    const int status = statusOf(slip, ledger.totalsOf(slip.value(slipIdKey).toString()));
    for (const QJsonValue &allowed : actionsOf(status, request)) {
        if (allowed.toObject().value(QStringLiteral("id")).toInt() == action)
            return std::nullopt;
    }
    return DemoReply::error(409, QStringLiteral("PAYSLIP_ACTION_NOT_ALLOWED"),
                            say(request, u"This pay slip can’t do that in its current state.",
                                u"لا يمكن تنفيذ ذلك على قسيمة الراتب في حالتها الحالية."));
}

// Marks bonuses and deductions as belonging to a slip, or frees them again. Tying goes by the
// reference ids in `lines`; untying ignores `lines` and frees whatever carries this slip's id, so
// `cancelSlip` can pass an empty list. The mark is what `work` looks at when it skips an
// adjustment.
void PayrollRules::tieAdjustments(const QJsonObject &slip, const QJsonArray &lines, bool tie, const DemoRequest &request)
{
    const QString slipId = slip.value(slipIdKey).toString();
    for (const DemoCollection *collection : {&collections::staffBonuses, &collections::staffDeductions}) {
        DemoRecords records = store().records(*collection, request.organizationId);
        QSet<QString> named;
        for (const QJsonValue &value : lines) {
            const QJsonObject line = value.toObject();
            if (line.value(QStringLiteral("reference_id")).isString())
                named.insert(line.value(QStringLiteral("reference_id")).toString());
        }
        records.update([&](QJsonObject &record) {
            const QString id = record.value(slipIdKey).toString();
            // A record that another slip already holds is left with that slip.
            if (tie && named.contains(id) && payrollAbsent(record.value(QStringLiteral("payslip_id")))) {
                record.insert(QStringLiteral("payslip_id"), slipId);
                record.insert(QStringLiteral("payslip_number"), slip.value(QStringLiteral("number")));
            } else if (!tie && record.value(QStringLiteral("payslip_id")).toString() == slipId) {
                record.insert(QStringLiteral("payslip_id"), QJsonValue());
                record.insert(QStringLiteral("payslip_number"), QJsonValue());
            }
        });
    }
}

// Computes the lines one last time and freezes them on the slip, then books the charge and ties
// the adjustments. The caller's `slip` is changed in place so that it can be answered straight
// away. `at` is handed in because seeding approves slips at past dates.
void PayrollRules::approveStored(QJsonObject &slip, const QDateTime &at, const QString &memberId, const DemoRequest &request)
{
    const int decimals = decimalsOf(request);
    const Worked worked = work(slip.value(slipStaffKey).toString(), payrollDay(slip.value(QStringLiteral("period_start"))),
                               payrollDay(slip.value(QStringLiteral("period_end"))), request);
    const PayrollFigures figures = payrollFiguresOf(worked.lines, decimals);
    slip.insert(slipLinesKey, worked.lines);
    slip.insert(QStringLiteral("pay_type"), worked.payType);
    // The figures are kept in minor units as JSON numbers, which hold whole numbers exactly up to
    // 2^53.
    slip.insert(QStringLiteral("gross_minor"), double(figures.gross));
    slip.insert(QStringLiteral("deductions_minor"), double(figures.deductions));
    slip.insert(QStringLiteral("net_minor"), double(figures.net()));
    slip.insert(slipStatusKey, int(approved));
    slip.insert(QStringLiteral("approved_by"), memberId);
    slip.insert(QStringLiteral("approved_at"), wireInstant(at));
    slips(request).replace(slip);
    // A net of zero books no charge, so there is no balance and `pay` refuses any amount on such a
    // slip.
    if (figures.net() > 0) {
        DemoLedger ledger(store(), request.organizationId);
        ledger.record(slip.value(slipIdKey).toString(), DemoLedger::EntryKind::charge, figures.net(), at);
    }
    // Has to come after `work`: once tied, these bonuses and deductions would no longer be picked
    // up as free and would be missing from the frozen lines.
    tieAdjustments(slip, worked.lines, true, request);
}

// Records one payment, for the route and for seeding alike. The checks all come before the first
// write, so a returned reply means that nothing was stored; an empty result means the payment is
// in the ledger. The caller has to make sure the slip's state allows a payment, as `slipFor` does
// for the route.
std::optional<DemoReply> PayrollRules::pay(const QJsonObject &slip, const QJsonObject &body, const QString &memberId,
                                           const DemoRequest &request)
{
    const int decimals = decimalsOf(request);
    const QJsonValue amountValue = body.value(QStringLiteral("amount"));
    // The amount has to be a JSON number; a text counts as 0 and is refused. So is one that rounds
    // to nothing, such as 0.004 with two decimals.
    const qint64 amount = amountValue.isDouble() ? std::llround(amountValue.toDouble() * std::pow(10.0, decimals)) : 0;
    if (amount <= 0)
        return invalid(request, QStringLiteral("amount"), u"Enter an amount above zero.", u"أدخل مبلغًا أكبر من صفر.");
    const int method = payrollLookupId(body.value(QStringLiteral("payment_method")));
    if (!payrollReference(QStringLiteral("payment_methods"), method, request))
        return invalid(request, QStringLiteral("payment_method"), u"Choose how it was paid.", u"اختر طريقة الدفع.");
    const QDateTime paidAt = payrollInstant(body.value(QStringLiteral("paid_at")));
    const QDate today = todayOf(request);
    // A time up to 60 seconds ahead of the server's clock still passes. The other end goes by
    // whole days in the organization's zone, so a payment at any hour of the oldest day is
    // accepted.
    if (!paidAt.isValid() || paidAt > m_backend.now().addSecs(60)
        || paidAt.toTimeZone(zoneOf(request)).date() < today.addDays(-payslipDaysBack))
        return invalid(request, QStringLiteral("paid_at"), u"Choose a time that has come, within the last two years.",
                       u"اختر وقتًا قد حلّ خلال آخر سنتين.");
    const auto text = [&body](const QString &key) { return body.value(key).toString().trimmed(); };
    if (text(QStringLiteral("paid_to")).size() > payslipPaidToLimit)
        return invalid(request, QStringLiteral("paid_to"), u"Use at most 120 characters.", u"استخدم ١٢٠ حرفًا على الأكثر.");
    if (text(QStringLiteral("reference")).size() > payslipReferenceLimit)
        return invalid(request, QStringLiteral("reference"), u"Use at most 80 characters.", u"استخدم ٨٠ حرفًا على الأكثر.");
    if (text(QStringLiteral("note")).size() > payslipTextLimit)
        return invalid(request, QStringLiteral("note"), u"Use at most 500 characters.", u"استخدم ٥٠٠ حرف على الأكثر.");
    // Missing and null both mean no expense. A text such as "true" is refused, not read as yes.
    const QJsonValue asExpense = body.value(QStringLiteral("record_as_expense"));
    if (!asExpense.isUndefined() && !asExpense.isNull() && !asExpense.isBool())
        return invalid(request, QStringLiteral("record_as_expense"), u"Say yes or no.", u"اختر نعم أو لا.");
    const QJsonArray mediaIds = body.value(QStringLiteral("media_ids")).toArray();
    DemoRecords media = store().records(collections::media, request.organizationId);
    if (mediaIds.size() > payslipReceiptLimit)
        return invalid(request, QStringLiteral("media_ids"), u"Add at most 10 receipts.", u"أضف ١٠ إيصالات على الأكثر.");
    // Each receipt has to be a stored photo of this organization, and one bad id refuses the
    // payment as a whole.
    for (const QJsonValue &id : mediaIds) {
        if (!id.isString() || !media.contains(id.toString()))
            return invalid(request, QStringLiteral("media_ids"), u"A receipt photo was not found.", u"لم يُعثر على صورة إيصال.");
    }

    const QString slipId = slip.value(slipIdKey).toString();
    DemoLedger ledger(store(), request.organizationId);
    const DemoLedger::Totals money = ledger.totalsOf(slipId);
    // Measured against the slip's balance in the ledger, not its net, so earlier payments count:
    // with 300000 left of 500000, 300000 passes and 300001 is refused.
    if (amount > money.balance())
        return invalid(request, QStringLiteral("amount"), u"That is more than is still to pay.",
                       u"هذا أكثر من المتبقي للدفع.");

    QJsonObject details{{QStringLiteral("payment_method"), method},
                        {QStringLiteral("paid_to"), text(QStringLiteral("paid_to"))},
                        {QStringLiteral("reference"), text(QStringLiteral("reference"))},
                        {QStringLiteral("note"), text(QStringLiteral("note"))},
                        {QStringLiteral("media_ids"), mediaIds},
                        {QStringLiteral("recorded_by"), memberId},
                        {QStringLiteral("recorded_at"), wireInstant(m_backend.now())},
                        {QStringLiteral("expense_id"), QJsonValue()}};
    if (asExpense.toBool()) {
        // A salary expense of the slip's venue, on the day and by the method of the payment.
        const QJsonObject shown = answer(slip, request);
        const QString name = shown.value(QStringLiteral("staff_name")).toString();
        // The first seven characters are the month: "2025-03-01" gives "2025-03".
        const QString period = slip.value(QStringLiteral("period_start")).toString().left(7);
        const QJsonObject expense = store().records(collections::expenses, request.organizationId).insert(QJsonObject{
            {QStringLiteral("reason"), salaryReasonId},
            {QStringLiteral("description"),
             QJsonObject{{QStringLiteral("en"), QStringLiteral("Salary: %1, %2").arg(name, period)},
                         {QStringLiteral("ar"), QStringLiteral("راتب: %1، %2").arg(name, period)}}},
            {QStringLiteral("amount_minor"), double(amount)},
            {QStringLiteral("spent_at"), wireInstant(paidAt)},
            {QStringLiteral("payment_method"), QString::number(method)},
            {QStringLiteral("venue_id"), slip.value(QStringLiteral("venue_id"))},
            {QStringLiteral("space_id"), QJsonValue()},
            {QStringLiteral("vendor"), name},
            {QStringLiteral("reference"), slip.value(QStringLiteral("number"))},
            {QStringLiteral("media_ids"), mediaIds},
            {QStringLiteral("status"), 0},
            {QStringLiteral("created_by"), memberId},
            {QStringLiteral("payslip_id"), slipId},
        });
        // The payment entry keeps the expense's id, which is why the expense is stored first.
        // `voidPaymentOf` finds and removes the expense by it.
        details.insert(QStringLiteral("expense_id"), expense.value(slipIdKey));
    }
    ledger.record(slipId, DemoLedger::EntryKind::payment, amount, paidAt, details);
    return std::nullopt;
}

// ---- Routes ----

std::variant<QJsonObject, DemoReply> PayrollRules::slipFor(const DemoRequest &request, std::optional<Action> action)
{
    // Common start of the routes on one slip: seeds, looks the slip up in the request's
    // organization (404 when missing), then checks the action if one is given (409 when the state
    // forbids it). What comes back is a copy, so a change has to be written with `replace`.
    ensureSeeded(request);
    const std::optional<QJsonObject> slip = slips(request).find(request.param(QStringLiteral("id")));
    if (!slip)
        return notFound(request, u"No such pay slip.", u"لا توجد قسيمة راتب بهذا المعرّف.");
    if (action) {
        if (std::optional<DemoReply> refused = refusal(*slip, *action, request))
            return *refused;
    }
    return *slip;
}

DemoReply PayrollRules::one(const DemoRequest &request)
{
    const std::variant<QJsonObject, DemoReply> slip = slipFor(request, std::nullopt);
    if (const DemoReply *refused = std::get_if<DemoReply>(&slip))
        return *refused;
    return answered(std::get<QJsonObject>(slip), request);
}

// Does not use `slipFor`, as the route is open to any member and the owner has to be checked here.
// The test for an empty own id keeps a sign-in without a staff record from matching a slip that
// has no staff id.
DemoReply PayrollRules::mine(const DemoRequest &request)
{
    ensureSeeded(request);
    const std::optional<QJsonObject> slip = slips(request).find(request.param(QStringLiteral("id")));
    const QString own = ownStaffId(request);
    // Another member's slip is as unknown as one that does not exist.
    if (!slip || own.isEmpty() || slip->value(slipStaffKey).toString() != own)
        return notFound(request, u"No such pay slip.", u"لا توجد قسيمة راتب بهذا المعرّف.");
    return answered(*slip, request);
}

DemoReply PayrollRules::approveSlip(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = slipFor(request, approve);
    if (const DemoReply *refused = std::get_if<DemoReply>(&found))
        return *refused;
    QJsonObject *slip = &std::get<QJsonObject>(found);
    // Changes the local slip as well as the stored one, so the reply shows the approved state.
    approveStored(*slip, m_backend.now(), request.memberId, request);
    return answered(*slip, request);
}

DemoReply PayrollRules::recordPaymentOf(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = slipFor(request, recordPayment);
    if (const DemoReply *refused = std::get_if<DemoReply>(&found))
        return *refused;
    QJsonObject *slip = &std::get<QJsonObject>(found);
    if (std::optional<DemoReply> refused = pay(*slip, request.body(), request.memberId, request))
        return *refused;
    // A payment leaves the slip's own record alone; `answer` reads the ledger again and finds the
    // new status and what is left to pay.
    return answered(*slip, request);
}

DemoReply PayrollRules::voidPaymentOf(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = slipFor(request, voidPayment);
    if (const DemoReply *refused = std::get_if<DemoReply>(&found))
        return *refused;
    QJsonObject *slip = &std::get<QJsonObject>(found);
    const QString reason = request.body().value(QStringLiteral("reason")).toString().trimmed();
    if (reason.isEmpty())
        return invalid(request, QStringLiteral("reason"), u"Say why the payment is voided.", u"اذكر سبب إلغاء الدفعة.");
    if (reason.size() > payslipReasonLimit)
        return invalid(request, QStringLiteral("reason"), u"Use at most 300 characters.", u"استخدم ٣٠٠ حرف على الأكثر.");
    const QString paymentId = request.param(QStringLiteral("paymentId"));
    DemoLedger ledger(store(), request.organizationId);
    // Looked for among this slip's entries, so the id of a payment on another slip, or of a
    // charge, is answered as not found.
    std::optional<DemoLedger::Entry> payment;
    for (const DemoLedger::Entry &entry : ledger.entriesOf(slip->value(slipIdKey).toString())) {
        if (entry.id == paymentId && entry.kind == DemoLedger::EntryKind::payment)
            payment = entry;
    }
    if (!payment)
        return notFound(request, u"No such payment on this pay slip.", u"لا توجد هذه الدفعة على قسيمة الراتب.");
    // Reachable while another payment on the slip still stands, since that keeps the void action
    // open.
    if (payment->voidedAt)
        return DemoReply::error(409, QStringLiteral("PAYMENT_ALREADY_VOIDED"),
                                say(request, u"This payment is already voided.", u"هذه الدفعة ملغاة من قبل."));
    // The void comes before the entry is read back: the copy changed below already holds it,
    // whereas replacing from an earlier copy would undo it.
    ledger.voidEntry(paymentId, m_backend.now());
    DemoRecords entries = store().records(collections::ledgerEntries, request.organizationId);
    if (std::optional<QJsonObject> stored = entries.find(paymentId)) {
        QJsonObject details = stored->value(QStringLiteral("details")).toObject();
        details.insert(QStringLiteral("voided_by"), request.memberId);
        details.insert(QStringLiteral("void_reason"), reason);
        stored->insert(QStringLiteral("details"), details);
        entries.replace(*stored);
    }
    // The salary expense recorded with the payment goes with it.
    const QString expenseId = payment->details.value(QStringLiteral("expense_id")).toString();
    // A payment made without an expense stores null here, which reads as empty text.
    if (!expenseId.isEmpty())
        store().records(collections::expenses, request.organizationId).remove(expenseId);
    return answered(*slip, request);
}

// Allowed for drafts and for approved slips with nothing paid. It credits the charge, marks the
// slip and frees its adjustments; the slip stays stored, and `generate` may then make another for
// the same member and month.
DemoReply PayrollRules::cancelSlip(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = slipFor(request, cancel);
    if (const DemoReply *refused = std::get_if<DemoReply>(&found))
        return *refused;
    QJsonObject *slip = &std::get<QJsonObject>(found);
    const QJsonValue given = request.body().value(QStringLiteral("reason"));
    if (!given.isUndefined() && !given.isNull() && !given.isString())
        return invalid(request, QStringLiteral("reason"), u"Write the reason as text.", u"اكتب السبب نصًا.");
    const QString reason = given.toString().trimmed();
    if (reason.size() > payslipReasonLimit)
        return invalid(request, QStringLiteral("reason"), u"Use at most 300 characters.", u"استخدم ٣٠٠ حرف على الأكثر.");
    const QDateTime now = m_backend.now();
    // What an approved slip charged is taken back, so nothing is owed on it.
    DemoLedger ledger(store(), request.organizationId);
    const QString slipId = slip->value(slipIdKey).toString();
    // A draft was never charged, so this is 0 and no credit is booked.
    const qint64 charged = ledger.totalsOf(slipId).charged;
    if (charged > 0)
        ledger.record(slipId, DemoLedger::EntryKind::credit, charged, now);
    slip->insert(slipStatusKey, int(cancelled));
    slip->insert(QStringLiteral("cancelled_by"), request.memberId);
    slip->insert(QStringLiteral("cancelled_at"), wireInstant(now));
    slip->insert(QStringLiteral("cancel_reason"), reason.isEmpty() ? QJsonValue() : QJsonValue(reason));
    slips(request).replace(*slip);
    // Frees the slip's bonuses and deductions, so the next slip covering their dates picks them up
    // again.
    tieAdjustments(*slip, {}, false, request);
    return answered(*slip, request);
}

DemoReply PayrollRules::update(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = slipFor(request, edit);
    if (const DemoReply *refused = std::get_if<DemoReply>(&found))
        return *refused;
    QJsonObject *slip = &std::get<QJsonObject>(found);
    const QJsonValue note = request.body().value(QStringLiteral("note"));
    // The note is the one thing a request can change. A body without it leaves the slip as it is,
    // while null or blank text clears it.
    if (!note.isUndefined()) {
        if (!note.isNull() && !note.isString())
            return invalid(request, QStringLiteral("note"), u"Write the note as text.", u"اكتب الملاحظة نصًا.");
        const QString text = note.toString().trimmed();
        if (text.size() > payslipTextLimit)
            return invalid(request, QStringLiteral("note"), u"Use at most 500 characters.", u"استخدم ٥٠٠ حرف على الأكثر.");
        slip->insert(QStringLiteral("note"), text.isEmpty() ? QJsonValue() : QJsonValue(text));
        slips(request).replace(*slip);
    }
    return answered(*slip, request);
}

// ---- The demo organization's slips ----

QString PayrollRules::ownStaffId(const DemoRequest &request)
{
    // Empty when the request has no member or no staff record is linked to it; should several
    // records carry the same member, the last one counts.
    QString own;
    for (const QJsonObject &member : store().records(collections::staff, request.organizationId).all()) {
        if (!request.memberId.isEmpty() && member.value(QStringLiteral("member_id")).toString() == request.memberId)
            own = member.value(slipIdKey).toString();
    }
    return own;
}

DemoReply PayrollRules::list(const DemoRequest &request)
{
    return listed(request, std::nullopt);
}

// The empty text for an unlinked sign-in is still a set filter, and it matches no slip that has a
// staff id. Passing `std::nullopt` instead would list everyone's slips, as `list` does.
DemoReply PayrollRules::mineList(const DemoRequest &request)
{
    // A sign-in linked to no team member has no slips.
    return listed(request, ownStaffId(request));
}

// Shared by both lists. Tests on stored fields run first, then the slip is answered, and the
// status and search tests use the answered values, because the paid states and the staff name are
// not stored on the slip.
DemoReply PayrollRules::listed(const DemoRequest &request, const std::optional<QString> &ownOnly)
{
    ensureSeeded(request);
    const DemoQuery query(request, DemoQuery::Days::strict);
    if (query.refusal())
        return *query.refusal();
    const QSet<int> statuses = queryNumbers(request, QStringLiteral("status"));
    const std::optional<QString> staffId = request.queryValue(QStringLiteral("staff_id"));
    const std::optional<QString> venueId = request.queryValue(QStringLiteral("venue_id"));
    const bool starting = request.queryValue(QStringLiteral("starts_in_range")).value_or(QString()) == QStringLiteral("true");
    const int decimals = decimalsOf(request);

    QList<QJsonObject> chosen;
    for (const QJsonObject &slip : slips(request).all()) {
        const QString slipStaff = slip.value(slipStaffKey).toString();
        if ((ownOnly && slipStaff != *ownOnly) || (staffId && !staffId->isEmpty() && slipStaff != *staffId))
            continue;
        if (venueId && !venueId->isEmpty() && slip.value(QStringLiteral("venue_id")).toString() != *venueId)
            continue;
        const QDate first = payrollDay(slip.value(QStringLiteral("period_start")));
        const QDate last = payrollDay(slip.value(QStringLiteral("period_end")));
        // By default a slip counts when its period touches the range: 15 March to 15 April finds
        // the March and April slips. With `starts_in_range` its first day has to lie inside, which
        // leaves April alone.
        if (query.dated() && !(starting ? query.covers(first) : query.overlaps(first, last)))
            continue;
        const QJsonObject shown = answer(slip, request);
        if (!statuses.isEmpty() && !statuses.contains(shown.value(slipStatusKey).toObject().value(slipIdKey).toInt()))
            continue;
        if (!query.found({shown.value(QStringLiteral("staff_name")).toString(), shown.value(QStringLiteral("number")).toString()}))
            continue;
        chosen.append(shown);
    }
    // Newest month first, then by number. Both compare as text, which works because ISO days and
    // numbers padded with zeros sort in their natural order.
    std::stable_sort(chosen.begin(), chosen.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const QString aStart = a.value(QStringLiteral("period_start")).toString();
        const QString bStart = b.value(QStringLiteral("period_start")).toString();
        return aStart != bStart ? aStart > bStart
                                : a.value(QStringLiteral("number")).toString() < b.value(QStringLiteral("number")).toString();
    });

    // The summary counts what is owed: a cancelled slip owes nothing and is left out.
    const double factor = std::pow(10.0, decimals);
    qint64 gross = 0, deductions = 0, net = 0, paidTotal = 0, outstanding = 0;
    int count = 0;
    // Runs over the chosen slips before paging, so the summary is the same on each page.
    for (const QJsonObject &slip : chosen) {
        if (slip.value(slipStatusKey).toObject().value(slipIdKey).toInt() == cancelled)
            continue;
        const auto minor = [&slip, factor](const char *key) {
            return qint64(std::llround(slip.value(QLatin1String(key)).toDouble() * factor));
        };
        gross += minor("gross");
        deductions += minor("deductions");
        net += minor("net");
        paidTotal += minor("paid");
        outstanding += minor("outstanding");
        ++count;
    }
    const QJsonObject summary{
        {QStringLiteral("gross"), DemoLedger::majorUnits(gross, decimals)},
        {QStringLiteral("deductions"), DemoLedger::majorUnits(deductions, decimals)},
        {QStringLiteral("net"), DemoLedger::majorUnits(net, decimals)},
        {QStringLiteral("paid"), DemoLedger::majorUnits(paidTotal, decimals)},
        {QStringLiteral("outstanding"), DemoLedger::majorUnits(outstanding, decimals)},
        {QStringLiteral("slips"), count},
    };
    const DemoReply page = query.page(QStringLiteral("payslips"), chosen);
    if (page.status != 200)
        return page;
    // `page` returns a finished reply, so its body is opened again to put the summary beside the
    // slips, and the paging data in `meta` is passed on unchanged.
    const QJsonObject envelope = QJsonDocument::fromJson(page.body).object();
    QJsonObject data = envelope.value(QStringLiteral("data")).toObject();
    data.insert(QStringLiteral("summary"), summary);
    return DemoReply::ok(data, envelope.value(QStringLiteral("meta")).toObject());
}

// Makes a draft for each active member who has pay in effect and no standing slip for the month,
// at one venue if one is given. The others are reported in `skipped` with a reason, so asking
// twice makes no second slip.
DemoReply PayrollRules::generate(const DemoRequest &request)
{
    ensureSeeded(request);
    const QJsonObject body = request.body();
    const QString monthText = body.value(QStringLiteral("month")).toString();
    const QDate first = QDate::fromString(monthText + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    // The added day makes a full date to parse, and the length test holds the input to the seven
    // characters of YYYY-MM.
    if (monthText.size() != 7 || !first.isValid())
        return invalid(request, QStringLiteral("month"), u"Give the month as YYYY-MM.", u"اكتب الشهر بالصيغة YYYY-MM.");
    const QJsonValue venueValue = body.value(QStringLiteral("venue_id"));
    std::optional<QString> venueId;
    if (!payrollAbsent(venueValue)) {
        // Through a variant, so an id sent as the number 3 and one sent as "3" are the same; the
        // members' venue ids are read that way below.
        venueId = venueValue.toVariant().toString();
        if (!store().records(collections::venues, request.organizationId).contains(*venueId))
            return invalid(request, QStringLiteral("venue_id"), u"No such venue.", u"لا يوجد مكان بهذا المعرّف.");
    }
    const QDate last = first.addMonths(1).addDays(-1);
    QSet<QString> covered;
    for (const QJsonObject &slip : slips(request).all()) {
        // The stored status is enough here, because cancelled is stored and not worked out. A
        // cancelled slip does not cover its member.
        if (payrollDay(slip.value(QStringLiteral("period_start"))) == first && slip.value(slipStatusKey).toInt() != cancelled)
            covered.insert(slip.value(slipStaffKey).toString());
    }
    static const QList<QJsonObject> reasonNames{payrollBoth(u"No pay in effect", u"لا أجر ساري"),
                                                payrollBoth(u"Has a pay slip", u"له قسيمة راتب")};
    QJsonArray made;
    QJsonArray skipped;
    for (const QJsonObject &member : store().records(collections::staff, request.organizationId).all()) {
        if (!member.value(QStringLiteral("is_active")).toBool())
            continue;
        if (venueId) {
            bool works = false;
            for (const QJsonValue &venue : member.value(QStringLiteral("venue_ids")).toArray())
                works = works || venue.toVariant().toString() == *venueId;
            if (!works)
                continue;
        }
        const QString staffId = member.value(slipIdKey).toString();
        // Stays -1 when a slip is to be made; otherwise it is the place in `reasonNames`. The
        // existing slip is tested first, which spares working out pay for those members.
        int reason = -1;
        if (covered.contains(staffId))
            reason = 1;
        else if (work(staffId, first, last, request).payType.isNull())
            reason = 0;
        if (reason >= 0) {
            const QJsonObject shown = request.localized(member);
            skipped.append(QJsonObject{
                {QStringLiteral("staff_id"), staffId},
                {QStringLiteral("staff_name"), (shown.value(QStringLiteral("first_name")).toString() + QLatin1Char(' ')
                                                + shown.value(QStringLiteral("last_name")).toString())
                                                   .trimmed()},
                {QStringLiteral("reason"), QJsonObject{{QStringLiteral("id"), reason},
                                                       {QStringLiteral("name"), request.localized(reasonNames.at(reason))}}},
            });
            continue;
        }
        // `makeDraft` counts the stored slips again on each call, so the numbers rise by one
        // within this loop.
        if (const std::optional<QJsonObject> slip = makeDraft(staffId, first, request))
            made.append(answer(*slip, request));
    }
    return DemoReply::ok(QJsonObject{{QStringLiteral("payslips"), made}, {QStringLiteral("skipped"), skipped}});
}

// Fills the seed organization with past slips, once. Its drafts, approvals and payments go through
// the same methods as real requests, with past instants handed in, so ledger, expenses and tied
// adjustments come out consistent.
void PayrollRules::ensureSeeded(const DemoRequest &request)
{
    if (request.organizationId != DemoStore::seedOrganization() || store().isMade(QStringLiteral("payroll")))
        return;
    // The bookings first: their seeding runs this one in its turn, among what is made with them
    // (before their events are stored), so the slips are the same whoever asks first.
    if (BookingRules *bookings = m_backend.bookingRules())
        bookings->seededBookings(request);
    // Reading the bookings above may have run this very method through the hook set in
    // `registerPayrollRoutes`; the mark is then taken and this outer call stops. Marking before
    // the work also keeps calls made further down from seeding again.
    if (!store().markMade(QStringLiteral("payroll")))
        return;
    // The last four whole months: the latest still drafts (its bonuses and deductions stay free),
    // the one before approved, some of it partly paid and one cancelled, then paid ones with a few
    // partly paid, the oldest paid with one slip cancelled before approval.
    const QTimeZone zone = zoneOf(request);
    const QDate today = todayOf(request);
    const QDate thisMonth(today.year(), today.month(), 1);
    const QList<QJsonObject> team = store().records(collections::staff, request.organizationId).all();
    // Built once and then held, as each slip stored below moves the change count and would
    // otherwise have the index rebuilt for each member. The held index stays right because salary
    // payments are not on bookings and so are not part of it. The guard lets go on any way out.
    workIndexOf(request);
    m_indexHeld = true;
    const auto release = qScopeGuard([this] { m_indexHeld = false; });
    // Oldest month first: with today in June the months are February, March, April and May.
    for (int monthsBack = 4; monthsBack >= 1; --monthsBack) {
        const QDate first = thisMonth.addMonths(-monthsBack);
        const QDate last = first.addMonths(1).addDays(-1);
        // For February 2025 approval falls on 1 March at 09:00 and payment on 2 March at 11:00, in
        // the organization's zone. Payments are made for the months two or more back, so these
        // times have passed and `pay` accepts them.
        const QDateTime approvedAt(last.addDays(1), QTime(9, 0), zone);
        const QDateTime paidAt(last.addDays(2), QTime(11, 0), zone);
        // Counts from 1 the members who have pay in effect. The choices below go by this number,
        // so the same team gives the same mix of states.
        int index = 0;
        for (const QJsonObject &member : team) {
            if (!member.value(QStringLiteral("is_active")).toBool())
                continue;
            const QString staffId = member.value(slipIdKey).toString();
            if (work(staffId, first, last, request).payType.isNull())
                continue;
            std::optional<QJsonObject> slip = makeDraft(staffId, first, request);
            ++index;
            if (!slip || monthsBack == 1)
                continue;
            // Cancelled before approval: nothing was charged or tied yet, so there is no credit to
            // book and nothing to free.
            if (monthsBack == 4 && index == 5) {
                slip->insert(slipStatusKey, int(cancelled));
                slip->insert(QStringLiteral("cancelled_by"), request.memberId);
                slip->insert(QStringLiteral("cancelled_at"), wireInstant(approvedAt));
                slip->insert(QStringLiteral("cancel_reason"),
                             QJsonObject{{QStringLiteral("en"), QStringLiteral("Made twice; the other slip stands.")},
                                         {QStringLiteral("ar"), QStringLiteral("أُنشئت مرتين؛ القسيمة الأخرى هي المعتمدة.")}});
                slips(request).replace(*slip);
                continue;
            }
            approveStored(*slip, approvedAt, request.memberId, request);
            // Cancelled after approval: the same steps as `cancelSlip` (credit the charge, mark
            // the slip, free the adjustments), done here a day after the approval and not at the
            // current time.
            if (monthsBack == 2 && index == 3) {
                DemoLedger ledger(store(), request.organizationId);
                const QString slipId = slip->value(slipIdKey).toString();
                const qint64 charged = ledger.totalsOf(slipId).charged;
                if (charged > 0)
                    ledger.record(slipId, DemoLedger::EntryKind::credit, charged, approvedAt.addDays(1));
                slip->insert(slipStatusKey, int(cancelled));
                slip->insert(QStringLiteral("cancelled_by"), request.memberId);
                slip->insert(QStringLiteral("cancelled_at"), wireInstant(approvedAt.addDays(1)));
                slip->insert(QStringLiteral("cancel_reason"), QJsonValue());
                slips(request).replace(*slip);
                tieAdjustments(*slip, {}, false, request);
                continue;
            }
            const qint64 net = qint64(slip->value(QStringLiteral("net_minor")).toDouble());
            if (net <= 0)
                continue;
            // Two months back, members 1, 5, 9 and so on are partly paid and the rest are left
            // unpaid. Three months back, members 2, 6, 10 and so on are partly paid and the rest
            // in full. Four months back the payments are full.
            const bool partly = (monthsBack == 2 && index % 4 == 1) || (monthsBack == 3 && index % 4 == 2);
            const bool unpaid = monthsBack == 2 && !partly;
            if (unpaid)
                continue;
            // Whole-number halving: a net of 333333 minor units gives 166666.
            const qint64 amount = partly ? net / 2 : net;
            const int decimals = decimalsOf(request);
            // The same shape a request sends, with the amount in major units, which `pay` rounds
            // back to minor ones. Each third member gets method 0 and no reference, and each fifth
            // has no expense recorded.
            const QJsonObject body{
                {QStringLiteral("amount"), DemoLedger::majorUnits(amount, decimals)},
                {QStringLiteral("payment_method"), index % 3 == 0 ? 0 : 1},
                {QStringLiteral("paid_at"), wireInstant(paidAt)},
                {QStringLiteral("reference"), index % 3 == 0 ? QString() : QStringLiteral("TRF-%1-%2").arg(first.toString(QStringLiteral("yyMM"))).arg(index)},
                {QStringLiteral("record_as_expense"), index % 5 != 0},
            };
            // The result is not looked at: if the payment were refused, the slip would simply stay
            // approved with nothing paid.
            pay(*slip, body, request.memberId, request);
        }
    }
}

} // namespace velmora::demo
