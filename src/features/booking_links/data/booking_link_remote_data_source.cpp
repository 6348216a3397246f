/*
 * Sends the booking link requests through the shared client and reads the answers into models.
 * Single links go through bookingLinkOf(), and paths with an id through bookingLinkPath().
 * Exceptions are not caught here, so they reach whoever awaits the task.
 */
#include "features/booking_links/data/booking_link_remote_data_source.h"

#include "core/uri_component.h"
#include "network/data_exception.h"

namespace velmora {

namespace {

const QString bookingLinksPath = QStringLiteral("/booking-links");

QString bookingLinkPath(const QString &id)
{
    // An empty id would leave "/booking-links/", a path that names no link.
    if (id.isEmpty())
        throw ContractException(RestBookingLinkRemoteDataSource::emptyLinkId);
    return bookingLinksPath + QLatin1Char('/') + pathSegment(id);
}

BookingLinkModel bookingLinkOf(const ApiResponse &response)
{
    return BookingLinkModel::fromJson(response.one("booking_link"));
}

} // namespace

const QString RestBookingLinkRemoteDataSource::emptyLinkId = QStringLiteral("A booking link request needs a link id.");

RestBookingLinkRemoteDataSource::RestBookingLinkRemoteDataSource(std::shared_ptr<const ApiClient> api)
    : m_api(std::move(api))
{
}

QCoro::Task<RestBookingLinkRemoteDataSource::LinkPage> RestBookingLinkRemoteDataSource::list(ApiQuery query,
                                                                                             PageRequest page) const
{
    // `query` is the coroutine's own copy, so the caller's filter does not grow, and it stays
    // alive across the await.
    query.append({QStringLiteral("page"), page.page});
    query.append({QStringLiteral("per_page"), page.perPage});
    const ApiResponse response = co_await m_api->get(bookingLinksPath, query);
    QList<BookingLinkModel> links;
    // One unreadable link throws and fails the whole page; no shortened list is returned.
    for (const QJsonObject &object : response.items(QStringLiteral("booking_links")))
        links.append(BookingLinkModel::fromJson(object));
    const PageMeta meta = response.pageMeta();
    co_return LinkPage{std::move(links), meta};
}

QCoro::Task<BookingLinkModel> RestBookingLinkRemoteDataSource::create(QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(bookingLinksPath, body);
    co_return bookingLinkOf(response);
}

QCoro::Task<BookingLinkModel> RestBookingLinkRemoteDataSource::update(QString id, QJsonObject body) const
{
    // Runs inside the coroutine, so the refusal of an empty id surfaces when the task is awaited.
    const QString path = bookingLinkPath(id);
    const ApiResponse response = co_await m_api->patch(path, body);
    co_return bookingLinkOf(response);
}

QCoro::Task<void> RestBookingLinkRemoteDataSource::remove(QString id) const
{
    const QString path = bookingLinkPath(id);
    // The answer's content is not read; returning without an exception is the success.
    const ApiResponse response = co_await m_api->del(path);
    Q_UNUSED(response);
}

} // namespace velmora
