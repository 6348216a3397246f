/*
 * Converts catalog items between their wire models and the domain, in both directions. Reading
 * picks the specifics by the model's kind through `SpecificsOf`; writing visits the specifics with
 * `SpecificsWriter`, which adds its fields to the body `detailsToJson` has begun. A venue id marks
 * a new item and its absence an update, and this decides how empty values are written: left out
 * for a new item, sent as empty texts on an update so that they clear the old ones. Hall prices
 * take precedence over the item's own price when the general price is written.
 */
#include "features/catalog/data/catalog_mapper.h"

#include "network/wire_values.h"

#include <QJsonArray>

namespace velmora {

namespace {

// Amounts of an answer in the organization's currency; one below zero or too large for Money breaks
// the answer.
Money catalogAmount(double major, const char *key, const Currency &currency)
{
    return WireValues::priceFromMajor(major, QLatin1String(key), currency);
}

// Holds only references, so it is made and called in one expression while the model and currency
// are alive.
struct SpecificsOf {
    const CatalogItemModel &model;
    const Currency &currency;

    QList<CatalogExtra> extras() const
    {
        QList<CatalogExtra> read;
        read.reserve(model.extras.size());
        for (const ExtraModel &extra : model.extras)
            read.append(CatalogExtra{extra.name, Price{catalogAmount(extra.price.price, "price", currency), extra.price.unit}});
        return read;
    }

    // Takes just the fields that belong to the kind; guests given for drinks, for example, are not
    // carried over. A service without a provider counts as in-house, and equipment without a
    // quantity as 0.
    CatalogSpecifics operator()() const
    {
        switch (model.kind) {
        case CatalogKind::food: return FoodSpecifics{model.includedItems, extras(), model.guests};
        case CatalogKind::drinks: return DrinkSpecifics{model.includedItems, extras()};
        case CatalogKind::services:
            return ServiceSpecifics{model.serviceProvider.value_or(ServiceProvider::inHouse), model.partnerName};
        case CatalogKind::packages: return PackageSpecifics{model.componentIds, model.includedItems, model.guests};
        case CatalogKind::equipment: return EquipmentSpecifics{model.quantity.value_or(0)};
        }
        // Reached only if the kind holds a value none of the cases names.
        return FoodSpecifics{};
    }
};

} // namespace

CatalogItem CatalogMapper::toDomain(const CatalogItemModel &model, const Currency &currency) const
{
    CatalogItemDetails details;
    details.name = model.name;
    details.description = model.description;
    details.price = Price{catalogAmount(model.price.price, "price", currency), model.price.unit};
    details.hallPrices.reserve(model.hallPrices.size());
    for (const HallPriceModel &hallPrice : model.hallPrices) {
        ExtraPrices extras;
        // Hall extras are kept by name, and writing finds them again by the same name in the
        // item's list of extras.
        for (const auto &[name, price] : hallPrice.extras)
            extras.set(name, catalogAmount(price, "price", currency));
        details.hallPrices.append(HallPrice{hallPrice.hallId, catalogAmount(hallPrice.price, "price", currency), extras});
    }
    details.specifics = SpecificsOf{model, currency}();
    details.isActive = model.isActive;
    details.onBookingLink = model.onBookingLink;
    // An absent cost stays unset, which differs from a cost of zero.
    if (model.cost)
        details.cost = catalogAmount(*model.cost, "cost", currency);
    details.supplier = model.supplier;
    // While this stays false, `detailsToJson` leaves the cost and supplier out of the body, even
    // though both were read here.
    details.costAccess = false;
    return CatalogItem{model.id, std::move(details), model.images};
}

// ---------------------------------------------------------------------------------------------

namespace {

// The smallest amount of a list, the first of equal ones; none for an empty list.
std::optional<Money> lowest(const QList<Money> &amounts)
{
    std::optional<Money> least;
    for (const Money &amount : amounts) {
        // Only the amounts are compared, so the list must be in one currency.
        if (!least || amount.amount() < least->amount())
            least = amount;
    }
    return least;
}

// Trims each line and drops the blank ones: " Tea ", "  " and "Cake" become "Tea" and "Cake". If
// nothing remains, the result is an empty array, which the callers still write.
QJsonArray includedLines(const QStringList &lines)
{
    QJsonArray written;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            written.append(trimmed);
    }
    return written;
}

// An extra's general price is the lowest that any hall asks for it, and its own price only when no
// hall has one. With an own price of 10 and hall prices of 12 and 9 it is written as 9; without
// hall prices, as 10.
QJsonArray extrasToJson(const QList<CatalogExtra> &extras, const QList<HallPrice> &hallPrices)
{
    QJsonArray written;
    for (const CatalogExtra &extra : extras) {
        QList<Money> prices;
        for (const HallPrice &hallPrice : hallPrices) {
            // Looked up by the name as it stands; trimming it first could miss the hall's entry.
            // Only the written name is trimmed.
            if (const std::optional<Money> price = hallPrice.extras.value(extra.name))
                prices.append(*price);
        }
        const Money price = lowest(prices).value_or(extra.price.money);
        written.append(QJsonObject{{QStringLiteral("name"), extra.name.trimmed()},
                                   {QStringLiteral("price"), WireValues::moneyToWire(price)},
                                   {QStringLiteral("price_unit"), pricingUnitWire().toWire(extra.price.unit)}});
    }
    return written;
}

// Hall extras are written only for food and drinks that have extras, in the item's order of extras.
QJsonArray hallPricesToJson(const QList<HallPrice> &hallPrices, const QList<CatalogExtra> &extras, bool withExtras)
{
    QJsonArray written;
    for (const HallPrice &hallPrice : hallPrices) {
        QJsonObject hall{{QStringLiteral("hall_id"), hallPrice.hallId},
                         {QStringLiteral("price"), WireValues::moneyToWire(hallPrice.money)}};
        // With extras, the key is written even when this hall prices none of them, as an empty
        // array; an extra without a price here is skipped, not written as zero.
        if (withExtras) {
            QJsonArray hallExtras;
            for (const CatalogExtra &extra : extras) {
                if (const std::optional<Money> price = hallPrice.extras.value(extra.name))
                    hallExtras.append(QJsonObject{{QStringLiteral("name"), extra.name.trimmed()},
                                                  {QStringLiteral("price"), WireValues::moneyToWire(*price)}});
            }
            hall.insert(QStringLiteral("extras"), hallExtras);
        }
        written.append(hall);
    }
    return written;
}

// "min_guests" and "max_guests": the range, or on update two empty texts that clear it.
void writeGuests(QJsonObject &body, const std::optional<GuestRange> &guests, bool update)
{
    // A new item without a range gets neither key.
    if (guests) {
        body.insert(QStringLiteral("min_guests"), guests->minGuests);
        body.insert(QStringLiteral("max_guests"), guests->maxGuests);
    } else if (update) {
        body.insert(QStringLiteral("min_guests"), QString());
        body.insert(QStringLiteral("max_guests"), QString());
    }
}

// One overload for each kind of specifics; `std::visit` does not compile if an alternative has
// none, so a new kind must be added here as well. The body is a reference and is filled in place.
struct SpecificsWriter {
    QJsonObject &body;
    const QList<HallPrice> &hallPrices;
    bool update;

