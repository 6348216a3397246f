// The resource wire format and endpoints, through the program's request pipeline over a scripted
// server: readers, the maintenance body, ids in paths, and reservations placed in their venue's
// zone.

#include "features/resources/data/resource_repository_impl.h"
#include "network/data_exception.h"
#include "support/network/test_pipeline.h"
#include "support/network/hostile_answers.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

using namespace velmora;
using namespace velmora::test;

namespace {

// Valid list row that other answers are built from. Its counts agree with each other: 600 owned
// less 12 out of service leaves the 588 in service that listReadsRows checks. The id differs from
// the "res-1" used in the request paths, so these tests don't depend on the two matching.
QJsonObject rowJson()
{
    return QJsonObject{
        {"id", "res-palace-chiavari"},
        {"name", "Gold Chiavari Chairs"},
        {"venue_id", "ven-seaside"},
        {"venue_name", "Al Noor Seaside"},
        {"quantity_owned", 600},
        {"out_of_service", 12},
        {"in_use_now", 0},
        {"peak_reserved", 450},
        {"peak_date", "2026-03-14"},
    };
}

// One booking on the resource, with its times as UTC instants. The state is a parameter so a test
// can send another lookup id, or something that is not an object at all.
QJsonObject reservationJson(const QJsonValue &state = QJsonObject{{"id", 0}, {"name", "Reserved"}})
{
    return QJsonObject{
        {"booking_id", "bkg-dossari-wedding"},
        {"booking_reference", "BK-1071"},
        {"title", "Al-Dossari wedding"},
        {"event_date", "2026-03-14"},
        {"starts_at", "2026-03-14T16:00:00Z"}, // 19:00 in Riyadh
        {"ends_at", "2026-03-14T22:00:00Z"},   // 01:00 the next day in Riyadh
        {"quantity", 450},
        {"state", state},
    };
}

// A repair still under way: returned_at is null. Its quantity of 12 matches out_of_service in
// rowJson.
QJsonObject repairJson()
{
    return QJsonObject{
        {"id", "mnt-1"},
        {"quantity", 12},
        {"reason", "Broken legs"},
        {"since", "2026-03-01T08:00:00Z"},
        {"until_date", "2026-03-20"},
        {"recorded_by_name", QJsonValue()},
        {"returned_at", QJsonValue()},
    };
}

// A details answer is the list row with three more keys at the same level. Calling it with no
// arguments gives one reservation and one repair; passing {} for a list sends it empty rather than
// leaving the key out.
QJsonObject detailsJson(QJsonArray reservations = {reservationJson()}, QJsonArray repairs = {repairJson()})
{
    QJsonObject details = rowJson();
    details.insert("reservations_since", "2026-02-28");
    details.insert("reservations", reservations);
    details.insert("maintenance", repairs);
    return details;
}

// Parses the body as it is encoded for sending, so tests compare JSON content and not key order or
// spacing. Anything that is not a JSON object comes back as an empty object, which matches neither
// expected body in maintenanceBody_data.
QJsonObject sentBody(const HttpRequest &request)
{
    return QJsonDocument::fromJson(request.body.encode()).object();
}

// Digs out the readers' message, which sits on the cause of an UnknownFailure and not on the
// failure itself. A null failure, another failure type or a missing cause gives the placeholder
// text, so a comparison fails with something readable instead of a null dereference.
QString contractMessage(const FailurePtr &failure)
{
    const auto *unknown = failure ? failure->as<UnknownFailure>() : nullptr;
    return unknown && unknown->cause() ? unknown->cause()->message() : QStringLiteral("<no contract failure>");
}

// Answers the venue zones at once and counts the loads.
class CountingZoneLoader final : public VenueZoneLoader {
public:
    explicit CountingZoneLoader(VenueZoneNames names) : m_names(std::move(names)) {}
    int calls = 0;
    // The count goes up when the coroutine body runs, so it measures loads carried out. Tests read
    // it through m_loader, the same object the context holds.
    QCoro::Task<VenueZoneNames> zones() override
    {
        calls += 1;
        VenueZoneNames names = m_names; // a copy: a returned member would be moved from
        co_return names;
    }

private:
    VenueZoneNames m_names;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test scripts its replies first, then calls the repository and waits
// with settle, then checks both the result and the requests that were sent.
class ResourcesDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test and every data row, so each starts with no scripted replies, no
    // recorded requests and a loader count of 0.
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        settle(m_net->tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        m_context = std::make_shared<OrganizationContext>();
        // Cairo is UTC+2 on the March dates used here while Riyadh is UTC+3, so a reservation
        // placed in the wrong zone shows up as a one-hour difference.
        m_context->setTimeZone(QStringLiteral("Africa/Cairo"));
        // Only ven-seaside has a zone here. Any other venue id exercises the fallback to the
        // organization's zone.
        m_loader = std::make_shared<CountingZoneLoader>(
            VenueZoneNames{{QStringLiteral("ven-seaside"), QStringLiteral("Asia/Riyadh")}});
        m_context->setVenueZoneLoader(m_loader);
        m_repository = std::make_shared<ResourceRepositoryImpl>(
            std::make_shared<RestResourceRemoteDataSource>(m_net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        // A request that no reply was scripted for fails the test here, even if the test's own
        // checks passed, and the message lists what was asked.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The repository goes before the pipeline because its data source was built on the
        // pipeline's api.
        m_repository.reset();
        m_net.reset();
    }

    void listAsksForTheVenue_data()
    {
        QTest::addColumn<std::optional<QString>>("venueId");
        QTest::addColumn<QueryItems>("query");
        QTest::newRow("a venue") << std::optional<QString>(QStringLiteral("ven-palace"))
                                 << QueryItems{{"venue_id", "ven-palace"}};
        // With no venue the query must be empty: the key is left out, not sent with an empty
        // value.
        QTest::newRow("no venue") << std::optional<QString>() << QueryItems{};
    }
    void listAsksForTheVenue()
    {
        QFETCH(std::optional<QString>, venueId);
        QFETCH(QueryItems, query);
        // An empty list is enough, since only the query of the request matters here.
        m_net->transport->reply("GET", "/resources", 200, envelope(QJsonObject{{"resources", QJsonArray{}}}));
        const auto result = settle(m_repository->listResources(venueId));
        QVERIFY(result.ok() && result.value->isOk());
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/resources").first()), query);
    }

    void listReadsRows()
    {
        // The peak date can be missing in two ways, as an explicit null and as an absent key. Both
        // must read as no date without failing the row. The new ids only tell the rows apart.
        QJsonObject noPeak = rowJson();
        noPeak["id"] = "res-2";
        noPeak["peak_date"] = QJsonValue();
        QJsonObject peakAbsent = rowJson();
        peakAbsent["id"] = "res-3";
        peakAbsent.remove("peak_date");
        m_net->transport->reply("GET", "/resources", 200,
                                envelope(QJsonObject{{"resources", QJsonArray{rowJson(), noPeak, peakAbsent}}}));
        const auto result = settle(m_repository->listResources(std::nullopt));
        QVERIFY(result.ok() && result.value->isOk());
        const QList<Resource> rows = result.value->value();
        QCOMPARE(rows.size(), 3);
        const Resource &first = rows[0];
        QCOMPARE(first.id, QStringLiteral("res-palace-chiavari"));
        QCOMPARE(first.name, QStringLiteral("Gold Chiavari Chairs"));
        QCOMPARE(first.venueName, QStringLiteral("Al Noor Seaside"));
        QCOMPARE(first.quantityOwned, 600);
        QCOMPARE(first.outOfService, 12);
        // inService is worked out from the two counts, not sent: 600 - 12 = 588.
        QCOMPARE(first.inService(), 588);
        QCOMPARE(first.peakReserved, 450);
        QCOMPARE(first.peakDate, QDate(2026, 3, 14));
        QCOMPARE(rows[1].peakDate, std::nullopt);
        QCOMPARE(rows[2].peakDate, std::nullopt);
    }

    // A broken row or details object fails the whole answer with the readers' message.
    void brokenAnswerFails_data()
    {
        // Each row breaks one key of a valid details answer. An Undefined value stands for
        // removing the key, and the message is compared in full, so changing the readers' wording
        // means changing these rows.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("peak date not a day") << "peak_date" << QJsonValue("14/03/2026")
                                             << "Expected \"peak_date\" to be YYYY-MM-DD.";
        // A required key that is absent is reported as "got null", the same words for each missing
        // key in this table.
        QTest::newRow("no venue id") << "venue_id" << QJsonValue(QJsonValue::Undefined)
                                     << "Expected \"venue_id\" to be a string, got null.";
        QTest::newRow("owned as text") << "quantity_owned" << QJsonValue("600")
                                       << "Expected \"quantity_owned\" to be a count, got string.";
        // With 2147483647 owned, one of -1 out of service once overflowed the count in service.
        QTest::newRow("out of service -1") << "out_of_service" << QJsonValue(-1)
                                           << "Expected \"out_of_service\" to be a count, got number.";
        // 2147483647 out of service of 0 owned once showed -2,147,483,647 in service.
        QTest::newRow("more out of service than owned")
            << "out_of_service" << QJsonValue(2147483647)
            << "Expected \"out_of_service\" to be at most \"quantity_owned\".";
        // 2147483648 is one more than the largest 32-bit int. It is still a JSON number, so the
        // type check alone would let it through; the range has to be checked before it is narrowed
        // to an int.
        QTest::newRow("owned 2^31") << "quantity_owned" << QJsonValue(2147483648.0)
                                    << "Expected \"quantity_owned\" to be a count, got number.";
        // The fault is inside a list item, yet the whole answer fails: the item is not dropped and
        // the rest kept. The message names the item's own key, "quantity", not the list.
        QTest::newRow("repair of -1")
            << "maintenance"
            << QJsonValue(QJsonArray{QJsonObject{{"id", "m"}, {"quantity", -1}, {"reason", "x"}, {"since", "2026-03-01T09:00:00Z"}}})
            << "Expected \"quantity\" to be a count, got number.";
        QTest::newRow("no reservations since") << "reservations_since" << QJsonValue(QJsonValue::Undefined)
                                               << "Expected \"reservations_since\" to be a string, got null.";
        // The state must be an object with an id and a name. The bare number 0 is refused even
        // though 0 is a valid id inside that object.
        QTest::newRow("state not a lookup")
            << "reservations" << QJsonValue(QJsonArray{reservationJson(QJsonValue(0))})
            << "Expected \"state\" to be an object, got number.";
        QTest::newRow("repair without since")
            << "maintenance" << QJsonValue(QJsonArray{QJsonObject{{"id", "m"}, {"quantity", 1}, {"reason", "x"}}})
            << "Expected \"since\" to be a string, got null.";
    }
    void brokenAnswerFails()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        // Starting from a complete answer leaves the chosen key as the only thing wrong, so the
        // message can only come from it.
        QJsonObject broken = detailsJson();
        if (value.isUndefined())
            broken.remove(key);
        else
            broken.insert(key, value);
        m_net->transport->reply("GET", "/resources/res-1", 200, envelope(QJsonObject{{"resource", broken}}));
        const auto result = settle(m_repository->getResource(QStringLiteral("res-1")));
        QVERIFY(result.ok() && result.value->isErr());
        // The HTTP status was 200, so this failure comes from reading the body. It has the unknown
        // kind, with the readers' message on its cause.
        QCOMPARE(result.value->failure()->kind(), FailureKind::unknown);
        QCOMPARE(contractMessage(result.value->failure()), message);
    }

    // Whatever value a hostile server puts in place of any of a resource's, the repository gives
    // the resource or a typed failure.
    void hostileResourceAnswer_data() { addHostileAnswerRows(detailsJson()); }
    void hostileResourceAnswer()
    {
        QFETCH(QJsonObject, answer);
        m_net->transport->reply("GET", "/resources/res-1", 200, envelope(QJsonObject{{"resource", answer}}));
        // Either outcome passes, because some replaced values are still readable. What matters is
        // that the call ends in a result or a typed failure.
        QVERIFY(isTypedOutcome(settle(m_repository->getResource(QStringLiteral("res-1")))));
    }

    // Without the lists the details hold none; with them, the server's order.
    void detailsWithoutListsAreEmpty()
    {
        QJsonObject bare = rowJson();
        bare.insert("reservations_since", "2026-02-28");
        // The two lists are missing in different ways: reservations has no key at all and
        // maintenance is null. Both must give an empty list, while reservations_since stays
        // required.
        bare.insert("maintenance", QJsonValue());
        m_net->transport->reply("GET", "/resources/res-1", 200, envelope(QJsonObject{{"resource", bare}}));
        const auto result = settle(m_repository->getResource(QStringLiteral("res-1")));
        QVERIFY(result.ok() && result.value->isOk());
        QVERIFY(result.value->value().reservations.isEmpty());
        QVERIFY(result.value->value().maintenance.isEmpty());
        QCOMPARE(result.value->value().reservationsSince, QDate(2026, 2, 28));
    }

    void reservationStates_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("state");
        // The server's name is kept only for an id the program does not know. For 0, 1 and 2 the
        // enum value is enough and stateName stays empty.
        QTest::addColumn<std::optional<QString>>("stateName");
        QTest::newRow("0 reserved") << 0 << int(ResourceState::reserved) << std::optional<QString>();
        QTest::newRow("1 in use") << 1 << int(ResourceState::inUse) << std::optional<QString>();
        QTest::newRow("2 released") << 2 << int(ResourceState::released) << std::optional<QString>();
        QTest::newRow("7 unknown") << 7 << int(ResourceState::unknown) << std::optional<QString>(QStringLiteral("On loan"));
    }
    void reservationStates()
    {
        QFETCH(int, position);
        QFETCH(int, state);
        QFETCH(std::optional<QString>, stateName);
        // Every row sends the name "On loan", including the known ids. The first three rows
        // therefore prove that the name is dropped, not merely that none was sent.
        const QJsonObject lookup{{"id", position}, {"name", "On loan"}};
        m_net->transport->reply("GET", "/resources/res-1", 200,
                                envelope(QJsonObject{{"resource", detailsJson({reservationJson(lookup)}, {})}}));
        const auto result = settle(m_repository->getResource(QStringLiteral("res-1")));
        QVERIFY(result.ok() && result.value->isOk());
        const Reservation reservation = result.value->value().reservations.first();
        QCOMPARE(int(reservation.state), state);
        QCOMPARE(reservation.stateName, stateName);
    }

