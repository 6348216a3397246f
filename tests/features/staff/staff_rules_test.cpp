// The staff rules without a request: the details rule and name, which spans a week's schedule
// covers and which schedules save, the time-off and pay input rules, the bodies and queries the
// mappers write, and the labels (pay, bonus, deduction, time off, gender, tabs, crew warnings) in
// both languages.

#include "features/staff/data/staff_mapper.h"
#include "features/staff/domain/staff.h"
#include "features/staff/presentation/staff_labels.h"
#include "network/data_exception.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/kit_localizations.h"
#include "support/test_support.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

using Reasons = QMap<QString, ValidationReason>;

// Flattens a validation result into a map from field key to reason, so a row can state its whole
// expected outcome in one value. A null failure gives an empty map, which is why the passing rows
// expect `Reasons{}`. The maps are compared as a whole, so an unexpected extra field fails a row
// just as a missing one does.
Reasons reasonsOf(const ValidationFailurePtr &failure)
{
    Reasons reasons;
    if (failure) {
        for (const auto &[field, reason] : failure->reasons())
            reasons.insert(field, reason);
    }
    return reasons;
}

// The one currency behind every amount in these tests; `sr()` builds all of them from it.
const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// Takes major units: `sr(300.5)` is the amount that `payBodies()` expects back in the JSON as
// 300.5.
Money sr(double major)
{
    return Money::fromMajor(major, sar);
}

// Leaving `email` out gives an input with no e-mail at all, which is a different input from a
// blank one. The body rows use both and expect the same result: no "email" key.
AccessInput accessOf(UserRole role, QSet<PermissionKey> permissions, std::optional<QString> email = std::nullopt)
{
    AccessInput input;
    input.role = role;
    input.permissions = std::move(permissions);
    input.email = std::move(email);
    return input;
}

// The smallest set of details that passes: names, phone and position are the fields the rule
// requires. Rows start from this and break one thing at a time, so an expected reason can only
// come from that change.
StaffDetails validDetails()
{
    StaffDetails details;
    details.firstName = QStringLiteral("Sara");
    details.lastName = QStringLiteral("Al-Harbi");
    details.phone = QStringLiteral("+966 50 123 4567");
    details.positionId = QStringLiteral("3");
    return details;
}

// Wall-clock times of the week of Monday 2026-03-09.
WallClock at(int day, int hour, int minute = 0, int second = 0)
{
    // Year and month are fixed, so the day alone picks the weekday: 9 is Monday, 13 Friday, 14
    // Saturday, 15 Sunday, and 16 is already the Monday of the following week.
    return WallClock::of(2026, 3, day, hour, minute, second);
}

// Keys run from Monday 1 to Sunday 7, unlike the wire, where Sunday is 0. A day missing from the
// map is a day off. `set` is switched on along with the hours, so this is a schedule somebody
// filled in rather than a default one.
WorkSchedule weekOf(QMap<int, DailyTimeRange> hours)
{
    WorkSchedule schedule;
    schedule.hours = std::move(hours);
    schedule.set = true;
    return schedule;
}

// An end before the start runs into the next day, and an end equal to the start means 24 hours:
// `hoursOf(18, 2)` lasts eight hours and `hoursOf(10, 10)` lasts until 10:00 the next day.
DailyTimeRange hoursOf(int startHour, int endHour)
{
    return DailyTimeRange{LocalTime(startHour, 0), LocalTime(endHour, 0)};
}

// Holds only the start date, pay type and rate. Commission, allowances, bonus and note stay unset,
// so a row that sets one of them tests just that field.
CompensationInput validPay()
{
    CompensationInput input;
    input.effectiveFrom = QDate(2026, 4, 1);
    input.payType = PayType::monthly;
    input.rate = sr(6500);
    return input;
}

} // namespace

// Qt Test passes row values through Qt's meta-type system, so a struct used as a column type has
// to be known there. The macro specialises a global template, so it must stand outside the
// anonymous namespace and use qualified names.
Q_DECLARE_METATYPE(velmora::StaffDetails)
Q_DECLARE_METATYPE(velmora::WorkSchedule)
Q_DECLARE_METATYPE(velmora::WallClockSpan)
Q_DECLARE_METATYPE(velmora::CompensationInput)
Q_DECLARE_METATYPE(velmora::StaffFilter)
Q_DECLARE_METATYPE(velmora::AccessInput)

class StaffRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls a slot ending in `_data` first and then runs the slot of the same name once
    // per row. The names given to `addColumn` must match the `QFETCH` variables in both spelling
    // and type, and each row must stream its values in column order.
    void names_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("name");
        // Each part is trimmed before joining, and the single space appears only when both parts
        // have text. " Sara " and " Al-Harbi" give "Sara Al-Harbi", while a lone first name
        // carries no trailing space.
        QTest::newRow("both") << " Sara " << " Al-Harbi" << "Sara Al-Harbi";
        QTest::newRow("no last name") << "  Sara  " << "" << "Sara";
        QTest::newRow("no first name") << "" << "Al-Harbi " << "Al-Harbi";
        QTest::newRow("neither") << "  " << "" << "";
    }
    void names()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, name);
        StaffDetails details;
        details.firstName = first;
        details.lastName = last;
        QCOMPARE(details.name(), name);
    }

    // Every rule of the details, the first reason per key; birth dates against 2026-03-10.
    void detailsRule_data()
    {
        QTest::addColumn<StaffDetails>("details");
        QTest::addColumn<Reasons>("reasons");
        // Exactly the longest name that passes; the row after next adds one character and expects
        // `tooLong`.
        const QString long100 = QString(100, QLatin1Char('a'));
        QTest::newRow("valid") << validDetails() << Reasons{};
        // The same variable is changed from row to row, and each row keeps a copy of its state at
        // that moment. Assigning `validDetails()` again drops earlier changes; where that is
        // missing, the row builds on the one before it on purpose.
        StaffDetails d = validDetails();
        d.firstName = long100;
        QTest::newRow("first name of 100") << d << Reasons{};
        d.firstName = long100 + QLatin1Char('a');
        QTest::newRow("first name of 101") << d << Reasons{{"firstName", ValidationReason::tooLong}};
        // Only spaces counts as empty, so both names report `required` and no other reason.
        d.firstName = QStringLiteral("   ");
        d.lastName.clear();
        QTest::newRow("blank names: required only")
            << d << Reasons{{"firstName", ValidationReason::required}, {"lastName", ValidationReason::required}};
        d = validDetails();
        // The raw text is 104 characters long, but 100 remain after trimming, so it passes.
        d.firstName = QStringLiteral("  ") + long100 + QStringLiteral("  ");
        QTest::newRow("length counts the trimmed text") << d << Reasons{};
        // A leading plus is optional, and spaces and hyphens between digits are accepted. The
        // number itself goes into the row's name, so a failing row shows which one it was.
        for (const char *phone : {"+971 50-123 4567", "0501234567", "+1234567"}) {
            d = validDetails();
            d.phone = QString::fromLatin1(phone);
            // The pointer from `qPrintable` is valid only until the end of this statement. That is
            // enough, because `newRow` copies the tag.
            QTest::newRow(qPrintable(QStringLiteral("phone %1 passes").arg(QLatin1String(phone)))) << d << Reasons{};
        }
        // One cause each: too few digits, a hyphen at the end, letters, a hyphen at the start, and
        // 21 digits. The overlong number also reports `invalidFormat`, not `tooLong`.
        for (const char *phone : {"12345", "+1234567-", "abc1234567", "-1234567", "123456789012345678901"}) {
            d = validDetails();
            d.phone = QString::fromLatin1(phone);
            QTest::newRow(qPrintable(QStringLiteral("phone %1 fails").arg(QLatin1String(phone))))
                << d << Reasons{{"phone", ValidationReason::invalidFormat}};
        }
        d = validDetails();
        d.phone = QStringLiteral("  ");
        QTest::newRow("no phone") << d << Reasons{{"phone", ValidationReason::required}};
        d = validDetails();
        // "@example.com" has 12 characters, so 188 in front of it make exactly 200, the longest
        // address that passes. With 189 the total is 201.
        d.email = QString(188, QLatin1Char('a')) + QStringLiteral("@example.com");
        QTest::newRow("e-mail of 200") << d << Reasons{};
        d.email = QString(189, QLatin1Char('a')) + QStringLiteral("@example.com");
        QTest::newRow("e-mail of 201") << d << Reasons{{"email", ValidationReason::tooLong}};
        // With no "@" and 201 characters this breaks both e-mail rules. The format reason wins,
        // since a field reports one reason.
        d.email = QString(201, QLatin1Char('a'));
        QTest::newRow("invalid and too long: invalid only") << d << Reasons{{"email", ValidationReason::invalidEmail}};
        d.email = QString();
        QTest::newRow("empty e-mail passes") << d << Reasons{};
        d = validDetails();
        // An absent position and an empty one, in the next row, are treated alike: both are
        // `required`.
        d.positionId.reset();
        QTest::newRow("no position") << d << Reasons{{"position", ValidationReason::required}};
        d.positionId = QString();
        QTest::newRow("empty position") << d << Reasons{{"position", ValidationReason::required}};
        d = validDetails();
        // Three fields fail at once, which shows that validation goes through all fields and does
        // not stop at the first failure.
        d.notes = QString(1001, QLatin1Char('n'));
        d.emergencyContactName = QString(121, QLatin1Char('e'));
        d.address = QString(301, QLatin1Char('r'));
        QTest::newRow("long notes, contact and address")
            << d
            << Reasons{{"notes", ValidationReason::tooLong},
                       {"emergencyContactName", ValidationReason::tooLong},
                       {"address", ValidationReason::tooLong}};
        d = validDetails();
        // The emergency phone must look like a number when it has text, but unlike the member's
        // own phone it may be blank.
        d.emergencyContactPhone = QStringLiteral("call me");
        QTest::newRow("emergency phone not a number")
            << d << Reasons{{"emergencyContactPhone", ValidationReason::invalidFormat}};
        d.emergencyContactPhone = QStringLiteral("  ");
        QTest::newRow("blank emergency phone passes") << d << Reasons{};
        d = validDetails();
        // The same day that `detailsRule()` passes as today. A birth date has to lie before today,
        // so the 10th is refused and the 9th passes.
        d.birthDate = QDate(2026, 3, 10);
        QTest::newRow("born today") << d << Reasons{{"birthDate", ValidationReason::outOfRange}};
        d.birthDate = QDate(2026, 3, 9);
        QTest::newRow("born yesterday") << d << Reasons{};
    }
    void detailsRule()
    {
        QFETCH(StaffDetails, details);
        QFETCH(Reasons, reasons);
        // Today is handed in as a fixed date instead of being read from the clock, so the two
        // birth date rows give the same result whenever the test runs.
        QCOMPARE(reasonsOf(details.validate(QDate(2026, 3, 10))), reasons);
    }

    // The access rule: a role, never owner; permissions unless the role opens everything; an
    // e-mail that is one, at most 200 characters once trimmed.
    void accessRule_data()
    {
        QTest::addColumn<AccessInput>("input");
        QTest::addColumn<Reasons>("reasons");
        QTest::newRow("staff with a permission") << accessOf(UserRole::staff, {PermissionKey::tasks}) << Reasons{};
        QTest::newRow("admin without permissions") << accessOf(UserRole::admin, {}) << Reasons{};
        QTest::newRow("staff without permissions")
            << accessOf(UserRole::staff, {}) << Reasons{{"permissions", ValidationReason::notEnough}};
        // The owner role is refused by itself. The empty permission set adds no second reason
        // here, although the same empty set is refused for staff.
        QTest::newRow("owner: refused, permissions not asked")
            << accessOf(UserRole::owner, {}) << Reasons{{"role", ValidationReason::outOfRange}};
        // `UserRole::unknown` stands for a role not chosen yet. It does not excuse the missing
        // permissions, so both reasons come back together.
        QTest::newRow("no role: required, and permissions")
            << accessOf(UserRole::unknown, {})
            << Reasons{{"role", ValidationReason::required}, {"permissions", ValidationReason::notEnough}};
        // 188 characters plus the 12 of "@example.com" make 200, the limit. The first row using it
        // adds four spaces, which are trimmed before counting; the second puts one more letter in
        // front and reaches 201.
        const QString at188 = QString(188, QLatin1Char('a')) + QStringLiteral("@example.com");
        QTest::newRow("e-mail of 200 with spaces around")
            << accessOf(UserRole::sales, {PermissionKey::bookings}, "  " + at188 + "  ") << Reasons{};
        QTest::newRow("e-mail of 201")
            << accessOf(UserRole::sales, {PermissionKey::bookings}, "a" + at188)
            << Reasons{{"email", ValidationReason::tooLong}};
        QTest::newRow("not an e-mail")
            << accessOf(UserRole::sales, {PermissionKey::bookings}, QStringLiteral("sara@"))
            << Reasons{{"email", ValidationReason::invalidEmail}};
        QTest::newRow("blank e-mail passes")
            << accessOf(UserRole::sales, {PermissionKey::bookings}, QStringLiteral("  ")) << Reasons{};
    }
    void accessRule()
    {
        QFETCH(AccessInput, input);
        QFETCH(Reasons, reasons);
        QCOMPARE(reasonsOf(input.validate()), reasons);
    }

    // The grant and change bodies of each role: the role's number, the permissions ascending as
    // numbers, the trimmed e-mail only when there is one; a change sends no member and no e-mail.
    void accessBodies_data()
    {
        QTest::addColumn<AccessInput>("input");
        QTest::addColumn<QJsonObject>("grant");
        QTest::addColumn<QJsonObject>("change");
        // The permissions are deliberately out of order, and a `QSet` has no fixed order anyway.
        // `QJsonArray` comparison depends on order, so the row passes only if the mapper sorts the
        // numbers: 0, 11, 17.
        const AccessInput sales{UserRole::sales,
                                {PermissionKey::payroll, PermissionKey::dashboard, PermissionKey::staff},
                                QStringLiteral("  sara@example.com ")};
        QTest::newRow("sales")
            << sales
            << QJsonObject{{"staff_id", "stf-1"}, {"email", "sara@example.com"}, {"role", 2},
                           {"permissions", QJsonArray{0, 11, 17}}}
            << QJsonObject{{"role", 2}, {"permissions", QJsonArray{0, 11, 17}}};
        // An empty permission set is still sent, as an empty array. The missing e-mail is
        // different: its key is absent from the body.
        QTest::newRow("admin, nothing ticked, no e-mail")
            << accessOf(UserRole::admin, {}, std::nullopt)
            << QJsonObject{{"staff_id", "stf-1"}, {"role", 1}, {"permissions", QJsonArray{}}}
            << QJsonObject{{"role", 1}, {"permissions", QJsonArray{}}};
        // A blank e-mail counts as none, so the grant has no "email" key, as in the row above.
        QTest::newRow("finance with the last areas, blank e-mail")
            << accessOf(UserRole::finance, {PermissionKey::galleries, PermissionKey::staffCompensation}, QStringLiteral("  "))
            << QJsonObject{{"staff_id", "stf-1"}, {"role", 3}, {"permissions", QJsonArray{16, 20}}}
            << QJsonObject{{"role", 3}, {"permissions", QJsonArray{16, 20}}};
        QTest::newRow("operations") << accessOf(UserRole::operations, {PermissionKey::tasks})
                                    << QJsonObject{{"staff_id", "stf-1"}, {"role", 4}, {"permissions", QJsonArray{8}}}
                                    << QJsonObject{{"role", 4}, {"permissions", QJsonArray{8}}};
        QTest::newRow("staff") << accessOf(UserRole::staff, {PermissionKey::calendar})
                               << QJsonObject{{"staff_id", "stf-1"}, {"role", 5}, {"permissions", QJsonArray{1}}}
                               << QJsonObject{{"role", 5}, {"permissions", QJsonArray{1}}};
    }
    void accessBodies()
    {
        QFETCH(AccessInput, input);
        QFETCH(QJsonObject, grant);
        QFETCH(QJsonObject, change);
        const StaffMapper mapper;
        // The member's id comes in as a separate argument, since `AccessInput` does not carry it.
        // `accessToJson` takes no id, and its body holds none.
        QCOMPARE(mapper.newAccessToJson(QStringLiteral("stf-1"), input), grant);
        QCOMPARE(mapper.accessToJson(input), change);
    }

    // An unknown role has no wire number, so the mapper throws instead of sending an invented one.
    // An unknown time-off type behaves differently: `timeOffBodiesAndQuery()` expects its key to
    // be left out.
    void anUnknownRoleCannotBeWritten()
    {
        try {
            (void)StaffMapper().accessToJson(accessOf(UserRole::unknown, {PermissionKey::tasks}));
            // Reached only when nothing was thrown. Without it the test would pass silently if the
            // mapper wrote the role.
            QFAIL("an unknown role was written");
        } catch (const ContractException &error) {
            QCOMPARE(error.message(), QStringLiteral("UserRole.unknown has no number in UserRole."));
        }
    }

    // The birth date rule needs a day to compare with. Given none, it is skipped, so even a date
    // in 2030 passes and the result is a null failure.
    void birthDateNeedsToday()
    {
        StaffDetails details = validDetails();
        details.birthDate = QDate(2030, 1, 1);
        QVERIFY(details.validate(std::nullopt) == nullptr);
    }

    // Monday 9–17, Friday 18–02 (past midnight), Sunday 10–10 (24 hours); the rest off.
    void covers_data()
    {
        QTest::addColumn<WallClockSpan>("span");
        QTest::addColumn<bool>("covered");
        // Both ends of the window belong to it: 9:00 to 17:00 is covered, while 8:59 or 17:01 is
        // not.
        QTest::newRow("Monday's window exactly") << WallClockSpan{at(9, 9), at(9, 17)} << true;
        QTest::newRow("a minute early") << WallClockSpan{at(9, 8, 59), at(9, 12)} << false;
        QTest::newRow("a minute late") << WallClockSpan{at(9, 12), at(9, 17, 1)} << false;
        // Times are compared by the minute, so 17:00:45 counts as 17:00 and still fits a window
        // that ends at 17:00.
        QTest::newRow("seconds are ignored") << WallClockSpan{at(9, 12), at(9, 17, 0, 45)} << true;
        // Saturday the 14th has no hours of its own. The span is covered by the window that began
        // on Friday the 13th at 18:00 and runs to 02:00, so the previous day's window has to be
        // considered too.
        QTest::newRow("Saturday small hours, through Friday") << WallClockSpan{at(14, 0, 30), at(14, 1, 30)} << true;
        QTest::newRow("Friday evening into Saturday") << WallClockSpan{at(13, 20), at(14, 2)} << true;
        QTest::newRow("past Friday's end") << WallClockSpan{at(14, 1), at(14, 3)} << false;
        QTest::newRow("Tuesday is off") << WallClockSpan{at(10, 10), at(10, 11)} << false;
        // Equal ends make Sunday's window last from the 15th at 10:00 to the 16th at 10:00, and a
        // span that fills it exactly is covered.
        QTest::newRow("Sunday's 24 hours, to Monday 10:00") << WallClockSpan{at(15, 10), at(16, 10)} << true;
        // Monday's own window of 9 to 17 is open at 10:01, yet the span is not covered: one single
        // window has to hold all of it, even where two windows overlap.
        QTest::newRow("a minute past Sunday's 24 hours") << WallClockSpan{at(15, 10), at(16, 10, 1)} << false;
        QTest::newRow("before Sunday's start") << WallClockSpan{at(15, 9, 59), at(15, 12)} << false;
    }
    void covers()
    {
        QFETCH(WallClockSpan, span);
        QFETCH(bool, covered);
        const WorkSchedule week = weekOf({{1, hoursOf(9, 17)}, {5, hoursOf(18, 2)}, {7, hoursOf(10, 10)}});
        QCOMPARE(week.covers(span), covered);
    }

    // The span runs from Monday 16:00 to Tuesday 10:00. Each end falls inside a working window,
    // but neither window holds the whole span, so checking only the two ends would give the wrong
    // answer.
    void twoWindowsNeverJoin()
    {
        const WorkSchedule week = weekOf({{1, hoursOf(8, 18)}, {2, hoursOf(8, 18)}});
        QVERIFY(!week.covers(WallClockSpan{at(9, 16), at(10, 10)}));
        // A schedule without hours covers nothing; it is not read as "available at any time".
        QVERIFY(!WorkSchedule().covers(WallClockSpan{at(9, 12), at(9, 13)}));
        QCOMPARE(week.on(1), hoursOf(8, 18));
        // A day off gives no value, which keeps it apart from a day with equal ends, meaning 24
        // hours.
        QCOMPARE(week.on(3), std::nullopt);
    }

    // The week's minutes: every working day's length, past midnight and 24-hour days included.
    void weekly_data()
    {
        QTest::addColumn<WorkSchedule>("week");
        QTest::addColumn<int>("minutes");
        // 9:00 to 17:30 is eight and a half hours, or 510 minutes, so the minutes of the end time
        // have to be counted as well as its hours.
        const DailyTimeRange halfPast{LocalTime(9, 0), LocalTime(17, 30)};
        QTest::newRow("no days") << WorkSchedule() << 0;
        QTest::newRow("five days of 9 to 17:30")
            << weekOf({{1, halfPast}, {2, halfPast}, {3, halfPast}, {4, halfPast}, {5, halfPast}}) << 5 * 510;
        // The end is before the start, so a day is added: 6 × 60 − 22 × 60 + 1440 = 480.
        QTest::newRow("22 to 06 is eight hours") << weekOf({{6, hoursOf(22, 6)}}) << 480;
        // Equal ends count as 1440 minutes, not zero, in line with how `covers()` reads them.
        QTest::newRow("10 to 10 is a whole day") << weekOf({{7, hoursOf(10, 10)}}) << 1440;
        QTest::newRow("a mix") << weekOf({{1, hoursOf(9, 17)}, {6, hoursOf(22, 6)}, {7, hoursOf(10, 10)}}) << 480 + 480 + 1440;
    }
    void weekly()
    {
        QFETCH(WorkSchedule, week);
        QFETCH(int, minutes);
        QCOMPARE(week.weekly(), minutes);
    }

    // Whole days, both ends counted; a record touches a span when they share a day.
    void timeOffDaysAndTouches_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("days");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("touches");
        // The span crosses the new year, so a comparison of day or month numbers alone would go
        // wrong in these rows.
        const QDate from(2026, 12, 28);
        const QDate to(2027, 1, 3);
        QTest::newRow("one day inside") << QDate(2026, 12, 30) << QDate(2026, 12, 30) << 1 << from << to << true;
        QTest::newRow("30th to the 2nd") << QDate(2026, 11, 30) << QDate(2026, 12, 2) << 3 << from << to << false;
        // The 20th to the 28th is nine days with both ends counted, and the shared 28th is enough
        // to touch. Ending on the 27th gives eight days and no contact.
        QTest::newRow("ends on the span's first day") << QDate(2026, 12, 20) << from << 9 << from << to << true;
        QTest::newRow("ends the day before") << QDate(2026, 12, 20) << QDate(2026, 12, 27) << 8 << from << to << false;
        QTest::newRow("starts on the span's last day") << to << QDate(2027, 1, 10) << 8 << from << to << true;
        QTest::newRow("starts the day after") << QDate(2027, 1, 4) << QDate(2027, 1, 4) << 1 << from << to << false;
        // Neither end of the record lies inside the span, yet it touches, because the record
        // surrounds it. The days are 31 in December, 31 in January and 1 in February, 63 in all.
        QTest::newRow("covers the whole span") << QDate(2026, 12, 1) << QDate(2027, 2, 1) << 63 << from << to << true;
        QTest::newRow("one day against itself") << from << from << 1 << from << from << true;
        // 2028 is a leap year, so 28 February to 1 March is three days, and the record touches the
        // 29th in the middle.
        QTest::newRow("across 29 February") << QDate(2028, 2, 28) << QDate(2028, 3, 1) << 3 << QDate(2028, 2, 29)
                                            << QDate(2028, 2, 29) << true;
    }
    void timeOffDaysAndTouches()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, days);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, touches);
        TimeOff record;
        record.firstDay = first;
        record.lastDay = last;
        QCOMPARE(record.days(), days);
        QCOMPARE(record.touches(from, to), touches);
    }

    // Equal ends read from the server are 24 hours and save again unchanged; the same ends set
    // anew are a day with no hours, refused on the day's end key (wire day: Sunday 0).
    void scheduleRule_data()
    {
        QTest::addColumn<WorkSchedule>("schedule");
        QTest::addColumn<std::optional<WorkSchedule>>("saved");
        QTest::addColumn<Reasons>("reasons");
        // Two 24-hour days, Tuesday and Sunday. The rows pass this week both as the schedule to
        // check and as the saved one, since the verdict on equal ends depends on what was stored
        // before.
        const WorkSchedule stored = weekOf({{2, hoursOf(10, 10)}, {7, hoursOf(0, 0)}});
        QTest::newRow("overnight is valid") << weekOf({{2, hoursOf(22, 6)}}) << std::optional<WorkSchedule>() << Reasons{};
        QTest::newRow("24-hour days kept from the server") << stored << std::optional<WorkSchedule>(stored) << Reasons{};
        // With nothing saved, both days are refused. The keys use wire days: Sunday, 7 in the map,
        // becomes 0, while Tuesday stays 2.
        QTest::newRow("equal ends set anew")
            << stored << std::optional<WorkSchedule>()
            << Reasons{{"days.0.endTime", ValidationReason::invalidRange}, {"days.2.endTime", ValidationReason::invalidRange}};
        // The comparison with the saved week goes day by day. Tuesday and Sunday match what was
        // stored and pass, and only Saturday's new 9 to 9 is refused.
        QTest::newRow("a kept day and a new one")
            << weekOf({{2, hoursOf(10, 10)}, {7, hoursOf(0, 0)}, {6, hoursOf(9, 9)}}) << std::optional<WorkSchedule>(stored)
            << Reasons{{"days.6.endTime", ValidationReason::invalidRange}};
        // The stored Tuesday was a 24-hour day too, but from 10 to 10. The hours must be the same
        // as the stored ones, so 11 to 11 counts as set anew.
        QTest::newRow("other hours than the stored ones")
            << weekOf({{2, hoursOf(11, 11)}}) << std::optional<WorkSchedule>(stored)
            << Reasons{{"days.2.endTime", ValidationReason::invalidRange}};
    }
    void scheduleRule()
    {
        QFETCH(WorkSchedule, schedule);
        QFETCH(std::optional<WorkSchedule>, saved);
        QFETCH(Reasons, reasons);
        QCOMPARE(reasonsOf(schedule.validate(saved)), reasons);
    }

    // A record spans at most 366 calendar days counting both ends.
    void timeOffRule_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<std::optional<TimeOffType>>("type");
        QTest::addColumn<QString>("note");
        QTest::addColumn<Reasons>("reasons");
        const QDate newYear(2025, 1, 1);
        // The column's type is the optional, not the bare enum. Qt Test checks that a streamed
        // value has exactly the column's type, so the value is wrapped here.
        const auto annual = std::optional<TimeOffType>(TimeOffType::annual);
        QTest::newRow("one day") << newYear << newYear << annual << QString() << Reasons{};
        // 2025 has 365 days, and counting 1 January 2026 as well makes 366, the longest record
        // allowed. One day more gives 367 and `outOfRange`.
        QTest::newRow("366 days") << newYear << QDate(2026, 1, 1) << annual << QString() << Reasons{};
        QTest::newRow("367 days") << newYear << QDate(2026, 1, 2) << annual << QString()
                                  << Reasons{{"endDate", ValidationReason::outOfRange}};
        // In a leap year, 1 January to 31 December is already 366 days and still passes.
        QTest::newRow("leap year: 366 days") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << annual << QString() << Reasons{};
        // A reversed range has a reason of its own, `invalidRange`, on the same "endDate" key that
        // reports a record that is too long.
        QTest::newRow("last before first") << newYear << QDate(2024, 12, 31) << annual << QString()
                                           << Reasons{{"endDate", ValidationReason::invalidRange}};
        QTest::newRow("no type") << newYear << newYear << std::optional<TimeOffType>() << QString()
                                 << Reasons{{"type", ValidationReason::required}};
        // A missing type is refused, but an unknown one passes. `timeOffToJson` then leaves the
        // type out of an update, so such a record can be edited without choosing a type again.
        QTest::newRow("unknown type passes") << newYear << newYear << std::optional<TimeOffType>(TimeOffType::unknown)
                                             << QString() << Reasons{};
        // 504 characters before trimming and 500 after, so the note is within the limit.
        QTest::newRow("note of 500 trimmed") << newYear << newYear << annual << ("  " + QString(500, 'n') + "  ")
                                             << Reasons{};
        QTest::newRow("note of 501") << newYear << newYear << annual << QString(501, 'n')
                                     << Reasons{{"note", ValidationReason::tooLong}};
    }
    void timeOffRule()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(std::optional<TimeOffType>, type);
        QFETCH(QString, note);
        QFETCH(Reasons, reasons);
        const TimeOffInput input{QStringLiteral("stf-1"), type, first, last, note};
        QCOMPARE(reasonsOf(input.validate()), reasons);
        // Every row is checked a second time with a blank member. Only the "staffId" entry is
        // looked up, because the row's other reasons may be in the map as well.
        TimeOffInput noMember = input;
        noMember.staffId = QStringLiteral("  ");
        QCOMPARE(reasonsOf(noMember.validate()).value(QStringLiteral("staffId")), ValidationReason::required);
    }

    void payRule_data()
    {
        QTest::addColumn<CompensationInput>("input");
        QTest::addColumn<Reasons>("reasons");
        QTest::newRow("valid") << validPay() << Reasons{};
        CompensationInput p = validPay();
        // A rate of zero is fine as long as a commission pays something. `Rate` counts hundredths
        // of a percent: 10000 is 100 %, so 500 is 5 %.
        p.rate = sr(0);
        p.commission = Rate{500};
        QTest::newRow("commission alone") << p << Reasons{};
        // Now neither rate nor commission pays anything, and the reason is put on "rate".
        p.commission = Rate{0};
        QTest::newRow("nothing paid") << p << Reasons{{"rate", ValidationReason::required}};
        // The commission is still zero, so this could also count as nothing paid. The negative
        // rate takes precedence and is the only reason given.
        p.rate = sr(-1);
        QTest::newRow("negative rate: out of range, not required") << p << Reasons{{"rate", ValidationReason::outOfRange}};
        p = validPay();
        p.commission = Rate{10000};
        QTest::newRow("commission of 100 %") << p << Reasons{};
        // The smallest step above the limit: 10001 is 100.01 %.
        p.commission = Rate{10001};
        QTest::newRow("commission above 100 %") << p << Reasons{{"commissionPct", ValidationReason::outOfRange}};
        p.commission = Rate{-1};
        QTest::newRow("negative commission") << p << Reasons{{"commissionPct", ValidationReason::outOfRange}};
        p = validPay();
        p.payType.reset();
        QTest::newRow("no pay type") << p << Reasons{{"payType", ValidationReason::required}};
        // An unknown pay type counts as not chosen, unlike an unknown time-off type, which passes.
        p.payType = PayType::unknown;
        QTest::newRow("unknown pay type") << p << Reasons{{"payType", ValidationReason::required}};
        p = validPay();
        p.allowances = sr(-5);
        QTest::newRow("negative allowances") << p << Reasons{{"allowances", ValidationReason::outOfRange}};
        p = validPay();
        // Bonus target and bonus amount only make sense together. With one of them set, the reason
        // lands on the other one, the field still to be filled in.
        p.bonusTarget = sr(50000);
        QTest::newRow("target without amount") << p << Reasons{{"bonusAmount", ValidationReason::required}};
        // The amount is present now, so it is no longer `required`, but zero is `outOfRange`.
        p.bonusAmount = sr(0);
        QTest::newRow("zero amount") << p << Reasons{{"bonusAmount", ValidationReason::outOfRange}};
        p.bonusAmount = sr(1000);
        QTest::newRow("target and amount") << p << Reasons{};
        // The amount of 1000 from the row above is still set, so the missing half is now the
        // target.
        p.bonusTarget.reset();
        QTest::newRow("amount without target") << p << Reasons{{"bonusTarget", ValidationReason::required}};
        p = validPay();
        p.note = QString(501, 'n');
        QTest::newRow("long note") << p << Reasons{{"note", ValidationReason::tooLong}};
    }
    void payRule()
    {
        QFETCH(CompensationInput, input);
        QFETCH(Reasons, reasons);
        QCOMPARE(reasonsOf(input.validate()), reasons);
    }

    // Bonuses and deductions share the expectations here: an amount of zero is out of range, a
    // deduction without a known type reports `required`, and the note has the same 501-character
    // failure as pay and time off.
    void adjustmentRule()
    {
        const BonusInput bonus{BonusType::overtime, sr(0), QDate(2026, 3, 1), QString()};
        // The outer parentheses are needed because the preprocessor does not treat braces as
        // grouping: the comma inside the initialiser would otherwise split the macro's arguments.
        QCOMPARE(reasonsOf(bonus.validate()), (Reasons{{"amount", ValidationReason::outOfRange}}));
        const DeductionInput deduction{std::nullopt, sr(50), QDate(2026, 3, 1), QString(501, 'n')};
        QCOMPARE(reasonsOf(deduction.validate()),
                 (Reasons{{"type", ValidationReason::required}, {"note", ValidationReason::tooLong}}));
        const DeductionInput unknown{DeductionType::unknown, sr(50), QDate(2026, 3, 1), QString()};
        QCOMPARE(reasonsOf(unknown.validate()), (Reasons{{"type", ValidationReason::required}}));
        const BonusInput valid{BonusType::performance, sr(250), QDate(2026, 3, 1), QStringLiteral("Great season")};
        QVERIFY(valid.validate() == nullptr);
    }

    // A cleared value: "" on an update, left out of a create; names, phone, position and venues
    // always go.
    void detailsBodies()
    {
        StaffDetails details = validDetails();
        // An id made only of digits is sent as a JSON number, 12. Further down "pos-12a" goes out
        // as a string.
        details.positionId = QStringLiteral("12");
        details.email = QStringLiteral("  ");
        details.notes = std::nullopt;
        const StaffMapper mapper;
        // Without the second argument the body is for a create. The blank e-mail and the unset
        // notes are simply missing from it, while the empty venue list is still sent.
        const QJsonObject create = mapper.detailsToJson(details);
        QCOMPARE(create, (QJsonObject{{"first_name", "Sara"}, {"last_name", "Al-Harbi"}, {"phone", "+966 50 123 4567"},
                                      {"position", 12}, {"venue_ids", QJsonArray{}}}));
        // The second argument makes it an update. Leaving a key out would say nothing about the
        // old value, so a cleared field is sent as "". A missing key would read as undefined here
        // and fail the comparison with an empty string.
        const QJsonObject update = mapper.detailsToJson(details, true);
        for (const char *key : {"email", "notes", "hire_date", "birth_date", "gender", "photo_id",
                                "emergency_contact_name", "emergency_contact_phone", "address"})
            QCOMPARE(update.value(QLatin1String(key)), QJsonValue(QString()));
        QCOMPARE(update.value("position"), QJsonValue(12));

        details.positionId = QStringLiteral("pos-12a");
        details.firstName = QStringLiteral(" Sara ");
        details.email = QStringLiteral(" sara@example.com ");
        // Given as "ven-2", "ven-1" and expected in ascending order in the body.
        details.venueIds = {QStringLiteral("ven-2"), QStringLiteral("ven-1")};
        details.hireDate = QDate(2024, 5, 1);
        details.gender = Gender::female;
        // Only the photo's id is expected in the body, under "photo_id".
        details.photo = MediaItem{QStringLiteral("med-1"), QStringLiteral("https://cdn.example/1.jpg"), std::nullopt};
        const QJsonObject full = mapper.detailsToJson(details);
        QCOMPARE(full.value("first_name"), QJsonValue("Sara"));
        QCOMPARE(full.value("email"), QJsonValue("sara@example.com"));
        QCOMPARE(full.value("position"), QJsonValue("pos-12a"));
        QCOMPARE(full.value("venue_ids"), QJsonValue(QJsonArray{"ven-1", "ven-2"}));
        QCOMPARE(full.value("hire_date"), QJsonValue("2024-05-01"));
        QCOMPARE(full.value("gender"), QJsonValue(1));
        QCOMPARE(full.value("photo_id"), QJsonValue("med-1"));
        // The birth date was never set, so a create carries no key for it, even with the other
        // fields filled.
        QVERIFY(!full.contains("birth_date"));

        // Position is the exception among the unset values: it stays in a create as an explicit
        // null instead of being left out.
        details.positionId.reset();
        QCOMPARE(mapper.detailsToJson(details).value("position"), QJsonValue(QJsonValue::Null));
        QVERIFY(mapper.detailsToJson(details).contains("position"));
    }

    void staffQuery_data()
    {
        QTest::addColumn<StaffFilter>("filter");
        QTest::addColumn<QStringList>("sent");
        // Inactive members are filtered out by default, so the default filter does send something:
        // "is_active=true". Including them removes the key; it does not send "is_active=false",
        // which would ask for inactive members alone.
        QTest::newRow("default") << StaffFilter{} << QStringList{"is_active=true"};
        StaffFilter inactive;
        inactive.includeInactive = true;
        QTest::newRow("inactive included") << inactive << QStringList{};
        // The first `false` is the account filter and appears as "has_account=false", so false is
        // a real choice there and not the same as unset. The second is `includeInactive`, which
        // keeps "is_active=true" in the query.
        StaffFilter full{QStringLiteral("sara"), QStringLiteral("3"), QStringLiteral("ven-1"), false, false, true};
        QTest::newRow("every key") << full
                                   << QStringList{"search=sara", "position=3", "venue_id=ven-1", "has_account=false",
                                                  "is_active=true", "on_leave=true"};
    }
    void staffQuery()
    {
        QFETCH(StaffFilter, filter);
        QFETCH(QStringList, sent);
        const ApiQuery query = StaffMapper().filterToQuery(filter);
        // The mapper returns all six entries whatever the filter holds, and `cleanQuery` drops the
        // ones without a value. For the default filter, one of the six remains.
        QCOMPARE(query.size(), 6);
        QStringList present;
        for (const auto &item : cleanQuery(query))
            present.append(item.first + QLatin1Char('=') + item.second);
        QCOMPARE(present, sent);
    }

    // Seven days, Sunday first; off days without times.
    void scheduleBody()
    {
        // Monday is an ordinary day and Friday ends after midnight. Friday goes out as "18:30" and
        // "02:00", with nothing that marks the end as belonging to the next day.
        const WorkSchedule week = weekOf({{1, hoursOf(9, 17)}, {5, DailyTimeRange{LocalTime(18, 30), LocalTime(2, 0)}}});
        const QJsonArray days = StaffPayMapper().scheduleToJson(week).value("days").toArray();
        QCOMPARE(days.size(), 7);
        // The index is the wire day, so the loop also checks the order. Days 1 and 5 are the same
        // numbers in the app; Sunday, 7 in the app, must come first as 0. Days off have exactly
        // two keys, and an extra time would fail the comparison.
        for (int wireDay = 0; wireDay < 7; ++wireDay) {
            const QJsonObject day = days.at(wireDay).toObject();
            QCOMPARE(day.value("day"), QJsonValue(wireDay));
            if (wireDay == 1)
                QCOMPARE(day, (QJsonObject{{"day", 1}, {"is_working", true}, {"start_time", "09:00"}, {"end_time", "17:00"}}));
            else if (wireDay == 5)
                QCOMPARE(day, (QJsonObject{{"day", 5}, {"is_working", true}, {"start_time", "18:30"}, {"end_time", "02:00"}}));
            else
                QCOMPARE(day, (QJsonObject{{"day", wireDay}, {"is_working", false}}));
        }
    }

    void timeOffBodiesAndQuery()
    {
        const StaffPayMapper mapper;
        // The blank note shows the difference between the two bodies: a create leaves it out,
        // while an update sends "" to clear the old one. The member's id is in the create only.
        TimeOffInput input{QStringLiteral("stf-1"), TimeOffType::unpaid, QDate(2026, 3, 1), QDate(2026, 3, 3), QStringLiteral("   ")};
        QCOMPARE(mapper.timeOffToJson(input),
                 (QJsonObject{{"staff_id", "stf-1"}, {"type", 3}, {"start_date", "2026-03-01"}, {"end_date", "2026-03-03"}}));
        QCOMPARE(mapper.timeOffToJson(input, true),
                 (QJsonObject{{"type", 3}, {"start_date", "2026-03-01"}, {"end_date", "2026-03-03"}, {"note", ""}}));
        // An unknown type has no number to send, so the update leaves "type" out and carries just
        // the dates and the trimmed note.
        input.type = TimeOffType::unknown;
        input.note = QStringLiteral(" Family trip ");
        QCOMPARE(mapper.timeOffToJson(input, true),
                 (QJsonObject{{"start_date", "2026-03-01"}, {"end_date", "2026-03-03"}, {"note", "Family trip"}}));

        TimeOffFilter dates;
        dates.from = QDate(2026, 3, 1);
        dates.to = QDate(2026, 3, 31);
        QCOMPARE(cleanQuery(mapper.timeOffFilterToQuery(dates)),
                 (QueryItems{{"date_from", "2026-03-01"}, {"date_to", "2026-03-31"}}));
        TimeOffFilter member;
        member.staffId = QStringLiteral("stf-1");
        // The types are given out of order and expected as one comma-separated value in ascending
        // order, "0,1,4", so the same selection always makes the same query.
        member.types = {TimeOffType::other, TimeOffType::annual, TimeOffType::sick};
        QCOMPARE(cleanQuery(mapper.timeOffFilterToQuery(member)), (QueryItems{{"staff_id", "stf-1"}, {"type", "0,1,4"}}));

        // A span with no last day sends no "date_to" at all (not an empty one).
        QCOMPARE(cleanQuery(mapper.daysToQuery(QDate(2026, 9, 16))), (QueryItems{{"date_from", "2026-09-16"}}));
        QCOMPARE(cleanQuery(mapper.daysToQuery(QDate(2026, 2, 1), QDate(2026, 2, 28))),
                 (QueryItems{{"date_from", "2026-02-01"}, {"date_to", "2026-02-28"}}));
    }

    void payBodies()
    {
        const StaffPayMapper mapper;
        CompensationInput input = validPay();
        // A zero rate is still sent as 0, unlike the unset allowances and bonus and the blank
        // note, whose keys are missing from the body.
        input.rate = sr(0);
        // 250 hundredths of a percent go out as 2.5.
        input.commission = Rate{250};
        input.note = QStringLiteral("  ");
        QCOMPARE(mapper.compensationToJson(input),
                 (QJsonObject{{"effective_from", "2026-04-01"}, {"pay_type", 0}, {"rate", 0}, {"commission_pct", 2.5}}));
        input.payType = PayType::perEvent;
        input.allowances = sr(300.5);
        input.bonusTarget = sr(40000);
        input.bonusAmount = sr(1500);
        input.note = QStringLiteral(" From April ");
        QCOMPARE(mapper.compensationToJson(input),
                 (QJsonObject{{"effective_from", "2026-04-01"}, {"pay_type", 3}, {"rate", 0}, {"commission_pct", 2.5},
                              {"allowances", 300.5}, {"bonus_target", 40000}, {"bonus_amount", 1500}, {"note", "From April"}}));

        // Both kinds of adjustment share one mapper method; the wire table passed as the second
        // argument supplies the number for the type. The empty note is left out.
        const DeductionInput advance{DeductionType::advance, sr(1200), QDate(2026, 3, 5), QString()};
        QCOMPARE(mapper.adjustmentToJson(advance, deductionTypeWire()),
                 (QJsonObject{{"type", 3}, {"amount", 1200}, {"date", "2026-03-05"}}));
        // With no type set, the "type" key is left out rather than sent as null. The mapper does
        // not validate; that is the job of `validate()`.
        const BonusInput untyped{std::nullopt, sr(10), QDate(2026, 3, 5), QStringLiteral(" x ")};
        QCOMPARE(mapper.adjustmentToJson(untyped, bonusTypeWire()),
                 (QJsonObject{{"amount", 10}, {"date", "2026-03-05"}, {"note", "x"}}));
    }

    void labels_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("payTypes");
        QTest::addColumn<QStringList>("bonusTypes");
        QTest::addColumn<QStringList>("deductionTypes");
        QTest::addColumn<QStringList>("timeOffTypes");
        QTest::addColumn<QString>("emptyDay");
        QTest::addColumn<QStringList>("genderTabsWarnings");
        // Each type list is in the order of its enum's numbers, because `labels()` turns the index
        // into the enum value. The last entry, "Commission", is one past the named values and
        // shows the fallback to the name passed in.
        QTest::newRow("English")
            << "en" << QStringList{"Monthly salary", "Daily rate", "Hourly rate", "Per event", "Commission"}
            << QStringList{"Performance", "Attendance", "Achievement", "Overtime", "Other bonus", "Commission"}
            << QStringList{"Absence", "Lateness", "Damage", "Salary advance", "Other deduction", "Commission"}
            << QStringList{"Annual leave", "Sick leave", "Emergency leave", "Unpaid leave", "Other leave", "Commission"}
            << QStringLiteral("A working day can’t start and end at the same time.")
            << QStringList{"Male", "Female", "Everyone", "Sign in", "Crew", "On leave", "Off schedule"};
        // The fallback is still "Commission" in Arabic, since a name passed in is shown as it is
        // and not translated.
        QTest::newRow("Arabic")
            << "ar" << QStringList{"راتب شهري", "أجر يومي", "أجر بالساعة", "أجر لكل مناسبة", "Commission"}
            << QStringList{"أداء", "حضور", "إنجاز", "عمل إضافي", "مكافأة أخرى", "Commission"}
            << QStringList{"غياب", "تأخير", "أضرار", "سلفة على الراتب", "خصم آخر", "Commission"}
            << QStringList{"إجازة سنوية", "إجازة مرضية", "إجازة اضطرارية", "إجازة بدون أجر", "إجازة أخرى", "Commission"}
            << QStringLiteral("لا يمكن أن يبدأ يوم العمل وينتهي في الوقت نفسه.")
            << QStringList{"ذكر", "أنثى", "الجميع", "يسجّلون الدخول", "الطاقم", "في إجازة", "خارج الجدول"};
    }
    void labels()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, payTypes);
        QFETCH(QStringList, bonusTypes);
        QFETCH(QStringList, deductionTypes);
        QFETCH(QStringList, timeOffTypes);
        QFETCH(QString, emptyDay);
        QFETCH(QStringList, genderTabsWarnings);
        const AppLocalizations &texts = lookupAppLocalizations(QLocale(language));
        const VelmoraKitLocalizations &kit = lookupVelmoraKitLocalizations(QLocale(language));
        // The spaces are there on purpose: the expected "Commission" has none, so the fallback
        // name must be trimmed.
        const QString name = QStringLiteral(" Commission ");
        // The cast relies on the named values starting at 0 without gaps. A new value added in the
        // middle of an enum shifts the labels after it, and the lists in `labels_data()` have to
        // follow.
        for (int i = 0; i < payTypes.size(); ++i)
            QCOMPARE(StaffLabels::payType(texts, kit, PayType(i), name), payTypes.at(i));
        for (int i = 0; i < bonusTypes.size(); ++i)
            QCOMPARE(StaffLabels::bonusType(texts, kit, BonusType(i), name), bonusTypes.at(i));
        for (int i = 0; i < deductionTypes.size(); ++i)
            QCOMPARE(StaffLabels::deductionType(texts, kit, DeductionType(i), name), deductionTypes.at(i));
        for (int i = 0; i < timeOffTypes.size(); ++i)
            QCOMPARE(StaffLabels::timeOffType(texts, kit, TimeOffType(i), name), timeOffTypes.at(i));
        // With an unknown type and a blank name there is nothing to show, so the kit's general
        // word for unknown is used instead of an empty label.
        QCOMPARE(StaffLabels::timeOffType(texts, kit, TimeOffType::unknown, QStringLiteral("  ")), kit.unknown());
        // The order must match the `genderTabsWarnings` lists: two genders, three tabs, two
        // warnings.
        const QStringList others{StaffLabels::gender(texts, Gender::male),
                                 StaffLabels::gender(texts, Gender::female),
                                 StaffLabels::tab(texts, StaffTab::everyone),
                                 StaffLabels::tab(texts, StaffTab::withAccess),
                                 StaffLabels::tab(texts, StaffTab::crew),
                                 StaffLabels::crewWarning(texts, CrewWarning::onLeave),
                                 StaffLabels::crewWarning(texts, CrewWarning::offSchedule)};
        QCOMPARE(others, genderTabsWarnings);

        // The empty day's sentence replaces the kit's minimum-above-maximum text under its field.
        const WorkSchedule emptyMonday = weekOf({{1, hoursOf(10, 10)}});
        // No saved week is passed, so Monday's 10 to 10 counts as set anew and is refused on the
        // key that `scheduleEndKey(1)` names.
        const FailurePtr failure = emptyMonday.validate();
        QCOMPARE(FailureText::fieldError(kit, failure, scheduleEndKey(1), StaffLabels::scheduleDayMessages(texts)),
                 emptyDay);
        // The same failure without the staff messages gives the kit's own text. This shows that
        // the sentence above comes from the override and not from the kit.
        QVERIFY(FailureText::fieldError(kit, failure, scheduleEndKey(1)) != emptyDay);
    }
};

// The class with `Q_OBJECT` is defined in a .cpp file, so its moc output has to be included here
// at the end, after the full definition.
VELMORA_TEST_CLASS(StaffRulesTest)

#include "staff_rules_test.moc"
