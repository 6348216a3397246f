/*
 * Binds the domain's repository contract to the REST data source, so use cases depend on the
 * interface alone. The object holds only a shared data source and a mapper, both fixed at
 * construction, and each override returns a task that ends in a Result.
 */
#pragma once

#include "features/customers/data/customer_mapper.h"
#include "features/customers/data/customer_remote_data_source.h"
#include "features/customers/domain/customer_repository.h"

#include <memory>

namespace velmora {

// The customer repository over the REST data source: every request inside the network guard.
class CustomerRepositoryImpl final : public CustomerRepository {
public:
    // The data source must not be null, because every method uses it without a check; the mapper
    // has no state, so the default one suffices.
    explicit CustomerRepositoryImpl(std::shared_ptr<const RestCustomerRemoteDataSource> remote,
                                    CustomerMapper mapper = {})
        : m_remote(std::move(remote)), m_mapper(mapper)
    {
    }

    QCoro::Task<Result<Customer>> getCustomer(QString id) override;
    QCoro::Task<Result<Paged<Customer>>> listCustomers(PageRequest page, std::optional<QString> search) override;
    QCoro::Task<Result<Customer>> createCustomer(CustomerDetails details) override;
    QCoro::Task<Result<Customer>> updateCustomer(QString id, CustomerDetails details) override;
    QCoro::Task<Result<Unit>> deleteCustomer(QString id) override;
    QCoro::Task<Result<IdPhoto>> idPhoto(QString id) override;
    QCoro::Task<Result<Customer>> setIdPhoto(QString id, MediaUpload upload) override;
    QCoro::Task<Result<Customer>> deleteIdPhoto(QString id) override;

private:
    // Shared and not owned alone: each running request holds its own copy.
    std::shared_ptr<const RestCustomerRemoteDataSource> m_remote;
    CustomerMapper m_mapper;
};

} // namespace velmora
