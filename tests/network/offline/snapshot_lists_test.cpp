/*
 * Checks how answerFromSnapshot answers list requests, a path plus query items, out of a stored
 * copy of the data, and that it gives no value when it cannot apply the query exactly. snapshot()
 * builds one small linked data set afresh on every call, and idsOf() cuts an answer down to its
 * ids so that a test row can state its result as a short list. The larger tests are table driven:
 * a slot ending in _data fills rows, and Qt Test runs the slot of the same name once for each row.
 * Expected ids depend on the stored order and exact values of the fixture, so changing one item
 * there can shift rows in several tests.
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

namespace velmora::test::snapshot_lists_fixture {

// Builds the small object that coded fields such as status, stage and role hold. The name is just
// the number as text, so lookup(2) gives id 2 and name "2"; the filters below ask by the number.
QJsonObject lookup(int id)
{
    return QJsonObject{{"id", id}, {"name", QString::number(id)}};
}

// An empty key is stored as JSON null, which marks a list whose answer carries the items directly
// as its data instead of under a name. /expenses and /currencies are built that way.
QJsonObject list(const QString &key, const QJsonArray &items)
{
    return QJsonObject{{"key", key.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(key)}, {"items", items}};
}

// A small organization: its clock is three hours ahead of UTC, the venue "v-lon" keeps London's.
QJsonObject snapshot(const QJsonObject &me)
{
    // "v-main" has no timezone of its own, so its times fall back to the organization's
    // Asia/Riyadh. Giving it one would undo the event ordering case, which needs two venues on
    // different clocks.
    const QJsonArray venues{
        QJsonObject{{"id", "v-main"}, {"name", "Grand Hall"}, {"city", "Riyadh"}, {"address", "King Fahd Rd"}},
        QJsonObject{{"id", "v-lon"}, {"name", "Thames Rooms"}, {"city", "London"}, {"timezone", "Europe/London"}},
    };
    // The phones are written differently on purpose: one has a plus and spaces, the other is bare
    // digits. Only "c2" has an email, so a search also has to cope with that field being absent.
    const QJsonArray customers{
        QJsonObject{{"id", "c1"}, {"first_name", "Amal"}, {"last_name", "Hassan"}, {"phone", "+966 50 123 4567"}},
        QJsonObject{{"id", "c2"}, {"first_name", "Omar"}, {"last_name", "Saleh"}, {"email", "omar@x.sa"}, {"phone", "0559876543"}},
    };
    // The bookings differ in what they leave out: "b1" and "b4" have no hold expiry, only "b2" has
    // a title, and "b4" names a customer "c9" that the customers list does not hold. The string at
    // the end is not an object and must never reach an answer.
    const QJsonArray bookings{
        QJsonObject{{"id", "b1"}, {"reference", "VB-001"}, {"status", lookup(1)}, {"venue_id", "v-main"},
                    {"customer_id", "c1"}, {"customer_name", "Amal Hassan"}, {"event_date", "2026-03-12"}},
        QJsonObject{{"id", "b2"}, {"reference", "VB-002"}, {"status", lookup(0)}, {"venue_id", "v-lon"},
                    {"customer_id", "c2"}, {"customer_name", "Omar Saleh"}, {"event_date", "2026-03-20"},
                    {"hold_expires_at", "2026-03-11T09:00:00Z"}, {"title", "Graduation"}},
        QJsonObject{{"id", "b3"}, {"reference", "VB-003"}, {"status", lookup(2)}, {"venue_id", "v-main"},
                    {"customer_id", "c2"}, {"customer_name", "Omar Saleh"}, {"event_date", "2026-03-10"},
                    {"hold_expires_at", "2026-03-10T18:00:00Z"}},
        QJsonObject{{"id", "b4"}, {"reference", "VB-004"}, {"status", lookup(0)}, {"venue_id", "v-main"},
                    {"customer_id", "c9"}, {"customer_name", "Walk-in"}, {"event_date", "2026-04-01"}},
        "not an object",
    };
    // The space of a booking is written only in its detail, nested under "booking", and not in the
    // list item. A space filter therefore has to look up the detail by the booking's id.
    const auto bookingDetail = [](const char *space) {
        return QJsonObject{{"booking", QJsonObject{{"space_id", space}}}};
    };
    // Events: a cancelled one, and done ones whose order by start differs from the list's once each
    // start is read on its venue's clock.
    const QJsonArray events{
        QJsonObject{{"id", "e-up"}, {"stage", lookup(0)}, {"venue_id", "v-main"}, {"event_date", "2026-03-20"},
                    {"starts_at", "2026-03-20T15:00:00Z"}, {"title", "Wedding"}},
        QJsonObject{{"id", "e-x"}, {"stage", lookup(3)}, {"venue_id", "v-main"}, {"event_date", "2026-03-01"},
                    {"starts_at", "2026-03-01T10:00:00Z"}},
        QJsonObject{{"id", "e-lon"}, {"stage", lookup(2)}, {"venue_id", "v-lon"}, {"event_date", "2026-03-05"},
                    {"starts_at", "2026-03-05T18:00:00Z"}},
        QJsonObject{{"id", "e-main"}, {"stage", lookup(2)}, {"venue_id", "v-main"}, {"event_date", "2026-03-05"},
                    {"starts_at", "2026-03-05T16:00:00Z"}},
        QJsonObject{{"id", "e-live"}, {"stage", lookup(1)}, {"venue_id", "v-lon"}, {"event_date", "2026-03-10"},
                    {"starts_at", "2026-03-10T08:00:00Z"}},
    };
    // An empty venue_ids means the person works at every venue, as "s2" does. The account is
    // written three ways: an object for "s1", null for "s2" and absent for "s3"; the last two both
    // count as having none.
    const QJsonArray staff{
        QJsonObject{{"id", "s1"}, {"first_name", "Huda"}, {"last_name", "Ali"}, {"venue_ids", QJsonArray{"v-main"}},
                    {"is_active", true}, {"position", lookup(2)}, {"account", QJsonObject{{"id", "u1"}}},
                    {"on_leave_today", false}, {"phone", "0501112223"}},
        QJsonObject{{"id", "s2"}, {"first_name", "Sami"}, {"last_name", "Noor"}, {"venue_ids", QJsonArray{}},
                    {"is_active", false}, {"position", lookup(5)}, {"account", QJsonValue::Null}, {"on_leave_today", true}},
        QJsonObject{{"id", "s3"}, {"first_name", "Lina"}, {"last_name", "Fares"}, {"venue_ids", QJsonArray{"v-lon"}},
                    {"is_active", true}, {"position", lookup(2)}, {"on_leave_today", false}},
    };
    // "florist" stands in the title of "t1" but only in the notes of "t2", so one search shows
    // that both fields are read. "t3" has a null assignee, to be told apart from the text "null".
    const QJsonArray tasks{
        QJsonObject{{"id", "t1"}, {"title", "Call florist"}, {"assignee_id", "s1"}, {"status", lookup(0)}, {"event_id", "e-up"}},
        QJsonObject{{"id", "t2"}, {"title", "Check chairs"}, {"notes", "Call the florist too"}, {"assignee_id", "s3"},
                    {"status", lookup(1)}},
        QJsonObject{{"id", "t3"}, {"title", "Unassigned"}, {"assignee_id", QJsonValue::Null}, {"status", lookup(0)}},
    };
    // Expenses: paid ones written three ways (status 0, null, absent) and one owed.
    const QJsonArray expenses{
        QJsonObject{{"id", "x-paid"}, {"status", lookup(0)}, {"spent_at", "2026-03-09T22:30:00Z"}, {"description", "Ice"}},
        QJsonObject{{"id", "x-null"}, {"status", QJsonValue::Null}, {"spent_at", "2026-03-09T20:30:00Z"}, {"description", "Cups"}},
        QJsonObject{{"id", "x-none"}, {"spent_at", "2026-03-08T10:00:00Z"}, {"description", "Tape"}, {"vendor", "Souq"}},
        QJsonObject{{"id", "x-owed"}, {"status", lookup(1)}, {"spent_at", "2026-03-11T10:00:00Z"}, {"description", "Sound"}},
    };
    // The two periods touch without overlapping: the first ends on 5 March and the second is the
    // single day 6 March. A filter for 5 March must therefore find the first and not the second.
    // The same array serves both time off paths.
    const QJsonArray timeOff{
        QJsonObject{{"id", "o1"}, {"staff_id", "s1"}, {"type", lookup(0)}, {"start_date", "2026-03-01"}, {"end_date", "2026-03-05"}},
        QJsonObject{{"id", "o2"}, {"staff_id", "s3"}, {"type", lookup(1)}, {"start_date", "2026-03-06"}, {"end_date", "2026-03-06"}},
    };
    // Each item lists its halls in hall_ids, yet "hall_id" is not a filter this path knows; one
    // row below relies on that.
    const QJsonArray combinedSpaces{
        QJsonObject{{"id", "cs-main"}, {"venue_id", "v-main"}, {"hall_ids", QJsonArray{"h0", "h2"}}},
        QJsonObject{{"id", "cs-lon"}, {"venue_id", "v-lon"}, {"hall_ids", QJsonArray{"h1"}}},
    };
    const QJsonArray resources{
        QJsonObject{{"id", "r1"}, {"venue_id", "v-lon"}},
        QJsonObject{{"id", "r2"}, {"venue_id", "v-main"}},
        QJsonObject{{"id", "r3"}, {"venue_id", "v-main"}},
    };
    // No two requests share both status and channel, so a filter on the two together picks out one
    // item.
    const QJsonArray requests{
        QJsonObject{{"id", "q1"}, {"status", lookup(0)}, {"channel", lookup(1)}, {"venue_id", "v-main"}},
        QJsonObject{{"id", "q2"}, {"status", lookup(2)}, {"channel", lookup(0)}, {"venue_id", "v-main"}},
        QJsonObject{{"id", "q3"}, {"status", lookup(0)}, {"channel", lookup(0)}, {"venue_id", "v-lon"}},
    };
    const QJsonArray links{
        QJsonObject{{"id", "l1"}, {"kind", lookup(0)}, {"status", lookup(1)}, {"venue_id", "v-main"}},
        QJsonObject{{"id", "l2"}, {"kind", lookup(1)}, {"status", lookup(0)}, {"venue_id", "v-lon"}},
        QJsonObject{{"id", "l3"}, {"kind", lookup(1)}, {"status", lookup(1)}, {"venue_id", "v-main"}},
    };
    // Contracts find their venue through their booking; "k4" names a booking the copy lacks.
    const QJsonArray contracts{
        QJsonObject{{"id", "k1"}, {"contract_number", "CT-1"}, {"booking_id", "b1"}, {"status", lookup(0)},
                    {"booking_reference", "VB-001"}, {"customer_name", "Amal Hassan"}},
        QJsonObject{{"id", "k2"}, {"contract_number", "CT-2"}, {"booking_id", "b2"}, {"status", lookup(1)},
                    {"booking_reference", "VB-002"}, {"customer_name", "Omar Saleh"}},
        QJsonObject{{"id", "k3"}, {"contract_number", "CT-3"}, {"booking_id", "b3"}, {"status", lookup(1)},
                    {"booking_reference", "VB-003"}, {"customer_name", "Omar Saleh"}},
        QJsonObject{{"id", "k4"}, {"contract_number", "CT-4"}, {"booking_id", "b-gone"}, {"status", lookup(2)},
                    {"booking_reference", "VB-009"}, {"customer_name", "Nobody"}},
    };
    // The word "chair" occurs in two names at different venues, and category 1 occurs once low and
    // once not low. Each pair of filters therefore has to apply both parts to reach a single item.
    const QJsonArray stock{
        QJsonObject{{"id", "st1"}, {"name", "Chair covers"}, {"venue_id", "v-main"}, {"category", lookup(1)}, {"is_low", true}},
        QJsonObject{{"id", "st2"}, {"name", "Table cloths"}, {"venue_id", "v-main"}, {"category", lookup(2)}, {"is_low", false}},
        QJsonObject{{"id", "st3"}, {"name", "Chairs"}, {"venue_id", "v-lon"}, {"category", lookup(1)}, {"is_low", false}},
    };
    // "h1" belongs to "v-lon", "h0" and "h2" to "v-main". This agrees with the spaces in the
    // booking details: "b2" is in "h1" and the other bookings are in the halls of "v-main".
    QJsonArray halls;
    for (int i = 0; i < 3; ++i)
        halls.append(QJsonObject{{"id", "h" + QString::number(i)}, {"venue_id", i == 1 ? "v-lon" : "v-main"}});
    // 45 items fill one default page of 30 and half of the next. The number in an id is also the
    // item's position, so page 2 must start with "n31". Every third one is read, which makes 15:
    // n3, n6 and so on up to n45.
    QJsonArray notifications;
    for (int i = 1; i <= 45; ++i)
        notifications.append(QJsonObject{{"id", "n" + QString::number(i)}, {"is_read", i % 3 == 0}});
    // Only "i1" gets a detail below, and the venue of an invoice is known only from there. "i2" is
    // thus the invoice whose venue cannot be told.
    const QJsonArray invoices{
        QJsonObject{{"id", "i1"}, {"invoice_number", "INV-1"}, {"booking_id", "b1"}, {"status", lookup(0)}},
        QJsonObject{{"id", "i2"}, {"invoice_number", "INV-2"}, {"booking_id", "b2"}, {"status", lookup(2)}},
    };

    // The copy has three parts: "records" holds single answers by path, "details" holds answers by
    // list path and then id, and "lists" holds the key and items by list path. The caller's `me`
    // becomes the /auth/me record, from which the signed-in person's rights and own staff member
    // are read.
    return QJsonObject{
        {"records",
         QJsonObject{{"/auth/me", me},
                     {"/settings/organization",
                      QJsonObject{{"organization", QJsonObject{{"currency_code", "SAR"}, {"timezone", "Asia/Riyadh"}}}}}}},
        {"details",
         QJsonObject{{"/bookings", QJsonObject{{"b1", bookingDetail("h0")}, {"b2", bookingDetail("h1")},
                                               {"b3", bookingDetail("h2")}, {"b4", bookingDetail("h0")}}},
                     {"/invoices", QJsonObject{{"i1", QJsonObject{{"invoice", QJsonObject{{"venue_id", "v-main"}}}}}}}}},
        {"lists",
         QJsonObject{{"/venues", list("venues", venues)},
                     {"/halls", list("halls", halls)},
                     {"/customers", list("customers", customers)},
                     {"/bookings", list("bookings", bookings)},
                     {"/events", list("events", events)},
                     {"/staff", list("staff", staff)},
                     {"/tasks", list("tasks", tasks)},
                     {"/expenses", list(QString(), expenses)},
                     {"/time-off", list("time_off", timeOff)},
                     {"/me/time-off", list("time_off", timeOff)},
                     {"/combined-spaces", list("combined_spaces", combinedSpaces)},
                     {"/resources", list("resources", resources)},
                     {"/booking-requests", list("booking_requests", requests)},
                     {"/booking-links", list("booking_links", links)},
                     {"/contracts", list("contracts", contracts)},
                     {"/inventory/items", list("items", stock)},
                     {"/notifications", list("notifications", notifications)},
                     {"/invoices", list("invoices", invoices)},
                     {"/currencies", list(QString(), QJsonArray{QJsonObject{{"id", "SAR"}, {"decimal_places", 2}}})}}},
    };
}

// The permissions are empty, so whatever this account may see comes from its role. Its staff_id
// "s1" is what the assignee "me" stands for in the tasks filter.
const QJsonObject admin{{"user", QJsonObject{{"id", "u-admin"}, {"role", lookup(1)}, {"staff_id", "s1"}}},
                        {"permissions", QJsonArray{}}};

// The ids of the answer's items (under `key`, or the bare list); {"none"} when there is no answer.
QStringList idsOf(const std::optional<QJsonObject> &answer, const QString &key)
{
    // A refused request gives one made-up id instead of an empty list. Otherwise a row could not
    // tell "nothing matched" from "cannot answer".
    if (!answer)
        return {"none"};
    // With an empty key the data itself is the array; with a key the array lies one level down. A
    // wrong shape reads as an empty list here, so the comparison with expected ids is what exposes
    // it.
    const QJsonValue data = answer->value("data");
    const QJsonArray items = key.isEmpty() ? data.toArray() : data.toObject().value(key).toArray();
    QStringList ids;
    for (const QJsonValue &item : items)
        ids << item.toObject().value("id").toString();
    return ids;
}

} // namespace velmora::test::snapshot_lists_fixture

using namespace velmora::test::snapshot_lists_fixture;

// Qt Test finds the tests through the private slots, so a new test has to be declared in this
// section. Its data slot must carry the same name with _data added, or its rows are not used.
class SnapshotListsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each rule's filters, defaults and order, and the values the copy cannot apply.
    void filters_data()
    {
        // The names and types here must match the QFETCH lines in filters(), and each row must
        // stream its values in this order. A mismatch shows up only when the test runs, not when
        // it is compiled.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("ids");
        // Matches what idsOf() returns for a missing answer, so a row that ends in `none` expects
        // a refusal and not an empty result.
        const QStringList none{"none"};

        QTest::newRow("venues: search ignores case") << "/venues" << QueryItems{{"search", "hall"}} << "venues" << QStringList{"v-main"};
        QTest::newRow("venues: search in the city") << "/venues" << QueryItems{{"search", "LONDON"}} << "venues" << QStringList{"v-lon"};
        // An unknown filter makes the whole request unanswerable. Ignoring it would return both
        // venues as though the filter had been applied.
        QTest::newRow("venues: unknown key") << "/venues" << QueryItems{{"venue_id", "v-main"}} << "venues" << none;
        QTest::newRow("venues: blank values are no filters")
            << "/venues" << QueryItems{{"search", "  "}, {"city", ""}} << "venues" << QStringList{"v-main", "v-lon"};

        // As plain text "+966 501" is not in "+966 50 123 4567", because the spaces fall
        // elsewhere. Cut down to digits, 966501 is the start of 966501234567 and matches.
        QTest::newRow("customers: three digits with spaces and plus")
            << "/customers" << QueryItems{{"search", "+966 501"}} << "customers" << QStringList{"c1"};
        // "05" does begin the phone 0559876543, but two digits are too few for the phone to be
        // compared. The result is an empty answer, not a refusal.
        QTest::newRow("customers: two digits only match the name text")
            << "/customers" << QueryItems{{"search", "05"}} << "customers" << QStringList{};
        // The text crosses the gap between the two name fields, so the names have to be joined
        // with a space before they are searched.
        QTest::newRow("customers: across first and last name")
            << "/customers" << QueryItems{{"search", "amal hass"}} << "customers" << QStringList{"c1"};
        QTest::newRow("customers: missing email is empty text")
            << "/customers" << QueryItems{{"search", "omar@"}} << "customers" << QStringList{"c2"};

        // A status can list several numbers separated by commas, and the space after a comma is
        // dropped. Here 1 keeps "b1" and 0 keeps "b2" and "b4"; the result stays in stored order,
        // not in the order asked.
        QTest::newRow("bookings: confirmed and hold") << "/bookings" << QueryItems{{"status", "1, 0"}} << "bookings"
                                                      << QStringList{"b1", "b2", "b4"};
        QTest::newRow("bookings: empty parts skipped") << "/bookings" << QueryItems{{"status", ",2,"}} << "bookings"
                                                       << QStringList{"b3"};
        // One part that is not a number spoils the whole list. Keeping only the 1 would give a
        // narrower result than was asked for.
        QTest::newRow("bookings: status not a number") << "/bookings" << QueryItems{{"status", "1,hold"}} << "bookings" << none;
        QTest::newRow("bookings: venue and customer")
            << "/bookings" << QueryItems{{"venue_id", "v-main"}, {"customer_id", "c2"}} << "bookings" << QStringList{"b3"};
        // The details of "b1" and "b4" name "h0". All four bookings have a detail in the full
        // snapshot, which is why this can be answered.
        QTest::newRow("bookings: space from the detail") << "/bookings" << QueryItems{{"space_id", "h0"}} << "bookings"
                                                         << QStringList{"b1", "b4"};
        // "b3" falls on the first day and "b2" on the last, so both would drop out if an end were
        // exclusive. "b4" on 1 April is outside.
        QTest::newRow("bookings: days, both ends included")
            << "/bookings" << QueryItems{{"date_from", "2026-03-10"}, {"date_to", "2026-03-20"}} << "bookings"
            << QStringList{"b1", "b2", "b3"};
        // The booking holds no phone, so the search follows customer_id into the customers list:
        // 98765 is in 0559876543, the phone of "c2". The customer of "b4" is not held there, and
        // that merely leaves "b4" out without spoiling the answer.
        QTest::newRow("bookings: search by the customer's phone")
            << "/bookings" << QueryItems{{"search", "987 65"}} << "bookings" << QStringList{"b2", "b3"};
        QTest::newRow("bookings: search a missing title") << "/bookings" << QueryItems{{"search", "gradu"}} << "bookings"
                                                          << QStringList{"b2"};
        // The hold of "b3" ends on 10 March at 18:00 and that of "b2" on 11 March at 09:00, so the
        // earliest comes first. "b1" and "b4" have no hold and follow in their stored order.
        QTest::newRow("bookings: sort by hold expiry, the rest after")
            << "/bookings" << QueryItems{{"sort_by", "1"}} << "bookings" << QStringList{"b3", "b2", "b1", "b4"};
        QTest::newRow("bookings: sort_by 0 keeps the order")
            << "/bookings" << QueryItems{{"sort_by", "0"}} << "bookings" << QStringList{"b1", "b2", "b3", "b4"};
        // An order that is not known is refused just like an unknown filter, since a page cut from
        // the wrong order would hold the wrong items.
        QTest::newRow("bookings: unknown sort") << "/bookings" << QueryItems{{"sort_by", "2"}} << "bookings" << none;

        QTest::newRow("halls: venue, unpaged") << "/halls" << QueryItems{{"venue_id", "v-main"}} << "halls"
                                               << QStringList{"h0", "h2"};
        QTest::newRow("combined spaces: venue, unpaged")
            << "/combined-spaces" << QueryItems{{"venue_id", "v-lon"}} << "combined_spaces" << QStringList{"cs-lon"};
        QTest::newRow("combined spaces: unknown key")
            << "/combined-spaces" << QueryItems{{"hall_id", "h1"}} << "combined_spaces" << none;
        QTest::newRow("resources: venue, unpaged") << "/resources" << QueryItems{{"venue_id", "v-main"}} << "resources"
                                                   << QStringList{"r2", "r3"};

        // "q1" has the status but another channel, and "q2" the channel but another status. Only
        // "q3" meets both.
        QTest::newRow("requests: status and channel")
            << "/booking-requests" << QueryItems{{"status", "0"}, {"channel", "0"}} << "booking_requests"
            << QStringList{"q3"};
        QTest::newRow("requests: venue") << "/booking-requests" << QueryItems{{"venue_id", "v-main"}} << "booking_requests"
                                         << QStringList{"q1", "q2"};
        QTest::newRow("requests: channel not a number")
            << "/booking-requests" << QueryItems{{"channel", "web"}} << "booking_requests" << none;

        QTest::newRow("links: kind, status and venue")
            << "/booking-links" << QueryItems{{"kind", "1"}, {"status", "1"}, {"venue_id", "v-main"}} << "booking_links"
            << QStringList{"l3"};
        QTest::newRow("links: two kinds") << "/booking-links" << QueryItems{{"kind", "0,1"}, {"status", "1"}}
                                          << "booking_links" << QStringList{"l1", "l3"};

        // "k1" and "k3" reach "v-main" through "b1" and "b3", while "b2" leads "k2" to "v-lon".
        // The booking of "k4" is not held, so "k4" is left out but the request is still answered;
        // time off for an unknown staff member is refused instead.
        QTest::newRow("contracts: venue through the booking, none for a booking not held")
            << "/contracts" << QueryItems{{"venue_id", "v-main"}} << "contracts" << QStringList{"k1", "k3"};
        QTest::newRow("contracts: status and search")
            << "/contracts" << QueryItems{{"status", "1"}, {"search", "omar"}} << "contracts" << QStringList{"k2", "k3"};
        QTest::newRow("contracts: booking") << "/contracts" << QueryItems{{"booking_id", "b-gone"}} << "contracts"
                                            << QStringList{"k4"};

        QTest::newRow("stock: category and low") << "/inventory/items" << QueryItems{{"category", "1"}, {"is_low", "true"}}
                                                 << "items" << QStringList{"st1"};
        QTest::newRow("stock: search and venue")
            << "/inventory/items" << QueryItems{{"search", "CHAIR"}, {"venue_id", "v-lon"}} << "items" << QStringList{"st3"};
        // A flag must be spelled "true" or "false". The text "1" is refused and not taken for
        // true.
        QTest::newRow("stock: low not a flag") << "/inventory/items" << QueryItems{{"is_low", "1"}} << "items" << none;

        // With no stage asked, stage 3 is left out and the rest keep their stored order, even
        // though two of them are done.
        QTest::newRow("events: cancelled left out by default") << "/events" << QueryItems{} << "events"
                                                               << QStringList{"e-up", "e-lon", "e-main", "e-live"};
        // Starts are compared by local wall clock: 16:00 UTC is 19:00 in Riyadh, 18:00 UTC is
        // still 18:00 in London in March. So "e-main" comes before "e-lon", although by absolute
        // time it starts two hours earlier.
        QTest::newRow("events: done and cancelled, latest start on the venue's clock first")
            << "/events" << QueryItems{{"stage", "2,3"}} << "events" << QStringList{"e-main", "e-lon", "e-x"};
        // Sorted by latest start, "e-live" on 10 March would precede "e-x" on 1 March. Asking for
        // a live stage beside the cancelled one keeps the stored order.
        QTest::newRow("events: cancelled and live keep the order")
            << "/events" << QueryItems{{"stage", "3,1"}} << "events" << QStringList{"e-x", "e-live"};
        QTest::newRow("events: search and days")
            << "/events" << QueryItems{{"search", "wedd"}, {"date_from", "2026-03-06"}} << "events" << QStringList{"e-up"};

        // "me" is replaced by the staff_id of the signed-in account, here "s1", before the tasks
        // are compared.
        QTest::newRow("tasks: me is the own staff member") << "/tasks" << QueryItems{{"assignee_id", "me"}} << "tasks"
                                                           << QStringList{"t1"};
        QTest::newRow("tasks: search in the notes") << "/tasks" << QueryItems{{"search", "florist"}} << "tasks"
                                                    << QStringList{"t1", "t2"};
        QTest::newRow("tasks: a null assignee never equals null")
            << "/tasks" << QueryItems{{"assignee_id", "null"}} << "tasks" << QStringList{};

        // "s3" lists the venue, and "s2" has an empty venue list and so belongs to every venue.
        // Reading the empty list as no venue would lose "s2".
        QTest::newRow("staff: venue, or every venue") << "/staff" << QueryItems{{"venue_id", "v-lon"}} << "staff"
                                                      << QStringList{"s2", "s3"};
        // The query says on_leave while the stored field is on_leave_today, so this filter cannot
        // rely on equal names. "s2" fails all three tests.
        QTest::newRow("staff: flags and position")
            << "/staff" << QueryItems{{"is_active", "true"}, {"position", "2"}, {"on_leave", "false"}} << "staff"
            << QStringList{"s1", "s3"};
        QTest::newRow("staff: a flag that is not true or false") << "/staff" << QueryItems{{"is_active", "yes"}} << "staff" << none;
        // This filter is answered only for some accounts; the rows here use the admin, and
        // staffAccountsNeedTheRight() covers the others.
        QTest::newRow("staff: accounts, for an admin") << "/staff" << QueryItems{{"has_account", "true"}} << "staff"
                                                       << QStringList{"s1"};
        QTest::newRow("staff: without accounts") << "/staff" << QueryItems{{"has_account", "false"}} << "staff"
                                                 << QStringList{"s2", "s3"};
        // The digits 111222 lie inside 0501112223, so the gap typed in the search does not matter.
        QTest::newRow("staff: phone search") << "/staff" << QueryItems{{"search", "111 222"}} << "staff" << QStringList{"s1"};

        // The period of "o1" runs from 1 to 5 March and meets the asked day only on its last day.
        // Testing just the start date would miss it.
        QTest::newRow("time off: overlapping the days")
            << "/time-off" << QueryItems{{"date_from", "2026-03-05"}, {"date_to", "2026-03-05"}} << "time_off"
            << QStringList{"o1"};
        // Time off carries no venue, so it is taken from the staff member: "o2" belongs to "s3",
        // who works at "v-lon".
        QTest::newRow("time off: by the staff member's venue") << "/time-off" << QueryItems{{"venue_id", "v-lon"}} << "time_off"
                                                               << QStringList{"o2"};
        QTest::newRow("own time off: the same rule")
            << "/me/time-off" << QueryItems{{"type", "1"}, {"staff_id", "s3"}} << "time_off" << QStringList{"o2"};

        QTest::newRow("notifications: unread") << "/notifications" << QueryItems{{"is_read", "true"}, {"per_page", "3"}}
                                               << "notifications" << QStringList{"n3", "n6", "n9"};

        // Status 0 removes "i2" before the venue is looked up, so its missing detail is not
        // needed. The order of the two tests decides whether this request can be answered.
        QTest::newRow("invoices: venue from the detail") << "/invoices" << QueryItems{{"status", "0"}, {"venue_id", "v-main"}}
                                                         << "invoices" << QStringList{"i1"};
        // Without the status, "i2" has to be judged too, and its venue is unknown. Returning just
        // "i1" might leave out an invoice that belongs there, so the request is refused.
        QTest::newRow("invoices: a missing detail cannot answer") << "/invoices" << QueryItems{{"venue_id", "v-main"}}
                                                                  << "invoices" << none;

        // The expenses list has no key: its data is the bare filtered list.
        QTest::newRow("expenses: no status or null is paid")
            << "/expenses" << QueryItems{{"status", "0"}} << "" << QStringList{"x-paid", "x-null", "x-none"};
        QTest::newRow("expenses: owed only") << "/expenses" << QueryItems{{"status", "1"}} << "" << QStringList{"x-owed"};
        // Days are counted on the organization's clock, three hours ahead of UTC: 22:30 on 9 March
        // is 01:30 on 10 March, so "x-paid" is in. "x-null" at 20:30 is 23:30 on 9 March and stays
        // out.
        QTest::newRow("expenses: the organization's day of spending")
            << "/expenses" << QueryItems{{"date_from", "2026-03-10"}, {"date_to", "2026-03-10"}} << ""
            << QStringList{"x-paid"};
        QTest::newRow("expenses: a missing vendor is empty text") << "/expenses" << QueryItems{{"search", "souq"}} << ""
                                                                  << QStringList{"x-none"};
    }
    void filters()
    {
        QFETCH(QString, path);
        QFETCH(QueryItems, query);
        QFETCH(QString, key);
        QFETCH(QStringList, ids);
        // The lists are compared item by item, so a right set of ids in the wrong order fails as
        // well.
        QCOMPARE(idsOf(answerFromSnapshot(snapshot(admin), path, query), key), ids);
    }

    // Accounts are for those who may manage staff: owners, admins, and holders of the staff permission.
    void staffAccountsNeedTheRight_data()
    {
        QTest::addColumn<QJsonObject>("me");
        QTest::addColumn<bool>("answered");
        // The three accounts differ from each other in one point at a time. The clerk has role 2
        // and permission 3 and may not see accounts; the next ones change either the permissions
        // or the role.
        const QJsonObject clerk{{"user", QJsonObject{{"id", "u2"}, {"role", lookup(2)}}}, {"permissions", QJsonArray{lookup(3)}}};
        QJsonObject manager = clerk;
        // Permission 11 is the one that opens the accounts; permission 3 stays in place to show
        // that others beside it do no harm.
        manager["permissions"] = QJsonArray{lookup(3), lookup(11)};
        QJsonObject owner = clerk;
        // Only the role changes to 0 and the clerk's permissions remain, so the right must come
        // from the role alone.
        owner["user"] = QJsonObject{{"id", "u3"}, {"role", lookup(0)}};
        QTest::newRow("bookings permission only") << clerk << false;
        QTest::newRow("staff permission") << manager << true;
        QTest::newRow("owner") << owner << true;
        // An empty /auth/me record names no role and no permission, so the right cannot be shown
        // and the request is refused.
        QTest::newRow("no session") << QJsonObject{} << false;
    }
    void staffAccountsNeedTheRight()
    {
        QFETCH(QJsonObject, me);
        QFETCH(bool, answered);
        // Only whether there is an answer is tested here; which staff members it holds is covered
        // by the rows of filters().
        QCOMPARE(answerFromSnapshot(snapshot(me), "/staff", {{"has_account", "true"}}).has_value(), answered);
    }

    void paging_data()
    {
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<int>("first"); // number of the first item on the page; 0: an empty page; -1: no answer
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("totalPages");
        // The number of pages is rounded up: 45 items at 30 a page make 2.
        QTest::newRow("defaults: 30 a page") << QueryItems{} << 1 << 30 << 1 << 30 << 45 << 2;
        QTest::newRow("last page") << QueryItems{{"page", "2"}} << 31 << 15 << 2 << 30 << 45 << 2;
        // A page beyond the last is still a valid request: it comes back empty, and its meta
        // repeats the page asked for along with the true totals.
        QTest::newRow("past the end") << QueryItems{{"page", "5"}} << 0 << 0 << 5 << 30 << 45 << 2;
        // Page 3 at 20 a page skips 40 items, so it starts at number 41 and holds the 5 that
        // remain.
        QTest::newRow("last page of 20") << QueryItems{{"page", "3"}, {"per_page", "20"}} << 41 << 5 << 3 << 20 << 45 << 3;
        QTest::newRow("one a page") << QueryItems{{"per_page", "1"}, {"page", "45"}} << 45 << 1 << 45 << 1 << 45 << 45;
        QTest::newRow("a hundred a page") << QueryItems{{"per_page", "100"}} << 1 << 45 << 1 << 100 << 45 << 1;
        // Text that is not a number falls back to page 1 and 30 a page. This is milder than for
        // filters such as status, where such text refuses the request.
        QTest::newRow("not numbers read as absent") << QueryItems{{"per_page", "x"}, {"page", "two"}} << 1 << 30 << 1 << 30 << 45 << 2;
        QTest::newRow("a filter counts only what it keeps") << QueryItems{{"is_read", "true"}, {"page", "1"}, {"per_page", "100"}}
                                             << 3 << 15 << 1 << 100 << 15 << 1;
        // Real numbers outside the range are refused and not clamped: per_page runs from 1 to 100
        // and page starts at 1. The zeros in these three rows only fill the columns, as paging()
        // stops before comparing them.
        QTest::newRow("per_page 101") << QueryItems{{"per_page", "101"}} << -1 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("per_page 0") << QueryItems{{"per_page", "0"}} << -1 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("page 0") << QueryItems{{"page", "0"}} << -1 << 0 << 0 << 0 << 0 << 0;
    }
    void paging()
    {
        QFETCH(QueryItems, query);
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(int, page);
        QFETCH(int, perPage);
        QFETCH(int, total);
        QFETCH(int, totalPages);
        const std::optional<QJsonObject> answer = answerFromSnapshot(snapshot(admin), "/notifications", query);
        // The sign of `first` carries the expectation: -1 means refused, while 0 for an empty page
        // still demands an answer.
        QCOMPARE(answer.has_value(), first >= 0);
        // The code below reads through `answer`, so the rows that expect a refusal have to end
        // here.
        if (!answer)
            return;
        const QStringList ids = idsOf(answer, "notifications");
        QCOMPARE(ids.size(), count);
        if (count > 0 && !query.contains({"is_read", "true"}))
            QCOMPARE(ids.first(), "n" + QString::number(first));
        // The outer parentheses are needed because the commas inside braces would otherwise split
        // the macro's arguments. Comparing the whole object also catches an extra or a missing
        // meta field.
        QCOMPARE(answer->value("meta").toObject(),
                 (QJsonObject{{"page", page}, {"per_page", perPage}, {"total", total}, {"total_pages", totalPages}}));
        QCOMPARE(answer->value("success"), QJsonValue(true));
        // A missing key would read as undefined, for which isNull() is false. The message must
        // therefore be present and hold null.
        QVERIFY(answer->value("message").isNull());
    }

    void emptyResultHasOnePage()
    {
        // Rounding 0 items up would give 0 pages, but an empty result reports 1. The list also
        // stays in place under its key as an empty array.
        const std::optional<QJsonObject> answer = answerFromSnapshot(snapshot(admin), "/venues", {{"search", "nowhere"}});
        QVERIFY(answer);
        QCOMPARE(answer->value("data").toObject(), (QJsonObject{{"venues", QJsonArray{}}}));
        QCOMPARE(answer->value("meta").toObject(),
                 (QJsonObject{{"page", 1}, {"per_page", 30}, {"total", 0}, {"total_pages", 1}}));
    }

    // A list without a key, asked without filters, comes back exactly as stored; unpaged lists
    // carry no meta.
    void bareAndUnpagedLists()
    {
        const QJsonObject snap = snapshot(admin);
        // Paging does not apply to this list: it holds one item, so a real page 2 would be empty.
        // The page value is also not taken for an unknown filter.
        const std::optional<QJsonObject> currencies = answerFromSnapshot(snap, "/currencies", {{"page", "2"}});
        QVERIFY(currencies);
        QCOMPARE(currencies->value("data"),
                 snap["lists"].toObject()["/currencies"].toObject()["items"]);
        QVERIFY(currencies->value("meta").isNull());
        const std::optional<QJsonObject> halls = answerFromSnapshot(snap, "/halls", {});
        QVERIFY(halls);
        // All three halls come back in stored order although no page size was given, and the null
        // meta marks the list as unpaged.
        QCOMPARE(idsOf(halls, "halls"), (QStringList{"h0", "h1", "h2"}));
        QVERIFY(halls->value("meta").isNull());
        // A filter on a path without a rule of its own is not known.
        QVERIFY(!answerFromSnapshot(snap, "/currencies", {{"search", "SAR"}}));
    }

    // A snapshot the copy cannot read days from, or that lacks what a test needs, answers nothing
    // rather than a near answer.
    void missingPartsCannotAnswer_data()
    {
        // All rows run against the same cut-down snapshot, and each request depends on one of the
        // parts removed in missingPartsCannotAnswer().
        QTest::addColumn<QString>("path");
        QTest::addColumn<QueryItems>("query");
        // Without the organization there is no timezone, so the day on which an expense falls
        // cannot be told.
        QTest::newRow("days without an organization") << "/expenses" << QueryItems{{"date_from", "2026-03-01"}};
        // Done events are ordered by local start, and "v-main" takes its clock from the
        // organization. Without it the order is unknown even though the matching events are.
        QTest::newRow("past events without an organization") << "/events" << QueryItems{{"stage", "2"}};
        // The detail of "b3" is gone, so nobody can say whether it is in "h0". Leaving it out
        // silently would be a guess.
        QTest::newRow("a booking detail missing") << "/bookings" << QueryItems{{"space_id", "h0"}};
        // The space is tested before the status, so the booking the status leaves out still counts.
        QTest::newRow("a booking detail missing, beside a status")
            << "/bookings" << QueryItems{{"space_id", "h0"}, {"status", "0"}};
        // "o2" belongs to "s3", who is no longer in the staff list, so its venue cannot be found.
        QTest::newRow("time off of a staff member not held") << "/time-off" << QueryItems{{"venue_id", "v-main"}};
    }
    void missingPartsCannotAnswer()
    {
        QFETCH(QString, path);
        QFETCH(QueryItems, query);
        // Reading a nested JSON object gives a copy, so every change has to be written back level
        // by level up to `snap`. Without the write-back the snapshot would stay whole and the
        // requests would be answered.
        QJsonObject snap = snapshot(admin);
        QJsonObject records = snap["records"].toObject();
        records.remove("/settings/organization");
        snap["records"] = records;
        QJsonObject details = snap["details"].toObject();
        QJsonObject bookings = details["/bookings"].toObject();
        bookings.remove("b3");
        details["/bookings"] = bookings;
        snap["details"] = details;
        QJsonObject lists = snap["lists"].toObject();
        QJsonObject staff = lists["/staff"].toObject();
        // Only "s1" is kept, which leaves the time off of "s3" without its staff member.
        staff["items"] = QJsonArray{staff["items"].toArray().at(0)};
        lists["/staff"] = staff;
        snap["lists"] = lists;
        QVERIFY(!answerFromSnapshot(snap, path, query));
        // So the server's answer is kept while online.
        QVERIFY(keptWhenRemembered(snap, path, query));
        // The same request is answered from a whole snapshot, which needs no keeping.
        QVERIFY(answerFromSnapshot(snapshot(admin), path, query));
        QVERIFY(!keptWhenRemembered(snapshot(admin), path, query));
    }

    void fieldsWrittenAsText_data()
    {
        // Each row gives a stored JSON value and the text it is compared as. The text is checked
        // directly first and then through a real list filter.
        QTest::addColumn<QJsonValue>("field");
        QTest::addColumn<QString>("text"); // "(none)": no text
        QTest::newRow("text") << QJsonValue("abc") << "abc";
        // JSON numbers are held as doubles, yet a whole number must come out without a decimal
        // part, or an id such as 3 would never equal the "3" in a query.
        QTest::newRow("integer") << QJsonValue(3) << "3";
        QTest::newRow("negative integer") << QJsonValue(-12) << "-12";
        QTest::newRow("fraction") << QJsonValue(2.5) << "2.5";
        QTest::newRow("true") << QJsonValue(true) << "true";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "(none)";
        // Undefined stands for a key that is not there; the test then builds its item without the
        // field at all.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "(none)";
        QTest::newRow("object") << QJsonValue(QJsonObject{}) << "(none)";
    }
    void fieldsWrittenAsText()
    {
        QFETCH(QJsonValue, field);
        QFETCH(QString, text);
        QCOMPARE(snapshotFieldText(field).value_or("(none)"), text);
        // A list's equals test keeps the item whose field has that text, and a field without text
        // is never the text "null"; an item that is no object is skipped.
        QJsonObject withField{{"id", "t1"}};
        if (!field.isUndefined())
            withField.insert("event_id", field);
        // "t2" always holds another value, so a filter that let everything through would be
        // noticed. The bare 7 checks that an item that is no object does no harm.
        const QJsonArray items{withField, 7, QJsonObject{{"id", "t2"}, {"event_id", "other"}}};
        // This snapshot has no records or details: a plain equals test on a task needs neither a
        // session nor an organization.
        const QJsonObject snap{
            {"lists", QJsonObject{{"/tasks", QJsonObject{{"key", "tasks"}, {"items", items}}}}}};
        // For a value without text the query asks for the word "null", the likeliest false match
        // if such a value were turned into text carelessly. The expected answer is then an empty
        // page, not a refusal.
        const QString asked = text == "(none)" ? QStringLiteral("null") : text;
        const std::optional<QJsonObject> page = answerFromSnapshot(snap, "/tasks", {{"event_id", asked}});
        QVERIFY(page);
        QCOMPARE(idsOf(page, "tasks"), text == "(none)" ? QStringList{} : QStringList{"t1"});
    }
};

// The class is defined in a .cpp file, so the code that moc generates for Q_OBJECT has to be
// included here, after the class it refers to.
VELMORA_TEST_CLASS(SnapshotListsTest)
#include "snapshot_lists_test.moc"
