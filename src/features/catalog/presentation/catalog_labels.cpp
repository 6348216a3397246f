/*
 * Turns catalog kinds, pricing units and prices into localized text, and kinds into icons. The
 * switches pick a string from the text set they are given. A unit's suffix is joined to an amount
 * in `perUnit` alone, which `priceText` and `hallsPriceText` both go through, so one price and a
 * range of prices end the same way. The overloads that take a widget look up its texts and
 * formatters and pass them on.
 */
#include "features/catalog/presentation/catalog_labels.h"

#include <algorithm>

namespace velmora {

QString CatalogLabels::catalogKind(const AppLocalizations &texts, CatalogKind kind)
{
    switch (kind) {
    case CatalogKind::food: return texts.catalogKindFood();
    case CatalogKind::drinks: return texts.catalogKindDrinks();
    case CatalogKind::services: return texts.catalogKindServices();
    case CatalogKind::packages: return texts.catalogKindPackages();
    case CatalogKind::equipment: return texts.catalogKindEquipment();
    }
    // Reached only by a value outside the enum, which gets an empty label.
    return {};
}

QString CatalogLabels::catalogNewItemLabel(const AppLocalizations &texts, CatalogKind kind)
{
    switch (kind) {
    case CatalogKind::food: return texts.catalogNewFood();
    case CatalogKind::drinks: return texts.catalogNewDrinks();
    case CatalogKind::services: return texts.catalogNewService();
    case CatalogKind::packages: return texts.catalogNewPackage();
    case CatalogKind::equipment: return texts.catalogNewEquipment();
    }
    return {};
}

QString CatalogLabels::pricingUnit(const AppLocalizations &texts, PricingUnit unit)
{
    switch (unit) {
    case PricingUnit::flat: return texts.catalogUnitFlat();
    case PricingUnit::perGuest: return texts.catalogUnitPerGuest();
    case PricingUnit::perHour: return texts.catalogUnitPerHour();
    case PricingUnit::perUnit: return texts.catalogUnitPerUnit();
    }
    return {};
}

CatalogLabels::UnitLabel CatalogLabels::pricingUnit(const AppLocalizations &texts)
{
    const AppLocalizations *set = &texts; // the sets are shared and live as long as the program
    // The returned function keeps the set given here, so after a language change it still answers
    // in the earlier language; ask for a new one then.
    return [set](PricingUnit unit) { return pricingUnit(*set, unit); };
}

QString CatalogLabels::pricingUnitSuffix(const AppLocalizations &texts, PricingUnit unit)
{
    switch (unit) {
    // The empty suffix is what `perUnit` tests to leave a flat price as it is.
    case PricingUnit::flat: return QString();
    case PricingUnit::perGuest: return texts.catalogSuffixPerGuest();
    case PricingUnit::perHour: return texts.catalogSuffixPerHour();
    case PricingUnit::perUnit: return texts.catalogSuffixPerUnit();
    }
    return {};
}

QString perUnit(const AppLocalizations &texts, const QString &text, PricingUnit unit)
{
    const QString suffix = CatalogLabels::pricingUnitSuffix(texts, unit);
    // With the suffix "/ guest", "100" becomes "100 / guest"; the space is added here because the
    // suffix has none in front.
    return suffix.isEmpty() ? text : text + QLatin1Char(' ') + suffix;
}

QString priceText(const AppLocalizations &texts, const AppFormatters &formatters, const Price &price)
{
    return perUnit(texts, formatters.money(price.money), price.unit);
}

QString priceText(const QWidget *context, const Price &price)
{
    return priceText(AppLocalizations::of(context), AppFormatters::of(context), price);
}

QString hallsPriceText(const AppLocalizations &texts, const AppFormatters &formatters,
                       const CatalogItemDetails &details)
{
    // Returning here keeps the unit's suffix off this sentence, and the first and last elements
    // read below need a list that is not empty.
    if (details.hallPrices.isEmpty())
        return texts.catalogNotOfferedInAnyHall();
    QList<Money> amounts;
    amounts.reserve(details.hallPrices.size());
    for (const HallPrice &hallPrice : details.hallPrices)
        amounts.append(hallPrice.money);
    // Sorts a copy, so the details keep their hall order. Only the amounts are compared, which
    // orders the prices properly only when they share a currency.
    std::stable_sort(amounts.begin(), amounts.end(),
                     [](const Money &a, const Money &b) { return a.amount() < b.amount(); });
    const Money &lowest = amounts.constFirst();
    const Money &highest = amounts.constLast();
    // Halls asking 500, 300 and 400 give the range 300 to 500; a single hall is both lowest and
    // highest, so it shows one amount.
    const QString amount = lowest == highest
        ? formatters.money(lowest)
        : texts.catalogPriceRange(formatters.money(lowest), formatters.money(highest));
    // The unit is the item's own: the hall prices contribute only their money here.
    return perUnit(texts, amount, details.price.unit);
}

QString hallsPriceText(const QWidget *context, const CatalogItemDetails &details)
{
    return hallsPriceText(AppLocalizations::of(context), AppFormatters::of(context), details);
}

AppIcon catalogKindIcon(std::optional<CatalogKind> kind)
{
    // Without a kind the switch is skipped and the general icon below is returned.
    if (kind) {
        switch (*kind) {
        case CatalogKind::food:
            return AppIcon::named(QStringLiteral("restaurant"));
        case CatalogKind::drinks:
            return AppIcon::named(QStringLiteral("local_bar"));
        case CatalogKind::services:
            return AppIcon::named(QStringLiteral("room_service"));
        case CatalogKind::packages:
            return AppIcon::named(QStringLiteral("card_giftcard"));
        case CatalogKind::equipment:
            return AppIcon::named(QStringLiteral("chair"));
        }
    }
    return AppIcon::named(QStringLiteral("restaurant_menu"));
}

} // namespace velmora
