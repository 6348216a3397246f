/*
 * Builds the sheet that creates or edits one catalog item and hands its draft to the catalog
 * editor. The fields are made in opened, once a session with an organization is at hand; the hall
 * prices follow when the halls load. Text fields hold their own values, while switches, lists and
 * price drafts live in members that callbacks update and push back to the widgets. A change to the
 * extras or the offered halls rebuilds price editors, after which bindPrices must declare their
 * fields again. Saving reads widgets and members into one CatalogItemDetails; photos are saved
 * separately.
 */
#include "features/catalog/presentation/catalog_item_form.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/catalog/presentation/catalog_components_picker.h"
#include "features/catalog/presentation/catalog_labels.h"
#include "features/catalog/presentation/catalog_price_editors.h"
#include "features/catalog/presentation/catalog_state.h"
#include "features/halls/presentation/hall_state.h"
#include "features/media/presentation/widgets/gallery_editor.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/shared_future.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_tag_editor.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"
#include "kit/design_system/app_number_field.h"
#include "kit/widgets/form_binder.h"

#include <QEvent>
#include <QVBoxLayout>

#include <limits>

namespace velmora {

namespace catalog_form_detail {

// The limit a switched-on guest limit starts from.
constexpr GuestRange startingRange{1, 500};

// Clamps instead of letting the cast wrap around: where int has 32 bits, a typed 3000000000
// becomes 2147483647.
int toInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// An empty result has three causes: a new item, a kind that has no guest limit, or an item whose
// limit is unset. In each of them the form starts with the limit switched off.
std::optional<GuestRange> guestsOf(const std::optional<CatalogItemDetails> &details)
{
    if (!details)
        return std::nullopt;
    if (const auto *food = std::get_if<FoodSpecifics>(&details->specifics))
        return food->guests;
    if (const auto *package = std::get_if<PackageSpecifics>(&details->specifics))
        return package->guests;
    return std::nullopt;
}

// Services and equipment have no such list and give an empty one, just as a new item does.
QStringList includedOf(const std::optional<CatalogItemDetails> &details)
{
    if (!details)
        return {};
    if (const auto *food = std::get_if<FoodSpecifics>(&details->specifics))
        return food->included;
    if (const auto *drinks = std::get_if<DrinkSpecifics>(&details->specifics))
        return drinks->included;
    if (const auto *package = std::get_if<PackageSpecifics>(&details->specifics))
        return package->included;
    return {};
}

} // namespace catalog_form_detail

// Creates the form and waits until its sheet closes. The item the sheet may close with is dropped
// here, so a caller learns only that the form is finished. The form is still without fields at
// this point; opened builds them.
QCoro::Task<void> showCatalogItemForm(QWidget *context, std::optional<CatalogItem> item, CatalogKind kind,
                                      QString venueId)
{
    auto *form = new CatalogItemForm(std::move(item), kind, std::move(venueId));
    try {
        QCoro::Task<std::optional<CatalogItem>> closing = showAppSheet<CatalogItem>(context, form);
        co_await std::move(closing);
    } catch (const AbandonedResultError &) {
        // The page went away with its sheet: nothing is left to wait for.
    }
}

// For an existing item its own kind wins over the `kind` argument, which counts only for a new
// one. m_initial keeps the details as they were on opening, and its presence is what later tells
// editing from creating.
CatalogItemForm::CatalogItemForm(std::optional<CatalogItem> item, CatalogKind kind, QString venueId, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent),
      m_item(std::move(item)),
      m_kind(m_item ? m_item->kind() : kind),
      m_venueId(std::move(venueId))
{
    if (m_item)
        m_initial = m_item->details;
}

// Builds the fields once; the flag turns a repeated call into a no-op, which would otherwise add a
// second set of fields. If there is no organization the sheet is dismissed and m_name is never
// made, a state that readDetails and retranslate test for.
void CatalogItemForm::opened(ProviderContainer &container)
{
    if (m_started)
        return;
    m_started = true;
    const std::optional<AuthSession> session = container.read(sessionProvider);
    if (!session || !session->organization) {
        // Nothing here can be priced or saved without the organization's currency.
        if (AppOverlayRoute *route = AppOverlayRoute::of(this))
            route->dismiss();
        return;
    }
    build(*session);
}

void CatalogItemForm::build(const AuthSession &session)
{
    // Members take their starting values first, then the widgets are made from them. Labels are
    // left empty throughout, because retranslate fills them in at the end.
    ProviderContainer &container = containerOf(this);
    m_currency = session.organization->currency;
    m_costAccess = session.can(PermissionKey::expenses);
    // A new item starts with the first unit its kind allows, so allowedUnits must give at least
    // one unit for each kind.
    m_unit = m_initial ? m_initial->price.unit : allowedUnits(m_kind).first();
    m_active = m_initial ? m_initial->isActive : true;
    // A new item goes on booking links by the kind's default: menus, drinks and packages do.
    m_onBookingLink = m_initial ? m_initial->showsOnBookingLink()
                                : m_kind == CatalogKind::food || m_kind == CatalogKind::drinks ||
                                      m_kind == CatalogKind::packages;
    m_included = catalog_form_detail::includedOf(m_initial);
    m_extras = CatalogPriceDrafts::extrasOf(m_initial);
    m_range = catalog_form_detail::guestsOf(m_initial);
    if (m_initial) {
        if (const auto *service = std::get_if<ServiceSpecifics>(&m_initial->specifics))
            m_provider = service->serviceProvider;
        if (const auto *package = std::get_if<PackageSpecifics>(&m_initial->specifics)) {
            for (const QString &id : package->componentIds) {
                // Repeated ids are dropped and the first place is kept: a, b, a becomes a, b.
                // toggleComponent relies on the list as a set with an order.
                if (!m_components.contains(id))
                    m_components.append(id);
            }
        }
    }
    m_photos = m_item ? m_item->images : QList<MediaItem>();

    using T = AppLocalizations;
    m_fields = new FormBinder(this);

    m_name = new AppTextField(QString());
    // A new item is named first.
    m_name->setAutofocus(!m_initial);
    m_fields->bind(CatalogFields::name, m_name, &T::catalogFieldName, &CatalogItemDetails::name);
    addField(m_name);

    m_description = new AppTextField(QString());
    m_description->setKeyboard(AppKeyboard::multiline);
    m_description->setMaxLines(3);
    m_description->setMinLines(3);
    m_fields->bind(CatalogFields::description, m_description, &T::catalogFieldDescription, &CatalogItemDetails::description);
    addField(m_description);

    m_unitField = new AppDropdownField(QString());
    m_fields->bind(CatalogFields::priceUnit, m_unitField, &T::catalogFieldCharged);
    addField(m_unitField);

    // Without the permission these two fields are not made at all. m_costAccess travels with the
    // details in readDetails, so that absent values can be told apart from cleared ones.
    if (m_costAccess) {
        m_cost = new AppMoneyField(QString(), m_currency);
        m_fields->bind(CatalogFields::cost, m_cost, &T::catalogFieldCost, &CatalogItemDetails::cost);
        addField(m_cost);
        m_supplier = new AppTextField(QString());
        m_fields->bind(CatalogFields::supplier, m_supplier, &T::catalogFieldSupplier, &CatalogItemDetails::supplier);
        addField(m_supplier);
    }
    // Loads the fields bound so far through their member pointers. The partner, quantity and guest
    // fields are bound later without such a pointer, so the code that makes them sets their text
    // itself.
    if (m_initial)
        m_fields->load(*m_initial);

    buildKindFields();

    m_hallsHost = new QWidget;
    auto *hallsLayout = new QVBoxLayout(m_hallsHost);
    hallsLayout->setContentsMargins(0, 0, 0, 0);
    // Stands in the host while the halls are on their way; showHalls then hides it and adds the
    // price editor to the same host.
    m_hallsView = new AsyncView(new QWidget, invalidating(container, hallsProvider(m_venueId)));
    hallsLayout->addWidget(m_hallsView);
    addField(m_hallsHost);
    observe(this, container, hallsProvider(m_venueId), [this](const AsyncValue<QList<Hall>> &halls) {
        if (m_drafts)
            return; // built once; a later reload of the halls does not change them
        m_hallsView->showValue(halls, [this](const QList<Hall> &value) { showHalls(value); });
    });

    m_activeSwitch = new AppSwitchTile(QString(), m_active);
    connect(m_activeSwitch, &AppSwitchTile::changed, this, [this](bool value) {
        // The member is what readDetails reads; the tile is set from it to keep both the same. The
        // link switch below works alike.
        m_active = value;
        m_activeSwitch->setValue(value);
    });
    addField(m_activeSwitch);
    m_linkSwitch = new AppSwitchTile(QString(), m_onBookingLink);
    connect(m_linkSwitch, &AppSwitchTile::changed, this, [this](bool value) {
        m_onBookingLink = value;
        m_linkSwitch->setValue(value);
    });
    addField(m_linkSwitch);

    // Photos are attached to an item by its id, so a new item has no gallery until it has been
    // saved and opened again.
    if (m_item) {
        m_photosHeading = new AppText(QString(), AppTextStyle::titleSmall);
        addField(m_photosHeading);
        m_gallery = new GalleryEditor(container);
        m_gallery->setMaxPhotos(catalogMaxPhotos);
        m_gallery->setEditable(true);
        m_gallery->setOrdered(true);
        m_gallery->setPhotos(m_photos);
        // The callback holds a QPointer rather than `this`, because a photo save is a coroutine
        // that may finish after the form is gone.
        m_gallery->setOnChanged([self = QPointer<CatalogItemForm>(this)](QList<MediaItem> photos) {
            return savePhotos(self, std::move(photos));
        });
        addField(m_gallery);
    }

    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "saving a catalog item"); });
    connect(this, &AppFormSheet::deleteRequested, this,
            [this] { fireAndForget(deleteItem(), "deleting a catalog item"); });
    setSubmitVariant(AppButtonVariant::primary);

    // Needs the fields made above: this is where their empty labels, the unit choices and the help
    // texts are filled in.
    retranslate();
    m_fields->follow(this, container, catalogEditorProvider);
}

