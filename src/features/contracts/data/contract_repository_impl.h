#pragma once

#include "features/contracts/data/contract_mapper.h"
#include "features/contracts/data/contract_remote_data_source.h"
#include "features/contracts/domain/contract_repository.h"
#include "network/organization_context.h"

#include <memory>

namespace velmora {

// Every call inside `guard`; every answer read in the organization's zone, which the
// organization context gives (loading the venue zones first when they are not loaded yet).
class ContractRepositoryImpl final : public ContractRepository {
public:
    ContractRepositoryImpl(std::shared_ptr<const RestContractRemoteDataSource> remote,
                           std::shared_ptr<OrganizationContext> context, ContractMapper mapper = {});

    QCoro::Task<Result<Paged<ContractSummary>>> listContracts(ContractFilter filter, PageRequest page) override;
    QCoro::Task<Result<Contract>> getContract(QString id) override;
    QCoro::Task<Result<Contract>> createForBooking(QString bookingId) override;
    QCoro::Task<Result<Contract>> updateTerms(QString id, QString terms) override;
    QCoro::Task<Result<Contract>> send(QString id) override;
    QCoro::Task<Result<Contract>> sign(QString id, QString signedBy, QDate signedOn) override;
    QCoro::Task<Result<Contract>> voidContract(QString id, QString reason) override;

private:
    std::shared_ptr<const RestContractRemoteDataSource> m_remote;
    std::shared_ptr<OrganizationContext> m_context;
    ContractMapper m_mapper;
};

} // namespace velmora
