/*
 * Maps each kind of stock movement to the icon and the tone that stand for it on screen. Both
 * functions are plain switches without a default label, so a compiler that warns about unhandled
 * enumerators points here when a kind is added.
 */
#include "features/inventory/presentation/inventory_icons.h"

namespace velmora {

AppIcon movementTypeIcon(MovementType type)
{
    switch (type) {
    case MovementType::purchase:
        return AppIcon::named(QStringLiteral("add_shopping_cart"));
    case MovementType::consume:
        return AppIcon::named(QStringLiteral("restaurant"));
    case MovementType::adjust:
        return AppIcon::named(QStringLiteral("fact_check"));
    case MovementType::waste:
        return AppIcon::named(QStringLiteral("delete_sweep"));
    case MovementType::unknown:
        break;
    }
    // Reached by `unknown` and by a value outside the enum, so an icon comes back in each case.
    return InventoryIcons::stock();
}

AppTone movementTypeTone(MovementType type)
{
    switch (type) {
    case MovementType::purchase:
        return AppTone::success;
    case MovementType::consume:
        return AppTone::brand;
    case MovementType::adjust:
        return AppTone::info;
    case MovementType::waste:
        return AppTone::error;
    case MovementType::unknown:
        break;
    }
    return AppTone::neutral;
}

} // namespace velmora
