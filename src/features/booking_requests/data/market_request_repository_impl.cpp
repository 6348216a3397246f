/*
 * Serves booking requests to the domain by joining the remote calls, the organization's zones and
 * currency, and the mapper. The work sits in free coroutines that throw; the public methods wrap
 * them in `guard`, which yields a `Result`. Single reads and writes also record which venue a
 * request belongs to, because accepting needs that venue's zone before posting. The record is tied
 * to the context's generation and is emptied when that changes. Each coroutine gets its own copy
 * of the parts, but the copies share one memory.
 */
#include "features/booking_requests/data/market_request_repository_impl.h"

#include <QJsonArray>

namespace velmora {

using RequestParts = MarketRequestRepositoryImpl::Parts;

namespace {

// The model uses an empty string for no venue and the zone lookup an empty optional; this is the
// one place that translates between them.
std::optional<QString> requestVenueOf(const QString &venueId)
{
    return venueId.isEmpty() ? std::nullopt : std::optional<QString>(venueId);
}

// The memory as it stands for the context's present session: a clear of the context since the
// memory was filled drops it.
QHash<QString, QString> &requestMemory(const RequestParts &parts)
{
    MarketRequestRepositoryImpl::VenueMemory &memory = *parts.memory;
    // Checked on each access instead of by a signal. With the memory at generation 3 and the
    // context at 4, the venues are cleared and 4 is stored, so the next access keeps what is
    // inserted from then on.
    if (memory.generation != parts.context->generation()) {
        memory.venues.clear();
        memory.generation = parts.context->generation();
    }
    return memory.venues;
}

// Never read and read without a venue give the same empty answer, so callers can't tell them
// apart.
std::optional<QString> rememberedRequestVenue(const RequestParts &parts, const QString &requestId)
{
    const QHash<QString, QString> &venues = requestMemory(parts);
    const auto found = venues.constFind(requestId);
    return found == venues.cend() ? std::nullopt : requestVenueOf(*found);
}

// One request read: its venue remembered (an answer that arrives after the session it was asked
// in ended is not remembered for the next), then mapped in its venue's zone.
QCoro::Task<MarketRequest> readOne(RequestParts parts, MarketRequestModel model, int askedIn)
{
    // `askedIn` must be taken before the remote call. If it was 3 and the context has moved to 4
    // by the time the answer is here, the insert is skipped. It comes before the zones are
    // awaited, so the venue is kept even if that step fails, and no session change can slip in
    // between check and insert.
    if (parts.context->generation() == askedIn)
        requestMemory(parts).insert(model.id, model.venueId);
    const QList<std::optional<QString>> venueIds{requestVenueOf(model.venueId)};
    // Zones are awaited before the currency is asked for, so the currency is the one in force when
    // the record is mapped.
    const Zones zones = co_await parts.context->zones(venueIds);
    const Currency currency = parts.context->requireCurrency();
    co_return parts.mapper.toDomain(model, zones.venue(requestVenueOf(model.venueId)), currency);
}

// Reads the generation first, then suspends on the remote call; the other order would compare the
// new session with itself.
QCoro::Task<MarketRequest> fetchedOne(RequestParts parts, QString id)
{
    const int askedIn = parts.context->generation();
    MarketRequestModel model = co_await parts.remote->get(std::move(id));
    co_return co_await readOne(parts, std::move(model), askedIn);
}

QCoro::Task<MarketRequest> declinedOne(RequestParts parts, QString id, QJsonObject body)
{
    const int askedIn = parts.context->generation();
    MarketRequestModel model = co_await parts.remote->decline(std::move(id), std::move(body));
    co_return co_await readOne(parts, std::move(model), askedIn);
}

// `readOne` is run for its side effect, remembering the venue; the mapped record is dropped
// because the result needs only the booking's id and reference. Only `answer.request` is moved
// from, so those two remain valid afterwards.
QCoro::Task<AcceptedRequest> acceptedOne(RequestParts parts, QString id, QJsonObject body)
{
    const int askedIn = parts.context->generation();
    RestMarketRequestRemoteDataSource::Accepted answer = co_await parts.remote->accept(std::move(id), std::move(body));
    const MarketRequest mapped = co_await readOne(parts, std::move(answer.request), askedIn);
    Q_UNUSED(mapped);
    co_return AcceptedRequest{answer.bookingId, answer.bookingReference};
}

// Asks for the zones of the whole page in one call, with one entry per row, repeats and missing
// venues included. Rows keep the server's order, and the venue memory isn't touched.
QCoro::Task<Paged<MarketRequest>> listedRequests(RequestParts parts, MarketRequestFilter filter, PageRequest page)
{
    const auto [rows, meta] = co_await parts.remote->list(parts.mapper.filterToQuery(filter), page);
    QList<std::optional<QString>> venueIds;
    for (const MarketRequestModel &row : rows)
        venueIds.append(requestVenueOf(row.venueId));
    const Zones zones = co_await parts.context->zones(venueIds);
    const Currency currency = parts.context->requireCurrency();
    Paged<MarketRequest> paged{{}, meta};
    paged.items.reserve(rows.size());
    for (const MarketRequestModel &row : rows)
        paged.items.append(parts.mapper.toDomain(row, zones.venue(requestVenueOf(row.venueId)), currency));
    co_return paged;
}

// Anything that isn't an object is skipped, and a value that isn't an array gives an empty list.
QList<QJsonObject> conflictObjectsOf(const QJsonValue &value)
{
    QList<QJsonObject> objects;
    for (const QJsonValue &entry : value.toArray()) {
        if (entry.isObject())
            objects.append(entry.toObject());
    }
    return objects;
}

} // namespace

// The memory is made once here and held by shared pointer, so venues stored by a running coroutine
// are visible to later calls.
MarketRequestRepositoryImpl::MarketRequestRepositoryImpl(std::shared_ptr<const RestMarketRequestRemoteDataSource> remote,
                                                         std::shared_ptr<OrganizationContext> context,
                                                         MarketRequestMapper mapper)
    : m_parts{std::move(remote), std::move(context), mapper, std::make_shared<VenueMemory>()}
{
    // Goes through `m_parts` because the `context` parameter has already been moved from and is
    // null by now.
    m_parts.memory->generation = m_parts.context->generation();
}

std::optional<QString> MarketRequestRepositoryImpl::rememberedVenue(const QString &requestId) const
{
    return rememberedRequestVenue(m_parts, requestId);
}

// The returned function keeps its own copy of the zone, as it runs later, when a failed answer is
// read. It looks for "conflicts" at the top of the error, then under "details"; an array at the
// top wins, even an empty one.
ConflictDetails MarketRequestRepositoryImpl::conflictsIn(const WireZone &zone)
{
    return [zone](const QJsonObject &error) -> QVariant {
        QJsonValue conflicts = error.value(QStringLiteral("conflicts"));
        if (!conflicts.isArray())
            conflicts = error.value(QStringLiteral("details")).toObject().value(QStringLiteral("conflicts"));
        if (!conflicts.isArray())
            return {};
        // Conflicts that can't be read give an invalid QVariant instead of a second exception
        // while an error is already being handled.
        try {
            return QVariant::fromValue(slotConflictsFromJson(conflictObjectsOf(conflicts), zone));
        } catch (const ContractException &) {
            return {};
        }
    };
}

QCoro::Task<Result<Paged<MarketRequest>>> MarketRequestRepositoryImpl::listRequests(MarketRequestFilter filter,
                                                                                    PageRequest page)
{
    // Not a coroutine itself: the parts are copied into the inner task, which therefore doesn't
    // use `this` after it suspends.
    return guard(listedRequests(m_parts, std::move(filter), page));
}

QCoro::Task<Result<MarketRequest>> MarketRequestRepositoryImpl::getRequest(QString id)
{
    return guard(fetchedOne(m_parts, std::move(id)));
}

QCoro::Task<Result<AcceptedRequest>> MarketRequestRepositoryImpl::accept(QString id, AcceptRequestInput input)
{
    // The zones first, for the venue remembered for the request: a failure there ends the call
    // before anything is posted; the write then reads a 409's conflicts in that venue's zone.
    const RequestParts parts = m_parts;
    // For a request not yet read in this session this is empty, and the zone is then the one
    // `venue` gives for no venue.
    const std::optional<QString> venueId = rememberedRequestVenue(parts, id);
    const QList<std::optional<QString>> venueIds{venueId};
    Result<Zones> zones = co_await guard(parts.context->zones(venueIds));
    if (!zones.isOk())
        co_return Err{zones.failure()};
    const WireZone zone = zones.value().venue(venueId);
    const QJsonObject body = parts.mapper.acceptToJson(input);
    // The inner call remembers the venue from the answer, while `conflictsIn` uses the zone found
    // before posting, since a refused write brings no request to take a venue from.
    co_return co_await guard(acceptedOne(parts, std::move(id), body), conflictsIn(zone));
}

QCoro::Task<Result<MarketRequest>> MarketRequestRepositoryImpl::decline(QString id, DeclineRequestInput input)
{
    // The body is built before the coroutine starts, so the input needn't outlive this call.
    return guard(declinedOne(m_parts, std::move(id), m_parts.mapper.declineToJson(input)));
}

QCoro::Task<Result<int>> MarketRequestRepositoryImpl::pendingCount()
{
    // A bare number needs no zone, currency or memory, so the remote task is guarded directly.
    return guard(m_parts.remote->pendingCount());
}

} // namespace velmora
