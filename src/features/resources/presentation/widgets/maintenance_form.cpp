/*
 * Runs the sheet that takes units of one resource out of service: how many, why and, if known,
 * until when. The quantity and the return day live in `m_quantity` and `m_until` and are written
 * through `setQuantity` and `setReturn`, while the reason stays in its text field until `input`
 * reads it. Pressing submit collects these into a `MaintenanceInput` and starts `saveMaintenance`,
 * which calls the resource actions and reports the outcome to the sheet. `opened` ties the form to
 * the state of those actions, after dropping a failure left from an earlier write.
 */
#include "features/resources/presentation/widgets/maintenance_form.h"

#include "core/calendar_dates.h"
#include "features/resources/presentation/resource_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_quantity_stepper.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/di/kit_providers.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/form_binder.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int defaultReturnDays = 7;
constexpr int latestReturnDays = 365;


// Counts in calendar days from midnight, across month ends: 28 December plus 7 gives 4 January.
QDate daysAfter(QDate day, int days)
{
    return CalendarDates::addDays(WallClock(day, QTime(0, 0)), days).date();
}

// Saves through the controller of the sheet's scope; with details back and the sheet still open,
// closes the sheet and tells the page.
QCoro::Task<void> saveMaintenance(QPointer<MaintenanceForm> form, MaintenanceInput input)
{
    // The form is held by a `QPointer`, which turns null if the sheet is destroyed, so it is
    // tested before the scope is looked up.
    ProviderContainer *container = form ? findContainer(form) : nullptr;
    if (!container)
        co_return; // the page's scope has closed: the sheet is going
    QCoro::Task<Outcome<ResourceDetails>> saving =
        container->read(resourceActionsProvider.notifier()).startMaintenance(form->resource(), std::move(input));
    // The message is looked up when the callback runs, so it is in the language in use at that
    // moment.
    auto done = [form](const ResourceDetails &) { return AppLocalizations::of(form).resourcesTakenOut(); };
    // Closes with true, the bool that `showAppSheet<bool>` is waiting for in
    // `showMaintenanceForm`.
    ActionReport<ResourceDetails> closing = closingForm<ResourceDetails>(form, {.done = done}, FormCloses::withTrue);
    co_await reportResult(form, std::move(saving), std::move(closing));
}

// Drops the sheet's answer, so callers can wait for the closing without handling how it closed.
QCoro::Task<void> untilClosed(QCoro::Task<std::optional<bool>> closing)
{
    co_await std::move(closing);
}

} // namespace

// The stepper runs from 1 to the units in service, so 5 in service allow 1 to 5; with none in
// service the upper bound is raised to 1 to keep the range valid. It reads `m_resource` after the
// parameter was moved from, so that member must stay declared before `m_stepper`.
MaintenanceForm::MaintenanceForm(Resource resource, QDate today, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_resource(std::move(resource)), m_today(today),
      m_explanation(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_quantityLabel(new AppText(QString(), AppTextStyle::labelLarge)),
      m_stepper(new AppQuantityStepper(1, 1, std::max(1, m_resource.inService()))),
      m_quantityError(new AppText(QString(), AppTextStyle::bodySmall)), m_reason(new AppTextField(QString())),
      m_addReturn(new AppButton(QString(), AppButtonVariant::outline)),
      m_returnField(new AppDateField(QString(), today, daysAfter(today, latestReturnDays))),
      m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::primary);
    m_explanation->setColor(AppColors::color(AppColors::mutedInk));
    m_quantityError->setColor(AppColors::color(AppColors::error));
    m_quantityError->hide();
    addField(m_explanation);

    auto *quantity = new QWidget;
    auto *quantityColumn = new QVBoxLayout(quantity);
    quantityColumn->setContentsMargins(0, 0, 0, 0);
    quantityColumn->setSpacing(AppGaps::s);
    quantityColumn->addWidget(m_quantityLabel);
    quantityColumn->addWidget(m_stepper, 0, Qt::AlignLeading);
    quantityColumn->addWidget(m_quantityError);
    addField(quantity);

    m_reason->setMaxLines(1);
    addField(m_reason);

    auto *expected = new QWidget;
    auto *expectedColumn = new QVBoxLayout(expected);
    expectedColumn->setContentsMargins(0, 0, 0, 0);
    expectedColumn->setSpacing(0);
    m_addReturn->setLeadingIcon(AppIcon::calendar());
    expectedColumn->addWidget(m_addReturn, 0, Qt::AlignLeading);
    expectedColumn->addWidget(m_returnField);
    // The button and the date field share one slot: without a return day only the button shows,
    // and `setReturn` swaps them.
    m_returnField->hide();
    addField(expected);

    using T = AppLocalizations;
    // The quantity's error goes to the label under the stepper, which is hidden again when the
    // error is empty so that it takes no space.
    m_fields->bindError(MaintenanceFields::quantity, [this](const QString &error) {
        m_quantityError->setText(error);
        m_quantityError->setVisible(!error.isEmpty());
    }, m_stepper);
    m_fields->bind(MaintenanceFields::reason, m_reason, &T::resourcesWhy, &MaintenanceInput::reason);
    m_fields->bind(MaintenanceFields::untilDate, m_returnField, &T::resourcesExpectedBack); // a picked day is set below

    connect(m_stepper, &AppQuantityStepper::changed, this, [this](int value) {
        setQuantity(value);
        m_fields->edited({MaintenanceFields::quantity});
    });
    connect(m_addReturn, &AppButton::clicked, this, [this] {
        // Starts from a week after the sheet's `m_today`, which the user can then change or clear
        // in the field.
        setReturn(daysAfter(m_today, defaultReturnDays));
        m_fields->edited({MaintenanceFields::untilDate});
    });
    connect(m_returnField, &AppDateField::changed, this, [this](QDate day) { setReturn(day); });
    connect(m_returnField, &AppDateField::cleared, this, [this] {
        setReturn(std::nullopt);
        m_fields->edited({MaintenanceFields::untilDate});
    });
    // The input is read at the moment of submitting, so the save works on a copy that later edits
    // do not touch.
    connect(this, &AppFormSheet::submitRequested, this, [this] {
        fireAndForget(saveMaintenance(QPointer<MaintenanceForm>(this), input()),
                      QStringLiteral("taking units out of service"));
    });
    retranslate();
}

