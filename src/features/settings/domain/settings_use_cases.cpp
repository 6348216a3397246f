/*
 * Readies edited settings for the backend and hands them to the repository, once they have passed
 * validation.
 */
#include "features/settings/domain/settings_use_cases.h"

#include <algorithm>

namespace velmora {

OrganizationSettings settingsToSend(OrganizationSettings settings)
{
    settings.name = settings.name.trimmed();
    if (settings.taxNumber)
        settings.taxNumber = settings.taxNumber->trimmed();
    // Stable, so tiers with equal days keep their given order; 7, 30, 14 becomes 30, 14, 7.
    std::stable_sort(settings.policies.refundTiers.begin(), settings.policies.refundTiers.end(),
                     [](const RefundTier &a, const RefundTier &b) { return a.daysBefore > b.daysBefore; });
    if (!settings.policies.outsideVendorsAllowed)
        settings.policies.outsideVendorFee.reset();
    return settings;
}

QCoro::Task<Result<OrganizationSettings>> UpdateOrganizationSettings::call(OrganizationSettings settings) const
{
    if (ValidationFailurePtr failure = settings.validate())
        co_return Err{failure};
    // The coroutine's own pointer keeps the repository alive while the request is pending.
    const std::shared_ptr<SettingsRepository> repository = m_repository;
    co_return co_await repository->updateSettings(settingsToSend(std::move(settings)));
}

} // namespace velmora
