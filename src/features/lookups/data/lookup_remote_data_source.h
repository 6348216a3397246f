#pragma once

#include "features/lookups/data/reference_data.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

#include <memory>

namespace velmora {

// The reference-data endpoints. Every answer's data is a list; its object items are read, anything
// else in it is skipped (time zones excepted: there every item must be a text).
class RestLookupRemoteDataSource {
public:
    explicit RestLookupRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET `path` (without authorization when `isPublic`); each item read as {id, name}, else
    // `Expected "data" to be a { id, name } lookup.`
    QCoro::Task<QList<Lookup>> lookups(QString path, bool isPublic = true) const;
    // GET "/currencies" (public); each item read as a CurrencyOptionModel.
    QCoro::Task<QList<CurrencyOptionModel>> currencies() const;
    // GET "/timezones" (public): the zone names in order; `Expected "data" to be a list of zones.`
    // unless data is a list of texts.
    QCoro::Task<QStringList> timeZones() const;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
