#pragma once

#include "features/halls/data/hall_mapper.h"
#include "features/halls/data/hall_remote_data_source.h"
#include "features/halls/domain/hall_repository.h"
#include "network/organization_context.h"

#include <memory>

namespace velmora {

// The hall repository over the REST data source. Hall answers are mapped with the currency the
// organization context holds when they arrive; without one (nobody signed in) the operation fails
// with the contract failure "No organization currency: not signed in." — even when the server
// saved the change.
class HallRepositoryImpl final : public HallRepository {
public:
    HallRepositoryImpl(std::shared_ptr<const RestHallRemoteDataSource> remote,
                       std::shared_ptr<const OrganizationContext> context, HallMapper mapper = {});

    QCoro::Task<Result<QList<Hall>>> listHalls(QString venueId) override;
    QCoro::Task<Result<Hall>> getHall(QString id) override;
    QCoro::Task<Result<Hall>> createHall(QString venueId, HallDetails details) override;
    QCoro::Task<Result<Hall>> updateHall(QString id, HallDetails details) override;
    QCoro::Task<Result<Unit>> deleteHall(QString id) override;
    QCoro::Task<Result<Hall>> setGallery(QString id, QStringList mediaIds) override;
    QCoro::Task<Result<QList<CombinedSpace>>> listCombinedSpaces(QString venueId) override;
    QCoro::Task<Result<CombinedSpace>> createCombinedSpace(QString venueId, CombinedSpaceDetails details) override;
    QCoro::Task<Result<CombinedSpace>> updateCombinedSpace(QString id, CombinedSpaceDetails details) override;
    QCoro::Task<Result<Unit>> deleteCombinedSpace(QString id) override;

    // What the operations share; the coroutines hold a copy, so the repository may go first.
    struct Parts {
        std::shared_ptr<const RestHallRemoteDataSource> remote;
        std::shared_ptr<const OrganizationContext> context;
        HallMapper mapper;
    };

private:
    Parts m_parts;
};

} // namespace velmora
