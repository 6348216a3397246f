#pragma once

#include "core/paging.h"
#include "features/customers/data/customer_models.h"
#include "features/customers/domain/customer.h"
#include "features/media/domain/media_upload.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace velmora {

// The customer endpoints under "/customers", every request signed in. Ids go into paths as one
// percent-encoded segment; query values are percent-encoded by the client, so a searched "+966…"
// reaches the server as a plus. Every answer that carries one customer is read from its
// "customer" object; a wrong shape throws a ContractException.
class RestCustomerRemoteDataSource {
public:
    explicit RestCustomerRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api)) {}

    // GET "/customers" with "search" (left out when absent or empty), "page" and "per_page".
    QCoro::Task<Paged<CustomerModel>> list(PageRequest page, std::optional<QString> search) const;
    QCoro::Task<CustomerModel> get(QString id) const;
    QCoro::Task<CustomerModel> create(QJsonObject body) const;
    QCoro::Task<CustomerModel> update(QString id, QJsonObject body) const;
    // DELETE; the answer must still be a JSON envelope, its data is ignored.
    QCoro::Task<void> remove(QString id) const;
    // GET "/customers/{id}/id-photo" as raw bytes; a refusal's JSON error body becomes its failure.
    QCoro::Task<IdPhoto> idPhoto(QString id) const;
    // PUT "/customers/{id}/id-photo", multipart with one part "file".
    QCoro::Task<CustomerModel> setIdPhoto(QString id, MediaUpload upload) const;
    QCoro::Task<CustomerModel> deleteIdPhoto(QString id) const;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
