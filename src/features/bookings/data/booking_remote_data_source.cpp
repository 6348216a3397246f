/*
 * Turns booking operations into backend requests and parses each answer into the wire models. Each
 * coroutine builds its path and query first, awaits the client, then reads the object or list
 * under its expected key. Operations that change a booking all read back the full booking from the
 * answer, so callers can replace their copy instead of patching it. The only state is the shared
 * client, so calls do not depend on one another.
 */
#include "features/bookings/data/booking_remote_data_source.h"

#include "network/data_exception.h"

namespace velmora {

namespace {

const QString bookingsPath = QStringLiteral("/bookings");

// "/bookings/{id}" and an optional further segment; the id as one encoded segment.
QString bookingPath(const QString &id, const QString &action = QString())
{
    // Checked first because an empty id would otherwise yield "/bookings/" with no booking named.
    // The callers are coroutines, so the exception surfaces when their task is awaited.
    if (id.isEmpty())
        throw ContractException(RestBookingRemoteDataSource::emptyBookingId);
    QString path = bookingsPath + QLatin1Char('/') + pathSegment(id);
    // Only the id is encoded; the action is appended as given, so it must already be a valid
    // segment. Id "a/b" with "cancel" gives "/bookings/a%2Fb/cancel", and an empty action leaves
    // the path of the booking itself.
    if (!action.isEmpty())
        path += QLatin1Char('/') + action;
    return path;
}

BookingModel bookingOf(const ApiResponse &response)
{
    return BookingModel::fromJson(response.one("booking"));
}

} // namespace

const QString RestBookingRemoteDataSource::emptyBookingId = QStringLiteral("A booking request needs a booking id.");

RestBookingRemoteDataSource::RestBookingRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api))
{
}

QJsonObject RestBookingRemoteDataSource::cancelBody(const QString &reason)
{
    // A blank reason is still sent, as an empty string.
    return QJsonObject{{QStringLiteral("reason"), reason.trimmed()}};
}

// The body is taken by value so that the coroutine owns it while suspended; a reference could
// outlive the caller's object.
QCoro::Task<QuoteModel> RestBookingRemoteDataSource::quote(QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(QStringLiteral("/quotes"), body);
    co_return QuoteModel::fromJson(response.one("quote"));
}

QCoro::Task<BookingModel> RestBookingRemoteDataSource::create(QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(bookingsPath, body);
    co_return bookingOf(response);
}

QCoro::Task<BookingModel> RestBookingRemoteDataSource::update(QString id, QJsonObject body) const
{
    const QString path = bookingPath(id);
    const ApiResponse response = co_await m_api->patch(path, body);
    co_return bookingOf(response);
}

QCoro::Task<BookingModel> RestBookingRemoteDataSource::get(QString id) const
{
    const QString path = bookingPath(id);
    const ApiResponse response = co_await m_api->get(path);
    co_return bookingOf(response);
}

QCoro::Task<RestBookingRemoteDataSource::SummaryPage> RestBookingRemoteDataSource::list(ApiQuery query,
                                                                                        PageRequest page) const
{
    // Added to the coroutine's own copy, after the caller's filters, so the caller's query stays
    // unchanged.
    query.append({QStringLiteral("page"), page.page});
    query.append({QStringLiteral("per_page"), page.perPage});
    const ApiResponse response = co_await m_api->get(bookingsPath, query);
    QList<BookingSummaryModel> rows;
    for (const QJsonObject &object : response.items(QStringLiteral("bookings")))
        rows.append(BookingSummaryModel::fromJson(object));
    const PageMeta meta = response.pageMeta();
    co_return SummaryPage{std::move(rows), meta};
}

QCoro::Task<QList<BookableSpaceModel>> RestBookingRemoteDataSource::bookableSpaces(QString venueId,
                                                                                   std::optional<QString> bookingId) const
{
    // Without a booking id the value is an invalid QVariant, which marks the entry to be left out.
    const ApiQuery query{{QStringLiteral("venue_id"), venueId},
                         {QStringLiteral("booking_id"), bookingId ? QVariant(*bookingId) : QVariant()}};
    const ApiResponse response = co_await m_api->get(QStringLiteral("/bookable-spaces"), query);
    QList<BookableSpaceModel> spaces;
    for (const QJsonObject &object : response.items(QStringLiteral("spaces"))) {
        // An unknown kind skips just this entry, so the result can be shorter than the answer; a
        // wrongly typed key still throws and discards the whole list.
        if (std::optional<BookableSpaceModel> space = BookableSpaceModel::knownFromJson(object))
            spaces.append(std::move(*space));
    }
    co_return spaces;
}

QCoro::Task<BookingModel> RestBookingRemoteDataSource::act(QString id, QString action, QJsonObject body) const
{
    const QString path = bookingPath(id, action);
    const ApiResponse response = co_await m_api->post(path, body);
    co_return bookingOf(response);
}

QCoro::Task<QJsonObject> RestBookingRemoteDataSource::cancellationPreview(QString id) const
{
    const QString path = bookingPath(id, QStringLiteral("cancellation-preview"));
    const ApiResponse response = co_await m_api->get(path);
    // Handed on unparsed, so the keys inside are not checked here.
    co_return response.one("preview");
}

QCoro::Task<BookingModel> RestBookingRemoteDataSource::replacePlan(QString id, QJsonObject body) const
{
    const QString path = bookingPath(id, QStringLiteral("payment-plan"));
    const ApiResponse response = co_await m_api->patch(path, body);
    co_return bookingOf(response);
}

} // namespace velmora