// Adds the fields that depend on the kind. Food has the included list, extras and a guest limit;
// drinks have the first two; packages have components, the included list and a guest limit;
// services have a provider and equipment has a quantity. Widgets of other kinds are not made,
// which is why later code tests their pointers.
void CatalogItemForm::buildKindFields()
{
    using T = AppLocalizations;
    const bool hasIncluded = m_kind == CatalogKind::food || m_kind == CatalogKind::drinks || m_kind == CatalogKind::packages;
    const bool hasExtras = m_kind == CatalogKind::food || m_kind == CatalogKind::drinks;
    const bool hasGuests = m_kind == CatalogKind::food || m_kind == CatalogKind::packages;

    if (m_kind == CatalogKind::packages) {
        m_picker = new CatalogComponentsPicker(m_venueId, this);
        m_picker->setSelected(m_components);
        m_picker->setOnToggle([this](const QString &id) { toggleComponent(id); });
        m_fields->bindError(CatalogFields::componentIds, [this](const QString &error) { m_picker->setError(error); }, m_picker);
        addField(m_picker);
    }
    if (hasIncluded) {
        m_includedEditor = new AppTagEditor(QString(), m_included);
        connect(m_includedEditor, &AppTagEditor::changed, this, [this](const QStringList &tags) {
            m_included = tags;
            m_includedEditor->setTags(tags);
        });
        addField(m_includedEditor);
    }
    if (hasExtras) {
        // The editor works on the form's own list through this pointer, so the form sees edits
        // without copying them back.
        m_extrasEditor = new CatalogExtrasEditor(&m_extras);
        m_extrasEditor->setError([this](const QString &key) { return m_fields->error(key); });
        m_extrasEditor->setOnAdd([this] { addExtra(); });
        m_extrasEditor->setOnRemove([this](int extra) { removeExtra(extra); });
        m_extrasEditor->setOnUnitChanged([this](int extra, PricingUnit unit) {
            // An index that no longer matches an extra is ignored.
            if (extra >= 0 && extra < m_extras.size())
                m_extras[extra].unit = unit;
        });
        m_extrasEditor->setOnEdited([this](const QString &key) {
            // An extra's name also labels its price in the halls. Those labels are refreshed in
            // place, without the rebuild that adding or removing an extra needs.
            m_fields->edited({key});
            if (m_hallsEditor)
                m_hallsEditor->relabelExtras();
        });
        addField(m_extrasEditor);
    }
    if (hasGuests) {
        m_limitGuests = new AppSwitchTile(QString(), m_range.has_value());
        connect(m_limitGuests, &AppSwitchTile::changed, this, [this](bool on) { setLimitGuests(on); });
        addField(m_limitGuests);
        m_guestRow = new QWidget;
        auto *rowLayout = new QVBoxLayout(m_guestRow);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        addField(m_guestRow);
        // Without a limit the two number fields are not made yet; setLimitGuests makes them when
        // the switch is first turned on.
        if (m_range)
            buildGuestFields(m_guestRow);
        m_guestRow->setVisible(m_range.has_value());
    }
    if (m_kind == CatalogKind::services) {
        auto *box = new QWidget;
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(AppGaps::s);
        m_providerLabel = new AppText(QString(), AppTextStyle::labelMedium);
        m_providerLabel->setColor(QColor::fromRgba(AppColors::mutedInk));
        boxLayout->addWidget(m_providerLabel);
        m_providerTabs = new AppTabBar({{QString(), AppIcon()}, {QString(), AppIcon()}},
                                       m_provider == ServiceProvider::inHouse ? 0 : 1);
        connect(m_providerTabs, &AppTabBar::activated, this, [this](int index) {
            setProvider(index == 0 ? ServiceProvider::inHouse : ServiceProvider::partner);
        });
        boxLayout->addWidget(m_providerTabs, 0, Qt::AlignLeading);
        addField(box);
        m_partner = new AppTextField(QString());
        if (m_initial) {
            if (const auto *service = std::get_if<ServiceSpecifics>(&m_initial->specifics))
                m_partner->setText(service->partnerName.value_or(QString()));
        }
        m_fields->bind(CatalogFields::partnerName, m_partner, &T::catalogFieldVendor);
        // Made and bound for in-house services too, but hidden, so that setProvider has only to
        // show it.
        m_partner->setVisible(m_provider == ServiceProvider::partner);
        addField(m_partner);
    }
    if (m_kind == CatalogKind::equipment) {
        m_quantity = new AppNumberField(QString());
        if (m_initial) {
            if (const auto *equipment = std::get_if<EquipmentSpecifics>(&m_initial->specifics))
                m_quantity->setText(QString::number(equipment->quantity));
        }
        m_fields->bind(CatalogFields::quantity, m_quantity, &T::catalogFieldQuantity);
        addField(m_quantity);
    }
}

