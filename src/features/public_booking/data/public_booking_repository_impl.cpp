/*
 * Runs the public booking requests and turns their answers, or whatever they throw, into results.
 * Opening a link fills a table of venue zones; the calendar, estimate and sending look their zone
 * up there first and are refused without one, so a link has to be opened through this object
 * before those calls. Items and status need no zone. Each request takes copies of what it uses,
 * and the zone table is the one state they share.
 */
#include "features/public_booking/data/public_booking_repository_impl.h"

#include "core/calendar_dates.h"
#include "features/bookings/data/booking_mapper.h"
#include "network/data_exception.h"
#include "network/guard.h"

namespace velmora {

namespace {

// Each request is a free coroutine holding what it uses by value, so it outlives the repository
// object that started it.

QCoro::Task<PublicBookingLink> openedLink(std::shared_ptr<const RestPublicBookingRemoteDataSource> remote,
                                          PublicBookingMapper mapper,
                                          std::shared_ptr<PublicBookingRepositoryImpl::ZoneTable> zones, QString code)
{
    // The argument is moved away here, so the table below is keyed by the code in the answer.
    QCoro::Task<PublicBookingLinkModel> reading = remote->link(std::move(code));
    const PublicBookingLinkModel model = co_await std::move(reading);
    // Mapping comes before the table is touched: if the read or the mapping throws, the zones of
    // an earlier opening remain as they were.
    PublicBookingLink link = mapper.linkToDomain(model);
    // A closed link offers nothing to learn a zone from: the zones an earlier answer gave stay, so
    // a request still under way on the page reaches the server and hears why the link is closed.
    if (model.currency)
        zones->insert(model.code, mapper.zonesOf(model));
    co_return link;
}

// Wraps a failure known beforehand in a task, so a caller awaits a refusal just as it awaits an
// answer.
template <typename T>
QCoro::Task<Result<T>> publicRefusal(FailurePtr failure)
{
    co_return Err{std::move(failure)};
}

// Maps an answer already read as the guard would: a broken value becomes its failure.
template <typename T, typename Map>
Result<T> publicMapped(const Map &map)
{
    // Needed because the mapping runs after `guard` has finished with the read; an exception from
    // the mapper would otherwise escape the task instead of arriving as a failure.
    FailurePtr failure;
    try {
        return Ok<T>{map()};
    } catch (...) {
        failure = failureOfCaught({});
    }
    return Err{std::move(failure)};
}

// The read and the mapping are handled apart so that three outcomes stay distinct: a failed read,
// a closed link, and an answer the mapper cannot convert.
QCoro::Task<Result<QList<CatalogItem>>> publicItems(std::shared_ptr<const RestPublicBookingRemoteDataSource> remote,
                                                    PublicBookingMapper mapper, PublicBookingLink link, QString hallId)
{
    QCoro::Task<QList<PublicItemModel>> reading = remote->items(link.code, std::move(hallId));
    const Result<QList<PublicItemModel>> read = co_await guard(std::move(reading));
    if (read.isErr())
        co_return Err{read.failure()};
    // Checked only after the read, so the server's own failure wins over the local "closed" one.
    // It also has to precede the dereference of the currency below, which an absent value would
    // make undefined.
    if (!link.currency)
        co_return Err{PublicBookingRepositoryImpl::closedLink()};
    const QList<PublicItemModel> models = read.value();
    const Currency currency = *link.currency;
    co_return publicMapped<QList<CatalogItem>>([&] { return mapper.itemsToDomain(models, currency); });
}

// Takes the same zone that built the body, so the times in the answer are converted with the clock
// the visitor's choice was sent in, even if the link is reopened meanwhile.
QCoro::Task<Result<Quote>> publicQuote(std::shared_ptr<const RestPublicBookingRemoteDataSource> remote,
                                       PublicBookingLink link, QJsonObject body, WireZone zone)
{
    QCoro::Task<QuoteModel> reading = remote->quote(link.code, std::move(body));
    const Result<QuoteModel> read = co_await guard(std::move(reading));
    if (read.isErr())
        co_return Err{read.failure()};
    if (!link.currency)
        co_return Err{PublicBookingRepositoryImpl::closedLink()};
    const QuoteModel model = read.value();
    const Currency currency = *link.currency;
    co_return publicMapped<Quote>([&] { return BookingMapper::quoteToDomain(model, currency, zone); });
}

// Receives the call already made, which lets sending and status share it. The mapping happens
// inside this coroutine, so the callers' `guard` covers it along with the request.
QCoro::Task<SentRequest> publicSent(PublicBookingMapper mapper, QCoro::Task<SentRequestModel> call)
{
    const SentRequestModel model = co_await std::move(call);
    co_return mapper.sentToDomain(model);
}

QCoro::Task<HallCalendar> publicMonth(std::shared_ptr<const RestPublicBookingRemoteDataSource> remote,
                                      PublicBookingMapper mapper, QString code, QString hallId, QDate month,
                                      WireZone zone)
{
    // The first seven characters of the ISO date are the month: 2025-03-14 becomes "2025-03", so
    // whichever day of the month is passed asks for the same calendar.
    QCoro::Task<QList<CalendarDayModel>> reading =
        remote->calendar(std::move(code), std::move(hallId), CalendarDates::isoDate(month).left(7));
    const QList<CalendarDayModel> days = co_await std::move(reading);
    co_return mapper.calendarToDomain(days, zone);
}

} // namespace

PublicBookingRepositoryImpl::PublicBookingRepositoryImpl(std::shared_ptr<const RestPublicBookingRemoteDataSource> remote,
                                                         PublicBookingMapper mapper)
    : m_remote(std::move(remote)), m_mapper(mapper)
{
}

FailurePtr PublicBookingRepositoryImpl::unknownZone()
{
    return UnknownFailure::make(QStringLiteral("VENUE_ZONE_UNKNOWN"), std::nullopt,
                                std::make_shared<const ContractException>(QStringLiteral(
                                    "The venue's time zone is not known: its wall-clock times cannot be sent.")));
}

// The same conflict whether items or an estimate was asked for, so a page can treat both alike.
FailurePtr PublicBookingRepositoryImpl::closedLink()
{
    return ConflictFailure::make(QStringLiteral("CONFLICT"), QStringLiteral("closed"));
}

std::optional<WireZone> PublicBookingRepositoryImpl::zoneOf(const PublicBookingLink &link,
                                                            const std::optional<QString> &hallId) const
{
    // The table knows venues, not halls, so the hall is first traced to its venue. With "K7"
    // holding a zone for venue "v1" alone, a hall of "v1" gets that zone and a hall of "v2" gets
    // nothing.
    const std::optional<std::pair<OfferedVenue, OfferedHall>> found = link.hall(hallId);
    if (!found)
        return std::nullopt;
    const auto venues = m_zones->constFind(link.code);
    if (venues == m_zones->cend())
        return std::nullopt;
    // The zone is returned as a copy, so later changes to the table do not reach a request that
    // has begun.
    const auto zone = venues->constFind(found->first.id);
    return zone == venues->cend() ? std::nullopt : std::optional<WireZone>(*zone);
}

QCoro::Task<Result<PublicBookingLink>> PublicBookingRepositoryImpl::open(QString code)
{
    return guard(openedLink(m_remote, m_mapper, m_zones, std::move(code)));
}

QCoro::Task<Result<QList<CatalogItem>>> PublicBookingRepositoryImpl::items(PublicBookingLink link, QString hallId)
{
    return publicItems(m_remote, m_mapper, std::move(link), std::move(hallId));
}

QCoro::Task<Result<HallCalendar>> PublicBookingRepositoryImpl::calendar(PublicBookingLink link, QString hallId,
                                                                        QDate month)
{
    // Looked up before the request, because the busy spans arrive as instants and could not be
    // placed on the venue's clock without it.
    const std::optional<WireZone> zone = zoneOf(link, hallId);
    if (!zone)
        return publicRefusal<HallCalendar>(unknownZone());
    return guard(publicMonth(m_remote, m_mapper, link.code, std::move(hallId), month, *zone));
}

QCoro::Task<Result<Quote>> PublicBookingRepositoryImpl::quote(PublicBookingLink link, ClientChoice choice)
{
    const std::optional<WireZone> zone = zoneOf(link, choice.hallId);
    if (!zone)
        return publicRefusal<Quote>(unknownZone());
    // Built before the link is moved into the request; the zone, too, was read from the link while
    // it was still whole.
    QJsonObject body = m_mapper.choiceToJson(choice, *zone);
    return publicQuote(m_remote, std::move(link), std::move(body), *zone);
}

QCoro::Task<Result<SentRequest>> PublicBookingRepositoryImpl::send(PublicBookingLink link, ClientChoice choice,
                                                                   ClientDetails details)
{
    const std::optional<WireZone> zone = zoneOf(link, choice.hallId);
    if (!zone)
        return publicRefusal<SentRequest>(unknownZone());
    // The body carries the choice and the details together, converted with the venue's zone before
    // the call starts.
    return guard(publicSent(m_mapper, m_remote->send(link.code, m_mapper.requestToJson(choice, details, *zone))));
}

QCoro::Task<Result<SentRequest>> PublicBookingRepositoryImpl::status(QString token)
{
    // No zone lookup here: the token comes without a link, and the answer's model has a time zone
    // field of its own.
    return guard(publicSent(m_mapper, m_remote->status(std::move(token))));
}

} // namespace velmora
