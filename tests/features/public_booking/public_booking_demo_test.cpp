// The public booking against the demo server, through the program's request pipeline: opening a
// link (its venues and halls, a closed one, an unknown one), a hall's items and month, the
// estimate priced as the bookings' own quote, sending a request (it joins the inbox and the waiting
// count; a personal link is used by it), the status by token, and what a visitor could forge in a
// body refused on its field. Nothing of it carries the signed-in member's authorization.

#include "demo_backend/demo_fixture.h"
#include "features/public_booking/data/public_booking_repository_impl.h"
#include "features/public_booking/domain/public_booking_use_cases.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Tuesday 10 March 2026, 09:00 in Riyadh; the demo business takes bookings 48 hours ahead.
const QDate bookToday(2026, 3, 10);
// 06:00 UTC is 09:00 in Riyadh, three hours ahead. Adding the 48 hours of notice gives 12 March at
// 09:00, so 11 March is still too early to book while the evening of the 12th is past the limit.
const QDateTime bookNow(bookToday, QTime(6, 0), Qt::UTC);
// Two decimal places, so the Money amounts below count hundredths: Money(4500000, bookSar) is
// 45,000.00 and Money(28500, bookSar) is 285.00.
const Currency bookSar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// The demo backend as the transport, every request it is sent kept as it arrived.
class RecordingDemo final : public HttpTransport {
public:
    // The backend is shared with the Demo built in init, so what is sent through this transport
    // shows up when a test reads that backend's store directly.
    explicit RecordingDemo(std::shared_ptr<demo::DemoBackend> backend) : m_backend(std::move(backend)) {}
    // Sits below the pipeline, so a kept request has the headers it really left with. The copy is
    // made before the move: after std::move the request can no longer be relied on. It is also
    // kept before the backend answers, so refused requests are in the list too.
    QCoro::Task<TransportResponse> send(HttpRequest request) override
    {
        requests.append(request);
        return m_backend->send(std::move(request));
    }
    QList<HttpRequest> requests;

private:
    std::shared_ptr<demo::DemoBackend> m_backend;
};

// The session ends at 01:00, earlier on the clock than its 19:00 start, which means the next day:
// an evening on 8 April runs into 9 April. The default of 400 guests lies within the hall's 250 to
// 600. No items are chosen; a test that needs some assigns them to the result.
ClientChoice crystalEvening(QDate day, int guests = 400)
{
    return ClientChoice{QString("hall-crystal"), day,
                        BookingSlot(SessionSlot{"ses-crystal-evening", "Evening",
                                                DailyTimeRange{LocalTime(19, 0), LocalTime(1, 0)}}),
                        guests, {}};
}

// The phone is written with spaces on purpose to see it through unchanged: sendRequest expects the
// same spacing in the contact_phone of the stored request.
ClientDetails visitor()
{
    ClientDetails details;
    details.eventTypeId = QStringLiteral("0");
    details.title = QStringLiteral("Al-Harbi wedding");
    details.firstName = QStringLiteral("Fahad");
    details.lastName = QStringLiteral("Al-Harbi");
    details.phone = QStringLiteral("+966 50 777 1234");
    details.couple = EventCouple{"Fahad Al-Harbi", "", "Reem", ""};
    return details;
}

} // namespace