// Needs a host that already has a layout, and runs at most once per form: either while building or
// on the first switch-on. With no stored range the fields start at 1 and 500.
void CatalogItemForm::buildGuestFields(QWidget *host)
{
    const GuestRange range = m_range.value_or(catalog_form_detail::startingRange);
    m_minGuests = new AppNumberField(QString());
    m_minGuests->setText(QString::number(range.minGuests));
    m_maxGuests = new AppNumberField(QString());
    m_maxGuests->setText(QString::number(range.maxGuests));
    host->layout()->addWidget(new AppFieldRow({m_minGuests, m_maxGuests}));
    m_fields->bind(CatalogFields::minGuests, m_minGuests, &AppLocalizations::catalogFieldMinGuests);
    m_fields->bind(CatalogFields::maxGuests, m_maxGuests, &AppLocalizations::catalogFieldMaxGuests);
}

// Turns the loaded halls into price drafts, using the item's stored details and the extras as they
// stand now. An extra added while the halls were still loading is therefore part of the drafts.
void CatalogItemForm::showHalls(const QList<Hall> &halls)
{
    if (m_drafts)
        return;
    m_drafts = CatalogPriceDrafts::build(halls, m_initial, m_extras);
    // The editor keeps working on the drafts inside m_drafts and on m_extras, so later changes are
    // made in place and followed by its rebuild.
    m_hallsEditor = new CatalogHallPricesEditor(&*m_drafts, &m_extras, m_currency);
    m_hallsEditor->setUnit(m_unit);
    m_hallsEditor->setError([this](const QString &key) { return m_fields->error(key); });
    m_hallsEditor->setOnToggle([this](int hall, bool offered) { toggleHall(hall, offered); });
    m_hallsEditor->setOnCopy([this] { copyPrices(); });
    m_hallsEditor->setOnEdited([this](const QString &key) { m_fields->edited({key}); });
    m_hallsView->hide();
    m_hallsHost->layout()->addWidget(m_hallsEditor);
    bindPrices();
}

