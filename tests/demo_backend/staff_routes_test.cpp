// The demo team through the program's request pipeline: each venue's team with its filters and
// pages, weekly schedules saved and read back, time off added and removed, pay records, the
// refusals of bad input, and what another organization and a member without the staff permission
// see.

#include "demo_backend/demo_features.h"
#include "demo_fixture.h"
#include "network/data_exception.h"
#include "network/json_read.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

// A Tuesday; the demo data's relative days count from it and the server's clock stands on it.
const QDate today(2026, 3, 10);

// Each call builds a new backend, so what one test saves is gone for the next. Options::today and
// the clock are both set from the same date: tests that ask about "today", such as the on-leave
// filter or works_today, hold only while the two agree.
std::shared_ptr<demo::DemoBackend> backendOnTheDay()
{
    demo::DemoBackend::Options options;
    options.today = today;
    // A fixed instant that does not move during a test. At 06:00 UTC the calendar date is 10 March
    // in UTC as well as in Riyadh, so "today" is the same day whichever of the two a rule counts
    // in.
    options.now = [] { return QDateTime(today, QTime(6, 0), Qt::UTC); }; // 09:00 in Riyadh
    return std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(options));
}

// Turns an offset from the fixed day into the ISO date the requests carry: day(0) is "2026-03-10",
// day(20) is "2026-03-30" and day(-21) is "2026-02-17". Tests written with it stay right if the
// fixed day moves, except where they also depend on the weekday.
QString day(int fromToday)
{
    return today.addDays(fromToday).toString(Qt::ISODate);
}

// Keeps the order of the records and does not sort, so a comparison with an expected list checks
// the order of the answer as well as its members.
QStringList idsOf(const QList<QJsonObject> &records)
{
    QStringList ids;
    for (const QJsonObject &record : records)
        ids.append(record.value("id").toString());
    return ids;
}

// Days are numbered from 0 for Sunday to 6 for Saturday. An end equal to the start means a 24-hour
// day, and an end before the start means the shift runs past midnight, as with "18:00" to "02:00".
QJsonObject workingDay(int wireDay, const QString &start, const QString &end)
{
    return QJsonObject{{"day", wireDay}, {"is_working", true}, {"start_time", start}, {"end_time", end}};
}

