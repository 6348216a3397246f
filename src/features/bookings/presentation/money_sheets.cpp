/*
 * Records money on a booking through one sheet form that serves a deposit, a payment or a refund;
 * the kind chosen at construction selects the prefilled amount, the wording and the write. The
 * form is built without texts or dates that depend on its surroundings: the constructor ends by
 * setting the texts, and opening it supplies the day and the payment methods from the container.
 * Submitting reads the fields into a deposit input, whatever the kind, and hands it with a copy of
 * the booking to a detached coroutine. That coroutine outlives the click, so it holds the form
 * weakly and closes the sheet with the updated booking only after a successful write.
 */
#include "features/bookings/presentation/money_sheets.h"

#include "features/bookings/domain/booking_money_fields.h"
#include "features/bookings/presentation/booking_actions.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/form_binder.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QEvent>
#include <QPointer>

namespace velmora {

namespace {

namespace MoneyKeys = BookingMoneyFields;

// The currency every amount of the sheet is in.
Currency moneySheetCurrency(const Booking &booking, MoneySheetKind kind)
{
    // A deposit follows the currency of the outstanding deposit; payments and refunds both follow
    // that of the paid sum.
    return kind == MoneySheetKind::deposit ? booking.depositOutstanding.currency() : booking.paid.currency();
}

// Awaits the write and closes the sheet with the booking it gave while the sheet is still open; a
// failed (or ignored) write leaves it open with the failure the controller holds.
QCoro::Task<void> recordMoneyFrom(QPointer<BookingMoneyForm> form, MoneySheetKind kind, Booking booking,
                                  DepositInput input)
{
    // The pointer is null once the form is destroyed, so it is tested before the container is
    // looked up from it.
    ProviderContainer *container = form ? findContainer(form) : nullptr;
    if (!container)
        co_return;
    BookingActions &actions = container->read(bookingActionsProvider.notifier());
    // Only the chosen branch of the conditional runs, so booking and input are moved from once
    // although each branch names them.
    QCoro::Task<Outcome<Booking>> writing = kind == MoneySheetKind::deposit
        ? actions.recordDeposit(std::move(booking), std::move(input))
        : kind == MoneySheetKind::refund ? actions.refund(std::move(booking), std::move(input))
                                         : actions.recordPayment(std::move(booking), std::move(input));
    Outcome<Booking> written = co_await std::move(writing);
    // The form is tested again because it may have been destroyed while the coroutine was
    // suspended; the check before the await says nothing about now.
    if (!written.isOk() || !form)
        co_return;
    AppOverlayRoute *route = AppOverlayRoute::of(form);
    if (route && route->isOpen())
        route->close(written.value());
}

} // namespace

Money BookingMoneyForm::refundDue(const Booking &booking)
{
    // A booking without an outstanding refund counts as zero in the paid currency, so callers get
    // an amount they can format or prefill.
    return booking.refundOutstanding.value_or(Money::zero(booking.paid.currency()));
}

Money BookingMoneyForm::prefill(const Booking &booking, MoneySheetKind kind)
{
    // The refund case leaves the switch for the final return, which also gives the function a
    // result after the switch.
    switch (kind) {
    case MoneySheetKind::deposit: return booking.depositOutstanding;
    case MoneySheetKind::payment: return booking.nextPayment();
    case MoneySheetKind::refund: break;
    }
    return refundDue(booking);
}

// The booking parameter is moved into m_booking, so later initializers must read the member, not
// the parameter. Members initialize in the order of their declaration, so m_booking has to stay
// declared before m_amount, whose currency comes from it.
BookingMoneyForm::BookingMoneyForm(Booking booking, MoneySheetKind kind, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_booking(std::move(booking)), m_kind(kind),
      m_intro(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_amount(new AppMoneyField(QString(), moneySheetCurrency(m_booking, kind))),
      m_method(new AsyncDropdownField(QString())), m_date(new AppDateField(QString(), QDate(), QDate())),
      m_reference(new AppTextField(QString())), m_note(new AppTextField(QString())), m_fields(new FormBinder(this))
{
    m_intro->setObjectName(QStringLiteral("moneyIntro"));
    m_intro->setColor(AppColors::color(AppColors::mutedInk));
    m_amount->setAmount(prefill(m_booking, kind));
    m_amount->setAutofocus(true);
    // A receipt or transfer reference keeps its left-to-right order even when the interface
    // language runs right to left.
    m_reference->setTextDirection(Qt::LeftToRight);
    m_note->setMinLines(2);
    m_note->setMaxLines(2);

    addField(m_intro);
    addField(new AppFieldRow({m_amount, m_method}));
    addField(new AppFieldRow({m_date, m_reference}));
    addField(m_note);

    using T = AppLocalizations;
    // A refund differs from the other two kinds in the labels of method, date and note; amount and
    // reference share theirs.
    const bool refund = kind == MoneySheetKind::refund;
    m_fields->bind(MoneyKeys::amount, m_amount, &T::bookingAmount);
    m_fields->bind(MoneyKeys::paymentMethod, m_method, refund ? &T::bookingPaidBackBy : &T::bookingPaidBy);
    m_fields->bind(MoneyKeys::paidAt, m_date, refund ? &T::bookingPaidBackOn : &T::bookingPaidOn);
    m_fields->bind(MoneyKeys::reference, m_reference, &T::bookingReceiptOrTransfer, trimmedText(&DepositInput::reference));
    m_fields->bind(MoneyKeys::note, m_note, refund ? &T::bookingReason : &T::bookingNote, trimmedText(&DepositInput::note));
    // The amount's limits in the sheet's own words, with the figures they were checked against.
    m_fields->setMessages([this](const QString &key) {
        ReasonMessages messages;
        // Every key but the amount gets an empty set, so this callback adds wording for the amount
        // alone.
        if (key != MoneyKeys::amount)
            return messages;
        const AppLocalizations &texts = AppLocalizations::of(this);
        const AppFormatters &formatters = AppFormatters::of(this);
        switch (m_kind) {
        case MoneySheetKind::deposit:
            // The same reason means different limits by kind: out of range speaks of the deposit
            // due here, but of the balance for a payment and of the refund due for a refund. Only
            // a deposit also words tooMany, with the balance.
            messages.insert(ValidationReason::outOfRange,
                            texts.bookingDepositDueIs(formatters.money(m_booking.depositOutstanding)));
            messages.insert(ValidationReason::tooMany, texts.bookingMoreThanBalance(formatters.money(m_booking.balance)));
            break;
        case MoneySheetKind::payment:
            messages.insert(ValidationReason::outOfRange,
                            texts.bookingMoreThanBalance(formatters.money(m_booking.balance)));
            break;
        case MoneySheetKind::refund:
            messages.insert(ValidationReason::outOfRange,
                            texts.bookingMoreThanRefundDue(formatters.money(refundDue(m_booking))));
            break;
        }
        return messages;
    });
    connect(m_date, &AppDateField::changed, this, [this](QDate day) {
        // An invalid day is dropped, so m_paidAt keeps the last valid one and save() submits that.
        if (!day.isValid())
            return;
        m_paidAt = day;
        m_date->setValue(day);
    });
    connect(this, &AppFormSheet::submitRequested, this, &BookingMoneyForm::save);
    retranslate();
}

void BookingMoneyForm::opened(ProviderContainer &container)
{
    // Today comes from the clock provider rather than the system, and the one value serves as
    // range end, stored day and shown day, so the three agree even around midnight.
    const QDate today = container.read(clockProvider)->today();
    m_date->setRange(today.addDays(-365), today);
    // Set along with the field, because save() reads m_paidAt and not the widget: a date nobody
    // touches is submitted as today.
    m_paidAt = today;
    m_date->setValue(today);
    m_method->setOnRetry(invalidating(container, paymentMethodsProvider));
    // The observed value is ignored because showMethods() reads the provider itself, which lets it
    // also run after a choice, when no new value has arrived.
    observe(this, container, paymentMethodsProvider, [this](const AsyncValue<QList<Lookup>> &) { showMethods(); });
    m_fields->follow(this, container, bookingActionsProvider);
}

void BookingMoneyForm::showMethods()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        return;
    // Only the id of the choice is remembered, so the selection is passed as a lookup with that id
    // and no name; before a choice there is none.
    const std::optional<Lookup> shown = m_methodId ? std::optional<Lookup>(Lookup{*m_methodId, QString()}) : std::nullopt;
    m_method->showOptions<Lookup>(container->read(paymentMethodsProvider), shown,
                                  [](const Lookup &method) { return method.name; },
                                  [this](const Lookup &chosen) {
                                      // The id is stored before showMethods() runs again, since
                                      // that call builds the shown selection from it.
                                      m_methodId = chosen.id;
                                      m_fields->edited({MoneyKeys::paymentMethod});
                                      showMethods();
                                  });
}

void BookingMoneyForm::save()
{
    const Currency currency = m_amount->currency();
    // A blank amount skips parsing and goes on as zero in the field's currency; text that gives no
    // amount leaves the zero in place too.
    Money amount = Money::zero(currency);
    m_fields->startReading();
    if (!m_amount->text().trimmed().isEmpty()) {
        if (const std::optional<Money> read = m_fields->money(m_amount))
            amount = *read;
    }
    DepositInput input;
    m_fields->readInto(input);
    // Closes the reading begun by startReading(), so every field has to be read between the two; a
    // false result stops the save before anything is written.
    if (!m_fields->finishReading())
        return;
    // Amount, method and day are set by hand after readInto(), from the parsed text and the two
    // members. The method stays empty when none was chosen.
    input.amount = amount;
    input.paymentMethodId = m_methodId;
    input.paidAt = m_paidAt;
    // The coroutine gets its own copy of the booking, so the form keeps m_booking for its messages
    // and for another attempt after a failed write.
    fireAndForget(recordMoneyFrom(QPointer<BookingMoneyForm>(this), m_kind, m_booking, std::move(input)),
                  "recording a booking's money");
}

void BookingMoneyForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // Runs from the constructor and on each language change, and touches only texts, so what the
    // user has entered stays.
    switch (m_kind) {
    case MoneySheetKind::deposit:
        setTitle(texts.bookingRecordDeposit());
        setSubmitLabel(texts.bookingRecordAndConfirm());
        // The intro names the whole deposit and its percentage, whereas the amount field was
        // prefilled with the part still outstanding, so the two figures can differ.
        m_intro->setText(texts.bookingDepositIntro(formatters.money(m_booking.totals.depositAmount),
                                                   formatters.percent(m_booking.totals.deposit)));
        break;
    case MoneySheetKind::payment:
        setTitle(texts.bookingRecordAPayment());
        setSubmitLabel(texts.bookingRecordPaymentSubmit());
        m_intro->setText(texts.bookingBalanceToCollect(formatters.money(m_booking.balance)));
        break;
    case MoneySheetKind::refund:
        setTitle(texts.bookingPayBackRefund());
        setSubmitLabel(texts.bookingRecordRefund());
        m_intro->setText(texts.bookingStillToPayBack(formatters.money(refundDue(m_booking))));
        break;
    }
    setCancelLabel(kit.cancel());
    m_reference->setHint(texts.bookingOptional());
    // The bound fields take their labels from the binder, so the bindings must exist before this
    // first runs in the constructor.
    m_fields->retranslate();
}

void BookingMoneyForm::changeEvent(QEvent *event)
{
    // The base class sees every event first; only a language change then sets the texts again.
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

QCoro::Task<std::optional<Booking>> showDepositForm(QWidget *context, Booking booking)
{
    return showAppSheet<Booking>(context, new BookingMoneyForm(std::move(booking), MoneySheetKind::deposit));
}

QCoro::Task<std::optional<Booking>> showPaymentForm(QWidget *context, Booking booking, bool refund)
{
    // The flag picks between refund and payment only; a deposit has its own function above.
    return showAppSheet<Booking>(
        context, new BookingMoneyForm(std::move(booking), refund ? MoneySheetKind::refund : MoneySheetKind::payment));
}

} // namespace velmora
