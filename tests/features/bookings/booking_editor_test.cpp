// The booking editor's state: which errors an edit makes stale (and whether it clears a conflict or
// asks for a new price), which error a field shows, where a save lands with which message, the
// discount amount that follows the quote, the prefill read from the route and the date range the
// slot picker offers.

#include "features/bookings/presentation/booking_editor.h"
#include "features/bookings/presentation/booking_prefill.h"
#include "features/bookings/presentation/slot_picker.h"
#include "features/bookings/providers/booking_providers.h"
#include "i18n/localization/kit_localizations.h"
#include "quote_test_support.h"
#include "shared/navigation/routes.h"
#include "shared/state/revision.h"
#include "support/network/settle.h"
#include "support/test_support.h"
#include "i18n/localization/failure_text.h"

#include <functional>

using namespace velmora;
using namespace velmora::test;

namespace {

using DraftEdit = std::function<void(BookingRequest &)>;
using QueryMap = QMap<QString, QString>;

} // namespace

// QTest stores table columns through Qt's meta-type system, and this macro specialises a global
// template, so it has to stand at global scope. That is why the anonymous namespace closes above
// it and opens again below.
Q_DECLARE_METATYPE(DraftEdit)
Q_DECLARE_METATYPE(velmora::BookingPrefill)

namespace {

// Qt Test runs the private slots and, before a slot such as landing(), calls the one named
// landing_data() to fill its table. Renaming one half of a pair without the other cuts the test
// off from its rows. The tests share no fields; each builds its own drafts, failures and
// container.
class BookingEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row holds an edit, the error keys it should make stale and whether it clears a
    // conflict. The keys are compared as a list, so their order in a row counts as well as their
    // content.
    void staleKeys_data()
    {
        QTest::addColumn<DraftEdit>("edit");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("conflict");
        // The typed parameters turn a lambda into a DraftEdit and a braced list into a QStringList
        // before they are streamed. QTest checks each streamed value against its column's type, so
        // a bare lambda would not fit.
        const auto row = [](const char *name, DraftEdit edit, QStringList keys, bool conflict) {
            QTest::newRow(name) << edit << keys << conflict;
        };
        // Moving to another space also drops the errors on the slot, under both its session key
        // and its start and end keys. The date's own error stays, as eventDate is not in the list.
        row("space", [](BookingRequest &d) { d.space = SpaceRef{SpaceKind::combined, "cs-crystal-pearl"}; },
            {"spaceId", "spaceType", "sessionId", "startsAt", "endsAt"}, true);
        // The edit dereferences the draft's optional date, so quotableDraft() must come with a
        // date set. A new date takes the slot's errors with it but leaves those of the space.
        row("date", [](BookingRequest &d) { d.date = d.date->addDays(1); },
            {"eventDate", "sessionId", "startsAt", "endsAt"}, true);
        row("slot", [](BookingRequest &d) { d.slot = HourlySlot{DailyTimeRange{LocalTime(18, 0), LocalTime(22, 0)}}; },
            {"sessionId", "startsAt", "endsAt"}, true);
        row("guests", [](BookingRequest &d) { d.guests = 121; }, {"guests"}, false);
        row("customer", [](BookingRequest &d) { d.customerId = "cus-1"; }, {"customerId"}, false);
        row("event type", [](BookingRequest &d) { d.eventTypeId = "0"; }, {"eventType"}, false);
        row("title", [](BookingRequest &d) { d.title = "A & B"; }, {"title"}, false);
        row("source", [](BookingRequest &d) { d.sourceId = "2"; }, {"source"}, false);
        row("salesperson", [](BookingRequest &d) { d.salespersonId = "stf-1"; }, {"salespersonStaffId"}, false);
        row("notes", [](BookingRequest &d) { d.notes = "Late setup"; }, {"notes"}, false);
        row("groom's name", [](BookingRequest &d) { d.couple.groomName = "Omar"; }, {"groomName"}, false);
        row("groom's phone", [](BookingRequest &d) { d.couple.groomPhone = "0501"; }, {"groomPhone"}, false);
        row("bride's name", [](BookingRequest &d) { d.couple.brideName = "Sara"; }, {"brideName"}, false);
        row("bride's phone", [](BookingRequest &d) { d.couple.bridePhone = "0502"; }, {"bridePhone"}, false);
        // Items clear a conflict just as space, date and slot do, while outside vendors and custom
        // additions below do not.
        row("items", [](BookingRequest &d) { d.items << ItemSelection{"cat-1", 2, std::nullopt, {}, std::nullopt}; },
            {"items"}, true);
        row("outside vendors", [](BookingRequest &d) { d.outsideVendors = 2; }, {"outsideVendors"}, false);
        row("custom additions", [](BookingRequest &d) { d.customAdditions << CustomAddition{"Late finish", sr(500), {}, {}}; },
            {"customAdditions"}, false);
        // A new rate makes the error on the reason stale too, but the reason in the next row
        // leaves the rate's error alone.
        row("discount rate", [](BookingRequest &d) { d.discount = Rate{500}; }, {"discountPct", "discountReason"}, false);
        row("discount reason", [](BookingRequest &d) { d.discountReason = "Loyal"; }, {"discountReason"}, false);
        // An edit that changes nothing gives no keys: the result comes from comparing the two
        // drafts, not from the fact that an edit ran.
        row("nothing", [](BookingRequest &) {}, {}, false);
        row("guests and title", [](BookingRequest &d) { d.guests = 99; d.title = "X"; }, {"guests", "title"}, false);
    }
    void staleKeys()
    {
        QFETCH(DraftEdit, edit);
        QFETCH(QStringList, keys);
        QFETCH(bool, conflict);
        // The edit runs on a copy, so the two drafts differ just by what the row changes. A row's
        // value must therefore differ from what quotableDraft() already holds: 121 guests would
        // yield no key if the draft began with 121.
        const BookingRequest before = quotableDraft();
        BookingRequest after = before;
        edit(after);
        // The namespace is spelled out because this test slot has the same name and would hide the
        // free function inside the class.
        const StaleKeys stale = velmora::staleKeys(before, after);
        QCOMPARE(stale.keys, keys);
        QCOMPARE(stale.conflict, conflict);
    }

