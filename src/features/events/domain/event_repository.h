#pragma once

#include "core/paging.h"
#include "core/result.h"
#include "features/events/domain/event.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// Events read, listed and worked on. Every write answers the whole event as the server now holds
// it. Every operation gives a failure instead of throwing.
class EventRepository {
public:
    virtual ~EventRepository() = default;

    virtual QCoro::Task<Result<Paged<EventSummary>>> listEvents(EventFilter filter, PageRequest page) = 0;
    virtual QCoro::Task<Result<EventDetails>> getEvent(QString eventId) = 0;
    // Replaces the whole run sheet with the entries, in the order given.
    virtual QCoro::Task<Result<EventDetails>> updateRunSheet(QString eventId, QList<RunSheetEntry> entries) = 0;
    virtual QCoro::Task<Result<EventDetails>> assignCrew(QString eventId, CrewInput input) = 0;
    // Changes the crew place of the input's staff member.
    virtual QCoro::Task<Result<EventDetails>> updateCrew(QString eventId, CrewInput input) = 0;
    virtual QCoro::Task<Result<EventDetails>> removeCrew(QString eventId, QString staffId) = 0;
    // `title` is sent as given (the use case trims it).
    virtual QCoro::Task<Result<EventDetails>> addChecklistItem(QString eventId, ChecklistPhase phase,
                                                               QString title) = 0;
    virtual QCoro::Task<Result<EventDetails>> setChecklistDone(QString eventId, QString itemId, bool done) = 0;
    virtual QCoro::Task<Result<EventDetails>> removeChecklistItem(QString eventId, QString itemId) = 0;
    virtual QCoro::Task<Result<EventDetails>> recordUsage(QString eventId, StockUseInput input) = 0;
    // None clears the notes.
    virtual QCoro::Task<Result<EventDetails>> updateNotes(QString eventId, std::optional<QString> notes) = 0;
};

} // namespace velmora
