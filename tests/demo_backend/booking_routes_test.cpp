// The demo server's bookings through the program's request pipeline: quotes priced from the demo
// halls, catalog and policies, the conflicts that stand in a slot's way, the life of a booking
// from hold to refund with the actions the server allows at each step, and the seeded year.

#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_store.h"
#include "demo_fixture.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

#include <QJsonArray>

#include <set>

using namespace velmora;
using namespace velmora::test;

namespace {

// The demo clock of these tests: Tuesday 10 March 2026, 09:00 in Riyadh.
const QDate today(2026, 3, 10);
// Kept in UTC, so 06:00 here is 09:00 at UTC+3. The holds' expiry times in the tests below are
// counted from this instant.
const QDateTime morning(today, QTime(6, 0), Qt::UTC);

// A date relative to the fixed today, written as yyyy-MM-dd: day(6) is 2026-03-16. Dates in this
// form sort as text in calendar order, which listFilters relies on when it compares them as
// strings.
QString day(int days)
{
    return today.addDays(days).toString(Qt::ISODate);
}

// An instant of `hour` (Riyadh, UTC+3) on `days` from today, as the wire writes it.
QString riyadh(int days, int hour)
{
    // Counts from midnight UTC of the day and takes the three hours of offset off: riyadh(12, 10)
    // gives 07:00 UTC on 22 March 2026. Hours 0 to 2 therefore fall on the previous UTC date.
    return QDateTime(today.addDays(days), QTime(0, 0), Qt::UTC).addSecs(qint64(hour - 3) * 3600).toString(Qt::ISODate);
}

// Passed to guard with the requests below, so that a refused booking carries its conflict list out
// through ConflictFailure::details(). An answer without that key gives an empty list.
QVariant conflictsOf(const QJsonObject &details)
{
    return details.value("conflicts").toArray().toVariantList();
}

// A draft in the shape the client sends.
QJsonObject draft(const QString &space, int days, int guests, const QJsonObject &extra = {})
{
    // Ties a space to its venue so the tests name only the space. A space missing from this table
    // gets an empty venue_id, so a test on another hall needs a row here first.
    static const QHash<QString, QString> venueOf{{"hall-crystal", "ven-palace"}, {"hall-pearl", "ven-palace"},
                                                 {"hall-terrace", "ven-palace"}, {"cs-crystal-pearl", "ven-palace"},
                                                 {"hall-rose", "ven-gardens"},   {"hall-jasmine", "ven-gardens"},
                                                 {"hall-coral", "ven-seaside"},  {"hall-marina", "ven-seaside"}};
    // The defaults make a plain request: no items, vendors, additions or discount. The space type
    // comes from the id alone, 1 for ids that start with "cs-" and 0 for the others.
    QJsonObject body{{"venue_id", venueOf.value(space)},
                     {"space_type", space.startsWith("cs-") ? 1 : 0},
                     {"space_id", space},
                     {"event_date", day(days)},
                     {"guests", guests},
                     {"items", QJsonArray()},
                     {"outside_vendors", 0},
                     {"custom_additions", QJsonArray()},
                     {"discount_pct", 0}};
    // Merged last, because insert replaces a value already under the same key. That is how
    // quoteTotals turns the default discount of 0 into 10 and the empty items into a dinner.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        body.insert(it.key(), it.value());
    return body;
}

// The part of a draft that picks a named session, for the extra argument of draft(). The halls
// with sessions take this; the terrace is asked for with hours() instead.
QJsonObject session(const QString &id)
{
    return QJsonObject{{"session_id", id}};
}

// Both ends are Riyadh hours on the same day. Pass the same `days` as to draft(), since nothing
// here ties these instants to the draft's event_date.
QJsonObject hours(int days, int from, int to)
{
    return QJsonObject{{"starts_at", riyadh(days, from)}, {"ends_at", riyadh(days, to)}};
}

// Adds what a booking sends beyond a quote: the customer, the event type and the title. It works
// on a copy, so one draft can be quoted first and booked afterwards, as conflicts() does.
QJsonObject booked(const QJsonObject &body)
{
    QJsonObject saved = body;
    saved.insert("customer_id", "cus-sara-harbi");
    saved.insert("event_type", 0);
    saved.insert("title", "Al-Harbi wedding");
    return saved;
}

// A set, so the comparisons ignore the order in which the server lists the actions but still fail
// on one too many or one too few.
std::set<int> actionsOf(const QJsonObject &booking)
{
    std::set<int> actions;
    for (const QJsonValue &action : booking.value("allowed_actions").toArray())
        actions.insert(action.toObject().value("id").toInt());
    return actions;
}

// A list rather than a set, because order and repetition matter here: two refunds must show as 6,
// 6 at the end of the history.
QList<int> historyOf(const QJsonObject &booking)
{
    QList<int> kinds;
    for (const QJsonValue &entry : booking.value("history").toArray())
        kinds.append(entry.toObject().value("type").toObject().value("id").toInt());
    return kinds;
}

// toInt gives 0 where the status is missing, and 0 is also the id of a booking on hold.
int statusOf(const QJsonObject &booking)
{
    return booking.value("status").toObject().value("id").toInt();
}

// Keeps the server's order and any repeats, so comparing with QList<int>{0} asks for exactly one
// conflict, not for at least one.
QList<int> conflictKinds(const QJsonArray &conflicts)
{
    QList<int> kinds;
    for (const QJsonValue &conflict : conflicts)
        kinds.append(conflict.toObject().value("type").toObject().value("id").toInt());
    return kinds;
}

} // namespace

