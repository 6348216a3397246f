#include "features/customers/providers/customer_providers.h"

namespace velmora {

const Provider<std::shared_ptr<CustomerRepository>> customerRepositoryProvider{Unbound{"CustomerRepository"}};

#define VELMORA_CUSTOMER_USE_CASE(provider, UseCase)                                                 \
    const Provider<UseCase> provider{[](Ref ref) { return UseCase(ref.watch(customerRepositoryProvider)); }, \
                                     {.name = #provider}};

VELMORA_CUSTOMER_USE_CASE(getCustomerProvider, GetCustomer)
VELMORA_CUSTOMER_USE_CASE(listCustomersProvider, ListCustomers)
VELMORA_CUSTOMER_USE_CASE(saveCustomerProvider, SaveCustomer)
VELMORA_CUSTOMER_USE_CASE(deleteCustomerProvider, DeleteCustomer)
VELMORA_CUSTOMER_USE_CASE(getCustomerIdPhotoProvider, GetCustomerIdPhoto)
VELMORA_CUSTOMER_USE_CASE(setCustomerIdPhotoProvider, SetCustomerIdPhoto)
VELMORA_CUSTOMER_USE_CASE(deleteCustomerIdPhotoProvider, DeleteCustomerIdPhoto)

#undef VELMORA_CUSTOMER_USE_CASE

} // namespace velmora
