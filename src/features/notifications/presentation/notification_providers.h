#pragma once

// The notification repository and its use cases as providers. The repository is bound by the
// composition root (NotificationRepositoryImpl over RestNotificationRemoteDataSource on the one
// ApiClient); until then reading it raises the unbound error for "NotificationRepository".

#include "features/notifications/domain/notification.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

extern const Provider<std::shared_ptr<NotificationRepository>> notificationRepositoryProvider;

extern const Provider<ListNotifications> listNotificationsProvider;
extern const Provider<CountUnreadNotifications> countUnreadNotificationsProvider;
extern const Provider<MarkNotificationRead> markNotificationReadProvider;
extern const Provider<MarkAllNotificationsRead> markAllNotificationsReadProvider;

} // namespace velmora
