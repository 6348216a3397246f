// Reading and writing halls and combined spaces.

#include "features/halls/data/hall_mapper.h"
#include "network/network_test_support.h"
#include "support/test_support.h"

#include <QJsonArray>

using namespace velmora;
using velmora::test::contractMessage;
using velmora::test::json;

namespace {

// Prices arrive as decimals in riyals, while Money counts minor units. With the 2 decimals given
// here, 1250.5 reads as 125050.
const Currency sar{QStringLiteral("SAR"), QStringLiteral("ر.س"), 2};

// The valid answer the tests start from. Hourly booking is off and its three hourly keys are
// missing altogether, while description and images are null, so reading it also covers absent and
// null values.
QJsonObject hallJson()
{
    return json(R"({"id":"hall-crystal","venue_id":"ven-palace","name":"Crystal Hall","description":null,
        "setting":{"id":0,"name":"Indoor"},"min_guests":250,"max_guests":600,
        "sessions":[{"id":"s1","name":"Evening","start_time":"19:00","end_time":"01:00","price":1250.5}],
        "hourly_enabled":false,"turnover_buffer_minutes":90,"facilities":[{"id":4,"name":"Sound system"}],
        "is_active":true,"images":null,"is_published":false,"price_display":{"id":0,"name":"Starting price"}})");
}

// The object is taken by value, so the caller's copy keeps its old value. An existing key is
// replaced.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

const HallMapper mapper;

