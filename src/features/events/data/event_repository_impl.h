#pragma once

#include "features/events/data/event_mapper.h"
#include "features/events/data/event_remote_data_source.h"
#include "features/events/domain/event_repository.h"
#include "network/organization_context.h"

#include <QHash>

#include <memory>

namespace velmora {

// The event repository over the REST data source. Every time of an event is read and written in
// its venue's zone, asked of the organization context (which loads the venue zones once).
//
// The venue-of-event memory: every answer that carries one event records its venue, so that a
// write carrying times (run sheet, crew) knows the zone to write them in. A write on an event not
// read since sign-in reads it first (GET "/events/{id}"); a failure there fails the write unsent.
// List rows are not remembered, and an answer that breaks the contract changes nothing. The
// memory belongs to one session: it is dropped when the organization context is cleared
// (sign-out), whose generation it follows, and an answer asked for before a sign-out is not
// remembered for the session after it.
class EventRepositoryImpl final : public EventRepository {
public:
    EventRepositoryImpl(std::shared_ptr<const RestEventRemoteDataSource> remote,
                        std::shared_ptr<OrganizationContext> context, EventMapper mapper = {});

    QCoro::Task<Result<Paged<EventSummary>>> listEvents(EventFilter filter, PageRequest page) override;
    QCoro::Task<Result<EventDetails>> getEvent(QString eventId) override;
    QCoro::Task<Result<EventDetails>> updateRunSheet(QString eventId, QList<RunSheetEntry> entries) override;
    QCoro::Task<Result<EventDetails>> assignCrew(QString eventId, CrewInput input) override;
    QCoro::Task<Result<EventDetails>> updateCrew(QString eventId, CrewInput input) override;
    QCoro::Task<Result<EventDetails>> removeCrew(QString eventId, QString staffId) override;
    QCoro::Task<Result<EventDetails>> addChecklistItem(QString eventId, ChecklistPhase phase, QString title) override;
    QCoro::Task<Result<EventDetails>> setChecklistDone(QString eventId, QString itemId, bool done) override;
    QCoro::Task<Result<EventDetails>> removeChecklistItem(QString eventId, QString itemId) override;
    QCoro::Task<Result<EventDetails>> recordUsage(QString eventId, StockUseInput input) override;
    QCoro::Task<Result<EventDetails>> updateNotes(QString eventId, std::optional<QString> notes) override;

    // The venue remembered for an event in this session; none when it was not read since sign-in.
    std::optional<QString> rememberedVenue(const QString &eventId) const;

    // Event id → venue id, for the context's generation it was filled in.
    struct VenueMemory {
        int generation = 0;
        QHash<QString, QString> venues;
    };
    // What the operations share; the coroutines hold a copy, so the repository may go first.
    struct Parts {
        std::shared_ptr<const RestEventRemoteDataSource> remote;
        std::shared_ptr<OrganizationContext> context;
        EventMapper mapper;
        std::shared_ptr<VenueMemory> memory;
    };

private:
    Parts m_parts;
};

} // namespace velmora
