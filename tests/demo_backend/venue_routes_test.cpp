// The demo venues, halls and combined spaces, read and written through the program's repositories.

#include "demo_fixture.h"
#include "features/halls/data/hall_repository_impl.h"
#include "features/venues/data/venue_repository_impl.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// The organization context and the expected prices both use this one value, so Money built here
// compares equal to Money read through the repositories.
const Currency sar{QStringLiteral("SAR"), QStringLiteral("ر.س"), 2};

// Unwraps two layers: the settled task, then the Result inside it. A failure of either kind is
// logged and a default-constructed T returned, so the comparisons that follow run on an empty
// object; the logged warning is what tells a failed call from an empty answer. T must be default
// constructible.
template <typename T>
T valueOf(QCoro::Task<Result<T>> task)
{
    const auto settled = settle(std::move(task));
    // The order matters: isErr() is reached through settled.value, which may hold nothing when the
    // task did not finish.
    if (!settled.ok() || settled.value->isErr()) {
        qWarning() << "failed:" << (settled.value ? settled.value->toString() : QStringLiteral("no result"));
        return T();
    }
    return settled.value->value();
}

// Returns null when the call succeeded, which is how the tests check that a delete went through.
// The settled value is dereferenced at once, so the task must have finished.
FailurePtr failureOf(QCoro::Task<Result<Unit>> task)
{
    return settle(std::move(task)).value->failure();
}

// Keeps the order of the reply, so comparing these names also checks how the server sorts the
// venues.
QStringList namesOf(const QList<VenueSummary> &venues)
{
    QStringList names;
    for (const VenueSummary &venue : venues)
        names.append(venue.name);
    return names;
}

// Builds an equal profile on each call, so a test can post one copy and compare what it reads back
// with another.
VenueProfile newVenue()
{
    VenueProfile p;
    p.name = QStringLiteral("Al Noor Khobar");
    p.address = Address{QStringLiteral("Prince Turki Street"), QStringLiteral("Khobar"), QStringLiteral("SA")};
    p.timeZone = QStringLiteral("Asia/Riyadh");
    // Days are numbered from Monday as 1 to Sunday as 7. Friday runs from 14:00 to 02:00 and
    // Saturday from 16:00 to 01:00; a closing time earlier than the opening time falls on the next
    // day. The other five days have no range.
    p.hours = WeeklyHours({{5, {{14, 0}, {2, 0}}}, {6, {{16, 0}, {1, 0}}}});
    p.facilityCodes = {QStringLiteral("3"), QStringLiteral("16")};
    p.publicContacts = {ContactKind::email};
    p.contacts.email = QStringLiteral("khobar@alnoorhalls.sa");
    return p;
}

} // namespace