    void operator()(const FoodSpecifics &food) const
    {
        body.insert(QStringLiteral("included_items"), includedLines(food.included));
        body.insert(QStringLiteral("extras"), extrasToJson(food.extras, hallPrices));
        writeGuests(body, food.guests, update);
    }
    void operator()(const DrinkSpecifics &drinks) const
    {
        body.insert(QStringLiteral("included_items"), includedLines(drinks.included));
        body.insert(QStringLiteral("extras"), extrasToJson(drinks.extras, hallPrices));
    }
    void operator()(const ServiceSpecifics &service) const
    {
        body.insert(QStringLiteral("service_provider"), serviceProviderWire().toWire(service.serviceProvider));
        // The partner's name goes out only for a partner service, as an empty text if it is not
        // set; for other providers the key is left out, also on an update.
        if (service.serviceProvider == ServiceProvider::partner)
            body.insert(QStringLiteral("partner_name"), service.partnerName.value_or(QString()).trimmed());
    }
    void operator()(const PackageSpecifics &package) const
    {
        body.insert(QStringLiteral("component_ids"), QJsonArray::fromStringList(package.componentIds));
        body.insert(QStringLiteral("included_items"), includedLines(package.included));
        writeGuests(body, package.guests, update);
    }
    void operator()(const EquipmentSpecifics &equipment) const
    {
        body.insert(QStringLiteral("quantity"), equipment.quantity);
    }
};

} // namespace

// The texts are trimmed here on the way out, so `details` may hold them as they were typed.
QJsonObject CatalogMapper::detailsToJson(const CatalogItemDetails &details, const std::optional<QString> &venueId) const
{
    const bool update = !venueId;
    QJsonObject body;
    if (venueId)
        body.insert(QStringLiteral("venue_id"), *venueId);
    body.insert(QStringLiteral("kind"), catalogKindWire().toWire(details.kind()));
    body.insert(QStringLiteral("name"), details.name.trimmed());
    const QString description = details.description.trimmed();
    // An empty description is sent on an update, where it clears the old one, and left out for a
    // new item.
    if (update || !description.isEmpty())
        body.insert(QStringLiteral("description"), description);

    QList<Money> hallAmounts;
    for (const HallPrice &hallPrice : details.hallPrices)
        hallAmounts.append(hallPrice.money);
    // With halls at 500 and 450 and an own price of 600, the body says 450; without halls it says
    // 600. The unit comes from the item's own price in either case.
    body.insert(QStringLiteral("price"), WireValues::moneyToWire(lowest(hallAmounts).value_or(details.price.money)));
    body.insert(QStringLiteral("price_unit"), pricingUnitWire().toWire(details.price.unit));
    body.insert(QStringLiteral("is_active"), details.isActive);
    // Unset is not the same as false: an unset value is left out of the body.
    if (details.onBookingLink)
        body.insert(QStringLiteral("on_booking_link"), *details.onBookingLink);

    // What the business pays stays with the members who may see it.
    if (details.costAccess) {
        // No cost clears the old one on an update. Without cost access this whole part is passed
        // over, so an update then says nothing of the cost or supplier instead of clearing them.
        if (details.cost)
            body.insert(QStringLiteral("cost"), WireValues::moneyToWire(*details.cost));
        else if (update)
            body.insert(QStringLiteral("cost"), QString());
        const QString supplier = details.supplier.trimmed();
        if (update || !supplier.isEmpty())
            body.insert(QStringLiteral("supplier"), supplier);
    }

    std::visit(SpecificsWriter{body, details.hallPrices, update}, details.specifics);

    const QList<CatalogExtra> extras = extrasOf(details.specifics);
    const CatalogKind kind = details.kind();
    // An item without extras, or of another kind, writes its halls with no "extras" key at all.
    const bool withExtras = (kind == CatalogKind::food || kind == CatalogKind::drinks) && !extras.isEmpty();
    // Written for each kind and also when there are no halls, then as an empty array.
    body.insert(QStringLiteral("hall_prices"), hallPricesToJson(details.hallPrices, extras, withExtras));
    return body;
}

} // namespace velmora
