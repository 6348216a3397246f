/*
 * Turns one settings record into an editable form and reads the form back into a record to save.
 * The constructor lays the fields out in cards, binds them to keys and labels through
 * `FormBinder`, fills them, and only then observes the option lists and the save state. Dropdown
 * and switch choices live in members such as `m_country`, and `refreshDropdowns` draws from them.
 * Refund tiers are rows in `m_tiers` whose position sets their keys, so adding or removing one
 * binds them again. `save` hands the record to `SettingsEditor`, whose progress and failure come
 * back through `showState`.
 */
#include "features/settings/presentation/widgets/settings_form.h"

#include "features/lookups/presentation/lookup_providers.h"
#include "features/settings/presentation/settings_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace velmora {

namespace {

namespace F = SettingsFields;

// The placeholders a contract template may use, in the order the card lists them.
const char *const templatePlaceholders[] = {
    "organization", "customer_name", "customer_phone", "groom_name", "groom_phone", "bride_name",
    "bride_phone", "event_type", "event_date", "event_time", "venue", "space", "guests", "total",
    "deposit", "booking_reference"};

// Gives "{organization} {customer_name} ..." in the order of the array. The names are literal
// tokens, not texts to translate.
QString placeholderLine()
{
    QStringList names;
    for (const char *name : templatePlaceholders)
        names.append(QLatin1Char('{') + QLatin1String(name) + QLatin1Char('}'));
    return names.join(QLatin1Char(' '));
}

// The box has no parent yet; it takes ownership of the items through its layout and is itself
// owned once a card's layout takes it in.
QWidget *settingsColumn(const QList<QWidget *> &items, int spacing)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (QWidget *item : items)
        column->addWidget(item);
    return box;
}

