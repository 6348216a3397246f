#pragma once

// The editor of the whole organization settings record, inside the Organization section of the
// settings page: five cards (business details, booking and payments, cancellation and refunds,
// outside vendors, contract template) and "Save settings". Made for one loaded record: the page
// makes a fresh form for every newly loaded record, so the fields always start from it. The
// fields are declared once to a `FormBinder` under the keys of `SettingsFields`; number fields are
// read before anything is sent; the save runs through `SettingsEditor`, whose failure shows as a
// banner and under the fields, the first of them focused and scrolled into view.

#include "features/settings/domain/organization_settings.h"
#include "features/lookups/data/reference_data.h"
#include "platform/state/async_value.h"
#include "platform/state/providers.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_number_field.h"
#include "platform/state/submit_controller.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace velmora {

class AppButton;
class AppCard;
class AppErrorBanner;
class AppIconButton;
class AppMoneyField;
class FormBinder;
class AppSwitchTile;
class AppText;
class AppTextField;
class AsyncDropdownField;

// A card of the form: an icon in a small tinted square beside the title (and subtitle), then the
// content 24 below, all 24 inside an elevated white card.
class SettingsCard final : public QWidget {
    Q_OBJECT
public:
    SettingsCard(const AppIcon &icon, const QList<QWidget *> &content, QWidget *parent = nullptr);
    void setTexts(const QString &title, const QString &subtitle = {});
    AppText *titleText() const { return m_title; }

private:
    AppText *m_title;
    AppText *m_subtitle;
};

class SettingsForm final : public QWidget {
    Q_OBJECT
public:
    SettingsForm(ProviderContainer &container, OrganizationSettings record, QWidget *parent = nullptr);

    // One refund tier's row: its days and refund fields and its remove button.
    struct TierDraft {
        QWidget *row = nullptr;
        AppNumberField *days = nullptr;
        AppNumberField *refund = nullptr;
        AppIconButton *remove = nullptr;
    };

    const OrganizationSettings &record() const { return m_record; }
    // Where the "Settings saved" message goes when this form was replaced by the reloaded record.
    void setMessageHost(QWidget *host) { m_messageHost = host; }

    AppErrorBanner *banner() const { return m_banner; }
    AppTextField *nameField() const { return m_name; }
    AppTextField *taxNumberField() const { return m_taxNumber; }
    AsyncDropdownField *countryField() const { return m_countryField; }
    AsyncDropdownField *currencyField() const { return m_currencyField; }
    AsyncDropdownField *typeField() const { return m_typeField; }
    AsyncDropdownField *zoneField() const { return m_zoneField; }
    AppNumberField *taxField() const { return m_tax; }
    AppNumberField *depositField() const { return m_deposit; }
    AppNumberField *holdField() const { return m_hold; }
    AppNumberField *noticeField() const { return m_notice; }
    AppNumberField *horizonField() const { return m_horizon; }
    AppNumberField *balanceDueField() const { return m_balanceDue; }
    const QList<TierDraft> &tiers() const { return m_tiers; }
    AppText *noTiersText() const { return m_noTiers; }
    AppButton *addTierButton() const { return m_addTier; }
    AppSwitchTile *vendorsSwitch() const { return m_vendorsSwitch; }
    AppMoneyField *vendorFeeField() const { return m_vendorFee; }
    AppTextField *templateField() const { return m_template; }
    AppButton *saveButton() const { return m_save; }
    const Currency &currency() const { return m_currency; }

    void addTier();
    void removeTier(int index);
    void save();

    // Every field key of the form, tiers included (in their current order).
    QStringList fieldKeys() const;
    // Whether the member changed anything since the form was made from its record (typed, chose,
    // switched, added or removed a tier), even back to the record's own value.
    bool hasUnsavedChanges() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    TierDraft makeTier(const QString &days, const QString &refund);
    void bindTiers();
    void showState(const SubmitState &state);
    void refreshTiers();
    void refreshDropdowns();
    void retranslate();

    OrganizationSettings m_record;
    QPointer<QWidget> m_messageHost;

    QString m_country;
    Currency m_currency;
    Lookup m_organizationType;
    QString m_timeZone;
    QString m_zoneAtBuild;
    bool m_vendors = false;
    AsyncValue<QList<CountryOption>> m_countries;
    AsyncValue<QList<CurrencyOption>> m_currencies;
    AsyncValue<QList<Lookup>> m_types;
    AsyncValue<QStringList> m_zones;

    AppErrorBanner *m_banner;
    QWidget *m_bannerGap;
    SettingsCard *m_businessCard;
    AppTextField *m_name;
    AppTextField *m_taxNumber;
    AsyncDropdownField *m_countryField;
    AsyncDropdownField *m_currencyField;
    AsyncDropdownField *m_typeField;
    AsyncDropdownField *m_zoneField;
    SettingsCard *m_policiesCard;
    AppNumberField *m_tax;
    AppNumberField *m_deposit;
    AppNumberField *m_hold;
    AppNumberField *m_notice;
    AppNumberField *m_horizon;
    AppNumberField *m_balanceDue;
    SettingsCard *m_refundsCard;
    QVBoxLayout *m_tierList;
    QList<TierDraft> m_tiers;
    AppText *m_noTiers;
    AppButton *m_addTier;
    SettingsCard *m_vendorsCard;
    AppSwitchTile *m_vendorsSwitch;
    QWidget *m_feeBox;
    AppMoneyField *m_vendorFee;
    SettingsCard *m_templateCard;
    AppTextField *m_template;
    AppButton *m_save;
    FormBinder *m_fields;
    // A person edited a field, made a choice or removed a tier.
    bool m_edited = false;
};

} // namespace velmora
