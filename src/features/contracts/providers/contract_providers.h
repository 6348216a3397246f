#pragma once

// The contract repository and the contract use cases as providers. The repository is bound by the
// composition root (ContractRepositoryImpl over the one RestContractRemoteDataSource, the
// organization context and ContractMapper); each use case is made over it. The booking page drafts
// a contract through `createContractProvider`.

#include "features/contracts/domain/contract_use_cases.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound until the composition root binds it ("ContractRepository").
extern const Provider<std::shared_ptr<ContractRepository>> contractRepositoryProvider;

extern const Provider<ListContracts> listContractsProvider;
extern const Provider<GetContract> getContractProvider;
extern const Provider<CreateContract> createContractProvider;
extern const Provider<UpdateContractTerms> updateContractTermsProvider;
extern const Provider<SendContract> sendContractProvider;
extern const Provider<SignContract> signContractProvider;
extern const Provider<VoidContract> voidContractProvider;

} // namespace velmora
