#pragma once

#include "features/settings/data/settings_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <memory>

namespace velmora {

// "/settings/organization" (read and replace the record) and the public "/currencies". Every call
// throws the data layer's exceptions; the repository's guard turns them into failures.
class RestSettingsRemoteDataSource {
public:
    explicit RestSettingsRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET: the object under "organization" of the answer's data.
    QCoro::Task<SettingsModel> get() const;
    // PATCH with the whole record; the answer is read as for `get`.
    QCoro::Task<SettingsModel> update(QJsonObject body) const;
    // GET "/currencies" without authorization; entries that are not objects are skipped.
    QCoro::Task<QList<settings::CurrencyModel>> currencies() const;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