    // Which edits ask for a new price: what the server prices by, and not the rest — an item's own
    // cost is not a price, another choice of items is.
    void pricedEdits_data()
    {
        QTest::addColumn<DraftEdit>("edit");
        QTest::addColumn<bool>("priced");
        const auto row = [](const char *name, DraftEdit edit, bool priced) { QTest::newRow(name) << edit << priced; };
        // This item is not the "cat-9" that pricedEdits() puts in the draft beforehand, so the
        // rows using it append a second, different item.
        const ItemSelection chicken{"cat-1", 2, std::nullopt, {}, std::nullopt};
        row("space", [](BookingRequest &d) { d.space = SpaceRef{SpaceKind::combined, "cs-crystal-pearl"}; }, true);
        row("date", [](BookingRequest &d) { d.date = d.date->addDays(1); }, true);
        row("slot", [](BookingRequest &d) { d.slot = HourlySlot{DailyTimeRange{LocalTime(18, 0), LocalTime(22, 0)}}; },
            true);
        row("guests", [](BookingRequest &d) { d.guests = 121; }, true);
        row("customer", [](BookingRequest &d) { d.customerId = "cus-1"; }, false);
        row("event type", [](BookingRequest &d) { d.eventTypeId = "0"; }, false);
        row("title", [](BookingRequest &d) { d.title = "A & B"; }, false);
        row("source", [](BookingRequest &d) { d.sourceId = "2"; }, false);
        row("salesperson", [](BookingRequest &d) { d.salespersonId = "stf-1"; }, false);
        row("notes", [](BookingRequest &d) { d.notes = "Late setup"; }, false);
        row("couple", [](BookingRequest &d) { d.couple.bridePhone = "0502"; }, false);
        row("an item chosen", [chicken](BookingRequest &d) { d.items << chicken; }, true);
        // Here the cost arrives together with a new item, so the selection itself changes and a
        // price is due. A cost set on an item already in the draft is the opposite case, tested in
        // anOwnCostAloneIsNotPriced().
        row("an item chosen with its own cost", [chicken](BookingRequest &d) {
            d.items << chicken;
            d.items.last().cost = LineCost{sr(300), "Farm"};
        }, true);
        row("outside vendors", [](BookingRequest &d) { d.outsideVendors = 2; }, true);
        row("custom additions", [](BookingRequest &d) { d.customAdditions << CustomAddition{"Late finish", sr(500), {}, {}}; },
            true);
        row("discount rate", [](BookingRequest &d) { d.discount = Rate{500}; }, true);
        // The reason asks for a new price although it clears no conflict, so priced and conflict
        // have to be worked out separately.
        row("discount reason", [](BookingRequest &d) { d.discountReason = "Loyal"; }, true);
        row("title and notes", [](BookingRequest &d) { d.title = "X"; d.notes = "Y"; }, false);
        row("nothing", [](BookingRequest &) {}, false);
    }
    void pricedEdits()
    {
        QFETCH(DraftEdit, edit);
        QFETCH(bool, priced);
        BookingRequest before = quotableDraft();
        // With an item already present, the comparison runs between two filled lists, and rows
        // that leave the items alone show that a non-empty list does not ask for a price by
        // itself.
        before.items << ItemSelection{"cat-9", 1, std::nullopt, {}, std::nullopt};
        BookingRequest after = before;
        edit(after);
        QCOMPARE(velmora::staleKeys(before, after).priced, priced);
    }

