// The bookings wire format: quote, conflict, booking, row, payment, plan and space readers read
// whole (unknown enumeration values, missing optionals, wrong types), the request bodies and the
// list query, and every endpoint through the program's request pipeline over a scripted server.

#include "features/bookings/data/booking_mapper.h"
#include "features/bookings/data/booking_remote_data_source.h"
#include "network/data_exception.h"
#include "network/guard.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include "booking_samples.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

using namespace velmora;
using namespace velmora::test;

namespace {

// Two zones that differ on the sample dates, UTC+2 in Cairo and UTC+3 in Riyadh, so that a time
// read in the wrong one shows up as another hour or day. A venue is looked up by its id, and
// "ven-seaside" is the venue of the samples.
Zones zones()
{
    Zones zones;
    zones.organization = WireZone::named(QStringLiteral("Africa/Cairo"));
    zones.venues.insert(QStringLiteral("ven-seaside"), WireZone::named(QStringLiteral("Asia/Riyadh")));
    return zones;
}

QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

Booking readBooking(const QJsonObject &json)
{
    return BookingMapper::toDomain(BookingModel::fromJson(json), sar, zones());
}

// The contract message a read ends with; empty when it did not fail.
QString contractFailure(const std::function<void()> &read)
{
    // Just ContractException is caught. Anything else thrown leaves the function and fails the
    // test, which keeps a raw standard exception from passing for a contract message.
    try {
        read();
    } catch (const ContractException &exception) {
        return exception.message();
    }
    return QString();
}

// The quote that quoteJson() must become, used both for the quote alone and for the lines and
// totals inside a booking.
Quote expectedQuote()
{
    Quote quote;
    // The quantity 2.9 loses its fraction and becomes 2, but the amount stays the 57.97 that was
    // sent, not 2 x 19.99. A null price unit and the unknown unit 9 both end as no unit, while the
    // unknown line type 42 keeps its line with the kind unknown.
    quote.lines = {QuoteLine{QuoteLineKind::space, QStringLiteral("Crystal Hall"), 1, PricingUnit::flat, sr(1500000),
                             sr(1500000)},
                   QuoteLine{QuoteLineKind::food, QStringLiteral("Buffet"), 2, std::nullopt, sr(1999), sr(5797)},
                   QuoteLine{QuoteLineKind::unknown, QStringLiteral("Tip"), 1, std::nullopt, sr(100), sr(100)}};
    // Rates are held in hundredths of a percent: 12.5 % is Rate{1250} and 15 % is Rate{1500}.
    // Amounts are in minor units, so 15058.97 is sr(1505897).
    quote.totals = QuoteTotals{sr(1505897), Rate{1250}, sr(150050), Rate{1500}, sr(203377), sr(1559224), Rate{3000},
                               sr(467767)};
    // The wire name of the type is kept just for the unknown kind: "Blocked time" is dropped,
    // "Sound limit" stays. The available 2.9 is cut to 2, and the requested figure and the times
    // have no place in the result.
    quote.conflicts = {SlotConflict{ConflictKind::blockedTime, std::nullopt, QStringLiteral("Maintenance"),
                                    QStringLiteral("Crystal Hall"), std::nullopt},
                       SlotConflict{ConflictKind::unknown, QStringLiteral("Sound limit"), QStringLiteral("Quiet hours"),
                                    std::nullopt, 2}};
    return quote;
}

// The booking that bookingJson() must become. Fields not set here keep their defaults, and the
// comparison of the whole booking covers those too.
Booking expectedBooking()
{
    Booking b;
    b.id = QStringLiteral("bkg-1");
    b.reference = QStringLiteral("BK-1071");
    b.status = BookingStatus::pendingDeposit;
    b.venueId = QStringLiteral("ven-seaside");
    b.venueName = QStringLiteral("Al Noor Seaside");
    b.space = BookedSpace{SpaceRef{SpaceKind::hall, QStringLiteral("hall-crystal")}, QStringLiteral("Crystal Hall")};
    // 19:00Z and 23:00Z are 22:00 and 02:00 in Riyadh. The window keeps the day of the event and
    // an end before its start, which means the next morning.
    b.window = EventWindow{QDate(2026, 3, 14), DailyTimeRange{LocalTime(22, 0), LocalTime(2, 0)}};
    b.guests = 150;
    // A lookup id is a number on the wire and a text in the domain, so 3 becomes "3".
    b.eventType = Lookup{QStringLiteral("3"), QStringLiteral("Wedding")};
    b.title = QStringLiteral("Al-Dossari wedding");
    // Names are read as they came, with the spaces around "Reem"; trimming happens on the way out,
    // in the request body. A null phone becomes an empty text.
    b.couple = EventCouple{QStringLiteral("Fahad"), QStringLiteral("0551234567"), QStringLiteral(" Reem "), QString()};
    b.source = Lookup{QStringLiteral("10"), QStringLiteral("Velmora")};
    // Follows from the source id 10. The test of unknown values below uses 11, which sets
    // fromBookingLink instead.
    b.fromMarketplace = true;
    b.salespersonStaffId = QStringLiteral("stf-2");
    b.salespersonName = QStringLiteral("Sara");
    b.customer = CustomerSummary{QStringLiteral("cus-noura"), QStringLiteral("Noura Al-Qahtani"),
                                 QStringLiteral("0550000000"), std::nullopt, true};
    // Three cases of cost. The buffet has all its figures; the lights have nulls throughout and so
    // no LineCost; the DJ has just a total of 800, which still gives a LineCost, without a unit
    // cost and with an empty supplier. The kind is nullopt both for the unknown 9 and for null.
    b.items = {
        BookedItem{ItemSelection{QStringLiteral("itm-buffet"), 150, std::nullopt, {QStringLiteral("Dessert")},
                                 LineCost{sr(4000), QStringLiteral("Chef Co")}},
                   QStringLiteral("Buffet"), sr(600000), CatalogKind::food},
        BookedItem{ItemSelection{QStringLiteral("itm-lights"), 1, 5, {}, std::nullopt}, QStringLiteral("Lights"),
                   std::nullopt, std::nullopt},
        BookedItem{ItemSelection{QStringLiteral("itm-dj"), 1, std::nullopt, {}, LineCost{std::nullopt, QString()}},
                   QStringLiteral("DJ"), sr(80000), std::nullopt},
    };
    // A unit cost of 0 is a known cost, not a missing one, and the blank supplier is kept as it
    // was sent.
    b.customAdditions = {CustomAddition{QStringLiteral("Stage"), sr(500000), LineCost{sr(0), QStringLiteral(" ")},
                                        std::nullopt}};
    b.discountReason = QStringLiteral("Loyal customer");
    // A booking takes the lines and totals of its quote; the quote's conflicts are not part of
    // what is expected here.
    const Quote quote = expectedQuote();
    b.lines = quote.lines;
    b.totals = quote.totals;
    b.paid = sr(300000);
    b.balance = sr(1259224);
    b.depositOutstanding = sr(0);
    // Five entries on the wire leave two: the text id "2" and the unknown 11 are skipped, and the
    // second cancel falls together with the first in the set.
    b.allowedActions = {BookingAction::extendHold, BookingAction::cancel};
    // The day is 9 March because 21:30Z is 23:30 in the organization's zone; in the venue's zone
    // it would be the 10th.
    b.payments = {Payment{QStringLiteral("pay-1"), PaymentType::deposit, std::nullopt, sr(300000),
                          Lookup{QStringLiteral("2"), QStringLiteral("Bank transfer")}, QDate(2026, 3, 9),
                          QStringLiteral("TRX-88"), QStringLiteral("Sara"), std::nullopt}};
    // An unknown kind of event keeps its wire name so that it can still be shown. Instants stay in
    // UTC here, unlike the booking's window.
    b.history = {BookingEvent{BookingEventKind::created, std::nullopt, utc(2026, 2, 1, 8, 0), QStringLiteral("Sara"),
                              std::nullopt},
                 BookingEvent{BookingEventKind::unknown, QStringLiteral("Audited"), utc(2026, 2, 2, 9, 30), std::nullopt,
                              QStringLiteral("Checked")}};
    b.paymentStatus = PaymentStatus::depositPaid;
    // The second instalment has an unknown status, which keeps its name, and an is_deposit of text
    // "true", which counts as false.
    b.plan = PaymentPlan{{Installment{QStringLiteral("ins-1"), QDate(2026, 2, 1), sr(300000), sr(300000),
                                      InstallmentStatus::paid, std::nullopt, true},
                          Installment{QStringLiteral("ins-2"), QDate(2026, 3, 1), sr(1200050), sr(0),
                                      InstallmentStatus::unknown, QStringLiteral("Disputed"), false}},
                         true};
    b.invoice = DocumentRef{QStringLiteral("inv-1"), QStringLiteral("INV-0001")};
    // The margin 74.63 becomes Rate{7463}. Costs and profit are those sent by the server and are
    // not worked out from the quote's total.
    b.costs = BookingCosts{sr(680000), sr(2000000), Rate{7463}};
    return b;
}

// The draft the writer tests send: an hourly slot across midnight, optionals blank or cleared.
BookingRequest draftToSend()
{
    BookingRequest d;
    d.venueId = QStringLiteral("ven-berlin");
    d.space = SpaceRef{SpaceKind::combined, QStringLiteral("cs-1")};
    d.date = QDate(2026, 3, 28);
    // The end is earlier than the start, so the slot ends on 29 March, the morning the clocks
    // change in Berlin.
    d.slot = HourlySlot{DailyTimeRange{LocalTime(22, 0), LocalTime(4, 0)}};
    d.guests = 120;
    d.customerId = QStringLiteral("cus-noura");
    // Covers an untrimmed name, an empty phone, a plain name and a blank phone. The names must go
    // out trimmed; what happens to the phones depends on whether the body is an update.
    d.couple = EventCouple{QStringLiteral("  Fahad "), QString(), QStringLiteral("Reem"), QStringLiteral("  ")};
    d.eventTypeId = QStringLiteral("7");
    d.title = QStringLiteral("  ");
    // The three items differ in their cost: a supplier without a unit cost, no LineCost at all,
    // and a unit cost with an empty supplier. createBody() shows what each becomes.
    d.items = {ItemSelection{QStringLiteral("itm-buffet"), 120, std::nullopt, {QStringLiteral("Dessert")},
                             LineCost{std::nullopt, QStringLiteral("  Chef Co ")}},
               ItemSelection{QStringLiteral("itm-dj"), 1, 5, {}, std::nullopt},
               ItemSelection{QStringLiteral("itm-cake"), 2, std::nullopt, {}, LineCost{sr(12550), QString()}}};
    d.outsideVendors = 2;
    // The first addition has no amount, which goes out as null, not as 0 and not as a missing key.
    d.customAdditions = {CustomAddition{QStringLiteral(" Stage "), std::nullopt, std::nullopt, std::nullopt},
                         CustomAddition{QStringLiteral("Valet"), sr(30000), std::nullopt, std::nullopt}};
    d.discount = Rate{1250};
    d.discountReason = QStringLiteral(" Loyal ");
    return d;
}

// The body for a new booking made from draftToSend(). Blank or unset texts such as the title, the
// phones, source and notes are left out. Inside an item, a present LineCost sends both cost and
// supplier, with "" for the one that is empty, whereas an item without LineCost sends neither key.
// Hours and extras appear just where they are set.
QJsonObject createBody()
{
    return QJsonObject{
        {"venue_id", "ven-berlin"},
        {"space_type", 1},
        {"space_id", "cs-1"},
        {"event_date", "2026-03-28"},
        // 22:00 CET and 04:00 CEST the next morning: the clocks go forward in between.
        {"starts_at", "2026-03-28T21:00:00Z"},
        {"ends_at", "2026-03-29T02:00:00Z"},
        {"guests", 120},
        {"items", QJsonArray{QJsonObject{{"item_id", "itm-buffet"}, {"quantity", 120}, {"extras", QJsonArray{"Dessert"}},
                                         {"cost", ""}, {"supplier", "Chef Co"}},
                             QJsonObject{{"item_id", "itm-dj"}, {"quantity", 1}, {"hours", 5}},
                             QJsonObject{{"item_id", "itm-cake"}, {"quantity", 2}, {"cost", 125.5}, {"supplier", ""}}}},
        {"outside_vendors", 2},
        {"custom_additions", QJsonArray{QJsonObject{{"title", "Stage"}, {"amount", QJsonValue()}},
                                        QJsonObject{{"title", "Valet"}, {"amount", 300}}}},
        {"discount_pct", 12.5},
        {"discount_reason", "Loyal"},
        {"customer_id", "cus-noura"},
        {"event_type", 7},
        {"groom_name", "Fahad"},
        {"bride_name", "Reem"},
    };
}

// Works on a copy, so the sample passed in stays as it was. A key already present is replaced, and
// one in more is added.
QJsonObject with(QJsonObject object, const QJsonObject &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// The counterpart of with(), also on a copy. A key that is not there is passed over.
QJsonObject without(QJsonObject object, const QStringList &keys)
{
    for (const QString &key : keys)
        object.remove(key);
    return object;
}

// Decodes the bytes the request would send, so the comparison is with real JSON and does not
// depend on the order of the keys.
QJsonObject sentBody(const HttpRequest &request)
{
    return QJsonDocument::fromJson(request.body.encode()).object();
}

using JsonChange = std::function<void(QJsonObject &)>;

} // namespace

// Lets the test tables carry a function as a column. The macro specializes a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(JsonChange)

class BookingWireTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsAQuoteWhole()
    {
        // The zone is passed for the conflicts, which carry times. Currency and zone are given by
        // the caller because the quote itself names neither.
        const Quote quote =
            BookingMapper::quoteToDomain(QuoteModel::fromJson(quoteJson()), sar, WireZone::named("Asia/Riyadh"));
        QCOMPARE(quote.lines, expectedQuote().lines);
        QCOMPARE(quote.totals, expectedQuote().totals);
        QCOMPARE(quote.conflicts, expectedQuote().conflicts);
        // The two conflicts of the sample are what makes the quote unavailable; the next test
        // removes them and gets the opposite answer.
        QVERIFY(!quote.isAvailable());
    }

