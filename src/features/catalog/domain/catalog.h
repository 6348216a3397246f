#pragma once

// What a venue sells beside the hall itself: food menus, drinks packages, services (its own or a
// partner's), packages that bundle other items, and equipment. Every item belongs to one venue, has
// one kind and a pricing unit the kind allows, a client price in every hall that offers it (with
// the prices of its extras there), the details of its kind, availability flags and, for members
// who may see costs, its cost and supplier.
//
// The records are plain values that other modules build directly too (the public booking flow from
// a link's public items, bookings from the items they list).

#include "core/failure.h"
#include "core/guest_range.h"
#include "core/media_item.h"
#include "core/money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>

namespace velmora {

// What an item is; the wire numbers are the positions 0 to 4.
enum class CatalogKind { food, drinks, services, packages, equipment };
// What one price covers: a fixed price, one guest, one hour or one piece.
enum class PricingUnit { flat, perGuest, perHour, perUnit };
// Who delivers a service.
enum class ServiceProvider { inHouse, partner };

// Every kind in its order (the catalog's tabs).
const QList<CatalogKind> &allCatalogKinds();
// The units an item of `kind` may be priced in, in the order the item form offers them; the first
// is the unit of a new item of that kind.
const QList<PricingUnit> &allowedUnits(CatalogKind kind);
// The units an extra may be priced in: flat, then per guest.
const QList<PricingUnit> &extraUnits();

// "CatalogKind.food", "PricingUnit.perGuest", "ServiceProvider.inHouse".
QString toString(CatalogKind kind);
QString toString(PricingUnit unit);
QString toString(ServiceProvider provider);

// An amount with what it covers.
struct Price {
    Money money;
    PricingUnit unit = PricingUnit::flat;

    friend bool operator==(const Price &, const Price &) = default;
};

// The prices of an item's extras in one hall, by the extra's name exactly as the item holds it, in
// the order they were first set. Setting a name again replaces its price and keeps its place.
class ExtraPrices {
public:
    using Entry = std::pair<QString, Money>;

    ExtraPrices() = default;
    ExtraPrices(std::initializer_list<Entry> entries);

    void set(const QString &name, const Money &price);
    std::optional<Money> value(const QString &name) const;
    bool contains(const QString &name) const { return value(name).has_value(); }
    const QList<Entry> &entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    friend bool operator==(const ExtraPrices &, const ExtraPrices &) = default;

private:
    QList<Entry> m_entries;
};

// The client price of an item in one hall of its venue, per the item's unit, with the prices of
// its extras there, each per the extra's own unit.
struct HallPrice {
    QString hallId;
    Money money;
    ExtraPrices extras;

    friend bool operator==(const HallPrice &, const HallPrice &) = default;
};

// An optional extra a client may add to a food or drinks item. Its money is what is written for an
// extra that no hall prices; hall prices carry the amounts otherwise.
struct CatalogExtra {
    QString name;
    Price price; // flat or per guest

    friend bool operator==(const CatalogExtra &, const CatalogExtra &) = default;
};

// The details of each kind.
struct FoodSpecifics {
    static constexpr CatalogKind kind = CatalogKind::food;
    QStringList included; // the menu lines
    QList<CatalogExtra> extras;
    std::optional<GuestRange> guests; // the party sizes the menu is sold for

    friend bool operator==(const FoodSpecifics &, const FoodSpecifics &) = default;
};

struct DrinkSpecifics {
    static constexpr CatalogKind kind = CatalogKind::drinks;
    QStringList included;
    QList<CatalogExtra> extras;

    friend bool operator==(const DrinkSpecifics &, const DrinkSpecifics &) = default;
};

struct ServiceSpecifics {
    static constexpr CatalogKind kind = CatalogKind::services;
    ServiceProvider serviceProvider = ServiceProvider::inHouse;
    std::optional<QString> partnerName; // the partner that delivers it

    friend bool operator==(const ServiceSpecifics &, const ServiceSpecifics &) = default;
};

struct PackageSpecifics {
    static constexpr CatalogKind kind = CatalogKind::packages;
    QStringList componentIds; // the catalog items the package bundles
    QStringList included;
    std::optional<GuestRange> guests;

    friend bool operator==(const PackageSpecifics &, const PackageSpecifics &) = default;
};

struct EquipmentSpecifics {
    static constexpr CatalogKind kind = CatalogKind::equipment;
    int quantity = 0; // how many pieces the venue has

