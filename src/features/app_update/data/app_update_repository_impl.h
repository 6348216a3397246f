/*
 * Declares the repository that combines the fetched policy, its locally kept copy, the snooze and
 * the backend's refusals. The fetching source is used as const, while the preferences are written
 * to.
 */
#pragma once

#include "core/storage.h"
#include "core/storage_keys.h"
#include "features/app_update/data/app_update_remote_data_source.h"
#include "features/app_update/domain/app_update_repository.h"
#include "network/interceptors.h"

#include <memory>

namespace velmora {

class AppUpdateRepositoryImpl final : public AppUpdateRepository {
public:
    AppUpdateRepositoryImpl(std::shared_ptr<const RestAppUpdateRemoteDataSource> remote,
                            std::shared_ptr<Preferences> preferences, StorageKeys keys,
                            std::shared_ptr<AppBuildInterceptor> buildInterceptor);

    QCoro::Task<Result<AppVersionPolicy>> policy(StorePlatform platform) override;
    std::optional<AppVersionPolicy> keptPolicy(StorePlatform platform) const override;
    std::optional<UpdateSnooze> snooze() const override;
    void saveSnooze(const UpdateSnooze &snooze) override;
    QMetaObject::Connection updateRequired(const QObject *context, std::function<void()> onRefused) override;

private:
    std::shared_ptr<const RestAppUpdateRemoteDataSource> m_remote;
    std::shared_ptr<Preferences> m_preferences;
    // Supplies the preference keys for both writing and reading, so the two sides stay in step.
    StorageKeys m_keys;
    // Sends the refusal signal; shared ownership keeps it, and with it the connections, alive
    // while the repository exists.
    std::shared_ptr<AppBuildInterceptor> m_buildInterceptor;
};

} // namespace velmora
