/*
 * Runs the sheets that record a member's pay change, bonus or deduction. The show functions find
 * the provider container, settle the currency and today's date, and open a form. The form keeps
 * chosen values in members and typed text in its fields; on submit, `save` reads both into an
 * input, hands it to `StaffPayActions` and lets the report deal with the outcome. `FormBinder`
 * ties field names to widgets, so reading, labels and the controller's failures go through the
 * same names.
 */
#include "features/staff/presentation/widgets/pay_sheets.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/staff/presentation/staff_labels.h"
#include "features/staff/presentation/staff_pay_state.h"
#include "features/staff/presentation/widgets/staff_sheet_closing.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/form_binder.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QEvent>

namespace velmora {

namespace {

constexpr int payRowWidth = 420;
constexpr int commissionDecimals = 2;

// The pay types a person may choose (never `unknown`).
QList<PayType> knownPayTypes()
{
    // `choosePayType` looks up the dropdown position in this list, and `retranslate` fills the
    // dropdown from it, so both follow one order.
    return {PayType::monthly, PayType::daily, PayType::hourly, PayType::perEvent};
}

// `AdjustmentForm` stores the chosen type as a position in this list. Labels and the saved value
// are both looked up by it: position 3 is `overtime`.
QList<BonusType> knownBonusTypes()
{
    return {BonusType::performance, BonusType::attendance, BonusType::achievement, BonusType::overtime,
            BonusType::other};
}

// Positions work as for bonuses, but mean other things: here position 3 is `advance`, the type
// that shows the hint.
QList<DeductionType> knownDeductionTypes()
{
    return {DeductionType::absence, DeductionType::late, DeductionType::damage, DeductionType::advance,
            DeductionType::other};
}

AppText *paySheetMutedText()
{
    auto *text = new AppText(QString(), AppTextStyle::bodySmall);
    text->setColor(AppColors::color(AppColors::mutedInk));
    return text;
}

// The organization's currency, or none when nobody is signed in to one.
std::optional<Currency> organizationCurrency(ProviderContainer &container)
{
    // Read once and not watched, so an open sheet keeps the currency it started with.
    const std::optional<AuthSession> session = container.read(sessionProvider);
    if (session && session->organization)
        return session->organization->currency;
    return std::nullopt;
}

} // namespace

// `monthly` and `unknown` share the monthly text. `ChangePayForm` replaces an unknown starting
// type with `monthly`, so its label and its choice agree.
QString payRateLabel(const AppLocalizations &texts, PayType type)
{
    switch (type) {
    case PayType::daily: return texts.staffPayRatePerDay();
    case PayType::hourly: return texts.staffPayRatePerHour();
    case PayType::perEvent: return texts.staffPayRatePerEvent();
    case PayType::monthly:
    case PayType::unknown: break;
    }
    return texts.staffPayTypeMonthly();
}

// ---------------------------------------------------------------------------------------------
// The pay change sheet

ChangePayForm::ChangePayForm(QString staffId, std::optional<Compensation> start, QDate today, Currency currency,
                             QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_staffId(std::move(staffId)),
      m_currency(start ? start->rate.currency() : std::move(currency)), m_effectiveFrom(today),
      m_payTypeValue(start && start->payType != PayType::unknown ? start->payType : PayType::monthly),
      m_intro(paySheetMutedText()),
      m_effective(new AppDateField(QString(), QDate(today.year() - 5, 1, 1), QDate(today.year() + 2, 12, 31))),
      m_payType(new AppDropdownField(QString())), m_rate(new AppMoneyField(QString(), m_currency)),
      m_commission(new AppNumberField(QString(), commissionDecimals)), m_commissionHelp(paySheetMutedText()),
      m_allowances(new AppMoneyField(QString(), m_currency)), m_productivity(new AppSwitchTile(QString(), false)),
      m_productivityRow(nullptr), m_target(new AppMoneyField(QString(), m_currency)),
      m_bonus(new AppMoneyField(QString(), m_currency)), m_note(new AppTextField(QString())),
      m_fields(new FormBinder(this))
{
    // The current rate's currency wins over the one passed in, and the four money fields are built
    // from `m_currency`. Members are initialized in the order they are declared, so it has to be
    // declared ahead of those fields. The date range runs from 1 January five years back to 31
    // December two years ahead: in 2030, from 2025 to 2032.
    setSubmitVariant(AppButtonVariant::primary);
    m_commission->setUnit(QStringLiteral("%"));
    m_effective->setValue(m_effectiveFrom);
    // The current pay fills the amounts, but not the date: a change starts from today unless
    // another day is chosen. Zero commission and zero allowances leave their fields empty.
    if (start) {
        m_rate->setAmount(start->rate);
        if (start->commission.hundredths != 0)
            m_commission->setText(percentInput(start->commission));
        if (!start->allowances.isZero())
            m_allowances->setAmount(start->allowances);
        // The target and the amount count as a pair. With just one of them present the switch
        // starts off and neither field is filled.
        const bool productivity = start->bonusTarget && start->bonusAmount;
        m_productivity->setValue(productivity);
        if (productivity) {
            m_target->setAmount(*start->bonusTarget);
            m_bonus->setAmount(*start->bonusAmount);
        }
    }

    // The help text shares a column with its field, so it stays beneath it wherever the row puts
    // the two.
    auto *commissionColumn = new QWidget;
    auto *commissionLayout = new QVBoxLayout(commissionColumn);
    commissionLayout->setContentsMargins(0, 0, 0, 0);
    commissionLayout->setSpacing(4);
    commissionLayout->addWidget(m_commission);
    commissionLayout->addWidget(m_commissionHelp);
    // Built here because it wraps two fields made in the initializers. Its visibility is set by
    // hand, as the switch is not connected to `setProductivity` yet.
    m_productivityRow = new AppFieldRow({m_target, m_bonus}, payRowWidth);
    m_productivityRow->setVisible(m_productivity->value());

    addField(m_intro);
    addField(new AppFieldRow({m_effective, m_payType}, payRowWidth));
    addField(m_rate);
    addField(new AppFieldRow({commissionColumn, m_allowances}, payRowWidth));
    addField(m_productivity);
    addField(m_productivityRow);
    addField(m_note);

    namespace F = CompensationFields;
    using T = AppLocalizations;
    m_fields->bind(F::effectiveFrom, m_effective, &T::staffPayEffectiveFrom);
    m_fields->bind(F::payType, m_payType, &T::staffPayTypeField);
    // The other labels depend on the language alone. This one also depends on the chosen pay type,
    // so it is a function that the binder can ask again.
    m_fields->bind(F::rate, m_rate, [this] { return payRateLabel(AppLocalizations::of(this), m_payTypeValue); });
    m_fields->bind(F::commission, m_commission, &T::staffPayCommissionField);
    m_fields->bind(F::allowances, m_allowances, &T::staffPayAllowancesField);
    m_fields->bind(F::bonusTarget, m_target, &T::staffPayTargetField);
    m_fields->bind(F::bonusAmount, m_bonus, &T::staffPayBonusAmountField);
    m_fields->bind(F::note, m_note, &T::staffPayNoteField);
    // Connected after the prefill, so the values set above cannot reach these slots and mark an
    // untouched sheet as edited.
    connect(m_effective, &AppDateField::changed, this, &ChangePayForm::chooseEffectiveFrom);
    connect(m_productivity, &AppSwitchTile::changed, this, &ChangePayForm::setProductivity);
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "changing a member's pay"); });
    // Comes after the bindings, because it ends by having the binder label the bound fields, which
    // were created with empty strings.
    retranslate();
}

