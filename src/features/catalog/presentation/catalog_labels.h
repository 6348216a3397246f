#pragma once

// The words and price texts of the catalog. Bookings (booked item lines, the menu picker), the
// invoice document's quantity column and booking links show catalog prices with them too, so their
// output is fixed here.

#include "features/catalog/domain/catalog.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_icon.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velmora {

struct CatalogLabels {
    using UnitLabel = std::function<QString(PricingUnit)>;

    // "Food", "Drinks", "Services", "Packages", "Equipment".
    static QString catalogKind(const AppLocalizations &texts, CatalogKind kind);
    // The label of the button that creates an item of the kind: "New food package"…
    static QString catalogNewItemLabel(const AppLocalizations &texts, CatalogKind kind);
    // "Fixed price", "Per guest", "Per hour", "Per item".
    static QString pricingUnit(const AppLocalizations &texts, PricingUnit unit);
    // `pricingUnit` bound to a set of texts, for drop-downs.
    static UnitLabel pricingUnit(const AppLocalizations &texts);
    // The suffix after a quantity or a unit price, without a leading space: "/ guest", "/ hour",
    // "/ item"; empty for a flat price.
    static QString pricingUnitSuffix(const AppLocalizations &texts, PricingUnit unit);
};

// The icon of a kind wherever an item or a kind is shown (tabs, cards, chips, booked lines, the
// menu picker); an item whose kind is not known gets the general menu icon.
AppIcon catalogKindIcon(std::optional<CatalogKind> kind);

// `text` with the unit's ending: " / guest", " / hour", " / item" joined to it directly; a flat
// price gets nothing (not even a space).
QString perUnit(const AppLocalizations &texts, const QString &text, PricingUnit unit);
// The price's money written by the formatters, with the ending of its unit.
QString priceText(const AppLocalizations &texts, const AppFormatters &formatters, const Price &price);
// `priceText` in the language of `context`.
QString priceText(const QWidget *context, const Price &price);
// An item's hall prices as one text, with the ending of the item's unit: the one amount when every
// hall asks the same, else "<lowest> to <highest>" ("من <lowest> إلى <highest>"); "Not offered in
// any hall" (without an ending) when no hall offers it.
QString hallsPriceText(const AppLocalizations &texts, const AppFormatters &formatters,
                       const CatalogItemDetails &details);
// `hallsPriceText` in the language of `context`.
QString hallsPriceText(const QWidget *context, const CatalogItemDetails &details);

} // namespace velmora
