#pragma once

#include "core/result.h"
#include "features/settings/domain/organization_settings.h"

#include <QCoro/QCoroTask>

namespace velmora {

// The organization's settings on the backend, read and replaced as a whole. Every call returns a
// result and never throws for data errors.
class SettingsRepository {
public:
    virtual ~SettingsRepository() = default;
    virtual QCoro::Task<Result<OrganizationSettings>> getSettings() = 0;
    // Sends the record and gives the saved one; afterwards the organization context holds the
    // saved currency and zone.
    virtual QCoro::Task<Result<OrganizationSettings>> updateSettings(OrganizationSettings settings) = 0;
};

} // namespace velmora