    // The venue's zone turns the instants into the event's wall-clock times; the zones load once,
    // and a venue they do not know falls back to the organization's zone.
    void reservationsInTheVenueZone_data()
    {
        // The reservation runs from 16:00Z to 22:00Z. In Riyadh, three hours ahead, that is 19:00
        // to 01:00; in Cairo, two hours ahead, it is 18:00 to 00:00.
        QTest::addColumn<QString>("venueId");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("end");
        QTest::newRow("Riyadh venue") << "ven-seaside" << QTime(19, 0) << QTime(1, 0);
        QTest::newRow("unknown venue, Cairo organization") << "ven-elsewhere" << QTime(18, 0) << QTime(0, 0);
    }
    void reservationsInTheVenueZone()
    {
        QFETCH(QString, venueId);
        QFETCH(QTime, start);
        QFETCH(QTime, end);
        QJsonObject details = detailsJson();
        details["venue_id"] = venueId;
        m_net->transport->reply("GET", "/resources/res-1", 200, envelope(QJsonObject{{"resource", details}}));
        const auto result = settle(m_repository->getResource(QStringLiteral("res-1")));
        QVERIFY(result.ok() && result.value->isOk());
        // One load has happened in both rows. A venue missing from the loaded names falls back
        // within the same read, without asking the loader again.
        QCOMPARE(m_loader->calls, 1);
        const EventWindow window = result.value->value().reservations.first().window;
        // The window's date is the day the event starts. Both rows end on 15 March local time, at
        // 01:00 or at midnight, and the date must still be the 14th.
        QCOMPARE(window.date, QDate(2026, 3, 14));
        QCOMPARE(window.range.start.toQTime(), start);
        QCOMPARE(window.range.end.toQTime(), end);
        // Known now: a second read loads no zones again.
        if (venueId == QStringLiteral("ven-seaside")) {
            // The second read makes a request of its own, so it needs its own scripted reply. Only
            // the zones are remembered, not the resource.
            m_net->transport->reply("GET", "/resources/res-1", 200, envelope(QJsonObject{{"resource", details}}));
            QVERIFY(settle(m_repository->getResource(QStringLiteral("res-1"))).value->isOk());
            QCOMPARE(m_loader->calls, 1);
        }
    }

