/*
 * Sends the event requests through the shared ApiClient and turns the answers into wire models.
 * Each single-event method builds its path with eventPath, awaits one call and lets eventOf read
 * the event from the answer; the list method adds paging and reads rows instead. The object keeps
 * no state between calls besides the client pointer. Bodies and filters arrive ready-made, and
 * errors travel as exceptions to whoever awaits the task.
 */
#include "features/events/data/event_remote_data_source.h"

#include "core/uri_component.h"
#include "network/data_exception.h"

namespace velmora {

namespace {

const QString eventsPath = QStringLiteral("/events");

// "/events/{id}" and optional further segments; each id as one encoded segment.
QString eventPath(const QString &id, const QString &part = QString(), const QString &partId = QString())
{
    // Callers build the path before they touch the client, so an empty id stops the request
    // unsent. As this runs inside their coroutines, the exception reaches the caller when it
    // awaits the task.
    if (id.isEmpty())
        throw ContractException(RestEventRemoteDataSource::emptyEventId);
    // Encoding keeps an id from adding levels to the path: "a/b" becomes the single segment
    // "a%2Fb". `part` is appended as it is, so it must be a fixed, URL-ready word such as
    // "run-sheet".
    QString path = eventsPath + QLatin1Char('/') + pathSegment(id);
    if (!part.isEmpty())
        path += QLatin1Char('/') + part;
    // The default argument is a null string, so eventPath("7", "crew") gives "/events/7/crew",
    // while a third argument "12" gives "/events/7/crew/12".
    if (!partId.isNull())
        path += QLatin1Char('/') + pathSegment(partId);
    return path;
}

// The event lies under the key "event" and not at the top of the answer. Reads and writes share
// this step, so they yield the same model.
EventDetailsModel eventOf(const ApiResponse &response)
{
    return EventDetailsModel::fromJson(response.one("event"));
}

} // namespace

const QString RestEventRemoteDataSource::emptyEventId = QStringLiteral("An event request needs an event id.");

RestEventRemoteDataSource::RestEventRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api)) {}

QCoro::Task<RestEventRemoteDataSource::SummaryPage> RestEventRemoteDataSource::list(ApiQuery query,
                                                                                    PageRequest page) const
{
    // `query` is this coroutine's own copy, so the paging keys do not leak into the caller's
    // filter. They go after the filter's keys.
    query.append({QStringLiteral("page"), page.page});
    query.append({QStringLiteral("per_page"), page.perPage});
    const ApiResponse response = co_await m_api->get(eventsPath, query);
    QList<EventSummaryModel> rows;
    for (const QJsonObject &object : response.items(QStringLiteral("events")))
        rows.append(EventSummaryModel::fromJson(object));
    // Rows and meta must both be readable: a failure in either fails the list, and no rows are
    // returned without their paging.
    const PageMeta meta = response.pageMeta();
    co_return SummaryPage{std::move(rows), meta};
}

QCoro::Task<EventDetailsModel> RestEventRemoteDataSource::get(QString eventId) const
{
    // The path is a local and the id a by-value parameter, so both live in the coroutine frame
    // while the request is pending. No member is used after the wait; the other methods follow the
    // same pattern.
    const QString path = eventPath(eventId);
    const ApiResponse response = co_await m_api->get(path);
    co_return eventOf(response);
}

QCoro::Task<EventDetailsModel> RestEventRemoteDataSource::patch(QString eventId, QJsonObject body) const
{
    const QString path = eventPath(eventId);
    const ApiResponse response = co_await m_api->patch(path, body);
    co_return eventOf(response);
}

QCoro::Task<EventDetailsModel> RestEventRemoteDataSource::replaceRunSheet(QString eventId, QJsonObject body) const
{
    const QString path = eventPath(eventId, QStringLiteral("run-sheet"));
    const ApiResponse response = co_await m_api->patch(path, body);
    co_return eventOf(response);
}

QCoro::Task<EventDetailsModel> RestEventRemoteDataSource::addCrew(QString eventId, QJsonObject body) const
{
    const QString path = eventPath(eventId, QStringLiteral("crew"));
    const ApiResponse response = co_await m_api->post(path, body);
    co_return eventOf(response);
}

QCoro::Task<EventDetailsModel> RestEventRemoteDataSource::updateCrew(QString eventId, QString staffId,
                                                                     QJsonObject body) const
{
    const QString path = eventPath(eventId, QStringLiteral("crew"), staffId);
    const ApiResponse response = co_await m_api->patch(path, body);
    co_return eventOf(response);
}

QCoro::Task<EventDetailsModel> RestEventRemoteDataSource::removeCrew(QString eventId, QString staffId) const
{
    const QString path = eventPath(eventId, QStringLiteral("crew"), staffId);
    // A removal sends no body, yet its answer is read as an event too, so the caller gets the new
    // state without a second GET.
    const ApiResponse response = co_await m_api->del(path);
    co_return eventOf(response);
}

QCoro::Task<EventDetailsModel> RestEventRemoteDataSource::addChecklistItem(QString eventId, QJsonObject body) const
{
    const QString path = eventPath(eventId, QStringLiteral("checklist"));
    const ApiResponse response = co_await m_api->post(path, body);
    co_return eventOf(response);
}

QCoro::Task<EventDetailsModel> RestEventRemoteDataSource::updateChecklistItem(QString eventId, QString itemId,
                                                                              QJsonObject body) const
{
    const QString path = eventPath(eventId, QStringLiteral("checklist"), itemId);
    const ApiResponse response = co_await m_api->patch(path, body);
    co_return eventOf(response);
}

QCoro::Task<EventDetailsModel> RestEventRemoteDataSource::removeChecklistItem(QString eventId, QString itemId) const
{
    const QString path = eventPath(eventId, QStringLiteral("checklist"), itemId);
    const ApiResponse response = co_await m_api->del(path);
    co_return eventOf(response);
}

QCoro::Task<EventDetailsModel> RestEventRemoteDataSource::recordUsage(QString eventId, QJsonObject body) const
{
    const QString path = eventPath(eventId, QStringLiteral("stock-usage"));
    const ApiResponse response = co_await m_api->post(path, body);
    co_return eventOf(response);
}

} // namespace velmora
