#pragma once

// The pictures and tones of stock on screen: the stock icon, the low-stock icon, and one icon and
// tone per kind of movement.

#include "features/inventory/domain/inventory.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_tone.h"

namespace velmora {

struct InventoryIcons {
    static AppIcon stock() { return AppIcon::named(QStringLiteral("inventory_2")); }
    static AppIcon lowStock() { return AppIcon::named(QStringLiteral("production_quantity_limits")); }
    static AppIcon edit() { return AppIcon::named(QStringLiteral("edit")); }
};

// Bought: a cart; used by an event: a place setting; a count correction: a checked list; waste: a
// bin; a kind this client does not know: the stock icon.
AppIcon movementTypeIcon(MovementType type);
// Bought success, used brand, count correction info, waste error, unknown neutral.
AppTone movementTypeTone(MovementType type);

} // namespace velmora
