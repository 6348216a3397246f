// The booking link repository and use cases against the demo server, through the program's request
// pipeline: the seeded links by kind and status with their pages, a link of each kind made, turned
// off and on and deleted, the server's refusals, and each status derived from the server's clock.

#include "demo_backend/booking_link_rules.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_fixture.h"
#include "demo_backend/demo_store.h"
#include "features/booking_links/data/booking_link_repository_impl.h"
#include "features/booking_links/domain/booking_link_use_cases.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

using namespace velmora;
using namespace velmora::test;

// Runs the list, create, update and delete use cases through a repository and REST data source
// into an in-process demo server, then checks the results that come back. A fresh server and
// repository are built for each test, so a test may change the store without affecting the next
// one. Most tests run with the clock fixed at one instant. Those about time build a second server
// whose clock they move themselves. The status rule is also checked directly on stored JSON,
// without a request.
Q_DECLARE_METATYPE(velmora::BookingLinkFilter)
Q_DECLARE_METATYPE(velmora::demo::BookingLinkRules::Status)

namespace {

// Tuesday 10 March 2026, 12:00 in Riyadh.
const QDate linksToday(2026, 3, 10);
// The fixed server clock. Expected expiries are computed from it, and the timestamps written as
// text in statusDerivation_data() must stay on the same instant, so changing the hour here means
// changing them too.
const QDateTime linksNow(linksToday, QTime(9, 0), Qt::UTC);

// Sorts the ids so that a comparison checks which links came back and not their order. Expected
// lists must therefore be written in alphabetical order.
QStringList linkIds(const QList<BookingLink> &links)
{
    QStringList ids;
    for (const BookingLink &link : links)
        ids.append(link.id);
    ids.sort();
    return ids;
}

} // namespace

class BookingLinksDemoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so every row
    // starts from the seeded links. Sign-in comes first because the repository's requests go
    // through this demo's pipeline.
    void init()
    {
        // The options fix both the server's date and its clock, so seeded ages and expiries don't
        // depend on the day the tests run.
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(
            demo::DemoBackend::Options{.today = linksToday, .now = [] { return linksNow; }}));
        m_demo = std::make_unique<Demo>(backend, std::make_shared<TestPipeline>(backend));
        QVERIFY(m_demo->signIn().isOk());
        m_repository = std::make_shared<BookingLinkRepositoryImpl>(
            std::make_shared<RestBookingLinkRemoteDataSource>(m_demo->net->pipeline->api()));
    }
    void cleanup()
    {
        // The repository goes first because its data source was built on the API of the demo's
        // pipeline.
        m_repository.reset();
        m_demo.reset();
    }

    // A dozen links across the demo venues: general ones with and without names, personal ones
    // for demo customers, one off, one used and one expired; the newest first.
    void seededLinks()
    {
        // A page of 100 is larger than the seed, so all.items holds every link and the tallies
        // below cover the whole set.
        const Paged<BookingLink> all =
            valueOf(ListBookingLinks(m_repository).call(BookingLinkFilter{}, PageRequest{1, 100}));
        QCOMPARE(all.meta.total, 12);
        QMap<BookingLinkStatus, int> statuses;
        QMap<BookingLinkKind, int> kinds;
        for (const BookingLink &link : all.items) {
            ++statuses[link.status];
            ++kinds[link.kind];
            QVERIFY(!link.code.isEmpty());
            // Contact and expiry both go with the kind: a personal link must have each of them and
            // a general link must have neither. Comparing the two booleans checks both directions.
            QCOMPARE(link.contact.has_value(), link.kind == BookingLinkKind::personal);
            QCOMPARE(link.expiresAt.has_value(), link.kind == BookingLinkKind::personal);
        }
        // Each link is tallied once by kind and once by status, so both groups must add up to the
        // total: 6 + 6 = 12 and 1 + 1 + 1 + 9 = 12. A new seeded link changes the total and one
        // count in each group.
        QCOMPARE(kinds.value(BookingLinkKind::general), 6);
        QCOMPARE(kinds.value(BookingLinkKind::personal), 6);
        QCOMPARE(statuses.value(BookingLinkStatus::off), 1);
        QCOMPARE(statuses.value(BookingLinkStatus::used), 1);
        QCOMPARE(statuses.value(BookingLinkStatus::expired), 1);
        QCOMPARE(statuses.value(BookingLinkStatus::active), 9);
        QCOMPARE(all.items.first().id, "lnk-yasmin"); // made yesterday at 13:00, the latest

        const auto faisal = std::find_if(all.items.cbegin(), all.items.cend(),
                                         [](const BookingLink &link) { return link.id == "lnk-faisal"; });
        // Stops the test before the iterator is dereferenced if the link is not in the list.
        QVERIFY(faisal != all.items.cend());
        QCOMPARE(faisal->venueName, std::optional<QString>("Al Noor Palace"));
        QCOMPARE(faisal->hallName, std::optional<QString>("Crystal Hall"));
        QCOMPARE(faisal->contact->name(), "Faisal Al-Qahtani");
        // Eleven days after 10 March at 07:00 UTC, which is 21 March, 10:00 in Riyadh.
        QCOMPARE(faisal->expiresAt, QDateTime(linksToday.addDays(11), QTime(7, 0), Qt::UTC));

        // In Arabic, the names people wrote in Arabic.
        m_demo->net->language = QStringLiteral("ar");
        // The language is changed on the live connection, so the same repository gets Arabic names
        // on its next request without being rebuilt.
        const Paged<BookingLink> arabic = valueOf(ListBookingLinks(m_repository).call(
            BookingLinkFilter{{BookingLinkKind::general}, {BookingLinkStatus::off}}, PageRequest{}));
        QCOMPARE(arabic.items.size(), 1);
        QCOMPARE(arabic.items.first().name, std::optional<QString>("فعاليات الشركات"));
        QCOMPARE(arabic.items.first().venueName, std::optional<QString>("النور على البحر"));
    }

    // QFETCH can read a BookingLinkFilter column only because the type is declared as a metatype
    // at the top. In a filter, the first list holds kinds and the second statuses.
    void listByKindAndStatus_data()
    {
        QTest::addColumn<BookingLinkFilter>("filter");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("general, off") << BookingLinkFilter{{BookingLinkKind::general}, {BookingLinkStatus::off}}
                                      << QStringList{"lnk-seaside-corporate"};
        // An empty list sets no limit on that side, and several values in one list widen the
        // match: used or expired, of either kind, gives two links.
        QTest::newRow("used or expired")
            << BookingLinkFilter{{}, {BookingLinkStatus::used, BookingLinkStatus::expired}}
            << QStringList{"lnk-lama-used", "lnk-majed-expired"};
        // Both lists must match. Of the six personal links one is used and one expired, which
        // leaves these four.
        QTest::newRow("personal, active") << BookingLinkFilter{{BookingLinkKind::personal}, {BookingLinkStatus::active}}
                                          << QStringList{"lnk-faisal", "lnk-noura", "lnk-sara", "lnk-yasmin"};
        QTest::newRow("general") << BookingLinkFilter{{BookingLinkKind::general}, {}}
                                 << QStringList{"lnk-crystal-weddings", "lnk-instagram", "lnk-jasmine", "lnk-palace",
                                                "lnk-seaside-corporate", "lnk-website"};
    }
    void listByKindAndStatus()
    {
        QFETCH(BookingLinkFilter, filter);
        QFETCH(QStringList, ids);
        const Paged<BookingLink> page = valueOf(ListBookingLinks(m_repository).call(filter, PageRequest{1, 100}));
        QCOMPARE(linkIds(page.items), ids);
        // The total counts the links that match the filter, not the whole store, so it must equal
        // the number of expected ids.
        QCOMPARE(page.meta.total, ids.size());
    }

    // Pages of five: the third holds the last two.
    void pages()
    {
        // Twelve links at five a page make pages of 5, 5 and 2, so page 3 is the last and holds
        // links 11 and 12.
        const Paged<BookingLink> third = valueOf(ListBookingLinks(m_repository).call(BookingLinkFilter{}, PageRequest{3, 5}));
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(third.meta, (PageMeta{3, 12, 3}));
        QCOMPARE(third.items.size(), 2);
        QCOMPARE(third.items.last().id, "lnk-instagram"); // the oldest
    }

    // One of each kind, as the server makes them.
    void createEachKind()
    {
        // No kind is set here, so this also checks that a new link is general by default.
        NewBookingLink named;
        named.name = "  Snapchat  ";
        const BookingLink general = valueOf(CreateBookingLink(m_repository).call(named));
        QCOMPARE(general.kind, BookingLinkKind::general);
        QCOMPARE(general.status, BookingLinkStatus::active);
        // The spaces around the typed name are gone in the link that comes back.
        QCOMPARE(general.name, std::optional<QString>("Snapchat"));
        QCOMPARE(general.venueName, std::nullopt);
        QCOMPARE(general.expiresAt, std::nullopt);
        QCOMPARE(general.code.size(), 8);

        // A link to a hall names its venue as well; serverRefusals_data() shows that the hall
        // alone is refused. Without a typed name the link's own name stays unset, while the venue
        // and hall names are filled in from their ids.
        NewBookingLink hall;
        hall.venueId = "ven-gardens";
        hall.hallId = "hall-rose";
        const BookingLink forHall = valueOf(CreateBookingLink(m_repository).call(hall));
        QCOMPARE(forHall.name, std::nullopt);
        QCOMPARE(forHall.venueName, std::optional<QString>("Al Noor Gardens"));
        QCOMPARE(forHall.hallName, std::optional<QString>("Rose Hall"));
        QVERIFY(forHall.code != general.code);

        NewBookingLink typed;
        typed.kind = BookingLinkKind::personal;
        typed.venueId = "ven-seaside";
        typed.contactFirstName = " Huda ";
        typed.contactPhone = "+966 50 111 2233";
        typed.validDays = 10;
        const BookingLink personal = valueOf(CreateBookingLink(m_repository).call(typed));
        QCOMPARE(personal.kind, BookingLinkKind::personal);
        // The first name is trimmed, but the spaces inside the phone number are kept as typed. The
        // last name not given comes back as an empty string.
        QCOMPARE(personal.contact,
                 (std::optional<LinkContact>(LinkContact{"Huda", QString(), "+966 50 111 2233", std::nullopt})));
        // The expiry is the moment of creation plus the valid days, to the second: 10 March 09:00
        // UTC plus 10 days is 20 March 09:00 UTC.
        QCOMPARE(personal.expiresAt, linksNow.addDays(10));

        // Only the customer's id is given, with no name or phone. The contact compared below must
        // therefore come from the customer's record.
        NewBookingLink picked;
        picked.kind = BookingLinkKind::personal;
        picked.customerId = "cus-noura-otaibi";
        picked.pickedContact = true;
        picked.validDays = 3;
        const BookingLink forCustomer = valueOf(CreateBookingLink(m_repository).call(picked));
        QCOMPARE(forCustomer.contact,
                 (std::optional<LinkContact>(LinkContact{"Noura", "Al-Otaibi", "+966550104780", std::nullopt})));
        QCOMPARE(forCustomer.expiresAt, linksNow.addDays(3));

        const Paged<BookingLink> all =
            valueOf(ListBookingLinks(m_repository).call(BookingLinkFilter{}, PageRequest{1, 100}));
        // The twelve seeded links plus the four made above.
        QCOMPARE(all.meta.total, 16);
    }

    // What the server refuses, on the field it names.
    void serverRefusals_data()
    {
        // Each row is a change to a link that is otherwise complete. Its keys use the server's
        // spelling, while the expected field uses the client's, so the test also covers the
        // translation of "hall_id" into "hallId".
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<QString>("field");
        QTest::newRow("a hall of another venue") << QJsonObject{{"venue_id", "ven-palace"}, {"hall_id", "hall-rose"}}
                                                 << "hallId";
        // The refusal is reported on the hall, although the venue is what was left out.
        QTest::newRow("a hall without its venue") << QJsonObject{{"hall_id", "hall-rose"}} << "hallId";
        QTest::newRow("an unknown venue") << QJsonObject{{"venue_id", "ven-none"}} << "venueId";
        QTest::newRow("an unknown customer") << QJsonObject{{"customer_id", "cus-none"}} << "customerId";
        QTest::newRow("31 days") << QJsonObject{{"valid_days", 31}} << "validDays";
        QTest::newRow("no phone") << QJsonObject{{"contact_phone", ""}} << "contactPhone";
    }
    void serverRefusals()
    {
        QFETCH(QJsonObject, change);
        QFETCH(QString, field);
        // Past the client's own checks: straight to the repository.
        NewBookingLink link;
        // The base link has a kind, a first name and a phone, so the refusal can be put down to
        // the row's change.
        link.kind = BookingLinkKind::personal;
        link.contactFirstName = "Huda";
        link.contactPhone = "+966501112233";
        if (change.contains("venue_id"))
            link.venueId = change.value("venue_id").toString();
        if (change.contains("hall_id"))
            link.hallId = change.value("hall_id").toString();
        if (change.contains("customer_id"))
            link.customerId = change.value("customer_id").toString();
        if (change.contains("valid_days"))
            link.validDays = change.value("valid_days").toInt();
        // Asking whether the key is present, and not whether its value is empty, lets the "no
        // phone" row overwrite the valid phone with an empty one.
        if (change.contains("contact_phone"))
            link.contactPhone = change.value("contact_phone").toString();
        // The cast gives null for a failure of another type, such as a network error, and the
        // check below then fails before field() is read.
        const auto failure =
            std::dynamic_pointer_cast<const ValidationFailure>(failureOf(m_repository->createLink(link)));
        QVERIFY(failure);
        QCOMPARE(failure->field(), std::optional<QString>(field));
    }

    // Turned off and on again, then deleted; a link that is gone is not found.
    void turnOffAndDelete()
    {
        const BookingLink off = valueOf(UpdateBookingLink(m_repository).call("lnk-palace", BookingLinkChanges{false}));
        QCOMPARE(off.status, BookingLinkStatus::off);
        QVERIFY(!off.isActive);
        const Paged<BookingLink> offList = valueOf(ListBookingLinks(m_repository).call(
            BookingLinkFilter{{}, {BookingLinkStatus::off}}, PageRequest{}));
        // The link just turned off joins the one that was seeded as off.
        QCOMPARE(linkIds(offList.items), (QStringList{"lnk-palace", "lnk-seaside-corporate"}));
        // Turning the link on again brings back active because the status is derived when the link
        // is read, not stored as a value of its own.
        QCOMPARE(valueOf(UpdateBookingLink(m_repository).call("lnk-palace", BookingLinkChanges{true})).status,
                 BookingLinkStatus::active);
        // An expired link turned on stays expired.
        QCOMPARE(valueOf(UpdateBookingLink(m_repository).call("lnk-majed-expired", BookingLinkChanges{true})).status,
                 BookingLinkStatus::expired);

        valueOf(DeleteBookingLink(m_repository).call("lnk-palace"));
        // Deleting twice is not treated as success: the second call reports notFound, as does an
        // update of the deleted link.
        QCOMPARE(failureOf(DeleteBookingLink(m_repository).call("lnk-palace"))->kind(), FailureKind::notFound);
        QCOMPARE(failureOf(UpdateBookingLink(m_repository).call("lnk-palace", BookingLinkChanges{false}))->kind(),
                 FailureKind::notFound);
        QCOMPARE(valueOf(ListBookingLinks(m_repository).call(BookingLinkFilter{}, PageRequest{})).meta.total, 11);
    }

    // An id holding "/" and " " reaches the server as one segment and finds its link.
    void anOddIdIsOneSegment()
    {
        // This works on the server's own records, not a snapshot: the link inserted here is found
        // by the update below, and its deletion through the API shows up in the same object.
        demo::DemoRecords links = m_demo->backend->store().records(demo::collections::bookingLinks,
                                                                  demo::DemoStore::seedOrganization());
        // Copies a seeded record so that the new one has every field the server expects, then
        // gives it its own id and code.
        QJsonObject odd = *links.find("lnk-instagram");
        odd.insert("id", "lnk/odd one");
        odd.insert("code", "ODD12345");
        links.insert(odd);
        const BookingLink off = valueOf(UpdateBookingLink(m_repository).call("lnk/odd one", BookingLinkChanges{false}));
        QCOMPARE(off.id, "lnk/odd one");
        QCOMPARE(off.status, BookingLinkStatus::off);
        // The "/" must travel as %2F and the space as %20. A bare slash would split the id into
        // two path segments and the path would no longer name this link.
        QCOMPARE(m_demo->backend->count("PATCH", "/booking-links/lnk%2Fodd%20one"), 1);
        valueOf(DeleteBookingLink(m_repository).call("lnk/odd one"));
        QVERIFY(!links.contains("lnk/odd one"));
        QVERIFY(links.contains("lnk-instagram"));
    }

    // The status of a stored link at the server's now.
    void statusDerivation_data()
    {
        QTest::addColumn<QJsonObject>("link");
        QTest::addColumn<demo::BookingLinkRules::Status>("status");
        using R = demo::BookingLinkRules;
        // One second after linksNow, the nearest whole-second moment that still counts as before
        // the expiry.
        const QString later = "2026-03-10T09:00:01Z";
        const QString now = "2026-03-10T09:00:00Z";
        // A null expiry never makes a link expired, as with general links.
        QTest::newRow("general, on") << QJsonObject{{"is_active", true}, {"expires_at", QJsonValue()}} << R::active;
        QTest::newRow("personal, before its expiry") << QJsonObject{{"is_active", true}, {"expires_at", later}}
                                                     << R::active;
        QTest::newRow("turned off") << QJsonObject{{"is_active", false}, {"expires_at", later}} << R::off;
        // The expiry instant itself already counts as expired; the link works only strictly before
        // it.
        QTest::newRow("at its expiry") << QJsonObject{{"is_active", true}, {"expires_at", now}} << R::expired;
        QTest::newRow("off and expired: off") << QJsonObject{{"is_active", false}, {"expires_at", now}} << R::off;
        QTest::newRow("its request sent") << QJsonObject{{"is_active", true}, {"expires_at", later}, {"request_id", "req-1"}}
                                          << R::used;
        // Together the rows fix the order of the checks: a sent request wins over everything, then
        // off, then expired, and active is what remains. Here all three apply and the answer is
        // used.
        QTest::newRow("used, then expired and off")
            << QJsonObject{{"is_active", false}, {"expires_at", now}, {"request_id", "req-1"}} << R::used;
    }
    void statusDerivation()
    {
        QFETCH(QJsonObject, link);
        QFETCH(demo::BookingLinkRules::Status, status);
        QCOMPARE(demo::BookingLinkRules::statusOf(link, linksNow), status);
    }

    // A personal link expires on the server's clock: the same link, read a day apart.
    void expiryFollowsTheClock()
    {
        // The demo keeps a pointer to this variable. It is declared before the demo so that it is
        // destroyed after it, and assigning to it moves the server's clock.
        QDateTime now = linksNow;
        const MovingClockDemo moving = demoReadingClock(&now);
        QVERIFY(moving.demo);
        const std::shared_ptr<BookingLinkRepository> repository = moving.repository;
        NewBookingLink oneDay;
        oneDay.kind = BookingLinkKind::personal;
        oneDay.contactFirstName = "Huda";
        oneDay.contactPhone = "+966501112233";
        oneDay.validDays = 1;
        const BookingLink made = valueOf(CreateBookingLink(repository).call(oneDay));
        QCOMPARE(made.status, BookingLinkStatus::active);
        // Exactly the link's expiry, 11 March 09:00 UTC, so this also relies on the expiry instant
        // counting as expired.
        now = linksNow.addDays(1);
        const Paged<BookingLink> expired = valueOf(ListBookingLinks(repository).call(
            BookingLinkFilter{{}, {BookingLinkStatus::expired}}, PageRequest{1, 100}));
        // Looks for the new link among the results instead of comparing the whole list, since
        // seeded links can be expired by then too.
        QVERIFY(linkIds(expired.items).contains(made.id));
    }

    // Each link counts the requests sent through it, and those still waiting at the server's now.
    void requestCounts_data()
    {
        // The first number counts every request sent through the link, whatever became of it. The
        // second leaves out those accepted, declined, cancelled or past their expiry, so it can
        // never be the larger one.
        QTest::addColumn<QString>("linkId");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("waiting");
        QTest::newRow("two waiting, one accepted") << "lnk-crystal-weddings" << 3 << 2;
        QTest::newRow("both waiting") << "lnk-palace" << 2 << 2;
        QTest::newRow("one waiting, one past its expiry, one cancelled") << "lnk-website" << 3 << 1;
        QTest::newRow("one waiting, one past its expiry, one accepted") << "lnk-jasmine" << 3 << 1;
        QTest::newRow("its only request past its expiry") << "lnk-majed-expired" << 1 << 0;
        QTest::newRow("its only request declined") << "lnk-seaside-corporate" << 1 << 0;
        QTest::newRow("none sent") << "lnk-faisal" << 0 << 0;
    }
    void requestCounts()
    {
        QFETCH(QString, linkId);
        QFETCH(int, requests);
        QFETCH(int, waiting);
        const Paged<BookingLink> all =
            valueOf(ListBookingLinks(m_repository).call(BookingLinkFilter{}, PageRequest{1, 100}));
        const auto link = std::find_if(all.items.cbegin(), all.items.cend(),
                                       [&linkId](const BookingLink &each) { return each.id == linkId; });
        QVERIFY(link != all.items.cend());
        QCOMPARE(link->requestCount, requests);
        QCOMPARE(link->pendingCount, waiting);
    }

    // The counts are read when the link is: an answered request stops waiting, and so does one whose
    // expiry the clock passes; neither leaves the link's requests.
    void requestCountsFollowAnswersAndTheClock()
    {
        QDateTime now = linksNow;
        const MovingClockDemo moving = demoReadingClock(&now);
        QVERIFY(moving.demo);
        Demo &demo = *moving.demo;
        const std::shared_ptr<BookingLinkRepository> repository = moving.repository;
        // Lists the links again on each call, so every comparison sees the server's counts at that
        // moment and nothing kept from before.
        const auto countsOf = [&repository](const QString &linkId) {
            const Paged<BookingLink> all =
                valueOf(ListBookingLinks(repository).call(BookingLinkFilter{}, PageRequest{1, 100}));
            for (const BookingLink &link : all.items) {
                if (link.id == linkId)
                    return std::pair{link.requestCount, link.pendingCount};
            }
            // An impossible pair, so that a missing link fails the comparison and can't pass for
            // one with no requests.
            return std::pair{-1, -1};
        };
        QCOMPARE(countsOf("lnk-palace"), (std::pair{2, 2}));

        // The request is declined through the API directly, since the links' repository is not
        // what answers requests. settle() is given the pending call and the finished result is
        // read from it.
        const Result<ApiResponse> declined =
            *settle(guard(demo.net->api().post("/booking-requests/req-forum-panel/decline", QJsonObject{}))).value;
        QVERIFY(declined.isOk());
        // Declining moves one request out of the waiting count only: from 2 and 2 to 2 and 1.
        QCOMPARE(countsOf("lnk-palace"), (std::pair{2, 1}));

        // Three days on, the website link's waiting request has expired (its expiry was at 07:45).
        QCOMPARE(countsOf("lnk-website"), (std::pair{3, 1}));
        now = linksNow.addDays(3);
        QCOMPARE(countsOf("lnk-website"), (std::pair{3, 0}));
        // The palace link's other request is still waiting at 13 March 09:00 UTC, so moving the
        // clock affects only requests whose own expiry has passed.
        QCOMPARE(countsOf("lnk-palace"), (std::pair{2, 1}));
    }

