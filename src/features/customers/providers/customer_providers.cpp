/*
 * Defines the repository provider and the use case providers that depend on it. Each builder looks
 * the repository up through its Ref when it runs, so these globals can be constructed before a
 * repository is bound.
 */
#include "features/customers/providers/customer_providers.h"

#include "platform/state/image_probe_provider.h"

namespace velmora {

const Provider<std::shared_ptr<CustomerRepository>> customerRepositoryProvider{Unbound{"CustomerRepository"}};

// Takes use cases whose sole constructor argument is the repository; setCustomerIdPhotoProvider
// also needs the image probe, so it is written out below.
#define VELMORA_CUSTOMER_USE_CASE(provider, UseCase)                                                 \
    const Provider<UseCase> provider{[](Ref ref) { return UseCase(ref.watch(customerRepositoryProvider)); }, \
                                     {.name = #provider}};

// #provider turns the identifier into the name, here "getCustomerProvider".
VELMORA_CUSTOMER_USE_CASE(getCustomerProvider, GetCustomer)
VELMORA_CUSTOMER_USE_CASE(listCustomersProvider, ListCustomers)
VELMORA_CUSTOMER_USE_CASE(saveCustomerProvider, SaveCustomer)
VELMORA_CUSTOMER_USE_CASE(deleteCustomerProvider, DeleteCustomer)
VELMORA_CUSTOMER_USE_CASE(getCustomerIdPhotoProvider, GetCustomerIdPhoto)
VELMORA_CUSTOMER_USE_CASE(deleteCustomerIdPhotoProvider, DeleteCustomerIdPhoto)

#undef VELMORA_CUSTOMER_USE_CASE

const Provider<SetCustomerIdPhoto> setCustomerIdPhotoProvider{
    [](Ref ref) { return SetCustomerIdPhoto(ref.watch(customerRepositoryProvider), ref.watch(imageProbeProvider)); },
    {.name = "setCustomerIdPhotoProvider"}};

} // namespace velmora