    void quoteWithoutListsIsAvailable()
    {
        // The keys are gone altogether, not merely empty. Both lists are optional and read as
        // empty, and a quote without conflicts is available.
        const QJsonObject json = without(quoteJson(), {"lines", "conflicts"});
        const Quote quote = BookingMapper::quoteToDomain(QuoteModel::fromJson(json), sar, WireZone());
        QVERIFY(quote.lines.isEmpty());
        QVERIFY(quote.isAvailable());
    }

    void moneyFollowsTheCurrencyDecimals()
    {
        // With three decimals 1.25 is 1250 minor units. A reader with two decimals fixed in it
        // would give 125.
        const QJsonObject json = with(quoteJson(), {{"total", 1.25}});
        const Currency kwd{QStringLiteral("KWD"), QStringLiteral("KD"), 3};
        QCOMPARE(BookingMapper::totalsToDomain(QuoteModel::fromJson(json), kwd).total, Money(1250, kwd));
    }

    // Each row is a change to a sound quote and the message it must bring about. The changes touch
    // one value each, so the message can be traced to it.
    void quoteOfTheWrongShape_data()
    {
        QTest::addColumn<JsonChange>("change");
        QTest::addColumn<QString>("message");
        // An absent key and a null are told apart nowhere in the message: both read as "got null".
        QTest::newRow("missing total") << JsonChange([](QJsonObject &q) { q.remove("total"); })
                                       << "Expected \"total\" to be a number, got null.";
        QTest::newRow("line type not an object") << JsonChange([](QJsonObject &q) {
            // toArray() and toObject() return copies, so a nested change has to be put back level
            // by level, the line into the array and the array into the quote. Without that the
            // quote would stay sound and the row would fail.
            QJsonArray lines = q["lines"].toArray();
            QJsonObject line = lines[0].toObject();
            line["type"] = "hall";
            lines[0] = line;
            q["lines"] = lines;
        }) << "Expected \"type\" to be an object, got string.";
        QTest::newRow("label not a text") << JsonChange([](QJsonObject &q) {
            QJsonArray conflicts = q["conflicts"].toArray();
            QJsonObject conflict = conflicts[0].toObject();
            conflict["label"] = 5;
            conflicts[0] = conflict;
            q["conflicts"] = conflicts;
        }) << "Expected \"label\" to be a string, got number.";
        // The start of a conflict does not reach the domain value, yet its form is checked: a text
        // that is no date fails the whole quote.
        QTest::newRow("starts_at no date") << JsonChange([](QJsonObject &q) {
            QJsonArray conflicts = q["conflicts"].toArray();
            QJsonObject conflict = conflicts[0].toObject();
            conflict["starts_at"] = "soon";
            conflicts[0] = conflict;
            q["conflicts"] = conflicts;
        }) << "Expected \"starts_at\" to be an ISO 8601 date, got string.";
        QTest::newRow("conflicts not a list") << JsonChange([](QJsonObject &q) { q["conflicts"] = 3; })
                                              << "Expected \"conflicts\" to be a list, got number.";
        // Percentages too large for a rate once left the repository as a raw std::out_of_range,
        // and negative ones were read as they came.
        const auto percent = [](const char *key, double value) {
            // Sets one number at the top level of the quote, and so serves the amounts further
            // down as well as the percentages. The key is captured as a pointer, which is fine for
            // the string literals passed here.
            return JsonChange([key, value](QJsonObject &q) { q[QLatin1String(key)] = value; });
        };
        const QString rate = QStringLiteral("Expected \"%1\" to be a percentage within range.");
        QTest::newRow("discount 1e12 %") << percent("discount_pct", 1e12) << rate.arg("discount_pct");
        // In hundredths of a percent 3e7 is 3,000,000,000, which no longer fits a signed 32-bit
        // integer.
        QTest::newRow("tax 3e7 %") << percent("tax_pct", 3e7) << rate.arg("tax_pct");
        QTest::newRow("deposit -30 %") << percent("deposit_pct", -30) << rate.arg("deposit_pct");
        // The smallest negative step, -1 in hundredths of a percent, so the check has no tolerance
        // below zero.
        QTest::newRow("discount -0.01 %") << percent("discount_pct", -0.01) << rate.arg("discount_pct");
        // No figure of a quote is below zero.
        const QString amount = QStringLiteral("Expected \"%1\" to be an amount of zero or more.");
        QTest::newRow("total below zero") << percent("total", -1) << amount.arg("total");
        // One minor unit below zero is already refused.
        QTest::newRow("tax amount below zero") << percent("tax_amount", -0.01) << amount.arg("tax_amount");
        QTest::newRow("line price below zero") << JsonChange([](QJsonObject &q) {
            QJsonArray lines = q["lines"].toArray();
            QJsonObject line = lines[1].toObject();
            line["unit_price"] = -19.99;
            lines[1] = line;
            q["lines"] = lines;
        }) << amount.arg("unit_price");
        // 1e16 is 1e18 in minor units, which a 64-bit integer could still hold, so the accepted
        // range ends below that of the type.
        QTest::newRow("total past the largest") << percent("total", 1e16) << "Expected \"total\" to be an amount within range.";
    }
    void quoteOfTheWrongShape()
    {
        QFETCH(JsonChange, change);
        QFETCH(QString, message);
        // A fresh sample for each row, so changes do not add up from one row to the next.
        QJsonObject json = quoteJson();
        change(json);
        // Both steps run inside the lambda, since some rows may fail while the model is read and
        // others when it becomes a domain value; the caller sees the same exception type.
        QCOMPARE(contractFailure([&json] {
                     BookingMapper::quoteToDomain(QuoteModel::fromJson(json), sar, WireZone::named("Asia/Riyadh"));
                 }),
                 message);
    }

