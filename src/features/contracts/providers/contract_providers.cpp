/*
 * Defines the contract repository as a provider with no implementation of its own, and the use
 * cases as providers built over it.
 */
#include "features/contracts/providers/contract_providers.h"

namespace velmora {

const Provider<std::shared_ptr<ContractRepository>> contractRepositoryProvider{Unbound{"ContractRepository"}};

// Watching the repository makes each use case follow whatever is bound to it. The #provider
// operator turns the variable's name into the provider's name, so the two cannot differ.
#define VELMORA_CONTRACT_USE_CASE(provider, UseCase)                                                  \
    const Provider<UseCase> provider{[](Ref ref) { return UseCase(ref.watch(contractRepositoryProvider)); }, \
                                     {.name = #provider}};

VELMORA_CONTRACT_USE_CASE(listContractsProvider, ListContracts)
VELMORA_CONTRACT_USE_CASE(getContractProvider, GetContract)
VELMORA_CONTRACT_USE_CASE(createContractProvider, CreateContract)
VELMORA_CONTRACT_USE_CASE(updateContractTermsProvider, UpdateContractTerms)
VELMORA_CONTRACT_USE_CASE(sendContractProvider, SendContract)
VELMORA_CONTRACT_USE_CASE(signContractProvider, SignContract)
VELMORA_CONTRACT_USE_CASE(voidContractProvider, VoidContract)

#undef VELMORA_CONTRACT_USE_CASE

} // namespace velmora
