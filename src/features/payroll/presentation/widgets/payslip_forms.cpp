/*
 * Provides two form sheets for a pay slip, one that records a payment and one that edits the note.
 * The show functions at the end make a form, open it as a sheet and wait for the payslip it closes
 * with, or none. Each form binds its fields to the payslip field keys through a FormBinder, which
 * follows payrollActionsProvider once the sheet is opened. Submitting starts save(), which calls
 * that provider's notifier and passes the result to reportResult. The payment form keeps the
 * method, day, time, expense choice and receipts in members, while the amount and the texts are
 * read from their fields on saving.
 */
#include "features/payroll/presentation/widgets/payslip_forms.h"

#include "features/lookups/presentation/lookup_providers.h"
#include "features/media/presentation/widgets/receipt_photos.h"
#include "features/payroll/presentation/payroll_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/form_binder.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/clock_provider.h"
#include "platform/state/view_binding.h"

#include <QEvent>

namespace velmora {

namespace payslip_forms_detail {

// Two fields side by side from this width, stacked below it.
constexpr int payslipFormRowWidth = 420;
// Counted in days, not calendar years: 730 is twice 365, so the earliest day falls one day later
// than the same date two years back when a leap day lies between.
constexpr int payslipPaymentDaysBack = 730;
constexpr int payslipNoteLines = 4;
constexpr int payslipPaymentNoteLines = 2;

// Every key the payment form shows an error for: a failure naming one of them makes the banner say
// "Check the fields marked below.".
const QStringList payslipPaymentKeys{PayslipFields::amount,   PayslipFields::paymentMethod, PayslipFields::paidAt,
                                     PayslipFields::paidTo,   PayslipFields::reference,     PayslipFields::note,
                                     QStringLiteral("recordAsExpense"), PayslipFields::mediaIds};

// The method chosen among the loaded ones; none when nothing is chosen or it is not there.
std::optional<Lookup> chosenMethod(const AsyncValue<QList<Lookup>> &methods, const std::optional<QString> &id)
{
    // While the methods are loading or have failed, an id cannot be matched to a name. The id
    // itself stays in the form, so the choice shows again once the list is there.
    if (!id || !methods.hasValue())
        return std::nullopt;
    for (const Lookup &method : methods.value())
        if (method.id == *id)
            return method;
    return std::nullopt;
}

} // namespace payslip_forms_detail

using namespace payslip_forms_detail;

// The first day and the last day the date field offers; the last is today, so a payment cannot be
// dated ahead there.
std::pair<QDate, QDate> payslipPaymentDays(QDate today)
{
    return {today.addDays(-payslipPaymentDaysBack), today};
}

// ---------------------------------------------------------------------------------------------

PayslipPaymentForm::PayslipPaymentForm(ProviderContainer &container, Payslip payslip, WallClock now, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_payslip(std::move(payslip)), m_now(now),
      m_day(now.date()), m_clockTime(LocalTime::fromQTime(now.time())),
      m_methods(AsyncValue<QList<Lookup>>::loading()), m_outstanding(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_amount(new AppMoneyField(QString(), m_payslip.summary.outstanding.currency())),
      m_method(new AsyncDropdownField(QString())),
      m_date(new AppDateField(QString(), payslipPaymentDays(m_day).first, payslipPaymentDays(m_day).second)),
      m_time(new AppTimeField(QString(), m_clockTime)), m_handedTo(new AppTextField(QString())),
      m_reference(new AppTextField(QString())), m_note(new AppTextField(QString())),
      m_expense(new AppSwitchTile(QString(), true)), m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::primary);
    m_outstanding->setColor(AppColors::color(AppColors::mutedInk));
    // The amount starts as all that is still to pay, so submitting it unchanged settles the slip,
    // and a part payment means typing a smaller one.
    m_amount->setAmount(m_payslip.summary.outstanding);
    m_date->setValue(m_day);
    // The reference keeps its left to right order in a right to left language as well.
    m_reference->setTextDirection(Qt::LeftToRight);
    m_note->setMaxLines(payslipPaymentNoteLines);
    m_note->setMinLines(payslipPaymentNoteLines);
    for (AppTextField *field : {m_handedTo, m_reference})
        field->setInputAction(AppInputAction::next);
    // The field reports each changed list to setReceipts, which stores it for input() and hands it
    // back to the field to show.
    m_receipts = new ReceiptPhotosField(container, m_receiptList, [this](const QList<MediaItem> &receipts) {
        setReceipts(receipts);
    }, payslipReceiptsMax);

    addField(m_outstanding);
    addField(new AppFieldRow({m_amount, m_method}, payslipFormRowWidth));
    addField(new AppFieldRow({m_date, m_time}, payslipFormRowWidth));
    addField(new AppFieldRow({m_handedTo, m_reference}, payslipFormRowWidth));
    addField(m_note);
    addField(m_expense);
    addField(m_receipts);

    using T = AppLocalizations;
    // The fields were made with empty labels. The binder gets the text's member function and not a
    // finished string, so its retranslate() can write the label again in a new language.
    m_fields->bind(PayslipFields::amount, m_amount, &T::payslipPaymentAmount);
    m_fields->bind(PayslipFields::paymentMethod, m_method, &T::payslipPaymentMethod);
    // The paid time's error shows under the date alone; a change of either clears it.
    m_fields->bind(PayslipFields::paidAt, m_date, &T::payslipPaymentDate);
    m_fields->bind(PayslipFields::paidTo, m_handedTo, &T::payslipPaymentHandedTo);
    m_fields->bind(PayslipFields::reference, m_reference, &T::payslipPaymentReference);
    m_fields->bind(PayslipFields::note, m_note, &T::payslipPaymentNote);
    // Bound without a label, because the switch gets its title and subtitle in retranslate().
    m_fields->bind(QStringLiteral("recordAsExpense"), m_expense);
    // The photos field shows no error of its own: too many receipts show in the banner only.
    m_fields->bindError(PayslipFields::mediaIds, [](const QString &) {}, m_receipts);

    connect(m_date, &AppDateField::changed, this, &PayslipPaymentForm::chooseDate);
    connect(m_time, &AppTimeField::changed, this, &PayslipPaymentForm::chooseTime);
    connect(m_expense, &AppSwitchTile::changed, this, &PayslipPaymentForm::setRecordAsExpense);
    // save() is a coroutine and a signal cannot wait for it, so it is started here and left to
    // run.
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "recording a payslip payment"); });
    // Comes last, as it writes into the fields made above and goes through the bindings.
    retranslate();
}

