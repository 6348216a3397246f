// A booking driven through its life from its action bar, on the demo backend: a hold extended,
// committed, its deposit recorded (prefilled), a payment, the plan rescheduled (the remainder
// shown, a bad row marked), cancelled after the preview, and the refund paid back; after each
// step the bar offers exactly the actions the server allows. Amounts that are not amounts are
// refused with their texts and send nothing. Pictures of the bar, each sheet and the plan card in
// both languages.

#include "features/bookings/presentation/booking_action_bar.h"
#include "features/bookings/presentation/booking_actions.h"
#include "features/bookings/presentation/cancellation_sheet.h"
#include "features/bookings/presentation/money_sheets.h"
#include "features/bookings/presentation/payment_plan.h"
#include "features/bookings/providers/booking_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "shared/widgets/widget_world.h"
#include "support/network/settle.h"
#include "support/overlays.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// The demo organization's world with a window holding what the test puts in it.
struct LifecycleWorld {
    // Declared first, so it is destroyed last: the container is built from its overrides and the
    // window from the container.
    WidgetWorld world;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;
    // Owned by the window, so it must not be used once the window is reset.
    QVBoxLayout *layout = nullptr;
    QString language;

    explicit LifecycleWorld(const QString &lang = QStringLiteral("en")) : world(lang), language(lang)
    {
        container = std::make_unique<ProviderContainer>(world.overrides());
        window = windowWith(*container, lang, 900, 820);
        layout = new QVBoxLayout(window.get());
        // Keeps bars and cards at their own height at the top instead of stretching them over the
        // 820 pixel window.
        layout->setAlignment(Qt::AlignTop);
    }
    ~LifecycleWorld()
    {
        // The window goes first, because the widgets in it were built on the container and must
        // not outlive it.
        window.reset();
        container.reset();
    }

    // A hold on the Pearl hall's evening, on the first free day from 200 days on.
    Booking hold()
    {
        // Tries the days 200 to 259 from today in turn and returns the first booking that could be
        // saved. A refused day simply leads to the next, so an evening that is already taken does
        // no harm.
        const SaveBooking save = container->read(saveBookingProvider);
        for (int days = 200; days < 260; ++days) {
            BookingRequest draft;
            draft.venueId = QStringLiteral("ven-palace");
            draft.space = SpaceRef{SpaceKind::hall, QStringLiteral("hall-pearl")};
            // Counted from today, so the date stays in the future whenever the tests run.
            draft.date = QDate::currentDate().addDays(days);
            draft.slot = SessionSlot{QStringLiteral("ses-pearl-evening"), QStringLiteral("Evening"), DailyTimeRange{}};
            draft.guests = 200;
            draft.customerId = QStringLiteral("cus-sara-harbi");
            draft.eventTypeId = QStringLiteral("0");
            draft.title = QStringLiteral("Al-Harbi wedding");
            // The save is asynchronous, and settle waits for it. ok() is asked before the value is
            // touched, then isOk() tells whether the save itself succeeded.
            const Settled<Result<Booking>> made = settle(save.call(draft, false, std::nullopt, std::nullopt));
            if (made.ok() && made.value->isOk())
                return made.value->value();
        }
        // qFatal ends the process, which is why no return is needed after it.
        qFatal("no free evening for the test's hold");
    }

    // Fetches the booking again after a step. The tests pass the result to the bar with setBooking
    // before they compare its buttons.
    Booking reload(const QString &id)
    {
        const Settled<Result<Booking>> read = settle(container->read(getBookingProvider).call(id));
        if (!read.ok() || !read.value->isOk())
            qFatal("the booking could not be read again");
        return read.value->value();
    }

    // The qualified name is needed, since the member hides the free function of the same name.
    AppOverlayRoute *topRoute() const { return velmora::topRoute(window.get()); }
    // Gives null while the content on top is not a T. The tests poll it to wait for a sheet and
    // negate it to prove that one has closed.
    template <typename T>
    T *top() const
    {
        return topContent<T>(window.get());
    }

    // Returns an empty text while no snack bar is shown, so waiting for a certain message also
    // waits for the bar to appear.
    QString snack(QWidget *on) const
    {
        AppSnackBar *shown = AppSnackBar::shownOn(AppSnackBar::hostFor(on));
        return shown ? shown->message() : QString();
    }

