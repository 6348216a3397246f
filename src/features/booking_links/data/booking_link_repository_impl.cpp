/*
 * Carries booking link operations between the domain types and the remote data source. Input
 * passes through the mapper to become a query or JSON, the remote source makes the call, a free
 * coroutine awaits it and maps the answer back, and `guard` turns that task into one of a
 * `Result`. The member functions are not coroutines themselves: they put the chain together and
 * return its task.
 */
#include "features/booking_links/data/booking_link_repository_impl.h"

#include "network/guard.h"

namespace velmora {

namespace {

// Each request is a free coroutine holding what it uses by value, so it outlives the repository
// object that started it.

QCoro::Task<BookingLink> bookingLinkFrom(BookingLinkMapper mapper, QCoro::Task<BookingLinkModel> call)
{
    // A call that throws rethrows here, before the mapper runs, and the exception leaves through
    // this task to `guard`.
    const BookingLinkModel model = co_await std::move(call);
    co_return mapper.toDomain(model);
}

QCoro::Task<Paged<BookingLink>> bookingLinkRows(std::shared_ptr<const RestBookingLinkRemoteDataSource> remote,
                                                BookingLinkMapper mapper, BookingLinkFilter filter, PageRequest page)
{
    QCoro::Task<RestBookingLinkRemoteDataSource::LinkPage> reading = remote->list(mapper.filterToQuery(filter), page);
    const RestBookingLinkRemoteDataSource::LinkPage answer = co_await std::move(reading);
    Paged<BookingLink> links;
    // The paging data is taken over unchanged; only the rows are mapped, in the order they came.
    links.meta = answer.second;
    links.items.reserve(answer.first.size());
    for (const BookingLinkModel &model : answer.first)
        links.items.append(mapper.toDomain(model));
    co_return links;
}

} // namespace

BookingLinkRepositoryImpl::BookingLinkRepositoryImpl(std::shared_ptr<const RestBookingLinkRemoteDataSource> remote,
                                                     BookingLinkMapper mapper)
    : m_remote(std::move(remote)), m_mapper(mapper)
{
}

QCoro::Task<Result<Paged<BookingLink>>> BookingLinkRepositoryImpl::listLinks(BookingLinkFilter filter, PageRequest page)
{
    return guard(bookingLinkRows(m_remote, m_mapper, std::move(filter), page));
}

QCoro::Task<Result<BookingLink>> BookingLinkRepositoryImpl::createLink(NewBookingLink link)
{
    // The JSON is built while `link` is still in scope, since this function returns without
    // waiting for the request.
    return guard(bookingLinkFrom(m_mapper, m_remote->create(m_mapper.newLinkToJson(link))));
}

QCoro::Task<Result<BookingLink>> BookingLinkRepositoryImpl::updateLink(QString id, BookingLinkChanges changes)
{
    return guard(bookingLinkFrom(m_mapper, m_remote->update(std::move(id), m_mapper.changesToJson(changes))));
}

QCoro::Task<Result<Unit>> BookingLinkRepositoryImpl::deleteLink(QString id)
{
    // There is no model to map, so the remote task goes to `guard` directly.
    return guard(m_remote->remove(std::move(id)));
}

} // namespace velmora
