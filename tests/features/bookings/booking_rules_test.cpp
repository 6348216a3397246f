// The booking draft's validation (also against the chosen space and the booking policies), the
// default hourly slot, and the rules of a stored booking: allowed actions, blocked slots, the next
// payment of a plan, the draft for editing, and the cancellation reason.

#include "features/bookings/domain/booking.h"
#include "support/test_support.h"

#include "booking_samples.h"

#include <functional>

using namespace velmora;
using namespace velmora::test;

namespace {

// Space fixture that matches validDraft(): same hall id and same session id, so the unchanged pair
// validates without reasons. Its limits (50 to 300 guests, 2 to 8 hours when hired hourly) are the
// edges probed by the againstTheSpace rows, so changing a number here changes what those rows
// prove.
BookableSpace hall()
{
    BookableSpace space;
    space.ref = SpaceRef{SpaceKind::hall, QStringLiteral("hall-crystal")};
    space.name = QStringLiteral("Crystal Hall");
    space.hallIds = {QStringLiteral("hall-crystal")};
    space.guests = GuestRange{50, 300};
    space.sessions = {SpaceSession{QStringLiteral("ses-evening"), QStringLiteral("Evening"),
                                   DailyTimeRange{LocalTime(18, 0), LocalTime(23, 0)}, sr(1500000)}};
    space.hourly = HourlyPricing{sr(90000), 2, 8};
    return space;
}

// Baseline that must stay valid, because a test row applies one change to a new copy and expects
// just the reasons caused by that change. The date and the 18:00 start are also what the notice
// and horizon rows are calculated from.
BookingRequest validDraft()
{
    BookingRequest draft;
    draft.venueId = QStringLiteral("ven-seaside");
    draft.space = SpaceRef{SpaceKind::hall, QStringLiteral("hall-crystal")};
    draft.date = QDate(2026, 3, 14);
    draft.slot = SessionSlot{QStringLiteral("ses-evening"), QStringLiteral("Evening"),
                             DailyTimeRange{LocalTime(18, 0), LocalTime(23, 0)}};
    draft.guests = 120;
    draft.customerId = QStringLiteral("cus-noura");
    draft.eventTypeId = QStringLiteral("3");
    return draft;
}

// The end may be earlier than or equal to the start and then falls on the next day: 22:00 to 02:00
// is 4 hours, and 18:00 to 18:00 is 24 hours, not zero.
HourlySlot hours(int fromHour, int fromMinute, int toHour, int toMinute)
{
    return HourlySlot{DailyTimeRange{LocalTime(fromHour, fromMinute), LocalTime(toHour, toMinute)}};
}

// The amount is optional so that a row can leave it out and get "required" instead of a range
// error. No line cost is set, so cost checks stay out of the rows that use this helper.
CustomAddition addition(const QString &title, std::optional<Money> amount)
{
    return CustomAddition{title, amount, std::nullopt, std::nullopt};
}

using DraftChange = std::function<void(BookingRequest &)>;
using SpaceChange = std::function<void(BookableSpace &)>;

// Turns a null failure into an empty list, so one comparison covers accepted and refused drafts. A
// failure that carries no reasons looks the same as a null one here, which is why the quote test
// examines the pointer itself.
FieldReasons validationReasons(const ValidationFailurePtr &failure)
{
    return failure ? failure->reasons() : FieldReasons{};
}

// Id and date are the same for all installments built here, so rows can differ just by status,
// amounts and position in the list.
Installment installment(InstallmentStatus status, qint64 amount, qint64 paid)
{
    return Installment{QStringLiteral("ins"), QDate(2026, 3, 1), sr(amount), sr(paid), status, std::nullopt, false};
}

// Stored booking without a session id, which makes it an hourly one for toRequest(). Most fields
// hold a distinct value, so a field dropped or swapped in the conversion shows up in the
// comparison with the expected draft.
Booking storedBooking()
{
    Booking booking;
    booking.id = QStringLiteral("bkg-1");
    booking.status = BookingStatus::hold;
    booking.venueId = QStringLiteral("ven-seaside");
    booking.space = BookedSpace{SpaceRef{SpaceKind::hall, QStringLiteral("hall-crystal")}, QStringLiteral("Crystal")};
    // Runs past midnight on purpose: the date is the day of the start, and the 02:00 end belongs
    // to 15 March.
    booking.window = EventWindow{QDate(2026, 3, 14), DailyTimeRange{LocalTime(22, 0), LocalTime(2, 0)}};
    booking.guests = 150;
    booking.eventType = Lookup{QStringLiteral("3"), QStringLiteral("Wedding")};
    booking.title = QStringLiteral("Al-Dossari wedding");
    booking.couple = EventCouple{QStringLiteral("Fahad"), QStringLiteral("0551234567"), QStringLiteral("Reem"), QString()};
    booking.source = Lookup{QStringLiteral("10"), QStringLiteral("Velmora")};
    booking.notes = QStringLiteral("Quiet entrance");
    booking.salespersonStaffId = QStringLiteral("stf-2");
    booking.customer = CustomerSummary{QStringLiteral("cus-noura"), QStringLiteral("Noura"), QStringLiteral("055"),
                                       std::nullopt, false};
    // Carries a line cost so that the conversion back to a draft can be checked for keeping it.
    ItemSelection selection{QStringLiteral("itm-buffet"), 150, std::nullopt, {QStringLiteral("Dessert")},
                            LineCost{sr(4000), QStringLiteral("Chef Co")}};
    booking.items = {BookedItem{selection, QStringLiteral("Buffet"), sr(600000), CatalogKind::food}};
    booking.outsideVendors = 2;
    booking.customAdditions = {CustomAddition{QStringLiteral("Stage"), sr(500000), LineCost{std::nullopt, QString()},
                                              sr(10000)}};
    booking.discountReason = QStringLiteral("Loyal customer");
    // The discount rate lives in the totals while its reason sits on the booking itself;
    // toRequest() has to bring the two together in the draft.
    booking.totals.discount = Rate{1250};
    return booking;
}

} // namespace