// Error keys count positions, not hall indexes: a hall without a price field is skipped and takes
// no position. If halls 0 and 2 have price fields and hall 1 has none, hall 2 is bound as position
// 1. Must run after each rebuild of either editor, since the closures here hold pointers to the
// fields of that moment.
void CatalogItemForm::bindPrices()
{
    // The editors show the errors of their rows (asking the binder for them); their fields are
    // declared again at their positions after every rebuild, so that the banner knows their keys
    // and the first of them can take the focus.
    m_fields->unbind(CatalogFields::extras);
    m_fields->unbind(CatalogFields::hallPrices);
    const auto under = [](AppFieldFrame *field) { return [field](const QString &error) { field->setError(error); }; };
    if (m_extrasEditor) {
        const QList<AppTextField *> names = m_extrasEditor->nameFields();
        const QList<AppDropdownField *> units = m_extrasEditor->unitFields();
        for (qsizetype e = 0; e < names.size(); ++e) {
            m_fields->bindError(CatalogFields::extraName(e), under(names.at(e)), names.at(e));
            if (e < units.size())
                m_fields->bindError(CatalogFields::extraUnit(e), under(units.at(e)), units.at(e));
        }
    }
    // Before the halls have loaded, the fields of the extras are the only ones to bind.
    if (!m_hallsEditor || !m_drafts)
        return;
    int position = 0;
    for (int h = 0; h < m_drafts->size(); ++h) {
        AppMoneyField *price = m_hallsEditor->priceField(h);
        if (!price)
            continue;
        m_fields->bindError(CatalogFields::hallPrice(position), under(price), price);
        const QList<AppMoneyField *> extras = m_hallsEditor->extraPriceFields(h);
        for (qsizetype e = 0; e < extras.size(); ++e)
            m_fields->bindError(CatalogFields::hallExtraPrice(position, e), under(extras.at(e)), extras.at(e));
        // An error on a hall's extras as a whole belongs to no single field. The handler ignores
        // the text and lets the editor refresh its errors; focus goes to the first extra price, or
        // to the hall's price when there are no extras.
        m_fields->bindError(CatalogFields::hallExtras(position), [this](const QString &) { m_hallsEditor->refreshErrors(); },
                            extras.isEmpty() ? static_cast<QWidget *>(price) : extras.constFirst());
        ++position;
    }
}

