#pragma once

#include "core/result.h"
#include "features/calendar/domain/calendar.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

namespace velmora {

// The calendar of a venue and its two writes. Times are the venue's wall clock.
class CalendarRepository {
public:
    virtual ~CalendarRepository() = default;
    // The entries of the days from `from` to `to`, both included, in the server's order.
    virtual QCoro::Task<Result<QList<CalendarEntry>>> entries(QString venueId, QDate from, QDate to) = 0;
    // A refusal is a ConflictFailure whose details are the QList<SlotConflict> of the bookings the
    // block would overlap (none when the server lists none).
    virtual QCoro::Task<Result<BlockEntry>> blockTime(BlockTimeRequest request) = 0;
    virtual QCoro::Task<Result<Unit>> removeBlock(QString id) = 0;
};

} // namespace velmora
