#pragma once

// How a resource's values read and look: the labels and tones of reservation states, and the
// figures of a resource card.

#include "features/resources/domain/resource.h"
#include "kit/design_system/app_tone.h"

#include <QString>

#include <optional>

namespace velmora {

class ResourcesTexts;
class VelmoraKitLocalizations;

struct ResourceLabels {
    // "Reserved", "In use", "Released"; an unknown state shows the server's name (the kit's
    // unknown-value label).
    static QString state(const ResourcesTexts &texts, const VelmoraKitLocalizations &kit, ResourceState state,
                         const std::optional<QString> &stateName);
    // The tone of a state's badge and date tile: reserved info, in use accent, the rest neutral.
    static AppTone stateTone(ResourceState state);
};

// The share of the units in service booked at the peak, for the card's bar: peak ÷ units in
// service held to 0…1 (the peak can exceed what is left in service once units are taken out), and
// 1 when no unit is in service (a resource with no units included), so nothing is divided by zero.
double peakShare(const Resource &resource);

// At least one unit is booked at the peak and the peak takes every unit in service.
bool isFullyBooked(const Resource &resource);

} // namespace velmora
