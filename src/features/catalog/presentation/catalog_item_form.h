#pragma once

// One form for every kind of catalog item: the common fields, cost and supplier for members who may
// see costs, the kind's own fields, prices per hall with the extras' prices, the availability
// switches and, for a saved item, its photos. Saving hands the details to `CatalogEditor::save`,
// which validates them and creates or updates the item; the form's kind never changes. The fields
// are declared once to a `FormBinder` under the keys of `CatalogFields`.

#include "core/money.h"
#include "features/catalog/domain/catalog.h"
#include "features/catalog/presentation/catalog_price_drafts.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

class AppDropdownField;
class AppMoneyField;
class AppSwitchTile;
class AppTabBar;
class AppTagEditor;
class AppText;
class AppTextField;
class AsyncView;
class CatalogComponentsPicker;
class CatalogExtrasEditor;
class CatalogHallPricesEditor;
class FormBinder;
class GalleryEditor;
struct AuthSession;

// Shows the form for `item` (none: a new item of `kind`) of the venue `venueId` in a sheet over
// `context`; completes when the sheet closes.
QCoro::Task<void> showCatalogItemForm(QWidget *context, std::optional<CatalogItem> item, CatalogKind kind,
                                      QString venueId);

class CatalogItemForm final : public AppFormSheet {
    Q_OBJECT
public:
    CatalogItemForm(std::optional<CatalogItem> item, CatalogKind kind, QString venueId, QWidget *parent = nullptr);

    CatalogKind kind() const { return m_kind; }
    bool isNew() const { return !m_initial.has_value(); }
    bool costAccess() const { return m_costAccess; }

    // Reads every field and, when they all read, saves; the sheet closes once the item is saved.
    QCoro::Task<void> save();
    // Asks, then deletes the saved item; the sheet closes and the page says so.
    QCoro::Task<void> deleteItem();

    // The details the fields hold now, or none (and the unreadable fields marked) when a number
    // does not read.
    std::optional<CatalogItemDetails> readDetails();

    // The fields, for tests; null when the kind or the member's access has none.
    AppTextField *nameField() const { return m_name; }
    AppTextField *descriptionField() const { return m_description; }
    AppDropdownField *unitField() const { return m_unitField; }
    AppMoneyField *costField() const { return m_cost; }
    AppTextField *supplierField() const { return m_supplier; }
    AppTagEditor *includedEditor() const { return m_includedEditor; }
    CatalogExtrasEditor *extrasEditor() const { return m_extrasEditor; }
    AppSwitchTile *limitGuestsSwitch() const { return m_limitGuests; }
    AppNumberField *minGuestsField() const { return m_minGuests; }
    AppNumberField *maxGuestsField() const { return m_maxGuests; }
    AppTabBar *providerTabs() const { return m_providerTabs; }
    AppTextField *vendorField() const { return m_partner; }
    CatalogComponentsPicker *componentsPicker() const { return m_picker; }
    AppNumberField *quantityField() const { return m_quantity; }
    AsyncView *hallsView() const { return m_hallsView; }
    CatalogHallPricesEditor *hallPricesEditor() const { return m_hallsEditor; }
    AppSwitchTile *activeSwitch() const { return m_activeSwitch; }
    AppSwitchTile *bookingLinkSwitch() const { return m_linkSwitch; }
    GalleryEditor *gallery() const { return m_gallery; }
    PricingUnit unit() const { return m_unit; }
    const QStringList &components() const { return m_components; }

protected:
    // Builds the fields once the sheet is open (they read the page's providers). Without a signed-in
    // organization the form cannot price anything: it closes at once.
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void build(const AuthSession &session);
    void buildKindFields();
    void buildGuestFields(QWidget *host);
    void showHalls(const QList<struct Hall> &halls);
    void bindPrices();
    void retranslate();

    void hallsChanged();
    void extrasChanged();
    void addExtra();
    void removeExtra(int index);
    void copyPrices();
    void toggleHall(int hall, bool offered);
    void toggleComponent(const QString &id);
    void setLimitGuests(bool on);
    void setProvider(ServiceProvider provider);
    CatalogSpecifics readSpecifics();
    static QCoro::Task<Result<Unit>> savePhotos(QPointer<CatalogItemForm> form, QList<MediaItem> photos);

    std::optional<CatalogItem> m_item;
    std::optional<CatalogItemDetails> m_initial;
    CatalogKind m_kind;
    QString m_venueId;
    bool m_started = false;

    Currency m_currency;
    bool m_costAccess = false;
    PricingUnit m_unit = PricingUnit::flat;
    bool m_active = true;
    bool m_onBookingLink = false;
    QStringList m_included;
    QList<ExtraDraft> m_extras;
    std::optional<QList<HallPriceDraft>> m_drafts;
    std::optional<GuestRange> m_range;
    ServiceProvider m_provider = ServiceProvider::inHouse;
    QStringList m_components;
    QList<MediaItem> m_photos;
    FormBinder *m_fields = nullptr;

    AppTextField *m_name = nullptr;
    AppTextField *m_description = nullptr;
    AppDropdownField *m_unitField = nullptr;
    AppMoneyField *m_cost = nullptr;
    AppTextField *m_supplier = nullptr;
    AppTagEditor *m_includedEditor = nullptr;
    CatalogExtrasEditor *m_extrasEditor = nullptr;
    AppSwitchTile *m_limitGuests = nullptr;
    QWidget *m_guestRow = nullptr;
    AppNumberField *m_minGuests = nullptr;
    AppNumberField *m_maxGuests = nullptr;
    AppText *m_providerLabel = nullptr;
    AppTabBar *m_providerTabs = nullptr;
    AppTextField *m_partner = nullptr;
    CatalogComponentsPicker *m_picker = nullptr;
    AppNumberField *m_quantity = nullptr;
    QWidget *m_hallsHost = nullptr;
    AsyncView *m_hallsView = nullptr;
    CatalogHallPricesEditor *m_hallsEditor = nullptr;
    AppSwitchTile *m_activeSwitch = nullptr;
    AppSwitchTile *m_linkSwitch = nullptr;
    AppText *m_photosHeading = nullptr;
    GalleryEditor *m_gallery = nullptr;
};

} // namespace velmora
