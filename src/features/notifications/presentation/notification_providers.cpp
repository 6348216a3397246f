#include "features/notifications/presentation/notification_providers.h"

namespace velmora {

const Provider<std::shared_ptr<NotificationRepository>> notificationRepositoryProvider{
    Unbound{"NotificationRepository"}};

const Provider<ListNotifications> listNotificationsProvider{
    [](Ref ref) { return ListNotifications(ref.watch(notificationRepositoryProvider)); }};
const Provider<CountUnreadNotifications> countUnreadNotificationsProvider{
    [](Ref ref) { return CountUnreadNotifications(ref.watch(notificationRepositoryProvider)); }};
const Provider<MarkNotificationRead> markNotificationReadProvider{
    [](Ref ref) { return MarkNotificationRead(ref.watch(notificationRepositoryProvider)); }};
const Provider<MarkAllNotificationsRead> markAllNotificationsReadProvider{
    [](Ref ref) { return MarkAllNotificationsRead(ref.watch(notificationRepositoryProvider)); }};

} // namespace velmora
