#pragma once

#include "core/paging.h"
#include "core/result.h"
#include "features/contracts/domain/contract.h"

#include <QCoro/QCoroTask>

namespace velmora {

// Contracts listed, read, drafted from a booking and moved through their life. Every operation
// gives a failure instead of throwing; every write answers the whole contract as it now stands.
class ContractRepository {
public:
    virtual ~ContractRepository() = default;

    virtual QCoro::Task<Result<Paged<ContractSummary>>> listContracts(ContractFilter filter, PageRequest page) = 0;
    virtual QCoro::Task<Result<Contract>> getContract(QString id) = 0;
    virtual QCoro::Task<Result<Contract>> createForBooking(QString bookingId) = 0;
    virtual QCoro::Task<Result<Contract>> updateTerms(QString id, QString terms) = 0;
    virtual QCoro::Task<Result<Contract>> send(QString id) = 0;
    // `signedOn` is the day in the organization's zone.
    virtual QCoro::Task<Result<Contract>> sign(QString id, QString signedBy, QDate signedOn) = 0;
    virtual QCoro::Task<Result<Contract>> voidContract(QString id, QString reason) = 0;
};

} // namespace velmora