    void repairsRead()
    {
        // The second repair is the opposite of the first in each nullable field: no return day
        // planned, a recorder named, and already returned. Between them, null and set values are
        // both read for all three.
        QJsonObject returned = repairJson();
        returned["id"] = "mnt-2";
        returned["until_date"] = QJsonValue();
        returned["recorded_by_name"] = "Omar Al-Harbi";
        returned["returned_at"] = "2026-03-05T12:00:00Z";
        m_net->transport->reply("GET", "/resources/res-1", 200,
                                envelope(QJsonObject{{"resource", detailsJson({}, {repairJson(), returned})}}));
        const auto result = settle(m_repository->getResource(QStringLiteral("res-1")));
        QVERIFY(result.ok() && result.value->isOk());
        const QList<MaintenanceRecord> repairs = result.value->value().maintenance;
        QCOMPARE(repairs.size(), 2);
        QCOMPARE(repairs[0].id, QStringLiteral("mnt-1"));
        QCOMPARE(repairs[0].quantity, 12);
        QCOMPARE(repairs[0].reason, QStringLiteral("Broken legs"));
        // QDateTime equality compares the instant, so this check holds whichever zone the value is
        // expressed in. The until date below is a plain day with no zone.
        QCOMPARE(repairs[0].since, QDateTime(QDate(2026, 3, 1), QTime(8, 0), QTimeZone::utc()));
        QCOMPARE(repairs[0].untilDate, QDate(2026, 3, 20));
        QCOMPARE(repairs[0].recordedByName, std::nullopt);
        // Being open depends on returned_at, not on until_date: this repair has a planned return
        // day and is open, while the second has none and is closed.
        QVERIFY(repairs[0].isOpen());
        QCOMPARE(repairs[1].untilDate, std::nullopt);
        QCOMPARE(repairs[1].recordedByName, QStringLiteral("Omar Al-Harbi"));
        QCOMPARE(repairs[1].returnedAt, QDateTime(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::utc()));
        QVERIFY(!repairs[1].isOpen());
    }

