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
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/snack_bar.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int defaultReturnDays = 7;
constexpr int latestReturnDays = 365;

const QString quantityKey = QStringLiteral("quantity");
const QString reasonKey = QStringLiteral("reason");
const QString untilDateKey = QStringLiteral("untilDate");

QDate daysAfter(QDate day, int days)
{
    return CalendarDates::addDays(WallClock(day, QTime(0, 0)), days).date();
}

// Saves through the controller of the sheet's scope; with details back and the sheet still open,
// tells the page and closes the sheet.
QCoro::Task<void> saveMaintenance(QPointer<MaintenanceForm> form, QPointer<QWidget> page, MaintenanceInput input)
{
    ProviderContainer *container = form ? findContainer(form) : nullptr;
    if (!container)
        co_return; // the page's scope has closed: the sheet is going
    QCoro::Task<Outcome<ResourceDetails>> saving =
        container->read(resourceActionsProvider.notifier()).startMaintenance(form->resource(), std::move(input));
    const Outcome<ResourceDetails> details = co_await std::move(saving);
    if (!details.isOk() || !form)
        co_return;
    if (page)
        showAppSnackBar(page, AppLocalizations::of(page).resourcesTakenOut());
    if (AppOverlayRoute *route = AppOverlayRoute::of(form))
        route->close(std::any(true));
}

QCoro::Task<void> untilClosed(QCoro::Task<std::optional<bool>> closing)
{
    co_await std::move(closing);
}

} // namespace

MaintenanceForm::MaintenanceForm(Resource resource, QDate today, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_resource(std::move(resource)), m_today(today),
      m_explanation(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_quantityLabel(new AppText(QString(), AppTextStyle::labelLarge)),
      m_stepper(new AppQuantityStepper(1, 1, std::max(1, m_resource.inService()))),
      m_quantityError(new AppText(QString(), AppTextStyle::bodySmall)), m_reason(new AppTextField(QString())),
      m_addReturn(new AppButton(QString(), AppButtonVariant::outline)),
      m_returnField(new AppDateField(QString(), today, daysAfter(today, latestReturnDays)))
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
    m_returnField->hide();
    addField(expected);

    connect(m_stepper, &AppQuantityStepper::changed, this, [this](int value) {
        setQuantity(value);
        Q_EMIT fieldEdited(quantityKey);
    });
    connect(m_reason, &AppTextField::changed, this, [this] { Q_EMIT fieldEdited(reasonKey); });
    connect(m_addReturn, &AppButton::clicked, this, [this] {
        setReturn(daysAfter(m_today, defaultReturnDays));
        Q_EMIT fieldEdited(untilDateKey);
    });
    connect(m_returnField, &AppDateField::changed, this, [this](QDate day) {
        setReturn(day);
        Q_EMIT fieldEdited(untilDateKey);
    });
    connect(m_returnField, &AppDateField::cleared, this, [this] {
        setReturn(std::nullopt);
        Q_EMIT fieldEdited(untilDateKey);
    });
    connect(this, &AppFormSheet::submitRequested, this, [this] { Q_EMIT saveRequested(input()); });
    retranslate();
}

QStringList MaintenanceForm::fieldKeys()
{
    return {quantityKey, reasonKey, untilDateKey};
}

MaintenanceInput MaintenanceForm::input() const
{
    return MaintenanceInput{m_quantity, m_reason->text(), m_until};
}

void MaintenanceForm::setQuantity(int quantity)
{
    m_quantity = quantity;
    m_stepper->setValue(quantity);
}

void MaintenanceForm::setReturn(std::optional<QDate> day)
{
    m_until = day;
    m_addReturn->setVisible(!day);
    m_returnField->setVisible(day.has_value());
    m_returnField->setValue(day.value_or(QDate()));
}

void MaintenanceForm::showState(const SubmitState &state)
{
    m_state = state;
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    showSubmitState(state.busy, FailureText::formError(kit, state.failure, fieldKeys()));
    const std::optional<QString> quantityMessage = FailureText::fieldError(kit, state.failure, quantityKey);
    m_quantityError->setText(quantityMessage.value_or(QString()));
    m_quantityError->setVisible(quantityMessage.has_value());
    m_reason->setError(FailureText::fieldError(kit, state.failure, reasonKey).value_or(QString()));
    m_returnField->setError(FailureText::fieldError(kit, state.failure, untilDateKey).value_or(QString()));
}

void MaintenanceForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(texts.resourcesTakeOut());
    setSubmitLabel(texts.resourcesTakeOut());
    setCancelLabel(kit.cancel());
    m_explanation->setText(texts.resourcesTakeOutExplanation(BidiText::isolated(this, m_resource.name)));
    m_quantityLabel->setText(texts.resourcesHowMany());
    m_stepper->setTooltips(texts.resourcesDecrease(), texts.resourcesIncrease());
    m_stepper->setFormat([&formatters](int value) { return formatters.number(value); });
    m_reason->setLabel(texts.resourcesWhy());
    m_reason->setHint(texts.resourcesWhyHint());
    m_addReturn->setLabel(texts.resourcesAddExpectedReturn());
    m_returnField->setLabel(texts.resourcesExpectedBack());
    m_returnField->setFormat([&formatters](QDate day) { return formatters.date(day); });
    m_returnField->setClearable(kit.clear());
    showState(m_state);
}

void MaintenanceForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

QCoro::Task<void> showMaintenanceForm(QWidget *context, const Resource &resource)
{
    const QDate today = containerOf(context).read(clockProvider)->today();
    return untilClosed(showAppSheet<bool>(context, new MaintenanceForm(resource, today)));
}

void MaintenanceForm::opened(ProviderContainer &container)
{
    // Callbacks look the scope up when they run: none of them can reach a scope that has closed.
    container.read(resourceActionsProvider.notifier()).formOpened();
    observe(this, container, resourceActionsProvider, [this](const SubmitState &state) { showState(state); });
    connect(this, &MaintenanceForm::fieldEdited, this, [this](const QString &key) {
        if (ProviderContainer *found = findContainer(this))
            found->read(resourceActionsProvider.notifier()).edited({key});
    });
    connect(this, &MaintenanceForm::saveRequested, this, [this](const MaintenanceInput &input) {
        fireAndForget(saveMaintenance(QPointer<MaintenanceForm>(this), QPointer<QWidget>(opener()), input),
                      QStringLiteral("taking units out of service"));
    });
}

} // namespace velmora
