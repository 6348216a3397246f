/*
 * Tests the "/calendar" answer that is put together from a snapshot's bookings, booking details,
 * blocked times and time zones. The fixture builds one snapshot with three venues on different
 * clocks, and the tests pass it with a query to answerFromSnapshot(). They check which entries
 * overlap the asked days and in what order, what members an entry has, and which parts of the
 * snapshot must be present for an answer. Times are stored in UTC while days are asked for on the
 * venue's wall clock, so the bookings sit close to local midnights.
 */
#include "network/offline/snapshot_answers.h"
#include "network/offline/snapshot_lists.h"
#include "snapshot_reads.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace velmora::test::snapshot_calendar_fixture {

// Status and event type both have this shape. The name is just the id as text, so a test can
// compare a whole entry without a table of names.
QJsonObject calendarLookup(int id)
{
    return QJsonObject{{"id", id}, {"name", QString::number(id)}};
}

// Halls and session are left out on purpose: the calendar has to fetch them from the booking's
// detail. The event date is cut from the UTC start, so m-early carries 2026-03-09 although it
// begins on the 10th in Riyadh; choosing days by that field would give other results.
QJsonObject calendarBooking(const char *id, const char *venue, int status, const char *start, const char *end)
{
    return QJsonObject{{"id", id},
                       {"venue_id", venue},
                       {"status", calendarLookup(status)},
                       {"starts_at", start},
                       {"ends_at", end},
                       {"reference", QStringLiteral("VB-%1").arg(id)},
                       {"space_name", "Crystal"},
                       {"event_date", QString::fromLatin1(start).left(10)},
                       {"customer_name", "Amal Hassan"},
                       {"groom_name", "Omar"},
                       {"bride_name", "Amal"},
                       {"event_type", calendarLookup(1)},
                       {"title", QJsonValue::Null},
                       {"guests", 250}};
}

QJsonObject calendarBlock(const char *id, const char *venue, const char *start, const char *end)
{
    // A block names its times "start_at" and "end_at", while bookings and calendar entries use
    // "starts_at" and "ends_at", so they are renamed on the way out.
    return QJsonObject{{"id", id},       {"venue_id", venue}, {"hall_ids", QJsonArray{"h1"}},
                       {"start_at", start}, {"end_at", end},  {"reason", "Repairs"}};
}