    // The reason travels trimmed; the return day only when one is set.
    void maintenanceBody_data()
    {
        QTest::addColumn<std::optional<QDate>>("until");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("with a return day") << std::optional<QDate>(QDate(2026, 3, 20))
                                           << QJsonObject{{"quantity", 2}, {"reason", "Wobbly legs"}, {"until_date", "2026-03-20"}};
        // Without a day the until_date key must be absent. A null value would make the body differ
        // from this object and fail the comparison.
        QTest::newRow("without") << std::optional<QDate>() << QJsonObject{{"quantity", 2}, {"reason", "Wobbly legs"}};
    }
    void maintenanceBody()
    {
        QFETCH(std::optional<QDate>, until);
        QFETCH(QJsonObject, body);
        m_net->transport->reply("POST", "/resources/res-1/maintenance", 201, envelope(QJsonObject{{"resource", detailsJson()}}));
        // The reason has spaces at both ends and a trailing newline, and must be sent as "Wobbly
        // legs".
        const auto result =
            settle(m_repository->startMaintenance(QStringLiteral("res-1"), MaintenanceInput{2, QStringLiteral("  Wobbly legs \n"), until}));
        QVERIFY(result.ok() && result.value->isOk());
        // The resource handed back is read from the server's answer: 12 out of service comes from
        // detailsJson, not from the 2 units sent.
        QCOMPARE(result.value->value().resource.outOfService, 12);
        QCOMPARE(sentBody(m_net->transport->requests("POST", "/resources/res-1/maintenance").first()), body);
    }

