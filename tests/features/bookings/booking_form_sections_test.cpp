// The booking form's sections: the discount as a percent or an amount (the rate following a typed
// amount across re-quotes), the custom-addition rows and the keys of their errors, which edits
// re-quote and which do not, and a whole booking on the demo — a package, a food menu with two
// extras, equipment, a custom addition and a discount by amount — saved and read back with the
// same lines and totals; with pictures of the sections in both languages. The quote's wait runs
// on virtual time.

#include "features/accounts/providers/auth_providers.h"
#include "features/bookings/presentation/booking_editor_page.h"
#include "features/bookings/presentation/booking_form.h"
#include "features/bookings/presentation/booking_form_sections.h"
#include "features/bookings/presentation/booking_editor.h"
#include "features/bookings/presentation/booking_state.h"
#include "features/bookings/presentation/menu_picker.h"
#include "features/bookings/presentation/quote_panel.h"
#include "features/bookings/presentation/slot_picker.h"
#include "features/bookings/providers/booking_providers.h"
#include "features/customers/presentation/widgets/customer_picker.h"
#include "features/customers/presentation/widgets/customer_tile.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_quantity_stepper.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/design_test_support.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"
#include "platform/state/view_binding.h"
#include "quote_test_support.h"
#include "support/app_world.h"
#include "support/network/settle.h"
#include "support/test_support.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// Checks the booking form from pure helper functions up to a booking saved and read back. The
// helper cases call their function directly; the widget cases build an app world with start(),
// then fillEvening() opens an editor page, picks the hall, session and occasion, types the guests
// and lets the quote settle. From there a test edits through the real widgets and compares three
// places: the fields, the form's draft and the quote state in the container. Quotes wait on a
// timer that moves only when a test advances it, so an edit that should re-quote must be followed
// by awaitQuote() before its price is read.
const Currency formSar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// The staff id is left unset here; the salesperson test sets it on its own copy and hands that to
// start().
AuthSession sectionsSession()
{
    AuthSession session;
    session.user.id = QStringLiteral("usr-demo");
    session.user.firstName = QStringLiteral("Layla");
    Organization organization;
    organization.id = QStringLiteral("org-alnoor");
    organization.name = QStringLiteral("Al Noor Event Halls");
    // The same currency as start() sets on the app context, so that Money values built with
    // formSar compare equal to those the quote returns.
    organization.currency = formSar;
    session.organization = organization;
    session.role = UserRole::owner;
    return session;
}

// Both ids must exist in the demo's customers: the first is prefilled through the page's query,
// the second is found by searching for "Noura".
const QString editorCustomer = QStringLiteral("cus-faisal-qahtani");
const QString contractorCustomer = QStringLiteral("cus-noura-otaibi");