// Reports the whole group as edited, because a toggled hall can shift the positions in the keys of
// the halls after it. Callers do this before they change the drafts, while the keys still match
// the rows.
void CatalogItemForm::hallsChanged()
{
    m_fields->edited({CatalogFields::hallPrices});
}

// An added or removed extra also adds or removes a price under the halls, so both groups of keys
// are reported.
void CatalogItemForm::extrasChanged()
{
    hallsChanged();
    m_fields->edited({CatalogFields::extras});
}

// Works before the halls have loaded too: the empty list then stands in for the drafts, and
// showHalls later builds them from the longer m_extras. The order matters: data first, then both
// editors, then the binding.
void CatalogItemForm::addExtra()
{
    extrasChanged();
    QList<HallPriceDraft> none;
    CatalogPriceDrafts::addExtra(m_extras, m_drafts ? *m_drafts : none);
    m_extrasEditor->rebuild();
    if (m_hallsEditor)
        m_hallsEditor->rebuild();
    bindPrices();
}

// Takes the extra out of the list and out of the hall drafts in one step, since a hall's extra
// prices are matched to the extras by index.
void CatalogItemForm::removeExtra(int index)
{
    extrasChanged();
    QList<HallPriceDraft> none;
    CatalogPriceDrafts::removeExtra(m_extras, m_drafts ? *m_drafts : none, index);
    m_extrasEditor->rebuild();
    if (m_hallsEditor)
        m_hallsEditor->rebuild();
    bindPrices();
}