    void readsABookingWhole()
    {
        // The parts are compared before the whole. QCOMPARE leaves the test at the first
        // difference, so a failure names the part at fault, and the last line then covers the
        // fields not listed.
        const Booking booking = readBooking(bookingJson());
        const Booking expected = expectedBooking();
        QCOMPARE(booking.window, expected.window);
        QCOMPARE(booking.items, expected.items);
        QCOMPARE(booking.customAdditions.first().cost, expected.customAdditions.first().cost);
        QCOMPARE(booking.payments, expected.payments);
        QCOMPARE(booking.history, expected.history);
        QCOMPARE(booking.plan, expected.plan);
        QCOMPARE(booking.costs, expected.costs);
        QCOMPARE(booking.allowedActions, expected.allowedActions);
        QCOMPARE(booking, expected);
    }

    void bookingUnknownValuesAndMissingOptionals()
    {
        QJsonObject json = bookingJson();
        json.remove("payment_plan");
        json["status"] = lookupJson(9, "Archived");
        json["space_type"] = lookupJson(5, "Rooftop");
        // An unknown id with a null name: the status becomes unknown and there is no name to keep,
        // unlike the booking status two lines up.
        json["payment_status"] = QJsonObject{{"id", 12}, {"name", QJsonValue()}};
        // A text is not taken for a flag, so "true" leaves hasIdPhoto false.
        json["customer_has_id_photo"] = "true";
        json["source"] = lookupJson(11, "Booking link");
        // 0 and 3 are known actions. 42 is left out without failing the booking.
        json["allowed_actions"] = QJsonArray{lookupJson(0, "Edit"), lookupJson(3, "Deposit"), lookupJson(42, "?")};
        QJsonObject payment = paymentJson();
        payment["type"] = lookupJson(8, "Voucher");
        json["payments"] = QJsonArray{payment};
        // Without costs_total there are no costs at all, even though the profit is still in the
        // JSON.
        for (const char *key : {"costs_total", "margin_pct", "invoice", "hold_expires_at", "refunded"})
            json.remove(key);
        // The domain value holds the reason and the refund due, 1500.5 as sr(150050).
        json["cancellation"] = QJsonObject{{"reason", "Venue flooded"}, {"refund_due", 1500.5},
                                           {"cancelled_at", "2026-03-01T10:00:00Z"}};
        json["refund_outstanding"] = 250;

        const Booking booking = readBooking(json);
        QCOMPARE(booking.status, BookingStatus::unknown);
        QCOMPARE(booking.unknownStatusName, std::optional<QString>(QStringLiteral("Archived")));
        QCOMPARE(booking.space.ref.kind, SpaceKind::unknown);
        QCOMPARE(booking.paymentStatus, PaymentStatus::unknown);
        QCOMPARE(booking.unknownPaymentStatusName, std::optional<QString>());
        QVERIFY(!booking.customer.hasIdPhoto);
        QVERIFY(!booking.fromMarketplace);
        QVERIFY(booking.fromBookingLink);
        // The set still holds edit, because it is read as sent. The check of can() below is what
        // turns it down for a booking with an unknown status, so callers have to ask can() and not
        // look into the set.
        QCOMPARE(booking.allowedActions, (QSet<BookingAction>{BookingAction::edit, BookingAction::recordDeposit}));
        QCOMPARE(booking.payments.first().type, PaymentType::unknown);
        QCOMPARE(booking.payments.first().unknownTypeName, std::optional<QString>(QStringLiteral("Voucher")));
        QCOMPARE(booking.plan, PaymentPlan{});
        QVERIFY(!booking.costs);
        QVERIFY(!booking.invoice);
        QVERIFY(!booking.holdExpiresAt);
        QVERIFY(!booking.refunded);
        QCOMPARE(booking.refundOutstanding, std::optional<Money>(sr(25000)));
        QCOMPARE(booking.cancellation, std::optional<Cancellation>(Cancellation{"Venue flooded", sr(150050)}));
        // An unknown status offers nothing and keeps its slot.
        QVERIFY(!booking.can(BookingAction::edit));
        // An unknown status counts as taking its slot, so a booking this program cannot interpret
        // does not make the space look free.
        QVERIFY(blocksSlot(booking.status));
    }

