/*
 * Makes the HTTP calls for booking requests and turns their answers into models. Each call on one
 * request builds its path first, then awaits the client, then reads the answer, so a bad id fails
 * before the network is touched and a malformed answer fails after it. Failures leave as
 * exceptions through the awaited task; nothing is caught here. The methods are const and share
 * only the client.
 */
#include "features/booking_requests/data/market_request_remote_data_source.h"

#include "core/uri_component.h"
#include "network/data_exception.h"
#include "network/json_read.h"

namespace velmora {

namespace {

const QString bookingRequestsPath = QStringLiteral("/booking-requests");

// The id is encoded as a segment, so a "/" inside it can't add a path level. An empty id would
// otherwise yield "/booking-requests/", which no longer names one request.
QString bookingRequestPath(const QString &id)
{
    if (id.isEmpty())
        throw ContractException(RestMarketRequestRemoteDataSource::emptyRequestId);
    return bookingRequestsPath + QLatin1Char('/') + pathSegment(id);
}

MarketRequestModel bookingRequestOf(const ApiResponse &response)
{
    return MarketRequestModel::fromJson(response.one("booking_request"));
}

} // namespace

const QString RestMarketRequestRemoteDataSource::emptyRequestId =
    QStringLiteral("A booking request call needs a request id.");

RestMarketRequestRemoteDataSource::RestMarketRequestRemoteDataSource(std::shared_ptr<const ApiClient> api)
    : m_api(std::move(api))
{
}

// The query is taken by value: the coroutine owns its copy and can add the paging entries without
// changing the caller's.
QCoro::Task<RestMarketRequestRemoteDataSource::RequestPage>
RestMarketRequestRemoteDataSource::list(ApiQuery query, PageRequest page) const
{
    query.append({QStringLiteral("page"), page.page});
    query.append({QStringLiteral("per_page"), page.perPage});
    const ApiResponse response = co_await m_api->get(bookingRequestsPath, query);
    QList<MarketRequestModel> requests;
    // One row that breaks the contract throws out of the loop, so a page is returned whole or not
    // at all.
    for (const QJsonObject &object : response.items(QStringLiteral("booking_requests")))
        requests.append(MarketRequestModel::fromJson(object));
    const PageMeta meta = response.pageMeta();
    co_return RequestPage{std::move(requests), meta};
}

QCoro::Task<MarketRequestModel> RestMarketRequestRemoteDataSource::get(QString id) const
{
    const QString path = bookingRequestPath(id);
    const ApiResponse response = co_await m_api->get(path);
    co_return bookingRequestOf(response);
}

// The answer carries two objects side by side, "booking" and "booking_request", and both are
// required. The booking is read first, so when both are malformed its error is the one reported.
QCoro::Task<RestMarketRequestRemoteDataSource::Accepted> RestMarketRequestRemoteDataSource::accept(QString id,
                                                                                                   QJsonObject body) const
{
    const QString path = bookingRequestPath(id) + QStringLiteral("/accept");
    const ApiResponse response = co_await m_api->post(path, body);
    const QJsonObject booking = response.one("booking");
    Accepted accepted;
    accepted.bookingId = JsonRead::str(booking, u"id");
    accepted.bookingReference = JsonRead::str(booking, u"reference");
    accepted.request = bookingRequestOf(response);
    co_return accepted;
}

QCoro::Task<MarketRequestModel> RestMarketRequestRemoteDataSource::decline(QString id, QJsonObject body) const
{
    // The path helper runs before the suffix is added, so the empty id check covers the decline
    // call too.
    const QString path = bookingRequestPath(id) + QStringLiteral("/decline");
    const ApiResponse response = co_await m_api->post(path, body);
    co_return bookingRequestOf(response);
}

QCoro::Task<int> RestMarketRequestRemoteDataSource::pendingCount() const
{
    const ApiResponse response = co_await m_api->get(bookingRequestsPath + QStringLiteral("/pending-count"));
    // `toObject()` on a non-object gives an empty object, which would be reported as a missing
    // count; this check names the real problem instead.
    if (!response.data().isObject())
        throw ContractException(QStringLiteral("Expected \"data\" to be an object."));
    co_return JsonRead::count(response.data().toObject(), u"pending_count");
}

} // namespace velmora
