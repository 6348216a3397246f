#pragma once

#include "core/paging.h"
#include "features/contracts/data/contract_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <utility>

namespace velmora {

// The contract endpoints. A contract id goes into a path as one percent-encoded segment; an empty
// id is refused with a ContractException before any request. A single contract is read from
// "data.contract"; any value of the wrong type fails the whole answer.
class RestContractRemoteDataSource {
public:
    using SummaryPage = std::pair<QList<ContractSummaryModel>, PageMeta>;

    explicit RestContractRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/contracts" with the filter's query, "page" and "per_page": the rows under "contracts"
    // and the page meta (required).
    QCoro::Task<SummaryPage> list(ApiQuery query, PageRequest page) const;
    // GET "/contracts/{id}".
    QCoro::Task<ContractModel> get(QString id) const;
    // POST "/contracts" with {"booking_id"}.
    QCoro::Task<ContractModel> create(QString bookingId) const;
    // PATCH "/contracts/{id}" with {"terms"}.
    QCoro::Task<ContractModel> update(QString id, QJsonObject body) const;
    // POST "/contracts/{id}/{action}" ("send", "sign", "void") with the body (an empty object when
    // none).
    QCoro::Task<ContractModel> act(QString id, QString action, QJsonObject body = {}) const;

    // The message of a request for a contract without an id.
    static const QString emptyContractId;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
