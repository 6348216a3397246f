#pragma once

// The customer repository and the customer use cases as providers. The repository is bound by the
// composition root (CustomerRepositoryImpl over RestCustomerRemoteDataSource on the one ApiClient);
// until then reading it raises the unbound error for "CustomerRepository". Each use case watches
// the repository, so a new binding gives new use cases.

#include "features/customers/domain/customer_repository.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

extern const Provider<std::shared_ptr<CustomerRepository>> customerRepositoryProvider;

extern const Provider<GetCustomer> getCustomerProvider;
extern const Provider<ListCustomers> listCustomersProvider;
extern const Provider<SaveCustomer> saveCustomerProvider;
extern const Provider<DeleteCustomer> deleteCustomerProvider;
extern const Provider<GetCustomerIdPhoto> getCustomerIdPhotoProvider;
extern const Provider<SetCustomerIdPhoto> setCustomerIdPhotoProvider;
extern const Provider<DeleteCustomerIdPhoto> deleteCustomerIdPhotoProvider;

} // namespace velmora
