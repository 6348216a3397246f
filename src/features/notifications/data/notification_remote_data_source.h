#pragma once

#include "core/paging.h"
#include "features/notifications/data/notification_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>

namespace velmora {

// The notification endpoints under "/notifications", every request signed in. A notification id
// goes into its path as one percent-encoded segment.
class RestNotificationRemoteDataSource {
public:
    explicit RestNotificationRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/notifications" with "page" and "per_page": the objects under "notifications".
    QCoro::Task<Paged<NotificationModel>> list(PageRequest page) const;
    // GET "/notifications/unread-count": the integer "unread_count".
    QCoro::Task<int> unreadCount() const;
    // POST "/notifications/{id}/read": the updated notification under "notification".
    QCoro::Task<NotificationModel> markRead(QString id) const;
    // POST "/notifications/read-all": how many were marked ("updated").
    QCoro::Task<int> markAllRead() const;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