// QTest keeps column values in QVariant, so the types used in addColumn and QFETCH must be known
// to the meta-type system. The macro specialises a global Qt template and therefore has to stand
// outside the anonymous namespace.
Q_DECLARE_METATYPE(DraftChange)
Q_DECLARE_METATYPE(SpaceChange)
Q_DECLARE_METATYPE(velmora::FieldReasons)
Q_DECLARE_METATYPE(velmora::BookingAction)
Q_DECLARE_METATYPE(velmora::BookingStatus)

class BookingRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every key and reason of the draft's own checks, without a space.
    void draftRules_data()
    {
        // A column holds a function instead of a finished draft, so a row states just its
        // difference from validDraft().
        QTest::addColumn<DraftChange>("change");
        QTest::addColumn<FieldReasons>("reasons"); // empty: valid
        // The typed parameters convert a lambda to DraftChange and a braced list to FieldReasons.
        // Streaming a lambda straight into newRow would pass its own closure type, which does not
        // match the column.
        const auto row = [](const char *name, DraftChange change, FieldReasons reasons) {
            QTest::newRow(name) << change << reasons;
        };
        using R = ValidationReason;
        row("valid", [](BookingRequest &) {}, {});
        // Keeps the venue and resets the rest to defaults, so all the required checks report at
        // once. The reasons are compared as a sequence, so their order is part of the expectation.
        row("fresh draft", [](BookingRequest &d) {
            BookingRequest fresh;
            fresh.venueId = d.venueId;
            d = fresh;
        },
            {{"spaceId", R::required}, {"eventDate", R::required}, {"sessionId", R::required}, {"guests", R::required},
             {"customerId", R::required}, {"eventType", R::required}});
        // Blanks count as missing: an id made of spaces gives the same reason as an empty one.
        row("blank customer", [](BookingRequest &d) { d.customerId = QStringLiteral("  "); }, {{"customerId", R::required}});
        row("blank event type", [](BookingRequest &d) { d.eventTypeId = QStringLiteral(" "); }, {{"eventType", R::required}});
        // The limits are tested in pairs: the longest accepted value gives no reason, and one
        // character more gives tooLong.
        row("title of 120", [](BookingRequest &d) { d.title = QString(120, 'a'); }, {});
        row("title of 121", [](BookingRequest &d) { d.title = QString(121, 'a'); }, {{"title", R::tooLong}});
        row("notes of 2000", [](BookingRequest &d) { d.notes = QString(2000, 'a'); }, {});
        row("notes of 2001", [](BookingRequest &d) { d.notes = QString(2001, 'a'); }, {{"notes", R::tooLong}});
        row("20 outside vendors", [](BookingRequest &d) { d.outsideVendors = 20; }, {});
        row("21 outside vendors", [](BookingRequest &d) { d.outsideVendors = 21; }, {{"outsideVendors", R::outOfRange}});
        row("negative outside vendors", [](BookingRequest &d) { d.outsideVendors = -1; },
            {{"outsideVendors", R::outOfRange}});
        row("20 additions", [](BookingRequest &d) { d.customAdditions = QList<CustomAddition>(20, addition("Stage", sr(100))); },
            {});
        // Exceeding the count does not stop the checks of the single entries. Indexes in the keys
        // start at zero, so the untitled 21st addition is reported as customAdditions.20.title,
        // after the reason for the list itself.
        row("21 additions, each still checked", [](BookingRequest &d) {
            d.customAdditions = QList<CustomAddition>(20, addition("Stage", sr(100)));
            d.customAdditions.append(addition("", sr(100)));
        }, {{"customAdditions", R::tooMany}, {"customAdditions.20.title", R::required}});
        // A reason is demanded once the discount is above zero; the next row shows that the
        // smallest step, 1, already needs one and that blanks do not satisfy it.
        row("discount 0 without reason", [](BookingRequest &d) { d.discount = Rate{0}; }, {});
        row("discount 1 with blank reason", [](BookingRequest &d) {
            d.discount = Rate{1};
            d.discountReason = QStringLiteral("   ");
        }, {{"discountReason", R::required}});
        row("discount 10000", [](BookingRequest &d) {
            d.discount = Rate{10000};
            d.discountReason = QStringLiteral("Charity");
        }, {});
        // The reason text is filled in here and in the negative case, so the rate's range is the
        // one thing left to fail. The accepted range runs from 0 to 10000 inclusive.
        row("discount 10001", [](BookingRequest &d) {
            d.discount = Rate{10001};
            d.discountReason = QStringLiteral("Charity");
        }, {{"discountPct", R::outOfRange}});
        row("negative discount", [](BookingRequest &d) {
            d.discount = Rate{-1};
            d.discountReason = QStringLiteral("x");
        }, {{"discountPct", R::outOfRange}});
        row("discount reason of 201", [](BookingRequest &d) {
            d.discount = Rate{500};
            d.discountReason = QString(201, 'a');
        }, {{"discountReason", R::tooLong}});
        row("long couple names", [](BookingRequest &d) {
            d.couple.groomName = QString(101, 'g');
            d.couple.brideName = QString(101, 'b');
        }, {{"groomName", R::tooLong}, {"brideName", R::tooLong}});
        row("couple names of 100", [](BookingRequest &d) {
            d.couple.groomName = QString(100, 'g');
            d.couple.brideName = QString(100, 'b');
        }, {});
        // A phone of blanks counts as not entered and passes, while a non-blank one must have a
        // valid format, as the two-digit row shows.
        row("groom phone of blanks", [](BookingRequest &d) { d.couple.groomPhone = QStringLiteral("   "); }, {});
        row("phones of two digits", [](BookingRequest &d) {
            d.couple.groomPhone = QStringLiteral("12");
            d.couple.bridePhone = QStringLiteral("34");
        }, {{"groomPhone", R::invalidFormat}, {"bridePhone", R::invalidFormat}});
        // Equal start and end must not be read as an empty slot. No space is involved here, so the
        // length is not held against a minimum or maximum.
        row("hourly 18:00-18:00 is 24 hours", [](BookingRequest &d) { d.slot = hours(18, 0, 18, 0); }, {});
        // Item "a" sits on the upper limit of 100000 and passes; 0 and 100001 fall just outside.
        // The key carries the position of the item in the list, not its id.
        row("item quantities", [](BookingRequest &d) {
            d.items = {ItemSelection{"a", 100000, std::nullopt, {}, std::nullopt},
                       ItemSelection{"b", 0, std::nullopt, {}, std::nullopt},
                       ItemSelection{"c", 100001, std::nullopt, {}, std::nullopt}};
        }, {{"items.1.quantity", R::outOfRange}, {"items.2.quantity", R::outOfRange}});
        // Hours are optional on an item, so "d" passes without them. When present they must lie
        // within 1 to 24: "a" passes with 24, while 25 and 0 are refused.
        row("item hours", [](BookingRequest &d) {
            d.items = {ItemSelection{"a", 1, 24, {}, std::nullopt}, ItemSelection{"b", 1, 25, {}, std::nullopt},
                       ItemSelection{"c", 1, 0, {}, std::nullopt}, ItemSelection{"d", 1, std::nullopt, {}, std::nullopt}};
        }, {{"items.1.hours", R::outOfRange}, {"items.2.hours", R::outOfRange}});
        // The title is trimmed before its length is measured. Counting the raw 101 characters
        // first would give tooLong instead of required.
        row("addition titled with 101 blanks", [](BookingRequest &d) { d.customAdditions = {addition(QString(101, ' '), sr(100))}; },
            {{"customAdditions.0.title", R::required}});
        row("addition title of 101", [](BookingRequest &d) { d.customAdditions = {addition(QString(101, 'a'), sr(100))}; },
            {{"customAdditions.0.title", R::tooLong}});
        // A missing amount and an amount of zero are different errors: none gives required, while
        // 0 and -5 give outOfRange.
        row("addition amounts", [](BookingRequest &d) {
            d.customAdditions = {addition("Zero", sr(0)), addition("None", std::nullopt), addition("Minus", sr(-5))};
        }, {{"customAdditions.0.amount", R::outOfRange}, {"customAdditions.1.amount", R::required},
            {"customAdditions.2.amount", R::outOfRange}});
        // Unlike an addition's amount, a cost of 0 is accepted, as is a supplier of 100
        // characters. The addition's reason is expected before those of the items, so the order of
        // the checks inside validate() matters to this row.
        row("line costs", [](BookingRequest &d) {
            d.items = {ItemSelection{"a", 1, std::nullopt, {}, LineCost{sr(0), QString(100, 's')}},
                       ItemSelection{"b", 1, std::nullopt, {}, LineCost{sr(-1), QString(101, 's')}}};
            d.customAdditions = {CustomAddition{"Stage", sr(100), LineCost{sr(-1), QString()}, std::nullopt}};
        }, {{"customAdditions.0.cost", R::outOfRange}, {"items.1.cost", R::outOfRange},
            {"items.1.supplier", R::tooLong}});
    }
    // Runs the draft's own validation without a space, so guest limits, offered sessions and
    // hourly bounds play no part in these rows.
    void draftRules()
    {
        QFETCH(DraftChange, change);
        QFETCH(FieldReasons, reasons);
        BookingRequest draft = validDraft();
        change(draft);
        const ValidationFailurePtr failure = draft.validate();
        QCOMPARE(validationReasons(failure), reasons);
        // field() has to name the first entry of the reasons. The guard keeps accepted rows from
        // calling first() on an empty list.
        if (failure)
            QCOMPARE(failure->field(), std::optional<QString>(reasons.first().first));
    }

    // The checks against the chosen space, and against the policies' notice and horizon.
    void againstTheSpace_data()
    {
        QTest::addColumn<DraftChange>("change");
        // The second change adjusts a copy of hall(), for rows whose result depends on the hourly
        // pricing rather than on the draft.
        QTest::addColumn<SpaceChange>("spaceChange");
        QTest::addColumn<FieldReasons>("reasons");
        const auto row = [](const char *name, DraftChange change, SpaceChange spaceChange, FieldReasons reasons) {
            QTest::newRow(name) << change << spaceChange << reasons;
        };
        const SpaceChange same = [](BookableSpace &) {};
        using R = ValidationReason;
        row("valid", [](BookingRequest &) {}, same, {});
        // Both ends of the 50 to 300 range are inclusive, hence the four rows at 50, 300, 49 and
        // 301.
        row("50 guests", [](BookingRequest &d) { d.guests = 50; }, same, {});
        row("300 guests", [](BookingRequest &d) { d.guests = 300; }, same, {});
        row("49 guests", [](BookingRequest &d) { d.guests = 49; }, same, {{"guests", R::outOfRange}});
        row("301 guests", [](BookingRequest &d) { d.guests = 301; }, same, {{"guests", R::outOfRange}});
        // Zero is also below the minimum of 50, but it must produce one reason, required, and not
        // a second one for the range.
        row("0 guests: required only", [](BookingRequest &d) { d.guests = 0; }, same, {{"guests", R::required}});
        // The slot is filled in but its id is not among the space's sessions, which gives
        // invalidFormat rather than required.
        row("session not offered", [](BookingRequest &d) {
            d.slot = SessionSlot{QStringLiteral("ses-gone"), QStringLiteral("Gone"), DailyTimeRange{}};
        }, same, {{"sessionId", R::invalidFormat}});
        // Without hourly pricing an hourly slot is treated like a missing session: the reason goes
        // to sessionId, not to endsAt, where errors about the length go.
        row("hourly on a space without hours", [](BookingRequest &d) { d.slot = hours(18, 0, 20, 0); },
            [](BookableSpace &s) { s.hourly.reset(); }, {{"sessionId", R::required}});
        row("hourly 2 hours", [](BookingRequest &d) { d.slot = hours(18, 0, 20, 0); }, same, {});
        row("hourly 22:00-02:00 is 4 hours", [](BookingRequest &d) { d.slot = hours(22, 0, 2, 0); }, same, {});
        row("hourly 1 hour", [](BookingRequest &d) { d.slot = hours(18, 0, 19, 0); }, same, {{"endsAt", R::outOfRange}});
        // 18:00 to 03:00 crosses midnight and lasts 9 hours, one more than the 8 allowed by
        // hall().
        row("hourly 9 hours", [](BookingRequest &d) { d.slot = hours(18, 0, 3, 0); }, same, {{"endsAt", R::outOfRange}});
        // Pricing is widened to 1 to 24 hours so that the length itself fits; what remains to be
        // refused is the half hour.
        row("hourly 2.5 hours", [](BookingRequest &d) { d.slot = hours(18, 0, 20, 30); },
            [](BookableSpace &s) { s.hourly = HourlyPricing{sr(1), 1, 24}; }, {{"endsAt", R::outOfRange}});
        // Equal times count as 24 hours here too: accepted when the maximum is 24, refused in the
        // next row, where hall() stops at 8.
        row("24 hours where 24 are allowed", [](BookingRequest &d) { d.slot = hours(18, 0, 18, 0); },
            [](BookableSpace &s) { s.hourly = HourlyPricing{sr(1), 2, 24}; }, {});
        row("24 hours where 8 are the most", [](BookingRequest &d) { d.slot = hours(18, 0, 18, 0); }, same,
            {{"endsAt", R::outOfRange}});
    }
    // The draft and the space are built anew for each row, so a change made by one row cannot leak
    // into the next.
    void againstTheSpace()
    {
        QFETCH(DraftChange, change);
        QFETCH(SpaceChange, spaceChange);
        QFETCH(FieldReasons, reasons);
        BookingRequest draft = validDraft();
        change(draft);
        BookableSpace space = hall();
        spaceChange(space);
        QCOMPARE(validationReasons(draft.validate(space)), reasons);
    }

    void noticeAndHorizon_data()
    {
        // The clock is passed in through BookingLimits, so the results do not depend on the day
        // the test runs.
        QTest::addColumn<WallClock>("now");
        QTest::addColumn<int>("noticeHours");
        QTest::addColumn<std::optional<QDate>>("lastDay");
        QTest::addColumn<bool>("refused");
        // The draft's evening session starts 2026-03-14 18:00 on the venue's clock.
        const std::optional<QDate> noHorizon;
        // With zero notice a booking is still accepted one minute before the start at 18:00.
        QTest::newRow("no notice, no horizon") << WallClock::of(2026, 3, 14, 17, 59) << 0 << noHorizon << false;
        QTest::newRow("already started") << WallClock::of(2026, 3, 14, 18, 1) << 0 << noHorizon << true;
        // The notice is inclusive: 13 March 18:00 plus 24 hours is exactly the start on 14 March.
        // One minute later, in the next row, the remaining time is 23:59 and the draft is refused.
        QTest::newRow("exactly the notice") << WallClock::of(2026, 3, 13, 18, 0) << 24 << noHorizon << false;
        QTest::newRow("a minute short of the notice") << WallClock::of(2026, 3, 13, 18, 1) << 24 << noHorizon << true;
        // The last bookable day itself is still allowed. The explicit optional is needed because
        // the streamed type must match the column type, and a plain QDate would not. The clock is
        // set months earlier, so the notice cannot interfere.
        QTest::newRow("on the last bookable day")
            << WallClock::of(2026, 1, 1) << 0 << std::optional<QDate>(QDate(2026, 3, 14)) << false;
        QTest::newRow("after the last bookable day")
            << WallClock::of(2026, 1, 1) << 0 << std::optional<QDate>(QDate(2026, 3, 13)) << true;
    }
    void noticeAndHorizon()
    {
        QFETCH(WallClock, now);
        QFETCH(int, noticeHours);
        QFETCH(std::optional<QDate>, lastDay);
        QFETCH(bool, refused);
        const ValidationFailurePtr failure = validDraft().validate(hall(), BookingLimits{now, noticeHours, lastDay});
        // Both rules report the same key and reason, so the result cannot tell which one refused.
        // For that reason each row leaves one of the two neutral: zero notice or no horizon.
        const FieldReasons expected =
            refused ? FieldReasons{{"eventDate", ValidationReason::outOfRange}} : FieldReasons{};
        QCOMPARE(validationReasons(failure), expected);
    }

    // The slot the editor offers for "by the hour" is one its own validation accepts.
    void defaultHourlySlotIsAccepted_data()
    {
        QTest::addColumn<int>("minHours");
        QTest::addColumn<int>("maxHours");
        QTest::addColumn<DailyTimeRange>("range");
        // The default slot starts at 18:00 and lasts the minimum number of hours; the maximum does
        // not stretch it. With a minimum of 8 it ends at 26:00, that is 02:00 the next day, and
        // with 24 it ends at 18:00 again.
        QTest::newRow("3 to 8") << 3 << 8 << DailyTimeRange{LocalTime(18, 0), LocalTime(21, 0)};
        QTest::newRow("8 to 12, past midnight") << 8 << 12 << DailyTimeRange{LocalTime(18, 0), LocalTime(2, 0)};
        QTest::newRow("1 to 1") << 1 << 1 << DailyTimeRange{LocalTime(18, 0), LocalTime(19, 0)};
        QTest::newRow("6 to 6, ending at midnight") << 6 << 6 << DailyTimeRange{LocalTime(18, 0), LocalTime(0, 0)};
        QTest::newRow("24 to 24") << 24 << 24 << DailyTimeRange{LocalTime(18, 0), LocalTime(18, 0)};
    }
    void defaultHourlySlotIsAccepted()
    {
        QFETCH(int, minHours);
        QFETCH(int, maxHours);
        QFETCH(DailyTimeRange, range);
        BookableSpace space = hall();
        // Replaces the 2 to 8 hours of hall(), since the slot must be validated against the same
        // pricing it was derived from.
        space.hourly = HourlyPricing{sr(1000), minHours, maxHours};
        const HourlySlot slot = HourlySlot::defaultFor(*space.hourly);
        QCOMPARE(slot.range, range);
        BookingRequest draft = validDraft();
        draft.slot = slot;
        QCOMPARE(validationReasons(draft.validate(space)), FieldReasons{});
    }

    void hourlySlotHours_data()
    {
        QTest::addColumn<DailyTimeRange>("range");
        QTest::addColumn<int>("hours");
        QTest::addColumn<bool>("whole");
        QTest::newRow("18:00-20:00") << DailyTimeRange{LocalTime(18, 0), LocalTime(20, 0)} << 2 << true;
        QTest::newRow("22:00-02:00") << DailyTimeRange{LocalTime(22, 0), LocalTime(2, 0)} << 4 << true;
        // hours() drops the remainder: 150 minutes give 2, the same as 18:00 to 20:00. Only
        // isWholeHours() tells the two apart, so code that relies on the hour count has to ask
        // both.
        QTest::newRow("18:00-20:30") << DailyTimeRange{LocalTime(18, 0), LocalTime(20, 30)} << 2 << false;
        QTest::newRow("09:00-09:00") << DailyTimeRange{LocalTime(9, 0), LocalTime(9, 0)} << 24 << true;
    }
    void hourlySlotHours()
    {
        QFETCH(DailyTimeRange, range);
        QFETCH(int, hours);
        QFETCH(bool, whole);
        QCOMPARE(HourlySlot{range}.hours(), hours);
        QCOMPARE(HourlySlot{range}.isWholeHours(), whole);
    }

    // A single blank is enough to count as content. This differs from the phone validation, which
    // treats a phone of blanks as not entered.
    void coupleIsNotEmptyWithAnyCharacter()
    {
        QVERIFY(!EventCouple{}.isNotEmpty());
        EventCouple couple;
        couple.bridePhone = QStringLiteral(" ");
        QVERIFY(couple.isNotEmpty());
    }

    void quoteNeedsSpaceDateSlotAndGuests()
    {
        QVERIFY(validDraft().isQuotable());
        QVERIFY(!validDraft().quoteFailure());
        BookingRequest noGuests = validDraft();
        noGuests.guests = 0;
        const ValidationFailurePtr failure = noGuests.quoteFailure();
        QVERIFY(failure);
        // The failure is one field and one reason for the whole precondition: missing guests are
        // also reported under sessionId. Its list of reasons stays empty, so validationReasons()
        // would not reveal it.
        QCOMPARE(failure->field(), std::optional<QString>(QStringLiteral("sessionId")));
        QCOMPARE(failure->reason(), std::optional<ValidationReason>(ValidationReason::required));
        QVERIFY(failure->reasons().isEmpty());
        BookingRequest noSlot = validDraft();
        noSlot.slot.reset();
        QVERIFY(noSlot.quoteFailure());
    }

    // The window joins the date with the slot's range. For 14 March, 22:00 to 02:00, the end must
    // move to 15 March, and without a slot there is no window at all.
    void windowOfAnOvernightSlotEndsNextDay()
    {
        BookingRequest draft = validDraft();
        draft.slot = hours(22, 0, 2, 0);
        QCOMPARE(draft.window()->end(), WallClock::of(2026, 3, 15, 2, 0));
        draft.slot.reset();
        QVERIFY(!draft.window());
    }

    void can_data()
    {
        QTest::addColumn<BookingStatus>("status");
        QTest::addColumn<SpaceKind>("kind");
        QTest::addColumn<BookingAction>("action");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("allowed edit") << BookingStatus::hold << SpaceKind::hall << BookingAction::edit << true;
        QTest::newRow("allowed deposit") << BookingStatus::pendingDeposit << SpaceKind::combined
                                         << BookingAction::recordDeposit << true;
        // An action has to be in the booking's allowed list; a known status and space do not grant
        // it by themselves.
        QTest::newRow("not listed") << BookingStatus::hold << SpaceKind::hall << BookingAction::refund << false;
        // An unknown status refuses even actions that are in the list, both edit and deposit.
        QTest::newRow("unknown status") << BookingStatus::unknown << SpaceKind::hall << BookingAction::edit << false;
        QTest::newRow("unknown status, deposit") << BookingStatus::unknown << SpaceKind::hall
                                                 << BookingAction::recordDeposit << false;
        // An unknown kind of space stops editing, but not recording a deposit, which the next row
        // still allows.
        QTest::newRow("unknown space, edit") << BookingStatus::hold << SpaceKind::unknown << BookingAction::edit << false;
        QTest::newRow("unknown space, deposit") << BookingStatus::hold << SpaceKind::unknown
                                                << BookingAction::recordDeposit << true;
    }
    void can()
    {
        QFETCH(BookingStatus, status);
        QFETCH(SpaceKind, kind);
        QFETCH(BookingAction, action);
        QFETCH(bool, allowed);
        Booking booking = storedBooking();
        booking.status = status;
        booking.space.ref.kind = kind;
        // The list is the same for all rows, so a refused edit or deposit can be put down to the
        // status or the space kind and not to a missing entry.
        booking.allowedActions = {BookingAction::edit, BookingAction::recordDeposit};
        QCOMPARE(booking.can(action), allowed);
    }

    void blocksSlot_data()
    {
        QTest::addColumn<BookingStatus>("status");
        QTest::addColumn<bool>("blocks");
        QTest::newRow("hold") << BookingStatus::hold << true;
        QTest::newRow("pending deposit") << BookingStatus::pendingDeposit << true;
        QTest::newRow("confirmed") << BookingStatus::confirmed << true;
        QTest::newRow("in progress") << BookingStatus::inProgress << true;
        // A status that is not recognised still occupies the slot, so it is grouped with the
        // active ones; completed, cancelled and expired release it.
        QTest::newRow("unknown") << BookingStatus::unknown << true;
        QTest::newRow("completed") << BookingStatus::completed << false;
        QTest::newRow("cancelled") << BookingStatus::cancelled << false;
        QTest::newRow("expired") << BookingStatus::expired << false;
    }
    void blocksSlot()
    {
        QFETCH(BookingStatus, status);
        QFETCH(bool, blocks);
        // The qualification is needed because the test method of the same name hides the free
        // function inside this class.
        QCOMPARE(velmora::blocksSlot(status), blocks);
    }

    void nextPayment_data()
    {
        QTest::addColumn<QList<Installment>>("installments");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<qint64>("suggested");
        // The two paid installments are skipped and the partly paid one is next, with 500 - 200 =
        // 300 remaining. The later one of 900 must not be added or chosen.
        const QList<Installment> partly = {installment(InstallmentStatus::paid, 100, 100),
                                           installment(InstallmentStatus::paid, 100, 100),
                                           installment(InstallmentStatus::partiallyPaid, 500, 200),
                                           installment(InstallmentStatus::due, 900, 0)};
        // The qint64 casts matter: a bare literal is an int, and QTest requires the streamed type
        // to match the column.
        QTest::newRow("remaining of the next") << partly << qint64(1000) << qint64(300);
        // The same 300 would exceed what is still owed, so the suggestion drops to the balance of
        // 250.
        QTest::newRow("capped at the balance") << partly << qint64(250) << qint64(250);
        // With nothing left to pay in the plan, or with no plan at all, the whole balance of 700
        // is suggested.
        QTest::newRow("every one paid") << QList<Installment>{installment(InstallmentStatus::paid, 100, 100)}
                                        << qint64(700) << qint64(700);
        QTest::newRow("no plan") << QList<Installment>{} << qint64(700) << qint64(700);
        // An unknown status is not taken as paid, so its 400 is still suggested.
        QTest::newRow("an unknown status counts")
            << QList<Installment>{installment(InstallmentStatus::unknown, 400, 0)} << qint64(700) << qint64(400);
        // 400 - 450 would be -50; the suggestion is held at zero and does not move on to the full
        // balance.
        QTest::newRow("overpaid next is zero")
            << QList<Installment>{installment(InstallmentStatus::overdue, 400, 450)} << qint64(700) << qint64(0);
    }
    void nextPayment()
    {
        QFETCH(QList<Installment>, installments);
        QFETCH(qint64, balance);
        QFETCH(qint64, suggested);
        Booking booking = storedBooking();
        booking.plan = PaymentPlan{installments, false};
        booking.balance = sr(balance);
        QCOMPARE(booking.nextPayment(), sr(suggested));
    }

    // The expected draft is spelled out field by field instead of being derived from the booking
    // alone, so a field forgotten in toRequest() fails the comparison.
    void toRequestOfAnHourlyBooking()
    {
        const Booking booking = storedBooking();
        const BookingRequest draft = booking.toRequest();
        BookingRequest expected;
        expected.venueId = QStringLiteral("ven-seaside");
        expected.space = SpaceRef{SpaceKind::hall, QStringLiteral("hall-crystal")};
        expected.date = QDate(2026, 3, 14);
        // With no session id on the booking, the slot comes back as an hourly one with the
        // window's range, including the end after midnight.
        expected.slot = hours(22, 0, 2, 0);
        expected.guests = 150;
        expected.customerId = QStringLiteral("cus-noura");
        expected.couple = booking.couple;
        expected.eventTypeId = QStringLiteral("3");
        expected.title = booking.title;
        expected.sourceId = QStringLiteral("10");
        expected.notes = booking.notes;
        expected.salespersonId = QStringLiteral("stf-2");
        // Just the selection goes back into the draft; the name, price and catalog kind stored
        // beside it are not part of a request.
        expected.items = {booking.items.first().selection};
        expected.outsideVendors = 2;
        expected.customAdditions = booking.customAdditions;
        expected.discount = Rate{1250};
        expected.discountReason = QStringLiteral("Loyal customer");
        QCOMPARE(draft, expected);
        // Makes sure that the cost really is present, since the comparison above would also hold
        // if both sides had lost it.
        QVERIFY(draft.items.first().cost.has_value());
    }

    void toRequestOfASessionBooking()
    {
        Booking booking = storedBooking();
        // Setting the session id is what switches the conversion from an hourly slot to a session
        // slot.
        booking.sessionId = QStringLiteral("ses-evening");
        booking.source.reset();
        BookingRequest draft = booking.toRequest();
        // The name is still unset at this point and becomes an empty string, while the range comes
        // from the booking's own window.
        QCOMPARE(draft.slot, std::optional<BookingSlot>(SessionSlot{QStringLiteral("ses-evening"), QString(),
                                                                    booking.window.range}));
        QVERIFY(!draft.sourceId);
        // The booking is converted a second time because the earlier draft is a separate value and
        // does not pick up the new name.
        booking.sessionName = QStringLiteral("Evening");
        draft = booking.toRequest();
        QCOMPARE(std::get<SessionSlot>(*draft.slot).name, QStringLiteral("Evening"));
    }

    // The length is counted on the trimmed reason that is sent.
    void cancellationReason_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<FieldReasons>("reasons");
        QTest::newRow("500") << QString(500, 'a') << FieldReasons{};
        // 504 characters in all, but 500 after trimming, which is just within the limit.
        QTest::newRow("500 with blanks around") << QStringLiteral("  ") + QString(500, 'a') + QStringLiteral("  ")
                                                << FieldReasons{};
        QTest::newRow("501") << QString(501, 'a') << FieldReasons{{"reason", ValidationReason::tooLong}};
        // Trimming leaves nothing, so the answer is required, as it would be for a blank title.
        QTest::newRow("blanks only") << QStringLiteral("   ") << FieldReasons{{"reason", ValidationReason::required}};
    }
    void cancellationReason()
    {
        QFETCH(QString, reason);
        QFETCH(FieldReasons, reasons);
        QCOMPARE(validationReasons(validateCancellationReason(reason)), reasons);
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file; without it the generated meta-object code, through which QTest finds the slots, would not
// be compiled in.
VELMORA_TEST_CLASS(BookingRulesTest)
#include "booking_rules_test.moc"