    void emptyPlanListReadsAsNoPlan()
    {
        QJsonObject json = bookingJson();
        // The plan equals a default one, so neither the empty list nor a text in is_custom marks
        // it as a custom plan.
        json["payment_plan"] = QJsonObject{{"installments", QJsonArray{}}, {"is_custom", "yes"}};
        QCOMPARE(readBooking(json).plan, PaymentPlan{});
    }

    // The same scheme as for the quote, over the whole booking. The rows also fix the wording of
    // each message, where "or null" marks an optional value.
    void bookingOfTheWrongShape_data()
    {
        QTest::addColumn<JsonChange>("change");
        QTest::addColumn<QString>("message");
        // Taking a JsonChange parameter lets the rows pass plain lambdas, which would not convert
        // by themselves when streamed into a QString and JsonChange table.
        const auto row = [](const char *name, JsonChange change, const char *message) {
            QTest::newRow(name) << change << QString::fromUtf8(message);
        };
        row("id a number", [](QJsonObject &b) { b["id"] = 5; }, "Expected \"id\" to be a string, got number.");
        row("guests a text", [](QJsonObject &b) { b["guests"] = "150"; }, "Expected \"guests\" to be a count, got string.");
        // The message says "got number" although a number is what is wanted, because it names the
        // JSON type found; the word "count" carries the demand for zero or more.
        row("guests below zero", [](QJsonObject &b) { b["guests"] = -1; }, "Expected \"guests\" to be a count, got number.");
        // 2147483648 is one more than the largest 32-bit int. Without a range check the conversion
        // from double to int would be undefined.
        row("guests past an int", [](QJsonObject &b) { b["guests"] = 2147483648.0; },
            "Expected \"guests\" to be a count, got number.");
        // The quantity may be null, as it is for the lights, hence "a count or null" in the
        // message.
        row("item quantity past an int", [](QJsonObject &b) {
            QJsonArray items = b["items"].toArray();
            QJsonObject item = items[0].toObject();
            item["quantity"] = 1e17;
            items[0] = item;
            b["items"] = items;
        }, "Expected \"quantity\" to be a count or null, got number.");
        row("no status", [](QJsonObject &b) { b.remove("status"); }, "Expected \"status\" to be an object, got null.");
        row("event day of another form", [](QJsonObject &b) { b["event_date"] = "14/03/2026"; },
            "Expected \"event_date\" to be YYYY-MM-DD.");
        // Missing gives "a string", whereas a text that is no date gives the ISO 8601 message
        // tested on the quote. The type is checked before the form.
        row("starts_at missing", [](QJsonObject &b) { b.remove("starts_at"); },
            "Expected \"starts_at\" to be a string, got null.");
        row("quote null", [](QJsonObject &b) { b["quote"] = QJsonValue(); }, "Expected \"quote\" to be an object, got null.");
        // The id of a source has to be a number, and a text fails the booking. That is stricter
        // than the allowed actions, where an entry with a text id is just skipped.
        row("source id a text", [](QJsonObject &b) { b["source"] = QJsonObject{{"id", "velmora"}, {"name", "Velmora"}}; },
            "Expected \"id\" to be a number, got string.");
        row("item without a name", [](QJsonObject &b) {
            QJsonArray items = b["items"].toArray();
            QJsonObject item = items[0].toObject();
            item.remove("name");
            items[0] = item;
            b["items"] = items;
        }, "Expected \"name\" to be a string, got null.");
        // The DJ item has no unit_cost in the sample, so the row adds the key. Absent is accepted
        // there, a text is not.
        row("unit cost a text", [](QJsonObject &b) {
            QJsonArray items = b["items"].toArray();
            QJsonObject item = items[2].toObject();
            item["unit_cost"] = "40";
            items[2] = item;
            b["items"] = items;
        }, "Expected \"unit_cost\" to be a number or null, got string.");
        row("items not a list", [](QJsonObject &b) { b["items"] = "none"; }, "Expected \"items\" to be a list, got string.");
        // The instalment lacks its amount, paid and status too, yet the message must name
        // due_date, so the day has to be refused ahead of them.
        row("installment due day", [](QJsonObject &b) {
            b["payment_plan"] = QJsonObject{{"installments", QJsonArray{QJsonObject{{"id", "x"}, {"due_date", "soon"}}}}};
        }, "Expected \"due_date\" to be YYYY-MM-DD.");
        row("payment without paid_at", [](QJsonObject &b) {
            QJsonObject payment = paymentJson();
            payment.remove("paid_at");
            b["payments"] = QJsonArray{payment};
        }, "Expected \"paid_at\" to be a string, got null.");
        // by_name and note are missing here as well, but they are optional and do not show in the
        // message.
        row("history type a text", [](QJsonObject &b) {
            b["history"] = QJsonArray{QJsonObject{{"type", "created"}, {"at", "2026-02-01T08:00:00Z"}}};
        }, "Expected \"type\" to be an object, got string.");
        // The invoice as such may be null or absent, but once there it needs its number.
        row("invoice without number", [](QJsonObject &b) { b["invoice"] = QJsonObject{{"id", "inv-1"}}; },
            "Expected \"invoice_number\" to be a string, got null.");
        row("cancellation reason a number", [](QJsonObject &b) {
            b["cancellation"] = QJsonObject{{"reason", 5}, {"refund_due", 0}, {"cancelled_at", "2026-03-01T10:00:00Z"}};
        }, "Expected \"reason\" to be a string, got number.");
        row("no created_at", [](QJsonObject &b) { b.remove("created_at"); },
            "Expected \"created_at\" to be a string, got null.");
        // The margin has an upper limit like the other rates, though it may be below zero, as the
        // test after this table shows.
        row("margin past a rate", [](QJsonObject &b) { b["margin_pct"] = 1e12; },
            "Expected \"margin_pct\" to be a percentage within range.");
        row("quote's deposit past a rate", [](QJsonObject &b) {
            QJsonObject quote = b["quote"].toObject();
            // In hundredths of a percent this is 2147483700, just past 2147483647, the largest
            // 32-bit int. It probes the edge, where 1e12 lies far beyond it.
            quote["deposit_pct"] = 21474837;
            b["quote"] = quote;
        }, "Expected \"deposit_pct\" to be a percentage within range.");
        // An instalment near the 64-bit edge with -1000 paid once overflowed what is left to pay.
        row("instalment paid below zero", [](QJsonObject &b) {
            // The amount is large but positive, and the message must name paid, the value below
            // zero.
            b["payment_plan"] = QJsonObject{{"installments", QJsonArray{QJsonObject{
                {"id", "ins-1"}, {"due_date", "2026-02-01"}, {"amount", 999999999999999.0}, {"paid", -1000},
                {"status", lookupJson(1, "Partly paid")}, {"is_deposit", false}}}}};
        }, "Expected \"paid\" to be an amount of zero or more.");
        row("instalment near 64 bits", [](QJsonObject &b) {
            // In minor units about 9.22e18, right at the end of what a 64-bit integer holds.
            b["payment_plan"] = QJsonObject{{"installments", QJsonArray{QJsonObject{
                {"id", "ins-1"}, {"due_date", "2026-02-01"}, {"amount", 92233720368547750.0}, {"paid", 0},
                {"status", lookupJson(0, "Due")}, {"is_deposit", false}}}}};
        }, "Expected \"amount\" to be an amount within range.");
        row("paid below zero", [](QJsonObject &b) { b["paid"] = -1; }, "Expected \"paid\" to be an amount of zero or more.");
        row("refund outstanding below zero", [](QJsonObject &b) { b["refund_outstanding"] = -5; },
            "Expected \"refund_outstanding\" to be an amount of zero or more.");
        // A payment's own amount obeys the same rule as the figures of the booking, so a refund
        // cannot arrive as a negative payment.
        row("payment below zero", [](QJsonObject &b) {
            QJsonObject payment = paymentJson();
            payment["amount"] = -3000;
            b["payments"] = QJsonArray{payment};
        }, "Expected \"amount\" to be an amount of zero or more.");
        // costs_total must not be negative, although the profit and margin next to it may be.
        row("own cost below zero", [](QJsonObject &b) { b["costs_total"] = -1; },
            "Expected \"costs_total\" to be an amount of zero or more.");
    }
    // A loss and an overpayment keep their sign: the profit, the margin and the balance are the
    // figures of a booking that may be below zero.
    void lossAndOverpaymentKeepTheirSign()
    {
        // The three signed figures in one read: -500.25 becomes sr(-50025), -12.5 % becomes
        // Rate{-1250}, and the balance of -100 becomes sr(-10000). The rule of zero or more tested
        // above must not be widened to them.
        const Booking booking = readBooking(with(bookingJson(), {{"profit", -500.25}, {"margin_pct", -12.5}, {"balance", -100}}));
        QVERIFY(booking.costs);
        QCOMPARE(booking.costs->profit, sr(-50025));
        QCOMPARE(booking.costs->margin, std::optional<Rate>(Rate{-1250}));
        QCOMPARE(booking.balance, sr(-10000));
    }

