#pragma once

// The calendar's use cases, one class per operation.

#include "features/calendar/domain/calendar_repository.h"

#include <memory>

namespace velmora {

class CalendarUseCase {
public:
    explicit CalendarUseCase(std::shared_ptr<CalendarRepository> repository) : m_repository(std::move(repository)) {}

protected:
    std::shared_ptr<CalendarRepository> m_repository;
};

// The entries of the days from `from` to `to`, both included. No validation.
class LoadCalendar : public CalendarUseCase {
public:
    using CalendarUseCase::CalendarUseCase;
    QCoro::Task<Result<QList<CalendarEntry>>> call(QString venueId, QDate from, QDate to) const
    {
        return m_repository->entries(std::move(venueId), from, to);
    }
};

// `BlockTimeRequest::validate` first (its failure without a request), then the write.
class BlockTime : public CalendarUseCase {
public:
    using CalendarUseCase::CalendarUseCase;
    QCoro::Task<Result<BlockEntry>> call(BlockTimeRequest request) const;
};

class RemoveBlock : public CalendarUseCase {
public:
    using CalendarUseCase::CalendarUseCase;
    QCoro::Task<Result<Unit>> call(QString id) const { return m_repository->removeBlock(std::move(id)); }
};

} // namespace velmora
