#pragma once

#include "features/settings/data/settings_models.h"
#include "features/settings/domain/organization_settings.h"

#include <QJsonObject>

namespace velmora {

// Settings answers to records and records to the PATCH body. Constant, without state.
class SettingsMapper {
public:
    // `currency` is the model's currency code already resolved.
    OrganizationSettings toDomain(const SettingsModel &model, const Currency &currency) const;
    // The whole record as the backend replaces it. A cleared tax number or fee travels as an
    // empty string (the backend clears it); the map centre is never written.
    QJsonObject toJson(const OrganizationSettings &settings) const;
};

} // namespace velmora
