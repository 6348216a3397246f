// The public booking records and their road to the server, against a scripted server: the rules
// of a choice and of the visitor's details (each field's reason), the bodies of an estimate and of
// a request (sessions, hours, hours across midnight, extras, event types), the venue zones kept
// per link code (two zones, one with daylight saving, on two device zones), the refusal to convert
// with a guessed zone, the closed link, the readers' rules, the paths, hostile answers, and the
// calls going without the member's authorization.

#include "features/public_booking/data/public_booking_repository_impl.h"
#include "features/public_booking/domain/public_booking_use_cases.h"
#include "network/data_exception.h"
#include "support/network/hostile_answers.h"
#include "support/network/settled_result.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

// Drives the public booking code at three levels: the domain validators alone, the mapper's JSON
// bodies alone, and the use cases through a real repository over a scripted transport. The
// builders at the top produce one matching world, a hall seen as server JSON and as a domain
// object, so expected values can be worked out by hand from the wire numbers. End-to-end tests
// script their answers first, open a link, and then act on it, because opening is what teaches the
// repository the venue's zone. Each row gets its own pipeline and repository, so remembered zones
// and request counts start empty.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<ValidationReason>)
Q_DECLARE_METATYPE(velmora::ClientChoice)
Q_DECLARE_METATYPE(velmora::ClientDetails)

namespace {

// Two decimals make one riyal 100 minor units, and the Money values below are written in those
// units: 12500.5 on the wire is expected as 1250050.
const Currency bookSar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// Builds the id and name pair used for statuses, kinds, units and states. Tests pass ids the
// readers do not know, such as 7, 8 or 9, to reach their fallback for an unknown value.
QJsonObject bookLookupJson(const QJsonValue &id, const QString &name)
{
    // The id decides how a reader classifies the entry. The name matters when the id is unknown,
    // as with the "Archived" status in sentReader.
    return QJsonObject{{"id", id}, {"name", name}};
}

// A hall of 50 to 300 guests with an evening session, hired by the hour from 2 to 6 hours.
QJsonObject hallJson(const QString &id, const QString &name)
{
    // Several values are here to exercise the readers: the blank description must read as none,
    // the price has a fraction, and the session ends at 01:00, which means the next day.
    return QJsonObject{
        {"id", id},
        {"name", name},
        {"min_guests", 50},
        {"max_guests", 300},
        {"sessions", QJsonArray{QJsonObject{{"id", "ses-evening"},
                                            {"name", "Evening"},
                                            {"start_time", "19:00"},
                                            {"end_time", "01:00"},
                                            {"price", 12500.5}}}},
        {"description", "  "},
        {"setting", bookLookupJson(0, "Indoor")},
        {"facilities", QJsonArray{bookLookupJson(4, "Stage")}},
        {"images", QJsonArray{QJsonObject{{"id", "med-1"}, {"url", "https://x.invalid/1.jpg"}, {"thumbnail_url", QJsonValue()}}}},
        {"hourly_enabled", true},
        {"hourly_rate", 800},
        {"hourly_min_hours", 2},
        {"hourly_max_hours", 6},
    };
}

// The zone is a raw JSON value so a caller can pass a name, an unknown name or null. The hall list
// comes ready-made, which lets a test place several halls in one venue.
QJsonObject venueJson(const QString &id, const QJsonValue &zone, const QJsonArray &halls)
{
    // The blank address and the null phone stand for two ways of saying "none"; linkReader checks
    // the first of them.
    return QJsonObject{{"id", id},         {"name", "Venue " + id}, {"timezone", zone}, {"city", "Riyadh"},
                       {"address", " "},  {"phone", QJsonValue()}, {"images", QJsonArray()}, {"halls", halls}};
}

// An open link of one venue and hall in `zone` (a name, or null).
QJsonObject linkJson(const QString &code, const QJsonValue &zone, const QString &hallId = QStringLiteral("hall-1"))
{
    // The venue id is derived from the code, but the hall id is "hall-1" unless the caller gives
    // another. Two links opened together therefore share a hall id, and a hall id alone cannot
    // tell which venue's zone applies.
    return QJsonObject{
        {"code", code},
        {"kind", bookLookupJson(0, "General")},
        {"status", bookLookupJson(0, "Active")},
        {"organization_name", "Al Noor"},
        {"currency", QJsonObject{{"id", "SAR"}, {"symbol", "SAR"}, {"decimal_places", 2}}},
        {"venue_id", QJsonValue()},
        {"hall_id", QJsonValue()},
        {"contact", QJsonValue()},
        {"request_token", QJsonValue()},
        {"minimum_notice_hours", 48},
        {"booking_horizon_months", 18},
        {"venues", QJsonArray{venueJson("ven-" + code, zone, QJsonArray{hallJson(hallId, "Hall " + code)})}},
    };
}

// The sums agree with each other: 15% tax on 1000 gives 150, the total is 1150, and a 30% deposit
// of that is 345. The total is what zonesPerCode reads back, as 115000 minor units.
QJsonObject quoteJson()
{
    // An empty conflict list goes with the quote, so the estimates that use it succeed whenever
    // the link has a currency.
    return QJsonObject{{"lines", QJsonArray{QJsonObject{{"type", bookLookupJson(0, "Space")},
                                                        {"description", "Hall"},
                                                        {"quantity", 1},
                                                        {"price_unit", QJsonValue()},
                                                        {"unit_price", 1000},
                                                        {"amount", 1000}}}},
                       {"subtotal", 1000},
                       {"discount_pct", 0},
                       {"discount_amount", 0},
                       {"tax_pct", 15},
                       {"tax_amount", 150},
                       {"total", 1150},
                       {"deposit_pct", 30},
                       {"deposit_amount", 345},
                       {"conflicts", QJsonArray()}};
}

// A complete answer about a sent request, which sentReader alters one key at a time and
// hostileSent uses as the base of its rows.
QJsonObject sentJson()
{
    // The two instants match the evening session on Riyadh's clock: 16:00Z plus three hours is
    // 19:00 on 16 March, and 22:00Z is 01:00 on the 17th. The event date stays the 16th, the day
    // it starts.
    return QJsonObject{
        {"number", "RQ-3100"},
        {"status", bookLookupJson(0, "Pending")},
        {"status_token", "st-abc"},
        {"organization_name", "Al Noor"},
        {"venue_name", "Al Noor Palace"},
        {"venue_phone", "+966112345670"},
        {"hall_name", "Crystal Hall"},
        {"event_date", "2026-03-16"},
        {"starts_at", "2026-03-16T16:00:00Z"},
        {"ends_at", "2026-03-16T22:00:00Z"},
        {"timezone", "Asia/Riyadh"},
        {"session_name", "Evening"},
        {"event_type", bookLookupJson(0, "Wedding")},
        {"guests", 120},
        {"title", " "},
        {"items", QJsonArray{QJsonObject{{"name", "Dinner"}, {"quantity", QJsonValue()}, {"hours", QJsonValue()}},
                             QJsonObject{{"name", "Chairs"}, {"quantity", 120}, {"extras", QJsonArray{"Covers"}}}}},
        {"estimated_total", 1150.25},
        {"currency", QJsonObject{{"id", "SAR"}, {"symbol", "SAR"}, {"decimal_places", 2}}},
        {"contact_first_name", "Rayan"},
        {"contact_last_name", "Al-Hamdan"},
        {"decline_reason", QJsonValue()},
        {"booking_reference", QJsonValue()},
        {"expires_at", "2026-03-12T18:40:00Z"},
        {"created_at", "2026-03-09T18:40:00Z"},
    };
}

// The hall of `hallJson` as the mapper offers it.
OfferedHall offeredHall()
{
    // Must be kept in step with hallJson by hand. The guest range, the session id and hours, the
    // price of 1250050 and the hourly terms of 80000 with 2 to 6 hours repeat its numbers in
    // domain form.
    BookableSpace space;
    space.ref = SpaceRef{SpaceKind::hall, "hall-1"};
    space.name = "Hall";
    space.hallIds = {"hall-1"};
    space.guests = GuestRange{50, 300};
    space.sessions = {SpaceSession{"ses-evening", "Evening", DailyTimeRange{LocalTime(19, 0), LocalTime(1, 0)},
                                   Money(1250050, bookSar)}};
    // The bounds are whole hours and both count as allowed, as the rows for one, six and seven
    // hours show.
    space.hourly = HourlyPricing{Money(80000, bookSar), 2, 6};
    return OfferedHall{space, std::nullopt, {}};
}

// The default of 120 guests lies inside the hall's 50 to 300, so a row that varies the times can
// fail only on the slot.
ClientChoice hourlyChoice(LocalTime start, LocalTime end, int guests = 120)
{
    // The date is the day the event starts. An end earlier than the start belongs to the following
    // day.
    return ClientChoice{QString("hall-1"), QDate(2026, 3, 14), BookingSlot(HourlySlot{DailyTimeRange{start, end}}),
                        guests, {}};
}

// Only the id and the guest count vary. The name and hours stay those of the evening session even
// for an unlisted id, so the refusal of "ses-other" rests on its id.
ClientChoice sessionChoice(const QString &sessionId = QStringLiteral("ses-evening"), int guests = 120)
{
    return ClientChoice{QString("hall-1"), QDate(2026, 3, 14),
                        BookingSlot(SessionSlot{sessionId, "Evening", DailyTimeRange{LocalTime(19, 0), LocalTime(1, 0)}}),
                        guests, {}};
}

// Fills the fields a request cannot do without and leaves title, message, e-mail and couple unset.
// Each row then changes one thing and can blame the outcome on it.
ClientDetails goodDetails()
{
    // The event type is held as text even when it looks like a number; the mapper decides at
    // sending time which of the two it becomes.
    ClientDetails details;
    details.eventTypeId = QStringLiteral("3");
    details.firstName = QStringLiteral("Rayan");
    details.lastName = QStringLiteral("Al-Hamdan");
    details.phone = QStringLiteral("+966 55 123 0987");
    return details;
}

// Folds "no failure" and "a failure on other fields" into the same empty answer. A row expecting
// no reason therefore speaks for its own field alone, which lets rows look at one field of a
// choice that is wrong in several.
std::optional<ValidationReason> reasonOf(const ValidationFailurePtr &failure, const QString &field)
{
    return failure ? failure->reasonFor(field) : std::nullopt;
}

} // namespace