// The tests talk to the demo backend through the API of m_demo, with get, post and patch where the
// failure itself matters and write where success is expected. A test has a backend of its own, so
// its bookings clash only with the seeded ones and with each other. Seeded events lie within 183
// days of today, which is why the bookings made here mostly sit 250 days ahead or later, where the
// slots start out free.
class BookingRoutesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so the rows of
    // conflicts() do not see one another's bookings. When the sign-in check fails here, the test
    // function is not run.
    void init()
    {
        // Set before the backend is built, so that nothing in its construction can read the time a
        // previous test left behind.
        m_now = morning;
        // The lambda reads m_now through `this` whenever it is called. A test moves the server's
        // time by assigning m_now, with no call to the backend.
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(
            demo::DemoBackend::Options{.today = today, .now = [this] { return m_now; }}));
        // The Demo and its pipeline get the same backend, so a test may look into
        // m_demo->backend->store() and find the records its requests work on.
        m_demo = std::make_unique<Demo>(backend, std::make_shared<TestPipeline>(backend));
        QVERIFY(m_demo->signIn().isOk());
    }
    void cleanup() { m_demo.reset(); }

    // The seeded year: about three hundred bookings from six months back to six months ahead,
    // every status among them, each with its customer; the bookings the resources name exist.
    void theSeededYear()
    {
        QList<QJsonObject> rows;
        // The page count is known only from an answer, so the check stands at the end of the loop.
        // About 300 rows at 100 a page take three or four rounds, and >= also ends the loop if the
        // server reports no pages.
        for (int page = 1;; ++page) {
            const Result<ApiResponse> answer = get("/bookings", {{"per_page", 100}, {"page", page}});
            QVERIFY(answer.isOk());
            rows += answer.value().items("bookings");
            if (page >= answer.value().pageMeta().totalPages)
                break;
        }
        // A range rather than an exact count, with both ends allowed. The number is passed as the
        // message because QVERIFY2 would otherwise not show how many rows came back.
        QVERIFY2(rows.size() >= 280 && rows.size() <= 310, qPrintable(QString::number(rows.size())));
        std::set<int> statuses;
        for (const QJsonObject &row : rows) {
            statuses.insert(statusOf(row));
            const QDate when = QDate::fromString(row.value("event_date").toString(), Qt::ISODate);
            // From 8 September 2025 to 9 September 2026. A date that does not parse is an invalid
            // QDate, which sorts before the valid ones and so fails the first half.
            QVERIFY(when >= today.addDays(-183) && when <= today.addDays(183));
            QVERIFY(!row.value("customer_name").toString().isEmpty());
            QVERIFY(row.value("total").toDouble() > 0);
        }
        // Equality of sets checks both directions: each status from 0 to 6 occurs at least once,
        // and no other number does.
        QCOMPARE(statuses, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));

        // A seeded booking with a fixed id and reference. costsOnlyForMembersWhoSeeExpenses and
        // listFilters build on it too, so a change to its seed shows up in three tests.
        const Result<ApiResponse> wedding = get("/bookings/bkg-dossari-wedding");
        QVERIFY(wedding.isOk());
        const QJsonObject booking = wedding.value().one("booking");
        QCOMPARE(booking.value("reference").toString(), QStringLiteral("BK-1071"));
        QCOMPARE(booking.value("event_date").toString(), day(6));
        QCOMPARE(statusOf(booking), 2);
        QCOMPARE(booking.value("customer_name").toString(), QStringLiteral("Abdullah Al-Dossari"));
    }

    // Stock used by an event names a seeded booking (an event's id is its booking's), never an
    // event nobody can open.
    void stockUsedNamesSeededBookings()
    {
        // Read straight from the store, under the organization the seed was written for, and then
        // checked against what the API serves.
        demo::DemoStore &store = m_demo->backend->store();
        const QString organization = demo::DemoStore::seedOrganization();
        int named = 0;
        for (const QJsonObject &movement : store.records(demo::collections::stockMovements, organization).all()) {
            // Movements without an event may hold null or lack the key altogether; QJsonValue
            // tells the two apart, so both are tested.
            const QJsonValue event = movement.value("event_id");
            if (event.isNull() || event.isUndefined())
                continue;
            ++named;
            QVERIFY2(get("/bookings/" + event.toString()).isOk(), qPrintable(event.toString()));
        }
        // Without this the test would pass if no movement named an event, since the loop would
        // then have checked nothing.
        QVERIFY(named > 0);
    }

    // The same day gives the same bookings, whoever asks first.
    void theSeedIsTheSameEachRun()
    {
        // Seeded for itself, not copied from the seeding the test's other backend kept.
        auto other = std::make_shared<demo::DemoBackend>(
            demo::DemoBackend::Options{.today = today, .now = [this] { return m_now; }});
        // The second Demo gets its own backend and pipeline, so the two answers share nothing but
        // the options they were seeded with.
        Demo second(other, std::make_shared<TestPipeline>(other));
        QVERIFY(second.signIn().isOk());
        // Page 2 exists because the seed has at least 280 rows. Taking a page from the middle also
        // makes the order of the rows count, not just their contents.
        const ApiQuery page{{"per_page", 100}, {"page", 2}};
        const auto ours = get("/bookings", page);
        // Spelled out because get() speaks to m_demo only. A read has no conflicts to report, so
        // guard is called without conflictsOf.
        const auto theirs = *settle(guard(second.net->api().get("/bookings", page))).value;
        QVERIFY(ours.isOk() && theirs.isOk());
        QCOMPARE(theirs.value().items("bookings"), ours.value().items("bookings"));
    }

    // The spaces a venue offers, with their sessions, hourly terms and turnover.
    void bookableSpaces()
    {
        const Result<ApiResponse> answer = get("/bookable-spaces", {{"venue_id", "ven-palace"}});
        QVERIFY(answer.isOk());
        QHash<QString, QJsonObject> spaces;
        // Keyed by id so that the checks below do not depend on the order in which the server
        // lists the spaces.
        for (const QJsonObject &space : answer.value().items("spaces"))
            spaces.insert(space.value("space_id").toString(), space);
        // Three halls and one combined space, the same four that draft() places under ven-palace.
        QCOMPARE(spaces.size(), 4);
        const QJsonObject terrace = spaces.value("hall-terrace");
        QCOMPARE(terrace.value("hourly_enabled").toBool(), true);
        QCOMPARE(terrace.value("hourly_rate").toDouble(), 1500.0);
        // refusedDrafts leans on these two limits: one hour is below the least of 2 and nine hours
        // are above the most of 8.
        QCOMPARE(terrace.value("hourly_min_hours").toInt(), 2);
        QCOMPARE(terrace.value("hourly_max_hours").toInt(), 8);
        // The conflicts rows on the terrace depend on this half hour, so they have to change along
        // with it.
        QCOMPARE(terrace.value("turnover_buffer_minutes").toInt(), 30);
        const QJsonObject combined = spaces.value("cs-crystal-pearl");
        QCOMPARE(combined.value("space_type").toObject().value("id").toInt(), 1);
        QCOMPARE(combined.value("hall_ids").toArray(), (QJsonArray{"hall-crystal", "hall-pearl"}));
        QCOMPARE(combined.value("turnover_buffer_minutes").toInt(), 90);
        // The two halls' evening prices added, 45000 and 18000, as quoteTotals finds them again in
        // a quote.
        QCOMPARE(combined.value("sessions").toArray().first().toObject().value("price").toDouble(), 63000.0);
        // A space without hourly terms leaves the key out rather than sending 0 or null.
        QVERIFY(!combined.contains("hourly_rate"));
        // An unknown venue in the query is refused as bad input, not answered with an empty list.
        QCOMPARE(get("/bookable-spaces", {{"venue_id", "ven-nowhere"}}).failure()->kind(), FailureKind::validation);
    }

    // Lines by pricing unit, extras, outside vendors and custom additions; the discount, VAT and
    // deposit of the demo organization (10 %, 15 %, 30 %) in exact minor units.
    void quoteTotals()
    {
        // One draft that brings in a line of each kind checked below. Day 250 lies beyond the
        // seeded events, so the conflicts can be expected empty.
        const QJsonObject body =
            draft("hall-pearl", 250, 200,
                  {{"session_id", "ses-pearl-evening"},
                   {"items",
                    QJsonArray{QJsonObject{{"item_id", "cat-palace-royal-dinner"},
                                           {"quantity", 1},
                                           {"extras", QJsonArray{"Live kunafa station"}}}}},
                   {"outside_vendors", 1},
                   {"custom_additions", QJsonArray{QJsonObject{{"title", "Welcome signage"}, {"amount", 1000}}}},
                   {"discount_pct", 10}});
        const Result<ApiResponse> answer = post("/quotes", body);
        // The message tests the answer again because the argument can be evaluated on success too,
        // when there is no failure to print.
        QVERIFY2(answer.isOk(), qPrintable(answer.isOk() ? QString() : answer.failure()->toString()));
        const QJsonObject quote = answer.value().one("quote");
        const QJsonArray lines = quote.value("lines").toArray();
        QCOMPARE(conflictKinds(quote.value("conflicts").toArray()), QList<int>{});
        QList<int> kinds;
        for (const QJsonValue &line : lines)
            kinds.append(line.toObject().value("type").toObject().value("id").toInt());
        QCOMPARE(kinds, (QList<int>{0, 1, 6, 7, 8})); // space, food, its extra, vendors, addition
        // The dinner at the Pearl's own price, per guest.
        QCOMPARE(lines.at(1).toObject().value("unit_price").toDouble(), 260.0);
        QCOMPARE(lines.at(1).toObject().value("quantity").toInt(), 200);
        // Taken from the answer, since only its share in the sums matters here. The amounts below
        // are then worked out around it.
        const double kunafa = lines.at(2).toObject().value("amount").toDouble();
        QVERIFY(kunafa > 0);
        // The evening session costs 18000, the dinner 200 guests × 260 = 52000, the outside vendor
        // 500 and the signage 1000.
        const double subtotal = 18000 + 52000 + kunafa + 500 + 1000;
        QCOMPARE(quote.value("subtotal").toDouble(), subtotal);
        // QCOMPARE compares doubles with a relative tolerance, so the rounding noise of
        // multiplying by 0.10 or 0.9 does not fail the test.
        QCOMPARE(quote.value("discount_amount").toDouble(), subtotal * 0.10);
        // The discount comes off before VAT, and the tax is rounded to two decimals. Leaving the
        // kunafa out for the example, 71500 less 7150 is 64350, and 15 % of that is 9652.50.
        const double tax = std::round((subtotal * 0.9) * 0.15 * 100) / 100;
        QCOMPARE(quote.value("tax_amount").toDouble(), tax);
        QCOMPARE(quote.value("total").toDouble(), subtotal * 0.9 + tax);
        // The deposit is a share of the total with VAT, rounded on its own. In the same example
        // 64350 + 9652.50 = 74002.50, and 30 % of it is 22200.75.
        QCOMPARE(quote.value("deposit_amount").toDouble(), std::round((subtotal * 0.9 + tax) * 0.30 * 100) / 100);

        // A combined space: the sessions of both halls together, items at the dearer hall's price.
        const Result<ApiResponse> combined =
            post("/quotes",
                 draft("cs-crystal-pearl", 250, 400,
                       {{"session_id", "ses-crystal-evening"},
                        {"items", QJsonArray{QJsonObject{{"item_id", "cat-palace-royal-dinner"}, {"quantity", 1}}}}}));
        QVERIFY(combined.isOk());
        const QJsonArray combinedLines = combined.value().one("quote").value("lines").toArray();
        // Only the Crystal's session was named, yet the line holds the price of both halls.
        QCOMPARE(combinedLines.at(0).toObject().value("amount").toDouble(), 45000.0 + 18000.0);
        // 285 here against the 260 the Pearl alone paid for the same dinner above.
        QCOMPARE(combinedLines.at(1).toObject().value("unit_price").toDouble(), 285.0);
    }

    // Each kind of conflict, found by the quote and refused with 409 by a booking write.
    void conflicts_data()
    {
        QTest::addColumn<QJsonObject>("first"); // booked before the quote; empty for none
        QTest::addColumn<QJsonObject>("asked");
        // Kind 0 is a slot already taken, 1 a blocked time and 2 equipment that does not suffice.
        // An empty list means the slot can be booked.
        QTest::addColumn<QList<int>>("kinds");
        const QJsonObject ledOne{
            {"items", QJsonArray{QJsonObject{{"item_id", "cat-palace-led-screen"}, {"quantity", 1}}}}};
        // The guest counts differ on purpose: the clash comes from the hall and the time, not from
        // equal requests.
        QTest::newRow("the same hall, the same session")
            << booked(draft("hall-rose", 260, 200, session("ses-rose-evening")))
            << draft("hall-rose", 260, 150, session("ses-rose-evening")) << QList<int>{0};
        QTest::newRow("another session, apart by more than the buffer")
            << booked(draft("hall-pearl", 260, 100, session("ses-pearl-afternoon")))
            << draft("hall-pearl", 260, 100, session("ses-pearl-evening")) << QList<int>{};
        // The first event ends at 14:00 and the 30-minute turnover holds the terrace until 14:30,
        // so a start at 14:00 still falls inside it.
        QTest::newRow("right after, inside the turnover buffer")
            << booked(draft("hall-terrace", 261, 60, hours(261, 10, 14)))
            << draft("hall-terrace", 261, 60, hours(261, 14, 16)) << QList<int>{0};
        // The same first event, but the next one starts at 15:00, half an hour after the turnover
        // has ended at 14:30.
        QTest::newRow("after the turnover buffer")
            << booked(draft("hall-terrace", 262, 60, hours(262, 10, 14)))
            << draft("hall-terrace", 262, 60, hours(262, 15, 17)) << QList<int>{};
        // The Pearl is free that day, but a combined space needs both of its halls. One booked
        // hall gives one conflict.
        QTest::newRow("a combined space over a booked hall")
            << booked(draft("hall-crystal", 263, 300, session("ses-crystal-evening")))
            << draft("cs-crystal-pearl", 263, 500, session("ses-crystal-evening")) << QList<int>{0};
        // Nothing is booked first because the closure is part of the seed. Day 12 is 22 March
        // 2026, so moving the seeded blocked time means moving this row.
        QTest::newRow("blocked time") << QJsonObject() << draft("hall-terrace", 12, 60, hours(12, 10, 14))
                                      << QList<int>{1};
        // Two screens are refused with nobody else asking for any, while the first booking of the
        // next row gets one. One screen is therefore all that can be had at a time.
        QTest::newRow("equipment beyond what is in service")
            << QJsonObject()
            << draft("hall-pearl", 264, 100,
                     {{"session_id", "ses-pearl-evening"},
                      {"items", QJsonArray{QJsonObject{{"item_id", "cat-palace-led-screen"}, {"quantity", 2}}}}})
            << QList<int>{2};
        // Different halls and no shared slot, so the one screen is the only thing in the way.
        // Equipment is counted across the halls, not within each.
        QTest::newRow("equipment another hall uses at the time")
            << booked(draft("hall-pearl", 265, 100,
                            QJsonObject{{"session_id", "ses-pearl-evening"}, {"items", ledOne.value("items")}}))
            << draft("hall-crystal", 265, 300,
                     QJsonObject{{"session_id", "ses-crystal-evening"}, {"items", ledOne.value("items")}})
            << QList<int>{2};
    }
    void conflicts()
    {
        QFETCH(QJsonObject, first);
        QFETCH(QJsonObject, asked);
        QFETCH(QList<int>, kinds);
        // An empty object stands for a row that needs no earlier booking. Where there is one it
        // must succeed, or the expected kinds would rest on nothing.
        if (!first.isEmpty())
            QVERIFY(post("/bookings", first).isOk());
        // A quote succeeds even when the slot is taken: it reports the conflicts in its body and
        // leaves the refusal to the booking.
        const Result<ApiResponse> quote = post("/quotes", asked);
        QVERIFY2(quote.isOk(), qPrintable(quote.isOk() ? QString() : quote.failure()->toString()));
        QCOMPARE(conflictKinds(quote.value().one("quote").value("conflicts").toArray()), kinds);

        // The same request as a booking. The quote before it reserved nothing, so a row without
        // conflicts must be saved here.
        const Result<ApiResponse> saved = post("/bookings", booked(asked));
        QCOMPARE(saved.isOk(), kinds.isEmpty());
        if (!kinds.isEmpty()) {
            // as() is checked for null before use, because a refusal of another kind, such as a
            // validation failure, would have no conflict list to read.
            const auto *conflict = saved.failure()->as<ConflictFailure>();
            QVERIFY(conflict);
            QCOMPARE(conflictKinds(QJsonArray::fromVariantList(conflict->details().toList())), kinds);
        }
    }

    // A blocked time closed or opened again shows in the very next quote over its hours, and only
    // over the halls it closes.
    void blockedTimesWrittenAreSeenByTheNextQuote()
    {
        const QJsonObject terrace = draft("hall-terrace", 280, 60, hours(280, 10, 14));
        const QJsonObject pearl = draft("hall-pearl", 280, 100, hours(280, 10, 14));
        const auto kindsOf = [this](const QJsonObject &asked) {
            // -1 sets a refused quote apart from one that came back with an empty conflict list,
            // so the two cannot be mistaken for each other in the comparisons.
            const Result<ApiResponse> quote = post("/quotes", asked);
            return quote.isOk() ? conflictKinds(quote.value().one("quote").value("conflicts").toArray())
                                : QList<int>{-1};
        };
        QCOMPARE(kindsOf(terrace), QList<int>{});
        const QList<int> pearlBefore = kindsOf(pearl);
        QVERIFY(!pearlBefore.contains(1));
        // The closure from 9 to 12 overlaps the terrace draft from 10 to 14 only in part, from 10
        // to 12, and that is enough for a conflict.
        const QJsonObject block = write("POST", "/settings/blocked-times",
                                        QJsonObject{{"venue_id", "ven-palace"},
                                                    {"hall_ids", QJsonArray{"hall-terrace"}},
                                                    {"start_at", riyadh(280, 9)},
                                                    {"end_at", riyadh(280, 12)},
                                                    {"reason", "Floor polishing"}},
                                        "blocked_time");
        // The id goes into the path of the delete below. A failed write gives an empty object and
        // so an empty id, which is caught before it is used.
        const QString id = block.value("id").toString();
        QVERIFY(!id.isEmpty());
        QCOMPARE(kindsOf(terrace), QList<int>{1});
        QCOMPARE(kindsOf(pearl), pearlBefore);
        // Written out in full because the helpers at the end of the class cover get, post and
        // patch but not delete.
        QVERIFY(settle(guard(m_demo->net->api().del("/settings/blocked-times/" + id), conflictsOf)).value->isOk());
        QCOMPARE(kindsOf(terrace), QList<int>{});
    }

    // A booking's equipment shows among the resource's holds until the booking is cancelled.
    void equipmentIsHeldOnTheResourcesPages()
    {
        // Adds up the units of the holds that carry this booking's reference. Holds of other
        // bookings on the same tables are passed over, so seeded events do not change the result.
        const auto holdsOfBooking = [this](const QString &reference) {
            int units = 0;
            const Result<ApiResponse> resource = get("/resources/res-palace-round-tables");
            for (const QJsonValue &hold : resource.value().one("resource").value("reservations").toArray()) {
                if (hold.toObject().value("booking_reference").toString() == reference)
                    units += hold.toObject().value("quantity").toInt();
            }
            return units;
        };
        QJsonObject body = booked(draft("hall-pearl", 300, 100, session("ses-pearl-evening")));
        // Inserted after booked(), which replaces the empty items that draft() put there.
        body.insert("items", QJsonArray{QJsonObject{{"item_id", "cat-palace-round-tables"}, {"quantity", 10}}});
        const QJsonObject made = write("POST", "/bookings", body);
        const QString reference = made.value("reference").toString();
        // An empty reference would match holds that name no booking, so it is ruled out before
        // counting.
        QVERIFY(!reference.isEmpty());
        QCOMPARE(holdsOfBooking(reference), 10);
        // The answer is not used; the count read afterwards shows whether the cancellation let the
        // tables go.
        write("POST", "/bookings/" + made.value("id").toString() + "/cancel", QJsonObject{{"reason", "Moved"}});
        QCOMPARE(holdsOfBooking(reference), 0);
    }

    // 422 on the field at fault: guests, session, hours, notice and horizon.
    void refusedDrafts_data()
    {
        QTest::addColumn<QJsonObject>("body");
        // The name as the failure gives it, in camel case: the body sends session_id, and the
        // refusal names sessionId.
        QTest::addColumn<QString>("field");
        // 79 guests here and 301 in the next row are refused, while other tests get a quote for
        // the same hall with 100 and 200.
        QTest::newRow("too few guests") << draft("hall-pearl", 90, 79, session("ses-pearl-evening")) << "guests";
        QTest::newRow("too many guests") << draft("hall-pearl", 90, 301, session("ses-pearl-evening")) << "guests";
        QTest::newRow("another hall's session")
            << draft("hall-pearl", 90, 100, session("ses-rose-evening")) << "sessionId";
        // The Pearl is sold by session, so the refusal points at the missing session and not at
        // the hours that were sent.
        QTest::newRow("by the hour where there are sessions")
            << draft("hall-pearl", 90, 100, hours(90, 10, 14)) << "sessionId";
        // From 10:00 to 12:30. Two and a half hours lie within the terrace's 2 to 8, so only the
        // odd half hour can be at fault.
        QTest::newRow("part of an hour") << draft(
            "hall-terrace", 90, 60,
            QJsonObject{
                {"starts_at", riyadh(90, 10)},
                {"ends_at", QDateTime::fromString(riyadh(90, 12), Qt::ISODate).addSecs(1800).toString(Qt::ISODate)}})
                                         << "endsAt";
        QTest::newRow("fewer hours than the least") << draft("hall-terrace", 90, 60, hours(90, 10, 11)) << "endsAt";
        QTest::newRow("more hours than the most") << draft("hall-terrace", 90, 60, hours(90, 10, 19)) << "endsAt";
        QTest::newRow("inside the notice")
            << draft("hall-jasmine", 1, 60, session("ses-jasmine-evening")) << "eventDate";
        // The first day past 18 calendar months. Those months end on 10 September 2027, 549 days
        // ahead, so the draft asks for day 550. It is computed because months differ in length.
        QTest::newRow("beyond the horizon")
            << draft("hall-jasmine", int(today.daysTo(today.addMonths(18))) + 1, 60, session("ses-jasmine-evening"))
            << "eventDate";
    }
    void refusedDrafts()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        // A quote is enough to test these rules, and it leaves no booking behind.
        const Result<ApiResponse> answer = post("/quotes", body);
        QVERIFY(!answer.isOk());
        const auto *refused = answer.failure()->as<ValidationFailure>();
        QVERIFY(refused);
        // A failure that names no field compares as an empty string, so it fails here with the
        // expected name shown beside it.
        QCOMPARE(refused->field().value_or(QString()), field);
    }

    // Hold → extended → committed → deposit (confirmed) → instalment → cancelled with the refund
    // tier → refunded, with the actions the server allows at each step and one history entry each.
    void lifecycle()
    {
        // Without "commit" in the body a new booking starts as a hold, status 0. The 72 hours run
        // from the test clock.
        const QJsonObject held =
            write("POST", "/bookings", booked(draft("hall-rose", 270, 300, session("ses-rose-evening"))));
        const QString path = "/bookings/" + held.value("id").toString();
        QCOMPARE(statusOf(held), 0);
        QCOMPARE(QDateTime::fromString(held.value("hold_expires_at").toString(), Qt::ISODate),
                 morning.addSecs(72 * 3600));
        QCOMPARE(actionsOf(held), (std::set<int>{0, 1, 2, 3, 4, 7}));
        // The price and the deposit are read once from the first answer, and the later sums are
        // checked against them. They stay valid because nothing in this test edits the booking.
        const double total = held.value("quote").toObject().value("total").toDouble();
        const double deposit = held.value("quote").toObject().value("deposit_amount").toDouble();
        QCOMPARE(held.value("deposit_outstanding").toDouble(), deposit);
        QCOMPARE(held.value("balance").toDouble(), total);
        QCOMPARE(held.value("payment_status").toObject().value("id").toInt(), 0); // unpaid

        // Moving the clock shows where the extension starts. It is added to the old expiry, 72 +
        // 72 = 144 hours after morning; counted from now it would end at 73.
        m_now = morning.addSecs(3600);
        const QJsonObject extended = write("POST", path + "/extend-hold", QJsonObject());
        QCOMPARE(QDateTime::fromString(extended.value("hold_expires_at").toString(), Qt::ISODate),
                 morning.addSecs(144 * 3600));
        QCOMPARE(actionsOf(extended), (std::set<int>{0, 2, 3, 4, 7})); // extended once only
        // post instead of write, because the failure is what is being checked and write would log
        // it and drop it.
        const Result<ApiResponse> again = post(path + "/extend-hold", QJsonObject());
        QVERIFY(!again.isOk());
        QCOMPARE(again.failure()->kind(), FailureKind::conflict);

        // Committing ends the hold: the expiry becomes null and action 2 is no longer offered,
        // while 3, the deposit, still is.
        const QJsonObject committed = write("POST", path + "/commit", QJsonObject());
        QCOMPARE(statusOf(committed), 1);
        QVERIFY(committed.value("hold_expires_at").isNull());
        QCOMPARE(actionsOf(committed), (std::set<int>{0, 3, 4, 7, 9}));

        // Paying exactly the outstanding deposit is what takes the booking from status 1 to 2.
        const QJsonObject confirmed = write("POST", path + "/deposit", money(deposit));
        QCOMPARE(statusOf(confirmed), 2);
        QCOMPARE(confirmed.value("paid").toDouble(), deposit);
        QCOMPARE(confirmed.value("deposit_outstanding").toDouble(), 0.0);
        QCOMPARE(confirmed.value("payment_status").toObject().value("id").toInt(), 1); // deposit paid
        QCOMPARE(actionsOf(confirmed), (std::set<int>{0, 4, 5, 7, 8, 9, 10}));
        // The server's own plan has two parts, the deposit and the rest. The rest falls due 14
        // days before the event, on day 256.
        const QJsonArray plan = confirmed.value("payment_plan").toObject().value("installments").toArray();
        QCOMPARE(plan.size(), 2);
        QCOMPARE(plan.at(0).toObject().value("status").toObject().value("id").toInt(), 2); // the deposit, paid
        QCOMPARE(plan.at(1).toObject().value("due_date").toString(), day(270 - 14));

        const QJsonObject instalment = write("POST", path + "/payments", money(10000));
        QCOMPARE(instalment.value("paid").toDouble(), deposit + 10000);
        // The newest payment comes last, so last() is the instalment just recorded.
        QCOMPARE(instalment.value("payments").toArray().last().toObject().value("type").toObject().value("id").toInt(),
                 1);
        QCOMPARE(instalment.value("payment_status").toObject().value("id").toInt(), 2);
        // The deposit's receipt, reprinted after the instalment, keeps the figures of its day.
        const QString depositId = confirmed.value("payments").toArray().first().toObject().value("id").toString();
        const Result<ApiResponse> receipt = get("/payments/" + depositId + "/receipt");
        QVERIFY(receipt.isOk());
        QCOMPARE(receipt.value().one("receipt").value("paid_to_date").toDouble(), deposit);
        QCOMPARE(receipt.value().one("receipt").value("balance").toDouble(), total - deposit);

        // 270 days ahead: the 60-day tier gives everything back.
        const Result<ApiResponse> preview = get(path + "/cancellation-preview");
        QVERIFY(preview.isOk());
        QCOMPARE(preview.value().one("preview").value("refund_pct").toDouble(), 100.0);
        // All the money received comes back, the instalment as well as the deposit.
        QCOMPARE(preview.value().one("preview").value("refund_due").toDouble(), deposit + 10000);

        // The spaces around the reason are deliberate: the server stores it trimmed, as the check
        // below shows.
        const QJsonObject cancelled =
            write("POST", path + "/cancel", QJsonObject{{"reason", "  The couple postponed.  "}});
        QCOMPARE(statusOf(cancelled), 5);
        QCOMPARE(cancelled.value("cancellation").toObject().value("reason").toString(),
                 QStringLiteral("The couple postponed."));
        QCOMPARE(cancelled.value("cancellation").toObject().value("refund_due").toDouble(), deposit + 10000);
        QCOMPARE(cancelled.value("refund_outstanding").toDouble(), deposit + 10000);
        // The rest of the price was written off, not paid: partly paid, not paid in full.
        QVERIFY(deposit + 10000 < total);
        QCOMPARE(cancelled.value("payment_status").toObject().value("id").toInt(), 2);
        QCOMPARE(actionsOf(cancelled), (std::set<int>{6, 10}));
        // The slot is free again.
        QCOMPARE(
            conflictKinds(write("POST", "/quotes", draft("hall-rose", 270, 300, session("ses-rose-evening")), "quote")
                              .value("conflicts")
                              .toArray()),
            QList<int>{});

        // One unit of currency more than the refund still due. The refusal leaves the amount as it
        // was, since the next refund of 10000 brings it down to exactly the deposit.
        const Result<ApiResponse> tooMuch = post(path + "/refunds", money(deposit + 10001));
        QVERIFY(!tooMuch.isOk());
        QCOMPARE(tooMuch.failure()->kind(), FailureKind::validation);
        // Refunded in two parts to see both payment states: 6 while something is still owed to the
        // customer and 5 once nothing is.
        const QJsonObject partly = write("POST", path + "/refunds", money(10000));
        QCOMPARE(partly.value("refund_outstanding").toDouble(), deposit);
        QCOMPARE(partly.value("payment_status").toObject().value("id").toInt(), 6);
        const QJsonObject refunded = write("POST", path + "/refunds", money(deposit));
        QCOMPARE(refunded.value("refund_outstanding").toDouble(), 0.0);
        // Refunds are taken off what was paid, so the figure ends at 0.
        QCOMPARE(refunded.value("paid").toDouble(), 0.0);
        QCOMPARE(refunded.value("payment_status").toObject().value("id").toInt(), 5);
        QCOMPARE(actionsOf(refunded), std::set<int>{10});
        // Held, extended, committed, deposit, instalment, cancelled and two refunds. The second
        // extension and the oversized refund were turned down and left no entry.
        QCOMPARE(historyOf(refunded), (QList<int>{0, 2, 3, 4, 5, 14, 6, 6}));
        const Result<ApiResponse> cancelAgain = post(path + "/cancel", QJsonObject{{"reason", "Again"}});
        QCOMPARE(cancelAgain.failure()->kind(), FailureKind::conflict);
    }

    // Booked at once: no hold, awaiting its deposit; a sales member, without payments, may not
    // take the deposit.
    void aCommittedBookingAwaitsItsDeposit()
    {
        QJsonObject body = booked(draft("hall-coral", 275, 300, session("ses-coral-evening")));
        // Skips the hold: the booking is made and committed in one write, and both steps still
        // appear in its history as 0 and 3.
        body.insert("commit", true);
        const QJsonObject made = write("POST", "/bookings", body);
        QCOMPARE(statusOf(made), 1);
        QVERIFY(made.value("hold_expires_at").isNull());
        QCOMPARE(historyOf(made), (QList<int>{0, 3}));
        // The same actions as a hold that was committed later, in lifecycle().
        QCOMPARE(actionsOf(made), (std::set<int>{0, 3, 4, 7, 9}));
        QCOMPARE(made.value("deposit_outstanding").toDouble(),
                 made.value("quote").toObject().value("deposit_amount").toDouble());

        // Only the member changes; the backend stays, so the booking made above is still there to
        // read.
        QVERIFY(m_demo->signInAs("sales@velmoraevents.com").isOk());
        const QString path = "/bookings/" + made.value("id").toString();
        // Action 3, taking the deposit, is gone for this member while the others remain.
        QCOMPARE(actionsOf(write("GET", path, QJsonObject())), (std::set<int>{0, 4, 7, 9}));
        // Leaving the action out of the list is not the only guard: the server also refuses the
        // request itself.
        QCOMPARE(post(path + "/deposit", money(1000)).failure()->kind(), FailureKind::forbidden);
    }

    // A hold read after its expiry is expired, offers nothing and frees its slot.
    void aHoldPastItsExpiryReadsAsExpired()
    {
        // Kept whole so that the very same request can be sent again at the end, once the slot is
        // free.
        const QJsonObject body = booked(draft("hall-jasmine", 280, 100, session("ses-jasmine-evening")));
        const QJsonObject held = write("POST", "/bookings", body);
        const QString path = "/bookings/" + held.value("id").toString();
        // One second short of 72 hours the hold still stands; at exactly 72 hours it has expired.
        // The two reads fix the boundary on both sides.
        m_now = morning.addSecs(72 * 3600 - 1);
        QCOMPARE(statusOf(write("GET", path, QJsonObject())), 0);
        m_now = morning.addSecs(72 * 3600);
        // Nothing ran between the two reads but the change of the clock, so the expiry takes
        // effect when the booking is next read.
        const QJsonObject expired = write("GET", path, QJsonObject());
        QCOMPARE(statusOf(expired), 6);
        QVERIFY(expired.value("hold_expires_at").isNull());
        QCOMPARE(actionsOf(expired), std::set<int>{});
        QCOMPARE(historyOf(expired).last(), 15);
        QCOMPARE(post(path + "/commit", QJsonObject()).failure()->kind(), FailureKind::conflict);
        QVERIFY(post("/bookings", body).isOk()); // the slot is free
    }

    // Costs and profit only for a member who may see expenses; money actions only for one who
    // holds payments.
    void costsOnlyForMembersWhoSeeExpenses()
    {
        // Read first as the member init() signed in, so that the sales member's view can be
        // compared with it below.
        const QJsonObject owners = write("GET", "/bookings/bkg-dossari-wedding", QJsonObject());
        QVERIFY(owners.value("costs_total").toDouble() > 0);
        // VAT is not income, so it is taken off before the costs. A total of 115 with 15 of tax
        // and 60 of costs would leave a profit of 40.
        QCOMPARE(owners.value("profit").toDouble(),
                 owners.value("quote").toObject().value("total").toDouble()
                     - owners.value("quote").toObject().value("tax_amount").toDouble()
                     - owners.value("costs_total").toDouble());
        QVERIFY(owners.value("items").toArray().first().toObject().contains("unit_cost"));
        QVERIFY(actionsOf(owners).count(5));

        QVERIFY(m_demo->signInAs("sales@velmoraevents.com").isOk());
        const QJsonObject sales = write("GET", "/bookings/bkg-dossari-wedding", QJsonObject());
        // The keys must be absent altogether: a 0 or a null would still tell the member that there
        // is a figure.
        for (const char *key : {"costs_total", "profit", "margin_pct"})
            QVERIFY2(!sales.contains(key), key);
        for (const QJsonValue &item : sales.value("items").toArray()) {
            QVERIFY(!item.toObject().contains("unit_cost"));
            QVERIFY(!item.toObject().contains("supplier"));
        }
        // The price itself is not hidden; both members see an identical quote.
        QCOMPARE(sales.value("quote"), owners.value("quote"));
        QVERIFY(!actionsOf(sales).count(5));
        QCOMPARE(post("/bookings/bkg-dossari-wedding/payments", money(100)).failure()->kind(), FailureKind::forbidden);

        // This member may not see bookings at all, so even the list is refused.
        QVERIFY(m_demo->signInAs("operations@velmoraevents.com").isOk());
        QCOMPARE(get("/bookings").failure()->kind(), FailureKind::forbidden);
    }

    // The list's filters, over the seeded bookings.
    void listFilters()
    {
        // The query is taken by value so that per_page can be appended without touching the
        // caller's. Only the first 100 matches are looked at.
        const auto rowsOf = [this](ApiQuery query) {
            query.append({"per_page", 100});
            const Result<ApiResponse> answer = get("/bookings", query);
            return answer.isOk() ? answer.value().items("bookings") : QList<QJsonObject>();
        };
        // A comma in the status filter means either of the two.
        for (const QJsonObject &row : rowsOf({{"status", "0,2"}}))
            QVERIFY(statusOf(row) == 0 || statusOf(row) == 2);
        const QList<QJsonObject> week =
            rowsOf({{"date_from", day(0)}, {"date_to", day(6)}, {"venue_id", "ven-palace"}});
        QVERIFY(!week.isEmpty());
        for (const QJsonObject &row : week) {
            QCOMPARE(row.value("venue_id").toString(), QStringLiteral("ven-palace"));
            QVERIFY(row.value("event_date").toString() >= day(0) && row.value("event_date").toString() <= day(6));
        }
        const QList<QJsonObject> found = rowsOf({{"search", "BK-1071"}});
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().value("id").toString(), QStringLiteral("bkg-dossari-wedding"));
        for (const QJsonObject &row : rowsOf({{"customer_id", "cus-rajhi-trading"}}))
            QCOMPARE(row.value("customer_name").toString(), QStringLiteral("Al Rajhi Trading"));
        // An unknown status is refused rather than answered with no rows, so a mistyped filter
        // does not look like an empty list.
        QCOMPARE(get("/bookings", {{"status", "9"}}).failure()->kind(), FailureKind::validation);
    }

    // An edit is priced again and its balance follows; moving onto a taken slot is refused.
    void anEditIsRepricedAndChecked()
    {
        // The dinner is priced per guest, which is what makes a change of guests show in the
        // price.
        const QJsonObject dinner{
            {"items", QJsonArray{QJsonObject{{"item_id", "cat-gardens-grill-dinner"}, {"quantity", 1}}}}};
        QJsonObject first = booked(draft("hall-rose", 290, 200, session("ses-rose-evening")));
        first.insert("items", dinner.value("items"));
        const QJsonObject held = write("POST", "/bookings", first);
        const QString path = "/bookings/" + held.value("id").toString();
        // Takes the same session one day later, so that the move further down has something to run
        // into.
        QVERIFY(post("/bookings", booked(draft("hall-rose", 291, 200, session("ses-rose-evening")))).isOk());

        // Only the changed field is sent. The rest of the booking, its dinner and its date
        // included, stays as it was.
        const Result<ApiResponse> more = patch(path, QJsonObject{{"guests", 300}});
        QVERIFY2(more.isOk(), qPrintable(more.isOk() ? QString() : more.failure()->toString()));
        const QJsonObject edited = more.value().one("booking");
        QCOMPARE(edited.value("guests").toInt(), 300);
        const QJsonObject before = held.value("quote").toObject();
        const QJsonObject after = edited.value("quote").toObject();
        // 100 more dinners at the Rose's price, before VAT.
        QCOMPARE(after.value("subtotal").toDouble() - before.value("subtotal").toDouble(),
                 100 * after.value("lines").toArray().at(1).toObject().value("unit_price").toDouble());
        // Nothing has been paid yet, so the balance equals the whole new total.
        QCOMPARE(edited.value("balance").toDouble(), after.value("total").toDouble());
        QCOMPARE(historyOf(edited), (QList<int>{0, 1}));

        const Result<ApiResponse> moved = patch(path, QJsonObject{{"event_date", day(291)}});
        QVERIFY(!moved.isOk());
        QCOMPARE(conflictKinds(QJsonArray::fromVariantList(moved.failure()->as<ConflictFailure>()->details().toList())),
                 QList<int>{0});
        // Read back to show that the refused move left the booking on its own day.
        QCOMPARE(write("GET", path, QJsonObject()).value("event_date").toString(), day(290));
    }

    // A custom plan must add up to the price and end by the event.
    void customPlanIsChecked()
    {
        const QJsonObject held =
            write("POST", "/bookings", booked(draft("hall-jasmine", 285, 100, session("ses-jasmine-evening"))));
        const QString path = "/bookings/" + held.value("id").toString() + "/payment-plan";
        const double total = held.value("quote").toObject().value("total").toDouble();
        // The second amount is fixed at total - 1000, so the plan adds up only when the first is
        // 1000. `lastDay` moves the last due date around the event on day 285.
        const auto plan = [&](double first, int lastDay) {
            return QJsonObject{{"installments",
                                QJsonArray{QJsonObject{{"due_date", day(10)}, {"amount", first}},
                                           QJsonObject{{"due_date", day(lastDay)}, {"amount", total - 1000}}}}};
        };
        // 999 leaves the plan one short with a date that is fine, and the next line sums correctly
        // but ends a day after the event. Each refusal thus has a single cause.
        QCOMPARE(patch(path, plan(999, 200)).failure()->kind(), FailureKind::validation);
        QCOMPARE(patch(path, plan(1000, 286)).failure()->kind(), FailureKind::validation);
        const Result<ApiResponse> saved = patch(path, plan(1000, 200));
        QVERIFY(saved.isOk());
        const QJsonObject planned = saved.value().one("booking").value("payment_plan").toObject();
        QCOMPARE(planned.value("is_custom").toBool(), true);
        QCOMPARE(planned.value("installments").toArray().at(1).toObject().value("due_date").toString(), day(200));
    }