// A day off goes without start and end times; the server takes such an entry as complete, whereas
// a working day lacking its start is refused.
QJsonObject offDay(int wireDay)
{
    return QJsonObject{{"day", wireDay}, {"is_working", false}};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. The helpers stand under a plain private section so that they are not run as tests.
// Every test begins signed in as the demo organization's owner on a fresh backend and reaches it
// through get() and send(); those that need another user sign in again themselves.
class StaffRoutesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so rows may
    // change the data without disturbing one another. The Demo and the pipeline must be given the
    // same backend object, or requests would reach other data than the Demo holds. If the sign-in
    // fails here, the test function itself is not run.
    void init()
    {
        auto backend = backendOnTheDay();
        m_demo = std::make_unique<Demo>(backend, std::make_shared<TestPipeline>(backend));
        QVERIFY(m_demo->signIn().isOk());
    }
    // Runs after a failed test too, so the next init() does not start beside a leftover Demo.
    void cleanup() { m_demo.reset(); }

    // The column names must match those fetched in theTeamOfAVenue(). Expected ids are listed in
    // the order the server returns them, since the lists are compared position by position.
    void theTeamOfAVenue_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("the Gardens: its own, the salesman of two venues, operations of every venue")
            << "venue_id=ven-gardens&is_active=true"
            << QStringList{"stf-palace-khalid",    "stf-gardens-nasser", "stf-gardens-reem",
                           "stf-gardens-hassan",   "stf-gardens-bilal",  "stf-gardens-mohammed",
                           "stf-gardens-abdullah", "stf-gardens-joy",    "stf-ops-omar"};
        QTest::newRow("with an account") << "has_account=true"
                                         << QStringList{"stf-palace-omar", "stf-palace-khalid", "stf-ops-omar"};
        // Depends on the fixed day: the one sick leave that covers 10 March runs from the 9th to
        // the 11th.
        QTest::newRow("on leave today") << "on_leave=true" << QStringList{"stf-gardens-hassan"};
        QTest::newRow("chefs") << "position=3"
                               << QStringList{"stf-palace-ahmed", "stf-gardens-hassan", "stf-seaside-saeed"};
        // With is_active=false the active members are left out. With the parameter absent both
        // kinds come back, as aNewMemberJoinsTheTeamAndLeavesIt() shows after switching a member
        // off.
        QTest::newRow("inactive ones only when asked")
            << "venue_id=ven-palace&is_active=false" << QStringList{"stf-palace-sami"};
        // The language of the answers is not switched to Arabic for this row, so the search has to
        // look at the Arabic names regardless of the language asked for.
        QTest::newRow("an Arabic name") << "search=الزهراني" << QStringList{"stf-palace-khalid"};
        // get() decodes %20, so the server receives "lina KURDI". The match must span first and
        // last name together, because neither of them contains the whole text.
        QTest::newRow("a full name, any case") << "search=lina%20KURDI" << QStringList{"stf-seaside-lina"};
        // Filters narrow each other: position=3 alone gives three members in the row for chefs,
        // and adding the venue leaves the one of them who works there.
        QTest::newRow("a chef of the Seaside") << "venue_id=ven-seaside&position=3" << QStringList{"stf-seaside-saeed"};
    }
    void theTeamOfAVenue()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        // The rows carry no page size of their own. A page of 100 is added here so that the whole
        // result fits on one page and a second page cannot hide a member.
        const Result<ApiResponse> answer = get("/staff", query + "&per_page=100");
        QVERIFY2(answer.isOk(), qPrintable(answer.toString()));
        QCOMPARE(idsOf(answer.value().items("staff")), ids);
    }

    void pagesOfATeamInBothLanguages()
    {
        // Ten active members in pages of four make pages of 4, 4 and 2, so page 3 holds the ninth
        // and tenth. The meta then reads page 3, 10 in total, 3 pages.
        const Result<ApiResponse> third = get("/staff", "venue_id=ven-palace&is_active=true&page=3&per_page=4");
        QVERIFY(third.isOk());
        QCOMPARE(idsOf(third.value().items("staff")), (QStringList{"stf-palace-huda", "stf-ops-omar"}));
        QCOMPARE(third.value().pageMeta(), (PageMeta{3, 10, 3}));

        // The language goes with each later request, so the names change from here on without a
        // new sign-in. Ids stay the same in both languages.
        m_demo->net->language = QStringLiteral("ar");
        const QJsonObject khalid = get("/staff/stf-palace-khalid").value().one("staff");
        QCOMPARE(khalid.value("first_name").toString(), QStringLiteral("خالد"));
        QCOMPARE(khalid.value("position").toObject().value("name").toString(), QStringLiteral("منسق"));
        QCOMPARE(khalid.value("venue_names").toArray(), (QJsonArray{"قصر النور", "حدائق النور"}));
        // His sign-in is the sales member's, with that member's role and permissions.
        const QJsonObject account = khalid.value("account").toObject();
        QCOMPARE(account.value("email").toString(), QStringLiteral("sales@velmoraevents.com"));
        QCOMPARE(account.value("role").toObject().value("id").toInt(), 2);
        // The count and the last entry are checked together: a permission added, dropped or moved
        // to the end would change one or the other.
        const QJsonArray permissions = account.value("permissions").toArray();
        QCOMPARE(permissions.size(), 7);
        QCOMPARE(permissions.last().toObject(), (QJsonObject{{"id", 18}, {"name", "quotations"}}));
        // The owner holds the pay permission, so the current pay is in the answer.
        QCOMPARE(khalid.value("compensation").toObject().value("rate").toDouble(), 9000.0);
    }

    // Every member, schedule, time off and pay record of the demo reads with the program's
    // strict readers: lookups carry their names, texts are texts.
    void everyAnswerHasTheShapeTheProgramReads()
    {
        m_demo->net->language = QStringLiteral("ar");
        const QList<QJsonObject> team = get("/staff", "per_page=100").value().items("staff");
        // No filter is given, so inactive members are included, and 25 fits on the one page of
        // 100. The exact count also keeps the loop below from passing on an empty or shortened
        // list.
        QCOMPARE(team.size(), 25);
        // The readers throw ContractException when a field is missing or of the wrong kind. Caught
        // below, it becomes an ordinary test failure with the reader's message, where an exception
        // leaving the slot would end the whole run.
        try {
            for (const QJsonObject &member : team) {
                const QString id = JsonRead::str(member, "id");
                QVERIFY(!JsonRead::str(member, "first_name").isEmpty());
                QVERIFY(!JsonRead::str(member, "last_name").isEmpty());
                QVERIFY(!JsonRead::lookup(member, "position").name.isEmpty());
                // Called for its check alone, with the result dropped: a null gender is allowed,
                // but one that is present must be a proper lookup. The bare lookup() calls further
                // down work in the same way.
                JsonRead::lookupOrNull(member, "gender");
                QVERIFY(!JsonRead::lookups(member, "allowed_actions").isEmpty());
                // toObject() gives an empty object for null, so members without a sign-in skip
                // these checks.
                if (const QJsonObject account = member.value("account").toObject(); !account.isEmpty()) {
                    JsonRead::lookup(account, "role");
                    QVERIFY(!JsonRead::lookups(account, "permissions").isEmpty());
                }
                const QJsonObject pay = get("/staff/" + id + "/compensation").value().one("compensation");
                // Every demo member must have a pay record in force on the fixed day. The id is
                // printed on failure because the loop would not otherwise tell which member lacks
                // one.
                QVERIFY2(pay.value("current").isObject(), qPrintable(id));
                for (const QJsonValue &record : pay.value("history").toArray())
                    JsonRead::lookup(record.toObject(), "pay_type");
                // toArray() returns the array by value, so the loop keeps it alive after the
                // answer it was taken from is gone.
                for (const QJsonValue &entry :
                     get("/staff/" + id + "/schedule").value().one("schedule").value("days").toArray())
                    JsonRead::lookup(entry.toObject(), "day");
            }
            for (const QJsonObject &record : get("/time-off", "per_page=100").value().items("time_off")) {
                JsonRead::lookup(record, "type");
                QVERIFY(!JsonRead::str(record, "staff_name").isEmpty());
            }
        } catch (const ContractException &broken) {
            QFAIL(qPrintable(broken.message()));
        }
    }

    // works_today has three states: true, false and null when no schedule is set. A working day in
    // the schedule does not count while the member is on leave, so leave has to be looked at
    // before the week.
    void whatTodayLooksLike()
    {
        // Hassan is off sick from yesterday to tomorrow; Ahmed works Tuesdays and is not on leave.
        const QJsonObject hassan = get("/staff/stf-gardens-hassan").value().one("staff");
        QCOMPARE(hassan.value("on_leave_today").toBool(), true);
        // Compared as a JSON value and not through toBool(), which would turn null into false and
        // so let "not known" pass for "does not work today".
        QCOMPARE(hassan.value("works_today"), QJsonValue(false));
        const QJsonObject ahmed = get("/staff/stf-palace-ahmed").value().one("staff");
        QCOMPARE(ahmed.value("on_leave_today").toBool(), false);
        QCOMPARE(ahmed.value("works_today"), QJsonValue(true));
        // Without a schedule the server does not say.
        QCOMPARE(get("/staff/stf-gardens-joy").value().one("staff").value("works_today"), QJsonValue());
    }

    // Joy is used because she starts without a schedule, which lets the test see the change from
    // unset to set, and works_today go from null to false.
    void aScheduleIsSavedAndReadBack()
    {
        const QJsonObject before = get("/staff/stf-gardens-joy/schedule").value().one("schedule");
        // An unset schedule still lists all seven days, so a reader must look at is_set and not at
        // the number of days to tell whether a week was ever saved.
        QCOMPARE(before.value("is_set").toBool(), false);
        QCOMPARE(before.value("days").toArray().size(), 7);

        // Sent out of order: Thursday is a 24-hour day, Friday runs past midnight.
        const QJsonArray week{offDay(6),
                              workingDay(5, "18:00", "02:00"),
                              workingDay(4, "08:00", "08:00"),
                              workingDay(3, "10:00", "18:00"),
                              offDay(2),
                              offDay(1),
                              offDay(0)};
        // The whole week is sent at once; a PUT with fewer than seven days is refused, as
        // aBadWeekIsRefused() shows.
        const Result<ApiResponse> saved = send("PUT", "/staff/stf-gardens-joy/schedule", {{"days", week}});
        QVERIFY2(saved.isOk(), qPrintable(saved.toString()));

        // Read with a new request, not from the answer to the PUT, so that the stored week is what
        // gets checked.
        const QJsonObject after = get("/staff/stf-gardens-joy/schedule").value().one("schedule");
        QCOMPARE(after.value("is_set").toBool(), true);
        // The server takes this name from the signed-in user, here the owner; the request body
        // does not carry it.
        QCOMPARE(after.value("updated_by_name").toString(), QStringLiteral("Layla Haddad"));
        const QJsonArray days = after.value("days").toArray();
        // Each day becomes one text such as "Friday 18:00-02:00", so a single comparison covers
        // the order, the day names, the working flags and the hours.
        QStringList read;
        for (const QJsonValue &entry : days) {
            const QJsonObject dayOfWeek = entry.toObject();
            read.append(dayOfWeek.value("day").toObject().value("name").toString() + " "
                        + (dayOfWeek.value("is_working").toBool()
                               ? dayOfWeek.value("start_time").toString() + "-" + dayOfWeek.value("end_time").toString()
                               : "off"));
        }
        // The week was sent from Saturday back to Sunday and returns from Sunday to Saturday, so
        // the order comes from the day number. The Friday shift stays one entry on the day it
        // starts and is not split at midnight.
        QCOMPARE(read,
                 (QStringList{"Sunday off", "Monday off", "Tuesday off", "Wednesday 10:00-18:00",
                              "Thursday 08:00-08:00", "Friday 18:00-02:00", "Saturday off"}));
        // Tuesday is off for her now.
        QCOMPARE(get("/staff/stf-gardens-joy").value().one("staff").value("works_today"), QJsonValue(false));
    }

    // The expected field is a path into the sent list, counted from 0, with the last part in the
    // program's spelling: end_time in the body is reported as endTime. Faults of the list as a
    // whole are reported on "days".
    void aBadWeekIsRefused_data()
    {
        QTest::addColumn<QJsonArray>("week");
        QTest::addColumn<QString>("field");
        const QJsonArray six{offDay(0), offDay(1), offDay(2), offDay(3), offDay(4), offDay(5)};
        QJsonArray seven = six;
        seven.append(offDay(6));
        QTest::newRow("six days") << six << "days";
        // Seven entries, so the count is right, but day 5 comes twice and day 6 is missing. No
        // single entry is at fault, hence the error is on the list.
        QJsonArray twice = six;
        twice.append(offDay(5));
        QTest::newRow("a day twice") << twice << "days";
        // Day 7 is one past Saturday. The 6 in "days.6.day" is the entry's place in the list, not
        // its day number.
        QJsonArray eighthDay = six;
        eighthDay.append(offDay(7));
        QTest::newRow("no such day") << eighthDay << "days.6.day";
        // The start is valid, so the error must land on the end: 24:30 is not a time of day. Entry
        // 2 holds day 2 because the list is in day order.
        QJsonArray badTime = seven;
        badTime[2] = workingDay(2, "10:00", "24:30");
        QTest::newRow("no such time") << badTime << "days.2.endTime";
        // Built by hand because workingDay() always sends a start.
        QJsonArray noStart = seven;
        noStart[3] = QJsonObject{{"day", 3}, {"is_working", true}, {"end_time", "18:00"}};
        QTest::newRow("a working day without its start") << noStart << "days.3.startTime";
    }
    void aBadWeekIsRefused()
    {
        QFETCH(QJsonArray, week);
        QFETCH(QString, field);
        const Result<ApiResponse> refused = send("PUT", "/staff/stf-palace-majed/schedule", {{"days", week}});
        QVERIFY(refused.isErr());
        // The kind is checked before the cast below: static_pointer_cast does not test the type,
        // and reading field() is right only for a validation failure.
        QCOMPARE(refused.failure()->kind(), FailureKind::validation);
        QCOMPARE(std::static_pointer_cast<const ValidationFailure>(refused.failure())->field(), field);
        // The stored week is as it was: Thursday's 24-hour shift.
        const QJsonArray days = get("/staff/stf-palace-majed/schedule").value().one("schedule").value("days").toArray();
        // All the refused weeks have Thursday off, so a week that had been stored, even in part,
        // would have wiped these hours. Index 4 is Thursday because the days come back from Sunday
        // on.
        QCOMPARE(days.at(4).toObject().value("start_time").toString(), QStringLiteral("08:00"));
        QCOMPARE(days.at(4).toObject().value("end_time").toString(), QStringLiteral("08:00"));
    }

    // Follows one record from creation to removal. After each step the test also reads the list or
    // on_leave_today, which have to follow from the stored records without a separate update.
    void timeOffIsAddedAndRemoved()
    {
        // A range of one day. Records match when they touch the range, not when they lie inside
        // it: the sick leave runs from the 9th to the 11th and is still found for the 10th alone.
        const QString range = QStringLiteral("date_from=%1&date_to=%2").arg(day(0), day(0));
        QCOMPARE(idsOf(get("/time-off", "venue_id=ven-gardens&" + range).value().items("time_off")),
                 QStringList{"tof-hassan-sick"});

        const Result<ApiResponse> made = send("POST", "/time-off",
                                              {{"staff_id", "stf-gardens-joy"},
                                               {"type", 0},
                                               {"start_date", day(0)},
                                               {"end_date", day(2)},
                                               {"note", "  Visiting family.  "}});
        QVERIFY2(made.isOk(), qPrintable(made.toString()));
        const QJsonObject record = made.value().one("time_off");
        QCOMPARE(record.value("staff_name").toString(), QStringLiteral("Joy Santos"));
        // Blanks around the note are dropped before it is stored.
        QCOMPARE(record.value("note").toString(), QStringLiteral("Visiting family."));
        QCOMPARE(record.value("type").toObject().value("name").toString(), QStringLiteral("Annual leave"));
        const QString id = record.value("id").toString();
        // Records come in the order they start, so the leave that began yesterday stands before
        // the new one that begins today.
        QCOMPARE(idsOf(get("/time-off", "venue_id=ven-gardens&" + range).value().items("time_off")),
                 (QStringList{"tof-hassan-sick", id}));
        QCOMPARE(get("/staff/stf-gardens-joy").value().one("staff").value("on_leave_today").toBool(), true);

        // Moved to next week, the note cleared: no longer today.
        const Result<ApiResponse> moved =
            send("PATCH", "/time-off/" + id, {{"start_date", day(7)}, {"end_date", day(8)}, {"note", ""}});
        QVERIFY2(moved.isOk(), qPrintable(moved.toString()));
        QCOMPARE(moved.value().one("time_off").value("note"), QJsonValue());
        QCOMPARE(get("/staff/stf-gardens-joy").value().one("staff").value("on_leave_today").toBool(), false);

        QVERIFY(send("DELETE", "/time-off/" + id).isOk());
        QCOMPARE(idsOf(get("/time-off", "staff_id=stf-gardens-joy").value().items("time_off")), QStringList{});
        // Removing a record twice is not a quiet success: the second DELETE finds nothing and says
        // so.
        QCOMPARE(send("DELETE", "/time-off/" + id).failure()->kind(), FailureKind::notFound);
    }

    void timeOffFilters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        // Several types are given with commas and a record of either type matches. The order of
        // the numbers has no say in the result, which is sorted by start date.
        QTest::newRow("unpaid and emergency, in the order they start")
            << "type=3,2" << QStringList{"tof-lina-emergency", "tof-mohammed-unpaid"};
        // The range runs from 11 to 17 March, both given relative to the fixed day.
        QTest::newRow("the next week of the Seaside")
            << QStringLiteral("venue_id=ven-seaside&date_from=%1&date_to=%2").arg(day(1), day(7))
            << QStringList{"tof-anwar-other", "tof-lina-emergency"};
        QTest::newRow("one member") << "staff_id=stf-palace-ahmed" << QStringList{"tof-ahmed-annual"};
    }
    void timeOffFilters()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        QCOMPARE(idsOf(get("/time-off", query).value().items("time_off")), ids);
    }

    void badTimeOffIsRefused_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field");
        // A valid body; each row spoils one field of it, so the refusal can be put down to that
        // field. The member has no time off in the demo data, which lets the test check afterwards
        // that nothing was stored.
        const QJsonObject good{
            {"staff_id", "stf-seaside-hani"}, {"type", 1}, {"start_date", day(20)}, {"end_date", day(21)}};
        // An undefined value takes the key out of the body, which is not the same as sending null.
        // The capture by reference is fine because the lambda is used only inside this function,
        // while the valid body still exists.
        const auto with = [&good](const QString &key, const QJsonValue &value) {
            QJsonObject body = good;
            if (value.isUndefined())
                body.remove(key);
            else
                body.insert(key, value);
            return body;
        };
        QTest::newRow("no member") << with("staff_id", QJsonValue::Undefined) << "staffId";
        // An unknown member in the body is a validation failure on its field, not the notFound
        // that an unknown id in the path gives.
        QTest::newRow("a member of no one") << with("staff_id", "stf-nobody") << "staffId";
        QTest::newRow("no type") << with("type", QJsonValue::Undefined) << "type";
        // Type 4 gets past this check in timeOffAtTheLimits(), so 5 is the first number beyond the
        // types.
        QTest::newRow("no such type") << with("type", 5) << "type";
        // Correct in form but not in the calendar, so a check of the pattern alone would let it
        // through.
        QTest::newRow("not a day") << with("start_date", "2026-02-30") << "startDate";
        QTest::newRow("the last day first") << with("end_date", day(19)) << "endDate";
        // Starting on day 20, an end on day 386 is 366 days later and makes 367 days with both
        // ends counted, one more than allowed. timeOffAtTheLimits() sends the same start with an
        // end one day earlier and is accepted.
        QTest::newRow("367 days") << with("end_date", day(20 + 366)) << "endDate";
        QTest::newRow("a long note") << with("note", QString(501, QLatin1Char('n'))) << "note";
    }
    void badTimeOffIsRefused()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        const Result<ApiResponse> refused = send("POST", "/time-off", body);
        QVERIFY(refused.isErr());
        QCOMPARE(refused.failure()->kind(), FailureKind::validation);
        QCOMPARE(std::static_pointer_cast<const ValidationFailure>(refused.failure())->field(), field);
        // Refusal must come before anything is stored. An empty list proves it because each row
        // starts from the untouched demo data.
        QCOMPARE(idsOf(get("/time-off", "staff_id=stf-seaside-hani").value().items("time_off")), QStringList{});
    }

    void timeOffAtTheLimits()
    {
        // 366 days, both ends counted, is the longest.
        QVERIFY(
            send("POST", "/time-off",
                 {{"staff_id", "stf-seaside-hani"}, {"type", 3}, {"start_date", day(20)}, {"end_date", day(20 + 365)}})
                .isOk());
        // Days that another record of the member already holds.
        const Result<ApiResponse> overlapping =
            send("POST", "/time-off",
                 {{"staff_id", "stf-palace-yousef"}, {"type", 4}, {"start_date", day(7)}, {"end_date", day(9)}});
        // The body is valid by itself and clashes only with what is stored, so this is a conflict
        // with a code and not a validation failure on a field.
        QCOMPARE(overlapping.failure()->kind(), FailureKind::conflict);
        QCOMPARE(overlapping.failure()->code(), QStringLiteral("TIME_OFF_OVERLAP"));
    }

    void aMembersDetailsAreChecked_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field");
        // Valid as it stands; each row replaces or adds a single field, so the field named in the
        // refusal can come only from that change.
        const QJsonObject good{{"first_name", "Fahad"},
                               {"last_name", "Al-Otaibi"},
                               {"phone", "+966 55 123 4567"},
                               {"position", 2},
                               {"venue_ids", QJsonArray{"ven-seaside"}}};
        const auto with = [&good](const QString &key, const QJsonValue &value) {
            QJsonObject body = good;
            body.insert(key, value);
            return body;
        };
        // Blanks are trimmed before the length is looked at, so a name made of blanks counts as
        // empty.
        QTest::newRow("a blank first name") << with("first_name", "   ") << "firstName";
        QTest::newRow("101 characters") << with("last_name", QString(101, QLatin1Char('x'))) << "lastName";
        QTest::newRow("a phone ending in a hyphen") << with("phone", "+1234567-") << "phone";
        QTest::newRow("an e-mail without a domain") << with("email", "fahad@") << "email";
        // Sent as null here, since this helper only inserts; the server treats that as no position
        // given.
        QTest::newRow("no position") << with("position", QJsonValue()) << "position";
        // Sent as text, which is not the reason for the refusal:
        // aNewMemberJoinsTheTeamAndLeavesIt() sends "2" as text and it is taken. The number itself
        // is unknown.
        QTest::newRow("no such position") << with("position", "12") << "position";
        // One unknown venue is enough to refuse the request, even beside a known one. The error
        // names the whole list, without the index that the days of a week get.
        QTest::newRow("no such venue") << with("venue_ids", QJsonArray{"ven-seaside", "ven-khobar"}) << "venueIds";
        // A birth date has to lie before the server's today, so the day itself is already refused.
        QTest::newRow("born today") << with("birth_date", day(0)) << "birthDate";
        QTest::newRow("no such gender") << with("gender", 2) << "gender";
    }
    void aMembersDetailsAreChecked()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        const Result<ApiResponse> refused = send("POST", "/staff", body);
        QVERIFY(refused.isErr());
        QCOMPARE(std::static_pointer_cast<const ValidationFailure>(refused.failure())->field(), field);
    }

    void aNewMemberJoinsTheTeamAndLeavesIt()
    {
        // The position goes as text and the first name with blanks around it, to check that the
        // server reads the one as a number and trims the other.
        const Result<ApiResponse> made = send("POST", "/staff",
                                              {{"first_name", " Fahad "},
                                               {"last_name", "Al-Otaibi"},
                                               {"phone", "+966551112233"},
                                               {"position", "2"},
                                               {"venue_ids", QJsonArray{"ven-seaside"}},
                                               {"email", "fahad@alnoorhalls.sa"}});
        QVERIFY2(made.isOk(), qPrintable(made.toString()));
        const QJsonObject fahad = made.value().one("staff");
        const QString id = fahad.value("id").toString();
        QCOMPARE(fahad.value("first_name").toString(), QStringLiteral("Fahad"));
        // Null and not a missing key: value() gives an undefined value for an absent key, which
        // does not equal QJsonValue(). The answer must therefore carry the field even when it is
        // empty.
        QCOMPARE(fahad.value("account"), QJsonValue());
        QCOMPARE(fahad.value("compensation"), QJsonValue()); // no pay record yet
        // Whole objects are compared, so the entry in the list must equal the answer to the create
        // in every field, not just in its id.
        QVERIFY(get("/staff", "venue_id=ven-seaside&per_page=100").value().items("staff").contains(fahad));

        // An update clears the e-mail with "" and keeps what it does not send.
        const Result<ApiResponse> updated = send("PATCH", "/staff/" + id, {{"email", ""}, {"notes", "Weekends only."}});
        QVERIFY(updated.isOk());
        QCOMPARE(updated.value().one("staff").value("email"), QJsonValue());
        QCOMPARE(updated.value().one("staff").value("phone").toString(), QStringLiteral("+966551112233"));

        // The active flag has a route of its own. Switching it off does not delete the member, who
        // drops out of the list for active members but stays in the one without that filter.
        QVERIFY(send("PATCH", "/staff/" + id + "/status", {{"is_active", false}}).isOk());
        QVERIFY(!idsOf(get("/staff", "venue_id=ven-seaside&is_active=true&per_page=100").value().items("staff"))
                     .contains(id));
        QVERIFY(idsOf(get("/staff", "venue_id=ven-seaside&per_page=100").value().items("staff")).contains(id));
    }

    // A member's photo: a photo of the organization is taken on a create and read back with its
    // addresses; "" on an update clears it and keeps the rest; an unknown photo, one of another
    // organization or a photo id that is not text is refused on "photoId".
    void aMembersPhoto()
    {
        const QString photo = QStringLiteral("med-crystal-wide");
        const Result<ApiResponse> made = send("POST", "/staff",
                                              {{"first_name", "Noura"},
                                               {"last_name", "Al-Dossari"},
                                               {"phone", "+966551112299"},
                                               {"position", 1},
                                               {"photo_id", photo}});
        QVERIFY2(made.isOk(), qPrintable(made.toString()));
        const QJsonObject noura = made.value().one("staff");
        const QString id = noura.value("id").toString();
        QCOMPARE(noura.value("photo").toObject().value("id").toString(), photo);
        // Only the ends of the addresses are compared, so the test does not depend on the host or
        // path in front of them.
        QVERIFY(noura.value("photo").toObject().value("url").toString().endsWith("/media/" + photo + "/file"));
        QVERIFY(noura.value("photo").toObject().value("thumbnail_url").toString().endsWith("/thumbnail"));
        QCOMPARE(get("/staff/" + id).value().one("staff").value("photo"), noura.value("photo"));

        // One id that is text but unknown, and one that is a number. Both are sent to a member who
        // already has a photo, so the check after the loop can show that a refused update leaves
        // the old one in place.
        for (const QJsonValue &refused : {QJsonValue("med-nowhere"), QJsonValue(7)}) {
            const Result<ApiResponse> answer = send("PATCH", "/staff/" + id, {{"photo_id", refused}});
            QVERIFY(answer.isErr());
            QCOMPARE(std::static_pointer_cast<const ValidationFailure>(answer.failure())->field(), QStringLiteral("photoId"));
        }
        QCOMPARE(get("/staff/" + id).value().one("staff").value("photo"), noura.value("photo"));

        const Result<ApiResponse> cleared = send("PATCH", "/staff/" + id, {{"photo_id", ""}});
        QVERIFY(cleared.isOk());
        QCOMPARE(cleared.value().one("staff").value("photo"), QJsonValue());
        QCOMPARE(cleared.value().one("staff").value("first_name").toString(), QStringLiteral("Noura"));

        // Another organization cannot use this organization's photo.
        signUpAnotherOrganization();
        // The same id was accepted above for the first organization, so the refusal can come only
        // from whose photo it is. It is reported just like an unknown id.
        const Result<ApiResponse> foreign = send("POST", "/staff",
                                                 {{"first_name", "Aisha"},
                                                  {"last_name", "Karim"},
                                                  {"phone", "+971501112244"},
                                                  {"position", 0},
                                                  {"photo_id", photo}});
        QVERIFY(foreign.isErr());
        QCOMPARE(std::static_pointer_cast<const ValidationFailure>(foreign.failure())->field(), QStringLiteral("photoId"));
    }

    void payRecordsAndAdjustments()
    {
        const QJsonObject pay = get("/staff/stf-palace-khalid/compensation").value().one("compensation");
        QCOMPARE(pay.value("current").toObject().value("id").toString(), QStringLiteral("cmp-palace-khalid-2"));
        QCOMPARE(pay.value("current").toObject().value("commission_pct").toDouble(), 2.5);
        QCOMPARE(pay.value("history").toArray().size(), 2);

        // A raise from next month: added to the history, the current record stays until then.
        const Result<ApiResponse> raised =
            send("POST", "/staff/stf-palace-khalid/compensation",
                 {{"effective_from", day(30)}, {"pay_type", 0}, {"rate", 9500}, {"commission_pct", 2.5}});
        // The new record starts on day 30, which is 9 April and after the server's today. The
        // current record is chosen by date and not as the newest one, so it stays the same while
        // the history grows from two to three, with the newest start first.
        QVERIFY2(raised.isOk(), qPrintable(raised.toString()));
        const QJsonObject after = raised.value().one("compensation");
        QCOMPARE(after.value("current").toObject().value("id").toString(), QStringLiteral("cmp-palace-khalid-2"));
        QCOMPARE(after.value("history").toArray().size(), 3);
        QCOMPARE(after.value("history").toArray().first().toObject().value("rate").toDouble(), 9500.0);
        QCOMPARE(after.value("history").toArray().first().toObject().value("is_current").toBool(), false);

        // Neither a rate nor a commission.
        const Result<ApiResponse> unpaid =
            send("POST", "/staff/stf-palace-khalid/compensation",
                 {{"effective_from", day(1)}, {"pay_type", 0}, {"rate", 0}, {"commission_pct", 0}});
        // When both amounts are zero the error is put on the rate alone.
        QCOMPARE(std::static_pointer_cast<const ValidationFailure>(unpaid.failure())->field(), QStringLiteral("rate"));

        // Deductions of the last three weeks, with the range's total.
        const QString range = QStringLiteral("date_from=%1&date_to=%2").arg(day(-21), day(0));
        const Result<ApiResponse> deductions = get("/staff/stf-gardens-bilal/deductions", range);
        QCOMPARE(idsOf(deductions.value().items("deductions")), QStringList{"ded-bilal-late"});
        // The total belongs to the range asked for. After a deduction of 230 dated yesterday,
        // which lies inside the range, it has to be 100 + 230 = 330 over two records.
        QCOMPARE(deductions.value().summary().value("total").toDouble(), 100.0);
        const Result<ApiResponse> added =
            send("POST", "/staff/stf-gardens-bilal/deductions", {{"type", 0}, {"amount", 230}, {"date", day(-1)}});
        QVERIFY2(added.isOk(), qPrintable(added.toString()));
        const QJsonObject summary = get("/staff/stf-gardens-bilal/deductions", range).value().summary();
        QCOMPARE(summary.value("total").toDouble(), 330.0);
        QCOMPARE(summary.value("count").toInt(), 2);
        // Removal takes the record out of the summary as well, which leaves the one added above.
        QVERIFY(send("DELETE", "/staff/stf-gardens-bilal/deductions/ded-bilal-late").isOk());
        QCOMPARE(get("/staff/stf-gardens-bilal/deductions", range).value().summary().value("count").toInt(), 1);
        // A bonus of nothing.
        const Result<ApiResponse> nothing =
            send("POST", "/staff/stf-gardens-bilal/bonuses", {{"type", 3}, {"amount", 0}, {"date", day(0)}});
        QCOMPARE(std::static_pointer_cast<const ValidationFailure>(nothing.failure())->field(),
                 QStringLiteral("amount"));
    }

    void anotherOrganizationSeesNoneOfIt()
    {
        signUpAnotherOrganization();
        // The new organization starts with no members of its own, so a total of zero shows both
        // that and that no demo member leaks in.
        QCOMPARE(get("/staff").value().pageMeta().total, 0);
        QCOMPARE(get("/time-off").value().pageMeta().total, 0);
        for (const auto &[method, path] :
             QList<std::pair<QByteArray, QString>>{{"GET", "/staff/stf-palace-khalid"},
                                                   {"GET", "/staff/stf-palace-khalid/schedule"},
                                                   {"GET", "/staff/stf-palace-khalid/compensation"},
                                                   {"PATCH", "/staff/stf-palace-khalid/status"},
                                                   {"DELETE", "/time-off/tof-hassan-sick"},
                                                   {"DELETE", "/staff/stf-gardens-bilal/deductions/ded-bilal-late"}}) {
            // The body matters only to the PATCH entry; send() does not pass it on for GET and
            // DELETE. Each path names a record that exists in the demo organization, yet the
            // answer is notFound, the same as for an id that does not exist, and not forbidden.
            const Result<ApiResponse> answer = send(method, path, {{"is_active", false}});
            QVERIFY2(answer.isErr() && answer.failure()->kind() == FailureKind::notFound, qPrintable(path));
        }
        // A demo member is no reference for its time off.
        const Result<ApiResponse> refused =
            send("POST", "/time-off",
                 {{"staff_id", "stf-palace-khalid"}, {"type", 0}, {"start_date", day(1)}, {"end_date", day(1)}});
        QCOMPARE(std::static_pointer_cast<const ValidationFailure>(refused.failure())->field(),
                 QStringLiteral("staffId"));

        // Its own member stays its own.
        const Result<ApiResponse> made =
            send("POST", "/staff",
                 {{"first_name", "Aisha"}, {"last_name", "Karim"}, {"phone", "+971501112244"}, {"position", 0}});
        QVERIFY2(made.isOk(), qPrintable(made.toString()));
        // Back to the demo owner on the same backend, where the other organization's new member
        // now exists. The check thus works in both directions, by id and in the list.
        QVERIFY(m_demo->signIn().isOk());
        const QString id = made.value().one("staff").value("id").toString();
        QCOMPARE(get("/staff/" + id).failure()->kind(), FailureKind::notFound);
        QVERIFY(!idsOf(get("/staff", "per_page=100").value().items("staff")).contains(id));
    }

    void withoutTheStaffPermission_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("path");
        QTest::newRow("sales: the team") << "sales@velmoraevents.com"
                                         << "/staff";
        // This is the sales user's own team profile. Being linked to it does not open the pay
        // route; the permission is still required.
        QTest::newRow("sales: a member's pay") << "sales@velmoraevents.com"
                                               << "/staff/stf-palace-khalid/compensation";
        QTest::newRow("operations: time off") << "operations@velmoraevents.com"
                                              << "/time-off";
        QTest::newRow("operations: a schedule") << "operations@velmoraevents.com"
                                                << "/staff/stf-ops-omar/schedule";
    }
    void withoutTheStaffPermission()
    {
        QFETCH(QString, email);
        QFETCH(QString, path);
        // Replaces the owner's sign-in made by init(), so the request below goes out with this
        // user's permissions.
        QVERIFY(m_demo->signInAs(email).isOk());
        const Result<ApiResponse> refused = get(path);
        QVERIFY(refused.isErr());
        // Forbidden and not notFound: the record is in the user's own organization, and it is the
        // permission that is missing.
        QCOMPARE(refused.failure()->kind(), FailureKind::forbidden);
    }

    // The sign-in's answer names the team member it is linked to (none for the owner's).
    void theSignInNamesItsTeamProfile()
    {
        const Result<ApiResponse> sales = m_demo->signInAs("sales@velmoraevents.com");
        QVERIFY(sales.isOk());
        QCOMPARE(sales.value().one("user").value("staff_id").toString(), QStringLiteral("stf-palace-khalid"));
        const Result<ApiResponse> owner = m_demo->signIn();
        QVERIFY(owner.isOk());
        // The key must be present with null, not left out: isNull() is false for a missing key.
        QVERIFY(owner.value().one("user").value("staff_id").isNull());
        QVERIFY(owner.value().one("user").contains("staff_id"));
    }

    // The routes under /me depend on the team profile linked to the sign-in and not on the staff
    // permission. That is why the sales user, refused under /staff, succeeds here, while the
    // owner, who may see the whole team, gets notFound.
    void aMemberSeesTheirOwnWeekAndTimeOff()
    {
        // The sales member lacks the staff permission but has a team profile of his own.
        QVERIFY(m_demo->signInAs("sales@velmoraevents.com").isOk());
        const QJsonArray days = get("/me/schedule").value().one("schedule").value("days").toArray();
        QCOMPARE(days.at(0).toObject().value("start_time").toString(), QStringLiteral("09:00")); // Sunday
        QCOMPARE(days.at(5).toObject().value("is_working").toBool(), false);                     // Friday
        QVERIFY(get("/me/time-off").isOk());
        // The owner has none: her sign-in is linked to no team member.
        QVERIFY(m_demo->signIn().isOk());
        QCOMPARE(get("/me/schedule").failure()->kind(), FailureKind::notFound);
    }

