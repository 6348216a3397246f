#pragma once

// The wire forms of catalog items, as the backend's answers carry them. They live in the data layer
// only; `CatalogMapper` turns them into the domain records.

#include "core/guest_range.h"
#include "core/media_item.h"
#include "features/catalog/domain/catalog.h"
#include "network/wire_enum.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace velmora {

// "CatalogKind": food 0, drinks 1, services 2, packages 3, equipment 4; no fallback.
const WireEnum<CatalogKind> &catalogKindWire();
// "PricingUnit": flat 0, perGuest 1, perHour 2, perUnit 3; no fallback.
const WireEnum<PricingUnit> &pricingUnitWire();
// "ServiceProvider": inHouse 0, partner 1; no fallback.
const WireEnum<ServiceProvider> &serviceProviderWire();

// An amount in major units with its unit.
struct PriceModel {
    double price = 0;
    PricingUnit unit = PricingUnit::flat;
};

struct ExtraModel {
    QString name;
    PriceModel price;

    // Nothing when the extra's "price_unit" is missing, null or a position without a value (the
    // name and the price are then not read); otherwise "name" must be a text and "price" a number.
    static std::optional<ExtraModel> fromJson(const QJsonObject &json);
};

struct HallPriceModel {
    QString hallId;
    double price = 0;
    // By name in the order first given; a later extra of the same name replaces the earlier price.
    QList<std::pair<QString, double>> extras;

    static HallPriceModel fromJson(const QJsonObject &json);
};

// An item object: the one under "catalog_item" of a write's answer and each of "catalog_items".
struct CatalogItemModel {
    QString id;
    QString venueId;
    CatalogKind kind = CatalogKind::food;
    QString name;
    QString description; // empty for null or missing
    PriceModel price;
    bool isActive = true;
    std::optional<bool> onBookingLink;
    QList<MediaItem> images;
    QStringList includedItems;
    QList<ExtraModel> extras;
    std::optional<GuestRange> guests; // only when both ends came
    std::optional<ServiceProvider> serviceProvider;
    std::optional<QString> partnerName;
    QStringList componentIds;
    std::optional<int> quantity;
    QList<HallPriceModel> hallPrices;
    std::optional<double> cost;
    QString supplier; // empty for null or missing

    // Nothing when the item holds a value this client does not know: a missing or unknown kind or
    // price unit, an extra that reads as nothing, or a "service_provider" at a position without a
    // value. Those are read first; the other keys are read only for an item that is kept, and a
    // value of the wrong type among them throws the readers' ContractException.
    static std::optional<CatalogItemModel> fromJson(const QJsonObject &json);
};

} // namespace velmora
