/*
 * Turns each visitor call into one anonymous HTTP request and reads the answer into wire models.
 * The path helpers run first and refuse an empty code, hall id or token by throwing; then the
 * request is awaited, and the named part of the answer goes through the strict readers. The object
 * holds no state besides the API client, so calls do not depend on one another. Errors travel as
 * exceptions, which the repository's guard turns into failures.
 */
#include "features/public_booking/data/public_booking_remote_data_source.h"

#include "core/uri_component.h"
#include "network/data_exception.h"
#include "network/json_read.h"

namespace velmora {

namespace {

// Checks before encoding because an empty id would still give a well-formed path, such as
// "/book//quote", that names no link. The caller supplies the message, so the exception tells
// which value was missing.
QString publicSegment(const QString &id, const QString &refusal)
{
    if (id.isEmpty())
        throw ContractException(refusal);
    return pathSegment(id);
}

QString publicLinkPath(const QString &code)
{
    return QStringLiteral("/book/") + publicSegment(code, RestPublicBookingRemoteDataSource::emptyCode);
}

// Both ids are encoded on their own, so the slashes between them stay separators: code "K7" with
// hall "h 1" gives "/book/K7/halls/h%201".
QString publicHallPath(const QString &code, const QString &hallId)
{
    return publicLinkPath(code) + QStringLiteral("/halls/")
           + publicSegment(hallId, RestPublicBookingRemoteDataSource::emptyHallId);
}

} // namespace

const QString RestPublicBookingRemoteDataSource::emptyCode = QStringLiteral("A booking link request needs the link's code.");
const QString RestPublicBookingRemoteDataSource::emptyHallId = QStringLiteral("A booking link request needs a hall id.");
const QString RestPublicBookingRemoteDataSource::emptyToken = QStringLiteral("A request status needs its token.");

RestPublicBookingRemoteDataSource::RestPublicBookingRemoteDataSource(std::shared_ptr<const ApiClient> api)
    : m_api(std::move(api))
{
}

QCoro::Task<PublicBookingLinkModel> RestPublicBookingRemoteDataSource::link(QString code) const
{
    // The path is built inside the coroutine, so a refusal is stored in the task and thrown where
    // the task is awaited, not at the call.
    const QString path = publicLinkPath(code);
    const ApiResponse response = co_await m_api->get(path, {}, RequestAccess::anonymous);
    co_return PublicBookingLinkModel::fromJson(response.one("booking_link"));
}

QCoro::Task<QList<PublicItemModel>> RestPublicBookingRemoteDataSource::items(QString code, QString hallId) const
{
    const QString path = publicHallPath(code, hallId) + QStringLiteral("/items");
    const ApiResponse response = co_await m_api->get(path, {}, RequestAccess::anonymous);
    QList<PublicItemModel> items;
    // One item that cannot be read throws out of the loop, so the caller gets the complete list or
    // an exception, not a shortened list.
    for (const QJsonObject &item : response.items(QStringLiteral("catalog_items")))
        items.append(PublicItemModel::fromJson(item));
    co_return items;
}

QCoro::Task<QList<CalendarDayModel>> RestPublicBookingRemoteDataSource::calendar(QString code, QString hallId,
                                                                                 QString month) const
{
    const QString path = publicHallPath(code, hallId) + QStringLiteral("/calendar");
    const ApiQuery query{{QStringLiteral("month"), month}};
    const ApiResponse response = co_await m_api->get(path, query, RequestAccess::anonymous);
    QList<CalendarDayModel> days;
    // The days are appended to a list in this coroutine's frame, in the order the reader hands
    // them over.
    JsonRead::forEachObject(response.one("calendar"), u"days",
                            [&days](const QJsonObject &day) { days.append(CalendarDayModel::fromJson(day)); });
    co_return days;
}

QCoro::Task<QuoteModel> RestPublicBookingRemoteDataSource::quote(QString code, QJsonObject body) const
{
    const QString path = publicLinkPath(code) + QStringLiteral("/quote");
    const ApiResponse response = co_await m_api->post(path, body, {}, RequestAccess::anonymous);
    co_return QuoteModel::fromJson(response.one("quote"));
}

QCoro::Task<SentRequestModel> RestPublicBookingRemoteDataSource::send(QString code, QJsonObject body) const
{
    const QString path = publicLinkPath(code) + QStringLiteral("/requests");
    const ApiResponse response = co_await m_api->post(path, body, {}, RequestAccess::anonymous);
    // Read by the same key and model as `status`, which lets the repository map both answers
    // through one coroutine.
    co_return SentRequestModel::fromJson(response.one("booking_request"));
}

QCoro::Task<SentRequestModel> RestPublicBookingRemoteDataSource::status(QString token) const
{
    // The token stands alone in the path: a request can be looked up again without the code of the
    // link it was sent through.
    const QString path = QStringLiteral("/book/requests/") + publicSegment(token, emptyToken);
    const ApiResponse response = co_await m_api->get(path, {}, RequestAccess::anonymous);
    co_return SentRequestModel::fromJson(response.one("booking_request"));
}

} // namespace velmora