    // A bar for `booking` in the window, its money sheet opened by the button `label`, the first
    // payment method chosen; null when the sheet did not come.
    BookingMoneyForm *openFromBar(const Booking &booking, const QString &label)
    {
        auto *bar = new BookingActionBar(booking);
        layout->addWidget(bar);
        settle();
        // Buttons are found by their visible label, so the label has to be in the window's
        // language.
        AppButton *button = bar->button(label);
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        // The form is looked up anew in each poll, since the sheet comes some time after the
        // click. Its method field must also be enabled before a choice can be made.
        BookingMoneyForm *form = nullptr;
        if (!QTest::qWaitFor([&] { return (form = top<BookingMoneyForm>()) && form->methodField()->field()->isEnabled(); },
                             patience(5000)))
            return nullptr;
        // Opens the list of methods and closes it with result 0, the first entry, without clicking
        // on a row.
        form->methodField()->field()->open()->close(0);
        settle();
        return form;
    }

    // Texts, kit texts and formatters are all taken from the window, so expectations follow the
    // language the world was built with.
    const AppLocalizations &texts() const { return AppLocalizations::of(window.get()); }
    const VelmoraKitLocalizations &kit() const { return VelmoraKitLocalizations::of(window.get()); }
    const AppFormatters &formatters() const { return AppFormatters::of(window.get()); }

    void picture(const QString &name) const
    {
        // Lets pending work finish before the grab. The language is added to the name, so
        // "deposit_sheet" becomes "deposit_sheet_en" or "deposit_sheet_ar" and the two runs do not
        // overwrite each other.
        settle();
        QVERIFY(!writePicture(window->grab().toImage(), QStringLiteral("bookings"), name + QLatin1Char('_') + language)
                     .isEmpty());
    }
};

// Keeps the order of the buttons, so comparing the list checks their order as well as which ones
// are offered.
QStringList labelsOf(const BookingActionBar *bar)
{
    QStringList labels;
    for (AppButton *button : bar->buttons())
        labels.append(button->label());
    return labels;
}

// Replaces what a field holds as a person would: everything selected, then typed over.
void retype(AppTextField *field, const QString &text)
{
    // Typing an empty text presses no key and would leave the selected content in place, so that
    // case is cleared with Backspace.
    if (field->lineEdit()) {
        field->lineEdit()->setFocus();
        field->lineEdit()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    }
    typeText(field->editor(), text);
}

void press(AppButton *button)
{
    // Stops a missing button from being clicked. A failed QVERIFY returns from this helper only,
    // so the calling slot goes on, already marked as failed.
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

// Confirms the question on top.
void confirm(LifecycleWorld &w)
{
    QVERIFY(answerConfirmation(w.window.get(), true));
}

} // namespace

