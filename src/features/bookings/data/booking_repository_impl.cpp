/*
 * Carries out the booking operations as coroutines that load the zones a call needs, talk to the
 * REST source and map the answer to domain values, with failures turned into a Result by guard.
 * Writes that can clash with other bookings run through clashGuarded, which needs the zones before
 * it sends. Answers that hold a whole booking run through mapped, which fills the venue memory
 * that later actions on the same booking look up. The coroutines work on copies of m_parts, but
 * those copies share one memory and one context, so a session change during a call is visible to
 * it.
 */
#include "features/bookings/data/booking_repository_impl.h"

#include "network/guard.h"

#include <QJsonArray>

namespace velmora {

using Parts = BookingRepositoryImpl::Parts;

namespace {

// An empty id becomes "no venue", so lookups never ask for a zone under an empty key: "" gives
// none, "v1" gives "v1".
std::optional<QString> venueOf(const QString &venueId)
{
    return venueId.isEmpty() ? std::nullopt : std::optional<QString>(venueId);
}

// The memory as it stands for the context's present session: a clear of the context since the
// memory was filled drops it.
QHash<QString, QString> &sessionMemory(const Parts &parts)
{
    // The reference reaches the one memory shared by all copies of Parts; a const Parts still
    // allows the change because only the pointer is const.
    BookingRepositoryImpl::VenueMemory &memory = *parts.memory;
    // The drop is lazy: nothing listens for the context being cleared, so code must reach the
    // venues through this function and never through parts.memory directly, or it could see the
    // last session's entries.
    if (memory.generation != parts.context->generation()) {
        memory.venues.clear();
        memory.generation = parts.context->generation();
    }
    return memory.venues;
}

// None has two causes here: the booking was not remembered in this session, or it was remembered
// with an empty venue id. The id is returned as a copy, so no caller holds on to an entry that a
// later clear removes.
std::optional<QString> remembered(const Parts &parts, const QString &bookingId)
{
    const QHash<QString, QString> &venues = sessionMemory(parts);
    const auto found = venues.constFind(bookingId);
    return found == venues.cend() ? std::nullopt : venueOf(*found);
}

// Every booking answer passes here: remember its venue, then read it in its venue's zone. An
// answer that arrives after the session it was asked in ended is not remembered for the next.
QCoro::Task<Booking> mapped(Parts parts, QCoro::Task<BookingModel> request)
{
    // Must be read before the co_await, since the context can be cleared while the request is
    // under way.
    const int askedIn = parts.context->generation();
    const BookingModel model = co_await std::move(request);
    // If the request was asked in generation 3 and a sign-out made it 4, the insert is skipped;
    // without the check, sessionMemory would first empty itself for 4 and then take in a booking
    // of the old session. Storing comes before the currency and zone steps, so a failure in those
    // still leaves the venue remembered.
    if (parts.context->generation() == askedIn)
        sessionMemory(parts).insert(model.id, model.venueId);
    const Currency currency = parts.context->requireCurrency();
    const QList<std::optional<QString>> venueIds{venueOf(model.venueId)};
    // The venue comes from the answer and not from the caller, so this also works for bookings
    // whose venue was unknown when the request was made.
    const Zones zones = co_await parts.context->zones(venueIds);
    co_return parts.mapper.toDomain(model, currency, zones);
}

// The slot conflicts of a refused write, read in `zone`. A "conflicts" entry of the wrong shape
// leaves the failure without details rather than losing the conflict failure itself.
ConflictDetails conflictsIn(const WireZone &zone)
{
    // The zone is captured by value because this callback runs only once the write has been
    // refused, when the referenced argument may be gone.
    return [zone](const QJsonObject &details) -> QVariant {
        const QJsonValue conflicts = details.value(QStringLiteral("conflicts"));
        // A missing key gives an undefined value, which is no array either, so both cases end here
        // without details.
        if (!conflicts.isArray())
            return {};
        QList<QJsonObject> objects;
        // Entries that are not objects are skipped one by one: an array of two objects and a
        // number still yields two conflicts to read.
        for (const QJsonValue &entry : conflicts.toArray()) {
            if (entry.isObject())
                objects.append(entry.toObject());
        }
        // Only a contract failure is swallowed here; any other exception passes through.
        try {
            return QVariant::fromValue(slotConflictsFromJson(objects, zone));
        } catch (const ContractException &) {
            return {};
        }
    };
}

using ClashingWrite = std::function<QCoro::Task<Booking>(Zones)>;

// A write that can clash with other bookings: the zones first (a failure there ends the call
// before the write), then the write with a 409's conflicts read in the zone of `venueId`.
QCoro::Task<Result<Booking>> clashGuarded(Parts parts, std::optional<QString> venueId, ClashingWrite write)
{
    const QList<std::optional<QString>> venueIds{venueId};
    // Guarded on its own, without the conflict reader, so that a failed zone load is returned as
    // it is and write is never called.
    Result<Zones> zones = co_await guard(parts.context->zones(venueIds));
    if (!zones.isOk())
        co_return Err{zones.failure()};
    const Zones loaded = std::move(zones).value();
    // Calling write here is what sends the request. The same venueId picks the zone for the
    // conflicts, so it must be the one the zones were loaded for.
    co_return co_await guard(write(loaded), conflictsIn(loaded.venue(venueId)));
}

// Throws on failure and leaves the wrapping to its caller. The zones come first because the body
// needs them, and the same zone then reads the answer, so times go out and come back alike.
QCoro::Task<Quote> quoted(Parts parts, BookingRequest request, std::optional<QString> bookingId)
{
    const std::optional<QString> venueId = venueOf(request.venueId);
    const QList<std::optional<QString>> venueIds{venueId};
    const Zones zones = co_await parts.context->zones(venueIds);
    const WireZone zone = zones.venue(venueId);
    QJsonObject body = parts.mapper.requestToJson(request, zone, false, false, false);
    // Without a booking id the key is left out altogether rather than sent as null.
    if (bookingId)
        body.insert(QStringLiteral("booking_id"), *bookingId);
    const QuoteModel model = co_await parts.remote->quote(body);
    co_return parts.mapper.quoteToDomain(model, parts.context->requireCurrency(), zone);
}

QCoro::Task<Paged<BookingSummary>> listed(Parts parts, BookingFilter filter, PageRequest page)
{
    const auto [rows, meta] = co_await parts.remote->list(parts.mapper.filterToQuery(filter), page);
    // Gathers one entry per row so that a single call loads the zones for the whole page; rows in
    // venues A, A and "" give A, A and none.
    QList<std::optional<QString>> venueIds;
    for (const BookingSummaryModel &row : rows)
        venueIds.append(venueOf(row.venueId));
    const Zones zones = co_await parts.context->zones(venueIds);
    const Currency currency = parts.context->requireCurrency();
    Paged<BookingSummary> paged{{}, meta};
    paged.items.reserve(rows.size());
    // Rows keep the order of the answer, and the page details in meta pass through unchanged.
    for (const BookingSummaryModel &row : rows)
        paged.items.append(parts.mapper.summaryToDomain(row, currency, zones));
    co_return paged;
}

// Needs no zones, only the currency, which is read after the answer has arrived.
QCoro::Task<QList<BookableSpace>> spaces(Parts parts, QString venueId, std::optional<QString> bookingId)
{
    const QList<BookableSpaceModel> models = co_await parts.remote->bookableSpaces(std::move(venueId),
                                                                                std::move(bookingId));
    const Currency currency = parts.context->requireCurrency();
    QList<BookableSpace> read;
    read.reserve(models.size());
    for (const BookableSpaceModel &model : models)
        read.append(parts.mapper.spaceToDomain(model, currency));
    co_return read;
}

QCoro::Task<CancellationPreview> previewed(Parts parts, QString id)
{
    const QJsonObject preview = co_await parts.remote->cancellationPreview(std::move(id));
    co_return parts.mapper.previewToDomain(preview, parts.context->requireCurrency());
}

QCoro::Task<Booking> paid(Parts parts, QString id, QString action, PaymentInput input)
{
    // Loaded before anything is sent, so a zone failure ends the call with no payment made. No
    // venue is passed because the body uses only the organization's zone; mapped later loads the
    // venue's zone for the answer.
    const Zones zones = co_await parts.context->zones();
    const QJsonObject body = parts.mapper.depositToJson(input, zones.organization);
    co_return co_await mapped(parts, parts.remote->act(std::move(id), std::move(action), body));
}

} // namespace

BookingRepositoryImpl::BookingRepositoryImpl(std::shared_ptr<const RestBookingRemoteDataSource> remote,
                                             std::shared_ptr<OrganizationContext> context, BookingMapper mapper)
    : m_parts{std::move(remote), std::move(context), mapper, std::make_shared<VenueMemory>()}
{
    // Read through m_parts because the context parameter has already been moved from.
    m_parts.memory->generation = m_parts.context->generation();
}

// Although const, this can empty the shared memory when the session has changed.
std::optional<QString> BookingRepositoryImpl::rememberedVenue(const QString &bookingId) const
{
    return remembered(m_parts, bookingId);
}

QCoro::Task<Result<Quote>> BookingRepositoryImpl::quote(BookingRequest request, std::optional<QString> bookingId)
{
    return guard(quoted(m_parts, std::move(request), std::move(bookingId)));
}

QCoro::Task<Result<Booking>> BookingRepositoryImpl::createBooking(BookingRequest request, bool commit)
{
    // The lambda captures this copy instead of the repository, which may be destroyed before the
    // zones arrive and the write runs.
    const Parts parts = m_parts;
    const std::optional<QString> venueId = venueOf(request.venueId);
    return clashGuarded(parts, venueId, [parts, venueId, request, commit](Zones zones) {
        const QJsonObject body = parts.mapper.requestToJson(request, zones.venue(venueId), commit);
        return mapped(parts, parts.remote->create(body));
    });
}

QCoro::Task<Result<Booking>> BookingRepositoryImpl::updateBooking(QString id, BookingRequest request)
{
    const Parts parts = m_parts;
    // Taken from the draft and not from the memory, because a clash concerns the venue being asked
    // for. If the booking moves from A to B, mapped then overwrites the remembered A with the
    // venue in the answer.
    const std::optional<QString> venueId = venueOf(request.venueId);
    return clashGuarded(parts, venueId, [parts, venueId, id, request](Zones zones) {
        const QJsonObject body = parts.mapper.requestToJson(request, zones.venue(venueId), false, true);
        return mapped(parts, parts.remote->update(id, body));
    });
}

QCoro::Task<Result<Booking>> BookingRepositoryImpl::getBooking(QString id)
{
    return guard(mapped(m_parts, m_parts.remote->get(std::move(id))));
}

QCoro::Task<Result<Paged<BookingSummary>>> BookingRepositoryImpl::listBookings(BookingFilter filter, PageRequest page)
{
    return guard(listed(m_parts, std::move(filter), page));
}

QCoro::Task<Result<QList<BookableSpace>>> BookingRepositoryImpl::bookableSpaces(QString venueId,
                                                                               std::optional<QString> bookingId)
{
    return guard(spaces(m_parts, std::move(venueId), std::move(bookingId)));
}

// Shared path for actions whose body needs no zone, which is why the lambda ignores its argument;
// the zones are still loaded to read the conflicts of a refusal. The venue is looked up when the
// call is made, before any waiting.
QCoro::Task<Result<Booking>> BookingRepositoryImpl::act(QString id, QString action, QJsonObject body)
{
    const Parts parts = m_parts;
    return clashGuarded(parts, remembered(parts, id), [parts, id, action, body](Zones) {
        return mapped(parts, parts.remote->act(id, action, body));
    });
}

QCoro::Task<Result<Booking>> BookingRepositoryImpl::extendHold(QString id)
{
    return act(std::move(id), QStringLiteral("extend-hold"), {});
}

QCoro::Task<Result<Booking>> BookingRepositoryImpl::commit(QString id)
{
    return act(std::move(id), QStringLiteral("commit"), {});
}

QCoro::Task<Result<Booking>> BookingRepositoryImpl::cancel(QString id, QString reason)
{
    return act(std::move(id), QStringLiteral("cancel"), RestBookingRemoteDataSource::cancelBody(reason));
}

// Does not use act because its body can be built only once the zones are there. Two zones play a
// part: the organization's for the paid day, the remembered venue's for conflicts.
QCoro::Task<Result<Booking>> BookingRepositoryImpl::recordDeposit(QString id, DepositInput input)
{
    const Parts parts = m_parts;
    return clashGuarded(parts, remembered(parts, id), [parts, id, input](Zones zones) {
        const QJsonObject body = parts.mapper.depositToJson(input, zones.organization);
        return mapped(parts, parts.remote->act(id, QStringLiteral("deposit"), body));
    });
}

QCoro::Task<Result<CancellationPreview>> BookingRepositoryImpl::previewCancellation(QString id)
{
    return guard(previewed(m_parts, std::move(id)));
}

// Shared by payments and refunds, which differ only in the action name. It uses a plain guard, so
// a refusal carries no slot conflicts.
QCoro::Task<Result<Booking>> BookingRepositoryImpl::pay(QString id, QString action, PaymentInput input)
{
    return guard(paid(m_parts, std::move(id), std::move(action), std::move(input)));
}

QCoro::Task<Result<Booking>> BookingRepositoryImpl::recordPayment(QString id, PaymentInput input)
{
    return pay(std::move(id), QStringLiteral("payments"), std::move(input));
}

QCoro::Task<Result<Booking>> BookingRepositoryImpl::refund(QString id, PaymentInput input)
{
    return pay(std::move(id), QStringLiteral("refunds"), std::move(input));
}

QCoro::Task<Result<Booking>> BookingRepositoryImpl::updatePlan(QString id, QList<PlanItem> rows)
{
    // The rows are turned into JSON without any zone; zones are loaded only in mapped, to read the
    // booking that comes back.
    return guard(mapped(m_parts, m_parts.remote->replacePlan(std::move(id), m_parts.mapper.planToJson(rows))));
}

} // namespace velmora
