#pragma once

#include "features/contracts/domain/contract_repository.h"

#include <memory>

namespace velmora {

// The contract use cases, one class per operation. Those with something to check check it first
// (on the text as typed) and give the `ValidationFailure` without a request.

class ContractUseCase {
public:
    explicit ContractUseCase(std::shared_ptr<ContractRepository> repository) : m_repository(std::move(repository)) {}

protected:
    std::shared_ptr<ContractRepository> m_repository;
};

class ListContracts : public ContractUseCase {
public:
    using ContractUseCase::ContractUseCase;
    QCoro::Task<Result<Paged<ContractSummary>>> call(ContractFilter filter, PageRequest page) const
    {
        return m_repository->listContracts(std::move(filter), page);
    }
};

class GetContract : public ContractUseCase {
public:
    using ContractUseCase::ContractUseCase;
    QCoro::Task<Result<Contract>> call(QString contractId) const { return m_repository->getContract(std::move(contractId)); }
};

// Drafts the contract of a booking from the organization's template: the booking page's entry.
class CreateContract : public ContractUseCase {
public:
    using ContractUseCase::ContractUseCase;
    QCoro::Task<Result<Contract>> call(QString bookingId) const
    {
        return m_repository->createForBooking(std::move(bookingId));
    }
};

// Sends the terms exactly as typed (leading blank lines and all).
class UpdateContractTerms : public ContractUseCase {
public:
    using ContractUseCase::ContractUseCase;
    QCoro::Task<Result<Contract>> call(QString contractId, QString terms) const;
};

class SendContract : public ContractUseCase {
public:
    using ContractUseCase::ContractUseCase;
    QCoro::Task<Result<Contract>> call(QString contractId) const { return m_repository->send(std::move(contractId)); }
};

// Sends the signer's name trimmed; the day is not checked.
class SignContract : public ContractUseCase {
public:
    using ContractUseCase::ContractUseCase;
    QCoro::Task<Result<Contract>> call(QString contractId, QString signedBy, QDate signedOn) const;
};

// Sends the reason trimmed.
class VoidContract : public ContractUseCase {
public:
    using ContractUseCase::ContractUseCase;
    QCoro::Task<Result<Contract>> call(QString contractId, QString reason) const;
};

} // namespace velmora