// Does nothing while no hall is offered, as there is then no first price to copy from. The check
// comes before hallsChanged, so a press without effect does not count as an edit.
void CatalogItemForm::copyPrices()
{
    if (!m_drafts || std::none_of(m_drafts->cbegin(), m_drafts->cend(), [](const HallPriceDraft &d) { return d.offered; }))
        return;
    hallsChanged();
    CatalogPriceDrafts::copyFirstOffered(*m_drafts);
    m_hallsEditor->rebuild();
    bindPrices();
}

// Only the offered flag changes; the rest of the hall's draft is left as it is. The rebuild then
// adds or drops the hall's fields.
void CatalogItemForm::toggleHall(int hall, bool offered)
{
    if (!m_drafts || hall < 0 || hall >= m_drafts->size())
        return;
    hallsChanged();
    (*m_drafts)[hall].offered = offered;
    m_hallsEditor->rebuild();
    bindPrices();
}

// A chosen item goes to the end, so the list keeps the order of the taps. With a, b, c chosen,
// tapping b twice gives first a, c and then a, c, b.
void CatalogItemForm::toggleComponent(const QString &id)
{
    m_fields->edited({CatalogFields::componentIds});
    if (m_components.contains(id))
        m_components.removeAll(id);
    else
        m_components.append(id);
    m_picker->setSelected(m_components);
}

// Here m_range says whether a limit applies, while the numbers to save are read from the fields.
// Switching off hides the fields without clearing them, so a typed 20 and 80 are back when the
// switch is turned on again; 1 and 500 appear only when the fields are first made.
void CatalogItemForm::setLimitGuests(bool on)
{
    m_fields->edited({CatalogFields::minGuests, CatalogFields::maxGuests});
    m_range = on ? std::optional<GuestRange>(catalog_form_detail::startingRange) : std::nullopt;
    m_limitGuests->setValue(on);
    if (on && !m_minGuests)
        buildGuestFields(m_guestRow);
    m_guestRow->setVisible(on);
}

// Hiding the partner field leaves its text in place, so going to in-house and back does not lose a
// typed name.
void CatalogItemForm::setProvider(ServiceProvider provider)
{
    m_fields->edited({CatalogFields::partnerName});
    m_provider = provider;
    m_providerTabs->setSelectedIndex(provider == ServiceProvider::inHouse ? 0 : 1);
    m_partner->setVisible(provider == ServiceProvider::partner);
}

// Gathers the part of the details that depends on the kind. It reads numbers through the binder,
// so it belongs between startReading and finishReading, where readDetails calls it.
CatalogSpecifics CatalogItemForm::readSpecifics()
{
    QList<CatalogExtra> extras;
    // Extras carry their name and unit with a zero amount here; what they cost is kept per hall
    // and read into hallPrices.
    for (const ExtraDraft &draft : std::as_const(m_extras))
        extras.append(CatalogExtra{draft.name, Price{Money::zero(m_currency), draft.unit}});
    std::optional<GuestRange> guests;
    // The limit is taken only while its switch is on and both numbers can be read; the numbers of
    // a switched-off limit stay in their hidden fields.
    if (m_range && m_minGuests && m_maxGuests) {
        const std::optional<qint64> min = m_fields->integer(m_minGuests);
        const std::optional<qint64> max = m_fields->integer(m_maxGuests);
        if (min && max)
            guests = GuestRange{catalog_form_detail::toInt(*min), catalog_form_detail::toInt(*max)};
    }
    switch (m_kind) {
    case CatalogKind::food:
        return FoodSpecifics{m_included, extras, guests};
    case CatalogKind::drinks:
        return DrinkSpecifics{m_included, extras};
    case CatalogKind::services:
        return ServiceSpecifics{m_provider, m_partner ? std::optional<QString>(m_partner->text()) : std::nullopt};
    case CatalogKind::packages:
        return PackageSpecifics{m_components, m_included, guests};
    case CatalogKind::equipment: {
        const std::optional<qint64> quantity = m_fields->integer(m_quantity);
        // A quantity that gives no integer is entered as 0, so that the details can still be put
        // together before finishReading decides.
        return EquipmentSpecifics{quantity ? catalog_form_detail::toInt(*quantity) : 0};
    }
    }
    return FoodSpecifics{};
}

