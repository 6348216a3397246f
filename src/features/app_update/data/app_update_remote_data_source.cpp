/*
 * Asks the backend for one platform's version policy and reads the answer into an
 * `AppVersionPolicy`. Nothing is caught here, so errors leave through the awaited task.
 */
#include "features/app_update/data/app_update_remote_data_source.h"

#include "features/app_update/data/app_update_models.h"
#include "network/json_read.h"

namespace velmora {

RestAppUpdateRemoteDataSource::RestAppUpdateRemoteDataSource(std::shared_ptr<const ApiClient> api)
    : m_api(std::move(api))
{
}

QCoro::Task<AppVersionPolicy> RestAppUpdateRemoteDataSource::policy(StorePlatform platform) const
{
    const ApiQuery query{{QStringLiteral("platform"), appPlatformWire().toWire(platform)}};
    const ApiResponse response = co_await m_api->get(QStringLiteral("/app-version"), query, RequestAccess::anonymous);
    // The platform is handed on from the request, because `read()` does not look for it in the
    // answer.
    co_return AppVersionPolicyJson::read(response.one(u"app_version"), platform);
}

} // namespace velmora
