#pragma once

#include "features/settings/domain/settings_repository.h"

#include <memory>

namespace velmora {

class GetOrganizationSettings {
public:
    explicit GetOrganizationSettings(std::shared_ptr<SettingsRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<OrganizationSettings>> call() const { return m_repository->getSettings(); }

private:
    std::shared_ptr<SettingsRepository> m_repository;
};

// Saves the settings after `OrganizationSettings::validate` (a failure comes back without a
// request) in the form the backend keeps: see `settingsToSend`.
class UpdateOrganizationSettings {
public:
    explicit UpdateOrganizationSettings(std::shared_ptr<SettingsRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<OrganizationSettings>> call(OrganizationSettings settings) const;

private:
    std::shared_ptr<SettingsRepository> m_repository;
};

// The record a save sends: the name and tax number trimmed (an absent tax number stays absent),
// the refund tiers sorted by days, most days first, and the outside-vendor fee kept only while
// outside vendors are allowed. Everything else as given.
OrganizationSettings settingsToSend(OrganizationSettings settings);

} // namespace velmora
