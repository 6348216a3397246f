/*
 * Builds sample items in two shapes, JSON answers and CatalogItemDetails values. The JSON builders
 * start from itemJson, which holds a default for each key, and overwrite what their kind needs;
 * the details builders fill an empty value and choose its specifics. Amounts differ between the
 * shapes: 285.5 in an answer is 28550 in the details, counted in hundredths of a riyal. Each
 * builder returns a new value, so a test can change its copy freely.
 */
#pragma once

// Catalog items as the backend sends them and as the item form builds them, shared by the tests of
// the catalog.

#include "features/catalog/domain/catalog.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaType>

namespace velmora::test {

// The last number is the count of decimal places, so the same Money amount means different sums:
// 12345 is 123.45 in sar and 12.345 in kwd.
inline const Currency sar{QStringLiteral("SAR"), QStringLiteral("ر.س"), 2};
inline const Currency kwd{QStringLiteral("KWD"), QStringLiteral("د.ك"), 3};

// An enumeration value as answers carry it.
inline QJsonObject lookup(int position)
{
    return QJsonObject{{"id", position}, {"name", QStringLiteral("#%1").arg(position)}};
}

// The keys every item answer has, for the kind and unit given.
inline QJsonObject itemJson(const QString &id, int kind, int unit)
{
    // QJsonValue() is a JSON null, so those keys are present without a value, which differs from a
    // missing key. The callers' insert replaces a default that is already there.
    return QJsonObject{
        {"id", id},
        {"venue_id", "ven-palace"},
        {"kind", lookup(kind)},
        {"name", "Item " + id},
        {"description", "About " + id},
        {"price", 100},
        {"price_unit", lookup(unit)},
        {"is_active", true},
        {"on_booking_link", QJsonValue()},
        {"images", QJsonArray{}},
        {"included_items", QJsonArray{}},
        {"extras", QJsonArray{}},
        {"min_guests", QJsonValue()},
        {"max_guests", QJsonValue()},
        {"service_provider", QJsonValue()},
        {"partner_name", QJsonValue()},
        {"component_ids", QJsonArray{}},
        {"quantity", QJsonValue()},
        {"hall_prices", QJsonArray{}},
        {"cost", QJsonValue()},
        {"supplier", QJsonValue()},
    };
}

// A per-guest menu with two extras, priced in two halls; its first hall names one extra twice.
inline QJsonObject foodJson(const QString &id)
{
    QJsonObject item = itemJson(id, 0, 1);
    item.insert("name", "Royal Dinner");
    item.insert("description", QJsonValue());
    item.insert("price", 240);
    item.insert("images", QJsonArray{QJsonObject{{"id", "m1"}, {"url", "https://media.example/m1.jpg"}, {"thumbnail_url", QJsonValue()}}});
    item.insert("included_items", QJsonArray{"Kabsa", "Grills"});
    item.insert("extras", QJsonArray{QJsonObject{{"name", "Ouzi"}, {"price", 40}, {"price_unit", lookup(1)}},
                                     QJsonObject{{"name", "Kunafa"}, {"price", 2800}, {"price_unit", lookup(0)}}});
    item.insert("min_guests", 100);
    item.insert("max_guests", 600);
    // The crystal hall asks 285.5 against the item's own 240. Its Ouzi appears at 45 and again at
    // 50; foodDetails has 5000 for that hall, which agrees with the later entry.
    item.insert("hall_prices",
                QJsonArray{QJsonObject{{"hall_id", "hall-crystal"},
                                       {"price", 285.5},
                                       {"extras", QJsonArray{QJsonObject{{"name", "Ouzi"}, {"price", 45}},
                                                             QJsonObject{{"name", "Kunafa"}, {"price", 3500}},
                                                             QJsonObject{{"name", "Ouzi"}, {"price", 50}}}}},
                           QJsonObject{{"hall_id", "hall-pearl"},
                                       {"price", 240},
                                       {"extras", QJsonArray{QJsonObject{{"name", "Ouzi"}, {"price", 40}},
                                                             QJsonObject{{"name", "Kunafa"}, {"price", 2800}}}}}});
    return item;
}

inline QJsonObject drinksJson(const QString &id)
{
    return itemJson(id, 1, 1);
}

// A partner's flat-priced service, hidden from booking links.
inline QJsonObject serviceJson(const QString &id)
{
    QJsonObject item = itemJson(id, 2, 0);
    item.insert("service_provider", lookup(1));
    item.insert("partner_name", "Lens & Light");
    // An explicit false, unlike the null that itemJson gives.
    item.insert("on_booking_link", false);
    return item;
}

inline QJsonObject packageJson(const QString &id)
{
    QJsonObject item = itemJson(id, 3, 1);
    item.insert("component_ids", QJsonArray{"f1", "d1", "s1"});
    item.insert("min_guests", 250);
    // A fraction where guests are whole numbers; packageDetails has 600 for the same bound.
    item.insert("max_guests", 600.9);
    return item;
}

inline QJsonObject equipmentJson(const QString &id)
{
    QJsonObject item = itemJson(id, 4, 3);
    item.insert("quantity", 40);
    // The price has three decimals, one more than sar holds, and the hall entry has no extras key
    // at all, unlike those in foodJson.
    item.insert("hall_prices", QJsonArray{QJsonObject{{"hall_id", "h1"}, {"price", 12.345}}});
    return item;
}

// The ids of items, in order.
inline QStringList idsOf(const QList<CatalogItem> &items)
{
    QStringList ids;
    for (const CatalogItem &item : items)
        ids.append(item.id);
    return ids;
}

// The details the item form builds: a zero own price, the amounts in the hall prices.
inline CatalogItemDetails foodDetails()
{
    CatalogItemDetails details;
    details.name = QStringLiteral("Royal Dinner");
    details.price = Price{Money(0, sar), PricingUnit::perGuest};
    // Each hall prices both extras by the exact names in the specifics below. Renaming an extra in
    // a test means adding its price to both halls too, or validate reports the halls first.
    details.hallPrices = {HallPrice{"hall-crystal", Money(28550, sar), {{"Ouzi", Money(5000, sar)}, {"Kunafa", Money(350000, sar)}}},
                          HallPrice{"hall-pearl", Money(24000, sar), {{"Ouzi", Money(4000, sar)}, {"Kunafa", Money(280000, sar)}}}};
    details.specifics = FoodSpecifics{{"Kabsa", "Grills"},
                                      {CatalogExtra{"Ouzi", Price{Money(0, sar), PricingUnit::perGuest}},
                                       CatalogExtra{"Kunafa", Price{Money(0, sar), PricingUnit::flat}}},
                                      GuestRange{100, 600}};
    return details;
}

inline CatalogItemDetails serviceDetails(ServiceProvider provider, std::optional<QString> partner)
{
    // The partner is stored as given, with no check against the provider, so tests can build a
    // partner service whose name is missing or blank.
    CatalogItemDetails details;
    details.name = QStringLiteral("Photography");
    details.price = Price{Money(0, sar), PricingUnit::flat};
    details.hallPrices = {HallPrice{"h1", Money(850000, sar), {}}};
    details.specifics = ServiceSpecifics{provider, std::move(partner)};
    return details;
}

inline CatalogItemDetails packageDetails()
{
    CatalogItemDetails details;
    details.name = QStringLiteral("Royal Wedding");
    details.price = Price{Money(0, sar), PricingUnit::perGuest};
    details.hallPrices = {HallPrice{"h1", Money(52000, sar), {}}};
    // Two different components, enough for validate to accept the package unchanged.
    details.specifics = PackageSpecifics{{"f1", "d1"}, {"Cake"}, GuestRange{250, 600}};
    return details;
}

inline CatalogItemDetails equipmentDetails(int quantity)
{
    // Takes quantities outside the accepted range as well, so the same builder serves the rows for
    // 0 and 100001.
    CatalogItemDetails details;
    details.name = QStringLiteral("Chairs");
    details.price = Price{Money(0, sar), PricingUnit::perUnit};
    details.hallPrices = {HallPrice{"h1", Money(1200, sar), {}}};
    details.specifics = EquipmentSpecifics{quantity};
    return details;
}

} // namespace velmora::test

// Lets Qt Test carry the details in a data column. The macro has to stand outside the namespace,
// with the type's full name.
Q_DECLARE_METATYPE(velmora::CatalogItemDetails)