private:
    // guard turns the reply into a Result, with conflictsOf reading the details of a conflict, and
    // settle yields the finished outcome. A refusal comes back as a value, so the caller decides
    // whether it was expected.
    Result<ApiResponse> get(const QString &path, ApiQuery query = {})
    {
        return *settle(guard(m_demo->net->api().get(path, query), conflictsOf)).value;
    }
    Result<ApiResponse> post(const QString &path, const QJsonObject &body)
    {
        return *settle(guard(m_demo->net->api().post(path, body), conflictsOf)).value;
    }
    Result<ApiResponse> patch(const QString &path, const QJsonObject &body)
    {
        return *settle(guard(m_demo->net->api().patch(path, body), conflictsOf)).value;
    }
    // The object under `key` of a write's answer; a failed write fails the test's comparisons.
    QJsonObject write(const QByteArray &method, const QString &path, const QJsonObject &body,
                      const QString &key = QStringLiteral("booking"))
    {
        // Only "GET" is told apart; any other method is sent as a post. An edit therefore has to
        // go through patch().
        const Result<ApiResponse> answer = method == "GET" ? get(path) : post(path, body);
        if (!answer.isOk()) {
            // The warning puts the server's reason in the test log, since the empty object
            // returned next no longer says why the write failed.
            qWarning() << method << path << answer.failure()->toString();
            return {};
        }
        return answer.value().one(key);
    }
    // A payment or refund that differs only in its amount. It is dated at the start of the test
    // clock, so it stays in the past when a test moves m_now forward.
    static QJsonObject money(double amount)
    {
        return QJsonObject{{"amount", amount},
                           {"payment_method", 1},
                           {"paid_at", morning.toString(Qt::ISODate)},
                           {"reference", "TR-88"},
                           {"note", QJsonValue()}};
    }

    // Declared before m_demo and so destroyed after it, because the backend's clock lambda reads
    // this member.
    QDateTime m_now;
    std::unique_ptr<Demo> m_demo;
};

// The moc file is included below because a class with Q_OBJECT defined in a .cpp needs its
// generated code in the same translation unit.
VELMORA_TEST_CLASS(BookingRoutesTest)
#include "booking_routes_test.moc"