// Gives nothing when the fields were never made or when finishReading refuses the input; save then
// stops without a request. The widgets are read between startReading and finishReading, and the
// plain members are added once that has succeeded.
std::optional<CatalogItemDetails> CatalogItemForm::readDetails()
{
    if (!m_name)
        return std::nullopt;
    m_fields->startReading();
    CatalogItemDetails details;
    details.specifics = readSpecifics();
    // The drafts go in as an optional, since saving is possible before the halls have loaded; the
    // stored details are passed along with them.
    details.hallPrices = CatalogPriceDrafts::read(m_drafts, m_initial, m_extras, m_currency, m_fields->numbers());
    m_fields->readInto(details); // the cost and the supplier only with their fields
    if (!m_fields->finishReading())
        return std::nullopt;
    // The item's own price carries the chosen unit with a zero amount; the amounts are in the hall
    // prices.
    details.price = Price{Money::zero(m_currency), m_unit};
    details.isActive = m_active;
    details.onBookingLink = m_onBookingLink;
    details.costAccess = m_costAccess;
    return details;
}

// Saves through the catalog editor and closes the sheet with the saved item. A failure leaves the
// form open with its input, and the binder, which follows the editor's provider, is there to show
// it.
QCoro::Task<void> CatalogItemForm::save()
{
    const std::optional<CatalogItemDetails> details = readDetails();
    if (!details)
        co_return;
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    // The form can be destroyed during the wait, so what the request needs is copied into locals
    // first and the form is looked at again only through this pointer.
    QPointer<CatalogItemForm> self(this);
    CatalogEditor &editor = container->read(catalogEditorProvider.notifier());
    const std::optional<QString> id = m_item ? std::optional<QString>(m_item->id) : std::nullopt;
    const QString venueId = m_venueId;
    const Outcome<CatalogItem> saved = co_await editor.save(*details, id, venueId);
    if (!saved.isOk() || !self)
        co_return;
    if (AppOverlayRoute *route = AppOverlayRoute::of(self))
        route->close(std::any(saved.value()));
}

// Asks for confirmation and then deletes through the editor. A form for a new item has nothing to
// delete and returns at once.
QCoro::Task<void> CatalogItemForm::deleteItem()
{
    if (!m_item)
        co_return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const CatalogItem item = *m_item;
    auto action = [this, item] { return containerOf(this).read(catalogEditorProvider.notifier()).deleteItem(item); };
    const ConfirmTexts question{.title = texts.commonDeleteTitle(item.name()),
                                .message = texts.catalogDeleteMessage(),
                                .confirmLabel = texts.commonDelete(),
                                .destructive = true};
    // The form shows the editor's failure in its banner. A deleted item closes the form; the
    // message stands on the page beneath.
    const ActionReport<Unit> report = closingForm<Unit>(
        this, {.done = [this](const Unit &) { return AppLocalizations::of(this).catalogItemDeleted(); }},
        FormCloses::withNone);
    QCoro::Task<void> asking = confirmAndRun(this, std::move(action), question, report);
    co_await std::move(asking);
}