// Runs both steps, JSON to HallModel and HallModel to Hall, so a refusal by either one surfaces
// from this call.
Hall read(const QJsonObject &json)
{
    return mapper.toDomain(HallModel::fromJson(json), sar);
}

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data fills the rows for the
// test of the same name. Because the Q_OBJECT class lives in a .cpp file, the .moc include at the
// end is needed to link.
class HallMapperTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aHallAndItsSessionMoney()
    {
        const Hall hall = read(hallJson());
        QCOMPARE(hall.venueId, QStringLiteral("ven-palace"));
        QCOMPARE(hall.details.description, QString());
        QCOMPARE(hall.details.guestRange, (GuestRange{250, 600}));
        QCOMPARE(hall.details.sessions.size(), 1);
        const HallSession &evening = hall.details.sessions.first();
        QCOMPARE(evening.price, Money(125050, sar));
        // An end earlier than the start is accepted and kept as it came. It means that the session
        // runs past midnight.
        QCOMPARE(evening.range, (DailyTimeRange{{19, 0}, {1, 0}}));
        // Facility ids are text in the domain: the number 4 becomes "4" here and goes back out as
        // the number 4 below.
        QCOMPARE(hall.details.facilityCodes, (QSet<QString>{"4"}));
        QVERIFY(!hall.details.hourly);
        QVERIFY(hall.details.bookableBySession() && !hall.details.bookableByHour());

        const QJsonObject body = mapper.detailsToJson(hall.details);
        const QJsonObject session = body.value("sessions").toArray().first().toObject();
        // The whole object is compared, so a key added to or dropped from a session fails here as
        // well as a wrong value.
        QCOMPARE(session, json(R"({"id":"s1","name":"Evening","start_time":"19:00","end_time":"01:00","price":1250.5})"));
        QCOMPARE(body.value("facility_ids").toArray(), (QJsonArray{4}));
        // The setting is read as an object with id and name but written as the bare id.
        QCOMPARE(body.value("setting"), QJsonValue(0));
        QCOMPARE(body.value("hourly_enabled"), QJsonValue(false));
        // The hourly keys stay out while hourly booking is off, and venue_id stays out because no
        // venue was passed. The other three do not belong to the details body.
        for (const char *key : {"hourly_rate", "hourly_min_hours", "hourly_max_hours", "venue_id", "images",
                                "hidden_by_velmora", "velmora_slug"})
            QVERIFY2(!body.contains(key), key);
    }

    // A value this client does not know keeps the server's name and stays out of the body.
    void unknownEnumerationsStayOutOfTheBody_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("setting") << "setting";
        QTest::newRow("price display") << "price_display";
    }
    void unknownEnumerationsStayOutOfTheBody()
    {
        QFETCH(QString, key);
        // Id 7 matches no known value of either enumeration, so one answer serves both rows.
        const Hall hall = read(with(hallJson(), key, json(R"({"id":7,"name":"Rooftop"})")));
        if (key == "setting") {
            QCOMPARE(hall.details.setting, HallSetting::unknown);
            QCOMPARE(*hall.details.settingName, QStringLiteral("Rooftop"));
        } else {
            QCOMPARE(hall.details.priceDisplay, PriceDisplay::unknown);
            QCOMPARE(*hall.details.priceDisplayName, QStringLiteral("Rooftop"));
        }
        QVERIFY(!mapper.detailsToJson(hall.details).contains(key));
        QVERIFY(!mapper.detailsToJson(hall.details.withFacilityCodes({})).contains(key)); // kept by the copy too
    }

    void hourlyKeysOnlyWhenHourly()
    {
        // While hourly_enabled is false the rate is not even checked, so text in its place does no
        // harm. Once the switch is true, the same text is refused with a message naming the key
        // and both types.
        QJsonObject o = with(hallJson(), "hourly_rate", "not read");
        QVERIFY(!read(o).details.hourly);
        o = with(o, "hourly_enabled", true);
        QCOMPARE(contractMessage([&] { read(o); }), QStringLiteral("Expected \"hourly_rate\" to be a number, got string."));
        o.insert("hourly_rate", 1500.25);
        o.insert("hourly_min_hours", 2);
        o.insert("hourly_max_hours", 8);
        const Hall hall = read(o);
        // 1500.25 with two decimals is 150025 minor units.
        QCOMPARE(*hall.details.hourly, (HourlyPricing{Money(150025, sar), 2, 8}));
        const QJsonObject body = mapper.detailsToJson(hall.details);
        QCOMPARE(body.value("hourly_rate"), QJsonValue(1500.25));
        QCOMPARE(body.value("hourly_max_hours"), QJsonValue(8));
    }

    void sessionTimesAreTwoDigit()
    {
        QJsonObject o = hallJson();
        // The list is wrapped in an object under "l" because json() returns an object, and then
        // taken out again. The start "9:00" lacks its leading zero while the end is well formed,
        // so the message can only be about the start.
        o.insert("sessions", json(R"({"l":[{"id":"s1","name":"Evening","start_time":"9:00","end_time":"13:00","price":1}]})").value("l"));
        QCOMPARE(contractMessage([&] { read(o); }), QStringLiteral("Expected \"start_time\" to be HH:mm."));
    }

    void theBodyOfACreateAndOfAnUpdate()
    {
        HallDetails details = read(hallJson()).details;
        // A description of blanks counts as empty. A create leaves the key out, while an update
        // sends an empty string.
        details.description = QStringLiteral("   ");
        details.name = QStringLiteral(" Crystal Hall ");
        // A session without an id is a new one: its body has no id key. The blanks around its name
        // are trimmed, as they are for the hall's name.
        details.sessions.append(HallSession{std::nullopt, QStringLiteral(" Afternoon "), {{13, 0}, {18, 0}}, Money(0, sar)});
        details.facilityCodes = {QStringLiteral("12"), QStringLiteral("wifi")};

        const QJsonObject create = mapper.detailsToJson(details, QStringLiteral("ven-palace"));
        QCOMPARE(create.value("venue_id"), QJsonValue("ven-palace"));
        QVERIFY(!create.contains("description"));
        QCOMPARE(create.value("name"), QJsonValue("Crystal Hall"));
        const QJsonObject added = create.value("sessions").toArray().at(1).toObject();
        QVERIFY(!added.contains("id"));
        QCOMPARE(added.value("name"), QJsonValue("Afternoon"));
        // A code that reads as a number is sent as a number, and any other code stays text.
        QCOMPARE(create.value("facility_ids").toArray(), (QJsonArray{12, "wifi"}));

        const QJsonObject update = mapper.detailsToJson(details);
        QVERIFY(!update.contains("venue_id"));
        // A missing key would give an undefined value, which is not equal to an empty string, so
        // this also proves that the key is there.
        QCOMPARE(update.value("description"), QJsonValue(QString()));
    }

    void combinedSpaces()
    {
        // The answer has no hall_ids, which reads as an empty list and is not refused.
        const CombinedSpace space = mapper.combinedToDomain(CombinedSpaceModel::fromJson(
            json(R"({"id":"cs-1","venue_id":"ven-palace","name":"Crystal & Pearl","min_guests":250,"max_guests":900,"is_active":true})")));
        QVERIFY(space.details.hallIds.isEmpty());
        QCOMPARE(space.details.guestRange, (GuestRange{250, 900}));
        CombinedSpaceDetails details = space.details;
        details.hallIds = {QStringLiteral("hall-crystal"), QStringLiteral("hall-pearl")};
        details.name = QStringLiteral(" Crystal & Pearl ");
        QCOMPARE(mapper.combinedToJson(details, QStringLiteral("ven-palace")),
                 json(R"({"venue_id":"ven-palace","name":"Crystal & Pearl","hall_ids":["hall-crystal","hall-pearl"],
                     "min_guests":250,"max_guests":900,"is_active":true})"));
        QVERIFY(!mapper.combinedToJson(details).contains("venue_id"));
    }

    void listingInsideItsVenue_data()
    {
        QTest::addColumn<bool>("published");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("venue");
        QTest::addColumn<int>("listing");
        // The rows fix which reason wins when several apply. Unpublished comes before the
        // takedown, and so does a venue that is not listed. Only a published, active hall in a
        // listed venue is reported as hidden by Velmora.
        QTest::newRow("unpublished") << false << true << true << int(VelmoraListing::shown) << int(VelmoraListing::unpublished);
        QTest::newRow("inactive") << true << false << false << int(VelmoraListing::shown) << int(VelmoraListing::inactive);
        QTest::newRow("shown") << true << true << false << int(VelmoraListing::shown) << int(VelmoraListing::shown);
        QTest::newRow("venue not listed") << true << true << true << int(VelmoraListing::inactive) << int(VelmoraListing::venueHidden);
        QTest::newRow("taken down") << true << true << true << int(VelmoraListing::shown) << int(VelmoraListing::hiddenByVelmora);
    }
    void listingInsideItsVenue()
    {
        QFETCH(bool, published);
        QFETCH(bool, active);
        QFETCH(bool, hidden);
        QFETCH(int, venue);
        QFETCH(int, listing);
        Hall hall = read(hallJson());
        hall.details.isPublished = published;
        hall.details.isActive = active;
        // It is the presence of this value that marks the hall as taken down, so the other rows
        // leave it unset.
        if (hidden)
            hall.hidden = VelmoraHidden{QStringLiteral("Spam")};
        QCOMPARE(int(hall.listingIn(VelmoraListing(venue))), listing);
    }
};

VELMORA_TEST_CLASS(HallMapperTest)
#include "hall_mapper_test.moc"