    // A server refusal reaches the caller as its typed failure.
    void refusalsAreTyped()
    {
        // The 409 answer becomes a conflict failure, and the server's sentence is its message
        // directly. Unlike a reading failure, there is no cause to look into.
        m_net->transport->reply("POST", "/resources/res-1/maintenance", 409,
                                errorBody("RESOURCE_UNITS_BOOKED", "Only 1 can be taken out."));
        const auto result =
            settle(m_repository->startMaintenance(QStringLiteral("res-1"), MaintenanceInput{2, QStringLiteral("x"), std::nullopt}));
        QVERIFY(result.ok() && result.value->isErr());
        QCOMPARE(result.value->failure()->kind(), FailureKind::conflict);
        QCOMPARE(result.value->failure()->message(), QStringLiteral("Only 1 can be taken out."));
    }

    // Resource and repair ids are one path segment each: "/", "?", "#" and "%" cannot reach another
    // endpoint.
    void idsAreOnePathSegment()
    {
        // The id holds each character that could end or split a path segment, plus a space. The
        // "%e" checks that a percent sign is itself encoded, giving "%25e", and not taken for the
        // start of an escape.
        const QString id = QStringLiteral("a/b?c#d%e f");
        const QString recordId = QStringLiteral("m/1?x");
        // The encoded form is written by hand so the test does not rely on the encoding it checks.
        const QString path = QStringLiteral("/resources/a%2Fb%3Fc%23d%25e%20f");
        m_net->transport->reply("GET", path, 200, envelope(QJsonObject{{"resource", detailsJson()}}));
        m_net->transport->reply("POST", path + "/maintenance", 201, envelope(QJsonObject{{"resource", detailsJson()}}));
        m_net->transport->reply("POST", path + "/maintenance/m%2F1%3Fx/return", 200,
                                envelope(QJsonObject{{"resource", detailsJson()}}));
        QVERIFY(settle(m_repository->getResource(id)).value->isOk());
        QVERIFY(settle(m_repository->startMaintenance(id, MaintenanceInput{1, QStringLiteral("x"), std::nullopt})).value->isOk());
        QVERIFY(settle(m_repository->endMaintenance(id, recordId)).value->isOk());
        // Exactly three requests, one per call, so the loop below covers the read, the start and
        // the end of maintenance.
        QCOMPARE(m_net->transport->requests().size(), 3);
        // The path is compared fully encoded. Decoded, "%2F" would turn back into "/" and an id
        // split over two segments would look the same as one kept whole.
        for (const HttpRequest &request : m_net->transport->requests())
            QVERIFY2(request.url().path(QUrl::FullyEncoded).startsWith("/functions/v1/api" + path),
                     qPrintable(request.url().toString(QUrl::FullyEncoded)));
        QVERIFY(m_net->transport->requests().last().url().path(QUrl::FullyEncoded).endsWith("/maintenance/m%2F1%3Fx/return"));
    }

private:
    std::unique_ptr<TestPipeline> m_net;
    std::shared_ptr<OrganizationContext> m_context;
    // Shared with the context, which does the loading, so tests can read the count after a call.
    std::shared_ptr<CountingZoneLoader> m_loader;
    std::shared_ptr<ResourceRepositoryImpl> m_repository;
};

// The class has Q_OBJECT and is declared in a .cpp, so its generated moc code has to be included
// here, after the class definition.
VELMORA_TEST_CLASS(ResourcesDataTest)
#include "resources_data_test.moc"
