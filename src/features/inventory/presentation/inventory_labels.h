#pragma once

#include "features/inventory/domain/inventory.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"

#include <QString>

#include <optional>

namespace velmora {

// The words of stock in the app's language.
struct InventoryLabels {
    // "Bought", "Used", "Count correction", "Waste"; a kind this client does not know shows the
    // server's name for it, or the kit's "Unknown" when that is blank.
    static QString movementType(const AppLocalizations &texts, MovementType type,
                                const std::optional<QString> &unknownName = std::nullopt);
    // A quantity in its unit, the number by `AppFormatters::number`: a unit of the reference list
    // (pieces, kilograms, litres, boxes, packs, metres, by their ids 0 to 5) takes the plural form
    // of the quantity ("1 piece", "14 pieces", "0 packs"; a fraction takes the other form, as in
    // "2.5 kilograms"); any other unit follows the number with the server's name of it.
    static QString quantity(const AppLocalizations &texts, const AppFormatters &formatters, double quantity,
                            const Lookup &unit);
};

// A quantity as a person edits it: the whole number without a point when it has no fraction
// (12.0 → "12"), else the shortest decimal text that reads back as the same number (0.25 →
// "0.25"). Western digits in both languages: the text goes into a number field.
QString quantityText(double value);

} // namespace velmora