// The private slots are the tests, run by Qt Test; a slot ending in _data feeds the slot of the
// same name, once per row. The private section holds the fixture, which start() rebuilds, so no
// widget or quote carries over between rows.
class BookingFormSectionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test and every data row, including those that never called start(), where
    // the resets do nothing. The window goes before the container it was given by reference, and
    // the container before the app world its overrides came from.
    void cleanup()
    {
        // Only clears the pointer: the page is a child of the window and is deleted with it on the
        // next line.
        m_page = nullptr;
        m_window.reset();
        m_container.reset();
        m_app.reset();
        // An Arabic row leaves its language in the kit's theme, so English is put back for
        // whatever runs next.
        useKitTheme(QStringLiteral("en"));
    }

    // Rates are in hundredths of a percent, so 10000 is the whole subtotal. The rate is the typed
    // amount in minor units times 10000, divided by the subtotal.
    void discountRate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("subtotal"); // minor units; -1: no quote
        QTest::addColumn<int>("rate");        // -1: the draft keeps its discount
        // 150 is 15000 minor units; 15000 * 10000 / 100000 = 1500, which is 15%.
        QTest::newRow("150 of 1,000.00") << "150" << qint64(100000) << 1500;
        // 5000 would give 500000 * 10000 / 100000 = 50000, or 500%; the result stops at 10000.
        QTest::newRow("more than the subtotal") << "5000" << qint64(100000) << 10000;
        // One minor unit of 20000 is 1 * 10000 / 20000 = 0.5, which must become 1 and not vanish
        // to 0.
        QTest::newRow("a half rounds away from zero") << "0.01" << qint64(20000) << 1;
        // 10000 * 10000 / 30000 = 3333.3, rounded to 3333, so the rate gives back 99.99 and not
        // the 100 typed.
        QTest::newRow("a third") << "100" << qint64(30000) << 3333;
        // Unreadable text is a rate of zero, a real value that clears the discount; it differs
        // from the empty result of the next two rows.
        QTest::newRow("not a number") << "abc" << qint64(100000) << 0;
        QTest::newRow("no quote") << "150" << qint64(-1) << -1;
        // A zero subtotal has no percentage to work out, so it is treated like a missing quote and
        // the division is never reached with 0.
        QTest::newRow("zero subtotal") << "150" << qint64(0) << -1;
    }
    void discountRate()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, subtotal);
        QFETCH(int, rate);
        // The negative subtotal of the "no quote" row becomes an empty optional, while 0 stays a
        // real Money of zero.
        const std::optional<Money> total = subtotal < 0 ? std::nullopt : std::optional<Money>(Money(subtotal, formSar));
        const std::optional<Rate> got = discountRateForAmount(typed, total);
        // An expected 0 still requires a value; only -1 means that no rate comes back.
        QCOMPARE(got.has_value(), rate >= 0);
        if (got)
            QCOMPARE(got->hundredths, rate);
    }

    // Blank rows are skipped when the additions are sent, so a row's place on screen and its index
    // in the request differ. Here rows 0 and 2 are sent as additions 0 and 1, and the error keys
    // have to map back the same way.
    void additionRows()
    {
        // Rows 1 and 3 filled, row 2 blank, row 4 with only an own cost (blank too).
        const QList<AdditionTexts> rows{{QStringLiteral(" Late finish "), QStringLiteral("1500"), QStringLiteral("400"), QStringLiteral("Crew")},
                                        {QStringLiteral("  "), QString(), QString(), QString()},
                                        {QStringLiteral("Extra decoration"), QStringLiteral("x"), QString(), QString()},
                                        {QString(), QString(), QStringLiteral("90"), QStringLiteral("Florist")}};
        const QList<CustomAddition> sent = additionsOf(rows, formSar, true);
        QCOMPARE(sent.size(), 2);
        // The typed title had spaces around it, which are trimmed; a title of spaces only counts
        // as blank, as in the second row.
        QCOMPARE(sent[0].title, QStringLiteral("Late finish"));
        QCOMPARE(sent[0].amount, std::optional<Money>(Money(150000, formSar)));
        // The own cost is carried along because the last argument is true: 400 typed becomes 40000
        // minor units, together with its supplier text.
        QCOMPARE(sent[0].cost, std::optional<LineCost>(LineCost{Money(40000, formSar), QStringLiteral("Crew")}));
        QCOMPARE(sent[1].amount, std::optional<Money>()); // not a number: no amount, refused by the rules
        // With the flag false the same row is still sent, but its own cost is left out even though
        // it was typed.
        QVERIFY(!additionsOf(rows, formSar, false)[0].cost.has_value());
        // The second addition's errors show on the third row; blank rows show none.
        QCOMPARE(additionFieldKey(rows, 2, QStringLiteral("amount")), std::optional<QString>(QStringLiteral("customAdditions.1.amount")));
        QCOMPARE(additionFieldKey(rows, 0, QStringLiteral("title")), std::optional<QString>(QStringLiteral("customAdditions.0.title")));
        // A blank row has no index in the request, so it gets no key at all. Giving it one would
        // show another row's error on it.
        QVERIFY(!additionFieldKey(rows, 1, QStringLiteral("title")));
        QVERIFY(!additionFieldKey(rows, 3, QStringLiteral("cost")));
    }

    // The list is built in order: an empty id for no salesperson, the salespeople, the booking's
    // saved one and then the member. A saved salesperson no longer among the staff stays
    // selectable under the name stored on the booking, so opening an old booking does not lose it.
    void salespersonChoicesKeepTheSavedOne()
    {
        StaffMember sami;
        sami.id = QStringLiteral("stf-sami");
        sami.details.firstName = QStringLiteral("Sami");
        Booking booking;
        booking.salespersonStaffId = QStringLiteral("stf-gone");
        booking.salespersonName = QStringLiteral("Old Hand");
        const SalespersonChoices choices =
            salespersonChoices({sami}, booking, QStringLiteral("stf-layla"), QStringLiteral("Layla"));
        QCOMPARE(choices.ids, QStringList({QString(), QStringLiteral("stf-sami"), QStringLiteral("stf-gone"), QStringLiteral("stf-layla")}));
        QCOMPARE(choices.names.value(QStringLiteral("stf-gone")), QStringLiteral("Old Hand"));
        // The member's own record is not added twice when it is among the salespeople.
        QCOMPARE(salespersonChoices({sami}, std::nullopt, QStringLiteral("stf-sami"), QString()).ids.size(), 2);
    }

    // A new booking starts with the member's own staff record as its salesperson.
    void newBookingSalespersonIsTheMember()
    {
        AuthSession session = sectionsSession();
        session.user.staffId = QStringLiteral("stf-layla");
        start(QStringLiteral("en"), 1280, session);
        openAt(QDate::currentDate().addDays(130));
        QCOMPARE(form()->draft().salespersonId, std::optional<QString>(QStringLiteral("stf-layla")));
        // The default is part of the starting draft and not an edit; otherwise an untouched new
        // booking would already count as changed.
        QVERIFY(!form()->isEdited());
        QCOMPARE(form()->eventDetails()->shownSalesperson(), QStringLiteral("stf-layla"));
    }

    // Which edits re-quote: guests, items, additions, discount do; the couple, title and notes do not.
    void onlyPricedEditsRequote()
    {
        start();
        fillEvening(QDate::currentDate().addDays(130), QStringLiteral("300"));
        // The quote has to be settled first, so that any loading seen further down can only come
        // from the edit just made.
        QVERIFY(!containerQuote().loading);
        typeInto(form()->notesSection()->notesField()->editor(), QStringLiteral("Gate B"));
        typeInto(form()->coupleSection()->groomName()->editor(), QStringLiteral("Ahmed"));
        typeInto(form()->eventDetails()->titleField()->editor(), QStringLiteral("Ahmed & Salma"));
        QCOMPARE(form()->draft().notes, QStringLiteral("Gate B"));
        QCOMPARE(form()->draft().couple.groomName, QStringLiteral("Ahmed"));
        QVERIFY(!containerQuote().loading);
        // Checks the timer as well as the loading flag, so a quote that was scheduled but not yet
        // started would be caught too.
        QCOMPARE(m_time->pending(), 0);
        typeInto(form()->discountSection()->reasonField()->editor(), QStringLiteral("Loyal"));
        // Loading is true at once, although virtual time has not moved: the state changes with the
        // edit and not when the request leaves.
        QVERIFY(containerQuote().loading);
        awaitQuote();
    }

    // The discount by amount: the percent follows it; a new subtotal turns the same amount into a
    // new rate, so the breakdown says what the field says; typing a percent lets the amount follow.
    void discountAmountAcrossRequotes()
    {
        start();
        fillEvening(QDate::currentDate().addDays(130), QStringLiteral("300"));
        // A menu priced per guest, so that the guests move the subtotal.
        MenuPicker *picker = form()->menuSections()->picker();
        // The chips come from the hall's catalog, which loads on its own, so the click has to wait
        // for them.
        VELMORA_TRY_VERIFY(picker->choiceChips(CatalogKind::food).size() > 1);
        QTest::mouseClick(chipNamed(picker->choiceChips(CatalogKind::food), QStringLiteral("Royal Dinner Buffet")), Qt::LeftButton);
        awaitQuote();
        DiscountSection *discount = form()->discountSection();
        // Copied out of the state now, because the re-quotes below replace the quote it came from.
        const Money subtotal = containerQuote().quote->totals.subtotal;
        typeInto(discount->amountField()->editor(), QStringLiteral("1000"));
        QVERIFY(discount->typedAsAmount());
        // 1000 is 100000 minor units, and the rate is 100000 * 10000 / subtotal. For a subtotal of
        // 30,000.00 that is 1000000000 / 3000000 = 333.3, so 333, or 3.33%.
        const int expected = int(std::llround(100000.0 * 10000.0 / double(subtotal.amount())));
        QCOMPARE(form()->draft().discount.hundredths, expected);
        QCOMPARE(discount->percentField()->text(), percentInput(Rate{expected}));
        typeInto(discount->reasonField()->editor(), QStringLiteral("Loyal"));
        awaitQuote();

        // More guests: a bigger subtotal, the same amount, a smaller rate.
        form()->guestsField()->lineEdit()->setFocus();
        // Removes the last digit of 300, and the 5 typed next makes it 305. Only the subtotal
        // should move; the discount field is not touched.
        QTest::keyClick(form()->guestsField()->lineEdit(), Qt::Key_Backspace);
        typeText(form()->guestsField()->lineEdit(), QStringLiteral("5"));
        awaitQuote();
        const Quote after = *containerQuote().quote;
        QVERIFY(after.totals.subtotal != subtotal);
        QCOMPARE(discount->amountField()->text(), QStringLiteral("1000"));
        // The draft's rate must have been worked out again from the new subtotal. Keeping the old
        // rate would make the discount grow with the guests, while the field still read 1000.
        QCOMPARE(form()->draft().discount.hundredths,
                 int(std::llround(100000.0 * 10000.0 / double(after.totals.subtotal.amount()))));
        // A rate rounded to 1/10000 of the subtotal can be off by half a step, which is subtotal /
        // 20000; the 1 allows for rounding to a minor unit. For a subtotal of 30,000.00 the
        // allowance is 3000000 / 20000 + 1 = 151 minor units, or 1.51.
        QVERIFY(std::llabs(after.totals.discountAmount.amount() - 100000) <= after.totals.subtotal.amount() / 20000 + 1);

        // A percent typed: the amount follows the next quote.
        discount->percentField()->lineEdit()->setFocus();
        // The field already holds the percent that followed the amount, so it is selected for the
        // typing to replace it.
        discount->percentField()->lineEdit()->selectAll();
        typeText(discount->percentField()->lineEdit(), QStringLiteral("10"));
        // The last field typed in decides which of the two is fixed. From here the percent stays
        // and the amount is filled in from the quote.
        QVERIFY(!discount->typedAsAmount());
        awaitQuote();
        QCOMPARE(discount->amountField()->text(), AppMoneyField::format(containerQuote().quote->totals.discountAmount));
    }

    // An amount no rate in hundredths of a percent gives exactly says what the quote gives
    // instead; an amount above the subtotal is refused with the subtotal named, and the draft
    // keeps its discount.
    void discountAmountsARateCannotGive()
    {
        start();
        fillEvening(QDate::currentDate().addDays(130), QStringLiteral("300"));
        DiscountSection *discount = form()->discountSection();
        typeInto(discount->amountField()->editor(), QStringLiteral("1000.01"));
        typeInto(discount->reasonField()->editor(), QStringLiteral("Loyal"));
        awaitQuote();
        const Quote priced = *containerQuote().quote;
        // Guards the case itself: if the demo's prices changed so that a rate gave exactly
        // 1000.01, there would be no difference to explain and the help text check would mean
        // nothing.
        QVERIFY(priced.totals.discountAmount != Money(100001, formSar));
        const AppFormatters &formatters = AppFormatters::of(form());
        QCOMPARE(discount->amountField()->helpText(),
                 QStringLiteral("The nearest a percentage gives: %1.").arg(formatters.money(priced.totals.discountAmount)));
        QCOMPARE(discount->amountField()->error(), QString());

        // Typed key by key, every shorter amount is a fair discount; the last key makes it more than
        // the subtotal, and that one is refused while the discount stays what it was.
        QLineEdit *amount = discount->amountField()->lineEdit();
        amount->selectAll();
        // Builds the smallest multiple of ten above the subtotal. For 25,000.00, 2500000 / 1000 +
        // 1 = 2501, and the added 0 makes 25010. Without its last digit it is 2501, well within
        // the subtotal, so only the final key crosses the limit.
        const QString tooMuch = QString::number(priced.totals.subtotal.amount() / 1000 + 1) + QLatin1Char('0');
        QTest::keyClicks(amount, tooMuch.chopped(1));
        QCOMPARE(discount->amountField()->error(), QString());
        // Read between the two typings: this is the discount of the last acceptable amount, not
        // the one for 1000.01.
        const Rate kept = form()->draft().discount;
        QTest::keyClicks(amount, tooMuch.right(1));
        QCOMPARE(discount->amountField()->error(),
                 QStringLiteral("More than the subtotal of %1.").arg(formatters.money(priced.totals.subtotal)));
        // The refusal replaces the hint about the nearest amount; the two are not shown together.
        QCOMPARE(discount->amountField()->helpText(), QString());
        awaitQuote();
        QCOMPARE(form()->draft().discount, kept);
        // The amount was refused and not cut down: a capped rate would show here as 10000, a
        // discount of the whole subtotal.
        QVERIFY(containerQuote().quote->totals.discount.hundredths < 10000);

        // A whole amount the rate gives exactly says nothing more.
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("0"));
        awaitQuote();
        QCOMPARE(discount->amountField()->error(), QString());
        QCOMPARE(discount->amountField()->helpText(), QString());
    }

    // A number selected whole and typed over reads as typed, in every number field of the form,
    // while the quotes each keystroke asks for come and go: the field never moves the caret.
    void retypedNumbersReadAsTyped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("typed");
        QTest::newRow("guests") << "guests" << "150" << "160";
        QTest::newRow("guests lower") << "guests" << "150" << "120";
        QTest::newRow("discount percent") << "percent" << "15" << "12.5";
        QTest::newRow("discount amount") << "amount" << "1500" << "1250";
        QTest::newRow("addition cost") << "addition" << "800" << "950";
    }
    void retypedNumbersReadAsTyped()
    {
        QFETCH(QString, field);
        QFETCH(QString, first);
        QFETCH(QString, typed);
        start();
        fillEvening(QDate::currentDate().addDays(130), QStringLiteral("300"));
        // A new booking has no addition rows, so one is added before its cost field can be looked
        // up at index 0 below.
        if (field == QLatin1String("addition"))
            QTest::mouseClick(form()->additionsSection()->addButton(), Qt::LeftButton);
        DiscountSection *discount = form()->discountSection();
        QLineEdit *line = field == QLatin1String("guests")    ? form()->guestsField()->lineEdit()
                          : field == QLatin1String("percent") ? discount->percentField()->lineEdit()
                          : field == QLatin1String("amount")  ? discount->amountField()->lineEdit()
                                                              : form()->additionsSection()->rows().at(0).cost->lineEdit();
        // The first pass puts a value in the field and the second types over it; the second is
        // where a rewritten text or a moved caret would mix old and new digits.
        for (const QString &text : {first, typed}) {
            QTest::mouseClick(line, Qt::LeftButton);
            QVERIFY(line->hasFocus());
            // Selects the whole text as a user would, so the first key replaces it and the
            // following ones depend on where the field leaves the caret.
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            for (const QChar c : text) {
                QTest::keyClicks(line, QString(c));
                // A quote that arrives between two keys.
                m_time->advanceBy(QuoteController::wait);
                // Lets the work queued by the fired timer run before the next key, so that an
                // update of the form really falls between two digits.
                QCoreApplication::processEvents();
            }
            awaitQuote();
            QCOMPARE(line->text(), text);
        }
        // Only the guests are a plain integer in the draft; the text check above covers the other
        // fields.
        if (field == QLatin1String("guests"))
            QCOMPARE(form()->draft().guests, typed.toInt());
    }

    // Too many guests for the hall: saving says the same as the quote, naming the hall's range.
    void tooManyGuestsNamesTheRange_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    // The error is first read after the quote alone and then compared with the one after a failed
    // save, so both paths must give the same wording.
    void tooManyGuestsNamesTheRange()
    {
        QFETCH(QString, language);
        start(language);
        fillEvening(QDate::currentDate().addDays(130), QStringLiteral("5000"));
        const QString quoted = form()->guestsField()->error();
        // Only the opening words are compared, so the hall's actual limits can change in the demo
        // without breaking the test.
        const QString range = language == QLatin1String("ar") ? QStringLiteral("تتسع هذه المساحة لعدد من ") : QStringLiteral("This space takes");
        QVERIFY2(quoted.startsWith(range), qPrintable(quoted));
        // The server's Arabic counts in the digits the program writes Arabic with.
        if (language == QLatin1String("ar"))
            QVERIFY2(!quoted.contains(QRegularExpression(QStringLiteral("[0-9]"))), qPrintable(quoted));
        QTest::mouseClick(form()->holdButton(), Qt::LeftButton);
        // Waits for the save to be refused. Comparing sooner would only read the quote's error
        // again and prove nothing about saving.
        VELMORA_TRY_VERIFY(m_container->read(bookingEditorProvider).failure != nullptr);
        QCOMPARE(form()->guestsField()->error(), quoted);
    }

    // Another space whose catalog lacks a chosen item: the item leaves once that catalog has
    // loaded, with one snack bar naming it; the items it offers stay.
    void anotherSpaceDropsWhatItDoesNotOffer()
    {
        start();
        fillEvening(QDate::currentDate().addDays(130), QStringLiteral("300"));
        MenuPicker *picker = form()->menuSections()->picker();
        VELMORA_TRY_VERIFY(picker->quantityStepper(QStringLiteral("cat-palace-kosha-stage")) != nullptr);
        QTest::mouseClick(picker->quantityStepper(QStringLiteral("cat-palace-kosha-stage"))->increaseButton(), Qt::LeftButton);
        QTest::mouseClick(chipNamed(picker->choiceChips(CatalogKind::food), QStringLiteral("Royal Dinner Buffet")), Qt::LeftButton);
        // Both items must be in the draft before the hall changes; otherwise the single item left
        // later would not show that one was removed.
        QCOMPARE(form()->draft().items.size(), 2);
        awaitQuote();

        QTest::mouseClick(form()->slotPicker()->spaceChip(SpaceRef{SpaceKind::hall, QStringLiteral("hall-pearl")}), Qt::LeftButton);
        // The removal waits for the new hall's catalog, so the draft still holds two items right
        // after the click and has to be polled.
        VELMORA_TRY_VERIFY(form()->draft().items.size() == 1);
        QCOMPARE(form()->draft().items[0].itemId, QStringLiteral("cat-palace-royal-dinner"));
        AppSnackBar *snack = AppSnackBar::shownOn(AppSnackBar::hostFor(form()));
        QVERIFY(snack);
        QCOMPARE(snack->message(), QStringLiteral("Removed what this hall doesn’t offer: Kosha Stage Platform"));
    }

    // The lines and totals are compared with the last quote before saving, not with fixed prices,
    // so the test holds when the demo's prices change but fails if saving prices a booking
    // differently from what the form showed.
    void fullBookingReadsBack()
    {
        start();
        // Saving needs an evening that is not taken. The search leaves its own filled form open,
        // which fillEvening() then replaces with a fresh one.
        const QDate day = freeEveningDay();
        QVERIFY(day.isValid());
        fillEvening(day, QStringLiteral("300"));
        MenuSections *menu = form()->menuSections();
        VELMORA_TRY_VERIFY(menu->picker()->choiceChips(CatalogKind::packages).size() > 1);
        MenuPicker *picker = menu->picker();

        // A package, the royal dinner with both extras, one LED screen.
        QTest::mouseClick(chipNamed(picker->choiceChips(CatalogKind::packages), QStringLiteral("Royal Wedding Package")), Qt::LeftButton);
        QTest::mouseClick(chipNamed(picker->choiceChips(CatalogKind::food), QStringLiteral("Royal Dinner Buffet")), Qt::LeftButton);
        QCOMPARE(picker->extraChips(CatalogKind::food).size(), 2);
        QTest::mouseClick(picker->extraChips(CatalogKind::food)[0], Qt::LeftButton);
        QTest::mouseClick(picker->extraChips(CatalogKind::food)[1], Qt::LeftButton);
        QTest::mouseClick(picker->quantityStepper(QStringLiteral("cat-palace-led-screen"))->increaseButton(), Qt::LeftButton);
        QCOMPARE(form()->draft().items.size(), 3);
        // Items keep the order they were chosen in: the package is 0, the dinner 1 and the screen
        // 2. Both extras belong to the dinner's item and do not add items of their own, which is
        // why the count above is 3.
        QCOMPARE(form()->draft().items[1].extras.size(), 2);
        awaitQuote();

        // A custom addition and a discount by amount.
        AdditionsSection *additions = form()->additionsSection();
        QTest::mouseClick(additions->addButton(), Qt::LeftButton);
        QCOMPARE(additions->rows().size(), 1);
        typeInto(additions->rows()[0].title->editor(), QStringLiteral("Late finish"));
        typeInto(additions->rows()[0].cost->editor(), QStringLiteral("1500"));
        QCOMPARE(form()->draft().customAdditions.size(), 1);
        awaitQuote();
        typeInto(form()->discountSection()->amountField()->editor(), QStringLiteral("2000"));
        typeInto(form()->discountSection()->reasonField()->editor(), QStringLiteral("Loyal family"));
        awaitQuote();
        const QuoteState state = containerQuote();
        QVERIFY2(state.quote.has_value(), state.failure ? qPrintable(state.failure->message().value_or(QStringLiteral("failure without a message")) + QStringLiteral(" ") + state.failure->code().value_or(QString())) : "no quote");
        // A copy, so that it still holds the prices shown at the moment of saving when the booking
        // is compared with it below.
        const Quote priced = *state.quote;
        QStringList conflicts;
        for (const SlotConflict &conflict : priced.conflicts)
            conflicts << conflict.label;
        // Checked before saving, so that a slot taken meanwhile fails here with the names of the
        // conflicts and not as a timeout while waiting for the next page.
        QVERIFY2(priced.isAvailable(), qPrintable(conflicts.join(QStringLiteral(", "))));

        QTest::mouseClick(form()->holdButton(), Qt::LeftButton);
        // A successful save moves to the new booking's page, and the visited routes are the only
        // place the test learns its id from.
        VELMORA_TRY_VERIFY(!m_visited->isEmpty() && m_visited->last() != QStringLiteral("/bookings/new"));
        const QString landed = m_visited->last();
        QVERIFY2(landed.startsWith(QStringLiteral("/bookings/")), qPrintable(landed));
        const QString id = landed.mid(QStringLiteral("/bookings/").size());
        // Read through the container's own booking provider, so the comparison is with what was
        // stored and not with what the form still holds.
        const Settled<Result<Booking>> read = settle(m_container->read(getBookingProvider).call(id));
        QVERIFY(read.ok());
        QVERIFY(read.value->isOk());
        const Booking saved = read.value->value();
        QCOMPARE(saved.items.size(), 3);
        QCOMPARE(saved.items[1].selection.extras.size(), 2);
        QCOMPARE(saved.customAdditions.size(), 1);
        QCOMPARE(saved.customAdditions[0].title, QStringLiteral("Late finish"));
        QCOMPARE(saved.lines, priced.lines);
        QCOMPARE(saved.totals.subtotal, priced.totals.subtotal);
        QCOMPARE(saved.totals.discount, priced.totals.discount);
        QCOMPARE(saved.totals.total, priced.totals.total);
    }

    // The contractor: a new booking without one searches the demo's customers, picks one and
    // saves it; the choice changes no price.
    void contractorPickedAndSaved()
    {
        // The customer is left out of the prefill all through this test, including the search for
        // a free day; with it the picker would open on a chosen customer and there would be
        // nothing to search.
        start();
        const QDate day = freeEveningDay(false);
        QVERIFY(day.isValid());
        fillEvening(day, QStringLiteral("300"), false);
        CustomerPicker *picker = form()->contractorPicker();
        QVERIFY(picker->isSearching());
        QVERIFY(!form()->draft().customerId);
        // Only the quote timer is on virtual time, so the search field's own delay is set to 0 and
        // the results are awaited with the QTRY macros.
        picker->searchField()->setWait(0);
        typeText(picker->searchField()->lineEdit(), QStringLiteral("Noura"));
        QTRY_COMPARE(picker->query(), QStringLiteral("Noura"));
        // Waits for the right customer to come first and not just for any tile, since the list may
        // still show matches from before the query.
        QTRY_VERIFY(!picker->matchTiles().isEmpty() && picker->matchTiles()[0]->customer().id == contractorCustomer);
        QTest::mouseClick(picker->matchTiles()[0], Qt::LeftButton);
        QCOMPARE(form()->draft().customerId, std::optional<QString>(contractorCustomer));
        QVERIFY(!containerQuote().loading);
        QCOMPARE(m_time->pending(), 0);
        // The picker shows the draft's choice, refreshed in place.
        QVERIFY(!picker->isSearching());
        QTRY_VERIFY(picker->selectedTile() && picker->selectedTile()->customer().id == contractorCustomer);
        // The same widget must still be there: rebuilding the picker on a choice would leave the
        // pointers used here dangling and lose its state.
        QCOMPARE(form()->contractorPicker(), picker);

        QTest::mouseClick(form()->holdButton(), Qt::LeftButton);
        VELMORA_TRY_VERIFY(!m_visited->isEmpty() && m_visited->last() != QStringLiteral("/bookings/new"));
        const QString landed = m_visited->last();
        QVERIFY2(landed.startsWith(QStringLiteral("/bookings/")), qPrintable(landed));
        const Settled<Result<Booking>> read =
            settle(m_container->read(getBookingProvider).call(landed.mid(QStringLiteral("/bookings/").size())));
        QVERIFY(read.ok());
        QVERIFY(read.value->isOk());
        QCOMPARE(read.value->value().customer.id, contractorCustomer);
    }

    // Saving without a contractor shows the customer's error under the picker, which keeps
    // searching; choosing one clears it. With a picture of the section in each language.
    void contractorMissingShowsItsError_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("error");
        QTest::newRow("en") << "en" << QStringLiteral("This field is required.");
        QTest::newRow("ar") << "ar" << QStringLiteral("هذا الحقل مطلوب.");
    }
    void contractorMissingShowsItsError()
    {
        QFETCH(QString, language);
        QFETCH(QString, error);
        start(language);
        fillEvening(QDate::currentDate().addDays(130), QStringLiteral("300"), false);
        CustomerPicker *picker = form()->contractorPicker();
        // The text must not be showing beforehand, so that finding it after the click proves that
        // saving put it there.
        QVERIFY(!pickerError(picker, error));
        QTest::mouseClick(form()->holdButton(), Qt::LeftButton);
        VELMORA_TRY_VERIFY(pickerError(picker, error));
        QCOMPARE(form()->contractorPicker(), picker);
        QVERIFY(picker->isSearching());
        QTRY_VERIFY(!picker->matchTiles().isEmpty());
        // Typing and clicking may have scrolled the page; the picture is taken from the top so
        // that it does not depend on that.
        for (QScrollArea *scroll : m_window->findChildren<QScrollArea *>())
            scroll->verticalScrollBar()->setValue(0);
        QVERIFY(!savePngIn(QStringLiteral("bookings"), m_window.get(), QStringLiteral("booking_form_contractor_") + language).isEmpty());
        picker->searchField()->setWait(0);
        typeText(picker->searchField()->lineEdit(), QStringLiteral("Noura"));
        QTRY_VERIFY(!picker->matchTiles().isEmpty() && picker->matchTiles()[0]->customer().id == contractorCustomer);
        QTest::mouseClick(picker->matchTiles()[0], Qt::LeftButton);
        QCOMPARE(form()->draft().customerId, std::optional<QString>(contractorCustomer));
        QVERIFY(!pickerError(picker, error));
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void pictures()
    {
        QFETCH(QString, language);
        start(language, 1280);
        // Tall enough for the sections to be drawn without scrolling, which the 1000 pixels of
        // start() are not meant for.
        m_window->resize(1280, 3000);
        fillEvening(QDate::currentDate().addDays(130), QStringLiteral("300"));
        MenuPicker *picker = form()->menuSections()->picker();
        VELMORA_TRY_VERIFY(picker->choiceChips(CatalogKind::food).size() > 1);
        QTest::mouseClick(picker->choiceChips(CatalogKind::food)[1], Qt::LeftButton);
        QTest::mouseClick(picker->extraChips(CatalogKind::food)[0], Qt::LeftButton);
        QTest::mouseClick(form()->additionsSection()->addButton(), Qt::LeftButton);
        typeInto(form()->additionsSection()->rows()[0].title->editor(), QStringLiteral("Late finish"));
        typeInto(form()->discountSection()->amountField()->editor(), QStringLiteral("1000"));
        awaitQuote();
        // One call stops after four rounds. A second carries on if a timer is still pending then,
        // and otherwise only checks that nothing is loading.
        awaitQuote();
        for (QScrollArea *scroll : m_window->findChildren<QScrollArea *>())
            scroll->verticalScrollBar()->setValue(0);
        QVERIFY(!savePngIn(QStringLiteral("bookings"), m_window.get(), QStringLiteral("booking_form_sections_") + language).isEmpty());
    }

private:
    // Has to run before openAt(), which needs the window, its layout and the container. The order
    // inside matters too: the world is signed in and its currency and time zone set before the
    // container is built from its overrides, and the container is ready before the window receives
    // it.
    void start(const QString &language = QStringLiteral("en"), int width = 1280, AuthSession session = sectionsSession())
    {
        useKitTheme(language);
        m_app = std::make_unique<AppWorld>(language);
        QVERIFY(m_app->demo->signIn().isOk());
        m_app->context()->setCurrency(Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2});
        m_app->context()->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_visited = m_app->visited;
        // A fresh clock for each start, made before the container because the timer override takes
        // its factory. With it no quote leaves until a test calls advanceBy().
        m_time = std::make_shared<VirtualTime>();
        m_container = std::make_unique<ProviderContainer>(m_app->overrides({
            sessionProvider.overrideWithValue(std::optional<AuthSession>(session)),
            quoteTimerProvider.overrideWithValue(m_time->factory()),
        }));
        m_window = makeWindow(width, 1000, language);
        provideContainer(m_window.get(), *m_container);
        // Given the window as its parent, the layout installs itself there; openAt() adds the page
        // to it.
        new QVBoxLayout(m_window.get());
    }

    // Opens a new booking for `day` and the customer, as the route would.
    void openAt(QDate day, bool withCustomer = true)
    {
        QMap<QString, QString> query{{QStringLiteral("date"), day.toString(Qt::ISODate)}};
        if (withCustomer)
            query.insert(QStringLiteral("customer"), editorCustomer);
        // Allows repeated calls in one test, as freeEveningDay() makes: the old page leaves the
        // layout when it is deleted. On the first call the pointer is null and this does nothing.
        delete m_page;
        m_page = new BookingEditorPage(
            std::nullopt,
            BookingPrefill::fromQuery(query),
            m_window.get());
        m_window->layout()->addWidget(m_page);
        m_page->show();
        // The form and its spaces load separately from the page being shown, and the chips that
        // chooseEvening() clicks do not exist until the content is in.
        VELMORA_TRY_VERIFY(form() && form()->spacesView()->shown() == AsyncView::Shown::content);
        VELMORA_TRY_VERIFY(form()->occasionField()->field()->entries().size() > 0);
        // The form asks for its first price once its first frame is drawn.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Goes in the order the form opens up: the hall first, as the sessions belong to it, then the
    // session, then the occasion. Needs a page from openAt() with its spaces loaded.
    void chooseEvening()
    {
        SlotPicker *slots = form()->slotPicker();
        QTest::mouseClick(slots->spaceChip(SpaceRef{SpaceKind::hall, QStringLiteral("hall-crystal")}), Qt::LeftButton);
        QVERIFY(slots->sessionSection()->isVisible());
        AppChip *evening = slots->sessionChip(QStringLiteral("ses-crystal-evening"));
        QVERIFY(evening);
        QTest::mouseClick(evening, Qt::LeftButton);
        QVERIFY(evening->isSelected());
        // An occasion already in the draft is kept. Otherwise the menu is opened and closed with
        // the result 0, and the check below confirms that the draft took an occasion from it.
        if (!form()->draft().eventTypeId) {
            AppOverlayRoute *menu = form()->occasionField()->field()->open();
            QVERIFY(menu);
            menu->close(std::any(0));
        }
        QVERIFY(form()->draft().eventTypeId.has_value());
    }

    // Sends the keys without selecting first, so the digits join whatever the field already holds;
    // meant for a freshly opened form.
    void typeGuests(const QString &guests)
    {
        QLineEdit *line = form()->guestsField()->lineEdit();
        line->setFocus();
        QTest::keyClicks(line, guests);
    }

    // The usual start of a widget test: on return the quote for the hall, session and guests has
    // settled, so the next loading state belongs to the test's own edit.
    void fillEvening(QDate day, const QString &guests, bool withCustomer = true)
    {
        openAt(day, withCustomer);
        chooseEvening();
        typeGuests(guests);
        awaitQuote();
    }

    // Lets every quote asked for come back, also the one a typed discount amount asks for when
    // a quote brings another subtotal.
    void awaitQuote()
    {
        // One round is not always enough: a typed amount of 1000 is priced, the quote brings
        // another subtotal, the rate changes and a second quote is scheduled. Four rounds leave
        // room for that, and the limit turns endless re-quoting into an end of the loop.
        for (int round = 0; round < 4 && (containerQuote().loading || m_time->pending() > 0); ++round) {
            m_time->advanceBy(QuoteController::wait);
            // Stops waiting either when the quote is in or when a new timer has been set; the
            // latter can finish only if the next round advances the clock.
            VELMORA_TRY_VERIFY(!containerQuote().loading || m_time->pending() > 0);
        }
        QVERIFY(!containerQuote().loading);
    }

    // Read afresh on each call and returned by value, so loops see the current state, while a
    // result kept by a test stays as it was.
    QuoteState containerQuote() { return m_container->read(quoteControllerProvider); }

    // A day whose Crystal Hall evening is free, asked of the demo's quotes.
    QDate freeEveningDay(bool withCustomer = true)
    {
        // Tries the 40 days from 120 to 159 ahead, opening and filling a new form for each. An
        // invalid date means that none was free, so callers check isValid() before using it.
        for (int ahead = 120; ahead < 160; ++ahead) {
            fillEvening(QDate::currentDate().addDays(ahead), QStringLiteral("300"), withCustomer);
            const QuoteState quote = containerQuote();
            if (quote.quote && quote.quote->isAvailable())
                return QDate::currentDate().addDays(ahead);
        }
        return {};
    }

    static AppChip *chipNamed(const QList<AppChip *> &chips, const QString &name)
    {
        // Matches the start of the label, so a label may carry more text after the name. Without a
        // match the first chip is returned, or null when the list is empty.
        for (AppChip *chip : chips)
            if (chip->label().startsWith(name))
                return chip;
        return chips.value(0);
    }

    // The picker's error line when it shows `error`.
    static AppText *pickerError(CustomerPicker *picker, const QString &error)
    {
        // findChildren also returns hidden texts, so visibility is checked too; a leftover error
        // line that is no longer shown does not count.
        for (AppText *text : picker->findChildren<AppText *>())
            if (text->isVisible() && text->text() == error)
                return text;
        return nullptr;
    }

    void typeInto(QWidget *editor, const QString &text)
    {
        editor->setFocus();
        typeText(editor, text);
    }

    // Null before openAt() and again once the window has deleted the page, which is why openAt()
    // tests it before waiting on its content.
    BookingForm *form() const { return m_page ? m_page->form() : nullptr; }

    // Members are destroyed in reverse order of declaration, so the page pointer, window and
    // container go before the world, the same order as in cleanup().
    std::unique_ptr<AppWorld> m_app;
    std::shared_ptr<QStringList> m_visited;
    std::shared_ptr<VirtualTime> m_time;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    // A QPointer, because the window owns the page and may delete it first; it then reads as null
    // instead of dangling.
    QPointer<BookingEditorPage> m_page;
};

} // namespace

// The class uses Q_OBJECT inside a .cpp file, so its generated moc code has to be included after
// the class definition for the test slots to be found.
VELMORA_TEST_CLASS(BookingFormSectionsTest)
#include "booking_form_sections_test.moc"