// Qt Test runs each private slot as a test, except init and cleanup, which it calls around each
// test and each data row, and forgedBodies_data, which supplies the rows of forgedBodies. A failed
// QVERIFY or QCOMPARE returns from the slot at once, and several tests rely on that to guard the
// access on the line after it.
class PublicBookingDemoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Builds a new backend each time, so a request sent by one test, or a personal link used up by
    // it, is not there for the next. That also lets forgedBodies count the stored requests
    // exactly.
    void init()
    {
        // Both the day and the clock are fixed, so the notice, the past days and the seeded
        // bookings fall the same whenever the tests run.
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(
            demo::DemoBackend::Options{.today = bookToday, .now = [] { return bookNow; }}));
        // The recorder goes between the pipeline and the backend: a use case calls the repository,
        // which goes through the remote data source and the pipeline's api to the recorder, and
        // from there to the backend.
        m_recorder = std::make_shared<RecordingDemo>(backend);
        m_demo = std::make_unique<Demo>(backend, std::make_shared<TestPipeline>(m_recorder));
        m_repository = std::make_shared<PublicBookingRepositoryImpl>(
            std::make_shared<RestPublicBookingRemoteDataSource>(m_demo->net->pipeline->api()));
    }
    // Lets go in the reverse order of init: the repository's data source was built on the api of
    // the Demo's pipeline, so it goes before the Demo, and the recorder that the pipeline sends
    // through goes last.
    void cleanup()
    {
        m_repository.reset();
        m_demo.reset();
        m_recorder.reset();
    }

    // A venue's link offers that venue's open halls; a hall's link that hall alone; each venue
    // with its zone and the organization's currency.
    void openLinks()
    {
        const PublicBookingLink palace = valueOf(OpenBookingLink(m_repository).call("PALACE8Q"));
        QVERIFY(palace.isOpen());
        QCOMPARE(palace.organizationName, "Al Noor Event Halls");
        // The currency is optional because a link that is not open may come without one, as the
        // turned-off link in closedAndUnknownLinks does.
        QCOMPARE(palace.currency, std::optional(bookSar));
        QCOMPARE(palace.venues.size(), 1);
        QCOMPARE(palace.venues.first().name, "Al Noor Palace");
        QStringList halls;
        for (const OfferedHall &hall : palace.venues.first().halls)
            halls << hall.id();
        // Compares the order of the halls as well as their ids. The extra parentheses keep the
        // preprocessor from splitting the braced list at its commas into more macro arguments.
        QCOMPARE(halls, (QStringList{"hall-crystal", "hall-pearl", "hall-terrace"}));
        // The terrace is let by the hour and has no sessions: 2 to 8 hours at 1,500.00 an hour.
        // Two rows of forgedBodies_data depend on these limits, one asking for 2.5 hours and one
        // for 10.
        const OfferedHall terrace = palace.hall(QString("hall-terrace"))->second;
        QVERIFY(terrace.space.sessions.isEmpty());
        QCOMPARE(terrace.space.hourly->minHours, 2);
        QCOMPARE(terrace.space.hourly->maxHours, 8);
        QCOMPARE(terrace.space.hourly->rate, Money(150000, bookSar));
        QCOMPARE(m_repository->zoneOf(palace, QString("hall-terrace"))->name(), std::optional<QString>("Asia/Riyadh"));

        const PublicBookingLink crystal = valueOf(OpenBookingLink(m_repository).call("CRYSTAL5W"));
        QCOMPARE(crystal.venues.size(), 1);
        QCOMPARE(crystal.venues.first().halls.size(), 1);
        // These bounds and the 45,000.00 of the first session are used again further down: 601
        // guests is one too many in forgedBodies_data, and the evening's price is the first line
        // in estimate.
        QCOMPARE(crystal.venues.first().halls.first().space.guests, (GuestRange{250, 600}));
        QCOMPARE(crystal.venues.first().halls.first().space.sessions.first().price, Money(4500000, bookSar));

        // Every venue for a link of the whole organization, in Arabic when asked so.
        m_demo->net->language = QStringLiteral("ar");
        // The language is set on the shared network object, so it holds for the requests that
        // follow. The venue's name then comes back in Arabic for the same data.
        const PublicBookingLink every = valueOf(OpenBookingLink(m_repository).call("NOOR-IG7K"));
        QCOMPARE(every.venues.size(), 3);
        QCOMPARE(every.venues.first().name, "قصر النور");
    }

    // A turned-off link shows who it belongs to and nothing to book; an unknown code is missing;
    // a used personal link names its request.
    void closedAndUnknownLinks()
    {
        // Opening a turned-off link succeeds and reports its status; it is the next step, loading
        // items, that fails. That failure is a conflict with its own code, so it can be told apart
        // from the notFound of an unknown code.
        const PublicBookingLink off = valueOf(OpenBookingLink(m_repository).call("SEASIDE9C"));
        QCOMPARE(off.status, BookingLinkStatus::off);
        QCOMPARE(off.organizationName, "Al Noor Event Halls");
        QVERIFY(!off.currency);
        QVERIFY(off.venues.isEmpty());
        const FailurePtr items = failureOf(LoadLinkItems(m_repository).call(off, "hall-coral"));
        QCOMPARE(items->kind(), FailureKind::conflict);
        QCOMPARE(items->code(), std::optional<QString>("BOOKING_LINK_CLOSED"));

        QCOMPARE(failureOf(OpenBookingLink(m_repository).call("NO-SUCH"))->kind(), FailureKind::notFound);
        QCOMPARE(failureOf(LoadRequestStatus(m_repository).call("st-nothing"))->kind(), FailureKind::notFound);

        const PublicBookingLink used = valueOf(OpenBookingLink(m_repository).call("MZ5K8NCA"));
        QCOMPARE(used.status, BookingLinkStatus::used);
        // This check also guards the next line, which dereferences the token: were it empty, the
        // test would stop here.
        QCOMPARE(used.requestToken, std::optional<QString>("st-lamasubaiek7"));
        QCOMPARE(valueOf(LoadRequestStatus(m_repository).call(*used.requestToken)).hallName, "Rose Hall");
        // An expired link opens as a value too, with its own status, as the turned-off and the
        // used one do.
        QCOMPARE(valueOf(OpenBookingLink(m_repository).call("SH3P6TJU")).status, BookingLinkStatus::expired);
    }

    // The items a link offers in a hall: the venue's open items priced in that hall and shown on
    // links (food, drinks and packages unless an item says otherwise).
    void hallItems()
    {
        const PublicBookingLink crystal = valueOf(OpenBookingLink(m_repository).call("CRYSTAL5W"));
        const QList<CatalogItem> items = valueOf(LoadLinkItems(m_repository).call(crystal, "hall-crystal"));
        QStringList ids;
        for (const CatalogItem &item : items) {
            // The ids are gathered in the order of the items, so an index found in ids is also the
            // index of the item in the list.
            ids << item.id;
            QVERIFY(item.kind() == CatalogKind::food || item.kind() == CatalogKind::drinks
                    || item.kind() == CatalogKind::packages);
        }
        QVERIFY(ids.contains("cat-palace-royal-dinner"));
        QVERIFY(!ids.contains("cat-palace-iftar"));       // not offered now
        QVERIFY(!ids.contains("cat-palace-photography")); // a service, not shown on links
        QVERIFY(!ids.contains("cat-gardens-grill-dinner"));
        // indexOf would give -1 for a missing id, which is no valid index for at; the check above
        // that ids contains the dinner rules that out.
        const CatalogItem dinner = items.at(ids.indexOf("cat-palace-royal-dinner"));
        // The Crystal Hall's own prices of the dinner and its extras.
        QCOMPARE(dinner.details.price, (Price{Money(28500, bookSar), PricingUnit::perGuest}));
        const QList<CatalogExtra> extras = extrasOf(dinner.details.specifics);
        // The size is checked before the second extra is read. Its price is flat, 3,500.00
        // whatever the number of guests, while the dinner's 285.00 is for each guest.
        QCOMPARE(extras.size(), 2);
        QCOMPARE(extras.at(1).price, (Price{Money(350000, bookSar), PricingUnit::flat}));
        // std::get throws if the specifics hold another kind, so this also requires the dinner to
        // be a food item.
        QCOMPARE(std::get<FoodSpecifics>(dinner.details.specifics).guests, std::optional(GuestRange{100, 600}));

        // A hall the link does not offer.
        PublicBookingLink forged = crystal;
        // Changes a copy, so crystal stays as it was opened. The copied link now lists hall-rose
        // itself, so the failure cannot come from the id being absent from the link object; it is
        // notFound all the same.
        forged.venues.first().halls.first().space.ref.id = "hall-rose";
        QCOMPARE(failureOf(LoadLinkItems(m_repository).call(forged, "hall-rose"))->kind(), FailureKind::notFound);
    }

    // The month of the Crystal Hall: days inside the notice are not available; the Dossari
    // wedding's evening (19:00–01:00 with 90 minutes to turn the hall) takes the whole day and
    // runs into the next one, on the venue's clock.
    void hallMonth()
    {
        const PublicBookingLink crystal = valueOf(OpenBookingLink(m_repository).call("CRYSTAL5W"));
        const HallCalendar month = valueOf(LoadHallCalendar(m_repository).call(crystal, "hall-crystal", QDate(2026, 3, 1)));
        QCOMPARE(month.days.size(), 31);
        QCOMPARE(month.days.first().date, QDate(2026, 3, 1));
        // Covers the days already gone, today the 10th, and the 11th. It stops there because the
        // notice runs out on the 12th at 09:00, before that day's evening begins at 19:00.
        for (int day = 1; day <= 11; ++day) {
            QCOMPARE(month.day(QDate(2026, 3, day))->state, DayState::unavailable);
            QCOMPARE(month.day(QDate(2026, 3, day))->sessions.value("ses-crystal-evening"), DayState::unavailable);
        }
        const CalendarDay wedding = *month.day(QDate(2026, 3, 16));
        QCOMPARE(wedding.state, DayState::booked);
        QCOMPARE(wedding.sessions.value("ses-crystal-evening"), DayState::booked);
        // The booking is for the evening, yet the afternoon is booked as well: 90 minutes before
        // 19:00 is 17:30, so a session that ends later than that leaves no time to turn the hall.
        QCOMPARE(wedding.sessions.value("ses-crystal-afternoon"), DayState::booked);
        // The span holds the event's own hours, without the 90 minutes. The same whole span is
        // expected in the busy list of both days, not cut in two at midnight.
        const WallClockSpan evening{WallClock(QDate(2026, 3, 16), QTime(19, 0)), WallClock(QDate(2026, 3, 17), QTime(1, 0))};
        QVERIFY(wedding.busy.contains(evening));
        const CalendarDay after = *month.day(QDate(2026, 3, 17));
        QVERIFY(after.busy.contains(evening));
        // The exact state is left open here; what matters is that the six-hour event, though it
        // started the day before, keeps the 17th from being shown as free.
        QVERIFY(after.state != DayState::free);
        // A day the hall is free in every session is free, with nothing busy.
        const auto freeDay = std::find_if(month.days.cbegin(), month.days.cend(), [](const CalendarDay &day) {
            return day.state == DayState::free;
        });
        // Must come before freeDay is dereferenced: without a free day in the month the iterator
        // would be the end of the list.
        QVERIFY(freeDay != month.days.cend());
        QVERIFY(freeDay->busy.isEmpty());
        QCOMPARE(freeDay->sessions.value("ses-crystal-evening"), DayState::free);

        // The first year with five digits. It has to end as a validation failure and not as a
        // month of some other year.
        QCOMPARE(failureOf(LoadHallCalendar(m_repository).call(crystal, "hall-crystal", QDate(10000, 1, 1)))->kind(),
                 FailureKind::validation);
    }

    // The estimate is the bookings' own quote of the same draft: the same lines and total.
    void estimate()
    {
        const PublicBookingLink crystal = valueOf(OpenBookingLink(m_repository).call("CRYSTAL5W"));
        ClientChoice choice = crystalEvening(QDate(2026, 4, 8));
        // The quantity is 1 although the dinner is priced per guest: the guests come from the
        // choice, so the line is 400 × 285.00 = 114,000.00. The extra is named by its text and
        // gets a line of its own.
        choice.items = {ItemSelection{"cat-palace-royal-dinner", 1, std::nullopt, {"Live kunafa station"}, std::nullopt}};
        const Quote quote = valueOf(EstimateChoice(m_repository).call(crystal, choice));
        QVERIFY(quote.isAvailable());
        // The lines come in the order hall, item, extra: 45,000.00 + 114,000.00 + 3,500.00, which
        // is 162,500.00 before tax.
        QCOMPARE(quote.lines.size(), 3);
        QCOMPARE(quote.lines.at(0).amount, Money(4500000, bookSar));
        // 400 guests at the hall's 285 and the kunafa station at its 3,500.
        QCOMPARE(quote.lines.at(1).amount, Money(11400000, bookSar));
        QCOMPARE(quote.lines.at(2).amount, Money(350000, bookSar));

        // Signing in waits until the visitor's estimate is done, so that estimate was made with no
        // member signed in.
        QVERIFY(m_demo->signIn().isOk());
        // The same booking as choice above, written out as the member's own call sends it, with
        // the venue and space type that the visitor's bodies in this file do not carry. A change
        // to the hall, day, guests, item or extra of one must be made in the other, or the totals
        // differ for that reason alone.
        const QJsonObject draft{{"venue_id", "ven-palace"},   {"space_type", 0},
                                {"space_id", "hall-crystal"}, {"event_date", "2026-04-08"},
                                {"session_id", "ses-crystal-evening"}, {"guests", 400},
                                {"items", QJsonArray{QJsonObject{{"item_id", "cat-palace-royal-dinner"}, {"quantity", 1},
                                                                 {"extras", QJsonArray{"Live kunafa station"}}}}}};
        const Result<ApiResponse> member = *settle(guard(m_demo->net->api().post("/quotes", draft))).value;
        QVERIFY(member.isOk());
        const double total = member.value().data().toObject().value("quote").toObject().value("total").toDouble();
        // The member's answer gives the total as a number in riyals, the quote holds it in
        // hundredths; fromMajor brings both to the same unit before they are compared.
        QCOMPARE(quote.totals.total, Money::fromMajor(total, bookSar));

        // A taken evening is priced with its clash.
        const Quote taken = valueOf(EstimateChoice(m_repository).call(crystal, crystalEvening(QDate(2026, 3, 16))));
        // A clash does not make the call fail: the quote arrives as a value and carries the clash
        // in its conflicts.
        QVERIFY(!taken.isAvailable());
        QCOMPARE(taken.conflicts.first().kind, ConflictKind::booking);
    }

    // A sent request joins the business's requests (newest first, counted as waiting), in the
    // visitor's language, priced by the server; its status is read by its token.
    void sendRequest()
    {
        // The count and the list of requests are the member's own calls, so this test signs in
        // first. The count is taken before sending so that the later one can be compared with it.
        QVERIFY(m_demo->signIn().isOk());
        const int waiting = pendingCount();
        m_demo->net->language = QStringLiteral("ar");
        const PublicBookingLink crystal = valueOf(OpenBookingLink(m_repository).call("CRYSTAL5W"));
        ClientChoice choice = crystalEvening(QDate(2026, 4, 8));
        choice.items = {ItemSelection{"cat-palace-royal-dinner", 1, std::nullopt, {}, std::nullopt}};
        // Quoted from the same choice that is sent on the next line; the estimate of the sent
        // request has to equal this total.
        const Quote quote = valueOf(EstimateChoice(m_repository).call(crystal, choice));
        const SentRequest sent = valueOf(SendClientRequest(m_repository).call(crystal, choice, visitor()));
        QCOMPARE(sent.status, MarketRequestStatus::pending);
        QVERIFY(sent.number.startsWith("RQ-"));
        QVERIFY(!sent.statusToken.isEmpty());
        QCOMPARE(sent.hallName, "قاعة الكريستال");
        QCOMPARE(sent.window, (EventWindow{QDate(2026, 4, 8), DailyTimeRange{LocalTime(19, 0), LocalTime(1, 0)}}));
        QCOMPARE(sent.estimate, std::optional(quote.totals.total));
        QCOMPARE(sent.title, std::optional<QString>("Al-Harbi wedding"));
        QCOMPARE(sent.items.size(), 1);

        // pendingCount gives -1 when its call fails, and two failures cannot pass here, as -1 is
        // not -1 + 1.
        QCOMPARE(pendingCount(), waiting + 1);
        // One page has to hold the whole list: the seeds have 27 requests, as forgedBodies checks,
        // and the sent one makes 28, well under 100.
        const ApiQuery everyRow{{"per_page", 100}};
        const Result<ApiResponse> listed = *settle(guard(m_demo->net->api().get("/booking-requests", everyRow))).value;
        QVERIFY(listed.isOk());
        QJsonObject newest;
        for (const QJsonValue &row : listed.value().data().toObject().value("booking_requests").toArray()) {
            // The row is picked by its status token, not by its place in the list. If none
            // matches, newest stays empty and the comparison of the numbers fails.
            if (row.toObject().value("status_token").toString() == sent.statusToken)
                newest = row.toObject();
        }
        QCOMPARE(newest.value("number").toString(), sent.number);
        QCOMPARE(newest.value("booking_link_name").toString(), "أعراس قاعة الكريستال");
        // toInt gives 0 for a missing value too, so it is the number compared above that shows the
        // row was really found.
        QCOMPARE(newest.value("status").toObject().value("id").toInt(), 0);
        QCOMPARE(newest.value("language").toString(), "ar");
        QCOMPARE(newest.value("channel").toObject().value("id").toInt(), 1);
        QCOMPARE(newest.value("contact_phone").toString(), "+966 50 777 1234");

        // The request was sent in Arabic and is now read in English: the hall's name follows the
        // reader's language, while the number and the estimate stay the same.
        m_demo->net->language = QStringLiteral("en");
        const SentRequest status = valueOf(LoadRequestStatus(m_repository).call(sent.statusToken));
        QCOMPARE(status.number, sent.number);
        QCOMPARE(status.hallName, "Crystal Hall");
        QCOMPARE(status.estimate, sent.estimate);
    }

    // A personal link takes one request: once sent it is used, names the request, and refuses more.
    void personalLinkUsedOnce()
    {
        const PublicBookingLink faisal = valueOf(OpenBookingLink(m_repository).call("FQ4T8ZPA"));
        // The personal link comes with the contact it was made for.
        QVERIFY(faisal.contact);
        const SentRequest sent =
            valueOf(SendClientRequest(m_repository).call(faisal, crystalEvening(QDate(2026, 4, 9)), visitor()));
        const PublicBookingLink used = valueOf(OpenBookingLink(m_repository).call("FQ4T8ZPA"));
        QCOMPARE(used.status, BookingLinkStatus::used);
        QCOMPARE(used.requestToken, std::optional(sent.statusToken));
        // Sends with the link as it was opened before the first request, so this object does not
        // know it has been used. The day is another one, 10 April, so the refusal cannot be a
        // clash with the request for the 9th.
        const FailurePtr again = failureOf(SendClientRequest(m_repository).call(faisal, crystalEvening(QDate(2026, 4, 10)), visitor()));
        QCOMPARE(again->kind(), FailureKind::conflict);
        QCOMPARE(again->code(), std::optional<QString>("BOOKING_LINK_CLOSED"));
    }

    // What a visitor could send by hand, past the page's own checks, refused with 422 on its field.
    void forgedBodies_data()
    {
        // The column names and types have to match the QFETCH lines in forgedBodies; a mismatch
        // shows up when the test runs, not when it is built.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("field");
        const QJsonArray dinner{QJsonObject{{"item_id", "cat-palace-royal-dinner"}, {"quantity", 1}}};
        // Gives a change that replaces the whole items list with this one selection. It therefore
        // has index 0, which is why the expected fields read items.0.itemId and the like.
        const auto item = [](const QJsonObject &selection) { return QJsonObject{{"items", QJsonArray{selection}}}; };
        // Each row in the loop is tried on both endpoints, as the estimate and the sending must
        // refuse the same things. The terrace rows set session_id to null, since the basic body
        // names a Crystal Hall session, and give hours instead: 15:00 to 17:30 is 2.5 hours, not a
        // whole number, and 09:00 to 19:00 is 10, over the limit of 8.
        for (const QString endpoint : {"quote", "requests"}) {
            // Returns a pointer because a lambda without a declared return type would return the
            // QTestData by value, and the row has to be filled in place; hence the star in front
            // of each call.
            const auto row = [&endpoint](const char *name) {
                return &QTest::newRow(qPrintable(endpoint + ": " + QString::fromLatin1(name)));
            };
            *row("a hall of another venue") << "CRYSTAL5W" << endpoint << QJsonObject{{"hall_id", "hall-rose"}} << "hallId";
            *row("a hall of the venue the link leaves out") << "CRYSTAL5W" << endpoint
                                                            << QJsonObject{{"hall_id", "hall-pearl"}} << "hallId";
            *row("another venue's item") << "CRYSTAL5W" << endpoint
                                         << item({{"item_id", "cat-gardens-grill-dinner"}, {"quantity", 1}})
                                         << "items.0.itemId";
            *row("an item not shown on links") << "CRYSTAL5W" << endpoint
                                               << item({{"item_id", "cat-palace-photography"}, {"quantity", 1}})
                                               << "items.0.itemId";
            *row("a huge quantity") << "CRYSTAL5W" << endpoint
                                    << item({{"item_id", "cat-palace-royal-dinner"}, {"quantity", 1e9}})
                                    << "items.0.quantity";
            *row("a part of a piece") << "CRYSTAL5W" << endpoint
                                      << item({{"item_id", "cat-palace-royal-dinner"}, {"quantity", 1.5}})
                                      << "items.0.quantity";
            *row("an extra the item lacks") << "CRYSTAL5W" << endpoint
                                            << item({{"item_id", "cat-palace-royal-dinner"}, {"quantity", 1},
                                                     {"extras", QJsonArray{"Fireworks"}}})
                                            << "items.0.extras";
            *row("items that are no list") << "CRYSTAL5W" << endpoint << QJsonObject{{"items", "all"}} << "items";
            *row("another hall's session") << "CRYSTAL5W" << endpoint
                                           << QJsonObject{{"session_id", "ses-pearl-evening"}} << "sessionId";
            *row("more guests than the hall takes") << "CRYSTAL5W" << endpoint << QJsonObject{{"guests", 601}} << "guests";
            *row("guests as text") << "CRYSTAL5W" << endpoint << QJsonObject{{"guests", "400"}} << "guests";
            *row("a day inside the notice") << "CRYSTAL5W" << endpoint << QJsonObject{{"event_date", "2026-03-11"}}
                                            << "eventDate";
            *row("no real day") << "CRYSTAL5W" << endpoint << QJsonObject{{"event_date", "2026-02-30"}} << "eventDate";
            *row("hours of no whole number") << "PALACE8Q" << endpoint
                                             << QJsonObject{{"hall_id", "hall-terrace"}, {"guests", 100},
                                                            {"session_id", QJsonValue()},
                                                            {"starts_at", "2026-04-08T15:00:00Z"},
                                                            {"ends_at", "2026-04-08T17:30:00Z"}}
                                             << "endsAt";
            *row("more hours than the hall takes") << "PALACE8Q" << endpoint
                                                   << QJsonObject{{"hall_id", "hall-terrace"}, {"guests", 100},
                                                                  {"session_id", QJsonValue()},
                                                                  {"starts_at", "2026-04-08T09:00:00Z"},
                                                                  {"ends_at", "2026-04-08T19:00:00Z"}}
                                                   << "endsAt";
        }
        // From here on the rows concern the event and the contact, and they are tried on sending
        // alone.
        QTest::newRow("requests: no event type") << "CRYSTAL5W" << "requests" << QJsonObject{{"event_type", 99}}
                                                 << "eventType";
        QTest::newRow("requests: a title too long") << "CRYSTAL5W" << "requests"
                                                    << QJsonObject{{"title", QString(121, 't')}} << "title";
        QTest::newRow("requests: no phone") << "CRYSTAL5W" << "requests" << QJsonObject{{"contact_phone", "call me"}}
                                            << "contactPhone";
        QTest::newRow("requests: a name that is no text") << "CRYSTAL5W" << "requests"
                                                          << QJsonObject{{"contact_first_name", 7}} << "contactFirstName";
        QTest::newRow("requests: a bad e-mail") << "CRYSTAL5W" << "requests" << QJsonObject{{"contact_email", "me@"}}
                                                << "contactEmail";
        // The basic body has no groom's phone, so this row adds a field instead of replacing one:
        // a detail that may be left out is still checked when it is given.
        QTest::newRow("requests: the groom's phone") << "CRYSTAL5W" << "requests"
                                                     << QJsonObject{{"groom_phone", "12"}} << "groomPhone";
    }
    void forgedBodies()
    {
        QFETCH(QString, code);
        QFETCH(QString, endpoint);
        QFETCH(QJsonObject, changes);
        QFETCH(QString, field);
        // A body with nothing wrong in it before the row's changes, so that the field named in the
        // failure is the one the row altered.
        QJsonObject body{{"hall_id", "hall-crystal"},
                         {"event_date", "2026-04-08"},
                         {"session_id", "ses-crystal-evening"},
                         {"guests", 400},
                         {"items", QJsonArray()},
                         {"event_type", 0},
                         {"contact_first_name", "Fahad"},
                         {"contact_last_name", "Al-Harbi"},
                         {"contact_phone", "+966507771234"}};
        // insert replaces a key that is there and adds one that is not. A null value overwrites
        // session_id with JSON null; it does not remove the key.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            body.insert(it.key(), it.value());
        const QString path = "/book/" + code + "/" + endpoint;
        // Posts straight through the api, past the repository and the use cases, so the refusal is
        // the backend's own and not a check made on the visitor's side.
        const Result<ApiResponse> answer =
            *settle(guard(m_demo->net->api().post(path, body, {}, RequestAccess::anonymous))).value;
        QVERIFY(answer.isErr());
        QCOMPARE(answer.failure()->kind(), FailureKind::validation);
        // The cast is unchecked and holds only because the kind was compared with validation on
        // the line before.
        QCOMPARE(std::static_pointer_cast<const ValidationFailure>(answer.failure())->field(), std::optional(field));
        // The 27 are the seeded requests: a refused body leaves nothing behind. Adding or removing
        // a seeded request means changing this number.
        QCOMPARE(m_demo->backend->store().readCollection("booking_requests").size(), 27);
    }

    // A body that is no object, and an estimate the visitor names himself, are not taken.
    void malformedAndPricedBodies()
    {
        const Result<ApiResponse> list = *settle(guard(m_demo->net->api().post(
            "/book/CRYSTAL5W/requests", QJsonArray{1, 2}, {}, RequestAccess::anonymous))).value;
        // An array has none of the fields, so the failure names the hall.
        QCOMPARE(std::static_pointer_cast<const ValidationFailure>(list.failure())->field(), std::optional<QString>("hallId"));

        // No items are sent, so the price is the evening alone: 45,000 × 1.15 = 51,750. The total
        // of 1, the discount of 100 percent and the 20 outside vendors leave that figure as it is.
        const QJsonObject body{{"hall_id", "hall-crystal"},     {"event_date", "2026-04-08"},
                               {"session_id", "ses-crystal-evening"}, {"guests", 300},
                               {"event_type", "0"},            {"contact_first_name", "Fahad"},
                               {"contact_last_name", "Al-Harbi"}, {"contact_phone", "+966507771234"},
                               {"estimated_total", 1},         {"discount_pct", 100},
                               {"outside_vendors", 20}};
        const Result<ApiResponse> sent = *settle(guard(m_demo->net->api().post(
            "/book/CRYSTAL5W/requests", body, {}, RequestAccess::anonymous))).value;
        // The extra price fields do not get the body refused; the request is taken and they have
        // no effect on its estimate.
        QVERIFY(sent.isOk());
        // The hall's evening, taxed: what the server priced, not what was sent.
        QCOMPARE(sent.value().data().toObject().value("booking_request").toObject().value("estimated_total").toDouble(),
                 45000 * 1.15);
    }

    // With a member signed in on this computer, the visitor's calls still go without the member's
    // authorization, while the member's own calls carry it.
    void noAuthorizationWhileSignedIn()
    {
        QVERIFY(m_demo->signIn().isOk());
        // Makes a call of the member's own for the loop below to find. Without one, the test could
        // not tell a withheld authorization from one that is not sent at all.
        QVERIFY(m_demo->me().isOk());
        const PublicBookingLink crystal = valueOf(OpenBookingLink(m_repository).call("CRYSTAL5W"));
        valueOf(LoadLinkItems(m_repository).call(crystal, "hall-crystal"));
        valueOf(LoadHallCalendar(m_repository).call(crystal, "hall-crystal", QDate(2026, 4, 1)));
        valueOf(EstimateChoice(m_repository).call(crystal, crystalEvening(QDate(2026, 4, 8))));
        // The same evening as in the estimate above can still be requested, since an estimate
        // reserves nothing.
        const SentRequest sent =
            valueOf(SendClientRequest(m_repository).call(crystal, crystalEvening(QDate(2026, 4, 8)), visitor()));
        valueOf(LoadRequestStatus(m_repository).call(sent.statusToken));
        int publicCalls = 0;
        for (const HttpRequest &request : m_recorder->requests) {
            if (request.path.startsWith("/book/")) {
                ++publicCalls;
                QVERIFY2(!request.headers.contains("Authorization"), qPrintable(request.describe()));
            } else if (request.path == "/auth/me") {
                QVERIFY(request.headers.contains("Authorization"));
            }
        }
        // One request each for opening, items, month, estimate, sending and status. The exact
        // count keeps the loop from passing with nothing to look at, and it changes if one of
        // these steps starts to send more than one request.
        QCOMPARE(publicCalls, 6);
    }

private:
    // Asks as the signed-in member, so a test has to sign in first. A failed call gives -1, which
    // cannot be mistaken for a count.
    int pendingCount()
    {
        const Result<ApiResponse> count = *settle(guard(m_demo->net->api().get("/booking-requests/pending-count"))).value;
        return count.isOk() ? count.value().data().toObject().value("pending_count").toInt() : -1;
    }

    // Kept as the RecordingDemo itself, not as a plain transport, so that a test can read its
    // requests. Members are destroyed from the last to the first, the same order that cleanup
    // follows.
    std::shared_ptr<RecordingDemo> m_recorder;
    std::unique_ptr<Demo> m_demo;
    std::shared_ptr<PublicBookingRepositoryImpl> m_repository;
};

// The moc file included after this holds the meta-object code for the class. It is needed because
// a Q_OBJECT class is declared in a .cpp file, and it has to come after the class it refers to.
VELMORA_TEST_CLASS(PublicBookingDemoTest)
#include "public_booking_demo_test.moc"