// The quantity and the day come from the members; `readInto` adds the reason, the one field bound
// to a member of `MaintenanceInput`.
MaintenanceInput MaintenanceForm::input() const
{
    MaintenanceInput input;
    input.quantity = m_quantity;
    input.untilDate = m_until;
    m_fields->readInto(input);
    return input;
}

void MaintenanceForm::setQuantity(int quantity)
{
    m_quantity = quantity;
    m_stepper->setValue(quantity);
}

// Sets the stored day, the button and the field together, so they cannot drift apart. No day is
// passed to the field as an invalid `QDate`.
void MaintenanceForm::setReturn(std::optional<QDate> day)
{
    m_until = day;
    m_addReturn->setVisible(!day);
    m_returnField->setVisible(day.has_value());
    m_returnField->setValue(day.value_or(QDate()));
}

void MaintenanceForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(texts.resourcesTakeOut());
    setSubmitLabel(texts.resourcesTakeOut());
    setCancelLabel(kit.cancel());
    // The name is isolated so that its writing direction does not reorder the sentence around it.
    m_explanation->setText(texts.resourcesTakeOutExplanation(BidiText::isolated(this, m_resource.name)));
    m_quantityLabel->setText(texts.resourcesHowMany());
    m_stepper->setTooltips(texts.resourcesDecrease(), texts.resourcesIncrease());
    m_stepper->setFormat([&formatters](int value) { return formatters.number(value); });
    m_reason->setHint(texts.resourcesWhyHint());
    m_addReturn->setLabel(texts.resourcesAddExpectedReturn());
    m_returnField->setFormat([&formatters](QDate day) { return formatters.date(day); });
    m_returnField->setClearable(kit.clear());
    m_fields->retranslate();
}

void MaintenanceForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

QCoro::Task<void> showMaintenanceForm(QWidget *context, const Resource &resource)
{
    // Today is read once, on opening; the suggested day and the field's range of 365 days both
    // count from it, even if the sheet stays open past midnight.
    const QDate today = containerOf(context).read(clockProvider)->today();
    return untilClosed(showAppSheet<bool>(context, new MaintenanceForm(resource, today)));
}

void MaintenanceForm::opened(ProviderContainer &container)
{
    // Callbacks look the scope up when they run: none of them can reach a scope that has closed.
    container.read(resourceActionsProvider.notifier()).formOpened();
    // Follows only after `formOpened` has cleared the old failure, so the form does not start out
    // showing it.
    m_fields->follow(this, container, resourceActionsProvider);
}

} // namespace velmora
