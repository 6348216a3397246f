#pragma once

#include "core/paging.h"
#include "features/events/data/event_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <utility>

namespace velmora {

// The event endpoints, every request signed in. An event, staff or checklist item id goes into a
// path as one percent-encoded segment; an empty event id is refused with a ContractException
// before any request. Every write answers the whole event, read as GET "/events/{id}" is.
class RestEventRemoteDataSource {
public:
    using SummaryPage = std::pair<QList<EventSummaryModel>, PageMeta>;

    explicit RestEventRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/events" with the list query, "page" and "per_page": the rows under "events" and the
    // page meta (required).
    QCoro::Task<SummaryPage> list(ApiQuery query, PageRequest page) const;
    // GET "/events/{id}".
    QCoro::Task<EventDetailsModel> get(QString eventId) const;
    // PATCH "/events/{id}" with {notes}.
    QCoro::Task<EventDetailsModel> patch(QString eventId, QJsonObject body) const;
    // PATCH "/events/{id}/run-sheet" with {items}.
    QCoro::Task<EventDetailsModel> replaceRunSheet(QString eventId, QJsonObject body) const;
    // POST "/events/{id}/crew".
    QCoro::Task<EventDetailsModel> addCrew(QString eventId, QJsonObject body) const;
    // PATCH "/events/{id}/crew/{staffId}".
    QCoro::Task<EventDetailsModel> updateCrew(QString eventId, QString staffId, QJsonObject body) const;
    // DELETE "/events/{id}/crew/{staffId}".
    QCoro::Task<EventDetailsModel> removeCrew(QString eventId, QString staffId) const;
    // POST "/events/{id}/checklist" with {title, phase}.
    QCoro::Task<EventDetailsModel> addChecklistItem(QString eventId, QJsonObject body) const;
    // PATCH "/events/{id}/checklist/{itemId}" with {is_done}.
    QCoro::Task<EventDetailsModel> updateChecklistItem(QString eventId, QString itemId, QJsonObject body) const;
    // DELETE "/events/{id}/checklist/{itemId}".
    QCoro::Task<EventDetailsModel> removeChecklistItem(QString eventId, QString itemId) const;
    // POST "/events/{id}/stock-usage" with {item_id, quantity, note}.
    QCoro::Task<EventDetailsModel> recordUsage(QString eventId, QJsonObject body) const;

    // The message of a request for an event without an id.
    static const QString emptyEventId;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