    // Only the own cost of an item already chosen changes: no new price, though its errors and a
    // conflict go as for any change of the items.
    void anOwnCostAloneIsNotPriced()
    {
        // Both drafts hold the same single "cat-1" with quantity 2, and the cost is the one
        // difference between them. This gives stale keys and a cleared conflict with no new price.
        BookingRequest before = quotableDraft();
        before.items << ItemSelection{"cat-1", 2, std::nullopt, {}, std::nullopt};
        BookingRequest after = before;
        after.items[0].cost = LineCost{sr(300), "Farm"};
        const StaleKeys stale = velmora::staleKeys(before, after);
        QVERIFY(!stale.priced);
        QCOMPARE(stale.keys, QStringList{"items"});
        QVERIFY(stale.conflict);
        // The items are a list of their own: the banner speaks for their errors, no field does.
        QVERIFY(!BookingFields::editorKeys().contains("items"));
        // A key that does belong to a field must be found, since the check for "items" above would
        // also pass on an empty list.
        QVERIFY(BookingFields::editorKeys().contains("discountPct"));
    }

    // The save's errors come before the quote's; a key only the quote marks shows the quote's.
    void saveErrorsComeFirst()
    {
        const VelmoraKitLocalizations &kit = lookupVelmoraKitLocalizations(QLocale("en"));
        // Both failures mark guests but with different reasons, so their texts differ and the test
        // can tell which one was shown. The sessionId key is in the quote's failure alone.
        const ValidationFailurePtr save = ValidationFailure::of(FieldReasons{{"guests", ValidationReason::outOfRange}});
        const ValidationFailurePtr quote = ValidationFailure::of(
            FieldReasons{{"guests", ValidationReason::required}, {"sessionId", ValidationReason::required}});
        const std::optional<QString> guests = bookingFieldError(kit, save, quote, "guests");
        QVERIFY(guests.has_value());
        QCOMPARE(*guests, FailureText::fieldError(kit, save, "guests").value());
        QVERIFY(*guests != FailureText::fieldError(kit, quote, "guests").value());
        QCOMPARE(bookingFieldError(kit, save, quote, "sessionId"), FailureText::fieldError(kit, quote, "sessionId"));
        // Two empty optionals compare equal, so the line above could pass with no error on either
        // side. This check makes sure there is a text.
        QVERIFY(bookingFieldError(kit, save, quote, "sessionId").has_value());
        QCOMPARE(bookingFieldError(kit, save, quote, "title"), std::nullopt);
        // Null pointers stand for no failure from either source and must give no error text.
        QCOMPARE(bookingFieldError(kit, nullptr, nullptr, "guests"), std::nullopt);
    }