// The organization keeps Riyadh's clock (UTC+3 all year), which "v-main" shares having no zone of
// its own; "v-lon" keeps London's (summer time from 29 March 2026), "v-ny" New York's (from 8
// March 2026).
QJsonObject calendarSnapshot()
{
    const QJsonArray venues{QJsonObject{{"id", "v-main"}}, QJsonObject{{"id", "v-lon"}, {"timezone", "Europe/London"}},
                            QJsonObject{{"id", "v-ny"}, {"timezone", "America/New_York"}}};
    // Several bookings touch a limit exactly. In Riyadh 10 and 11 March run from 21:00 UTC on the
    // 9th to 21:00 UTC on the 11th, so m-edge, ending at the first instant, is out, and m-early,
    // starting half an hour later, is in.
    const QJsonArray bookings{
        // v-main, asked for 10 and 11 March (wall clock = UTC + 3).
        calendarBooking("m-late", "v-main", 2, "2026-03-11T19:00:00Z", "2026-03-11T23:00:00Z"),   // 22:00 to 02:00
        calendarBooking("m-edge", "v-main", 2, "2026-03-09T17:00:00Z", "2026-03-09T21:00:00Z"),   // ends at midnight
        calendarBooking("m-early", "v-main", 0, "2026-03-09T21:30:00Z", "2026-03-10T01:30:00Z"),  // 00:30 on the 10th
        calendarBooking("m-gone", "v-main", 5, "2026-03-10T15:00:00Z", "2026-03-10T19:00:00Z"),
        calendarBooking("m-lapsed", "v-main", 6, "2026-03-10T15:00:00Z", "2026-03-10T19:00:00Z"),
        calendarBooking("m-done", "v-main", 4, "2026-03-10T09:00:00Z", "2026-03-10T12:00:00Z"),
        calendarBooking("m-b", "v-main", 1, "2026-03-10T15:00:00Z", "2026-03-10T19:00:00Z"),
        calendarBooking("m-a", "v-main", 3, "2026-03-10T15:00:00Z", "2026-03-10T18:00:00Z"),
        calendarBooking("m-after", "v-main", 2, "2026-03-12T10:00:00Z", "2026-03-12T12:00:00Z"),
        // v-lon, asked for 29 March: 23:30 UTC that day is already 00:30 on the 30th in London.
        calendarBooking("l-night", "v-lon", 2, "2026-03-29T23:30:00Z", "2026-03-30T02:00:00Z"),
        calendarBooking("l-over", "v-lon", 2, "2026-03-28T23:30:00Z", "2026-03-29T00:30:00Z"),
        calendarBooking("l-day", "v-lon", 2, "2026-03-29T12:00:00Z", "2026-03-29T16:00:00Z"),
        // v-ny, asked for 8 March: 04:30 UTC on the 9th is 00:30 there (23:30 on standard time).
        calendarBooking("n-night", "v-ny", 2, "2026-03-09T04:30:00Z", "2026-03-09T06:00:00Z"),
        calendarBooking("n-late", "v-ny", 2, "2026-03-09T03:30:00Z", "2026-03-09T04:30:00Z"),
        calendarBooking("n-before", "v-ny", 2, "2026-03-08T04:00:00Z", "2026-03-08T05:00:00Z"),
    };
    // Every booking gets a detail with a hall named after it, such as "h-m-done", so an entry that
    // took its halls from another booking would be noticed. m-done alone has a session name; the
    // others carry null.
    QJsonObject details;
    for (const QJsonValue &booking : bookings) {
        const QString id = booking["id"].toString();
        details.insert(id, QJsonObject{{"booking", QJsonObject{{"hall_ids", QJsonArray{"h-" + id}},
                                                               {"session_name", id == "m-done" ? QJsonValue("Evening")
                                                                                               : QJsonValue(QJsonValue::Null)}}}});
    }
    // x-main and x-lon cover the same hours at different venues, which shows that blocks are
    // filtered by venue. x-touch starts at 21:00 UTC on the 11th, the instant the two asked days
    // end.
    const QJsonArray blocks{
        calendarBlock("x-main", "v-main", "2026-03-10T06:00:00Z", "2026-03-10T09:00:00Z"),
        calendarBlock("x-lon", "v-lon", "2026-03-10T06:00:00Z", "2026-03-10T09:00:00Z"),
        calendarBlock("x-touch", "v-main", "2026-03-11T21:00:00Z", "2026-03-12T21:00:00Z"), // starts at the end
    };
    // The lists carry no "one" member, since the calendar reads them whole and no single item is
    // asked for here.
    const auto list = [](const char *key, const QJsonArray &items) { return QJsonObject{{"key", key}, {"items", items}}; };
    return QJsonObject{
        {"records", QJsonObject{{"/settings/organization",
                                 QJsonObject{{"organization", QJsonObject{{"currency_code", "SAR"}, {"timezone", "Asia/Riyadh"}}}}}}},
        {"details", QJsonObject{{"/bookings", details}}},
        {"lists", QJsonObject{{"/venues", list("venues", venues)},
                              {"/bookings", list("bookings", bookings)},
                              {"/settings/blocked-times", list("blocked_times", blocks)}}},
    };
}

// "none" stands for no answer at all, as distinct from an empty list, which means the calendar was
// answered and holds nothing.
QStringList entryIds(const std::optional<QJsonObject> &answer)
{
    if (!answer)
        return {"none"};
    QStringList ids;
    for (const QJsonValue &entry : answer->value("data").toObject().value("entries").toArray())
        ids << entry["id"].toString();
    return ids;
}

// Both days are included: the same date twice asks for one full day.
QueryItems days(const char *venue, const char *from, const char *to)
{
    return {{"venue_id", venue}, {"date_from", from}, {"date_to", to}};
}

} // namespace velmora::test::snapshot_calendar_fixture

using namespace velmora::test::snapshot_calendar_fixture;

class SnapshotCalendarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Which entries a venue's days hold, read on the venue's own clock, and in which order.
    void entries_data()
    {
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<QStringList>("ids");
        // Sorted by start, then id: m-early at 21:30 UTC on the 9th, x-main at 06:00, m-done at
        // 09:00, m-a and m-b both at 15:00, m-late at 19:00 on the 11th. Blocks and bookings share
        // one order, and statuses 5 and 6 are left out.
        QTest::newRow("across midnight, cancelled and expired left out, same start by id")
            << days("v-main", "2026-03-10", "2026-03-11")
            << QStringList{"m-early", "x-main", "m-done", "m-a", "m-b", "m-late"};
        // The day runs from 21:00 UTC on the 11th to 21:00 on the 12th. m-late began the evening
        // before but lasts until 23:00 UTC, so it counts; x-touch starts exactly at the first
        // instant and counts too.
        QTest::newRow("one day") << days("v-main", "2026-03-12", "2026-03-12") << QStringList{"m-late", "x-touch", "m-after"};
        // This day has 23 hours, from 00:00 to 23:00 UTC. l-over reaches 30 minutes into it, while
        // l-night at 23:30 UTC belongs to the 30th.
        QTest::newRow("London on the day its clocks go forward")
            << days("v-lon", "2026-03-29", "2026-03-29") << QStringList{"l-over", "l-day"};
        // Midnight is 05:00 UTC at the start but 04:00 UTC at the end, as the offset changes from
        // 5 to 4 hours. n-late starts at 03:30 and is in; n-night at 04:30 would slip in if one
        // offset served both ends.
        QTest::newRow("New York on the day its clocks go forward")
            << days("v-ny", "2026-03-08", "2026-03-08") << QStringList{"n-late"};
        // The day ends at 05:00 UTC on the 8th, so n-before, from 04:00 to 05:00, lies wholly
        // within it and not in the day after.
        QTest::newRow("New York's day before starts at its midnight")
            << days("v-ny", "2026-03-07", "2026-03-07") << QStringList{"n-before"};
        QTest::newRow("days in the wrong order hold nothing") << days("v-main", "2026-03-11", "2026-03-10") << QStringList{};
        // An unknown venue still gets an answer, an empty one, because the organization's zone is
        // enough to work out the days.
        QTest::newRow("an unknown venue keeps the organization's clock")
            << days("v-none", "2026-03-10", "2026-03-10") << QStringList{};
        // The query must be exactly a venue and two days. Anything extra, absent or unreadable, as
        // in this row and the next two, gives no answer rather than a guess.
        QTest::newRow("a page besides the days") << QueryItems{{"venue_id", "v-main"}, {"date_from", "2026-03-10"},
                                                               {"date_to", "2026-03-11"}, {"page", "1"}}
                                                 << QStringList{"none"};
        QTest::newRow("no last day") << QueryItems{{"venue_id", "v-main"}, {"date_from", "2026-03-10"}} << QStringList{"none"};
        QTest::newRow("a day not written as one") << days("v-main", "10/03/2026", "2026-03-11") << QStringList{"none"};
    }
    void entries()
    {
        QFETCH(QueryItems, query);
        QFETCH(QStringList, ids);
        QCOMPARE(entryIds(answerFromSnapshot(calendarSnapshot(), "/calendar", query)), ids);
    }

    // A booking entry takes its halls and session from the booking's detail; a blocked time
    // carries nulls where a booking has values.
    void entryMembers()
    {
        const std::optional<QJsonObject> answer = answerFromSnapshot(calendarSnapshot(), "/calendar", days("v-main", "2026-03-10", "2026-03-10"));
        QVERIFY(answer);
        QVERIFY(answer->value("meta").isNull());
        QCOMPARE(answer->value("success"), QJsonValue(true));
        const QJsonArray entries = answer->value("data")["entries"].toArray();
        // The order is checked in entries(), so entries are looked up by id here. An id that is
        // absent yields an empty object, which fails the comparisons below.
        QHash<QString, QJsonObject> byId;
        for (const QJsonValue &entry : entries)
            byId.insert(entry["id"].toString(), entry.toObject());
        // Compared as a whole object, so an extra, absent or renamed member fails. Halls and
        // session come from the detail, the rest from the list item, and the entry type is 0 for a
        // booking and 1 for a block.
        const QJsonObject done{{"entry_type", QJsonObject{{"id", 0}, {"name", ""}}},
                               {"id", "m-done"},
                               {"hall_ids", QJsonArray{"h-m-done"}},
                               {"starts_at", "2026-03-10T09:00:00Z"},
                               {"ends_at", "2026-03-10T12:00:00Z"},
                               {"reference", "VB-m-done"},
                               {"status", calendarLookup(4)},
                               {"space_name", "Crystal"},
                               {"event_date", "2026-03-10"},
                               {"session_name", "Evening"},
                               {"customer_name", "Amal Hassan"},
                               {"groom_name", "Omar"},
                               {"bride_name", "Amal"},
                               {"event_type", calendarLookup(1)},
                               {"title", QJsonValue::Null},
                               {"guests", 250},
                               {"has_event", true},
                               {"reason", QJsonValue::Null}};
        QCOMPARE(byId.value("m-done"), done);
        // has_event follows the status: false for 0 and 1, true for 3 here and for 4 in m-done
        // above.
        QCOMPARE(byId.value("m-early").value("has_event"), QJsonValue(false)); // a hold
        QCOMPARE(byId.value("m-a").value("has_event"), QJsonValue(true));      // in progress
        QCOMPARE(byId.value("m-b").value("has_event"), QJsonValue(false));     // awaiting its deposit
        QJsonObject block{{"entry_type", QJsonObject{{"id", 1}, {"name", ""}}},
                          {"id", "x-main"},
                          {"hall_ids", QJsonArray{"h1"}},
                          {"starts_at", "2026-03-10T06:00:00Z"},
                          {"ends_at", "2026-03-10T09:00:00Z"},
                          {"has_event", false},
                          {"reason", "Repairs"}};
        // These members must be present as nulls; leaving them out would make the two kinds of
        // entry differ in shape and fail the equality.
        for (const char *name : {"reference", "status", "space_name", "event_date", "session_name", "customer_name",
                                 "groom_name", "bride_name", "event_type", "title", "guests"})
            block.insert(QLatin1String(name), QJsonValue::Null);
        QCOMPARE(byId.value("x-main"), block);
    }

    // What the copy lacks ends the answer; the seen answers serve the read instead.
    void missingPartsCannotAnswer_data()
    {
        QTest::addColumn<QString>("part"); // "member/name" removed from the snapshot
        QTest::addColumn<bool>("answered");
        // One absent detail inside the asked days ends the whole answer, since an entry without
        // its halls would look complete. The next row shows that a detail outside the days is not
        // consulted.
        QTest::newRow("a booking's detail in the days") << "details/m-done" << false;
        QTest::newRow("a booking's detail outside the days") << "details/m-after" << true;
        // An absent list is not the same as an empty one: answering would claim that the venue has
        // no blocked times when the copy simply does not know.
        QTest::newRow("the blocked times") << "lists//settings/blocked-times" << false;
        QTest::newRow("the bookings") << "lists//bookings" << false;
        QTest::newRow("the booking details") << "details//bookings" << false;
        // v-main has no zone of its own, so without the organization there is no clock on which to
        // place the days.
        QTest::newRow("the organization, for a venue without a zone") << "records//settings/organization" << false;
    }
    void missingPartsCannotAnswer()
    {
        QFETCH(QString, part);
        QFETCH(bool, answered);
        QJsonObject snap = calendarSnapshot();
        // Cut at the first slash: "lists//settings/blocked-times" gives "lists" and
        // "/settings/blocked-times", while "details/m-done" gives "details" and "m-done".
        const QString member = part.section('/', 0, 0);
        const QString name = part.section('/', 1);
        QJsonObject within = snap[member].toObject();
        // A leading slash marks a path directly under the member. Without one the name is a
        // booking id, which lies one level deeper, under "/bookings".
        if (member == "details" && !name.startsWith('/')) {
            QJsonObject bookings = within["/bookings"].toObject();
            bookings.remove(name);
            // toObject() returns a copy, so the changed object has to be put back here, and again
            // into the snapshot below, or the removal would have no effect.
            within["/bookings"] = bookings;
        } else {
            within.remove(name);
        }
        snap[member] = within;
        QCOMPARE(answerFromSnapshot(snap, "/calendar", days("v-main", "2026-03-10", "2026-03-11")).has_value(), answered);
    }
};

VELMORA_TEST_CLASS(SnapshotCalendarTest)
#include "snapshot_calendar_test.moc"