// Each test works on its own Demo, so venues deleted or renamed in one are back for the next. The
// tests go through the two repositories, whose REST data sources share the demo's api, and reach
// into the backend only to count requests, read or seed rows, or sign in another user.
class VenueRoutesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. If the sign-in check fails,
    // init() returns early and Qt Test skips the test function, so the repository pointers are not
    // used while null.
    void init()
    {
        m_demo = std::make_unique<Demo>();
        QVERIFY(m_demo->signIn().isOk());
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(sar);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        const auto api = m_demo->net->pipeline->api();
        m_venues = std::make_shared<VenueRepositoryImpl>(std::make_shared<RestVenueRemoteDataSource>(api), m_context);
        m_halls = std::make_shared<HallRepositoryImpl>(std::make_shared<RestHallRemoteDataSource>(api), m_context);
    }
    // Releases the repositories before the Demo whose api they send through.
    void cleanup()
    {
        m_venues.reset();
        m_halls.reset();
        m_demo.reset();
    }

    void theDemoVenuesInBothLanguages()
    {
        const Paged<VenueSummary> english = valueOf(m_venues->listVenues(PageRequest{1, 30}, std::nullopt));
        QCOMPARE(namesOf(english.items), (QStringList{"Al Noor Palace", "Al Noor Gardens", "Al Noor Seaside"}));
        const VenueSummary palace = english.items.first();
        QCOMPARE(palace.hallCount, 3);
        QCOMPARE(*palace.guestRange, (GuestRange{40, 600})); // computed from its halls
        // The language can change between two calls on the same repository: the next request
        // already answers in Arabic, with the venues in the same order.
        m_demo->net->language = QStringLiteral("ar");
        const Paged<VenueSummary> arabic = valueOf(m_venues->listVenues(PageRequest{1, 30}, std::nullopt));
        QCOMPARE(arabic.items.last().name, QStringLiteral("النور على البحر"));
        QCOMPARE(arabic.items.last().city, QStringLiteral("جدة"));

        // The language is still Arabic here, so the address line is expected in Arabic too.
        const Venue venue = valueOf(m_venues->getVenue("ven-palace"));
        QCOMPARE(venue.profile.address.line, QStringLiteral("طريق الملك فهد، العليا"));
        QCOMPARE(*venue.profile.hours.on(5), (DailyTimeRange{{12, 0}, {3, 0}})); // Friday, past midnight
        QCOMPARE(venue.profile.facilityCodes.size(), 14);
        QCOMPARE(venue.profile.shownContacts(),
                 (QList<ContactKind>{ContactKind::phone, ContactKind::whatsapp, ContactKind::email}));
        QVERIFY(venue.profile.validate() == nullptr);
    }

    // The rows show that a search covers names and cities, ignores case, and finds a city by its
    // Arabic name even while the reply is in English.
    void searchAndPaging_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("a name") << "gardens" << QStringList{"Al Noor Gardens"};
        QTest::newRow("a city") << "JEDDAH" << QStringList{"Al Noor Seaside"};
        QTest::newRow("a city in Arabic") << "الرياض" << QStringList{"Al Noor Palace", "Al Noor Gardens"};
        QTest::newRow("nothing") << "Dammam" << QStringList{};
    }
    void searchAndPaging()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, names);
        QCOMPARE(namesOf(valueOf(m_venues->listVenues(PageRequest{1, 30}, search)).items), names);
        // Three venues at two a page leave one for page 2, the last in order. This part does not
        // use the search and repeats unchanged for each row.
        const Paged<VenueSummary> second = valueOf(m_venues->listVenues(PageRequest{2, 2}, std::nullopt));
        QCOMPARE(namesOf(second.items), QStringList{"Al Noor Seaside"});
        QCOMPARE(second.meta, (PageMeta{2, 3, 2}));
    }

    void aCreatedVenueHasItsSevenDays()
    {
        const Venue created = valueOf(m_venues->createVenue(newVenue()));
        QVERIFY(created.id.startsWith(QStringLiteral("ven-")));
        QCOMPARE(created.hallCount, 0);
        // The guest range is computed from a venue's halls, so a venue with none has no range
        // rather than a range of zeros.
        QVERIFY(!created.guestRange);
        // A second request shows what was stored, not merely what the create call echoed.
        const Venue read = valueOf(m_venues->getVenue(created.id));
        QCOMPARE(read.profile.hours, newVenue().hours);
        QCOMPARE(read.profile.facilityCodes, newVenue().facilityCodes);
        QCOMPARE(read.profile.publicContacts, newVenue().publicContacts);
        // Closed days are stored as rows too: three demo venues with seven days each plus seven
        // for the new one make 28, although the new profile opens on only two days.
        QCOMPARE(m_demo->backend->store().readCollection("opening_hours").size(), 3 * 7 + 7);
        QCOMPARE(valueOf(m_venues->listVenues(PageRequest{1, 30}, QStringLiteral("khobar"))).items.size(), 1);
    }

    // The server names a refused day by its place in the posted week; the form gets the weekday.
    void aRefusedDayComesBackOnItsRow()
    {
        VenueProfile profile = newVenue();
        // Equal opening and closing times are refused, whereas a closing time before the opening
        // time is accepted as past midnight.
        profile.hours = profile.hours.withDay(7, DailyTimeRange{{10, 0}, {10, 0}});
        // The Result is taken from settle() directly because valueOf() would drop the failure that
        // is examined here.
        const Result<Venue> refused = *settle(m_venues->createVenue(profile)).value;
        QCOMPARE(*refused.failure()->as<ValidationFailure>()->field(), QStringLiteral("openingHours.7.closeTime"));
        profile = newVenue();
        profile.address.countryCode = QStringLiteral("Saudi");
        const Result<Venue> country = *settle(m_venues->createVenue(profile)).value;
        QCOMPARE(*country.failure()->as<ValidationFailure>()->field(), QStringLiteral("countryCode"));
    }

    // updateVenue() gets the edited profile and the one it started from, and sends a request only
    // for weekdays that differ between them.
    void hoursAreSavedDayByDay()
    {
        const Venue before = valueOf(m_venues->getVenue("ven-gardens"));
        VenueProfile profile = before.profile;
        profile.name = QStringLiteral("Al Noor Gardens & Palms");
        // withDay() returns the changed week, so the calls can be chained. Sunday gets 17:00 to
        // 00:30, and nullopt closes Wednesday.
        profile.hours = profile.hours.withDay(7, DailyTimeRange{{17, 0}, {0, 30}}).withDay(3, std::nullopt);
        const VenueWrite written = *settle(m_venues->updateVenue("ven-gardens", profile, before.profile)).value;
        QVERIFY2(written.result.isOk(), qPrintable(written.result.toString()));
        // The path counts Sunday as 0 where the profile uses 7; Wednesday is 3 in both. Monday did
        // not change, so its path must see no request.
        QCOMPARE(m_demo->backend->count("PATCH", "/settings/opening-hours/0"), 1); // Sunday opens
        QCOMPARE(m_demo->backend->count("PATCH", "/settings/opening-hours/3"), 1); // Wednesday closes
        QCOMPARE(m_demo->backend->count("PATCH", "/settings/opening-hours/1"), 0);
        QCOMPARE(written.result.value().profile.hours, profile.hours);
        const Venue after = valueOf(m_venues->getVenue("ven-gardens"));
        QCOMPARE(after.profile.hours, profile.hours);
        QCOMPARE(after.profile.name, QStringLiteral("Al Noor Gardens & Palms"));
        // Texts the client writes are kept as written, in every language.
        m_demo->net->language = QStringLiteral("ar");
        QCOMPARE(valueOf(m_venues->getVenue("ven-gardens")).profile.name, QStringLiteral("Al Noor Gardens & Palms"));
    }

    // The order of deletes is the point: the venue is refused while it has halls, goes once both
    // are deleted, and is then reported as not found when deleted again.
    void aVenueWithHallsIsNotDeleted()
    {
        const FailurePtr refused = failureOf(m_venues->deleteVenue("ven-seaside"));
        QCOMPARE(refused->kind(), FailureKind::conflict);
        QCOMPARE(*refused->message(), QStringLiteral("This venue still has halls. Delete its halls first."));
        QVERIFY(failureOf(m_halls->deleteHall("hall-coral")) == nullptr);
        QVERIFY(failureOf(m_halls->deleteHall("hall-marina")) == nullptr);
        QVERIFY(failureOf(m_venues->deleteVenue("ven-seaside")) == nullptr);
        QCOMPARE(failureOf(m_venues->deleteVenue("ven-seaside"))->kind(), FailureKind::notFound);
        QCOMPARE(valueOf(m_venues->listVenues(PageRequest{1, 30}, std::nullopt)).items.size(), 2);
    }

    void theDemoHalls()
    {
        const QList<Hall> halls = valueOf(m_halls->listHalls("ven-palace"));
        QCOMPARE(halls.size(), 3);
        const Hall &crystal = halls[0];
        QCOMPARE(crystal.details.sessions.first().range, (DailyTimeRange{{19, 0}, {1, 0}}));
        QCOMPARE(crystal.details.sessions.first().price, Money(4500000, sar));
        QVERIFY(crystal.details.validate() == nullptr);
        const Hall &terrace = halls[2];
        QCOMPARE(terrace.details.setting, HallSetting::outdoor);
        QCOMPARE(*terrace.details.hourly, (HourlyPricing{Money(150000, sar), 2, 8}));
        QVERIFY(terrace.details.sessions.isEmpty());
        // The palace has three halls and the gardens and seaside two each, which gives the 7
        // expected below. Other tests rely on these counts when they add or delete halls.
        int demoHalls = 0;
        for (const char *venue : {"ven-palace", "ven-gardens", "ven-seaside"})
            demoHalls += int(valueOf(m_halls->listHalls(venue)).size());
        QCOMPARE(demoHalls, 7);
        // Names follow the language while ids do not, so the hall ids of the combined space can be
        // compared as they are.
        m_demo->net->language = QStringLiteral("ar");
        const Hall marina = valueOf(m_halls->getHall("hall-marina"));
        QCOMPARE(marina.details.name, QStringLiteral("قاعة المارينا"));
        QVERIFY(marina.details.bookableByHour());
        const QList<CombinedSpace> spaces = valueOf(m_halls->listCombinedSpaces("ven-palace"));
        QCOMPARE(spaces.size(), 1);
        QCOMPARE(spaces.first().details.name, QStringLiteral("الكريستال واللؤلؤ"));
        QCOMPARE(spaces.first().details.hallIds, (QStringList{"hall-crystal", "hall-pearl"}));
    }

    void newSessionsGetIds()
    {
        HallDetails details = valueOf(m_halls->getHall("hall-jasmine")).details;
        // Remembered before the update to show that saving a hall does not give its existing
        // sessions new ids.
        const QString kept = *details.sessions.first().id;
        // A session without an id is a new one, and the server assigns the id. It is appended at
        // the end so that last() finds it in the reply.
        details.sessions.append(HallSession{std::nullopt, QStringLiteral("Afternoon"), {{13, 0}, {17, 0}}, Money(600000, sar)});
        const Hall updated = valueOf(m_halls->updateHall("hall-jasmine", details));
        QCOMPARE(*updated.details.sessions.first().id, kept);
        QVERIFY(updated.details.sessions.last().id && !updated.details.sessions.last().id->isEmpty());
        QCOMPARE(updated.details.sessions.last().price, Money(600000, sar));

        // Starts from the details of an existing hall so that the remaining fields are already
        // filled in; the name and sessions are then replaced.
        HallDetails fresh = details;
        fresh.name = QStringLiteral("Lily Hall");
        // The amount ends in 50, so a price rounded to whole hundreds on its way to the server and
        // back would be noticed.
        fresh.sessions = {HallSession{std::nullopt, QStringLiteral("Evening"), {{20, 0}, {0, 30}}, Money(1250050, sar)}};
        const Hall created = valueOf(m_halls->createHall("ven-gardens", fresh));
        QCOMPARE(created.details.sessions.first().price, Money(1250050, sar));
        // The two demo halls of the gardens plus Lily Hall.
        QCOMPARE(valueOf(m_venues->getVenue("ven-gardens")).hallCount, 3);
        // A second hall of the same name at the venue is refused.
        const Result<Hall> twin = *settle(m_halls->createHall("ven-gardens", fresh)).value;
        QCOMPARE(*twin.failure()->as<ValidationFailure>()->field(), QStringLiteral("name"));
    }

    // A combined space left with one hall is no longer one.
    void deletingAHallEmptiesItsCombinedSpaces()
    {
        // The palace now has two spaces that use hall-pearl: the demo pair of crystal and pearl,
        // and this one of three halls. Deleting the pearl leaves the pair with one hall, so it
        // disappears, while this space shrinks to two halls and stays.
        const CombinedSpace threeHalls = valueOf(m_halls->createCombinedSpace(
            "ven-palace", CombinedSpaceDetails{QStringLiteral("Whole palace"), {"hall-crystal", "hall-pearl", "hall-terrace"},
                                               {250, 1100}, true}));
        QVERIFY(failureOf(m_halls->deleteHall("hall-pearl")) == nullptr);
        const QList<CombinedSpace> spaces = valueOf(m_halls->listCombinedSpaces("ven-palace"));
        QCOMPARE(spaces.size(), 1);
        QCOMPARE(spaces.first().id, threeHalls.id);
        QCOMPARE(spaces.first().details.hallIds, (QStringList{"hall-crystal", "hall-terrace"}));
        const Venue palace = valueOf(m_venues->getVenue("ven-palace"));
        QCOMPARE(palace.hallCount, 2);
        // The range is the same as before the delete, so the remaining two halls still span 40 to
        // 600 guests.
        QCOMPARE(*palace.guestRange, (GuestRange{40, 600}));
        // Halls of another venue are refused.
        const Result<CombinedSpace> foreign = *settle(m_halls->createCombinedSpace(
            "ven-palace", CombinedSpaceDetails{QStringLiteral("Mixed"), {"hall-crystal", "hall-rose"}, {100, 900}, true})).value;
        QCOMPARE(*foreign.failure()->as<ValidationFailure>()->field(), QStringLiteral("hallIds"));
    }

    void galleriesNameUploadedPhotos()
    {
        // The photo is written straight into the store, which spares the test an upload; the
        // gallery calls then refer to it by its id.
        m_demo->backend->store().insert("media", QJsonObject{{"id", "med-1"}, {"url", "https://media.velmora.test/1.jpg"},
                                                              {"thumbnail_url", QJsonValue()}}, "med");
        const VenueWrite written = *settle(m_venues->setGallery("ven-palace", {"med-1"})).value;
        QCOMPARE(written.result.value().images.first().url, QStringLiteral("https://media.velmora.test/1.jpg"));
        // The first photo of the gallery serves as the cover in the list. One venue a page is
        // enough because the palace comes first.
        QCOMPARE(valueOf(m_venues->listVenues(PageRequest{1, 1}, std::nullopt)).items.first().cover->id, QStringLiteral("med-1"));
        const VenueWrite unknown = *settle(m_venues->setGallery("ven-palace", {"med-404"})).value;
        QCOMPARE(*unknown.result.failure()->as<ValidationFailure>()->field(), QStringLiteral("mediaIds"));
        // A refused gallery also reports that the venue was not changed.
        QVERIFY(!unknown.changed);
        QCOMPARE(valueOf(m_halls->setGallery("hall-crystal", {"med-1"})).images.size(), 1);
    }

    void writesNeedTheVenuesPermission()
    {
        // A member the demo data gives no role and no permissions.
        const demo::DemoTokens tokens = m_demo->backend->sessions().signIn(QStringLiteral("usr-nobody"));
        // Replaces the tokens saved by the sign-in in init(), so the requests below go out as this
        // member. The save is settled first so that they do not start with the old tokens.
        settle(m_demo->net->tokens->save(tokens.accessToken, tokens.refreshToken));
        QCOMPARE(failureOf(m_halls->deleteHall("hall-jasmine"))->kind(), FailureKind::forbidden);
        // failureOf() accepts only tasks that return Result<Unit>, so the failure of a create call
        // is unwrapped by hand.
        QCOMPARE(settle(m_venues->createVenue(newVenue())).value->failure()->kind(), FailureKind::forbidden);
        QVERIFY(settle(m_halls->listHalls("ven-gardens")).value->isOk()); // reading is open to members
    }

private:
    std::unique_ptr<Demo> m_demo;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<VenueRepositoryImpl> m_venues;
    std::shared_ptr<HallRepositoryImpl> m_halls;
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included below the class; without
// it the meta-object would be undefined at link time.
VELMORA_TEST_CLASS(VenueRoutesTest)
#include "venue_routes_test.moc"