    // For a new booking the status picks the message, and the reference is put into it. With
    // editing set, the message carries no reference and is the plain update text for both statuses
    // tried here, hold and confirmed.
    void landing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<BookingStatus>("status");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("message");
        QTest::newRow("hold") << "en" << BookingStatus::hold << false << "Hold placed: BK-1101";
        QTest::newRow("commit") << "en" << BookingStatus::pendingDeposit << false << "Booked BK-1101 — awaiting the deposit";
        QTest::newRow("update") << "en" << BookingStatus::hold << true << "Booking updated";
        QTest::newRow("hold ar") << "ar" << BookingStatus::hold << false << "تم الحجز المبدئي: BK-1101";
        QTest::newRow("commit ar") << "ar" << BookingStatus::pendingDeposit << false << "تم الحجز BK-1101 — بانتظار العربون";
        QTest::newRow("update ar") << "ar" << BookingStatus::confirmed << true << "تم تحديث الحجز";
    }
    void landing()
    {
        QFETCH(QString, language);
        QFETCH(BookingStatus, status);
        QFETCH(bool, editing);
        QFETCH(QString, message);
        Booking saved;
        // The id and the reference differ, so the checks show that the id goes into the location
        // and the reference into the message. The id's slash goes through Routes::booking on both
        // sides of the comparison.
        saved.id = QStringLiteral("bkg/42");
        saved.reference = QStringLiteral("BK-1101");
        saved.status = status;
        const BookingLanding landing = bookingLanding(lookupAppLocalizations(QLocale(language)), saved, editing);
        QCOMPARE(landing.location, Routes::booking(QStringLiteral("bkg/42")));
        QCOMPARE(landing.message, message);
    }

    // A save runs one at a time, bumps the bookings revision on success only, and keeps a failure
    // until an edit makes it stale.
    void saveBumpsAndKeepsItsFailure()
    {
        // A save sent to this repository stays pending until answerSave() is called with its
        // index, which lets the test look at the editor in the middle of a save. The test keeps
        // its own pointer to read the recorded saves.
        auto bookings = std::make_shared<GatedBookings>();
        ProviderContainer container(std::vector<Override>{
            bookingRepositoryProvider.overrideWithValue(std::shared_ptr<BookingRepository>(bookings))});
        ProviderSubscription listening = container.listen(bookingEditorProvider, [](const SubmitState &) {});
        BookingEditor &editor = container.read(bookingEditorProvider.notifier());
        BookingRequest draft = quotableDraft();
        draft.customerId = QStringLiteral("cus-1");
        draft.eventTypeId = QStringLiteral("0");

        // The task is kept without waiting for it. The editor must already be busy when save()
        // hands it back, because that state is what turns the second call away.
        QCoro::Task<Outcome<Booking>> first = editor.save(draft, false, std::nullopt, std::nullopt);
        QVERIFY(container.read(bookingEditorProvider).busy);
        // The refused save settles at once while the first is still pending, and its outcome says
        // it did not run. It never reaches the repository, so the count of recorded saves stays at
        // 1.
        const Settled<Outcome<Booking>> second = settle(editor.save(draft, true, std::nullopt, std::nullopt));
        QVERIFY(!second.value->ran());
        QCOMPARE(bookings->saves.size(), 1);
        bookings->answerSave(0, Err{ConflictFailure::make(QStringLiteral("SLOT_TAKEN"))});
        QVERIFY(!settle(std::move(first)).value->isOk());
        QCOMPARE(container.read(bookingsRevisionProvider), 0);
        QVERIFY(container.read(bookingEditorProvider).failure);

        // edited() takes the stale keys and the conflict flag, the same pair that staleKeys()
        // works out. The values used here match its rows for a guests edit and a date edit.
        editor.edited({QStringLiteral("guests")}, false);
        QVERIFY(container.read(bookingEditorProvider).failure); // a conflict stays for a guests edit
        editor.edited({QStringLiteral("eventDate")}, true);
        QVERIFY(!container.read(bookingEditorProvider).failure);

        // The earlier failure does not block a new attempt. Since the refused save left no record,
        // this one has index 1 in the repository, and its commit flag must arrive there as true.
        QCoro::Task<Outcome<Booking>> third = editor.save(draft, true, std::nullopt, std::nullopt);
        Booking saved;
        saved.id = QStringLiteral("bkg-new");
        bookings->answerSave(1, Ok{saved});
        const Settled<Outcome<Booking>> done = settle(std::move(third));
        QVERIFY(done.value->isOk());
        QVERIFY(bookings->saves[1].commit);
        QCOMPARE(container.read(bookingsRevisionProvider), 1);
    }

    // The text follows the quote until an amount is typed: 5000 shows as "50", then a typed "75"
    // survives a quote of 9000. percentTyped() hands control back, so the same quote now shows
    // "90". A discount of zero gives an empty text rather than "0".
    void discountAmountFollowsTheQuote()
    {
        Quote quote = sampleQuote(100000);
        quote.totals.discountAmount = sr(5000);
        DiscountAmount discount;
        discount.quoteArrived(quote);
        QCOMPARE(discount.text, QStringLiteral("50"));
        discount.amountTyped(QStringLiteral("75"));
        quote.totals.discountAmount = sr(9000);
        discount.quoteArrived(quote);
        QCOMPARE(discount.text, QStringLiteral("75"));
        discount.percentTyped();
        discount.quoteArrived(quote);
        QCOMPARE(discount.text, QStringLiteral("90"));
        quote.totals.discountAmount = sr(0);
        discount.quoteArrived(quote);
        QCOMPARE(discount.text, QString());
    }

    // Bad parts of the query are dropped one by one and the rest is kept. A date of 2026-02-30 has
    // the right shape but names no day, so the date is empty while space and session survive. A
    // space needs both its id and a known kind; with either missing or unknown there is none.
    void prefill_data()
    {
        QTest::addColumn<QueryMap>("query");
        QTest::addColumn<BookingPrefill>("prefill");
        QTest::newRow("all") << QMap<QString, QString>{{"customer", "cus-1"}, {"space_kind", "hall"}, {"space", "hall-crystal"},
                                                        {"date", "2026-03-14"}, {"session", "ses-1"}}
                             << BookingPrefill{"cus-1", SpaceRef{SpaceKind::hall, "hall-crystal"}, QDate(2026, 3, 14), "ses-1"};
        QTest::newRow("not a real day") << QMap<QString, QString>{{"space_kind", "combined"}, {"space", "S1"},
                                                                   {"date", "2026-02-30"}, {"session", "X"}}
                                        << BookingPrefill{std::nullopt, SpaceRef{SpaceKind::combined, "S1"}, std::nullopt, "X"};
        QTest::newRow("space without kind") << QMap<QString, QString>{{"space", "S1"}} << BookingPrefill{};
        QTest::newRow("unknown kind") << QMap<QString, QString>{{"space_kind", "unknown"}, {"space", "S1"}} << BookingPrefill{};
        QTest::newRow("malformed date") << QMap<QString, QString>{{"date", "14/03/2026"}} << BookingPrefill{};
        QTest::newRow("empty") << QMap<QString, QString>{} << BookingPrefill{};
    }
    void prefill()
    {
        // The QueryMap alias is needed here: written out, the comma in the map's type would split
        // the macro's arguments.
        QFETCH(QueryMap, query);
        QFETCH(BookingPrefill, prefill);
        QCOMPARE(BookingPrefill::fromQuery(query), prefill);
        const BookingRequest draft = newBookingDraft(QStringLiteral("ven-palace"), prefill);
        QCOMPARE(draft.venueId, QStringLiteral("ven-palace"));
        QCOMPARE(draft.space, prefill.space);
        QCOMPARE(draft.date, prefill.date);
        QCOMPARE(draft.customerId, prefill.customer);
        // A session in the prefill does not become a slot: even the row with "ses-1" starts with
        // the slot empty. The session has to be applied later, apart from the new draft.
        QVERIFY(!draft.slot);
        QCOMPARE(draft.guests, 0);
    }

    // The date button's range: today to the horizon, widened to a day the draft already holds,
    // never clamped to another day.
    void dateRangeTakesTheDraftsDay()
    {
        const QDate today(2026, 3, 1);
        const QDate horizon(2027, 9, 1);
        // The extra parentheses keep the comma inside the braces from being read as another macro
        // argument.
        QCOMPARE(SlotDateRange::of(today, horizon, std::nullopt), (SlotDateRange{today, horizon}));
        QCOMPARE(SlotDateRange::of(today, horizon, QDate(2026, 5, 1)), (SlotDateRange{today, horizon}));
        // Just the end that falls short moves. A draft on 1 January 2028 pushes the last day out
        // from 1 September 2027, and one on 20 February 2026 below pulls the first day back from 1
        // March.
        QCOMPARE(SlotDateRange::of(today, horizon, QDate(2028, 1, 1)), (SlotDateRange{today, QDate(2028, 1, 1)}));
        QCOMPARE(SlotDateRange::of(today, horizon, QDate(2026, 2, 20)), (SlotDateRange{QDate(2026, 2, 20), horizon}));
    }
};

} // namespace

// The moc include that follows must come after the class, because the generated code needs the
// full definition of a Q_OBJECT class declared in a .cpp file.
VELMORA_TEST_CLASS(BookingEditorTest)
#include "booking_editor_test.moc"
