// Reading and writing venues and their opening hours.

#include "features/venues/data/venue_mapper.h"
#include "network/network_test_support.h"
#include "support/test_support.h"

#include <QJsonArray>

using namespace velmora;
using velmora::test::contractMessage;
using velmora::test::json;

namespace {

// A venue as the server sends it, with every required key.
QJsonObject venueJson()
{
    // Only required keys are here. Optional ones, such as latitude, images and hidden_by_velmora,
    // are added by the tests that need them. The first test compares hall_count 3 and the city,
    // and relies on active true with published false, so changing those values here breaks it.
    return json(R"({"id":"v1","name":"Al Noor Palace","address":"King Fahd Road","city":"Riyadh",
        "country_code":"SA","timezone":"Asia/Riyadh","hall_count":3,"is_active":true,"is_published":false})");
}

// The object is taken by value, so the caller's copy stays as it was. An existing key is replaced:
// with(venueJson(), "name", 7) gives a venue whose name is a number.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

// The weekday is in the client's numbering, Monday 1 to Sunday 7, not the wire's. Nothing is
// checked here, so a row may carry times while `working` is false, as the server's closed rows do.
OpeningHourModel row(int weekday, bool working, LocalTime open, LocalTime close)
{
    return OpeningHourModel{weekday, working, open, close};
}

VenueProfile profile()
{
    VenueProfile p;
    // The spaces around the name are deliberate: the create test expects "Al Noor Palace" without
    // them, which shows that the mapper trims. Hours, location, contacts and facilities stay at
    // their defaults, and several tests count on that.
    p.name = QStringLiteral("  Al Noor Palace ");
    p.address = Address{QStringLiteral("King Fahd Road"), QStringLiteral("Riyadh"), QStringLiteral("SA")};
    p.timeZone = QStringLiteral("Asia/Riyadh");
    return p;
}

// Shared by all the tests. Being const, it lets them call just its const methods.
const VenueMapper mapper;

} // namespace

// The hourChanges table keeps these types in its columns, and QTest::addColumn and QFETCH work
// through Qt's meta-type system. The macro specializes a Qt template, so it has to stand outside
// the namespaces and the type names are written in full.
Q_DECLARE_METATYPE(QList<velmora::OpeningHourModel>)
Q_DECLARE_METATYPE(velmora::WeeklyHours)
Q_DECLARE_METATYPE(QList<velmora::DayChange>)

class VenueMapperTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aVenueWithOnlyItsRequiredKeys()
    {
        const VenueModel model = VenueModel::fromJson(venueJson());
        const Venue venue = mapper.toDomain(model, WeeklyHours());
        QCOMPARE(venue.profile.description, QString());
        QVERIFY(!venue.profile.location);
        QVERIFY(venue.profile.facilityCodes.isEmpty());
        QVERIFY(venue.profile.publicContacts.isEmpty());
        QVERIFY(venue.images.isEmpty());
        QVERIFY(!venue.guestRange && !venue.hidden && !venue.slug);
        QCOMPARE(venue.hallCount, 3);
        // Active but not published gives unpublished. theTakeDownMarkAndTheListing covers the
        // other outcomes.
        QCOMPARE(venue.listing(), VelmoraListing::unpublished);
        const VenueSummary summary = mapper.summaryToDomain(model);
        QCOMPARE(summary.city, QStringLiteral("Riyadh"));
        // The cover comes from the images, and this venue has none.
        QVERIFY(!summary.cover);
    }

    // Latitude with longitude, and minimum with maximum guests, are pairs: half a pair reads as no
    // value at all, without an error. The first two checks see one half of each pair, the last two
    // see both pairs complete.
    void optionalValuesOnlyWhenWhole()
    {
        QJsonObject o = venueJson();
        o.insert("latitude", 24.69);
        // A default QJsonValue is JSON null, so the key is present but empty. That has to count
        // the same as a missing longitude.
        o.insert("longitude", QJsonValue());
        o.insert("min_guests", 40);
        QVERIFY(!VenueModel::fromJson(o).location);
        QVERIFY(!VenueModel::fromJson(o).guestRange);
        o.insert("longitude", 46.68);
        // The fraction is cut off, not rounded: 600.9 reads as 600.
        o.insert("max_guests", 600.9);
        QCOMPARE(*VenueModel::fromJson(o).location, (GeoPoint{24.69, 46.68}));
        QCOMPARE(*VenueModel::fromJson(o).guestRange, (GuestRange{40, 600}));
    }

    // Entries that cannot be used are skipped here instead of failing the whole venue. The
    // leniency has limits: a facility without a name is still refused, as wrongShapesNameTheirKey
    // shows.
    void listsReadLeniently()
    {
        QJsonObject o = venueJson();
        // Neither 9 nor "x" is the id of a contact kind, so both entries are dropped and the set
        // ends up empty.
        o.insert("public_contacts", json(R"({"l":[{"id":9,"name":"Fax"},{"id":"x","name":"?"}]})").value("l"));
        QVERIFY(VenueModel::fromJson(o).publicContacts.isEmpty());
        // The id alone decides the kind: 5 is facebook and 0 is phone. The first entry has no name
        // and is still accepted.
        o.insert("public_contacts", json(R"({"l":[{"id":5},{"id":0,"name":"Phone"}]})").value("l"));
        QCOMPARE(VenueModel::fromJson(o).publicContacts, (QSet<ContactKind>{ContactKind::facebook, ContactKind::phone}));
        // Ids may arrive as numbers or as texts, and both are kept as texts, so 12 becomes "12".
        // facilityCodesAsNumbersOrTexts checks the way back.
        o.insert("facilities", json(R"({"l":[{"id":12,"name":"Kitchen"},{"id":"wifi","name":"Wi-Fi"}]})").value("l"));
        QCOMPARE(VenueModel::fromJson(o).facilityIds, (QStringList{"12", "wifi"}));
        // The first image becomes the cover even though its thumbnail is null and the second image
        // has one.
        o.insert("images", json(R"({"l":[{"id":"m1","url":"https:\/\/a\/1.jpg","thumbnail_url":null},
                                          {"id":"m2","url":"https:\/\/a\/2.jpg","thumbnail_url":"https:\/\/a\/2s.jpg"}]})").value("l"));
        QCOMPARE(mapper.summaryToDomain(VenueModel::fromJson(o)).cover->id, QStringLiteral("m1"));
    }

    // Each row puts one bad value into an otherwise valid venue, so the failure can come from that
    // key alone. The value column is raw JSON text: 7 stands for a number and null for a JSON
    // null.
    void wrongShapesNameTheirKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("facility without a name")
            << "facilities" << R"([{"id":3}])" << R"(Expected "facilities" to be a { id, name } lookup.)";
        QTest::newRow("name as a number") << "name" << "7" << R"(Expected "name" to be a string, got number.)";
        QTest::newRow("no time zone") << "timezone" << "null" << R"(Expected "timezone" to be a string, got null.)";
        // Counts past an int once wrapped negative, and negative ones were taken as they came.
        QTest::newRow("hall count 2^31") << "hall_count" << "2147483648" << R"(Expected "hall_count" to be a count, got number.)";
        QTest::newRow("hall count -1") << "hall_count" << "-1" << R"(Expected "hall_count" to be a count, got number.)";
        // The guest limits may be null, hence the longer message than for hall_count. There is no
        // max_guests in this venue, so a bad value fails even when its pair is incomplete and
        // would otherwise have been ignored.
        QTest::newRow("guests -1") << "min_guests" << "-1" << R"(Expected "min_guests" to be a count or null, got number.)";
        // 1e308 still fits a double, so it parses as a JSON number, but it is far beyond an int
        // and must be refused before any conversion.
        QTest::newRow("guests 1e308") << "max_guests" << "1e308" << R"(Expected "max_guests" to be a count or null, got number.)";
        // A missing key is reported in the same words as a null one. The key named is the inner
        // "reason", not the object that should hold it.
        QTest::newRow("hidden without a reason")
            << "hidden_by_velmora" << R"({"hidden_at":"2026-01-02T10:00:00Z"})"
            << R"(Expected "reason" to be a string, got null.)";
        // The value has the right type but is no date, so the message names the expected format
        // and still reports the JSON type it got.
        QTest::newRow("hidden at no instant")
            << "hidden_by_velmora" << R"({"reason":"Spam","hidden_at":"soon"})"
            << R"(Expected "hidden_at" to be an ISO 8601 date, got string.)";
    }
    void wrongShapesNameTheirKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // json() returns an object, so a bare value cannot be parsed by itself. The text 7 is
        // wrapped as {"v":7} and the value is taken out again on the next line.
        const QJsonObject holder = json(("{\"v\":" + value.toUtf8() + "}").constData());
        const QJsonObject o = with(venueJson(), key, holder.value("v"));
        // The whole message is compared, so a failure that names another key or another type does
        // not pass.
        QCOMPARE(contractMessage([&] { VenueModel::fromJson(o); }), message);
    }

    // One venue is changed step by step to show which state wins. Published and taken down gives
    // hiddenByVelmora; inactive as well gives inactive, so that outranks the mark; active again
    // without the mark gives shown.
    void theTakeDownMarkAndTheListing()
    {
        QJsonObject o = with(venueJson(), "hidden_by_velmora", json(R"({"reason":"Spam","hidden_at":"2026-01-02T10:00:00Z"})"));
        o.insert("is_published", true);
        const VenueSummary summary = mapper.summaryToDomain(VenueModel::fromJson(o));
        QCOMPARE(summary.hidden->reason, QStringLiteral("Spam"));
        QCOMPARE(summary.listing(), VelmoraListing::hiddenByVelmora);
        o.insert("is_active", false);
        QCOMPARE(mapper.summaryToDomain(VenueModel::fromJson(o)).listing(), VelmoraListing::inactive);
        // Both changes are needed to reach shown: with the mark still in place the listing would
        // be hiddenByVelmora again.
        o.insert("is_active", true);
        o.remove("hidden_by_velmora");
        QCOMPARE(mapper.summaryToDomain(VenueModel::fromJson(o)).listing(), VelmoraListing::shown);
    }

    // The wire numbers days from Sunday = 0; the client from Monday = 1 to Sunday = 7.
    void openingHourRows_data()
    {
        QTest::addColumn<QString>("row");
        // Rows that expect a failure hold -1, which is not compared, because the test returns
        // before it reads the weekday.
        QTest::addColumn<int>("weekday"); // 0: the row is dropped
        QTest::addColumn<QString>("failure");
        // Closing at 02:00 after opening at 10:00 is valid: the day runs past midnight. The mapper
        // must not refuse a close time that is earlier than the open time.
        const QString times = R"("is_working":true,"open_time":"10:00","close_time":"02:00")";
        // Sunday is the one day whose number changes, from 0 to 7. Monday to Saturday keep 1 to 6.
        QTest::newRow("Sunday") << R"({"day":{"id":0,"name":"Sunday"},)" + times + "}" << 7 << QString();
        QTest::newRow("Monday") << R"({"day":{"id":1,"name":"Monday"},)" + times + "}" << 1 << QString();
        QTest::newRow("Saturday") << R"({"day":{"id":6,"name":"Saturday"},)" + times + "}" << 6 << QString();
        // Seven is Sunday for the client but no day on the wire, so the row is dropped instead of
        // being taken for a Sunday.
        QTest::newRow("day 7 dropped") << R"({"day":{"id":7,"name":"?"},)" + times + "}" << 0 << QString();
        QTest::newRow("no day dropped") << R"({"day":null,)" + times + "}" << 0 << QString();
        // A null day drops the row, but a day of the wrong type is a broken contract and fails.
        QTest::newRow("bare day number")
            << R"({"day":3,)" + times + "}" << -1 << R"(Expected "day" to be an object, got number.)";
        // The row is closed and its times would not be used, yet their format is still checked:
        // "9:00" lacks the leading zero.
        QTest::newRow("one-digit hour")
            << R"({"day":{"id":2,"name":"Tuesday"},"is_working":false,"open_time":"9:00","close_time":"17:00"})" << -1
            << R"(Expected "open_time" to be HH:mm.)";
        QTest::newRow("closed rows carry times too")
            << R"({"day":{"id":2,"name":"Tuesday"},"is_working":false,"open_time":"09:00"})" << -1
            << R"(Expected "close_time" to be a string, got null.)";
    }
    void openingHourRows()
    {
        QFETCH(QString, row);
        QFETCH(int, weekday);
        QFETCH(QString, failure);
        const QJsonObject o = json(row.toUtf8().constData());
        // A failing row is read inside contractMessage and ends here; reading it again below would
        // raise the same failure outside the helper.
        if (!failure.isEmpty()) {
            QCOMPARE(contractMessage([&] { OpeningHourModel::fromJson(o); }), failure);
            return;
        }
        const std::optional<OpeningHourModel> read = OpeningHourModel::fromJson(o);
        // An empty result is expected exactly for the rows whose weekday is 0.
        QCOMPARE(read.has_value(), weekday != 0);
        if (read)
            QCOMPARE(read->day, weekday);
    }

    void theWeekOfWorkingRows()
    {
        // Four rows give two days: Friday is closed and drops out, and Monday appears twice with
        // different times.
        const QList<OpeningHourModel> rows{row(1, true, {10, 0}, {22, 0}), row(5, false, {9, 0}, {17, 0}),
                                           row(7, true, {20, 0}, {2, 0}), row(1, true, {11, 0}, {23, 0})};
        const WeeklyHours week = mapper.weekOf(rows);
        QCOMPARE(week.days().size(), 2);
        QCOMPARE(*week.on(1), (DailyTimeRange{{11, 0}, {23, 0}})); // the later row of the day wins
        QVERIFY(!week.on(5));
        QCOMPARE(*week.on(7), (DailyTimeRange{{20, 0}, {2, 0}}));
    }

    void aCreateCarriesTheWholeWeekSundayFirst()
    {
        VenueProfile p = profile();
        // Sunday is given as 7 and comes before Monday here. In the body the order follows the
        // wire's numbers, so Sunday is at index 0 and Monday at index 1.
        p.hours = WeeklyHours({{7, {{20, 0}, {2, 0}}}, {1, {{10, 0}, {22, 0}}}});
        // The second argument tells a create (false) from an update (true). It decides whether the
        // week is sent and how empty values are written.
        const QJsonObject body = mapper.profileToJson(p, false);
        const QJsonArray days = body.value("opening_hours").toArray();
        QCOMPARE(days.size(), 7);
        QCOMPARE(days[0].toObject(), json(R"({"day":0,"is_working":true,"open_time":"20:00","close_time":"02:00"})"));
        QCOMPARE(days[1].toObject(), json(R"({"day":1,"is_working":true,"open_time":"10:00","close_time":"22:00"})"));
        // A closed day is still listed, but without times.
        QCOMPARE(days[2].toObject(), json(R"({"day":2,"is_working":false})"));
        QCOMPARE(body.value("name").toString(), QStringLiteral("Al Noor Palace"));
        // Left out of a create: empty optional texts, no location, an unpublished flag, no contacts.
        for (const char *key : {"description", "phone", "latitude", "longitude", "rules", "is_published", "public_contact_ids"})
            QVERIFY2(!body.contains(key), key);
    }

    // In an update a missing key would leave the stored value alone, so clearing has to be written
    // out as an empty text. A create leaves the same empty values out.
    void anUpdateClearsWithEmptyTexts()
    {
        VenueProfile loaded = profile();
        loaded.location = GeoPoint{24.69, 46.68};
        loaded.description = QStringLiteral("Old");
        VenueProfile p = loaded.withLocation(std::nullopt);
        // Three spaces trim to nothing, so this counts as clearing the description and not as a
        // new text.
        p.description = QStringLiteral("   ");
        p.contacts.email = QStringLiteral(" events@alnoor.sa ");
        const QJsonObject body = mapper.profileToJson(p, true, loaded);
        QCOMPARE(body.value("description"), QJsonValue(QString()));
        QCOMPARE(body.value("latitude"), QJsonValue(QString()));
        QCOMPARE(body.value("longitude"), QJsonValue(QString()));
        QCOMPARE(body.value("email"), QJsonValue("events@alnoor.sa"));
        // A create omits a false flag, but an update has to send it, or a published venue could
        // not be taken off again.
        QCOMPARE(body.value("is_published"), QJsonValue(false));
        // The week is not part of an update's body; hourChanges works out what goes to each day's
        // row.
        QVERIFY(!body.contains("opening_hours"));
        QVERIFY(!body.contains("public_contact_ids")); // the same (empty) kinds as loaded
    }

    void publicContactsInKindOrder_data()
    {
        QTest::addColumn<bool>("withPrevious");
        QTest::addColumn<bool>("sent");
        QTest::newRow("the same kinds as loaded") << true << false;
        QTest::newRow("nothing loaded to compare") << false << true;
    }
    void publicContactsInKindOrder()
    {
        // Without a loaded profile the mapper cannot tell whether the kinds changed, so it sends
        // them.
        QFETCH(bool, withPrevious);
        QFETCH(bool, sent);
        VenueProfile p = profile();
        p.publicContacts = {ContactKind::facebook, ContactKind::phone};
        VenueProfile loaded = p;
        // The same two kinds in another order. The sets are equal, so an update must not take this
        // for a change.
        loaded.publicContacts = {ContactKind::phone, ContactKind::facebook};
        const QJsonObject update = mapper.profileToJson(p, true, withPrevious ? std::optional(loaded) : std::nullopt);
        QCOMPARE(update.contains("public_contact_ids"), sent);
        if (sent)
            QCOMPARE(update.value("public_contact_ids").toArray(), (QJsonArray{0, 5}));
        // A create sends the kinds without comparing. A QSet has no fixed order, so the 0, 5
        // expected here shows that the mapper sorts them by number.
        QCOMPARE(mapper.profileToJson(p, false).value("public_contact_ids").toArray(), (QJsonArray{0, 5}));
    }

    void facilityCodesAsNumbersOrTexts()
    {
        // A code made of digits goes out as a JSON number and any other as a text, so "12" becomes
        // 12 and "wifi" stays as it is.
        const VenueProfile p = profile().withFacilityCodes({QStringLiteral("12"), QStringLiteral("wifi")});
        QCOMPARE(mapper.profileToJson(p, false).value("facility_ids").toArray(), (QJsonArray{12, "wifi"}));
    }

    void shownContactsNeedAValue()
    {
        VenueProfile p = profile();
        p.contacts.phone = QStringLiteral(" +966 11 234 ");
        p.contacts.email = QStringLiteral("   ");
        // Four kinds are chosen and two are shown: the email is only spaces and the website is
        // empty. WhatsApp has no field of its own and reads the phone, so it is shown along with
        // it. The result is in kind order, not in the order given here.
        p.publicContacts = {ContactKind::email, ContactKind::whatsapp, ContactKind::phone, ContactKind::website};
        QCOMPARE(p.shownContacts(), (QList<ContactKind>{ContactKind::phone, ContactKind::whatsapp}));
        QCOMPARE(*p.contacts.valueOf(ContactKind::whatsapp), QStringLiteral("+966 11 234"));
    }

    // Only what differs goes to a day's row; a day the server did not list is sent whole when open.
    void hourChanges_data()
    {
        QTest::addColumn<QList<OpeningHourModel>>("rows");
        QTest::addColumn<WeeklyHours>("hours");
        // A DayChange holds the day's wire number, the body to send, and a flag that is true when
        // the server has no row for that day.
        QTest::addColumn<QList<DayChange>>("changes");
        const QJsonObject closing{{"is_working", false}};
        // Monday opens at 10:00 on both sides and closes at 22:00 instead of 23:00, so close_time
        // is the only key sent.
        QTest::newRow("close time only")
            << QList<OpeningHourModel>{row(1, true, {10, 0}, {23, 0})} << WeeklyHours({{1, {{10, 0}, {22, 0}}}})
            << QList<DayChange>{{1, QJsonObject{{"close_time", "22:00"}}, false}};
        // A day missing from the hours means closed, which already matches the stored row; its
        // stored 09:00 to 17:00 does not count as a difference.
        QTest::newRow("closed on both sides")
            << QList<OpeningHourModel>{row(5, false, {9, 0}, {17, 0})} << WeeklyHours() << QList<DayChange>{};
        QTest::newRow("same times")
            << QList<OpeningHourModel>{row(3, true, {9, 0}, {17, 0})} << WeeklyHours({{3, {{9, 0}, {17, 0}}}})
            << QList<DayChange>{};
        // The stored times are the wanted ones, so the switch is all that has to be sent.
        QTest::newRow("a closed row opens with its stored times")
            << QList<OpeningHourModel>{row(3, false, {9, 0}, {17, 0})} << WeeklyHours({{3, {{9, 0}, {17, 0}}}})
            << QList<DayChange>{{3, QJsonObject{{"is_working", true}}, false}};
        // The rows list Sunday first under the client's number 7, and its change carries 0. Monday
        // differs in all three values and sends all three, while closing Sunday sends no times.
        QTest::newRow("open Monday, close Sunday")
            << QList<OpeningHourModel>{row(7, true, {9, 0}, {17, 0}), row(1, false, {9, 0}, {17, 0})}
            << WeeklyHours({{1, {{16, 0}, {2, 0}}}})
            << QList<DayChange>{{0, closing, false},
                                {1, QJsonObject{{"is_working", true}, {"open_time", "16:00"}, {"close_time", "02:00"}}, false}};
        // Monday is unchanged and gives nothing. Tuesday has no row to compare with, so it carries
        // every value and the flag is true.
        QTest::newRow("an open day without a row")
            << QList<OpeningHourModel>{row(1, true, {9, 0}, {17, 0})}
            << WeeklyHours({{1, {{9, 0}, {17, 0}}}, {2, {{10, 0}, {18, 0}}}})
            << QList<DayChange>{{2, QJsonObject{{"is_working", true}, {"open_time", "10:00"}, {"close_time", "18:00"}}, true}};
    }
    void hourChanges()
    {
        QFETCH(QList<OpeningHourModel>, rows);
        QFETCH(WeeklyHours, hours);
        QFETCH(QList<DayChange>, changes);
        QCOMPARE(mapper.hourChanges(hours, rows), changes);
    }

    void aWeekdayOutsideTheTableIsAProgrammingError()
    {
        // WeeklyHours itself accepts the day 9. The failure comes when the mapper looks up the
        // wire number, both for a whole week and for the changes.
        const WeeklyHours hours({{9, {{10, 0}, {12, 0}}}});
        QCOMPARE(contractMessage([&] { mapper.weekToJson(hours); }), QStringLiteral("9 has no number in DayOfWeek."));
        QCOMPARE(contractMessage([&] { mapper.hourChanges(hours, {}); }), QStringLiteral("9 has no number in DayOfWeek."));
    }

    void weeklyHoursKeepTheirOrder()
    {
        // The first withDay replaces Monday's times and the second, given no range, removes
        // Tuesday, which leaves one day.
        const WeeklyHours hours = WeeklyHours({{1, {{9, 0}, {17, 0}}}, {2, {{9, 0}, {17, 0}}}})
                                      .withDay(1, DailyTimeRange{{10, 0}, {18, 0}})
                                      .withDay(2, std::nullopt);
        QCOMPARE(hours.days().size(), 1);
        QCOMPARE(hours.days().first().first, 1);
        const WeeklyHours reordered = WeeklyHours({{3, {{9, 0}, {17, 0}}}}).withDay(1, DailyTimeRange{{10, 0}, {18, 0}});
        QCOMPARE(reordered.days().last().first, 1); // a day that is set comes last
        // Equality ignores the order: the left side holds Wednesday then Monday, the right side
        // Monday then Wednesday.
        QCOMPARE(reordered, WeeklyHours({{1, {{10, 0}, {18, 0}}}, {3, {{9, 0}, {17, 0}}}}));
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in this .cpp, where
// moc's output would not be compiled by itself.
VELMORA_TEST_CLASS(VenueMapperTest)
#include "venue_mapper_test.moc"
