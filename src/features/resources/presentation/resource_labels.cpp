/*
 * Turns reservation states into a label and a tone, and a resource's peak booking into the
 * fraction and the "full" flag of its card. Both switches name each state without a default and
 * leave by `break` for the shared fallback below.
 */
#include "features/resources/presentation/resource_labels.h"

#include "i18n/app_texts/resources_texts.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

#include <algorithm>

namespace velmora {

QString ResourceLabels::state(const ResourcesTexts &texts, const VelmoraKitLocalizations &kit, ResourceState state,
                              const std::optional<QString> &stateName)
{
    switch (state) {
    case ResourceState::reserved:
        return texts.resourcesStateReserved();
    case ResourceState::inUse:
        return texts.resourcesStateInUse();
    case ResourceState::released:
        return texts.resourcesStateReleased();
    case ResourceState::unknown:
        break;
    }
    return UnknownValueLabels::unknownLabel(kit, stateName);
}

AppTone ResourceLabels::stateTone(ResourceState state)
{
    switch (state) {
    case ResourceState::reserved:
        return AppTone::info;
    case ResourceState::inUse:
        return AppTone::accent;
    case ResourceState::released:
    case ResourceState::unknown:
        break;
    }
    return AppTone::neutral;
}

double peakShare(const Resource &resource)
{
    const int inService = resource.inService();
    if (inService <= 0)
        return 1.0;
    // With 8 units in service and a peak of 6 the share is 0.75; with 5 in service, 6 of 5 is held
    // to 1.0.
    return std::clamp(static_cast<double>(resource.peakReserved) / inService, 0.0, 1.0);
}

bool isFullyBooked(const Resource &resource)
{
    // With nothing in service a peak of 1 is full but a peak of 0 is not, though the share is 1.0
    // for both.
    return resource.peakReserved >= 1 && resource.peakReserved >= resource.inService();
}

} // namespace velmora
