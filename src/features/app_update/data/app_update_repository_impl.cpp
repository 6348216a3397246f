/*
 * Joins the remote source, the local preferences and the interceptor's signal into one repository.
 * A fetched policy is written to the preferences under a key for its platform, where
 * `keptPolicy()` finds it later. The snooze is stored as two separate values and counts only when
 * both can be read.
 */
#include "features/app_update/data/app_update_repository_impl.h"

#include "features/app_update/data/app_update_models.h"
#include "network/guard.h"
#include "network/wire_zone.h"

namespace velmora {

namespace {

// Fetches and keeps the policy; runs inside `guard`, so a data error never reaches the store.
QCoro::Task<AppVersionPolicy> fetchAndKeep(std::shared_ptr<const RestAppUpdateRemoteDataSource> remote,
                                           std::shared_ptr<Preferences> preferences, QString key,
                                           StorePlatform platform)
{
    // A failed fetch throws here, before the write, so the policy kept earlier stays in place.
    AppVersionPolicy policy = co_await remote->policy(platform);
    preferences->setValue(key, AppVersionPolicyJson::keptText(policy));
    co_return policy;
}

} // namespace

AppUpdateRepositoryImpl::AppUpdateRepositoryImpl(std::shared_ptr<const RestAppUpdateRemoteDataSource> remote,
                                                 std::shared_ptr<Preferences> preferences, StorageKeys keys,
                                                 std::shared_ptr<AppBuildInterceptor> buildInterceptor)
    : m_remote(std::move(remote)), m_preferences(std::move(preferences)), m_keys(std::move(keys)),
      m_buildInterceptor(std::move(buildInterceptor))
{
}

QCoro::Task<Result<AppVersionPolicy>> AppUpdateRepositoryImpl::policy(StorePlatform platform)
{
    // The coroutine gets its own copies of the pointers and the key, so a running fetch does not
    // depend on this repository staying alive. The key must be built as in `keptPolicy()`, or the
    // kept text would not be found.
    return guard(fetchAndKeep(m_remote, m_preferences, m_keys.updatePolicy(storePlatformName(platform)), platform));
}

std::optional<AppVersionPolicy> AppUpdateRepositoryImpl::keptPolicy(StorePlatform platform) const
{
    const std::optional<QString> text = m_preferences->string(m_keys.updatePolicy(storePlatformName(platform)));
    if (!text)
        return std::nullopt;
    return AppVersionPolicyJson::fromKeptText(*text, platform);
}

std::optional<UpdateSnooze> AppUpdateRepositoryImpl::snooze() const
{
    const std::optional<qint64> build = m_preferences->integer(m_keys.updateSnoozedBuild());
    const std::optional<QString> until = m_preferences->string(m_keys.updateSnoozedUntil());
    if (!build || !until)
        return std::nullopt;
    // The stored end is text that may not parse; without a valid end the snooze is treated as
    // absent, so the offer is shown.
    const std::optional<QDateTime> end = parseInstant(*until);
    if (!end)
        return std::nullopt;
    return UpdateSnooze{*build, *end};
}

void AppUpdateRepositoryImpl::saveSnooze(const UpdateSnooze &snooze)
{
    // Both values are replaced together, since a new build beside an old end would describe a
    // snooze nobody chose.
    m_preferences->setValue(m_keys.updateSnoozedBuild(), snooze.build);
    m_preferences->setValue(m_keys.updateSnoozedUntil(), snoozeUntilText(snooze.until));
}

QMetaObject::Connection AppUpdateRepositoryImpl::updateRequired(const QObject *context, std::function<void()> onRefused)
{
    return QObject::connect(m_buildInterceptor.get(), &AppBuildInterceptor::updateRequired, context,
                            [onRefused = std::move(onRefused)] { onRefused(); });
}

} // namespace velmora
