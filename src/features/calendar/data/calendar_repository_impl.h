#pragma once

#include "features/calendar/data/calendar_mapper.h"
#include "features/calendar/data/calendar_remote_data_source.h"
#include "features/calendar/domain/calendar_repository.h"
#include "network/organization_context.h"

#include <memory>

namespace velmora {

// The calendar repository over the REST data source. Entries are read, and blocks written, in the
// zone of the venue named (the organization's when the venue has none); the venue zones are asked
// of the organization context, which loads them once. A refused block reads the 409's
// "affected_bookings" into the ConflictFailure's details in the same zone.
class CalendarRepositoryImpl final : public CalendarRepository {
public:
    CalendarRepositoryImpl(std::shared_ptr<const RestCalendarRemoteDataSource> remote,
                           std::shared_ptr<OrganizationContext> context, CalendarMapper mapper = {});

    QCoro::Task<Result<QList<CalendarEntry>>> entries(QString venueId, QDate from, QDate to) override;
    QCoro::Task<Result<BlockEntry>> blockTime(BlockTimeRequest request) override;
    QCoro::Task<Result<Unit>> removeBlock(QString id) override;

    // What the operations share; the coroutines hold a copy, so the repository may go first.
    struct Parts {
        std::shared_ptr<const RestCalendarRemoteDataSource> remote;
        std::shared_ptr<OrganizationContext> context;
        CalendarMapper mapper;
    };

private:
    Parts m_parts;
};

} // namespace velmora