// Gathers the sheet into one input, or gives none when a typed value cannot be read. Empty and
// unreadable differ: an empty rate goes on as 0 in the sheet's currency, and an empty commission
// or allowance keeps the input's default, while unreadable text stops the save.
std::optional<CompensationInput> ChangePayForm::input()
{
    CompensationInput input;
    input.effectiveFrom = m_effectiveFrom;
    input.payType = m_payTypeValue;
    input.note = m_note->text();
    input.rate = Money(0, m_currency);
    m_fields->startReading();
    if (!m_rate->text().trimmed().isEmpty()) {
        if (const std::optional<Money> rate = m_fields->money(m_rate))
            input.rate = *rate;
    }
    if (!m_commission->text().trimmed().isEmpty()) {
        if (const std::optional<double> percent = m_fields->decimal(m_commission))
            input.commission = NumberReader::rateOf(*percent);
    }
    if (!m_allowances->text().trimmed().isEmpty())
        input.allowances = m_fields->money(m_allowances);
    // With the switch off both bonus values stay unset, even if the hidden fields still hold text.
    if (m_productivity->value()) {
        if (!m_target->text().trimmed().isEmpty())
            input.bonusTarget = m_fields->money(m_target);
        if (!m_bonus->text().trimmed().isEmpty())
            input.bonusAmount = m_fields->money(m_bonus);
    }
    // Asked after all the fields have been tried, so one attempt can mark several unreadable
    // fields and not just the first.
    if (!m_fields->finishReading())
        return std::nullopt;
    return input;
}