// Each slot builds its own LifecycleWorld and makes its own booking, so none depends on what
// another slot left behind.
class BookingLifecycleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aBookingThroughItsLife_data()
    {
        // The whole life runs once per language. The expected words come from the window's texts,
        // so the steps below name none themselves.
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Arabic") << QStringLiteral("ar");
    }
    void aBookingThroughItsLife()
    {
        QFETCH(QString, language);
        LifecycleWorld w(language);
        const AppLocalizations &t = w.texts();
        const VelmoraKitLocalizations &kit = w.kit();
        const AppFormatters &f = w.formatters();

        Booking booking = w.hold();
        // One bar serves the whole life. After a step the booking is reloaded and handed to it,
        // and only then are the labels compared.
        auto *bar = new BookingActionBar(booking);
        w.layout->addWidget(bar);
        settle();
        QCOMPARE(labelsOf(bar), (QStringList{t.bookingRecordDeposit(), t.bookingContractorCommitted(), t.bookingExtendHold(),
                                             kit.edit(), t.bookingCancelBooking()}));
        w.picture(QStringLiteral("action_bar_hold"));

        // Extend the hold: asked first, then said with the new expiry; extended once, it is no
        // longer offered.
        press(bar->button(t.bookingExtendHold()));
        confirm(w);
        // The new expiry is not worked out here: the text is filled with an empty date, and what
        // remains is the wording before it, with which the message must start.
        VELMORA_TRY_VERIFY(w.snack(bar).startsWith(t.bookingHoldExtendedUntil(QString()).trimmed()));
        booking = w.reload(booking.id);
        QVERIFY(booking.holdExpiresAt);
        bar->setBooking(booking);
        QCOMPARE(labelsOf(bar), (QStringList{t.bookingRecordDeposit(), t.bookingContractorCommitted(), kit.edit(),
                                             t.bookingCancelBooking()}));

        // The contractor commits.
        press(bar->button(t.bookingContractorCommitted()));
        confirm(w);
        // The message is waited for before the booking is reloaded, so the reload sees the
        // commitment already stored.
        VELMORA_TRY_COMPARE(w.snack(bar), t.bookingCommitted());
        booking = w.reload(booking.id);
        QCOMPARE(booking.status, BookingStatus::pendingDeposit);
        bar->setBooking(booking);
        QCOMPARE(labelsOf(bar), (QStringList{t.bookingRecordDeposit(), kit.edit(), t.bookingDraftContract(),
                                             t.bookingCancelBooking()}));

        // The deposit, prefilled with what is due.
        press(bar->button(t.bookingRecordDeposit()));
        BookingMoneyForm *deposit = nullptr;
        VELMORA_TRY_VERIFY((deposit = w.top<BookingMoneyForm>()) != nullptr);
        // Makes sure there is a deposit to pay, so that the prefilled amount is not compared with
        // a mere zero.
        QVERIFY(booking.depositOutstanding.isPositive());
        QCOMPARE(deposit->amountField()->text(), AppMoneyField::format(booking.depositOutstanding));
        QCOMPARE(deposit->introText()->text(),
                 t.bookingDepositIntro(f.money(booking.totals.depositAmount), f.percent(booking.totals.deposit)));
        // The sheet opens before its payment methods are ready, so both the picture and the choice
        // wait for the field to be enabled.
        VELMORA_TRY_VERIFY(deposit->methodField()->field()->isEnabled());
        w.picture(QStringLiteral("deposit_sheet"));
        deposit->methodField()->field()->open()->close(0);
        settle();
        press(deposit->submitButton());
        VELMORA_TRY_COMPARE(w.snack(bar), t.bookingDepositRecorded());
        // After the message the sheet must be gone as well; success closes it without another
        // click.
        QVERIFY(!w.top<BookingMoneyForm>());
        booking = w.reload(booking.id);
        QCOMPARE(booking.status, BookingStatus::confirmed);
        bar->setBooking(booking);
        QCOMPARE(labelsOf(bar), (QStringList{kit.edit(), t.bookingRecordPaymentAction(), t.bookingIssueInvoice(),
                                             t.bookingDraftContract(), t.bookingEventFile(), t.bookingCancelBooking()}));

        // A payment: the next installment prefilled; a smaller amount recorded.
        const Money paidBefore = booking.paid;
        press(bar->button(t.bookingRecordPaymentAction()));
        BookingMoneyForm *payment = nullptr;
        VELMORA_TRY_VERIFY((payment = w.top<BookingMoneyForm>()) != nullptr);
        QCOMPARE(payment->kind(), MoneySheetKind::payment);
        // The field starts with the next payment, while the intro names the whole balance; the two
        // figures may differ.
        QCOMPARE(payment->amountField()->text(), AppMoneyField::format(booking.nextPayment()));
        QCOMPARE(payment->introText()->text(), t.bookingBalanceToCollect(f.money(booking.balance)));
        VELMORA_TRY_VERIFY(payment->methodField()->field()->isEnabled());
        w.picture(QStringLiteral("payment_sheet"));
        retype(payment->amountField(), QStringLiteral("1000"));
        payment->methodField()->field()->open()->close(0);
        settle();
        press(payment->submitButton());
        VELMORA_TRY_COMPARE(w.snack(bar), t.bookingPaymentRecorded());
        booking = w.reload(booking.id);
        // Money counts in the currency's smallest unit: the 1000 typed above is 100000 here, with
        // two decimals.
        QCOMPARE(booking.paid, paidBefore + Money(100000, paidBefore.currency()));
        bar->setBooking(booking);

        // The plan: a row added, the remainder follows the typing, a row that is no amount is marked.
        QVERIFY(booking.can(BookingAction::editPlan));
        // The callback holds its own copy of the booking, so the editor opens with the plan as it
        // was when the card was made. Showing it is asynchronous, and the card does not wait for
        // the outcome.
        auto *card = new PaymentPlanCard(booking, [&w, booking, cardHost = w.window.get()] {
            fireAndForget(showPlanEditor(cardHost, booking), "rescheduling");
        });
        w.layout->addWidget(card);
        settle();
        QCOMPARE(card->rows().size(), booking.plan.installments.size());
        w.picture(QStringLiteral("plan_card"));
        press(card->rescheduleButton());
        PlanEditor *editor = nullptr;
        VELMORA_TRY_VERIFY((editor = w.top<PlanEditor>()) != nullptr);
        // The number of rows is also the index of the row added next, because rows are counted
        // from zero.
        const int rows = int(booking.plan.installments.size());
        QCOMPARE(editor->rowViews().size(), rows);
        QCOMPARE(editor->remainderText()->text(), t.bookingAddsUpToTotal());
        press(editor->addButton());
        QCOMPARE(editor->rowViews().size(), rows + 1);
        QCOMPARE(editor->rowViews().last().amount->text(), QStringLiteral("0"));
        const Installment &last = booking.plan.installments.last();
        // Takes 1000 off the last installment while the new row still holds 0, so exactly 1000 is
        // left to schedule.
        retype(editor->rowViews().at(rows - 1).amount, AppMoneyField::format(last.amount - Money(100000, last.amount.currency())));
        QCOMPARE(editor->remainderText()->text(), t.bookingLeftToSchedule(f.money(Money(100000, last.amount.currency()))));
        // A text that is no amount adds nothing to the sum, so the remainder stays at 1000 instead
        // of failing or jumping.
        retype(editor->rowViews().at(rows).amount, QStringLiteral("abc"));
        QCOMPARE(editor->remainderText()->text(), t.bookingLeftToSchedule(f.money(Money(100000, last.amount.currency()))));
        press(editor->submitButton());
        // Field errors are keyed by the row's index from zero: with three installments in the
        // plan, the added row is "installments.3.amount".
        const QString badRow = QStringLiteral("installments.%1.amount").arg(rows);
        VELMORA_TRY_VERIFY(!editor->fields()->error(badRow).isEmpty());
        QCOMPARE(editor->fields()->error(badRow), FailureText::validationMessage(kit, ValidationReason::outOfRange));
        QCOMPARE(editor->errorBanner()->message(), kit.formCheckFields());
        w.picture(QStringLiteral("plan_editor"));
        // The new row takes up the 1000 removed from the one before, so the plan adds up again.
        // Typing also clears the mark at once, before anything is submitted.
        retype(editor->rowViews().at(rows).amount, QStringLiteral("1000"));
        QVERIFY(editor->fields()->error(badRow).isEmpty());
        QCOMPARE(editor->remainderText()->text(), t.bookingAddsUpToTotal());
        press(editor->submitButton());
        VELMORA_TRY_VERIFY(!w.top<PlanEditor>());
        booking = w.reload(booking.id);
        // The server must have stored the edited plan as a custom one, with the added row in it.
        QVERIFY(booking.plan.isCustom);
        QCOMPARE(booking.plan.installments.size(), rows + 1);
        // Deleting the card also takes it out of the layout, which leaves the bar alone in the
        // window for the cancellation.
        delete card;

        // Cancelling: the preview is asked at every opening and again after a refused cancellation.
        // "Cancel booking" looks destructive on the bar and in the sheet.
        bar->setBooking(booking);
        const QString preview = QStringLiteral("/bookings/%1/cancellation-preview").arg(booking.id);
        // The count runs over the whole world, so the checks below compare with this starting
        // value and not with fixed numbers.
        const int previewsBefore = w.world.app.requests("GET", preview);
        QCOMPARE(bar->button(t.bookingCancelBooking())->variant(), AppButtonVariant::destructive);
        press(bar->button(t.bookingCancelBooking()));
        CancellationForm *cancel = nullptr;
        VELMORA_TRY_VERIFY((cancel = w.top<CancellationForm>()) != nullptr);
        VELMORA_TRY_VERIFY(cancel->previewCard()->isVisible());
        QVERIFY(cancel->previewText()->text().startsWith(t.bookingCancelPreviewPaid(f.money(booking.paid))));
        // The preview card is already visible here, so its request has been made, and it must have
        // been exactly one.
        QCOMPARE(w.world.app.requests("GET", preview), previewsBefore + 1);
        QCOMPARE(cancel->titleText()->text(), t.bookingCancelTitle(booking.reference));
        QCOMPARE(cancel->submitButton()->variant(), AppButtonVariant::destructive);
        // The colours are compared as rgba values, because QColor's own equality also looks at how
        // a colour is specified.
        QCOMPARE(cancel->submitButton()->colors().background.rgba(), AppColors::color(AppColors::error).rgba());
        w.picture(QStringLiteral("cancel_sheet"));
        // Sent without a reason on purpose: the cancellation is refused, the reason field is
        // marked, and the preview is fetched a second time.
        press(cancel->submitButton());
        VELMORA_TRY_COMPARE(cancel->fields()->error(QStringLiteral("reason")),
                            FailureText::validationMessage(kit, ValidationReason::required));
        VELMORA_TRY_COMPARE(w.world.app.requests("GET", preview), previewsBefore + 2);
        typeText(cancel->reasonField()->editor(), QStringLiteral("The couple postponed the wedding"));
        press(cancel->submitButton());
        VELMORA_TRY_COMPARE(w.snack(bar), t.bookingCancelled());
        booking = w.reload(booking.id);
        QCOMPARE(booking.status, BookingStatus::cancelled);
        // The figure is optional, so its presence is tested before its sign. The refund below
        // relies on it being above zero.
        QVERIFY(booking.refundOutstanding && booking.refundOutstanding->isPositive());
        bar->setBooking(booking);
        QCOMPARE(labelsOf(bar), (QStringList{t.bookingRefundAction(), t.bookingEventFile()}));

        // The refund: the figure still due shown and prefilled; a reason is required.
        press(bar->button(t.bookingRefundAction()));
        BookingMoneyForm *refund = nullptr;
        VELMORA_TRY_VERIFY((refund = w.top<BookingMoneyForm>()) != nullptr);
        QCOMPARE(refund->kind(), MoneySheetKind::refund);
        // The intro and the prefilled amount both come from what is still to be paid back, not
        // from the total paid.
        QCOMPARE(refund->introText()->text(), t.bookingStillToPayBack(f.money(*booking.refundOutstanding)));
        QCOMPARE(refund->amountField()->text(), AppMoneyField::format(*booking.refundOutstanding));
        VELMORA_TRY_VERIFY(refund->methodField()->field()->isEnabled());
        refund->methodField()->field()->open()->close(0);
        settle();
        w.picture(QStringLiteral("refund_sheet"));
        typeText(refund->noteField()->editor(), QStringLiteral("Paid back by transfer"));
        press(refund->submitButton());
        VELMORA_TRY_COMPARE(w.snack(bar), t.bookingRefundRecorded());
        booking = w.reload(booking.id);
        bar->setBooking(booking);
        // A refund paid in full may leave no figure at all or a zero one; either way the refund
        // button has to disappear.
        QVERIFY(!booking.refundOutstanding || booking.refundOutstanding->isZero());
        QCOMPARE(labelsOf(bar), QStringList{t.bookingEventFile()});
    }

    void amountsThatAreNoAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        // Tells which refusal to expect: false for the text that asks for a number, true for the
        // "required" one. The empty row is true because it takes the second path, not because it
        // holds a number.
        QTest::addColumn<bool>("aNumber");
        QTest::newRow("an exponent") << QStringLiteral("1e9") << false;
        QTest::newRow("letters") << QStringLiteral("abc") << false;
        // A grouping comma is not accepted, even though the same digits without it would be an
        // amount.
        QTest::newRow("grouped") << QStringLiteral("1,000") << false;
        QTest::newRow("below zero") << QStringLiteral("-5") << true;
        QTest::newRow("empty") << QString() << true;
    }
    // A text that is not a number says "Enter a number." and is not sent; a number below zero or
    // nothing is checked (and refused as required) without a request either.
    void amountsThatAreNoAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, aNumber);
        // Built in the default English, since the button and some messages are written out as
        // literals below.
        LifecycleWorld w;
        const Booking booking = w.hold();
        BookingMoneyForm *deposit = w.openFromBar(booking, QStringLiteral("Record deposit"));
        QVERIFY(deposit);
        retype(deposit->amountField(), typed);
        // The field keeps what was typed unchanged; the refusal comes on submitting, not by
        // filtering keys.
        QCOMPARE(deposit->amountField()->text(), typed);
        press(deposit->submitButton());
        settle();
        if (aNumber)
            VELMORA_TRY_COMPARE(deposit->fields()->error(QStringLiteral("amount")),
                                FailureText::validationMessage(w.kit(), ValidationReason::required));
        else
            QCOMPARE(deposit->fields()->error(QStringLiteral("amount")), QStringLiteral("Enter a number."));
        // The very same form must still be on top, neither closed nor opened afresh, and no
        // deposit may have been posted.
        QVERIFY(w.top<BookingMoneyForm>() == deposit);
        QCOMPARE(w.world.app.requests("POST", QStringLiteral("/bookings/%1/deposit").arg(booking.id)), 0);
        // Typing again clears the mark.
        typeText(deposit->amountField()->editor(), QStringLiteral("1"));
        QVERIFY(deposit->fields()->error(QStringLiteral("amount")).isEmpty());
    }

    // The deposit sheet says its own limits with the figures they were checked against.
    void theDepositSaysItsLimits()
    {
        LifecycleWorld w;
        const Booking booking = w.hold();
        BookingMoneyForm *deposit = w.openFromBar(booking, QStringLiteral("Record deposit"));
        QVERIFY(deposit);
        const AppFormatters &f = w.formatters();
        // Tries the lower limit first: 1 is less than the deposit due, and the message names that
        // deposit.
        retype(deposit->amountField(), QStringLiteral("1"));
        press(deposit->submitButton());
        VELMORA_TRY_COMPARE(deposit->fields()->error(QStringLiteral("amount")),
                            QStringLiteral("The deposit due is %1.").arg(f.money(booking.depositOutstanding)));
        QCOMPARE(deposit->errorBanner()->message(), QStringLiteral("Check the fields marked below."));
        // Adds 100 of the smallest unit, which is 1.00, to the balance, so the amount is just past
        // the upper limit.
        retype(deposit->amountField(), AppMoneyField::format(booking.balance + Money(100, booking.balance.currency())));
        press(deposit->submitButton());
        VELMORA_TRY_COMPARE(deposit->fields()->error(QStringLiteral("amount")),
                            QStringLiteral("That’s more than the balance of %1.").arg(f.money(booking.balance)));
    }

    // A refund is offered only while the server lists it and something is still to pay back, and
    // its sheet shows and checks that figure, not what was paid.
    void theRefundOffersWhatIsStillDue()
    {
        LifecycleWorld w;
        // This booking is put together by hand and never saved, which is enough because the refund
        // is refused before anything is sent.
        Booking cancelled;
        cancelled.id = QStringLiteral("bkg-refund");
        cancelled.reference = QStringLiteral("BK-9");
        cancelled.status = BookingStatus::cancelled;
        cancelled.allowedActions = {BookingAction::refund};
        const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
        cancelled.paid = Money(10000, sar);
        cancelled.balance = Money(0, sar);
        // With nothing left to pay back the bar stays empty, although the refund is among the
        // allowed actions and 100.00 was paid.
        cancelled.refundOutstanding = Money(0, sar);

        auto *settled = new BookingActionBar(cancelled);
        w.layout->addWidget(settled);
        QCOMPARE(labelsOf(settled), QStringList());

        cancelled.refundOutstanding = Money(5000, sar);
        // Adds a second bar with the changed booking; 5000 in the smallest unit is 50.00, which
        // the field shows as "50".
        BookingMoneyForm *refund = w.openFromBar(cancelled, QStringLiteral("Refund"));
        QVERIFY(refund);
        const AppFormatters &f = w.formatters();
        QCOMPARE(refund->introText()->text(),
                 QStringLiteral("Still to pay back under the cancellation policy: %1.").arg(f.money(Money(5000, sar))));
        QCOMPARE(refund->amountField()->text(), QStringLiteral("50"));
        // 60 lies between the 50.00 still due and the 100.00 paid, so the refusal proves that the
        // amount is checked against the refund due.
        retype(refund->amountField(), QStringLiteral("60"));
        // The note is filled in so that the amount is the only thing left to refuse.
        typeText(refund->noteField()->editor(), QStringLiteral("Goodwill"));
        press(refund->submitButton());
        VELMORA_TRY_COMPARE(refund->fields()->error(QStringLiteral("amount")),
                            QStringLiteral("That’s more than the refund still due (%1).").arg(f.money(Money(5000, sar))));
        QCOMPARE(w.world.app.requests("POST", QStringLiteral("/bookings/bkg-refund/refunds")), 0);
    }
};

VELMORA_TEST_CLASS(BookingLifecycleTest)
#include "booking_lifecycle_test.moc"