private:
    // A signed-in demo server whose clock reads `*now`, and the links' repository over it.
    struct MovingClockDemo {
        // Declared before the repository, so it is destroyed after it, the same order as in
        // cleanup().
        std::unique_ptr<Demo> demo;
        std::shared_ptr<BookingLinkRepository> repository;
    };
    static MovingClockDemo demoReadingClock(const QDateTime *now)
    {
        // The lambda captures the pointer and reads through it on every call, so the caller's
        // variable must outlive the demo. Only the clock moves; the server's today stays at
        // linksToday.
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(
            demo::DemoBackend::Options{.today = linksToday, .now = [now] { return *now; }}));
        auto demo = std::make_unique<Demo>(backend, std::make_shared<TestPipeline>(backend));
        // QVERIFY can't be used in a function that returns a value, so a failed sign-in gives back
        // an empty struct. Callers must check demo before they use either member.
        if (!demo->signIn().isOk())
            return {};
        auto repository = std::make_shared<BookingLinkRepositoryImpl>(
            std::make_shared<RestBookingLinkRemoteDataSource>(demo->net->pipeline->api()));
        // Moving the unique_ptr hands over ownership without moving the Demo object itself, so the
        // API the repository was built on stays valid.
        return {std::move(demo), std::move(repository)};
    }

    std::unique_ptr<Demo> m_demo;
    std::shared_ptr<BookingLinkRepository> m_repository;
};

// The .moc file included below is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
VELMORA_TEST_CLASS(BookingLinksDemoTest)
#include "booking_links_demo_test.moc"