// Takes the form as a QPointer and tests it both before and after the wait. If the form or its
// container is gone at the start there is nothing to save, and that counts as success.
QCoro::Task<Result<Unit>> CatalogItemForm::savePhotos(QPointer<CatalogItemForm> form, QList<MediaItem> photos)
{
    if (!form || !form->m_item)
        co_return Ok{Unit{}};
    ProviderContainer *container = findContainer(form);
    if (!container)
        co_return Ok{Unit{}};
    CatalogEditor &editor = container->read(catalogEditorProvider.notifier());
    const CatalogItem item = *form->m_item;
    const Outcome<CatalogItem> result = co_await editor.setImages(item, photos);
    // A save that did not run is not reported as a failure: the gallery gets Ok and the form's
    // photos stay as they were.
    if (!result.ran())
        co_return Ok{Unit{}};
    if (result.isErr())
        co_return Err{result.failure()};
    if (form) {
        // The list in the result replaces the one that was sent, in the item, in m_photos and in
        // the gallery alike. Without this the next save would start from an outdated item.
        form->m_item->images = result.value().images;
        form->m_photos = result.value().images;
        form->m_gallery->setPhotos(form->m_photos);
    }
    co_return Ok{Unit{}};
}

// Sets the texts that depend on the language. It can run before the fields exist, when a language
// change comes early; then only the title and the buttons are set. Fields made for some kinds only
// are tested one by one.
void CatalogItemForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(m_initial ? texts.catalogEditItem() : CatalogLabels::catalogNewItemLabel(texts, m_kind));
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    if (m_initial)
        setDeleteLabel(texts.commonDelete());
    if (!m_name)
        return;
    // Setting the choices again passes the current unit too, so a language change keeps the
    // selection.
    m_unitField->setItems<PricingUnit>(allowedUnits(m_kind), m_unit, CatalogLabels::pricingUnit(texts),
                                       [this](const PricingUnit &unit) {
                                           m_fields->edited({CatalogFields::priceUnit});
                                           m_unit = unit;
                                           // The index is looked up in the same list that filled
                                           // the field, which keeps the two in step. The hall
                                           // prices are told as well, because they show the unit.
                                           m_unitField->setCurrentIndex(int(allowedUnits(m_kind).indexOf(unit)));
                                           if (m_hallsEditor)
                                               m_hallsEditor->setUnit(unit);
                                       });
    if (m_cost)
        m_cost->setHelpText(texts.catalogFieldCostHelp());
    if (m_includedEditor) {
        m_includedEditor->setLabel(texts.catalogFieldIncluded());
        m_includedEditor->setHint(texts.catalogFieldIncludedHint());
        m_includedEditor->setAddTooltip(texts.catalogAdd());
        m_includedEditor->setDeleteTooltip([&texts](const QString &line) { return texts.commonRemoveItem(line); });
    }
    if (m_limitGuests) {
        m_limitGuests->setTitle(texts.catalogFieldLimitGuests());
        m_limitGuests->setSubtitle(texts.catalogFieldLimitGuestsHelp());
    }
    if (m_providerTabs) {
        m_providerLabel->setText(texts.catalogFieldProvidedBy());
        // The selected tab is noted before the tabs are replaced and set again afterwards, so the
        // choice of provider survives a language change.
        const int selected = m_providerTabs->selectedIndex();
        m_providerTabs->setTabs({{texts.catalogProviderInHouse(), AppIcon()}, {texts.catalogProviderPartner(), AppIcon()}});
        m_providerTabs->setSelectedIndex(selected);
        m_partner->setHint(texts.catalogFieldVendorHint());
    }
    if (m_quantity)
        m_quantity->setHelpText(texts.catalogFieldQuantityHelp());
    m_activeSwitch->setTitle(texts.catalogFieldActive());
    m_activeSwitch->setSubtitle(texts.catalogFieldActiveHelp());
    m_linkSwitch->setTitle(texts.catalogFieldBookingLink());
    m_linkSwitch->setSubtitle(texts.catalogFieldBookingLinkHelp());
    if (m_photosHeading)
        m_photosHeading->setText(texts.catalogPhotos());
    // Labels of bound fields come from the text getters given to bind, so the binder renews them
    // itself.
    m_fields->retranslate();
}

void CatalogItemForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