// Qt Test calls each private slot as a test, pairs it with its _data slot for the rows, and runs
// init and cleanup around every row. Nothing opened or sent in one row can be seen by the next.
class PublicBookingDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The pipeline comes first because the remote data source is built on its api.
        m_net = std::make_unique<TestPipeline>();
        m_repository = std::make_shared<PublicBookingRepositoryImpl>(
            std::make_shared<RestPublicBookingRemoteDataSource>(m_net->pipeline->api()));
    }
    void cleanup()
    {
        // Releases the repository before the pipeline whose api its data source was built on, the
        // reverse of init.
        m_repository.reset();
        m_net.reset();
    }

    // Each rule of a choice, against the offered hall or, when the link has no such hall, nothing.
    void choiceRules_data()
    {
        // Custom column types need the Q_DECLARE_METATYPE lines above, or QFETCH could not carry
        // them. An empty optional in the reason column means that the field must have no
        // complaint.
        QTest::addColumn<ClientChoice>("choice");
        QTest::addColumn<bool>("againstHall");
        QTest::addColumn<QString>("field");
        QTest::addColumn<std::optional<ValidationReason>>("reason");
        using R = ValidationReason;
        // A default choice has no hall, day or slot. The three rows that use it look at one
        // validation result from three sides: the rules are all checked and collected, not stopped
        // at the first failure.
        const ClientChoice empty;
        QTest::newRow("nothing chosen: the hall first") << empty << false << "hallId" << std::optional(R::required);
        QTest::newRow("nothing chosen: the day") << empty << false << "eventDate" << std::optional(R::required);
        QTest::newRow("nothing chosen: the slot") << empty << false << "sessionId" << std::optional(R::required);
        // Zero guests counts as not filled in. It is also below the least of 50, but the visitor
        // gets "required" and not a range complaint.
        QTest::newRow("no guests: required, no range") << sessionChoice("ses-evening", 0) << true << "guests"
                                                       << std::optional(R::required);
        // Both ends of the guest range are allowed: 50 and 300 pass, 301 does not.
        QTest::newRow("guests at the least") << sessionChoice("ses-evening", 50) << true << "guests"
                                             << std::optional<R>();
        QTest::newRow("guests at the most") << sessionChoice("ses-evening", 300) << true << "guests"
                                            << std::optional<R>();
        QTest::newRow("guests above the most") << sessionChoice("ses-evening", 301) << true << "guests"
                                               << std::optional(R::outOfRange);
        // The guest range belongs to the hall. With no hall to compare, 301 is accepted here,
        // while rules that need no hall still apply, as the 18:00 row shows.
        QTest::newRow("guests above, no hall to compare") << sessionChoice("ses-evening", 301) << false << "guests"
                                                          << std::optional<R>();
        // The hall does list a session, but under another id, so the reason is a bad value and not
        // a missing one.
        QTest::newRow("a session the hall does not list") << sessionChoice("ses-other") << true << "sessionId"
                                                          << std::optional(R::invalidFormat);
        // Equal times are neither zero hours nor a full day; they are refused as a range even
        // without a hall.
        QTest::newRow("18:00 to 18:00 is no span") << hourlyChoice(LocalTime(18, 0), LocalTime(18, 0)) << false
                                                   << "endsAt" << std::optional(R::invalidRange);
        // An end before the start is read as the next day: two hours to midnight plus one makes
        // three, inside 2 to 6.
        QTest::newRow("22:00 to 01:00 is three hours") << hourlyChoice(LocalTime(22, 0), LocalTime(1, 0)) << true
                                                       << "endsAt" << std::optional<R>();
        // Ninety minutes is also below the least of two hours, but the whole-hour rule answers
        // first, so the reason is the format and not the range.
        QTest::newRow("10:00 to 11:30 is no whole hours") << hourlyChoice(LocalTime(10, 0), LocalTime(11, 30)) << true
                                                          << "endsAt" << std::optional(R::invalidFormat);
        // One hour against a least of two, and in the next row 10:00 to 17:00, seven hours against
        // a most of six: both ends of the hourly terms give the same reason.
        QTest::newRow("one hour is below the least") << hourlyChoice(LocalTime(10, 0), LocalTime(11, 0)) << true
                                                     << "endsAt" << std::optional(R::outOfRange);
        QTest::newRow("seven hours are above the most") << hourlyChoice(LocalTime(10, 0), LocalTime(17, 0)) << true
                                                        << "endsAt" << std::optional(R::outOfRange);
        // Four hours to midnight plus two makes six, so the upper bound itself is allowed, also
        // across midnight.
        QTest::newRow("six hours are the most") << hourlyChoice(LocalTime(20, 0), LocalTime(2, 0)) << true << "endsAt"
                                                << std::optional<R>();
    }
    void choiceRules()
    {
        QFETCH(ClientChoice, choice);
        QFETCH(bool, againstHall);
        QFETCH(QString, field);
        QFETCH(std::optional<ValidationReason>, reason);
        // An empty optional stands for a link that does not offer the chosen hall.
        const ValidationFailurePtr failure = choice.validate(againstHall ? std::optional(offeredHall()) : std::nullopt);
        QCOMPARE(reasonOf(failure, field), reason);
    }

    // Hours on a hall that is not hired by the hour are refused on the slot.
    void hoursWhereTheHallTakesNone()
    {
        // Starts from the usual hall and takes away its hourly terms alone. The three hours asked
        // for below would fit those terms, so their absence is the one cause of the refusal.
        OfferedHall sessionsOnly = offeredHall();
        sessionsOnly.space.hourly.reset();
        const ValidationFailurePtr failure = hourlyChoice(LocalTime(20, 0), LocalTime(23, 0)).validate(sessionsOnly);
        QVERIFY(failure);
        // The complaint lands on "sessionId" and not on "endsAt": the kind of slot is wrong here,
        // not its length.
        QCOMPARE(failure->field(), std::optional<QString>("sessionId"));
        QCOMPARE(failure->reason(), std::optional(ValidationReason::invalidFormat));
        // The same hall still takes its listed session, so losing the hourly terms closes one way
        // of booking and not the other.
        QVERIFY(!sessionChoice().validate(sessionsOnly));
    }

    void detailsRules_data()
    {
        // Same scheme as choiceRules, with the details as the first column. Rows are made with
        // copyWith from one good record, so each differs from it in a single member.
        QTest::addColumn<ClientDetails>("details");
        QTest::addColumn<QString>("field");
        QTest::addColumn<std::optional<ValidationReason>>("reason");
        using R = ValidationReason;
        const ClientDetails good = goodDetails();
        // The empty field name marks the one row in which validation as a whole must return
        // nothing; detailsRules treats it specially.
        QTest::newRow("all good") << good << "" << std::optional<R>();
        QTest::newRow("no event type") << good.copyWith({.eventTypeId = QString(" ")}) << "eventType"
                                       << std::optional(R::required);
        // The limit is inclusive, so 120 characters pass and 121 fail. The last name and bride's
        // name rows start at 101 and the message row at 1001, one past their limits.
        QTest::newRow("title of 120") << good.copyWith({.title = QString(120, 'a')}) << "title" << std::optional<R>();
        QTest::newRow("title of 121") << good.copyWith({.title = QString(121, 'a')}) << "title"
                                      << std::optional(R::tooLong);
        // Length is measured before trimming. The mapper would trim this title away to nothing,
        // yet 121 blanks are still too long.
        QTest::newRow("title of blanks counted as typed") << good.copyWith({.title = QString(121, ' ')}) << "title"
                                                         << std::optional(R::tooLong);
        QTest::newRow("message of 1001") << good.copyWith({.message = QString(1001, 'm')}) << "message"
                                         << std::optional(R::tooLong);
        // For a required field blanks count as missing, so the reason is "required" and not a
        // format complaint.
        QTest::newRow("blank first name") << good.copyWith({.firstName = QString("  ")}) << "contactFirstName"
                                          << std::optional(R::required);
        QTest::newRow("last name of 101") << good.copyWith({.lastName = QString(101, 'l')}) << "contactLastName"
                                          << std::optional(R::tooLong);
        QTest::newRow("no phone") << good.copyWith({.phone = QString(" ")}) << "contactPhone"
                                  << std::optional(R::required);
        // Seven digits are enough and six are not. The good record's number, with its plus sign
        // and spaces, passes as well.
        QTest::newRow("phone of 7 digits") << good.copyWith({.phone = QString("1234567")}) << "contactPhone"
                                           << std::optional<R>();
        QTest::newRow("phone of 6 digits") << good.copyWith({.phone = QString("123456")}) << "contactPhone"
                                           << std::optional(R::invalidFormat);
        // The e-mail is optional, so blanks mean it was not given. Once there is text, as in the
        // next row, it has to look like an address.
        QTest::newRow("blank e-mail") << good.copyWith({.email = QString("  ")}) << "contactEmail" << std::optional<R>();
        QTest::newRow("not an e-mail") << good.copyWith({.email = QString("rayan@")}) << "contactEmail"
                                       << std::optional(R::invalidEmail);
        // The couple's members are, in order, groom's name, groom's phone, bride's name and
        // bride's phone. They may be empty, but what is filled in follows the phone and length
        // rules.
        QTest::newRow("groom's phone") << good.copyWith({.couple = EventCouple{"", "12ab", "", ""}}) << "groomPhone"
                                       << std::optional(R::invalidFormat);
        QTest::newRow("bride's name of 101") << good.copyWith({.couple = EventCouple{"", "", QString(101, 'b'), ""}})
                                             << "brideName" << std::optional(R::tooLong);
    }
    void detailsRules()
    {
        QFETCH(ClientDetails, details);
        QFETCH(QString, field);
        QFETCH(std::optional<ValidationReason>, reason);
        const ValidationFailurePtr failure = details.validate();
        QCOMPARE(reasonOf(failure, field), reason);
        // Looking up the empty field name would find no reason even in a failed validation, so the
        // row without a field also demands that there is no failure at all. Other accepted rows
        // are judged by their own field.
        if (!reason)
            QVERIFY(field.isEmpty() ? !failure : true);
    }

    // Two halls with one id: the first in venue order, then hall order.
    void hallOfTheLink()
    {
        // Two halls share the id "hall-1" and differ in name, which lets the checks tell which one
        // was returned.
        OfferedHall first = offeredHall();
        OfferedHall second = offeredHall();
        second.space.name = "Second";
        OfferedHall other = offeredHall();
        other.space.ref.id = "hall-2";
        PublicBookingLink link;
        // The hall with another id stands ahead of the wanted one in venue A, so the lookup has to
        // compare ids and cannot simply take the first entry.
        link.venues = {OfferedVenue{"ven-a", "A", {}, {}, {}, {other, first}}, OfferedVenue{"ven-b", "B", {}, {}, {}, {second}}};
        const auto found = link.hall(QString("hall-1"));
        QVERIFY(found);
        // The result is a pair of the venue and its hall, so a caller learns which venue, and with
        // it which zone, the hall belongs to.
        QCOMPARE(found->first.id, "ven-a");
        QCOMPARE(found->second.name(), "Hall");
        // No chosen hall and an id the link does not have both give an empty answer, not an error.
        QVERIFY(!link.hall(std::nullopt));
        QVERIFY(!link.hall(QString("hall-9")));
        // Looking up the venue by its own id still reaches the hall that the search by hall id
        // passes over.
        QCOMPARE(link.venue("ven-b")->halls.first().name(), "Second");
    }

    // The estimate body in the venue's zone (Riyadh, three hours ahead of UTC).
    void choiceBody_data()
    {
        QTest::addColumn<ClientChoice>("choice");
        QTest::addColumn<QJsonObject>("body");
        ClientChoice withItems = sessionChoice();
        // The third member is the hours: absent for the dinner, so the key is left out, and 4 for
        // the DJ, so it is sent. An empty list of extras is left out in the same way.
        withItems.items = {ItemSelection{"cat-dinner", 1, std::nullopt, {"Kunafa", "Ouzi"}, std::nullopt},
                           ItemSelection{"cat-dj", 1, 4, {}, std::nullopt}};
        // A session travels by its id alone. Its hours are not turned into instants, so neither
        // starts_at nor ends_at appears in the body.
        QTest::newRow("session with items and extras")
            << withItems
            << QJsonObject{{"hall_id", "hall-1"},
                           {"event_date", "2026-03-14"},
                           {"session_id", "ses-evening"},
                           {"guests", 120},
                           {"items", QJsonArray{QJsonObject{{"item_id", "cat-dinner"}, {"quantity", 1}, {"extras", QJsonArray{"Kunafa", "Ouzi"}}},
                                                QJsonObject{{"item_id", "cat-dj"}, {"quantity", 1}, {"hours", 4}}}}};
        // Riyadh is three hours ahead, so 14:00 to 18:00 leaves as 11:00Z to 15:00Z.
        QTest::newRow("hours within the day")
            << hourlyChoice(LocalTime(14, 0), LocalTime(18, 0))
            << QJsonObject{{"hall_id", "hall-1"},       {"event_date", "2026-03-14"},
                           {"starts_at", "2026-03-14T11:00:00Z"}, {"ends_at", "2026-03-14T15:00:00Z"},
                           {"guests", 120},               {"items", QJsonArray()}};
        // The end is 01:00 on 15 March in Riyadh, which is 22:00Z on the 14th. Both instants carry
        // the same UTC date although the event crosses midnight on the venue's clock.
        QTest::newRow("hours across midnight end the next day")
            << hourlyChoice(LocalTime(22, 0), LocalTime(1, 0))
            << QJsonObject{{"hall_id", "hall-1"},       {"event_date", "2026-03-14"},
                           {"starts_at", "2026-03-14T19:00:00Z"}, {"ends_at", "2026-03-14T22:00:00Z"},
                           {"guests", 120},               {"items", QJsonArray()}};
        // A missing hall, day or slot leaves its key out and is not sent as null, while guests and
        // items are present even at zero and empty.
        QTest::newRow("nothing chosen but the guests") << ClientChoice{} << QJsonObject{{"guests", 0}, {"items", QJsonArray()}};
    }
    void choiceBody()
    {
        QFETCH(ClientChoice, choice);
        QFETCH(QJsonObject, body);
        // Calls the mapper directly with a named zone, so neither a link nor a repository's memory
        // plays a part.
        QCOMPARE(PublicBookingMapper().choiceToJson(choice, WireZone::named(QString("Asia/Riyadh"))), body);
    }

    void requestBody_data()
    {
        QTest::addColumn<ClientDetails>("details");
        QTest::addColumn<QJsonObject>("expected");
        // The body of sessionChoice, written out once. The request repeats it at the top level and
        // lays the visitor's details beside it, not in a nested object.
        const QJsonObject choice{{"hall_id", "hall-1"}, {"event_date", "2026-03-14"}, {"session_id", "ses-evening"},
                                 {"guests", 120},       {"items", QJsonArray()}};
        // Copies the choice body for each row and adds the expected detail keys, so one row's keys
        // cannot leak into the other.
        const auto with = [&choice](const QJsonObject &more) {
            QJsonObject body = choice;
            for (auto it = more.begin(); it != more.end(); ++it)
                body.insert(it.key(), it.value());
            return body;
        };
        // The stored text "3" leaves as the number 3. The blank e-mail and the unset title,
        // message and couple have no key in the expected body, so sending them as empty text would
        // fail the comparison.
        QTest::newRow("a numeric event type travels as a number, blanks left out")
            << goodDetails().copyWith({.email = QString("  ")})
            << with({{"event_type", 3}, {"contact_first_name", "Rayan"}, {"contact_last_name", "Al-Hamdan"},
                     {"contact_phone", "+966 55 123 0987"}});
        // "vip" is no number and stays text. The groom's phone is a single blank, so it drops out
        // while his name is kept. The designated initializers have to follow the order in which
        // the members are declared, which C++ requires.
        QTest::newRow("any other event type as text, every text trimmed")
            << goodDetails().copyWith({.couple = EventCouple{" Rayan ", " ", "Lujain", "+966500000001 "},
                                       .email = QString(" r@x.sa "),
                                       .eventTypeId = QString("vip"),
                                       .firstName = QString(" Rayan "),
                                       .message = QString(" Hello "),
                                       .title = QString(" Wedding ")})
            << with({{"event_type", "vip"}, {"title", "Wedding"}, {"message", "Hello"}, {"contact_first_name", "Rayan"},
                     {"contact_last_name", "Al-Hamdan"}, {"contact_phone", "+966 55 123 0987"},
                     {"contact_email", "r@x.sa"}, {"groom_name", "Rayan"}, {"bride_name", "Lujain"},
                     {"bride_phone", "+966500000001"}});
    }
    void requestBody()
    {
        QFETCH(ClientDetails, details);
        QFETCH(QJsonObject, expected);
        QCOMPARE(PublicBookingMapper().requestToJson(sessionChoice(), details, WireZone::named(QString("Asia/Riyadh"))),
                 expected);
    }

    // Two links opened one after the other, one venue in Berlin (summer time from 29 March 2026)
    // and one in Riyadh: each estimate travels in its own venue's clock, whatever the device's.
    void zonesPerCode_data()
    {
        // Neither device zone shares an offset with Berlin or Riyadh, so a conversion that used
        // the device's clock would give a different starts_at.
        QTest::addColumn<QByteArray>("deviceZone");
        QTest::newRow("device in Chatham") << QByteArray("Pacific/Chatham");
        QTest::newRow("device in New York") << QByteArray("America/New_York");
    }
    void zonesPerCode()
    {
        QFETCH(QByteArray, deviceZone);
        // Held for the whole test, so opening the links and working out the estimates both happen
        // under the row's device zone.
        const DeviceZone device(deviceZone.constData());
        m_net->transport->reply("GET", "/book/BERLIN", 200, envelope(QJsonObject{{"booking_link", linkJson("BERLIN", "Europe/Berlin")}}));
        m_net->transport->reply("GET", "/book/RIYADH", 200, envelope(QJsonObject{{"booking_link", linkJson("RIYADH", "Asia/Riyadh")}}));
        // Both links are opened before the first estimate. Remembering just the latest zone would
        // send Berlin's hours on Riyadh's clock, and both links use the hall id "hall-1", so the
        // code has to be part of the key.
        const PublicBookingLink berlin = valueOf(OpenBookingLink(m_repository).call("BERLIN"));
        const PublicBookingLink riyadh = valueOf(OpenBookingLink(m_repository).call("RIYADH"));
        // The reply is scripted for two calls, since Berlin is asked for a winter and a summer
        // estimate.
        m_net->transport->reply("POST", "/book/BERLIN/quote", 200, envelope(QJsonObject{{"quote", quoteJson()}}), {}, 2);
        m_net->transport->reply("POST", "/book/RIYADH/quote", 200, envelope(QJsonObject{{"quote", quoteJson()}}));

        // 20:00–23:00 in Berlin: UTC+1 in winter, UTC+2 from the last Sunday of March.
        ClientChoice winter = hourlyChoice(LocalTime(20, 0), LocalTime(23, 0));
        winter.date = QDate(2026, 3, 28);
        // The day of the change itself. Clocks move in the early morning, so 20:00 that evening is
        // already on summer time.
        ClientChoice summer = winter.copyWith({.date = QDate(2026, 3, 29)});
        QCOMPARE(valueOf(EstimateChoice(m_repository).call(berlin, winter)).totals.total, Money(115000, bookSar));
        valueOf(EstimateChoice(m_repository).call(berlin, summer));
        valueOf(EstimateChoice(m_repository).call(riyadh, winter));
        const QList<HttpRequest> sent = m_net->transport->requests();
        // Two openings and three estimates. The estimates are at positions 2 to 4, in the order of
        // the calls above.
        QCOMPARE(sent.size(), 5);
        const auto startOf = [](const HttpRequest &request) {
            return request.body.json()->toObject().value("starts_at").toString();
        };
        // One wall time gives three instants: 20:00 less one hour is 19:00Z in winter Berlin, less
        // two is 18:00Z a day later, and less three is 17:00Z in Riyadh.
        QCOMPARE(startOf(sent.at(2)), "2026-03-28T19:00:00Z");
        QCOMPARE(startOf(sent.at(3)), "2026-03-29T18:00:00Z");
        QCOMPARE(startOf(sent.at(4)), "2026-03-28T17:00:00Z");
        // Opening Riyadh afterwards has not replaced what is kept for Berlin.
        QCOMPARE(m_repository->zoneOf(berlin, QString("hall-1"))->name(), std::optional<QString>("Europe/Berlin"));
    }

    // A venue whose zone is not known, or a link never opened here: no estimate, no request and no
    // month is worked out with the computer's zone; nothing is sent.
    void neverAGuessedZone()
    {
        // A zone name that no time zone database lists, so it cannot be resolved although the
        // answer is otherwise good.
        m_net->transport->reply("GET", "/book/NOZONE", 200,
                                envelope(QJsonObject{{"booking_link", linkJson("NOZONE", "Mars/Olympus")}}));
        const PublicBookingLink link = valueOf(OpenBookingLink(m_repository).call("NOZONE"));
        // Opening still succeeds and the venue is kept. The unknown zone matters once something
        // has to be converted.
        QCOMPARE(link.venues.size(), 1);
        // A session body holds no instants, yet it is refused too: the zone is required for any
        // estimate, not just for one with hours.
        const FailurePtr estimate = failureOf(EstimateChoice(m_repository).call(link, sessionChoice()));
        QCOMPARE(estimate->kind(), FailureKind::unknown);
        // The kind is the general "unknown", so the code is what tells this refusal apart from
        // other unexpected failures.
        QCOMPARE(estimate->code(), std::optional<QString>("VENUE_ZONE_UNKNOWN"));
        QCOMPARE(failureOf(SendClientRequest(m_repository).call(link, sessionChoice(), goodDetails()))->code(),
                 std::optional<QString>("VENUE_ZONE_UNKNOWN"));
        QCOMPARE(failureOf(LoadHallCalendar(m_repository).call(link, "hall-1", QDate(2026, 3, 1)))->code(),
                 std::optional<QString>("VENUE_ZONE_UNKNOWN"));

        // The same link's record in another repository, which never opened it.
        PublicBookingRepositoryImpl fresh(std::make_shared<RestPublicBookingRemoteDataSource>(m_net->pipeline->api()));
        QCOMPARE(failureOf(fresh.quote(link, sessionChoice()))->code(), std::optional<QString>("VENUE_ZONE_UNKNOWN"));
        // The opening is the single request on record; none of the four refused calls reached the
        // transport.
        QCOMPARE(m_net->transport->requests().size(), 1);
    }

    // Invalid choices and details stop before any request, with every collected field.
    void refusedBeforeAnyRequest()
    {
        m_net->transport->reply("GET", "/book/RIYADH", 200, envelope(QJsonObject{{"booking_link", linkJson("RIYADH", "Asia/Riyadh")}}));
        const PublicBookingLink link = valueOf(OpenBookingLink(m_repository).call("RIYADH"));
        // Two faults at once: a session the hall does not list, and 400 guests where 300 is the
        // most.
        const FailurePtr guests = failureOf(EstimateChoice(m_repository).call(link, sessionChoice("ses-other", 400)));
        const auto validation = std::static_pointer_cast<const ValidationFailure>(guests);
        // The failure presents the guests as its main field and still holds the session's reason,
        // so a form can mark both.
        QCOMPARE(validation->field(), std::optional<QString>("guests"));
        QCOMPARE(validation->reasonFor("sessionId"), std::optional(ValidationReason::invalidFormat));
        // The choice is good here and just the phone is wrong, which shows that sending checks the
        // details as well as the choice.
        const FailurePtr details =
            failureOf(SendClientRequest(m_repository).call(link, sessionChoice(), goodDetails().copyWith({.phone = QString("x")})));
        QCOMPARE(std::static_pointer_cast<const ValidationFailure>(details)->field(), std::optional<QString>("contactPhone"));
        QCOMPARE(m_net->transport->requests().size(), 1);
    }

    // A closed link: no currency, so no venue; its items and estimate send their request and then
    // fail with the "closed" conflict. Opened open first, its venue's zone outlives the closing.
    void closedLink()
    {
        // The closed answer still lists its venue and hall. The reader has to leave them out
        // because, without a currency, their prices cannot be expressed.
        QJsonObject closed = linkJson("SHUT", "Asia/Riyadh");
        closed.insert("status", bookLookupJson(1, "Off"));
        closed.insert("currency", QJsonValue());
        closed.insert("request_token", "st-done");
        // Two replies for one path are handed out in the order scripted: the first opening sees
        // the link open, the second sees it closed.
        m_net->transport->reply("GET", "/book/SHUT", 200, envelope(QJsonObject{{"booking_link", linkJson("SHUT", "Asia/Riyadh")}}));
        m_net->transport->reply("GET", "/book/SHUT", 200, envelope(QJsonObject{{"booking_link", closed}}));
        const PublicBookingLink open = valueOf(OpenBookingLink(m_repository).call("SHUT"));
        const PublicBookingLink link = valueOf(OpenBookingLink(m_repository).call("SHUT"));
        QCOMPARE(link.status, BookingLinkStatus::off);
        QVERIFY(!link.isOpen());
        QCOMPARE(link.organizationName, "Al Noor");
        // A closed link keeps what the visitor can still use, such as the organization's name and
        // the token that leads to the sent request.
        QCOMPARE(link.requestToken, std::optional<QString>("st-done"));
        QVERIFY(link.venues.isEmpty());
        QVERIFY(!link.currency);

        // The server answers with success, so the conflict checked below is raised on this side,
        // after the answer arrives.
        m_net->transport->reply("GET", "/book/SHUT/halls/hall-1/items", 200, envelope(QJsonObject{{"catalog_items", QJsonArray()}}));
        const FailurePtr items = failureOf(LoadLinkItems(m_repository).call(link, "hall-1"));
        QCOMPARE(items->kind(), FailureKind::conflict);
        QCOMPARE(items->code(), std::optional<QString>("CONFLICT"));
        QCOMPARE(items->message(), std::optional<QString>("closed"));
        QCOMPARE(m_net->transport->count("GET", "/book/SHUT/halls/hall-1/items"), 1);

        // Its estimate, with the page's record of the hall from when the link was open.
        PublicBookingLink stale = link;
        stale.venues = open.venues;
        m_net->transport->reply("POST", "/book/SHUT/quote", 200, envelope(QJsonObject{{"quote", quoteJson()}}));
        QCOMPARE(failureOf(EstimateChoice(m_repository).call(stale, sessionChoice()))->message(),
                 std::optional<QString>("closed"));
        // The estimate did go out once: the failure comes from the answer's side and not from
        // validation or a missing zone.
        QCOMPARE(m_net->transport->count("POST", "/book/SHUT/quote"), 1);
    }

    // The link's halls as spaces: hourly terms only when hired by the hour with a rate, 1 to 24
    // hours when the server names no bounds; blanks are none.
    void linkReader()
    {
        QJsonObject answer = linkJson("READ", "Asia/Riyadh");
        // Qt's JSON values are copies, so the venue taken out here must be put back into the
        // answer after its halls are replaced; otherwise the changes would be lost.
        QJsonObject venue = answer.value("venues").toArray().first().toObject();
        // Keeps its rate of 800 but loses the flag, so a rate alone must not make a hall hired by
        // the hour.
        QJsonObject rateOnly = hallJson("hall-rate", "Rate only");
        rateOnly.remove("hourly_enabled");
        // One bound is null and the other has no key at all; both must count as "not named" and
        // give 1 and 24.
        QJsonObject noBounds = hallJson("hall-open", "No bounds");
        noBounds.insert("hourly_min_hours", QJsonValue());
        noBounds.remove("hourly_max_hours");
        venue.insert("halls", QJsonArray{hallJson("hall-1", "Hall"), rateOnly, noBounds});
        answer.insert("venues", QJsonArray{venue});
        // The missing last name is expected as empty text, while the blank e-mail is expected as
        // no value.
        answer.insert("contact", QJsonObject{{"first_name", "Noura"}, {"last_name", QJsonValue()}, {"phone", "+966500000002"}, {"email", " "}});
        m_net->transport->reply("GET", "/book/READ", 200, envelope(QJsonObject{{"booking_link", answer}}));
        const PublicBookingLink link = valueOf(OpenBookingLink(m_repository).call("READ"));
        QCOMPARE(link.currency, std::optional(bookSar));
        QCOMPARE(link.contact, std::optional(LinkContact{"Noura", "", "+966500000002", std::nullopt}));
        const OfferedVenue &offered = link.venues.first();
        QCOMPARE(offered.city, std::optional<QString>("Riyadh"));
        QCOMPARE(offered.address, std::nullopt);
        const OfferedHall &hall = offered.halls.at(0);
        QCOMPARE(hall.space.ref, (SpaceRef{SpaceKind::hall, "hall-1"}));
        QCOMPARE(hall.space.hallIds, QStringList{"hall-1"});
        // The answer carries no turnover time, so the space gets zero.
        QCOMPARE(hall.space.turnoverBufferMinutes, 0);
        // Amounts become minor units of the link's currency: 12500.5 with two decimals is 1250050,
        // and the hourly 800 is 80000.
        QCOMPARE(hall.space.sessions.first().price, Money(1250050, bookSar));
        QCOMPARE(hall.space.sessions.first().range, (DailyTimeRange{LocalTime(19, 0), LocalTime(1, 0)}));
        QCOMPARE(hall.space.hourly->rate, Money(80000, bookSar));
        QCOMPARE(hall.description, std::nullopt);
        QCOMPARE(hall.images.size(), 1);
        QVERIFY(!offered.halls.at(1).space.hourly);
        QCOMPARE(offered.halls.at(2).space.hourly->minHours, 1);
        QCOMPARE(offered.halls.at(2).space.hourly->maxHours, 24);
    }

    // Items become catalog items in the link's currency; an unknown kind or unit drops the item,
    // an extra without a unit is dropped, a guest range needs both bounds.
    void itemsReader()
    {
        m_net->transport->reply("GET", "/book/RIYADH", 200, envelope(QJsonObject{{"booking_link", linkJson("RIYADH", "Asia/Riyadh")}}));
        const PublicBookingLink link = valueOf(OpenBookingLink(m_repository).call("RIYADH"));
        // Gives every item the same extras, included dishes and a least of 100 guests without a
        // most. Differences in the result therefore come from the kind and unit passed in, or from
        // what the package adds.
        const auto item = [](const QString &id, const QJsonValue &kind, const QJsonValue &unit) {
            return QJsonObject{{"id", id},
                               {"kind", kind},
                               {"name", "Item " + id},
                               {"description", QJsonValue()},
                               {"price", 240.5},
                               {"price_unit", unit},
                               {"images", QJsonArray()},
                               {"included_items", QJsonArray{"Kabsa", "Salads"}},
                               {"extras", QJsonArray{QJsonObject{{"name", "Ouzi"}, {"price", 40}, {"price_unit", bookLookupJson(1, "Per guest")}},
                                                     QJsonObject{{"name", "Loose"}, {"price", 1}, {"price_unit", QJsonValue()}},
                                                     QJsonObject{{"name", "Strange"}, {"price", 1}, {"price_unit", bookLookupJson(9, "?")}}}},
                               {"min_guests", 100},
                               {"max_guests", QJsonValue()}};
        };
        // With 400 added, the package has both bounds and becomes a range of 100 to 400; the food
        // item keeps the same 100 without a most and gets no range.
        QJsonObject package = item("pkg", bookLookupJson(3, "Packages"), bookLookupJson(0, "Flat"));
        package.insert("max_guests", 400);
        // Of the six, two fall out for their kind (an unknown id and a null) and one for its unit.
        // Kinds 0, 2 and 3 remain as food, service and package.
        const QJsonArray items{item("food", bookLookupJson(0, "Food"), bookLookupJson(1, "Per guest")),
                               item("odd-kind", bookLookupJson(7, "?"), bookLookupJson(1, "Per guest")),
                               item("odd-unit", bookLookupJson(1, "Drinks"), bookLookupJson(8, "?")),
                               item("no-kind", QJsonValue(), bookLookupJson(0, "Flat")),
                               item("dj", bookLookupJson(2, "Services"), bookLookupJson(2, "Per hour")),
                               package};
        m_net->transport->reply("GET", "/book/RIYADH/halls/hall-1/items", 200, envelope(QJsonObject{{"catalog_items", items}}));
        const QList<CatalogItem> read = valueOf(LoadLinkItems(m_repository).call(link, "hall-1"));
        QStringList ids;
        for (const CatalogItem &one : read)
            ids << one.id;
        // Dropped items leave no gap and do not fail the whole list; the others keep the server's
        // order.
        QCOMPARE(ids, (QStringList{"food", "dj", "pkg"}));
        const CatalogItem &food = read.at(0);
        QCOMPARE(food.details.price, (Price{Money(24050, bookSar), PricingUnit::perGuest}));
        const auto &menu = std::get<FoodSpecifics>(food.details.specifics);
        QCOMPARE(menu.included, (QStringList{"Kabsa", "Salads"}));
        // Of the three extras just "Ouzi" has a unit the reader knows. "Loose" has none and
        // "Strange" has id 9, so both are dropped while their item stays.
        QCOMPARE(menu.extras, (QList<CatalogExtra>{CatalogExtra{"Ouzi", Price{Money(4000, bookSar), PricingUnit::perGuest}}}));
        QCOMPARE(menu.guests, std::nullopt);
        // The answer says nothing about who provides the service, so the reader settles on
        // in-house.
        QVERIFY(std::get<ServiceSpecifics>(read.at(1).details.specifics).serviceProvider == ServiceProvider::inHouse);
        QCOMPARE(std::get<PackageSpecifics>(read.at(2).details.specifics).guests, std::optional(GuestRange{100, 400}));
        // The answer has neither prices per hall nor a cost, so these fields of the catalog item
        // stay empty.
        QVERIFY(read.at(2).details.hallPrices.isEmpty());
        QCOMPARE(read.at(2).details.cost, std::nullopt);
    }

    // The sent request: an estimate only with a currency, an item without a quantity counts 1.
    void sentReader()
    {
        m_net->transport->reply("GET", "/book/requests/st-abc", 200, envelope(QJsonObject{{"booking_request", sentJson()}}));
        const SentRequest sent = valueOf(LoadRequestStatus(m_repository).call("st-abc"));
        QCOMPARE(sent.number, "RQ-3100");
        QCOMPARE(sent.status, MarketRequestStatus::pending);
        // The instants are turned back into the venue's clock with the zone named in the answer
        // itself; no link has been opened here. 16:00Z and 22:00Z become 19:00 and 01:00, and the
        // date stays the 16th.
        QCOMPARE(sent.window, (EventWindow{QDate(2026, 3, 16), DailyTimeRange{LocalTime(19, 0), LocalTime(1, 0)}}));
        QCOMPARE(sent.title, std::nullopt);
        // The first item's quantity is null and counts as one.
        QCOMPARE(sent.items.at(0).quantity, 1);
        QCOMPARE(sent.items.at(1).extras, QStringList{"Covers"});
        QCOMPARE(sent.estimate, std::optional(Money(115025, bookSar)));

        // The total of 1150.25 is still in this answer, but without a currency it has no meaning
        // as money, so the estimate must be empty and the read must still succeed.
        QJsonObject noCurrency = sentJson();
        noCurrency.insert("currency", QJsonValue());
        noCurrency.insert("status", bookLookupJson(9, "Archived"));
        m_net->transport->reply("GET", "/book/requests/st-abc", 200, envelope(QJsonObject{{"booking_request", noCurrency}}));
        const SentRequest bare = valueOf(LoadRequestStatus(m_repository).call("st-abc"));
        QCOMPARE(bare.estimate, std::nullopt);
        QCOMPARE(bare.status, MarketRequestStatus::unknown);
        // An unknown status keeps the server's name beside it, so there is still something to
        // show.
        QCOMPARE(bare.unknownStatusName, std::optional<QString>("Archived"));

        // A missing answer object or a wrong event type fails the read, naming the key.
        QJsonObject broken = sentJson();
        // Text where an id and name object belongs. Unlike an unknown id, a wrong shape is not
        // tolerated and fails the whole read.
        broken.insert("event_type", "Wedding");
        m_net->transport->reply("GET", "/book/requests/st-abc", 200, envelope(QJsonObject{{"booking_request", broken}}));
        const FailurePtr failure = failureOf(LoadRequestStatus(m_repository).call("st-abc"));
        QCOMPARE(failure->kind(), FailureKind::unknown);
        // The name of the key sits in the cause's message, which shows where in the answer the
        // reading stopped.
        QVERIFY(std::static_pointer_cast<const UnknownFailure>(failure)->cause()->message().contains("event_type"));
    }

    // Codes, halls and tokens go into the path as one segment each; an empty one is never sent;
    // the month travels as "YYYY-MM"; an unknown code is a missing link.
    void paths()
    {
        // The slash becomes %2F and the space %20. Left as it was, the slash would split the code
        // into two path segments and address something else.
        m_net->transport->reply("GET", "/book/a%2Fb%20c", 404, errorBody("NOT_FOUND", "This booking link doesn’t exist."));
        QCOMPARE(failureOf(OpenBookingLink(m_repository).call("a/b c"))->kind(), FailureKind::notFound);
        // An empty code would leave a path ending in "/book/". It fails before sending, and the
        // check for unscripted requests at the end would show it if it did not.
        QCOMPARE(failureOf(OpenBookingLink(m_repository).call(""))->kind(), FailureKind::unknown);
        QCOMPARE(failureOf(LoadRequestStatus(m_repository).call(""))->kind(), FailureKind::unknown);

        m_net->transport->reply("GET", "/book/RIYADH", 200, envelope(QJsonObject{{"booking_link", linkJson("RIYADH", "Asia/Riyadh", "h/1")}}));
        const PublicBookingLink link = valueOf(OpenBookingLink(m_repository).call("RIYADH"));
        m_net->transport->reply("GET", "/book/RIYADH/halls/h%2F1/calendar", 200,
                                envelope(QJsonObject{{"calendar", QJsonObject{{"days", QJsonArray{QJsonObject{
                                    {"date", "2026-03-01"},
                                    {"state", bookLookupJson(1, "Partly booked")},
                                    {"sessions", QJsonArray{QJsonObject{{"session_id", "ses-evening"}, {"state", bookLookupJson(7, "?")}}}},
                                    {"busy", QJsonArray{QJsonObject{{"starts_at", "2026-03-01T19:00:00Z"}, {"ends_at", "2026-03-01T23:00:00Z"}}}}}}}}}}));
        // Any day stands for its month: 20 March is sent as "2026-03".
        const HallCalendar month = valueOf(LoadHallCalendar(m_repository).call(link, "h/1", QDate(2026, 3, 20)));
        QCOMPARE(ownQuery(m_net->transport->requests().last()), (QueryItems{{"month", "2026-03"}}));
        const CalendarDay day = *month.day(QDate(2026, 3, 1));
        QCOMPARE(day.state, DayState::partlyBooked);
        // An unknown session state is kept as "unknown" and not dropped, so the session still
        // appears on the day.
        QCOMPARE(day.sessions.value("ses-evening"), DayState::unknown);
        // 22:00 to 02:00 on the venue's clock: the end on the next day.
        QCOMPARE(day.busy.first().start.time(), QTime(22, 0));
        // 23:00Z is 02:00 on 2 March in Riyadh, so the end needs its own date and cannot borrow
        // the start's.
        QCOMPARE(day.busy.first().end.date(), QDate(2026, 3, 2));
        // No request went to a path without a scripted answer, which covers both the escaping and
        // the two empty calls above.
        QCOMPARE(m_net->transport->unscripted(), QStringList());
    }

    // Sent without the member's authorization even while a member is signed in; a refusal never
    // ends the member's session.
    void withoutTheMembersAuthorization()
    {
        m_net->storeRefreshToken("refresh-1");
        // Waits for the tokens to be stored before the first call, so a member really is signed in
        // when the requests go out.
        settle(m_net->tokens->save("access-1", "refresh-1"));
        m_net->transport->reply("GET", "/book/RIYADH", 200, envelope(QJsonObject{{"booking_link", linkJson("RIYADH", "Asia/Riyadh")}}));
        // A 401 on a member's own call could lead to a token refresh. Here it must come back as a
        // plain failure.
        m_net->transport->reply("POST", "/book/RIYADH/requests", 401, errorBody("UNAUTHORIZED", "No."));
        const PublicBookingLink link = valueOf(OpenBookingLink(m_repository).call("RIYADH"));
        QCOMPARE(failureOf(SendClientRequest(m_repository).call(link, sessionChoice(), goodDetails()))->kind(),
                 FailureKind::unauthorized);
        // Looks at the opening and the sending alike, since each request has to go without the
        // header.
        for (const HttpRequest &request : m_net->transport->requests())
            QVERIFY2(!request.headers.contains("Authorization"), qPrintable(request.describe()));
        // No refresh was attempted, and the access token checked below is still the one saved at
        // the start.
        QCOMPARE(m_net->transport->count("POST", "/auth/refresh"), 0);
        QCOMPARE(m_net->tokens->accessToken(), std::optional<QString>("access-1"));
    }

    // The helper derives its rows from this good answer and fills the "answer" column that the
    // test fetches.
    void hostileLink_data() { addHostileAnswerRows(linkJson("HOSTILE", "Asia/Riyadh")); }
    void hostileLink()
    {
        QFETCH(QJsonObject, answer);
        m_net->transport->reply("GET", "/book/HOSTILE", 200, envelope(QJsonObject{{"booking_link", answer}}));
        // No row expects a particular value; the outcome only has to pass isTypedOutcome. The
        // repository is called directly, without a use case between it and the check.
        QVERIFY(isTypedOutcome(settle(m_repository->open("HOSTILE"))));
    }

    // The same treatment for the sent request's answer, which is read without any link and brings
    // its own zone and currency.
    void hostileSent_data() { addHostileAnswerRows(sentJson()); }
    void hostileSent()
    {
        QFETCH(QJsonObject, answer);
        m_net->transport->reply("GET", "/book/requests/st-abc", 200, envelope(QJsonObject{{"booking_request", answer}}));
        QVERIFY(isTypedOutcome(settle(m_repository->status("st-abc"))));
    }

private:
    // Declared before the repository, so if cleanup has not run, C++ destroys the members in
    // reverse and the repository still goes first.
    std::unique_ptr<TestPipeline> m_net;
    // Shared because each use case is constructed with it. It also holds the zones learned from
    // opened links, so a test must go through this same instance to use them.
    std::shared_ptr<PublicBookingRepositoryImpl> m_repository;
};

// A class with Q_OBJECT defined in a .cpp file needs its generated moc file included after the
// class, as below; without it the meta-object code that finds the test slots would be missing.
VELMORA_TEST_CLASS(PublicBookingDataTest)
#include "public_booking_data_test.moc"