    friend bool operator==(const EquipmentSpecifics &, const EquipmentSpecifics &) = default;
};

// The part of an item that depends on its kind: exactly one of the five.
using CatalogSpecifics =
    std::variant<FoodSpecifics, DrinkSpecifics, ServiceSpecifics, PackageSpecifics, EquipmentSpecifics>;

// The kind of the specifics held.
CatalogKind kindOf(const CatalogSpecifics &specifics);
// The extras of food and drinks; empty for the other kinds.
QList<CatalogExtra> extrasOf(const CatalogSpecifics &specifics);

// The editable part of an item.
struct CatalogItemDetails {
    QString name;
    QString description; // empty when there is none
    // Its unit is the item's pricing unit. Items priced per hall carry their amounts in `hallPrices`
    // (the item form builds this price with a zero amount).
    Price price;
    QList<HallPrice> hallPrices; // one per hall that offers the item, none when no hall does
    CatalogSpecifics specifics;
    bool isActive = true; // an inactive item stays in the catalog, marked inactive
    // Whether customers may choose it when they book through a link; absent: the kind's default.
    std::optional<bool> onBookingLink;
    // What the business pays for it, per the same unit as the client price.
    std::optional<Money> cost;
    QString supplier; // whom the business pays; empty when nobody
    // True only when a member who may see costs (the expenses permission) built the details: only
    // then does a save send the cost and the supplier. Details read from the backend carry false.
    bool costAccess = false;

    CatalogKind kind() const { return kindOf(specifics); }
    // `onBookingLink` when set; otherwise true for packages, food and drinks.
    bool showsOnBookingLink() const;

    // The rules checked before a save; null when every rule holds. Keys: name, description, price,
    // cost, supplier, priceUnit, "hallPrices.<i>.hallId", "hallPrices.<i>.price",
    // "hallPrices.<i>.extras", quantity, componentIds, minGuests, maxGuests, partnerName,
    // "extras.<i>.name", "extras.<i>.priceUnit". One reason per key, the first one found.
    ValidationFailurePtr validate() const;

    friend bool operator==(const CatalogItemDetails &, const CatalogItemDetails &) = default;
};

// A saved item.
struct CatalogItem {
    QString id;
    CatalogItemDetails details;
    // The first is the cover. Changed only through `UpdateCatalogImages`, never with the details.
    QList<MediaItem> images;

    const QString &name() const { return details.name; }
    CatalogKind kind() const { return details.kind(); }

    // Media items compare by id alone; a new address of the same photo must show too.
    friend bool operator==(const CatalogItem &a, const CatalogItem &b);
};

// The most photos one catalog item may have.
inline constexpr int catalogMaxPhotos = 10;
// Limits of the item rules.
inline constexpr int catalogNameMaxLength = 80;
inline constexpr int catalogDescriptionMaxLength = 2000;
inline constexpr int catalogSupplierMaxLength = 100;
inline constexpr int catalogPartnerMaxLength = 80;
inline constexpr int catalogExtraNameMaxLength = 80;
inline constexpr int catalogMaxQuantity = 100000;

// The keys of a catalog item's fields in validation failures, the item form's fields. A hall
// price is keyed by its position among the hall prices, an extra by its position among the extras
// ("hallPrices.1.extras.0.price", "extras.2.name").
namespace CatalogFields {
inline const QString name = QStringLiteral("name");
inline const QString description = QStringLiteral("description");
inline const QString price = QStringLiteral("price");
inline const QString priceUnit = QStringLiteral("priceUnit");
inline const QString cost = QStringLiteral("cost");
inline const QString supplier = QStringLiteral("supplier");
inline const QString minGuests = QStringLiteral("minGuests");
inline const QString maxGuests = QStringLiteral("maxGuests");
inline const QString partnerName = QStringLiteral("partnerName");
inline const QString componentIds = QStringLiteral("componentIds");
inline const QString quantity = QStringLiteral("quantity");
inline const QString hallPrices = QStringLiteral("hallPrices");
inline const QString extras = QStringLiteral("extras");
QString hallId(qsizetype hall);
QString hallPrice(qsizetype hall);
QString hallExtras(qsizetype hall);
QString hallExtraPrice(qsizetype hall, qsizetype extra);
QString extraName(qsizetype extra);
QString extraUnit(qsizetype extra);
} // namespace CatalogFields

} // namespace velmora