// Gathers the payment as the form stands now, or nothing when the amount's text cannot be read as
// money in the slip's currency. It marks no error; save() does that first. A method not chosen
// does not stop it: the id goes in empty.
std::optional<PayslipPaymentInput> PayslipPaymentForm::input() const
{
    const std::optional<Money> amount = AppMoneyField::parse(m_amount->text(), m_amount->currency());
    if (!amount)
        return std::nullopt;
    PayslipPaymentInput input;
    input.amount = *amount;
    input.paymentMethodId = m_methodId;
    // The day and the time come from two fields but make up one moment, which is why they share
    // the paidAt key.
    input.paidAt = WallClock(m_day, m_clockTime);
    input.paidTo = m_handedTo->text().trimmed();
    input.reference = m_reference->text().trimmed();
    input.note = m_note->text().trimmed();
    input.recordAsExpense = m_recordAsExpense;
    input.receipts = m_receiptList;
    return input;
}

// The id must be stored before refreshMethods, which looks up the method to show from m_methodId.
// Telling the binder of the edit clears the error shown for the method.
void PayslipPaymentForm::chooseMethod(const std::optional<QString> &id)
{
    m_fields->edited({PayslipFields::paymentMethod});
    m_methodId = id;
    setEdited(true);
    refreshMethods();
}

// Sets the field as well as the member, so a call from code leaves the two in step just as the
// field's own signal does.
void PayslipPaymentForm::chooseDate(QDate day)
{
    m_fields->edited({PayslipFields::paidAt});
    m_day = day;
    m_date->setValue(day);
    setEdited(true);
}

// Reports the edit under paidAt, the key of the date field, so that changing the time alone also
// clears the error shown under the date.
void PayslipPaymentForm::chooseTime(LocalTime time)
{
    m_fields->edited({PayslipFields::paidAt});
    m_clockTime = time;
    m_time->setValue(time);
    setEdited(true);
}

// input() reads m_recordAsExpense and not the switch, so both are set together.
void PayslipPaymentForm::setRecordAsExpense(bool on)
{
    m_recordAsExpense = on;
    m_expense->setValue(on);
    setEdited(true);
}

// The list kept here is the one input() sends; the photos field gets the same list to show.
void PayslipPaymentForm::setReceipts(const QList<MediaItem> &receipts)
{
    m_fields->edited({PayslipFields::mediaIds});
    m_receiptList = receipts;
    m_receipts->setPhotos(receipts);
    setEdited(true);
}

// Hands the dropdown the whole state of the methods, be it loading, failed or loaded, with the
// current choice. It runs again after each choice, each new state and each change of language.
void PayslipPaymentForm::refreshMethods()
{
    m_method->showOptions<Lookup>(
        m_methods, chosenMethod(m_methods, m_methodId), [](const Lookup &method) { return method.name; },
        [this](const Lookup &method) {
            // An option with an empty id means no method, and is stored as no choice instead of an
            // empty id.
            chooseMethod(method.id.isEmpty() ? std::nullopt : std::optional<QString>(method.id));
        });
}

// Writes the texts the binder does not know: titles, hints, the time's label and the amount still
// to pay. What has been typed or chosen stays. The constructor calls it too, for the first texts.
void PayslipPaymentForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(texts.payslipPayTitle(m_payslip.summary.staffName));
    setSubmitLabel(texts.payslipRecordPayment());
    setCancelLabel(VelmoraKitLocalizations::of(this).cancel());
    m_outstanding->setText(texts.payslipStillToPay(formatters.money(m_payslip.summary.outstanding)));
    m_handedTo->setHint(texts.payslipPaymentHandedToHint());
    m_reference->setHint(texts.payslipPaymentReferenceHint());
    // The function keeps the formatters by reference, so they must outlive the date field; each
    // retranslate puts in a new one.
    m_date->setFormat([&formatters](QDate day) { return formatters.dateLong(day); });
    m_time->setLabel(texts.payslipPaymentTime());
    m_expense->setTitle(texts.payslipRecordAsExpense());
    m_expense->setSubtitle(texts.payslipRecordAsExpenseHint());
    m_fields->retranslate();
    // In the constructor this call gives the dropdown its first state, loading, as m_methods
    // starts that way.
    refreshMethods();
}

void PayslipPaymentForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// The payment methods are observed only from here on; until then the dropdown stays in the loading
// state.
void PayslipPaymentForm::opened(ProviderContainer &container)
{
    m_fields->follow(this, container, payrollActionsProvider);
    observe(this, container, paymentMethodsProvider, [this](const AsyncValue<QList<Lookup>> &methods) {
        m_methods = methods;
        refreshMethods();
    });
    // A retry invalidates the provider, and the states that follow arrive through the observer
    // above.
    m_method->setOnRetry(invalidating(container, paymentMethodsProvider));
}

// Reads and checks the amount, gathers the rest, then records the payment. It stops without
// sending when the form is in no container or the amount cannot be read.
QCoro::Task<void> PayslipPaymentForm::save()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    // An amount that is not a number is marked under its field and nothing is sent.
    m_fields->startReading();
    // Reading through the binder, between startReading and finishReading, is what marks a bad
    // amount under its field; input() would only return nothing.
    const std::optional<Money> amount = m_fields->money(m_amount);
    if (!m_fields->finishReading() || !amount)
        co_return;
    // Parses the amount a second time while collecting the other values, so its result is checked
    // again before it is used.
    std::optional<PayslipPaymentInput> payment = input();
    if (!payment)
        co_return;
    QCoro::Task<Outcome<Payslip>> recording =
        container->read(payrollActionsProvider.notifier()).recordPayment(m_payslip, std::move(*payment));
    ActionReport<Payslip> closing = closingForm<Payslip>(this);
    // Nothing after this wait touches the form, which may have closed by then.
    co_await reportResult(this, std::move(recording), std::move(closing));
}

// ---------------------------------------------------------------------------------------------

PayslipNoteForm::PayslipNoteForm(Payslip payslip, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_payslip(std::move(payslip)),
      m_note(new AppTextField(QString())), m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::primary);
    m_note->setMaxLines(payslipNoteLines);
    m_note->setMinLines(payslipNoteLines);
    m_note->setAutofocus(true);
    // A slip without a note opens with an empty field.
    m_note->setText(m_payslip.note.value_or(QString()));
    addField(m_note);
    m_fields->bind(PayslipFields::note, m_note, &AppLocalizations::payslipPdfNote);
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "saving a payslip note"); });
    retranslate();
}

void PayslipNoteForm::retranslate()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(AppLocalizations::of(this).payslipNoteTitle());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    m_fields->retranslate();
}

// Only the language matters here: the form shows no amounts or dates, whose look would follow the
// locale.
void PayslipNoteForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void PayslipNoteForm::opened(ProviderContainer &container)
{
    m_fields->follow(this, container, payrollActionsProvider);
}

// Reads no field through the binder first, so even an emptied note is passed on. An error for the
// note comes back through the provider followed in opened().
QCoro::Task<void> PayslipNoteForm::save()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    // The note goes as typed: its length is checked once trimmed, and it is sent trimmed.
    QCoro::Task<Outcome<Payslip>> saving =
        container->read(payrollActionsProvider.notifier()).updateNote(m_payslip, m_note->text());
    ActionReport<Payslip> closing = closingForm<Payslip>(this);
    co_await reportResult(this, std::move(saving), std::move(closing));
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<std::optional<Payslip>> showPayslipPaymentForm(QWidget *context, Payslip payslip)
{
    // A null context is ruled out before the lookup. Without a container there is neither a clock
    // for the form nor a way to save, so no sheet opens.
    ProviderContainer *container = context ? findContainer(context) : nullptr;
    if (!container)
        co_return std::nullopt;
    // The form's now: the organization's wall clock, as the rules check the payment's time against.
    const WallClock now = container->read(clockProvider)->wallNow();
    // The time is read once, on opening: the starting day and time and the range of days offered
    // stay the same however long the sheet is open.
    auto *form = new PayslipPaymentForm(*container, std::move(payslip), now);
    QCoro::Task<std::optional<Payslip>> closing = showAppSheet<Payslip>(context, form);
    co_return co_await std::move(closing);
}

QCoro::Task<std::optional<Payslip>> showPayslipNoteForm(QWidget *context, Payslip payslip)
{
    // The container is only checked for, not passed on: the note form looks it up itself when
    // saving.
    if (!context || !findContainer(context))
        co_return std::nullopt;
    QCoro::Task<std::optional<Payslip>> closing = showAppSheet<Payslip>(context, new PayslipNoteForm(std::move(payslip)));
    co_return co_await std::move(closing);
}

} // namespace velmora
