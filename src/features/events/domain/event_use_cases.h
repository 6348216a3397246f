#pragma once

#include "features/events/domain/event_repository.h"

#include <memory>

namespace velmora {

// The event use cases, one class per operation. Those with something to check check it first and
// give the `ValidationFailure` without a request; otherwise they give the repository's result.

class EventUseCase {
public:
    explicit EventUseCase(std::shared_ptr<EventRepository> repository) : m_repository(std::move(repository)) {}

protected:
    std::shared_ptr<EventRepository> m_repository;
};

class ListEvents : public EventUseCase {
public:
    using EventUseCase::EventUseCase;
    QCoro::Task<Result<Paged<EventSummary>>> call(EventFilter filter, PageRequest page) const
    {
        return m_repository->listEvents(std::move(filter), page);
    }
};

class GetEvent : public EventUseCase {
public:
    using EventUseCase::EventUseCase;
    QCoro::Task<Result<EventDetails>> call(QString eventId) const { return m_repository->getEvent(std::move(eventId)); }
};

// Checks the entries against the event's plan, then sends them sorted by time (equal times keep
// the order given). A server refusal that names a line ("items.<i>.…") names it by its position
// in the entries as given, so the message lands under the row the member sees.
class UpdateRunSheet : public EventUseCase {
public:
    using EventUseCase::EventUseCase;
    QCoro::Task<Result<EventDetails>> call(EventDetails event, QList<RunSheetEntry> entries) const;
};

// Checks the input against the plan and the event window, then updates the crew place of the
// input's member, or adds one.
class SaveCrewAssignment : public EventUseCase {
public:
    using EventUseCase::EventUseCase;
    QCoro::Task<Result<EventDetails>> call(EventDetails event, CrewInput input, bool update) const;
};

class RemoveCrew : public EventUseCase {
public:
    using EventUseCase::EventUseCase;
    QCoro::Task<Result<EventDetails>> call(QString eventId, QString staffId) const
    {
        return m_repository->removeCrew(std::move(eventId), std::move(staffId));
    }
};

// Sends the trimmed title after `validateChecklistTitle`.
class AddChecklistItem : public EventUseCase {
public:
    using EventUseCase::EventUseCase;
    QCoro::Task<Result<EventDetails>> call(QString eventId, ChecklistPhase phase, QString title) const;
};

class SetChecklistDone : public EventUseCase {
public:
    using EventUseCase::EventUseCase;
    QCoro::Task<Result<EventDetails>> call(QString eventId, QString itemId, bool done) const
    {
        return m_repository->setChecklistDone(std::move(eventId), std::move(itemId), done);
    }
};

class RemoveChecklistItem : public EventUseCase {
public:
    using EventUseCase::EventUseCase;
    QCoro::Task<Result<EventDetails>> call(QString eventId, QString itemId) const
    {
        return m_repository->removeChecklistItem(std::move(eventId), std::move(itemId));
    }
};

class RecordStockUse : public EventUseCase {
public:
    using EventUseCase::EventUseCase;
    QCoro::Task<Result<EventDetails>> call(QString eventId, StockUseInput input) const;
};

// Sends the trimmed notes after `validateEventNotes`; blank notes clear them.
class UpdateEventNotes : public EventUseCase {
public:
    using EventUseCase::EventUseCase;
    QCoro::Task<Result<EventDetails>> call(QString eventId, QString notes) const;
};

// The entries in time order, and for each position of that order the position it had as given.
struct SortedRunSheet {
    QList<RunSheetEntry> entries;
    QList<qsizetype> givenIndex;
};
SortedRunSheet sortRunSheet(const QList<RunSheetEntry> &entries);
// A failure whose field names a sorted line ("items.<sorted>.…") renamed to the line as given;
// any other failure as it is.
FailurePtr toGivenOrder(const FailurePtr &failure, const QList<qsizetype> &givenIndex);

} // namespace velmora