void ChangePayForm::choosePayType(PayType type)
{
    // Tells the binder first that the field has changed, so a message about the old choice need
    // not stay beside the new one.
    m_fields->edited({CompensationFields::payType});
    m_payTypeValue = type;
    // Monthly gives position 0 and hourly 2; a type outside the list gives -1.
    m_payType->setCurrentIndex(int(knownPayTypes().indexOf(type)));
    // The rate's label names what the rate is paid for.
    m_fields->retranslate();
    setEdited(true);
}

void ChangePayForm::chooseEffectiveFrom(QDate day)
{
    m_fields->edited({CompensationFields::effectiveFrom});
    m_effectiveFrom = day;
    // Setting the field as well makes a direct call to this method show the chosen day.
    m_effective->setValue(day);
    setEdited(true);
}

// Both names are reported as edited because the switch takes both values in or out of the input.
// The typed amounts are not cleared, so they are there again when the switch is turned back on.
void ChangePayForm::setProductivity(bool on)
{
    m_fields->edited({CompensationFields::bonusTarget, CompensationFields::bonusAmount});
    m_productivity->setValue(on);
    m_productivityRow->setVisible(on);
    setEdited(true);
}

void ChangePayForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(texts.staffPayChange());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    m_intro->setText(texts.staffPayChangeNote());
    // The items are set anew on each language change, with the stored type passed along so the
    // choice is kept.
    m_payType->setItems<PayType>(
        knownPayTypes(), m_payTypeValue,
        [this](const PayType &type) {
            return StaffLabels::payType(AppLocalizations::of(this), VelmoraKitLocalizations::of(this), type);
        },
        [this](const PayType &type) { choosePayType(type); });
    m_commissionHelp->setText(texts.staffPayCommissionHelp());
    m_productivity->setTitle(texts.staffPayProductivity());
    m_productivity->setSubtitle(texts.staffPayProductivityHelp());
    m_note->setHint(texts.staffPayNoteHint());
    // The function outlives this call and holds the formatters by reference, so the object
    // `AppFormatters::of` returns has to live for as long as the field formats with it.
    m_effective->setFormat([&formatters](QDate day) { return formatters.date(day); });
    m_fields->retranslate();
}

void ChangePayForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// From here the binder follows the shared controller. That also makes the sheet one of its
// watchers, which an auto-disposed provider needs to stay alive.
void ChangePayForm::opened(ProviderContainer &container)
{
    m_fields->follow(this, container, staffPayActionsProvider);
}

QCoro::Task<void> ChangePayForm::save()
{
    // Looked up at submit time; without a container there is no controller to write through, and
    // the save ends quietly.
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    // No input means that a field could not be read, so nothing is sent and the sheet stays open.
    const std::optional<CompensationInput> change = input();
    if (!change)
        co_return;
    // The task is kept in a local and moved into the `co_await` below, in line with the GCC 12
    // rule noted for the controllers.
    QCoro::Task<Outcome<CompensationHistory>> saving =
        container->read(staffPayActionsProvider.notifier()).changeCompensation(m_staffId, *change);
    // The message is looked up when the write has succeeded, so it is in the language in use at
    // that moment.
    auto done = [this](const CompensationHistory &) { return AppLocalizations::of(this).staffPayUpdated(); };
    // The sheet is shown with `showAppSheet<bool>`, so it closes with true as its result.
    ActionReport<CompensationHistory> closing =
        closingForm<CompensationHistory>(this, {.done = done}, FormCloses::withTrue);
    co_await reportResult(this, std::move(saving), std::move(closing));
}

// ---------------------------------------------------------------------------------------------
// The bonus and deduction sheet

