#pragma once

#include "features/inventory/domain/inventory.h"
#include "i18n/app_texts/app_localizations.h"

#include <QString>

#include <optional>

namespace velmora {

// The words of stock in the app's language.
struct InventoryLabels {
    // "Bought", "Used", "Count correction", "Waste"; a kind this client does not know shows the
    // server's name for it, or the kit's "Unknown" when that is blank.
    static QString movementType(const AppLocalizations &texts, MovementType type,
                                const std::optional<QString> &unknownName = std::nullopt);
};

// A quantity as a person edits it: the whole number without a point when it has no fraction
// (12.0 → "12"), else the shortest decimal text that reads back as the same number (0.25 →
// "0.25"). Western digits in both languages: the text goes into a number field.
QString quantityText(double value);

} // namespace velmora
