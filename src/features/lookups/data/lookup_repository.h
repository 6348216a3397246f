#pragma once

#include "core/result.h"
#include "features/lookups/data/lookup_remote_data_source.h"
#include "features/lookups/data/reference_data.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

#include <memory>

namespace velmora {

// The server's reference lists, each named in the language of the request. Every call runs inside
// the network guard: a failure comes back as its `Failure` (an entry without a valid id or name as
// an `UnknownFailure`).
class LookupRepository {
public:
    virtual ~LookupRepository() = default;

    virtual QCoro::Task<Result<QList<Lookup>>> organizationTypes() = 0;
    virtual QCoro::Task<Result<QList<CountryOption>>> countries() = 0;
    virtual QCoro::Task<Result<QList<CurrencyOption>>> currencies() = 0;
    virtual QCoro::Task<Result<QList<Lookup>>> eventTypes() = 0;
    virtual QCoro::Task<Result<QList<Lookup>>> bookingSources() = 0;
    virtual QCoro::Task<Result<QList<Lookup>>> paymentMethods() = 0;
    virtual QCoro::Task<Result<QList<Lookup>>> staffPositions() = 0;
    virtual QCoro::Task<Result<QList<Lookup>>> expenseCategories() = 0;
    // The two stock lists are sent with the member's token.
    virtual QCoro::Task<Result<QList<Lookup>>> stockUnits() = 0;
    virtual QCoro::Task<Result<QList<Lookup>>> stockCategories() = 0;
    virtual QCoro::Task<Result<QList<FacilityType>>> facilities() = 0;
    virtual QCoro::Task<Result<QStringList>> timeZones() = 0;
};

class LookupRepositoryImpl final : public LookupRepository {
public:
    explicit LookupRepositoryImpl(std::shared_ptr<const RestLookupRemoteDataSource> remote);

    QCoro::Task<Result<QList<Lookup>>> organizationTypes() override;
    QCoro::Task<Result<QList<CountryOption>>> countries() override;
    QCoro::Task<Result<QList<CurrencyOption>>> currencies() override;
    QCoro::Task<Result<QList<Lookup>>> eventTypes() override;
    QCoro::Task<Result<QList<Lookup>>> bookingSources() override;
    QCoro::Task<Result<QList<Lookup>>> paymentMethods() override;
    QCoro::Task<Result<QList<Lookup>>> staffPositions() override;
    QCoro::Task<Result<QList<Lookup>>> expenseCategories() override;
    QCoro::Task<Result<QList<Lookup>>> stockUnits() override;
    QCoro::Task<Result<QList<Lookup>>> stockCategories() override;
    QCoro::Task<Result<QList<FacilityType>>> facilities() override;
    QCoro::Task<Result<QStringList>> timeZones() override;

private:
    QCoro::Task<Result<QList<Lookup>>> list(QString path, bool isPublic);

    std::shared_ptr<const RestLookupRemoteDataSource> m_remote;
};

} // namespace velmora