    void bookingOfTheWrongShape()
    {
        QFETCH(JsonChange, change);
        QFETCH(QString, message);
        QJsonObject json = bookingJson();
        change(json);
        // An empty text from contractFailure() means that the changed booking was accepted, and
        // the comparison then fails for the row.
        QCOMPARE(contractFailure([&json] { readBooking(json); }), message);
    }

    void readsARow()
    {
        // The row's venue_id picks the zone from zones(), just as for the full booking.
        const BookingSummary row =
            BookingMapper::summaryToDomain(BookingSummaryModel::fromJson(summaryJson()), sar, zones());
        BookingSummary expected;
        expected.id = QStringLiteral("bkg-1");
        expected.reference = QStringLiteral("BK-1071");
        expected.status = BookingStatus::hold;
        // 15:00Z and 20:00Z moved to UTC+3.
        expected.window = EventWindow{QDate(2026, 3, 14), DailyTimeRange{LocalTime(18, 0), LocalTime(23, 0)}};
        expected.spaceName = QStringLiteral("Crystal Hall");
        expected.customerName = QStringLiteral("Noura Al-Qahtani");
        expected.guests = 150;
        expected.total = sr(1559224);
        // A row keeps just the name of the event type, not the id the full booking has.
        expected.eventTypeName = QStringLiteral("Wedding");
        expected.couple.groomName = QStringLiteral("Fahad");
        expected.holdExpiresAt = utc(2026, 3, 1, 12, 0);
        QCOMPARE(row, expected);

        // The sample has no payment_status, and the comparison above expects the field unset. An
        // id that is sent but not known is something else: it fills the field with unknown.
        QJsonObject unknownPayment = with(summaryJson(), {{"payment_status", lookupJson(9, "Disputed")}});
        QCOMPARE(BookingSummaryModel::fromJson(unknownPayment).paymentStatus,
                 std::optional<PaymentStatus>(PaymentStatus::unknown));
    }

    void readsASpace()
    {
        // knownFromJson() gives nothing for a kind of space it does not know, so the result has to
        // be checked before it is used.
        const std::optional<BookableSpaceModel> model = BookableSpaceModel::knownFromJson(spaceJson());
        QVERIFY(model);
        const BookableSpace space = BookingMapper::spaceToDomain(*model, sar);
        QCOMPARE(space.ref, (SpaceRef{SpaceKind::combined, QStringLiteral("cs-crystal-pearl")}));
        QCOMPARE(space.hallIds, (QStringList{"hall-crystal", "hall-pearl"}));
        QCOMPARE(space.guests, (GuestRange{100, 600}));
        QCOMPARE(space.turnoverBufferMinutes, 0);
        // The session's times are wall-clock texts without a zone and are taken over as they are,
        // with 01:00 after midnight.
        QCOMPARE(space.sessions, (QList<SpaceSession>{SpaceSession{"ses-evening", "Evening",
                                                                   DailyTimeRange{LocalTime(18, 0), LocalTime(1, 0)},
                                                                   sr(2500000)}}));
        QCOMPARE(space.hourly, std::optional<HourlyPricing>(HourlyPricing{sr(150000), 3, 10}));

        // A tent is left out rather than failing, so one new kind of space does not cost the
        // reader the whole list. The endpoints test shows the same through the data source.
        QVERIFY(!BookableSpaceModel::knownFromJson(with(spaceJson(), {{"space_type", lookupJson(4, "Tent")}})));
        // Without hourly booking the hourly keys are not read at all.
        const QJsonObject noHours = with(spaceJson(), {{"hourly_enabled", false}, {"hourly_rate", "n/a"}});
        // The rate "n/a" would be refused if it were read, so getting through at all shows that
        // hourly_enabled is looked at first.
        QVERIFY(!BookingMapper::spaceToDomain(BookableSpaceModel::fromJson(noHours), sar).hourly);
        // The sample has hourly booking switched on, and then the rate is required.
        QCOMPARE(contractFailure([] { BookableSpaceModel::fromJson(without(spaceJson(), {"hourly_rate"})); }),
                 QStringLiteral("Expected \"hourly_rate\" to be a number, got null."));
        QCOMPARE(contractFailure([] {
                     QJsonObject json = spaceJson();
                     json["sessions"] = QJsonArray{QJsonObject{{"id", "s"}, {"name", "S"}, {"start_time", "6pm"},
                                                               {"end_time", "23:00"}, {"price", 1}}};
                     BookableSpaceModel::fromJson(json);
                 }),
                 QStringLiteral("Expected \"start_time\" to be HH:mm."));
        // A space built without hour limits (as booking links build it) takes 1 to 24 hours.
        BookableSpaceModel bare = *model;
        // The limits are cleared on a copy of the model, after reading. The defaults of 1 and 24
        // therefore come from spaceToDomain() and not from the JSON reader.
        bare.hourlyMinHours.reset();
        bare.hourlyMaxHours.reset();
        QCOMPARE(BookingMapper::spaceToDomain(bare, sar).hourly, std::optional<HourlyPricing>(HourlyPricing{sr(150000), 1, 24}));
    }

