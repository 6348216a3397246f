/*
 * Carries out the notification operations by running data source calls through `guard`, so callers
 * receive a `Result`. Reading a page also maps each wire model to its domain record, while the two
 * marking calls drop the answer's value and report only success or failure.
 */
#include "features/notifications/data/notification_repository_impl.h"

#include "network/guard.h"

namespace velmora {

namespace {

using NotificationRemote = std::shared_ptr<const RestNotificationRemoteDataSource>;

// The parameters are taken by value on purpose: the coroutine frame then owns a share of the data
// source and its own mapper while the request is suspended.
QCoro::Task<Paged<AppNotification>> readNotificationPage(NotificationRemote remote, NotificationMapper mapper,
                                                         PageRequest page)
{
    const Paged<NotificationModel> models = co_await remote->list(page);
    Paged<AppNotification> notifications;
    // The paging data passes through unchanged; only the items are mapped, in their order.
    notifications.meta = models.meta;
    for (const NotificationModel &model : models.items)
        notifications.items.append(mapper.toDomain(model));
    co_return notifications;
}

QCoro::Task<void> writeNotificationRead(NotificationRemote remote, QString id)
{
    // The answer is read (it must have the right shape) but the page keeps its own copy.
    const NotificationModel updated = co_await remote->markRead(std::move(id));
    Q_UNUSED(updated);
}

QCoro::Task<void> writeAllNotificationsRead(NotificationRemote remote)
{
    // Awaiting the count still checks that the answer has it, though the number itself goes no
    // further.
    const int updated = co_await remote->markAllRead();
    Q_UNUSED(updated);
}

} // namespace

NotificationRepositoryImpl::NotificationRepositoryImpl(std::shared_ptr<const RestNotificationRemoteDataSource> remote,
                                                       NotificationMapper mapper)
    : m_remote(std::move(remote)), m_mapper(mapper)
{
}

QCoro::Task<Result<Paged<AppNotification>>> NotificationRepositoryImpl::listNotifications(PageRequest page)
{
    return guard(readNotificationPage(m_remote, m_mapper, page));
}

QCoro::Task<Result<int>> NotificationRepositoryImpl::unreadCount()
{
    // A plain count needs no mapping, so the data source's task goes straight into `guard`.
    return guard(m_remote->unreadCount());
}

QCoro::Task<Result<Unit>> NotificationRepositoryImpl::markRead(QString id)
{
    return guard(writeNotificationRead(m_remote, std::move(id)));
}

QCoro::Task<Result<Unit>> NotificationRepositoryImpl::markAllRead()
{
    return guard(writeAllNotificationsRead(m_remote));
}

} // namespace velmora
