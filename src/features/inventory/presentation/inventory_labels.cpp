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
    const VelmoraKitLocalizations &kit = lookupVelmoraKitLocalizations(QLocale(texts.localeName()));
    return UnknownValueLabels::unknownLabel(kit, unknownName);
}

QString quantityText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0.0
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace velmora