AdjustmentForm::AdjustmentForm(Kind kind, QString staffId, QDate month, QDate today, Currency currency,
                               QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_kind(kind), m_staffId(std::move(staffId)),
      m_currency(std::move(currency)),
      m_day(month.year() == today.year() && month.month() == today.month() ? today : month),
      m_type(new AppDropdownField(QString())), m_advanceHint(paySheetMutedText()),
      m_amount(new AppMoneyField(QString(), m_currency)),
      m_date(new AppDateField(QString(), QDate(today.year() - 2, 1, 1), QDate(today.year() + 1, 12, 31))),
      m_note(new AppTextField(QString())), m_fields(new FormBinder(this))
{
    // The day starts as today when `month` falls in today's month, and otherwise as the date
    // passed in. With today at 14 May, a sheet for May starts on the 14th, and one opened with 1
    // April starts on 1 April. The date field reaches from 1 January two years back to 31 December
    // of next year.
    setSubmitVariant(AppButtonVariant::primary);
    // No type is chosen at the start, so the hint waits for `chooseType`.
    m_advanceHint->setVisible(false);
    m_note->setMaxLines(2);
    m_date->setValue(m_day);

    addField(m_type);
    addField(m_advanceHint);
    addField(new AppFieldRow({m_amount, m_date}, payRowWidth));
    addField(m_note);

    namespace F = AdjustmentFields;
    using T = AppLocalizations;
    m_fields->bind(F::type, m_type, &T::staffAdjustmentType);
    m_fields->bind(F::amount, m_amount, &T::staffAdjustmentAmount);
    m_fields->bind(F::date, m_date, &T::staffAdjustmentDate);
    m_fields->bind(F::note, m_note, &T::staffPayNoteField);
    connect(m_date, &AppDateField::changed, this, &AdjustmentForm::chooseDay);
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "adding a bonus or deduction"); });
    retranslate();
}

// Shared by both kinds. An empty field gives 0 in the sheet's currency, whereas no value means the
// text could not be read and the save must stop.
std::optional<Money> AdjustmentForm::readAmount()
{
    m_fields->startReading();
    std::optional<Money> amount = Money(0, m_currency);
    if (!m_amount->text().trimmed().isEmpty())
        amount = m_fields->money(m_amount);
    if (!m_fields->finishReading())
        return std::nullopt;
    return amount;
}

std::optional<BonusInput> AdjustmentForm::bonusInput()
{
    const std::optional<Money> amount = readAmount();
    if (!amount)
        return std::nullopt;
    // A type not chosen yet stays empty, which is not the same as `unknown`. A position outside
    // the list becomes `unknown`, because `value` falls back to it and does not read past the end.
    std::optional<BonusType> type;
    if (m_typeIndex)
        type = knownBonusTypes().value(*m_typeIndex, BonusType::unknown);
    return BonusInput{type, *amount, m_day, m_note->text()};
}

std::optional<DeductionInput> AdjustmentForm::deductionInput()
{
    const std::optional<Money> amount = readAmount();
    if (!amount)
        return std::nullopt;
    // The same stored position read against the deduction list: 1 is `late` here, where for a
    // bonus it would be `attendance`.
    std::optional<DeductionType> type;
    if (m_typeIndex)
        type = knownDeductionTypes().value(*m_typeIndex, DeductionType::unknown);
    return DeductionInput{type, *amount, m_day, m_note->text()};
}

// The index means different things for the two kinds. Position 3 is `advance` for a deduction and
// shows the hint; for a bonus it is `overtime`, and the test of the kind keeps the hint hidden.
void AdjustmentForm::chooseType(int index)
{
    m_fields->edited({AdjustmentFields::type});
    m_typeIndex = index;
    m_type->setCurrentIndex(index);
    m_advanceHint->setVisible(m_kind == Kind::deduction
                              && knownDeductionTypes().value(index, DeductionType::unknown) == DeductionType::advance);
    setEdited(true);
}

void AdjustmentForm::chooseDay(QDate day)
{
    // Done before the new day is stored, the same order as in `chooseType`.
    m_fields->edited({AdjustmentFields::date});
    m_day = day;
    m_date->setValue(day);
    setEdited(true);
}

void AdjustmentForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(m_kind == Kind::bonus ? texts.staffBonusNew() : texts.staffDeductionNew());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    QStringList labels;
    if (m_kind == Kind::bonus) {
        for (BonusType type : knownBonusTypes())
            labels.append(StaffLabels::bonusType(texts, kit, type));
    } else {
        for (DeductionType type : knownDeductionTypes())
            labels.append(StaffLabels::deductionType(texts, kit, type));
    }
    // The dropdown holds positions and not enum values, since one field serves two enum types. A
    // position finds its label here and its type in `bonusInput` or `deductionInput`.
    QList<int> positions;
    for (int i = 0; i < labels.size(); ++i)
        positions.append(i);
    // `labels` is copied into the function because the list is local to this call. Passing
    // `m_typeIndex` keeps the choice across a language change.
    m_type->setItems<int>(
        positions, m_typeIndex, [labels](const int &i) { return labels.value(i); },
        [this](const int &i) { chooseType(i); });
    m_advanceHint->setText(texts.staffAdvanceHint());
    m_date->setFormat([&formatters](QDate day) { return formatters.date(day); });
    m_fields->retranslate();
}

void AdjustmentForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

void AdjustmentForm::opened(ProviderContainer &container)
{
    // Both kinds of adjustment and the pay change sheet follow the same controller, so a write
    // started from one also counts as running for the others.
    m_fields->follow(this, container, staffPayActionsProvider);
}

QCoro::Task<void> AdjustmentForm::save()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    // The reference is used before the first `co_await` of either branch and not after it, so it
    // need not stay valid while the write runs.
    StaffPayActions &actions = container->read(staffPayActionsProvider.notifier());
    // The branches repeat the same steps because the tasks and reports are typed by what is saved,
    // `Bonus` or `Deduction`.
    if (m_kind == Kind::bonus) {
        const std::optional<BonusInput> bonus = bonusInput();
        if (!bonus)
            co_return;
        QCoro::Task<Outcome<Bonus>> saving = actions.addBonus(m_staffId, *bonus);
        auto done = [this](const Bonus &) { return AppLocalizations::of(this).staffBonusAdded(); };
        ActionReport<Bonus> closing = closingForm<Bonus>(this, {.done = done}, FormCloses::withTrue);
        co_await reportResult(this, std::move(saving), std::move(closing));
        // Ends the bonus path here; without it the code below would go on to read and send a
        // deduction.
        co_return;
    }
    const std::optional<DeductionInput> deduction = deductionInput();
    if (!deduction)
        co_return;
    QCoro::Task<Outcome<Deduction>> saving = actions.addDeduction(m_staffId, *deduction);
    auto done = [this](const Deduction &) { return AppLocalizations::of(this).staffDeductionAdded(); };
    ActionReport<Deduction> closing = closingForm<Deduction>(this, {.done = done}, FormCloses::withTrue);
    co_await reportResult(this, std::move(saving), std::move(closing));
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<void> showChangePayForm(QWidget *context, std::optional<Compensation> start, QString staffId)
{
    ProviderContainer *container = context ? findContainer(context) : nullptr;
    if (!container)
        co_return;
    const std::optional<Currency> currency = organizationCurrency(*container);
    // Either source of currency will do: the organization's, or that of the current rate. With
    // neither, the money fields would have no currency and no sheet opens.
    if (!currency && !start)
        co_return;
    const QDate today = container->read(clockProvider)->today();
    // The empty `Currency` can be passed only when `start` is set, and then the constructor takes
    // the currency from the current rate and leaves this one unused.
    auto *form = new ChangePayForm(std::move(staffId), std::move(start), today,
                                   currency.value_or(Currency{}));
    // The sheet's task is wrapped and awaited, so this function finishes after the sheet has
    // closed and a caller can wait for that.
    QCoro::Task<void> closing = untilStaffSheetCloses(showAppSheet<bool>(context, form));
    co_await std::move(closing);
}

QCoro::Task<void> showAdjustmentForm(QWidget *context, AdjustmentForm::Kind kind, QDate month, QString staffId)
{
    ProviderContainer *container = context ? findContainer(context) : nullptr;
    if (!container)
        co_return;
    const std::optional<Currency> currency = organizationCurrency(*container);
    // There is no current rate to take a currency from here, so without the organization's no
    // sheet opens.
    if (!currency)
        co_return;
    // Taken from the app's clock provider and not from the system directly, so the starting day
    // and the date range follow the same clock as the pay change sheet.
    const QDate today = container->read(clockProvider)->today();
    auto *form = new AdjustmentForm(kind, std::move(staffId), month, today, *currency);
    QCoro::Task<void> closing = untilStaffSheetCloses(showAppSheet<bool>(context, form));
    co_await std::move(closing);
}

} // namespace velmora
