#pragma once

#include "features/app_update/domain/app_update.h"
#include "network/api_client.h"

#include <memory>

namespace velmora {

// GET /app-version?platform=<wire position>: public, no token and no refresh. Throws the data
// exceptions of the client, and ContractException for an answer that breaks the contract.
class RestAppUpdateRemoteDataSource {
public:
    explicit RestAppUpdateRemoteDataSource(std::shared_ptr<const ApiClient> api);
    QCoro::Task<AppVersionPolicy> policy(StorePlatform platform) const;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
