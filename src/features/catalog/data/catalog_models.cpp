/*
 * Turns the backend's JSON for catalog items into wire models. The item reader works in two
 * stages: it first reads the kind, price unit, extras and service provider, which decide whether
 * the item can be shown, and returns nothing if one of them is unknown; only then does it fill the
 * model from the other keys. Extras and hall prices have their own readers, called from the item
 * reader. The enum tables at the top are shared by these readers, and amounts stay plain doubles
 * here, without a currency.
 */
#include "features/catalog/data/catalog_models.h"

#include "network/json_read.h"
#include "network/wire_values.h"

#include <algorithm>

namespace velmora {

// The position in the lists is the wire number, so the names and the values must keep the same
// order as each other and as the backend. Drinks at position 1, for example, is read and written
// as 1. The table is built on the first call and lives until the program ends, so the reference
// may be kept.
const WireEnum<CatalogKind> &catalogKindWire()
{
    static const WireEnum<CatalogKind> table(
        QStringLiteral("CatalogKind"), QStringLiteral("CatalogKind"),
        {QStringLiteral("food"), QStringLiteral("drinks"), QStringLiteral("services"), QStringLiteral("packages"),
         QStringLiteral("equipment")},
        {CatalogKind::food, CatalogKind::drinks, CatalogKind::services, CatalogKind::packages, CatalogKind::equipment});
    return table;
}

const WireEnum<PricingUnit> &pricingUnitWire()
{
    static const WireEnum<PricingUnit> table(
        QStringLiteral("PricingUnit"), QStringLiteral("PricingUnit"),
        {QStringLiteral("flat"), QStringLiteral("perGuest"), QStringLiteral("perHour"), QStringLiteral("perUnit")},
        {PricingUnit::flat, PricingUnit::perGuest, PricingUnit::perHour, PricingUnit::perUnit});
    return table;
}

const WireEnum<ServiceProvider> &serviceProviderWire()
{
    static const WireEnum<ServiceProvider> table(QStringLiteral("ServiceProvider"), QStringLiteral("ServiceProvider"),
                                                 {QStringLiteral("inHouse"), QStringLiteral("partner")},
                                                 {ServiceProvider::inHouse, ServiceProvider::partner});
    return table;
}

std::optional<ExtraModel> ExtraModel::fromJson(const QJsonObject &json)
{
    // The unit is read first and has no default: taking an unknown unit as flat would show a
    // per-guest price as a fixed one.
    const std::optional<PricingUnit> unit = JsonRead::wireIfKnown(json, u"price_unit", pricingUnitWire());
    if (!unit)
        return std::nullopt;
    ExtraModel model;
    model.name = JsonRead::str(json, u"name");
    model.price = PriceModel{JsonRead::number(json, u"price"), *unit};
    return model;
}

HallPriceModel HallPriceModel::fromJson(const QJsonObject &json)
{
    HallPriceModel model;
    model.hallId = JsonRead::str(json, u"hall_id");
    model.price = JsonRead::number(json, u"price");
    for (const QJsonObject &extra : JsonRead::objects(json, u"extras")) {
        const QString name = JsonRead::str(extra, u"name");
        const double price = JsonRead::number(extra, u"price");
        // Extras are matched by exact name, so each name ends up in the list once. Cake 5, Tea 2,
        // Cake 7 becomes Cake 7, Tea 2: the last price wins and the first place is kept.
        auto same = std::find_if(model.extras.begin(), model.extras.end(),
                                 [&name](const std::pair<QString, double> &entry) { return entry.first == name; });
        if (same != model.extras.end())
            same->second = price;
        else
            model.extras.append({name, price});
    }
    return model;
}

std::optional<CatalogItemModel> CatalogItemModel::fromJson(const QJsonObject &json)
{
    // What decides whether this client can show the item at all, read before anything else.
    const std::optional<CatalogKind> kind = JsonRead::wireIfKnown(json, u"kind", catalogKindWire());
    if (!kind)
        return std::nullopt;
    const std::optional<PricingUnit> unit = JsonRead::wireIfKnown(json, u"price_unit", pricingUnitWire());
    if (!unit)
        return std::nullopt;
    QList<ExtraModel> extras;
    for (const QJsonObject &object : JsonRead::objects(json, u"extras")) {
        std::optional<ExtraModel> extra = ExtraModel::fromJson(object);
        // One unreadable extra drops the whole item, so an item is never shown with part of its
        // extras silently missing.
        if (!extra)
            return std::nullopt;
        extras.append(std::move(*extra));
    }
    // wireIfKnown gives nothing both for an absent provider and for an unknown one, so the raw
    // value is needed to tell them apart. Missing or null keeps the item with no provider set; a
    // value that is present but not in the table rejects it.
    const QJsonValue provider = JsonRead::value(json, u"service_provider");
    const std::optional<ServiceProvider> serviceProvider =
        JsonRead::wireIfKnown(json, u"service_provider", serviceProviderWire());
    if (!provider.isNull() && !provider.isUndefined() && !serviceProvider)
        return std::nullopt;

    CatalogItemModel model;
    model.kind = *kind;
    model.extras = std::move(extras);
    model.serviceProvider = serviceProvider;
    const std::optional<int> fewest = JsonRead::countOrNull(json, u"min_guests");
    const std::optional<int> most = JsonRead::countOrNull(json, u"max_guests");
    // A single end is dropped: a minimum of 50 without a maximum leaves the range unset.
    if (fewest && most)
        model.guests = GuestRange{*fewest, *most};
    model.id = JsonRead::str(json, u"id");
    model.venueId = JsonRead::str(json, u"venue_id");
    model.name = JsonRead::str(json, u"name");
    model.description = JsonRead::strOrNull(json, u"description").value_or(QString());
    model.price = PriceModel{JsonRead::number(json, u"price"), *unit};
    model.isActive = JsonRead::boolean(json, u"is_active");
    // Null or missing leaves the flag unset, which is not the same as false: an unset flag lets
    // the kind's default decide, a stored false does not.
    const QJsonValue onLink = JsonRead::value(json, u"on_booking_link");
    if (!onLink.isNull() && !onLink.isUndefined())
        model.onBookingLink = JsonRead::boolean(json, u"on_booking_link");
    model.images = WireValues::media(json, u"images");
    model.includedItems = JsonRead::strings(json, u"included_items");
    model.partnerName = JsonRead::strOrNull(json, u"partner_name");
    model.componentIds = JsonRead::strings(json, u"component_ids");
    // Quantity and cost stay optional, so that a value that was not sent can be told from a real
    // 0.
    model.quantity = JsonRead::countOrNull(json, u"quantity");
    for (const QJsonObject &hallPrice : JsonRead::objects(json, u"hall_prices"))
        model.hallPrices.append(HallPriceModel::fromJson(hallPrice));
    model.cost = JsonRead::numberOrNull(json, u"cost");
    model.supplier = JsonRead::strOrNull(json, u"supplier").value_or(QString());
    return model;
}

} // namespace velmora