    void previewReadsItsNumbers()
    {
        // The refund is half of what was paid: 50 % is Rate{5000}, and 1500 of 3000 is sr(150000).
        const QJsonObject preview{{"paid", 3000}, {"refund_pct", 50}, {"refund_due", 1500}, {"days_before_event", 12}};
        QCOMPARE(BookingMapper::previewToDomain(preview, sar), (CancellationPreview{sr(300000), Rate{5000}, sr(150000)}));
        // days_before_event is required even though it does not appear among the three values
        // compared above.
        QCOMPARE(contractFailure([&preview] { BookingMapper::previewToDomain(without(preview, {"days_before_event"}), sar); }),
                 QStringLiteral("Expected \"days_before_event\" to be a number, got null."));
    }

    // Create, update and quote bodies of one draft: blank and cleared optionals.
    void bodiesOfOneDraft_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::addColumn<bool>("update");
        QTest::addColumn<bool>("withCouple");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("create") << false << false << true << createBody();
        // The commit key is there just when asked for; the plain create body does not send it as
        // false.
        QTest::newRow("create and commit") << true << false << true << with(createBody(), {{"commit", true}});
        // An update differs from a create in the blank fields: they go out as "" instead of being
        // left out, so that a field emptied in the draft is stated in the body. The missing
        // customer and event type are the exception, tested below.
        QTest::newRow("update") << false << true << true
                                << with(createBody(), {{"title", ""}, {"source", ""}, {"notes", ""}, {"groom_phone", ""},
                                                       {"bride_phone", ""}, {"salesperson_staff_id", ""}});
        // The couple is dropped for a quote through withCouple. The discount, customer and event
        // type stay in.
        QTest::newRow("quote") << false << false << false << without(createBody(), {"groom_name", "bride_name"});
    }
    void bodiesOfOneDraft()
    {
        QFETCH(bool, commit);
        QFETCH(bool, update);
        QFETCH(bool, withCouple);
        QFETCH(QJsonObject, body);
        const QJsonObject sent = BookingMapper::requestToJson(draftToSend(), WireZone::named("Europe/Berlin"), commit,
                                                              update, withCouple);
        // Compares whole objects, so a key too many fails as surely as one missing.
        QCOMPARE(sent, body);
    }

    // No customer goes out as none, never as an empty identifier, in every body.
    void updateNeverSendsAnEmptyCustomerOrEventType_data()
    {
        QTest::addColumn<std::optional<QString>>("customer");
        QTest::addColumn<bool>("update");
        // Unset, empty and blank customers must behave alike, in an update as well as in a quote.
        // An update is the delicate case, because it sends "" for other blank fields.
        QTest::newRow("none, update") << std::optional<QString>() << true;
        QTest::newRow("empty, update") << std::optional<QString>(QString()) << true;
        QTest::newRow("empty, quote") << std::optional<QString>(QString()) << false;
        QTest::newRow("blank, update") << std::optional<QString>(QStringLiteral("  ")) << true;
    }
    void updateNeverSendsAnEmptyCustomerOrEventType()
    {
        QFETCH(std::optional<QString>, customer);
        QFETCH(bool, update);
        BookingRequest draft = draftToSend();
        draft.customerId = customer;
        draft.eventTypeId.reset();
        // An id that is no number goes out as the text it is, whereas the "7" of the draft's event
        // type becomes the number 7 in createBody().
        draft.sourceId = QStringLiteral("web");
        draft.salespersonId = QStringLiteral("stf-2");
        const QJsonObject sent = BookingMapper::requestToJson(draft, WireZone(), false, update);
        QVERIFY(!sent.contains("customer_id"));
        QVERIFY(!sent.contains("event_type"));
        QCOMPARE(sent["source"], QJsonValue("web"));
        QCOMPARE(sent["salesperson_staff_id"], QJsonValue("stf-2"));
    }

    // Wall-clock times become UTC instants in the venue's zone.
    void hourlyTimesInTheVenueZone_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<DailyTimeRange>("range");
        QTest::addColumn<QString>("startsAt");
        QTest::addColumn<QString>("endsAt");
        // 22:00 at UTC+3 is 19:00Z, and 02:00 the next morning is 23:00Z, so both instants fall on
        // the same UTC day though the local ones do not.
        QTest::newRow("across midnight at UTC+3") << "Asia/Riyadh" << QDate(2025, 3, 10)
                                                  << DailyTimeRange{LocalTime(22, 0), LocalTime(2, 0)}
                                                  << "2025-03-10T19:00:00Z" << "2025-03-10T23:00:00Z";
        // 22:00 is at UTC+1 and 04:00 at UTC+2, so six hours on the clock are five hours of real
        // time. Adding the length of the range to the start would give 03:00Z, one hour too late.
        QTest::newRow("into summer time") << "Europe/Berlin" << QDate(2026, 3, 28)
                                          << DailyTimeRange{LocalTime(22, 0), LocalTime(4, 0)}
                                          << "2026-03-28T21:00:00Z" << "2026-03-29T02:00:00Z";
        // The other way round: 22:00 is at UTC+2 and 04:00 at UTC+1, which makes seven real hours.
        QTest::newRow("out of summer time") << "Europe/Berlin" << QDate(2026, 10, 24)
                                            << DailyTimeRange{LocalTime(22, 0), LocalTime(4, 0)}
                                            << "2026-10-24T20:00:00Z" << "2026-10-25T03:00:00Z";
        // Equal start and end mean a full day, not an empty slot, so the end is moved to 2 May.
        QTest::newRow("24 hours") << "Asia/Riyadh" << QDate(2026, 5, 1)
                                  << DailyTimeRange{LocalTime(18, 0), LocalTime(18, 0)}
                                  << "2026-05-01T15:00:00Z" << "2026-05-02T15:00:00Z";
    }
    void hourlyTimesInTheVenueZone()
    {
        QFETCH(QString, zone);
        QFETCH(QDate, day);
        QFETCH(DailyTimeRange, range);
        QFETCH(QString, startsAt);
        QFETCH(QString, endsAt);
        BookingRequest draft = draftToSend();
        draft.date = day;
        draft.slot = HourlySlot{range};
        // Just the zone is passed and the flags keep their defaults, as the times do not depend on
        // them.
        const QJsonObject sent = BookingMapper::requestToJson(draft, WireZone::named(zone));
        QCOMPARE(sent["starts_at"].toString(), startsAt);
        QCOMPARE(sent["ends_at"].toString(), endsAt);
    }

    void sessionAndLookupIds()
    {
        BookingRequest draft = draftToSend();
        // A session is sent by its id. Its name and times stay out of the body, and with them the
        // need for a venue zone.
        draft.slot = SessionSlot{QStringLiteral("ses-evening"), QStringLiteral("Evening"), DailyTimeRange{}};
        draft.eventTypeId = QStringLiteral("wedding");
        // A discount of zero is a value and is sent as 0, not left out as if no discount were set.
        draft.discount = Rate{0};
        const QJsonObject sent = BookingMapper::requestToJson(draft, WireZone());
        QCOMPARE(sent["session_id"], QJsonValue("ses-evening"));
        QVERIFY(!sent.contains("starts_at") && !sent.contains("ends_at"));
        QCOMPARE(sent["event_type"], QJsonValue("wedding"));
        QCOMPARE(sent["discount_pct"], QJsonValue(0));

        // An unknown kind can come in from the wire, but it has no number to go back out with. The
        // write fails with a contract message instead of sending a made-up number.
        draft.space->kind = SpaceKind::unknown;
        QCOMPARE(contractFailure([&draft] { BookingMapper::requestToJson(draft, WireZone()); }),
                 QStringLiteral("SpaceKind.unknown has no number in SpaceType."));
    }

    void moneyBodies()
    {
        // The day of payment goes out as the midnight that begins it in the given zone: 10 March
        // in Riyadh starts at 21:00Z on the 9th. The blank reference becomes null, the note is
        // trimmed, and the method "2" becomes a number.
        DepositInput input{sr(150050), QStringLiteral("2"), QDate(2025, 3, 10), QStringLiteral("  "),
                           QStringLiteral(" Cash ")};
        QCOMPARE(BookingMapper::depositToJson(input, WireZone::named("Asia/Riyadh")),
                 (QJsonObject{{"amount", 1500.5}, {"payment_method", 2}, {"paid_at", "2025-03-09T21:00:00Z"},
                              {"reference", QJsonValue()}, {"note", "Cash"}}));
        // Without a method the key is left out altogether, unlike the blank reference, which is
        // sent as null.
        input.paymentMethodId.reset();
        QVERIFY(!BookingMapper::depositToJson(input, WireZone()).contains("payment_method"));

        // The later date comes first on purpose: the rows go out in the order given, without
        // sorting. 50 minor units are 0.5 on the wire.
        const QList<PlanItem> rows{{QDate(2026, 5, 10), sr(100000)}, {QDate(2026, 5, 5), sr(50)}};
        QCOMPARE(BookingMapper::planToJson(rows),
                 (QJsonObject{{"installments", QJsonArray{QJsonObject{{"due_date", "2026-05-10"}, {"amount", 1000}},
                                                          QJsonObject{{"due_date", "2026-05-05"}, {"amount", 0.5}}}}}));
    }

    void listQuery_data()
    {
        QTest::addColumn<BookingFilter>("filter");
        QTest::addColumn<QueryItems>("query");
        BookingFilter all;
        // An unfiltered list sends no keys, not empty ones.
        QTest::newRow("everything") << all << QueryItems{};
        BookingFilter some;
        // The statuses go out as their numbers in one text, in ascending order: hold is 0 and
        // confirmed is 2. Unknown has no number and is dropped.
        some.statuses = {BookingStatus::confirmed, BookingStatus::hold, BookingStatus::unknown};
        some.search = QStringLiteral("  Noura ");
        some.customerId = QStringLiteral("cus-1");
        some.venueId = QStringLiteral("ven-1");
        some.spaceId = QStringLiteral("hall-1");
        some.dateFrom = QDate(2026, 3, 1);
        some.dateTo = QDate(2026, 3, 31);
        QTest::newRow("every key") << some
                                   << QueryItems{{"status", "0,2"}, {"search", "Noura"}, {"customer_id", "cus-1"},
                                                 {"venue_id", "ven-1"}, {"space_id", "hall-1"},
                                                 {"date_from", "2026-03-01"}, {"date_to", "2026-03-31"}};
        BookingFilter blank;
        // Spaces alone are no search, so the key must not be sent.
        blank.search = QStringLiteral("   ");
        QTest::newRow("blank search") << blank << QueryItems{};
    }
    void listQuery()
    {
        QFETCH(BookingFilter, filter);
        QFETCH(QueryItems, query);
        QCOMPARE(cleanQuery(BookingMapper::filterToQuery(filter)), query);
    }

    // Every endpoint: method, path with the id as one encoded segment, query and body.
    void endpoints()
    {
        TestPipeline net;
        // The tokens are stored before the first call, since these requests go through the
        // program's own pipeline.
        settle(net.tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        const RestBookingRemoteDataSource source(net.pipeline->api());
        const QByteArray booking = envelope(QJsonObject{{"booking", bookingJson()}});
        // The id holds a slash and a question mark. Unencoded, the slash would add a path segment
        // and the question mark would begin the query, so both must arrive as %2F and %3F.
        const QString path = QStringLiteral("/bookings/a%2Fb%3Fc");
        const QString id = QStringLiteral("a/b?c");
        net.transport->reply("POST", "/quotes", 200, envelope(QJsonObject{{"quote", quoteJson()}}));
        net.transport->reply("POST", "/bookings", 201, booking);
        net.transport->reply("PATCH", path, 200, booking);
        net.transport->reply("GET", path, 200, booking);
        // Page 2 of 31 rows at 30 a page, hence two pages in all. The meta comes beside the rows
        // and must be returned with them.
        net.transport->reply("GET", "/bookings", 200,
                             envelope(QJsonObject{{"bookings", QJsonArray{summaryJson()}}}, pageMetaJson(2, 31, 2)));
        // The second space has the unknown kind 3, to see it left out of a list that otherwise
        // succeeds.
        net.transport->reply("GET", "/bookable-spaces", 200,
                             envelope(QJsonObject{{"spaces", QJsonArray{spaceJson(), with(spaceJson(), {{"space_type", lookupJson(3, "Tent")}})}}}));
        net.transport->reply("POST", path + "/extend-hold", 200, booking);
        net.transport->reply("POST", path + "/cancel", 200, booking);
        net.transport->reply("GET", path + "/cancellation-preview", 200,
                             envelope(QJsonObject{{"preview", QJsonObject{{"paid", 1}}}}));
        net.transport->reply("PATCH", path + "/payment-plan", 200, booking);

        // The calls run one after another and in this order; the checks below pick the requests by
        // their position in it.
        QCOMPARE(settle(source.quote(QJsonObject{{"guests", 1}})).value->conflicts.size(), 2);
        QCOMPARE(settle(source.create(QJsonObject{{"guests", 2}})).value->id, QStringLiteral("bkg-1"));
        QVERIFY(settle(source.update(id, QJsonObject{{"guests", 3}})).ok());
        QVERIFY(settle(source.get(id)).ok());
        const auto page = settle(source.list(BookingMapper::filterToQuery(BookingFilter{}), PageRequest{2, 30}));
        QCOMPARE(page.value->first.size(), 1);
        QCOMPARE(page.value->second, (PageMeta{2, 31, 2}));
        const auto spaces = settle(source.bookableSpaces(QStringLiteral("ven-1"), std::nullopt));
        QCOMPARE(spaces.value->size(), 1); // the tent's kind is unknown: left out
        QVERIFY(settle(source.act(id, QStringLiteral("extend-hold"), QJsonObject{})).ok());
        QVERIFY(settle(source.act(id, QStringLiteral("cancel"), RestBookingRemoteDataSource::cancelBody("  Flooded  "))).ok());
        // The preview comes back as the raw object: {"paid": 1} alone would not get through
        // previewToDomain(), which needs the other keys.
        QCOMPARE(*settle(source.cancellationPreview(id)).value, (QJsonObject{{"paid", 1}}));
        // An empty plan is a valid request and must send an empty list rather than leave out the
        // key.
        QVERIFY(settle(source.replacePlan(id, BookingMapper::planToJson({}))).ok());

        // Positions in the list: 0 quote, 1 create, 2 update, 3 get, 4 list, 5 spaces, 6
        // extend-hold, 7 cancel, 8 preview, 9 plan.
        const QList<HttpRequest> &sent = net.transport->requests();
        QStringList lines;
        for (const HttpRequest &request : sent)
            lines.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
        QCOMPARE(lines, (QStringList{"POST /quotes", "POST /bookings", "PATCH " + path, "GET " + path, "GET /bookings",
                                     "GET /bookable-spaces", "POST " + path + "/extend-hold", "POST " + path + "/cancel",
                                     "GET " + path + "/cancellation-preview", "PATCH " + path + "/payment-plan"}));
        QCOMPARE(sentBody(sent.at(0)), (QJsonObject{{"guests", 1}}));
        QCOMPARE(sentBody(sent.at(2)), (QJsonObject{{"guests", 3}}));
        QCOMPARE(ownQuery(sent.at(4)), (QueryItems{{"page", "2"}, {"per_page", "30"}}));
        // No booking_id, because none was given; the next test covers the call with one.
        QCOMPARE(ownQuery(sent.at(5)), (QueryItems{{"venue_id", "ven-1"}}));
        QCOMPARE(sentBody(sent.at(6)), QJsonObject{});
        // cancelBody() trimmed the spaces around the reason.
        QCOMPARE(sentBody(sent.at(7)), (QJsonObject{{"reason", "Flooded"}}));
        QCOMPARE(sentBody(sent.at(9)), (QJsonObject{{"installments", QJsonArray{}}}));
        // Nothing was asked for beyond the scripted replies, so no call used another method or
        // path.
        QVERIFY(net.transport->unscripted().isEmpty());
    }

    void bookableSpacesOfABookingBeingEdited()
    {
        TestPipeline net;
        settle(net.tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        const RestBookingRemoteDataSource source(net.pipeline->api());
        net.transport->reply("GET", "/bookable-spaces", 200, envelope(QJsonObject{{"spaces", QJsonArray{}}}));
        // With a booking being edited its id goes along in the query, which is the one difference
        // from the call for a new booking.
        QVERIFY(settle(source.bookableSpaces(QStringLiteral("ven-1"), QStringLiteral("bkg-1"))).ok());
        QCOMPARE(ownQuery(net.transport->requests().first()),
                 (QueryItems{{"venue_id", "ven-1"}, {"booking_id", "bkg-1"}}));
    }

    // An empty id is refused before any request, as a typed failure.
    void emptyIdIsRefusedBeforeAnyRequest()
    {
        TestPipeline net;
        const RestBookingRemoteDataSource source(net.pipeline->api());
        // Two levels of result: ok() says that the guarded task itself ended without an exception,
        // and isErr() that guard() turned the refusal into a failure value. Both have to hold.
        const auto got = settle(guard(source.get(QString())));
        QVERIFY(got.ok() && got.value->isErr());
        const auto *unknown = got.value->failure()->as<UnknownFailure>();
        // The cause is checked for null before its message is read.
        QVERIFY(unknown && unknown->cause());
        QCOMPARE(unknown->cause()->message(), RestBookingRemoteDataSource::emptyBookingId);
        // Actions and the preview put the id into their path as well, so they must refuse an empty
        // one in the same way; otherwise the path would lose its middle segment.
        QVERIFY(settle(guard(source.act(QString(), QStringLiteral("commit"), QJsonObject{}))).value->isErr());
        QVERIFY(settle(guard(source.cancellationPreview(QString()))).value->isErr());
        // The refusals came before the network, which is also why this test stores no tokens and
        // scripts no replies.
        QVERIFY(net.transport->requests().isEmpty());
    }

    // A malformed answer is an unknown failure naming the key, never a crash.
    void malformedAnswerIsATypedFailure()
    {
        TestPipeline net;
        settle(net.tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        const RestBookingRemoteDataSource source(net.pipeline->api());
        // A status of 200 with one field of the wrong type, so the failure can come from reading
        // the body and not from the HTTP status.
        net.transport->reply("GET", "/bookings/bkg-1", 200,
                             envelope(QJsonObject{{"booking", with(bookingJson(), {{"paid", "lots"}})}}));
        // The list is sound but arrives without its meta. Paging depends on that, so it is refused
        // and not taken for a single page.
        net.transport->reply("GET", "/bookings", 200, envelope(QJsonObject{{"bookings", QJsonArray{summaryJson()}}}));
        const auto got = settle(guard(source.get(QStringLiteral("bkg-1"))));
        QVERIFY(got.ok() && got.value->isErr());
        const auto *unknown = got.value->failure()->as<UnknownFailure>();
        QVERIFY(unknown && unknown->cause());
        // The reader's message survives as the cause of the failure, which lets a log name the key
        // that was wrong.
        QCOMPARE(unknown->cause()->message(), QStringLiteral("Expected \"paid\" to be a number, got string."));
        const auto list = settle(guard(source.list({}, PageRequest{})));
        QVERIFY(list.ok() && list.value->isErr());
        QCOMPARE(list.value->failure()->as<UnknownFailure>()->cause()->message(), QStringLiteral("Missing \"meta\"."));
    }

    void conflictsOfARefusedWrite()
    {
        // The conflicts sent with a refused write have the form of those in a quote. The second
        // entry has neither times nor a space name, which are optional, and gives an available
        // count instead.
        const QList<QJsonObject> entries{
            QJsonObject{{"type", lookupJson(0, "Booking")}, {"label", "BK-1002"}, {"starts_at", "2026-03-14T15:00:00Z"},
                        {"ends_at", "2026-03-14T20:00:00Z"}, {"space_name", "Crystal Hall"}},
            QJsonObject{{"type", lookupJson(2, "Equipment")}, {"label", "Chairs"}, {"requested", 500}, {"available", 450}}};
        // The names of the known types are dropped, and of the two equipment figures the available
        // 450 is kept.
        QCOMPARE(slotConflictsFromJson(entries, WireZone::named("Asia/Riyadh")),
                 (QList<SlotConflict>{SlotConflict{ConflictKind::booking, std::nullopt, "BK-1002", "Crystal Hall", std::nullopt},
                                      SlotConflict{ConflictKind::equipment, std::nullopt, "Chairs", std::nullopt, 450}}));
    }
};

// Has to follow the class, as does the moc file included after it, which defines the meta-object
// code for the Q_OBJECT class above.
VELMORA_TEST_CLASS(BookingWireTest)
#include "booking_wire_test.moc"
