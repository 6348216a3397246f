#pragma once

#include "features/notifications/data/notification_mapper.h"
#include "features/notifications/data/notification_remote_data_source.h"

#include <memory>

namespace velmora {

// Every call inside the network guard: a result, never a thrown data error.
class NotificationRepositoryImpl final : public NotificationRepository {
public:
    NotificationRepositoryImpl(std::shared_ptr<const RestNotificationRemoteDataSource> remote,
                               NotificationMapper mapper = {});

    QCoro::Task<Result<Paged<AppNotification>>> listNotifications(PageRequest page) override;
    QCoro::Task<Result<int>> unreadCount() override;
    QCoro::Task<Result<Unit>> markRead(QString id) override;
    QCoro::Task<Result<Unit>> markAllRead() override;

private:
    std::shared_ptr<const RestNotificationRemoteDataSource> m_remote;
    NotificationMapper m_mapper;
};

} // namespace velmora