// A whole number read for a field that takes an int; beyond an int it stays beyond every bound
// the rules allow, so validation reports it out of range instead of wrapping.
int clampedInt(std::optional<qint64> value)
{
    // No number gives 0. For a large one, 3000000000 becomes 2147483647, where a plain conversion
    // would typically wrap to -1294967296.
    if (!value)
        return 0;
    return int(std::clamp<qint64>(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A percentage typed in a field; one too large for a rate becomes the largest rate (out of range).
Rate typedRate(std::optional<double> percent)
{
    // No number gives a default-constructed rate.
    return percent ? NumberReader::rateOf(*percent) : Rate{};
}

} // namespace

// --- Card -------------------------------------------------------------------------------------

SettingsCard::SettingsCard(const AppIcon &icon, const QList<QWidget *> &content, QWidget *parent)
    : QWidget(parent), m_title(new AppText(QString(), AppTextStyle::titleMedium)),
      m_subtitle(new AppText(QString(), AppTextStyle::bodySmall))
{
    m_subtitle->setColor(QColor::fromRgba(AppColors::mutedInk));
    auto *iconBox = new AppCard(new AppIconView(icon, 20, QColor::fromRgba(AppColors::primary)));
    iconBox->setElevated(false);
    iconBox->setColor(QColor::fromRgba(AppColors::primaryContainer));
    iconBox->setInset(8);

    auto *head = new QWidget;
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(AppGaps::l);
    headRow->addWidget(iconBox, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(AppGaps::xxs);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    headRow->addLayout(titles, 1);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // No spacing of its own: content that can be hidden, like the fee box, brings its gap inside
    // itself, so the gap goes when the content does.
    column->setSpacing(0);
    column->addWidget(head);
    column->addSpacing(AppGaps::xxl);
    for (QWidget *item : content)
        column->addWidget(item);

    auto *card = new AppCard(body);
    card->setElevated(true);
    card->setInset(24);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(card);
}

void SettingsCard::setTexts(const QString &title, const QString &subtitle)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    // Several cards pass only a title. Hiding the empty subtitle also removes its spacing, so the
    // title does not sit above a blank line.
    m_subtitle->setVisible(!subtitle.isEmpty());
}

// --- Form -------------------------------------------------------------------------------------

SettingsForm::SettingsForm(ProviderContainer &container, OrganizationSettings record, QWidget *parent)
    : QWidget(parent), m_record(std::move(record)), m_country(m_record.countryCode), m_currency(m_record.currency),
      m_organizationType(m_record.organizationType), m_timeZone(m_record.timezone), m_zoneAtBuild(m_record.timezone),
      m_vendors(m_record.policies.outsideVendorsAllowed), m_banner(new AppErrorBanner), m_bannerGap(new QWidget),
      m_name(new AppTextField(QString())), m_taxNumber(new AppTextField(QString())),
      m_countryField(new AsyncDropdownField(QString())), m_currencyField(new AsyncDropdownField(QString())),
      m_typeField(new AsyncDropdownField(QString())), m_zoneField(new AsyncDropdownField(QString())),
      m_tax(new AppNumberField(QString(), 2)), m_deposit(new AppNumberField(QString(), 2)),
      m_hold(new AppNumberField(QString())), m_notice(new AppNumberField(QString())),
      m_horizon(new AppNumberField(QString())), m_balanceDue(new AppNumberField(QString())), m_tierList(nullptr),
      m_noTiers(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_addTier(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium)),
      m_vendorsSwitch(new AppSwitchTile(QString(), m_vendors)), m_feeBox(new QWidget),
      m_vendorFee(new AppMoneyField(QString(), m_currency)), m_template(new AppTextField(QString())),
      m_save(new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::large)), m_fields(new FormBinder(this))
{
    // Values that need converting are written by hand: the optional tax number, the rates, the
    // money and, further down, the tiers. The fields bound with a member pointer get theirs from
    // `load`.
    const BookingPolicies &p = m_record.policies;
    m_taxNumber->setText(m_record.taxNumber.value_or(QString()));
    // A tax number reads left to right even where the interface runs right to left.
    m_taxNumber->setTextDirection(Qt::LeftToRight);
    m_tax->setText(percentInput(p.tax));
    m_deposit->setText(percentInput(p.deposit));
    m_vendorFee->setText(AppMoneyField::format(p.outsideVendorFee));
    m_template->setKeyboard(AppKeyboard::multiline);
    m_template->setMaxLines(12);
    m_template->setMinLines(12);
    m_noTiers->setColor(QColor::fromRgba(AppColors::mutedInk));
    m_addTier->setLeadingIcon(AppIcon::add());

    // Business details
    m_businessCard = new SettingsCard(AppIcon::business(), {settingsColumn({new AppFieldRow({m_name, m_taxNumber}, 420),
                                                                          new AppFieldRow({m_countryField, m_currencyField}, 420),
                                                                          new AppFieldRow({m_typeField, m_zoneField}, 420)},
                                                                         16)});
    // Booking & payments
    m_policiesCard = new SettingsCard(AppIcon::payments(), {settingsColumn({new AppFieldRow({m_tax, m_deposit}, 420),
                                                                          new AppFieldRow({m_hold, m_notice, m_horizon}, 420),
                                                                          m_balanceDue},
                                                                         16)});
    // Cancellation & refunds
    auto *tierBox = new QWidget;
    // `makeTier` puts its row into this layout, so the layout has to exist before the loop over
    // the record's tiers.
    m_tierList = new QVBoxLayout(tierBox);
    m_tierList->setContentsMargins(0, 0, 0, 0);
    m_tierList->setSpacing(AppGaps::l);
    for (const RefundTier &tier : p.refundTiers)
        m_tiers.append(makeTier(QString::number(tier.daysBefore), percentInput(tier.refund)));
    auto *addRow = new QWidget;
    auto *addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->addWidget(m_addTier);
    addLayout->addStretch(1);
    m_refundsCard = new SettingsCard(AppIcon::receiptLong(), {settingsColumn({tierBox, m_noTiers, addRow}, 12)});
    // Outside vendors
    auto *feeColumn = new QVBoxLayout(m_feeBox);
    // The 12 above the fee is a margin inside the box, so it disappears with the box while vendors
    // are switched off.
    feeColumn->setContentsMargins(0, 12, 0, 0);
    feeColumn->addWidget(m_vendorFee);
    m_feeBox->setVisible(m_vendors);
    m_vendorsCard = new SettingsCard(AppIcon::groups(), {m_vendorsSwitch, m_feeBox});
    // Contract template
    m_templateCard = new SettingsCard(AppIcon::named(QStringLiteral("info_outline")), {m_template});

    // The wrapper is what gets hidden: a hidden widget takes no spacing in the column, so the
    // first card moves up to the top while there is no banner.
    auto *bannerGap = new QVBoxLayout(m_bannerGap);
    bannerGap->setContentsMargins(0, 0, 0, 0);
    bannerGap->addWidget(m_banner);
    m_bannerGap->setVisible(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xl);
    column->addWidget(m_bannerGap);
    for (QWidget *card : {static_cast<QWidget *>(m_businessCard), static_cast<QWidget *>(m_policiesCard),
                          static_cast<QWidget *>(m_refundsCard), static_cast<QWidget *>(m_vendorsCard),
                          static_cast<QWidget *>(m_templateCard)})
        column->addWidget(card);
    column->addWidget(m_save, 0, Qt::AlignTrailing);

    // Each field once: its key and its label.
    using T = AppLocalizations;
    // The key ties a field to its validation failures. A binding with a member pointer is also
    // loaded and read by the binder; one without it, such as the tax number or a rate, has to be
    // filled above and read by hand in `save`. A new field needs one way or the other in both
    // directions.
    m_fields->bind(F::name, m_name, &T::settingsBusinessName, &OrganizationSettings::name);
    m_fields->bind(F::taxNumber, m_taxNumber, &T::settingsTaxNumber);
    m_fields->bind(F::countryCode, m_countryField, &T::settingsCountry);
    m_fields->bind(F::currencyCode, m_currencyField, &T::settingsCurrency);
    m_fields->bind(F::organizationType, m_typeField, &T::settingsBusinessType);
    m_fields->bind(F::timezone, m_zoneField, &T::settingsTimeZone);
    m_fields->bind(F::taxPct, m_tax, &T::settingsVat);
    m_fields->bind(F::depositPct, m_deposit, &T::settingsDeposit);
    m_fields->bind(F::holdHours, m_hold, &T::settingsHold, &BookingPolicies::holdHours);
    m_fields->bind(F::minimumNoticeHours, m_notice, &T::settingsNotice, &BookingPolicies::minimumNoticeHours);
    m_fields->bind(F::bookingHorizonMonths, m_horizon, &T::settingsHorizon, &BookingPolicies::bookingHorizonMonths);
    m_fields->bind(F::balanceDueDays, m_balanceDue, &T::settingsBalanceDue, &BookingPolicies::balanceDueDays);
    m_fields->bind(F::outsideVendorFee, m_vendorFee, &T::settingsVendorFee);
    m_fields->bind(F::contractTemplate, m_template, &T::settingsTerms, &OrganizationSettings::contractTemplate);
    // Comes after the bindings, since it fills fields through their member pointers. There are two
    // calls because the pointers belong to two structs, the settings and their policies.
    m_fields->load(m_record);
    m_fields->load(m_record.policies);
    // Tier rows already carry their text from `makeTier`, so they need only their keys and labels,
    // not a load.
    bindTiers();
    // Only the days of a tier get their own wording for a duplicate; for other keys the empty
    // result adds no special message.
    m_fields->setMessages([this](const QString &key) {
        return key.endsWith(QLatin1String(".daysBefore"))
            ? ReasonMessages{{ValidationReason::duplicate, AppLocalizations::of(this).settingsDuplicateTier()}}
            : ReasonMessages{};
    });
    // Set after the fields are filled, so filling in the record cannot count as the member's edit.
    // The keys are passed on to the editor, which holds the failure shown on the fields.
    m_fields->setOnEdited([this](const QStringList &keys) {
        m_edited = true;
        if (ProviderContainer *scope = findContainer(this))
            scope->read(settingsEditorProvider.notifier()).edited(keys);
    });
    // The switch is not bound to the binder, so its change is reported by hand, under the key of
    // the fee it shows or hides.
    connect(m_vendorsSwitch, &AppSwitchTile::changed, this, [this](bool on) {
        m_fields->edited({F::outsideVendorFee});
        m_vendors = on;
        m_vendorsSwitch->setValue(on);
        // Switching off hides the fee and keeps its text.
        m_feeBox->setVisible(on);
    });
    connect(m_addTier, &AppButton::clicked, this, &SettingsForm::addTier);
    connect(m_save, &AppButton::clicked, this, &SettingsForm::save);

    // A retry drops the failed list; the observer below then receives the new loading state and
    // its result.
    m_countryField->setOnRetry([this] { containerOf(this).invalidate(countriesProvider); });
    m_currencyField->setOnRetry([this] { containerOf(this).invalidate(currenciesProvider); });
    m_typeField->setOnRetry([this] { containerOf(this).invalidate(organizationTypesProvider); });
    m_zoneField->setOnRetry([this] { containerOf(this).invalidate(timeZonesProvider); });

    // Texts and tiers are put in order before the observers are added. An observer may deliver a
    // value its provider already holds at once, and its handler touches the dropdowns, the banner
    // or the save button, so those have to be complete by then.
    retranslate();
    refreshTiers();
    // The whole async value is kept, not just the list, so that a dropdown can also show loading
    // or failure. Each arrival redraws all four dropdowns from the stored values.
    observe(this, container, countriesProvider, [this](const AsyncValue<QList<CountryOption>> &value) {
        m_countries = value;
        refreshDropdowns();
    });
    observe(this, container, currenciesProvider, [this](const AsyncValue<QList<CurrencyOption>> &value) {
        m_currencies = value;
        refreshDropdowns();
    });
    observe(this, container, organizationTypesProvider, [this](const AsyncValue<QList<Lookup>> &value) {
        m_types = value;
        refreshDropdowns();
    });
    observe(this, container, timeZonesProvider, [this](const AsyncValue<QStringList> &value) {
        m_zones = value;
        refreshDropdowns();
    });
    // Listening also keeps the editor alive while the form is open, as its provider is released
    // when nobody listens.
    observe(this, container, settingsEditorProvider, &SettingsForm::showState);
}

// Builds a row and places it last in the layout, but does not record it. The caller appends the
// draft to `m_tiers`, then calls `bindTiers` for its keys and `refreshTiers` for its units, as
// `addTier` does.
SettingsForm::TierDraft SettingsForm::makeTier(const QString &days, const QString &refund)
{
    TierDraft draft;
    draft.row = new QWidget;
    draft.days = new AppNumberField(QString());
    draft.refund = new AppNumberField(QString(), 2);
    draft.days->setText(days);
    draft.refund->setText(refund);
    draft.remove = new AppIconButton(AppIcon::close(), QString());
    auto *row = new QHBoxLayout(draft.row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(AppGaps::m);
    row->addWidget(new AppFieldRow({draft.days, draft.refund}, 240), 1);
    row->addWidget(draft.remove, 0, Qt::AlignTop);
    m_tierList->addWidget(draft.row);

    // The row's address identifies it, since positions shift. With rows A, B and C, removing A
    // moves B from 1 to 0; a button that remembered 1 would then remove C.
    const QWidget *rowId = draft.row;
    const auto indexOf = [this, rowId] {
        for (qsizetype i = 0; i < m_tiers.size(); ++i) {
            if (m_tiers.at(i).row == rowId)
                return int(i);
        }
        return -1;
    };
    connect(draft.remove, &AppIconButton::clicked, this, [this, indexOf] {
        // The index is -1 once the row has left `m_tiers`, so a further click before the row is
        // deleted changes nothing.
        if (const int index = indexOf(); index >= 0)
            removeTier(index);
    });
    return draft;
}

void SettingsForm::addTier()
{
    // Appended first, because `bindTiers` gives keys by position in `m_tiers` and `refreshTiers`
    // sets units only on rows found there. The new row is blank, and `hasUnsavedChanges` notices
    // it by the count.
    m_tiers.append(makeTier(QString(), QString()));
    bindTiers();
    refreshTiers();
}

void SettingsForm::bindTiers()
{
    // A tier's keys are its position: declared again whenever a tier comes or goes. Days clear
    // every tier's days, so that a duplicate mark on another tier goes too.
    m_fields->unbind(F::refundTiers);
    // With three tiers this holds three keys, and each days field is bound with all of them:
    // typing in the first also reports the second and third as edited. A refund is compared with
    // no other row and reports only itself.
    QStringList days;
    for (qsizetype i = 0; i < m_tiers.size(); ++i)
        days.append(F::tierDays(i));
    for (qsizetype i = 0; i < m_tiers.size(); ++i) {
        m_fields->bind(F::tierDays(i), m_tiers.at(i).days, &AppLocalizations::settingsTierDays, days);
        m_fields->bind(F::tierRefund(i), m_tiers.at(i).refund, &AppLocalizations::settingsTierRefund);
    }
}

void SettingsForm::removeTier(int index)
{
    if (index < 0 || index >= m_tiers.size())
        return;
    // The list key covers every tier's keys: positions move, so no tier keeps a stale mark.
    m_fields->edited({F::refundTiers});
    // Taken out before the bindings are renewed, so that the remaining rows get keys without a
    // gap: of tiers 0, 1 and 2, removing 1 leaves the former 2 bound as 1.
    const TierDraft draft = m_tiers.takeAt(index);
    draft.row->hide();
    // Released once the row has left the screen, not while its own signal runs.
    draft.row->deleteLater();
    bindTiers();
    // Removing the last tier brings up the text for an empty list.
    refreshTiers();
}

QStringList SettingsForm::fieldKeys() const
{
    return m_fields->keys();
}

// With two tiers in the record, a third blank row makes 3 against 2 and counts as unsaved although
// nothing was typed. Before a reload replaces the form, this is what tells the router not to keep
// the page.
bool SettingsForm::hasUnsavedChanges() const
{
    // A tier added and left blank is no edit of a field, but it is the member's.
    return m_edited || m_tiers.size() != m_record.policies.refundTiers.size();
}

// Reads the fields between `startReading` and `finishReading`, builds a complete record from them
// and the stored choices, and starts the save without waiting for it. The outcome reaches the form
// by two ways: failure and busy state through `showState`, success as a message from the
// coroutine.
void SettingsForm::save()
{
    m_fields->startReading();
    // Starts from defaults, not from `m_record.policies`. A policy added later therefore has to be
    // read here as well, or a save would send its default value.
    BookingPolicies policies;
    policies.tax = typedRate(m_fields->decimal(m_tax));
    policies.deposit = typedRate(m_fields->decimal(m_deposit));
    m_fields->readInto(policies);
    // The tiers go in screen order, so position i in the record is the row bound to the keys of
    // tier i. Sorting is left to `settingsToSend`, which runs after validation; sorting here would
    // put a tier's failure on the wrong row.
    for (const TierDraft &draft : std::as_const(m_tiers))
        policies.refundTiers.append(RefundTier{clampedInt(m_fields->integer(draft.days)), typedRate(m_fields->decimal(draft.refund))});
    // The fee is read only while vendors are allowed and something is typed; otherwise it stays
    // absent. Text kept in the hidden box is thus not read and cannot hold up the save.
    if (m_vendors && !m_vendorFee->text().trimmed().isEmpty())
        policies.outsideVendorFee = m_fields->money(m_vendorFee);
    policies.outsideVendorsAllowed = m_vendors;
    // If reading did not succeed, the save ends here and no request is made.
    if (!m_fields->finishReading())
        return;

    OrganizationSettings settings;
    m_fields->readInto(settings); // texts: they read
    // These come from the members that the dropdown handlers keep up to date, since the widgets
    // only display the choice.
    settings.countryCode = m_country;
    settings.currency = m_currency;
    settings.policies = policies;
    settings.organizationType = m_organizationType;
    settings.timezone = m_timeZone;
    settings.taxNumber = m_taxNumber->text().trimmed();

    // The coroutine below keeps a plain pointer to this editor; a save in flight keeps its
    // provider from being released, so the pointer holds until the save returns.
    SettingsEditor &editor = containerOf(this).read(settingsEditorProvider.notifier());
    // The lambda captures nothing on purpose. Captures live in the lambda object, which is gone
    // when this method returns, while the coroutine runs on; parameters are copied into the
    // coroutine's frame and last as long as it does. The guarded pointers turn null if the form or
    // its host is deleted meanwhile.
    auto saving = [](SettingsEditor *settingsEditor, OrganizationSettings record, QPointer<SettingsForm> form,
                     QPointer<QWidget> host) -> QCoro::Task<void> {
        const Outcome<OrganizationSettings> saved = co_await settingsEditor->save(record);
        // Nothing to report here on failure: the editor keeps it in its state, and `showState`
        // puts it on the form.
        if (!saved.isOk())
            co_return;
        // The reloaded record may already have replaced this form: the message goes to its host.
        QWidget *context = form ? static_cast<QWidget *>(form) : host.data();
        // With both the form and its host gone there is nowhere to show the message, and the save
        // still stands.
        if (context)
            showAppSnackBar(context, AppLocalizations::of(context).settingsSaved());
    };
    fireAndForget(saving(&editor, settings, QPointer<SettingsForm>(this), m_messageHost), "saving the settings");
}

void SettingsForm::showState(const SubmitState &state)
{
    // Runs on each change of the editor's state. The binder turns a failure into an optional text
    // for the banner and marks on the fields; without a text the banner is emptied and its wrapper
    // hidden, so an earlier message does not linger.
    m_save->setBusy(state.busy);
    const std::optional<QString> banner = m_fields->formError(state.failure);
    m_banner->setMessage(banner.value_or(QString()));
    m_bannerGap->setVisible(banner.has_value());
    m_fields->show(state.failure, state.busy);
}

void SettingsForm::refreshTiers()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    // Tier rows come and go, so their units and button texts are set here rather than in
    // `retranslate`. Rows that already have them simply get them again.
    for (const TierDraft &draft : std::as_const(m_tiers)) {
        draft.days->setUnit(texts.settingsDays());
        draft.refund->setUnit(QStringLiteral("%"));
        draft.remove->setToolTip(kit.remove());
        draft.remove->setAccessibleName(kit.remove());
    }
    m_noTiers->setVisible(m_tiers.isEmpty());
}

void SettingsForm::refreshDropdowns()
{
    m_countryField->showOptions<CountryOption>(
        m_countries,
        [&]() -> std::optional<CountryOption> {
            // The form stores only the country's id, so the option to show as chosen is looked up
            // in the loaded list. While the list is loading, has failed or lacks the id, nothing
            // is shown as chosen, but `m_country` keeps its value and a save still sends it.
            if (m_countries.hasValue()) {
                for (const CountryOption &option : m_countries.value()) {
                    if (option.id == m_country)
                        return option;
                }
            }
            return std::nullopt;
        }(),
        [](const CountryOption &option) { return option.name; },
        [this](const CountryOption &option) {
            m_fields->edited({F::countryCode});
            // An option without an id does not replace the choice; the redraw that follows then
            // shows the earlier one again.
            if (!option.id.isEmpty())
                m_country = option.id;
            refreshDropdowns();
        });
    m_currencyField->showOptions<CurrencyOption>(
        m_currencies,
        [&]() -> std::optional<CurrencyOption> {
            if (m_currencies.hasValue()) {
                for (const CurrencyOption &option : m_currencies.value()) {
                    // Matched by code alone, so a difference in other details of the currency does
                    // not lose the selection.
                    if (option.currencyCode() == m_currency.currencyCode)
                        return option;
                }
            }
            return std::nullopt;
        }(),
        [](const CurrencyOption &option) { return option.name + QStringLiteral(" (") + option.currencyCode() + QLatin1Char(')'); },
        [this](const CurrencyOption &option) {
            m_fields->edited({F::currencyCode});
            // The whole currency is stored, not just its code, because the fee field and the saved
            // record both take it as one value.
            m_currency = option.currency;
            // The fee follows the chosen currency at once.
            m_vendorFee->setCurrency(m_currency);
            refreshDropdowns();
        });
    // No lookup is needed here: the record carries the whole type with its name, so the choice can
    // be shown even before the list arrives.
    m_typeField->showOptions<Lookup>(
        m_types, std::optional<Lookup>(m_organizationType), [](const Lookup &type) { return type.name; },
        [this](const Lookup &type) {
            m_fields->edited({F::organizationType});
            if (!type.id.isEmpty())
                m_organizationType = type;
            refreshDropdowns();
        });
    // A zone the list lacks (the record's own) is added at the end so that it stays selectable.
    AsyncValue<QStringList> zones = m_zones;
    // The test uses the zone the form was built with, not the current choice. If the list holds A
    // and B and the record has C, the options are A, B, C, and C is still offered after the member
    // picks A. A list still loading or failed is passed on unchanged.
    if (m_zones.hasValue() && !m_zoneAtBuild.isEmpty() && !m_zones.value().contains(m_zoneAtBuild))
        zones = AsyncValue<QStringList>::data(m_zones.value() + QStringList{m_zoneAtBuild});
    // Zones are plain names, so the stored name serves as both the option and its label.
    m_zoneField->showOptions<QString>(
        zones, std::optional<QString>(m_timeZone), [](const QString &zone) { return zone; },
        [this](const QString &zone) {
            m_fields->edited({F::timezone});
            if (!zone.isEmpty())
                m_timeZone = zone;
            refreshDropdowns();
        });
}

// Sets the texts the form owns itself. Labels of bound fields come from the binder's own pass at
// the end, and the tier rows from `refreshTiers`, which the caller has to run as well.
void SettingsForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_businessCard->setTexts(texts.settingsBusinessCard());
    m_taxNumber->setHelpText(texts.settingsTaxNumberHelp());

    m_policiesCard->setTexts(texts.settingsPoliciesCard());
    m_tax->setUnit(QStringLiteral("%"));
    m_deposit->setUnit(QStringLiteral("%"));
    m_deposit->setHelpText(texts.settingsDepositHelp());
    m_hold->setUnit(texts.settingsHours());
    m_hold->setHelpText(texts.settingsHoldHelp());
    m_notice->setUnit(texts.settingsHours());
    m_horizon->setUnit(texts.settingsMonths());
    m_balanceDue->setUnit(texts.settingsDays());
    m_balanceDue->setHelpText(texts.settingsBalanceDueHelp());

    m_refundsCard->setTexts(texts.settingsRefundsCard(), texts.settingsRefundsSubtitle());
    m_noTiers->setText(texts.settingsNoTiers());
    m_addTier->setLabel(texts.settingsAddTier());

    m_vendorsCard->setTexts(texts.settingsVendorsCard());
    m_vendorsSwitch->setTitle(texts.settingsAllowVendors());
    m_vendorsSwitch->setSubtitle(texts.settingsAllowVendorsLine());
    m_vendorFee->setHelpText(texts.settingsVendorFeeHelp());

    // The placeholders read left to right as one run, also inside an Arabic sentence.
    m_templateCard->setTexts(texts.settingsTemplateCard(),
                             texts.settingsTemplateSubtitle() + BidiText::isolated(this, placeholderLine()));
    m_save->setLabel(texts.settingsSave());
    // The bindings hold label functions rather than finished texts, so the binder can ask for each
    // label again in the new language.
    m_fields->retranslate();
}

void SettingsForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // Only texts are set again; typed values, choices and the edited flag stay as they are, so
        // changing the language costs the member no input.
        retranslate();
        refreshTiers();
    }
}

} // namespace velmora
