/*
 * Joins the REST data source, the organization context and the mapper into event operations that
 * report failure as a Result. Each asynchronous operation composes coroutines and hands them to
 * guard, which turns what they throw into a failure. Single-event answers end in `filed`, which
 * stores the venue and converts the model; writes with times pass through `timed` first to find
 * the zone, and pages go through `listed`. They share the venue memory through the pointer in
 * Parts, and reach it by eventMemory, which keeps it in step with the context's generation.
 */
#include "features/events/data/event_repository_impl.h"

#include "network/guard.h"

#include <functional>

namespace velmora {

using Parts = EventRepositoryImpl::Parts;

namespace {

// An empty venue id on the wire means no venue, for which the organization's zone is used.
std::optional<QString> eventVenueOf(const QString &venueId)
{
    return venueId.isEmpty() ? std::nullopt : std::optional<QString>(venueId);
}

// The memory as it stands for the context's present session: a clear of the context since the
// memory was filled drops it.
QHash<QString, QString> &eventMemory(const Parts &parts)
{
    // `parts` is const, but the memory behind its pointer is changed here. Callers should call
    // this again after a co_await: a reference held across a sign-out still shows the old
    // session's entries until this runs.
    EventRepositoryImpl::VenueMemory &memory = *parts.memory;
    if (memory.generation != parts.context->generation()) {
        memory.venues.clear();
        // Must follow the clear; with the old number left in place, every later call would empty
        // the memory again.
        memory.generation = parts.context->generation();
    }
    return memory.venues;
}

// Every answer that carries one event passes here: remember its venue, then read it in its
// venue's zone.
QCoro::Task<EventDetails> filed(Parts parts, QCoro::Task<EventDetailsModel> request)
{
    // Noted before the wait. If this is 3 and a sign-out during the request makes it 4, the test
    // below skips the insert; without it, eventMemory would move on to 4 and then take in a venue
    // from the old session.
    const int askedIn = parts.context->generation();
    // A QCoro task starts when it is called, so the request is already under way. What it throws,
    // an empty event id included, comes out at this co_await, inside the guarded chain.
    const EventDetailsModel model = co_await std::move(request);
    if (parts.context->generation() == askedIn)
        eventMemory(parts).insert(model.summary.id, model.summary.venueId);
    const QList<std::optional<QString>> venueIds{eventVenueOf(model.summary.venueId)};
    // The venue is stored before this wait, so it stays remembered if the zones fail to load. For
    // a write, such a failure comes after the server has answered.
    const Zones zones = co_await parts.context->zones(venueIds);
    co_return parts.mapper.detailsToDomain(model, zones);
}

// The zone of the event's venue, reading the event first when this session has not seen it.
QCoro::Task<WireZone> zoneOf(Parts parts, QString eventId)
{
    std::optional<QString> venueId;
    const QHash<QString, QString> &known = eventMemory(parts);
    const auto found = known.constFind(eventId);
    // A hit with an empty venue id still counts as seen: the event has no venue and is not read
    // again. That is why the memory stores the raw string and converts it on the way out.
    if (found != known.cend()) {
        venueId = eventVenueOf(*found);
    } else {
        const int askedIn = parts.context->generation();
        const EventDetailsModel model = co_await parts.remote->get(eventId);
        // Fetches the memory afresh instead of using `known`, since the session may have changed
        // during the read. The venue found still serves this write either way.
        if (parts.context->generation() == askedIn)
            eventMemory(parts).insert(model.summary.id, model.summary.venueId);
        venueId = eventVenueOf(model.summary.venueId);
    }
    const QList<std::optional<QString>> venueIds{venueId};
    const Zones zones = co_await parts.context->zones(venueIds);
    co_return zones.venue(venueId);
}

using TimedBody = std::function<QJsonObject(const WireZone &)>;
using TimedWrite = std::function<QCoro::Task<EventDetailsModel>(QJsonObject)>;

// A write whose body carries times: the venue's zone first, then the body, then the write.
QCoro::Task<EventDetails> timed(Parts parts, QString eventId, TimedBody body, TimedWrite write)
{
    // Has to finish before the body is built, because wall-clock times cannot become UTC instants
    // without the zone. 10:00 in a UTC+2 venue must go out as 08:00 UTC.
    const WireZone zone = co_await zoneOf(parts, eventId);
    const QJsonObject sent = body(zone);
    co_return co_await filed(parts, write(sent));
}

QCoro::Task<Paged<EventSummary>> listed(Parts parts, EventFilter filter, PageRequest page)
{
    // Runs inside the coroutine, so a stage without a number becomes a failed Result and no
    // request is sent.
    const ApiQuery query = parts.mapper.filterToQuery(filter);
    const auto [rows, meta] = co_await parts.remote->list(query, page);
    // Collects the venues of the whole page for a single zones call. Duplicates are passed on as
    // they are, and rows without a venue add an empty entry.
    QList<std::optional<QString>> venueIds;
    for (const EventSummaryModel &row : rows)
        venueIds.append(eventVenueOf(row.venueId));
    const Zones zones = co_await parts.context->zones(venueIds);
    Paged<EventSummary> paged{{}, meta};
    paged.items.reserve(rows.size());
    for (const EventSummaryModel &row : rows)
        paged.items.append(parts.mapper.summaryToDomain(row, zones));
    co_return paged;
}

// A write whose body is built before the request (it throws the contract failure of a value
// without a number, which the guard turns into a failure like any other).
QCoro::Task<EventDetails> plain(Parts parts, std::function<QJsonObject()> body, TimedWrite write)
{
    // Building the body here, and not in the calling method, puts its exception inside the task
    // that guard awaits.
    const QJsonObject sent = body();
    co_return co_await filed(parts, write(sent));
}

} // namespace

EventRepositoryImpl::EventRepositoryImpl(std::shared_ptr<const RestEventRemoteDataSource> remote,
                                         std::shared_ptr<OrganizationContext> context, EventMapper mapper)
    : m_parts{std::move(remote), std::move(context), mapper, std::make_shared<VenueMemory>()}
{
    // Reads the context through m_parts, because the `context` parameter was moved from above and
    // is now null.
    m_parts.memory->generation = m_parts.context->generation();
}

// Gives none both for an event not seen and for one seen without a venue. Though const, it may
// empty the memory if the session has changed.
std::optional<QString> EventRepositoryImpl::rememberedVenue(const QString &eventId) const
{
    const QHash<QString, QString> &known = eventMemory(m_parts);
    const auto found = known.constFind(eventId);
    return found == known.cend() ? std::nullopt : eventVenueOf(*found);
}

QCoro::Task<Result<Paged<EventSummary>>> EventRepositoryImpl::listEvents(EventFilter filter, PageRequest page)
{
    return guard(listed(m_parts, std::move(filter), page));
}

QCoro::Task<Result<EventDetails>> EventRepositoryImpl::getEvent(QString eventId)
{
    return guard(filed(m_parts, m_parts.remote->get(std::move(eventId))));
}

QCoro::Task<Result<EventDetails>> EventRepositoryImpl::updateRunSheet(QString eventId, QList<RunSheetEntry> entries)
{
    // The method returns before the work is done, so the lambdas capture copies of the parts, the
    // id and the entries, not `this` or references.
    const Parts parts = m_parts;
    TimedBody body = [entries](const WireZone &zone) { return EventMapper::runSheetToJson(entries, zone); };
    TimedWrite write = [parts, eventId](QJsonObject sent) { return parts.remote->replaceRunSheet(eventId, sent); };
    return guard(timed(parts, eventId, std::move(body), std::move(write)));
}

QCoro::Task<Result<EventDetails>> EventRepositoryImpl::assignCrew(QString eventId, CrewInput input)
{
    const Parts parts = m_parts;
    // `false` selects the adding form, which carries "staff_id" in the body; updateCrew passes
    // `true` and puts the id in the path.
    TimedBody body = [input](const WireZone &zone) { return EventMapper::crewToJson(input, zone, false); };
    TimedWrite write = [parts, eventId](QJsonObject sent) { return parts.remote->addCrew(eventId, sent); };
    return guard(timed(parts, eventId, std::move(body), std::move(write)));
}

QCoro::Task<Result<EventDetails>> EventRepositoryImpl::updateCrew(QString eventId, CrewInput input)
{
    const Parts parts = m_parts;
    const QString staffId = input.staffId.value_or(QString());
    TimedBody body = [input](const WireZone &zone) { return EventMapper::crewToJson(input, zone, true); };
    TimedWrite write = [parts, eventId, staffId](QJsonObject sent) {
        return parts.remote->updateCrew(eventId, staffId, sent);
    };
    return guard(timed(parts, eventId, std::move(body), std::move(write)));
}

QCoro::Task<Result<EventDetails>> EventRepositoryImpl::removeCrew(QString eventId, QString staffId)
{
    return guard(filed(m_parts, m_parts.remote->removeCrew(std::move(eventId), std::move(staffId))));
}

QCoro::Task<Result<EventDetails>> EventRepositoryImpl::addChecklistItem(QString eventId, ChecklistPhase phase,
                                                                         QString title)
{
    const Parts parts = m_parts;
    // A phase without a number makes this builder throw, so it is wrapped and left for `plain` to
    // call.
    std::function<QJsonObject()> body = [phase, title] { return EventMapper::checklistItemToJson(phase, title); };
    TimedWrite write = [parts, eventId](QJsonObject sent) { return parts.remote->addChecklistItem(eventId, sent); };
    return guard(plain(parts, std::move(body), std::move(write)));
}

QCoro::Task<Result<EventDetails>> EventRepositoryImpl::setChecklistDone(QString eventId, QString itemId, bool done)
{
    const QJsonObject body{{QStringLiteral("is_done"), done}};
    return guard(filed(m_parts, m_parts.remote->updateChecklistItem(std::move(eventId), std::move(itemId), body)));
}

QCoro::Task<Result<EventDetails>> EventRepositoryImpl::removeChecklistItem(QString eventId, QString itemId)
{
    return guard(filed(m_parts, m_parts.remote->removeChecklistItem(std::move(eventId), std::move(itemId))));
}

QCoro::Task<Result<EventDetails>> EventRepositoryImpl::recordUsage(QString eventId, StockUseInput input)
{
    // The body is built as an argument, before guard is entered. That suits bodies needing no
    // zone; one whose builder can throw belongs in `plain`.
    return guard(filed(m_parts, m_parts.remote->recordUsage(std::move(eventId), EventMapper::usageToJson(input))));
}

QCoro::Task<Result<EventDetails>> EventRepositoryImpl::updateNotes(QString eventId, std::optional<QString> notes)
{
    // Absent or blank notes are sent as "", so the key is present in the PATCH either way.
    return guard(filed(m_parts, m_parts.remote->patch(std::move(eventId), EventMapper::notesToJson(notes))));
}

} // namespace velmora
