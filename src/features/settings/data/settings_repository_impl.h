#pragma once

#include "features/settings/data/settings_mapper.h"
#include "features/settings/data/settings_remote_data_source.h"
#include "features/settings/domain/settings_repository.h"
#include "network/organization_context.h"

#include <memory>

namespace velmora {

// The settings repository over the REST data source. A record's currency code is resolved against
// the organization context first (no request when the code is the context's currency), else
// against the public currency list; a code missing from the list fails the read or the save with
// the contract failure `Unknown currency "XYZ".`. A successful save puts the saved currency and
// zone into the organization context (the venue zones stay as they are); a failed one changes
// nothing there.
class SettingsRepositoryImpl final : public SettingsRepository {
public:
    SettingsRepositoryImpl(std::shared_ptr<const RestSettingsRemoteDataSource> remote,
                           std::shared_ptr<OrganizationContext> context, SettingsMapper mapper = {});

    QCoro::Task<Result<OrganizationSettings>> getSettings() override;
    QCoro::Task<Result<OrganizationSettings>> updateSettings(OrganizationSettings settings) override;

    // What the operations share; the coroutines hold a copy, so the repository may go first.
    struct Parts {
        std::shared_ptr<const RestSettingsRemoteDataSource> remote;
        std::shared_ptr<OrganizationContext> context;
        SettingsMapper mapper;
    };

private:
    Parts m_parts;
};

} // namespace velmora
