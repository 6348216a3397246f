/*
 * Turns movement kinds and quantities into text: two functions for display in the app's language
 * and one for the plain digits of an editable field. They keep no state, so a caller has to ask
 * again after a language change.
 */
#include "features/inventory/presentation/inventory_labels.h"

#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

#include <QLocale>

#include <cmath>

namespace velmora {

QString InventoryLabels::movementType(const AppLocalizations &texts, MovementType type,
                                      const std::optional<QString> &unknownName)
{
    switch (type) {
    case MovementType::purchase: return texts.inventoryMovementBought();
    case MovementType::consume: return texts.inventoryMovementUsed();
    case MovementType::adjust: return texts.inventoryMovementCountCorrection();
    case MovementType::waste: return texts.inventoryMovementWaste();
    case MovementType::unknown: break;
    }
    // The kit's texts are looked up by the locale name of `texts`, so the fallback word is in the
    // same language as the other labels.
    const VelmoraKitLocalizations &kit = lookupVelmoraKitLocalizations(QLocale(texts.localeName()));
    return UnknownValueLabels::unknownLabel(kit, unknownName);
}

QString InventoryLabels::quantity(const AppLocalizations &texts, const AppFormatters &formatters, double quantity,
                                  const Lookup &unit)
{
    const QString n = formatters.number(quantity);
    // The 1e15 bound keeps the cast to qint64 in range; infinity and not-a-number fail the first
    // test. So -3.0 counts as 3, since the sign plays no part in the plural form, and 2.5 goes on
    // with 100.
    const bool whole = std::isfinite(quantity) && quantity == std::trunc(quantity) && std::abs(quantity) < 1e15;
    // CLDR gives a fraction the other form in both languages; 100 is a whole count that takes it
    // too (no text here has a form of its own for 100).
    const qint64 count = whole ? qint64(std::abs(quantity)) : 100;
    if (unit.id == QLatin1String("0"))
        return texts.stockUnitPieces(count, n);
    if (unit.id == QLatin1String("1"))
        return texts.stockUnitKilograms(count, n);
    if (unit.id == QLatin1String("2"))
        return texts.stockUnitLitres(count, n);
    if (unit.id == QLatin1String("3"))
        return texts.stockUnitBoxes(count, n);
    if (unit.id == QLatin1String("4"))
        return texts.stockUnitPacks(count, n);
    if (unit.id == QLatin1String("5"))
        return texts.stockUnitMetres(count, n);
    return n + QLatin1Char(' ') + unit.name;
}

QString quantityText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0.0
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    // The 'f' format keeps exponents out of the field, also for whole numbers from 1e15 up that
    // skip the branch above.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace velmora
