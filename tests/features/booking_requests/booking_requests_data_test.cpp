// Booking requests from the wire to the use cases: the reader and the mapper (statuses, channels
// and actions the client does not know, what a request may leave out, bad answers failing the
// read), the accept and decline bodies and the checks that stop them before any request, the list
// query, the zone each request is read in, the venue memory of one session, the clashes of a
// refused accept read from either place the server puts them, and the pending count.

#include "features/booking_requests/data/market_request_repository_impl.h"
#include "features/booking_requests/domain/market_request_use_cases.h"
#include "network/data_exception.h"
#include "support/network/settled_result.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

// Column types of the data tables below. addColumn keeps each cell in a QVariant and QFETCH takes
// it out again by type, so the meta-type system has to know them. The macro stands at global
// scope, before the anonymous namespace, which is why the enums and structs are spelled with
// velmora::.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<ValidationReason>)
Q_DECLARE_METATYPE(velmora::MarketRequestStatus)
Q_DECLARE_METATYPE(velmora::RequestChannel)
Q_DECLARE_METATYPE(velmora::AcceptRequestInput)
Q_DECLARE_METATYPE(velmora::MarketRequestFilter)

namespace {

// The 2 is the number of decimal places: a wire total of 1250.5 becomes 125050 minor units in
// readsARequest.
const Currency requestSar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// The id is a QJsonValue rather than an int, so that a row can also send an id of the wrong type,
// such as the text "x" among the allowed actions.
QJsonObject requestLookup(const QJsonValue &id, const QString &name)
{
    return QJsonObject{{"id", id}, {"name", name}};
}

// A waiting link request as the server sends it, every key present. The event runs 19:00–01:00
// in Riyadh (16:00–22:00 UTC).
QJsonObject linkRequestJson()
{
    // Some values are odd on purpose and readsARequest depends on them: the match's e-mail is one
    // blank, the second item has a quantity of 2.9 and neither "hours" nor "extras", and the
    // bride's phone is null. Tidying them up would take away cases that are checked there.
    return QJsonObject{
        {"id", "req/1"},
        {"number", "RQ-3001"},
        {"status", requestLookup(0, "Pending")},
        {"venue_id", "ven-palace"},
        {"venue_name", "Al Noor Palace"},
        {"hall_id", "hall-crystal"},
        {"hall_name", "Crystal Hall"},
        {"event_date", "2026-03-16"},
        {"starts_at", "2026-03-16T16:00:00Z"},
        {"ends_at", "2026-03-16T22:00:00Z"},
        {"session_id", "ses-crystal-evening"},
        {"session_name", "Evening"},
        {"event_type", requestLookup(0, "Wedding")},
        {"guests", 420},
        {"message", "Is the evening still free?"},
        {"contact_first_name", "Rayan"},
        {"contact_last_name", "Al-Hamdan"},
        {"contact_phone", "+966551230987"},
        {"contact_email", "rayan@example.sa"},
        {"groom_name", "Rayan Al-Hamdan"},
        {"groom_phone", "+966551230987"},
        {"bride_name", "Lujain"},
        {"bride_phone", QJsonValue()},
        {"expires_at", "2026-03-12T18:40:00Z"},
        {"decided_at", QJsonValue()},
        {"decided_by_name", QJsonValue()},
        {"decline_reason", QJsonValue()},
        {"cancel_reason", QJsonValue()},
        {"booking_id", QJsonValue()},
        {"booking_reference", QJsonValue()},
        {"customer_id", QJsonValue()},
        {"allowed_actions", QJsonArray{requestLookup(0, "Accept"), requestLookup(1, "Decline")}},
        {"created_at", "2026-03-09T18:40:00Z"},
        {"conflicts", QJsonArray{QJsonObject{{"type", requestLookup(0, "Booking")},
                                             {"label", "BK-1071"},
                                             {"starts_at", "2026-03-16T16:00:00Z"},
                                             {"ends_at", "2026-03-16T22:00:00Z"},
                                             {"space_name", "Crystal Hall"}}}},
        {"customer_match", QJsonObject{{"id", "cus-rayan"}, {"name", "Rayan Al-Hamdan"}, {"phone", "+966551230987"},
                                       {"email", " "}}},
        {"channel", requestLookup(1, "Booking link")},
        {"booking_link_id", "lnk-crystal-weddings"},
        {"booking_link_name", "Crystal Hall weddings"},
        {"title", "Al-Hamdan wedding"},
        {"items", QJsonArray{QJsonObject{{"item_id", "cat-1"}, {"name", "Royal Dinner Buffet"}, {"quantity", 1},
                                         {"hours", QJsonValue()}, {"extras", QJsonArray{"Kunafa station"}}},
                             QJsonObject{{"item_id", "cat-2"}, {"name", "Gold Chiavari Chairs"}, {"quantity", 2.9}}}},
        {"estimated_total", 1250.5},
        {"language", "ar"},
        {"status_token", "st-hamdan"},
    };
}

// Takes the object by value, so the caller's copy stays as it was. Changes work on top-level keys
// only: a change of "items" replaces the whole list and does not merge into it.
QJsonObject withChanges(QJsonObject json, const QJsonObject &changes, const QStringList &removed = {})
{
    // Inserting a key that is already there overwrites it, so one call serves both to alter and to
    // add.
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        json.insert(it.key(), it.value());
    // Removal comes after the changes, so a key named in both ends up absent. Absent and null are
    // different inputs for the reader, which is why a null goes through the changes and a missing
    // key through this list.
    for (const QString &key : removed)
        json.remove(key);
    return json;
}

// Runs the reader and the mapper directly, without repository or transport. The zone and currency
// are fixed here, so rows using this helper do not depend on the organization context, and no
// failure is caught on the way.
MarketRequest mapped(const QJsonObject &json)
{
    return MarketRequestMapper{}.toDomain(MarketRequestModel::fromJson(json), WireZone::named(QStringLiteral("Asia/Riyadh")),
                                          requestSar);
}

// Turns a validation result into one comparable value for a single field. A null failure means
// valid input and gives nullopt, and so does a failure that concerns other fields only; the first
// entry for the field wins.
std::optional<ValidationReason> reasonFor(const ValidationFailurePtr &failure, const QString &key)
{
    if (failure) {
        for (const auto &[field, reason] : failure->reasons()) {
            if (field == key)
                return reason;
        }
    }
    return std::nullopt;
}

// The answer shape shared by reading and declining: the request sits under "booking_request"
// inside the envelope. An accept answers with two objects and builds its own body.
QByteArray oneRequest(const QJsonObject &request)
{
    return envelope(QJsonObject{{"booking_request", request}});
}

// The code and message stay the same for each clash row; only the details vary, since the place of
// the conflict list is what clashOfAnAccept is about.
QByteArray clash(const QJsonObject &details)
{
    return errorBody(QStringLiteral("BOOKING_CONFLICT"), QStringLiteral("The hall is taken at that time."), std::nullopt,
                     details);
}

// Two different kinds, so that order and mapping both show: type id 0 becomes a booking and 2
// becomes equipment. Only the equipment entry has "available", and neither carries times, so a
// clash has to be readable without them.
QJsonArray clashingBooking()
{
    return QJsonArray{QJsonObject{{"type", requestLookup(0, "Booking")}, {"label", "BK-1071"},
                                  {"space_name", "Crystal Hall"}},
                      QJsonObject{{"type", requestLookup(2, "Equipment")}, {"label", "LED Screen"}, {"available", 1}}};
}

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per row,
// with init() and cleanup() around every row. No scripted reply or remembered venue therefore
// passes from one row to the next.
class BookingRequestsDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        // The session begins with a stored refresh token, so the pipeline has a way to get an
        // access token before the call under test. Without this reply a refresh would count as an
        // unscripted request and fail cleanup().
        m_net->transport->reply("POST", "/auth/refresh", 200, tokensBody("access", "refresh2"), {}, -1);
        m_net->storeRefreshToken(QStringLiteral("refresh"));
        // The test and the repository share this one context, so a later clear() or zone change in
        // a test reaches the repository at once.
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(requestSar);
        // The organization in Cairo, the palace in Riyadh: a time read in the wrong one is an hour off.
        m_context->setTimeZone(QStringLiteral("Africa/Cairo"));
        // Only the palace gets a zone of its own. "ven-seaside" in listQuery has none and so falls
        // back to the organization's Cairo time.
        m_context->venueZone(QStringLiteral("ven-palace"), QStringLiteral("Asia/Riyadh"));
        // Everything from the use case down to the transport is the real code; only the network
        // answers are scripted. Paths, bodies and mapping are thus checked together.
        m_repository = std::make_shared<MarketRequestRepositoryImpl>(
            std::make_shared<RestMarketRequestRemoteDataSource>(m_net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        // A request to a path or method without a scripted reply fails the test here, even when
        // the test's own checks passed. A wrongly built URL shows up by name in this message.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The repository goes first because its data source was built on the pipeline's api().
        m_repository.reset();
        m_net.reset();
    }

    // Every key into the record, read in the venue's zone; the id goes out as one path segment.
    void readsARequest()
    {
        // The id "req/1" holds a slash on purpose. Sent unescaped it would ask for
        // /booking-requests/req/1, which has no scripted reply.
        m_net->transport->reply("GET", "/booking-requests/req%2F1", 200, oneRequest(linkRequestJson()));
        const MarketRequest request = valueOf(GetMarketRequest(m_repository).call(QStringLiteral("req/1")));
        QCOMPARE(request.id, "req/1");
        QCOMPARE(request.number, "RQ-3001");
        QCOMPARE(request.status, MarketRequestStatus::pending);
        QCOMPARE(request.unknownStatusName, std::nullopt);
        QCOMPARE(request.venueName, "Al Noor Palace");
        QCOMPARE(request.hallName, "Crystal Hall");
        // The window keeps the date on which the event starts. 16:00 UTC is 19:00 in Riyadh
        // (UTC+3) and 22:00 UTC is 01:00 on the 17th, so the end is earlier than the start on the
        // clock and means the next day.
        QCOMPARE(request.window.date, QDate(2026, 3, 16));
        QCOMPARE(request.window.range.start, LocalTime(19, 0));
        QCOMPARE(request.window.range.end, LocalTime(1, 0));
        QCOMPARE(request.sessionId, std::optional<QString>("ses-crystal-evening"));
        QCOMPARE(request.sessionName, std::optional<QString>("Evening"));
        // The lookup id arrives as the number 0 and is kept as text here, unlike status and
        // channel ids, which are turned into enum values.
        QCOMPARE(request.eventType.id, "0");
        QCOMPARE(request.eventType.name, "Wedding");
        QCOMPARE(request.guests, 420);
        QCOMPARE(request.message, std::optional<QString>("Is the evening still free?"));
        QCOMPARE(request.contact, (RequestContact{"Rayan", "Al-Hamdan", "+966551230987", QString("rayan@example.sa")}));
        QCOMPARE(request.contact.name(), "Rayan Al-Hamdan");
        // The bride's null phone becomes an empty string, while the optional fields of the request
        // turn a null into nullopt.
        QCOMPARE(request.couple, (EventCouple{"Rayan Al-Hamdan", "+966551230987", "Lujain", QString()}));
        // Expiry and creation are instants, not venue wall-clock times: QDateTime compares the
        // moment itself, so these checks hold in whatever zone the value is expressed.
        QCOMPARE(request.expiresAt, QDateTime(QDate(2026, 3, 12), QTime(18, 40), Qt::UTC));
        QCOMPARE(request.decidedAt, std::nullopt);
        QCOMPARE(request.bookingId, std::nullopt);
        // A set, so the order in which the server lists the actions does not matter.
        QCOMPARE(request.allowedActions, (QSet<MarketRequestAction>{MarketRequestAction::accept, MarketRequestAction::decline}));
        QVERIFY(request.can(MarketRequestAction::accept));
        QVERIFY(!request.can(MarketRequestAction::cancel));
        QCOMPARE(request.createdAt, QDateTime(QDate(2026, 3, 9), QTime(18, 40), Qt::UTC));
        QCOMPARE(request.conflicts.size(), 1);
        QCOMPARE(request.conflicts.first().kind, ConflictKind::booking);
        QCOMPARE(request.conflicts.first().label, "BK-1071");
        QCOMPARE(request.conflicts.first().spaceName, std::optional<QString>("Crystal Hall"));
        // A blank e-mail of the match is none.
        QCOMPARE(request.customerMatch,
                 (std::optional<RequestCustomerMatch>(RequestCustomerMatch{"cus-rayan", "Rayan Al-Hamdan", "+966551230987", std::nullopt})));
        QCOMPARE(request.channel, RequestChannel::bookingLink);
        QCOMPARE(request.linkName, std::optional<QString>("Crystal Hall weddings"));
        QCOMPARE(request.title, std::optional<QString>("Al-Hamdan wedding"));
        // The quantity 2.9 is cut to 2, not rounded to 3. Hours are nullopt both when null (first
        // item) and when the key is absent (second item), and absent extras give an empty list.
        QCOMPARE(request.items, (QList<RequestedItem>{RequestedItem{"Royal Dinner Buffet", 1, std::nullopt, {"Kunafa station"}},
                                                      RequestedItem{"Gold Chiavari Chairs", 2, std::nullopt, {}}}));
        // 1250.5 with two decimal places is 125050 minor units.
        QCOMPARE(request.estimatedTotal, std::optional<Money>(Money(125050, requestSar)));
        QCOMPARE(request.language, "ar");
        QCOMPARE(request.statusToken, std::optional<QString>("st-hamdan"));
        // Reading a request also records its venue under the request's id. Tests further down
        // check that an accept does the same, that a list does not, and that clearing the context
        // forgets it.
        QCOMPARE(m_repository->rememberedVenue(QStringLiteral("req/1")), std::optional<QString>("ven-palace"));
    }

    // What a request may carry or leave out, one change at a time.
    void readsWhatARequestLeavesOut_data()
    {
        // Each row states every expected value, not just the one it changes, so a change that
        // spills over into another field fails too.
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<MarketRequestStatus>("status");
        QTest::addColumn<std::optional<QString>>("statusName");
        QTest::addColumn<RequestChannel>("channel");
        QTest::addColumn<bool>("canAccept");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("firstQuantity");
        const std::optional<QString> none;
        const std::optional<QString> message("Is the evening still free?");
        QTest::newRow("every status known") << QJsonObject{} << QStringList{} << MarketRequestStatus::pending << none
                                            << RequestChannel::bookingLink << true << message << "ar" << 1;
        // The fixture's allowed actions still list Accept, and can() follows them: an expired
        // status does not by itself take the action away.
        QTest::newRow("expired") << QJsonObject{{"status", requestLookup(4, "Expired")}} << QStringList{}
                                 << MarketRequestStatus::expired << none << RequestChannel::bookingLink << true << message
                                 << "ar" << 1;
        // Here the same list of allowed actions is overruled. With a status the client does not
        // know, can() answers false although the server named Accept.
        QTest::newRow("an unknown status keeps its name and allows nothing")
            << QJsonObject{{"status", requestLookup(9, "On hold")}} << QStringList{} << MarketRequestStatus::unknown
            << std::optional<QString>("On hold") << RequestChannel::bookingLink << false << message << "ar" << 1;
        // Channel is optional on the wire: an absent key and a null both read as velmora, while an
        // id that is present but not known reads as unknown.
        QTest::newRow("no channel: the marketplace") << QJsonObject{} << QStringList{"channel"}
                                                     << MarketRequestStatus::pending << none << RequestChannel::velmora
                                                     << true << message << "ar" << 1;
        QTest::newRow("a null channel: the marketplace")
            << QJsonObject{{"channel", QJsonValue()}} << QStringList{} << MarketRequestStatus::pending << none
            << RequestChannel::velmora << true << message << "ar" << 1;
        // Unlike an unknown status, an unknown channel leaves the allowed actions in force.
        QTest::newRow("an unknown channel") << QJsonObject{{"channel", requestLookup(7, "Partner")}} << QStringList{}
                                            << MarketRequestStatus::pending << none << RequestChannel::unknown << true
                                            << message << "ar" << 1;
        // Neither the unknown id 5 nor the text id "x" fails the read; both are dropped and Accept
        // survives. A new server action thus does not stop the client from showing the request.
        QTest::newRow("unknown actions are skipped")
            << QJsonObject{{"allowed_actions", QJsonArray{requestLookup(0, "Accept"), requestLookup(5, "Archive"),
                                                          requestLookup("x", "X")}}}
            << QStringList{} << MarketRequestStatus::pending << none << RequestChannel::bookingLink << true << message
            << "ar" << 1;
        // A missing list means that nothing is allowed, and is not treated as a malformed answer.
        QTest::newRow("no actions") << QJsonObject{} << QStringList{"allowed_actions"} << MarketRequestStatus::pending
                                    << none << RequestChannel::bookingLink << false << message << "ar" << 1;
        // A message of blanks counts as none, and a null language falls back to "en".
        QTest::newRow("a blank message and a null language")
            << QJsonObject{{"message", "   "}, {"language", QJsonValue()}} << QStringList{}
            << MarketRequestStatus::pending << none << RequestChannel::bookingLink << true << none << "en" << 1;
        // An absent quantity counts as 1.
        QTest::newRow("an item without a quantity")
            << QJsonObject{{"items", QJsonArray{QJsonObject{{"item_id", "cat-1"}, {"name", "Buffet"}}}}} << QStringList{}
            << MarketRequestStatus::pending << none << RequestChannel::bookingLink << true << message << "ar" << 1;
        QTest::newRow("a quantity of 2.9")
            << QJsonObject{{"items", QJsonArray{QJsonObject{{"item_id", "cat-1"}, {"name", "Buffet"}, {"quantity", 2.9}}}}}
            << QStringList{} << MarketRequestStatus::pending << none << RequestChannel::bookingLink << true << message
            << "ar" << 2;
    }
    void readsWhatARequestLeavesOut()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QStringList, removed);
        QFETCH(MarketRequestStatus, status);
        QFETCH(std::optional<QString>, statusName);
        QFETCH(RequestChannel, channel);
        QFETCH(bool, canAccept);
        QFETCH(std::optional<QString>, message);
        QFETCH(QString, language);
        QFETCH(int, firstQuantity);
        // Only the mapped record matters here, so the rows skip the network. The last check reads
        // items.first(), so a row that changes "items" must keep at least one entry.
        const MarketRequest request = mapped(withChanges(linkRequestJson(), changes, removed));
        QCOMPARE(request.status, status);
        QCOMPARE(request.unknownStatusName, statusName);
        QCOMPARE(request.channel, channel);
        QCOMPARE(request.can(MarketRequestAction::accept), canAccept);
        QCOMPARE(request.message, message);
        QCOMPARE(request.language, language);
        QCOMPARE(request.items.first().quantity, firstQuantity);
    }

    // A value of the wrong shape fails the whole read, naming the key.
    void malformedRequestFails_data()
    {
        // Each row expects the exact text of the read error. A missing key is reported as "got
        // null", the same as a key sent as null.
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QString>("message");
        QTest::newRow("an item without its id")
            << QJsonObject{{"items", QJsonArray{QJsonObject{{"name", "Buffet"}}}}} << QStringList{}
            << "Expected \"item_id\" to be a string, got null.";
        QTest::newRow("guests as text") << QJsonObject{{"guests", "many"}} << QStringList{}
                                        << "Expected \"guests\" to be a number, got string.";
        QTest::newRow("no expiry") << QJsonObject{} << QStringList{"expires_at"}
                                   << "Expected \"expires_at\" to be a string, got null.";
        QTest::newRow("a match without a phone")
            << QJsonObject{{"customer_match", QJsonObject{{"id", "cus-1"}, {"name", "Rayan"}}}} << QStringList{}
            << "Expected \"phone\" to be a string, got null.";
        QTest::newRow("a conflict without a label")
            << QJsonObject{{"conflicts", QJsonArray{QJsonObject{{"type", requestLookup(0, "Booking")}}}}} << QStringList{}
            << "Expected \"label\" to be a string, got null.";
        // The total may be null, so its message names both accepted types, whereas required fields
        // such as "guests" name just one.
        QTest::newRow("a total as text") << QJsonObject{{"estimated_total", "1250"}} << QStringList{}
                                         << "Expected \"estimated_total\" to be a number or null, got string.";
    }
    void malformedRequestFails()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QStringList, removed);
        QFETCH(QString, message);
        // This goes through the repository rather than mapped(), because the point is that a read
        // error comes back as a failure of the call and does not escape as an exception.
        m_net->transport->reply("GET", "/booking-requests/req-1", 200,
                                oneRequest(withChanges(linkRequestJson(), changes, removed)));
        const FailurePtr failure = failureOf(GetMarketRequest(m_repository).call(QStringLiteral("req-1")));
        // The kind is checked before the cast: static_pointer_cast checks nothing at run time, and
        // QCOMPARE leaves the test when it fails. The check for a cause guards the dereference
        // below in the same way.
        QCOMPARE(failure->kind(), FailureKind::unknown);
        const auto unknown = std::static_pointer_cast<const UnknownFailure>(failure);
        QVERIFY(unknown->cause());
        QCOMPARE(unknown->cause()->message(), message);
    }

    void acceptBody_data()
    {
        // The input's fields are hold hours, customer id and commit, in that order. A field left
        // at its default is left out of the body altogether.
        QTest::addColumn<AcceptRequestInput>("input");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("nothing: the server's policy and match") << AcceptRequestInput{} << QJsonObject{};
        QTest::newRow("commit without hours") << AcceptRequestInput{std::nullopt, std::nullopt, true}
                                              << QJsonObject{{"commit", true}};
        // A false commit is not sent as false; the body holds the hours alone.
        QTest::newRow("hours without a contractor") << AcceptRequestInput{48, std::nullopt, false}
                                                    << QJsonObject{{"hold_hours", 48}};
        QTest::newRow("a contractor picked") << AcceptRequestInput{1, QString("cus-7"), false}
                                             << QJsonObject{{"hold_hours", 1}, {"customer_id", "cus-7"}};
    }
    void acceptBody()
    {
        QFETCH(AcceptRequestInput, input);
        QFETCH(QJsonObject, body);
        // An accept answers with two objects. The caller gets the id and reference of the booking,
        // while the request beside it feeds the venue memory checked at the end.
        QJsonObject answer{{"booking", QJsonObject{{"id", "bkg-9"}, {"reference", "BK-2001"}}},
                           {"booking_request", withChanges(linkRequestJson(), {{"status", requestLookup(1, "Accepted")}})}};
        m_net->transport->reply("POST", "/booking-requests/req%2F1/accept", 200, envelope(answer));
        const AcceptedRequest accepted =
            valueOf(AcceptMarketRequest(m_repository).call(QStringLiteral("req/1"), input));
        QCOMPARE(accepted, (AcceptedRequest{"bkg-9", "BK-2001"}));
        // The whole object is compared, so a key that should have been left out fails the row as
        // surely as a wrong value.
        QCOMPARE(m_net->transport->requests("POST", "/booking-requests/req%2F1/accept").first().body.json()->toObject(),
                 body);
        // The answer's request is remembered for its venue.
        QCOMPARE(m_repository->rememberedVenue(QStringLiteral("req/1")), std::optional<QString>("ven-palace"));
    }

    // The checks of both answers stop them before any request.
    void answersChecked_data()
    {
        // The rows sit on both edges of the range: 1 and 720 hours pass, 0 and 721 do not. Hours
        // together with a commit are refused even when in range, with invalidFormat.
        QTest::addColumn<AcceptRequestInput>("accept");
        QTest::addColumn<std::optional<ValidationReason>>("reason");
        const std::optional<ValidationReason> valid;
        QTest::newRow("0 hours") << AcceptRequestInput{0, std::nullopt, false}
                                 << std::optional<ValidationReason>(ValidationReason::outOfRange);
        QTest::newRow("721 hours") << AcceptRequestInput{721, std::nullopt, false}
                                   << std::optional<ValidationReason>(ValidationReason::outOfRange);
        QTest::newRow("1 hour") << AcceptRequestInput{1, std::nullopt, false} << valid;
        QTest::newRow("720 hours") << AcceptRequestInput{720, std::nullopt, false} << valid;
        QTest::newRow("commit with 24 hours") << AcceptRequestInput{24, std::nullopt, true}
                                              << std::optional<ValidationReason>(ValidationReason::invalidFormat);
        // Both rules are broken here, and the field must report the range error, not the clash
        // with commit.
        QTest::newRow("commit with 900 hours: the range first")
            << AcceptRequestInput{900, std::nullopt, true} << std::optional<ValidationReason>(ValidationReason::outOfRange);
    }
    void answersChecked()
    {
        QFETCH(AcceptRequestInput, accept);
        QFETCH(std::optional<ValidationReason>, reason);
        // Valid input gives a failure without an entry for the hours, or none at all; reasonFor()
        // turns either into nullopt.
        const ValidationFailurePtr failure = accept.validate();
        QCOMPARE(reasonFor(failure, MarketRequestFields::holdHours), reason);
        // Valid rows end here. Calling the use case would send an accept for which no reply is
        // scripted, and cleanup() would fail.
        if (!reason)
            return;
        const FailurePtr refused = failureOf(AcceptMarketRequest(m_repository).call(QStringLiteral("req-1"), accept));
        QCOMPARE(refused->kind(), FailureKind::validation);
        // The list is empty as a whole, so not even a token refresh went out before the check
        // refused the input.
        QCOMPARE(m_net->transport->requests().size(), 0);
    }

    void declineReason_data()
    {
        // The limit of 500 counts after trimming. Two blanks, 500 letters and a line break are 503
        // characters but go out as 500, while 501 letters with two trailing blanks are still 501
        // and are refused.
        QTest::addColumn<std::optional<QString>>("reason");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("500 characters") << std::optional<QString>(QString(500, QLatin1Char('a'))) << true
                                        << QJsonObject{{"reason", QString(500, QLatin1Char('a'))}};
        QTest::newRow("501 after trimming") << std::optional<QString>(QString(501, QLatin1Char('a')) + "  ") << false
                                            << QJsonObject{};
        QTest::newRow("500 and blanks around") << std::optional<QString>("  " + QString(500, QLatin1Char('a')) + "\n")
                                               << true << QJsonObject{{"reason", QString(500, QLatin1Char('a'))}};
        // A reason of blanks is the same as none: the body is empty and holds no "reason" key,
        // rather than an empty text.
        QTest::newRow("blanks: no reason") << std::optional<QString>("   ") << true << QJsonObject{};
        QTest::newRow("none") << std::optional<QString>() << true << QJsonObject{};
    }
    void declineReason()
    {
        QFETCH(std::optional<QString>, reason);
        QFETCH(bool, valid);
        QFETCH(QJsonObject, body);
        // The refused row returns before any reply is scripted, as no decline may reach the
        // transport.
        if (!valid) {
            const FailurePtr failure =
                failureOf(DeclineMarketRequest(m_repository).call(QStringLiteral("req-1"), DeclineRequestInput{reason}));
            QCOMPARE(failure->kind(), FailureKind::validation);
            const auto validation = std::static_pointer_cast<const ValidationFailure>(failure);
            QCOMPARE(reasonFor(validation, MarketRequestFields::reason), std::optional<ValidationReason>(ValidationReason::tooLong));
            QCOMPARE(m_net->transport->requests().size(), 0);
            return;
        }
        // For rows without a reason, body.value() is undefined, and a QJsonObject does not store
        // undefined values. The change then has no "decline_reason" and the fixture's null stays
        // in place.
        const QJsonObject declined = withChanges(linkRequestJson(), {{"status", requestLookup(2, "Declined")},
                                                                     {"decline_reason", body.value("reason")}});
        m_net->transport->reply("POST", "/booking-requests/req-1/decline", 200, oneRequest(declined));
        const MarketRequest request =
            valueOf(DeclineMarketRequest(m_repository).call(QStringLiteral("req-1"), DeclineRequestInput{reason}));
        QCOMPARE(request.status, MarketRequestStatus::declined);
        QCOMPARE(m_net->transport->requests("POST", "/booking-requests/req-1/decline").first().body.json()->toObject(),
                 body);
    }

    void listQuery_data()
    {
        // Each query is compared with the paging keys included, as these go out even when no
        // filter is chosen.
        QTest::addColumn<MarketRequestFilter>("filter");
        QTest::addColumn<QueryItems>("query");
        // The filter names expired first, yet the ids go out in ascending order as "0,4", so the
        // query does not depend on how the filter was put together.
        QTest::newRow("expired and pending, every venue")
            << MarketRequestFilter{{MarketRequestStatus::expired, MarketRequestStatus::pending}, std::nullopt, {}}
            << QueryItems{{"status", "0,4"}, {"page", "2"}, {"per_page", "30"}};
        QTest::newRow("nothing chosen") << MarketRequestFilter{}
                                        << QueryItems{{"page", "2"}, {"per_page", "30"}};
        // When unknown is the only status chosen, the "status" key is left out entirely instead of
        // being sent empty. Among the channels just the unknown one is dropped, leaving "0,1".
        QTest::newRow("unknown is not sent, a venue and channels")
            << MarketRequestFilter{{MarketRequestStatus::unknown}, QString("ven/1"),
                                   {RequestChannel::bookingLink, RequestChannel::velmora, RequestChannel::unknown}}
            << QueryItems{{"venue_id", "ven/1"}, {"channel", "0,1"}, {"page", "2"}, {"per_page", "30"}};
    }
    void listQuery()
    {
        QFETCH(MarketRequestFilter, filter);
        QFETCH(QueryItems, query);
        // Same times as the palace request but another venue, so any difference between the two
        // mapped windows comes from the zone alone.
        const QJsonObject seaside = withChanges(linkRequestJson(), {{"id", "req-2"}, {"venue_id", "ven-seaside"}});
        m_net->transport->reply(
            "GET", "/booking-requests", 200,
            envelope(QJsonObject{{"booking_requests", QJsonArray{linkRequestJson(), seaside}}}, pageMetaJson(2, 32, 2)));
        const Paged<MarketRequest> page = valueOf(ListMarketRequests(m_repository).call(filter, PageRequest{2, 30}));
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/booking-requests").first()), query);
        QCOMPARE(page.meta.total, 32);
        // Each in its venue's zone: the palace in Riyadh, the seaside (no zone known) in Cairo.
        QCOMPARE(page.items.at(0).window.range.start, LocalTime(19, 0));
        // 16:00 UTC in March is 18:00 in Cairo (UTC+2) and 19:00 in Riyadh (UTC+3).
        QCOMPARE(page.items.at(1).window.range.start, LocalTime(18, 0));
        // Listing remembers nothing.
        QCOMPARE(m_repository->rememberedVenue(QStringLiteral("req/1")), std::nullopt);
    }

    // A 409 carries its clashes under the error itself or under its "details"; either way they
    // become the failure's details, with the server's code kept.
    void clashOfAnAccept_data()
    {
        // A count of -1 marks rows in which the failure must carry no details.
        QTest::addColumn<QJsonObject>("details");
        QTest::addColumn<int>("conflicts");
        QTest::newRow("under the error") << QJsonObject{{"conflicts", clashingBooking()}} << 2;
        QTest::newRow("under its details") << QJsonObject{{"details", QJsonObject{{"conflicts", clashingBooking()}}}} << 2;
        QTest::newRow("none listed") << QJsonObject{} << -1;
        // The entry has a text where the type lookup belongs, and no label. An unreadable list
        // loses only the details: the failure is still a conflict with the server's code and does
        // not turn into a read error.
        QTest::newRow("a list of the wrong shape")
            << QJsonObject{{"conflicts", QJsonArray{QJsonObject{{"type", "booking"}}}}} << -1;
    }
    void clashOfAnAccept()
    {
        QFETCH(QJsonObject, details);
        QFETCH(int, conflicts);
        m_net->transport->reply("POST", "/booking-requests/req-1/accept", 409, clash(details));
        // The empty input passes validation, so the request really goes out and the 409 is what
        // the test sees.
        const FailurePtr failure = failureOf(AcceptMarketRequest(m_repository).call(QStringLiteral("req-1"), {}));
        QCOMPARE(failure->kind(), FailureKind::conflict);
        QCOMPARE(failure->code(), std::optional<QString>("BOOKING_CONFLICT"));
        // The details travel as a QVariant. An invalid one stands for "no clashes to show", which
        // is different from a valid one holding an empty list.
        const QVariant read = std::static_pointer_cast<const ConflictFailure>(failure)->details();
        if (conflicts < 0) {
            QVERIFY(!read.isValid());
            return;
        }
        const QList<SlotConflict> slots = read.value<QList<SlotConflict>>();
        // The size is checked first, since the at() calls below need both entries to be there.
        QCOMPARE(slots.size(), conflicts);
        QCOMPARE(slots.at(0).label, "BK-1071");
        QCOMPARE(slots.at(1).kind, ConflictKind::equipment);
        QCOMPARE(slots.at(1).available, std::optional<int>(1));
    }

    // The memory belongs to one session: a clear of the organization context drops it.
    void memoryOfOneSession()
    {
        m_net->transport->reply("GET", "/booking-requests/req%2F1", 200, oneRequest(linkRequestJson()));
        // The read fills the memory, and the check after it proves that. Without them, finding
        // nothing after the clear would show nothing.
        valueOf(GetMarketRequest(m_repository).call(QStringLiteral("req/1")));
        QCOMPARE(m_repository->rememberedVenue(QStringLiteral("req/1")), std::optional<QString>("ven-palace"));
        m_context->clear();
        QCOMPARE(m_repository->rememberedVenue(QStringLiteral("req/1")), std::nullopt);
    }

    void pendingCount_data()
    {
        // As in the clash table, -1 marks a row that must fail; the message column is then
        // compared and is otherwise empty.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message");
        QTest::newRow("a count") << envelope(QJsonObject{{"pending_count", 7}}) << 7 << QString();
        QTest::newRow("data a list") << envelope(QJsonArray{7}) << -1 << "Expected \"data\" to be an object.";
        // The value has the right JSON type but not an allowed value, which is why the message
        // ends with "got number".
        QTest::newRow("a negative count") << envelope(QJsonObject{{"pending_count", -2}}) << -1
                                          << "Expected \"pending_count\" to be a count, got number.";
    }
    void pendingCount()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, count);
        QFETCH(QString, message);
        m_net->transport->reply("GET", "/booking-requests/pending-count", 200, answer);
        // The two outcomes need different helpers: valueOf() for a call that succeeds, failureOf()
        // for one that fails.
        if (count >= 0) {
            QCOMPARE(valueOf(CountPendingRequests(m_repository).call()), count);
            return;
        }
        const FailurePtr failure = failureOf(CountPendingRequests(m_repository).call());
        QCOMPARE(failure->kind(), FailureKind::unknown);
        QCOMPARE(std::static_pointer_cast<const UnknownFailure>(failure)->cause()->message(), message);
    }

    // Without a currency (nobody signed in) nothing is mapped.
    void noCurrencyNoRequest()
    {
        // Undoes the currency set in init(). The request still goes out and the answer is well
        // formed, so the failure comes from the client's side, when the answer is to be mapped.
        m_context->clear();
        m_net->transport->reply("GET", "/booking-requests/req-1", 200, oneRequest(linkRequestJson()));
        const FailurePtr failure = failureOf(GetMarketRequest(m_repository).call(QStringLiteral("req-1")));
        QCOMPARE(failure->kind(), FailureKind::unknown);
        QCOMPARE(std::static_pointer_cast<const UnknownFailure>(failure)->cause()->message(),
                 "No organization currency: not signed in.");
    }

private:
    // Members are destroyed in reverse order, so the repository goes before the context and the
    // pipeline it was built on, the same order that cleanup() keeps. init() replaces all three for
    // the next row.
    std::unique_ptr<TestPipeline> m_net;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<MarketRequestRepositoryImpl> m_repository;
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated .moc has to be included
// here, after the full class definition.
VELMORA_TEST_CLASS(BookingRequestsDataTest)
#include "booking_requests_data_test.moc"