private:
    // Takes the query as one text so that data rows can hold it in a single column. Each item is
    // split at its first "=", so a value may contain further ones, and then the value is
    // percent-decoded: "search=lina%20KURDI" becomes "search" and "lina KURDI". An "&" inside a
    // value has to be written as %26. An empty query adds no items.
    Result<ApiResponse> get(const QString &path, const QString &query = {})
    {
        ApiQuery items;
        for (const QString &item : query.split(QLatin1Char('&'), Qt::SkipEmptyParts))
            items.append({item.section(QLatin1Char('='), 0, 0),
                          QUrl::fromPercentEncoding(item.section(QLatin1Char('='), 1).toUtf8())});
        return *settle(guard(m_demo->net->api().get(path, items))).value;
    }
    // Chooses the client call by method name, so a table of requests can be run in one loop. The
    // body is used for POST, PUT and PATCH; any method not named here ends as a plain GET without
    // a query.
    Result<ApiResponse> send(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        const ApiClient &api = m_demo->net->api();
        if (method == "POST")
            return *settle(guard(api.post(path, HttpBody(body)))).value;
        if (method == "PUT")
            return *settle(guard(api.put(path, HttpBody(body)))).value;
        if (method == "PATCH")
            return *settle(guard(api.patch(path, HttpBody(body)))).value;
        if (method == "DELETE")
            return *settle(guard(api.del(path))).value;
        return get(path);
    }
    // Signs a new organization up and in, as its owner.
    void signUpAnotherOrganization()
    {
        // The address and password here must match those in the later steps, since verification
        // and login find the account by them.
        const QJsonObject owner{
            {"first_name", "Huda"},     {"last_name", "Al Mansoori"}, {"email", "huda@palm.ae"},
            {"phone", "+971501112233"}, {"password", "Garden2026"},   {"organization_name", "Palm Events"},
            {"organization_type", 1},   {"country_code", "AE"},       {"currency_code", "AED"}};
        const ApiClient &api = m_demo->net->api();
        // Sent without a sign-in, although the demo owner is still signed in at this point. The
        // order is fixed: register, then confirm the address with the demo code, then log in.
        QVERIFY(settle(guard(api.post("/auth/register", HttpBody(owner), {}, RequestAccess::anonymous))).value->isOk());
        QVERIFY(settle(guard(api.post(
                           "/auth/verify-email",
                           HttpBody(QJsonObject{{"email", "huda@palm.ae"}, {"otp", demo::demoVerificationCode()}}), {},
                           RequestAccess::anonymous)))
                    .value->isOk());
        // From here on get() and send() act for the new organization; a test that needs the demo
        // owner again must call signIn().
        QVERIFY(m_demo->login("huda@palm.ae", "Garden2026").isOk());
    }

    // Filled by init() and emptied by cleanup(), so it holds an object only while a test or data
    // row runs. The helpers use it without a check and must not be called outside that time.
    std::unique_ptr<Demo> m_demo;
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included
// after it; without that its meta-object would be missing when the program is linked.
VELMORA_TEST_CLASS(StaffRoutesTest)
#include "staff_routes_test.moc"
