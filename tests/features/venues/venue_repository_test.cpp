// The venue repository over the program's request pipeline and a scripted server.

#include "features/venues/data/venue_repository_impl.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

QJsonObject venueJson(const QString &id, const QJsonValue &timezone = QStringLiteral("Asia/Riyadh"))
{
    return QJsonObject{{"id", id},          {"name", "Al Noor Palace"}, {"address", "King Fahd Road"},
                       {"city", "Riyadh"},   {"country_code", "SA"},    {"timezone", timezone},
                       {"hall_count", 2},    {"is_active", true},       {"is_published", false}};
}

QByteArray venueAnswer(const QString &id, const QJsonValue &timezone = QStringLiteral("Asia/Riyadh"))
{
    return envelope(QJsonObject{{"venue", venueJson(id, timezone)}});
}

struct Day {
    int wireDay;
    bool working;
    const char *open;
    const char *close;
};

QJsonObject rowJson(const Day &day)
{
    return QJsonObject{{"day", QJsonObject{{"id", day.wireDay}, {"name", "day"}}},
                       {"is_working", day.working},
                       {"open_time", day.open},
                       {"close_time", day.close}};
}

QByteArray rowsAnswer(const QList<Day> &days)
{
    QJsonArray rows;
    for (const Day &day : days)
        rows.append(rowJson(day));
    return envelope(QJsonObject{{"opening_hours", rows}});
}

QByteArray rowAnswer(const Day &day)
{
    return envelope(QJsonObject{{"opening_hour", rowJson(day)}});
}

// Sunday to Saturday, 16:00 to 23:00, Sunday closed.
QList<Day> storedWeek()
{
    QList<Day> days{{0, false, "16:00", "23:00"}};
    for (int day = 1; day <= 6; ++day)
        days.append({day, true, "16:00", "23:00"});
    return days;
}

// The profile that matches `storedWeek`.
VenueProfile storedProfile()
{
    VenueProfile p;
    p.name = QStringLiteral("Al Noor Palace");
    p.address = Address{QStringLiteral("King Fahd Road"), QStringLiteral("Riyadh"), QStringLiteral("SA")};
    p.timeZone = QStringLiteral("Asia/Riyadh");
    for (int weekday = 1; weekday <= 6; ++weekday)
        p.hours = p.hours.withDay(weekday, DailyTimeRange{{16, 0}, {23, 0}});
    return p;
}

QByteArray page(int number, int totalPages, int count, int firstId)
{
    QJsonArray venues;
    for (int i = 0; i < count; ++i)
        venues.append(venueJson(QStringLiteral("v%1").arg(firstId + i)));
    return envelope(QJsonObject{{"venues", venues}},
                    QJsonObject{{"page", number}, {"per_page", 100}, {"total", totalPages * 100}, {"total_pages", totalPages}});
}

QJsonObject bodyOf(const HttpRequest &request)
{
    return request.body.json() ? request.body.json()->toObject() : QJsonObject();
}

QString queryOf(const HttpRequest &request, const QString &key)
{
    for (const auto &[name, value] : request.query) {
        if (name == key)
            return value;
    }
    return QStringLiteral("<absent>");
}

} // namespace

class VenueRepositoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        m_net->transport->reply("POST", "/auth/refresh", 200, tokensBody("access", "refresh2"), {}, -1);
        m_net->storeRefreshToken(QStringLiteral("refresh"));
        m_remote = std::make_shared<RestVenueRemoteDataSource>(m_net->pipeline->api());
        m_context = std::make_shared<OrganizationContext>();
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_repository = std::make_shared<VenueRepositoryImpl>(m_remote, m_context);
    }
    void cleanup()
    {
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        m_repository.reset();
        m_net.reset();
    }

    void anUpdateWithoutChangedDaysSendsTwoRequests()
    {
        m_net->transport->reply("PATCH", "/venues/v1", 200, venueAnswer("v1"));
        m_net->transport->reply("GET", "/settings/opening-hours", 200, rowsAnswer(storedWeek()));
        const VenueWrite written = *settle(m_repository->updateVenue("v1", storedProfile(), storedProfile())).value;
        QVERIFY(written.result.isOk());
        QVERIFY(written.changed);
        QCOMPARE(written.result.value().profile.hours, storedProfile().hours);
        QStringList sent;
        for (const HttpRequest &request : m_net->transport->requests()) {
            if (request.path != QStringLiteral("/auth/refresh"))
                sent.append(QString::fromLatin1(request.method) + ' ' + request.path);
        }
        QCOMPARE(sent, (QStringList{"PATCH /venues/v1", "GET /settings/opening-hours"}));
        QCOMPARE(queryOf(m_net->transport->requests("GET", "/settings/opening-hours").first(), "venue_id"), "v1");
    }

    // Opening Monday late and closing Sunday: both day requests leave before either is answered.
    void changedDaysAreSavedTogether()
    {
        VenueProfile profile = storedProfile();
        profile.hours = profile.hours.withDay(1, DailyTimeRange{{16, 0}, {2, 0}}).withDay(7, std::nullopt);
        QList<Day> stored = storedWeek();
        stored[0] = {0, true, "10:00", "22:00"};
        m_net->transport->reply("PATCH", "/venues/v1", 200, venueAnswer("v1"));
        m_net->transport->reply("GET", "/settings/opening-hours", 200, rowsAnswer(stored));
        AnswerGate sunday = m_net->transport->replyLater("PATCH", "/settings/opening-hours/0", 200,
                                                         rowAnswer({0, false, "10:00", "22:00"}));
        AnswerGate monday = m_net->transport->replyLater("PATCH", "/settings/opening-hours/1", 200,
                                                         rowAnswer({1, true, "16:00", "02:00"}));

        auto running = std::make_shared<Settled<VenueWrite>>();
        auto task = [](std::shared_ptr<VenueRepositoryImpl> repository, VenueProfile p,
                       std::shared_ptr<Settled<VenueWrite>> out) -> QCoro::Task<void> {
            out->value = co_await repository->updateVenue("v1", p, std::nullopt);
            out->finished = true;
        }(m_repository, profile, running);
        QTRY_COMPARE(m_net->transport->count("PATCH", "/settings/opening-hours/0")
                         + m_net->transport->count("PATCH", "/settings/opening-hours/1"),
                     2);
        QVERIFY(!running->finished);
        monday.release();
        sunday.release();
        QTRY_VERIFY(running->finished);

        QCOMPARE(bodyOf(m_net->transport->requests("PATCH", "/settings/opening-hours/0").first()),
                 (QJsonObject{{"is_working", false}}));
        QCOMPARE(bodyOf(m_net->transport->requests("PATCH", "/settings/opening-hours/1").first()),
                 (QJsonObject{{"close_time", "02:00"}}));
        QCOMPARE(queryOf(m_net->transport->requests("PATCH", "/settings/opening-hours/1").first(), "venue_id"), "v1");
        const Venue venue = running->value->result.value();
        QVERIFY(!venue.profile.hours.on(7));
        QCOMPARE(*venue.profile.hours.on(1), (DailyTimeRange{{16, 0}, {2, 0}}));
        QCOMPARE(*venue.profile.hours.on(2), (DailyTimeRange{{16, 0}, {23, 0}}));
    }

    // A 422 of a created venue names the day by its wire number; the form gets the weekday.
    void aCreatedDayRefusalLandsOnItsRow_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::newRow("Saturday's closing") << "opening_hours.6.close_time" << "openingHours.6.closeTime";
        QTest::newRow("Sunday's closing") << "opening_hours.0.close_time" << "openingHours.7.closeTime";
        QTest::newRow("Sunday") << "opening_hours.0" << "openingHours.7";
        QTest::newRow("no such day") << "opening_hours.9.open_time" << "openingHours.9.openTime";
        QTest::newRow("not a day") << "country_code" << "countryCode";
    }
    void aCreatedDayRefusalLandsOnItsRow()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        m_net->transport->reply("POST", "/venues", 422, errorBody("VALIDATION_ERROR", "Check this.", field));
        const Result<Venue> created = *settle(m_repository->createVenue(storedProfile())).value;
        const auto *failure = created.failure()->as<ValidationFailure>();
        QVERIFY(failure);
        QCOMPARE(*failure->field(), key);
        QCOMPARE(*failure->message(), QStringLiteral("Check this."));
        QCOMPARE(bodyOf(m_net->transport->requests("POST", "/venues").first()).value("opening_hours").toArray().size(), 7);
    }

    void aRefusedDayFailsTheSaveAfterTheProfileWasSaved_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        QTest::newRow("422 without a field") << 422 << QString() << int(FailureKind::validation) << "openingHours.2";
        QTest::newRow("422 on a time") << 422 << "close_time" << int(FailureKind::validation) << "openingHours.2.closeTime";
        QTest::newRow("409 is not a row's") << 409 << "close_time" << int(FailureKind::conflict) << QString();
    }
    void aRefusedDayFailsTheSaveAfterTheProfileWasSaved()
    {
        QFETCH(int, status);
        QFETCH(QString, field);
        QFETCH(int, kind);
        QFETCH(QString, key);
        m_net->transport->reply("PATCH", "/venues/v1", 200, venueAnswer("v1"));
        m_net->transport->reply("GET", "/settings/opening-hours", 200, rowsAnswer(storedWeek()));
        m_net->transport->reply("PATCH", "/settings/opening-hours/2", status,
                                errorBody("REFUSED", "No.", field.isEmpty() ? std::nullopt : std::optional(field)));
        VenueProfile profile = storedProfile();
        profile.hours = profile.hours.withDay(2, DailyTimeRange{{18, 0}, {1, 0}});
        const VenueWrite written = *settle(m_repository->updateVenue("v1", profile, storedProfile())).value;
        QVERIFY(written.changed); // the profile was saved: the editor refreshes, then shows the failure
        QCOMPARE(int(written.result.failure()->kind()), kind);
        if (const auto *validation = written.result.failure()->as<ValidationFailure>())
            QCOMPARE(*validation->field(), key);
    }

    // A day the server has no row for is sent whole, so that the row is made; a refusal names it.
    void anOpenDayWithoutARowIsSent_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("made") << 200;
        QTest::newRow("refused") << 404;
    }
    void anOpenDayWithoutARowIsSent()
    {
        QFETCH(int, status);
        QList<Day> stored = storedWeek();
        stored.removeAt(2); // no Tuesday
        m_net->transport->reply("PATCH", "/venues/v1", 200, venueAnswer("v1"));
        m_net->transport->reply("GET", "/settings/opening-hours", 200, rowsAnswer(stored));
        m_net->transport->reply("PATCH", "/settings/opening-hours/2", status,
                                status == 200 ? rowAnswer({2, true, "16:00", "23:00"}) : errorBody("NOT_FOUND", "No row."));
        const VenueWrite written = *settle(m_repository->updateVenue("v1", storedProfile(), storedProfile())).value;
        QCOMPARE(bodyOf(m_net->transport->requests("PATCH", "/settings/opening-hours/2").first()),
                 (QJsonObject{{"is_working", true}, {"open_time", "16:00"}, {"close_time", "23:00"}}));
        if (status == 200) {
            QCOMPARE(*written.result.value().profile.hours.on(2), (DailyTimeRange{{16, 0}, {23, 0}}));
        } else {
            const auto *failure = written.result.failure()->as<ValidationFailure>();
            QVERIFY(failure);
            QCOMPARE(*failure->field(), QStringLiteral("openingHours.2"));
            QCOMPARE(*failure->message(), QStringLiteral("No row."));
        }
    }

    void zonesArePagedAHundredAtATime_data()
    {
        QTest::addColumn<int>("venues");
        QTest::addColumn<int>("requests");
        QTest::newRow("250 venues") << 250 << 3;
        QTest::newRow("5000 venues") << 5000 << 20;
    }
    void zonesArePagedAHundredAtATime()
    {
        QFETCH(int, venues);
        QFETCH(int, requests);
        const int pages = (venues + 99) / 100;
        for (int number = 1; number <= std::min(pages, 20); ++number)
            m_net->transport->reply("GET", "/venues", 200, page(number, pages, std::min(100, venues - (number - 1) * 100), (number - 1) * 100));
        const VenueZoneNames zones = *settle(m_remote->zones()).value;
        QCOMPARE(m_net->transport->count("GET", "/venues"), requests);
        QCOMPARE(zones.size(), std::min(venues, 2000));
        const HttpRequest last = m_net->transport->requests("GET", "/venues").last();
        QCOMPARE(queryOf(last, "page"), QString::number(requests));
        QCOMPARE(queryOf(last, "per_page"), QStringLiteral("100"));
        QCOMPARE(queryOf(last, "search"), QStringLiteral("<absent>"));
    }

    void aVenueWithoutAZoneDoesNotFailTheLoad()
    {
        QJsonObject noZone = venueJson("v2");
        noZone.remove("timezone");
        const QJsonArray venues{venueJson("v1", "Africa/Cairo"), noZone, venueJson("v3", QString())};
        m_net->transport->reply("GET", "/venues", 200,
                                envelope(QJsonObject{{"venues", venues}},
                                         QJsonObject{{"page", 1}, {"per_page", 100}, {"total", 3}, {"total_pages", 1}}));
        m_context->setVenueZoneLoader(m_remote);
        const Zones zones = *settle(m_context->zones()).value;
        QCOMPARE(zones.venue("v1"), WireZone::named(QStringLiteral("Africa/Cairo")));
        QCOMPARE(zones.venue("v2"), WireZone::named(QStringLiteral("Asia/Riyadh"))); // the organization's
        QCOMPARE(zones.venue("v3"), WireZone::named(QStringLiteral("Asia/Riyadh")));
        QVERIFY(m_context->loaded());
    }

    void theContextKnowsAVenueReadWithoutLoading()
    {
        m_context->setVenueZoneLoader(m_remote);
        m_net->transport->reply("GET", "/venues/v1", 200, venueAnswer("v1", "Africa/Cairo"));
        m_net->transport->reply("GET", "/settings/opening-hours", 200, rowsAnswer(storedWeek()));
        QVERIFY(settle(m_repository->getVenue("v1")).value->isOk());
        QCOMPARE(m_context->currentZones().venue("v1"), WireZone::named(QStringLiteral("Africa/Cairo")));
        QCOMPARE(m_net->transport->count("GET", "/venues"), 0);
    }

    void aVenueFailsWithItsHours()
    {
        m_net->transport->reply("GET", "/venues/v1", 200, venueAnswer("v1"));
        m_net->transport->reply("GET", "/settings/opening-hours", 200, envelope(QJsonObject{{"opening_hours", 3}}));
        const Result<Venue> read = *settle(m_repository->getVenue("v1")).value;
        QCOMPARE(read.failure()->kind(), FailureKind::unknown);
        QCOMPARE(read.failure()->as<UnknownFailure>()->cause()->message(),
                 QStringLiteral("Expected \"data.opening_hours\" to be a list."));
    }

    void aGallerySavedBeforeItsHoursFailedIsStillAChange_data()
    {
        QTest::addColumn<int>("galleryStatus");
        QTest::addColumn<bool>("changed");
        QTest::newRow("photos saved, hours failed") << 200 << true;
        QTest::newRow("photos refused") << 422 << false;
    }
    void aGallerySavedBeforeItsHoursFailedIsStillAChange()
    {
        QFETCH(int, galleryStatus);
        QFETCH(bool, changed);
        m_net->transport->reply("PATCH", "/venues/v1", galleryStatus,
                                galleryStatus == 200 ? venueAnswer("v1", "Africa/Cairo") : errorBody("VALIDATION_ERROR", "No.", "media_ids"));
        m_net->transport->reply("GET", "/settings/opening-hours", 503, errorBody("UNAVAILABLE", "Later."));
        const VenueWrite written = *settle(m_repository->setGallery("v1", {"m2", "m1"})).value;
        QVERIFY(written.result.isErr());
        QCOMPARE(written.changed, changed);
        QCOMPARE(bodyOf(m_net->transport->requests("PATCH", "/venues/v1").first()),
                 (QJsonObject{{"media_ids", QJsonArray{"m2", "m1"}}}));
        if (changed)
            QCOMPARE(m_context->currentZones().venue("v1"), WireZone::named(QStringLiteral("Africa/Cairo")));
    }

    void idsGoIntoPathsAsOneSegment()
    {
        const QString id = QStringLiteral("a b/c?d");
        m_net->transport->reply("GET", "/venues/a%20b%2Fc%3Fd", 200, venueAnswer(id));
        m_net->transport->reply("GET", "/settings/opening-hours", 200, rowsAnswer({}));
        m_net->transport->reply("DELETE", "/venues/a%20b%2Fc%3Fd", 200, envelope());
        QVERIFY(settle(m_repository->getVenue(id)).value->isOk());
        QCOMPARE(queryOf(m_net->transport->requests("GET", "/settings/opening-hours").first(), "venue_id"), id);
        QVERIFY(settle(m_repository->deleteVenue(id)).value->isOk());
    }

    void aPageOfVenuesRecordsEveryZone()
    {
        m_net->transport->reply("GET", "/venues", 200,
                                envelope(QJsonObject{{"venues", QJsonArray{venueJson("v1", "Africa/Cairo"), venueJson("v2")}}},
                                         QJsonObject{{"page", 2}, {"per_page", 2}, {"total", 5}, {"total_pages", 3}}));
        const Result<Paged<VenueSummary>> listed =
            *settle(m_repository->listVenues(PageRequest{2, 2}, QStringLiteral("palace"))).value;
        QCOMPARE(listed.value().items.size(), 2);
        QCOMPARE(listed.value().meta, (PageMeta{2, 5, 3}));
        QCOMPARE(listed.value().items.first().name, QStringLiteral("Al Noor Palace"));
        const HttpRequest request = m_net->transport->requests("GET", "/venues").first();
        QCOMPARE(queryOf(request, "search"), QStringLiteral("palace"));
        QCOMPARE(queryOf(request, "page"), QStringLiteral("2"));
        QCOMPARE(m_context->currentZones().venue("v1"), WireZone::named(QStringLiteral("Africa/Cairo")));
    }

private:
    std::unique_ptr<TestPipeline> m_net;
    std::shared_ptr<RestVenueRemoteDataSource> m_remote;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<VenueRepositoryImpl> m_repository;
};

VELMORA_TEST_CLASS(VenueRepositoryTest)
#include "venue_repository_test.moc"
