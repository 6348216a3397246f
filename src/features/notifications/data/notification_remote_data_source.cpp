/*
 * Talks to the notification endpoints: each method builds a path, awaits the API client and reads
 * the answer into a model, a page or a count. The counts come from the answer's data object, which
 * is checked for its shape first.
 */
#include "features/notifications/data/notification_remote_data_source.h"

#include "network/data_exception.h"

namespace velmora {

namespace {

const QString notificationsPath = QStringLiteral("/notifications");

// The data of an answer that must be an object.
QJsonObject notificationDataObject(const ApiResponse &response)
{
    // Checked explicitly because Qt's `toObject` returns an empty object for other JSON types,
    // which would hide the real mismatch behind a missing field.
    if (!response.data().isObject())
        throw ContractException(QStringLiteral("Expected \"data\" to be an object."));
    return response.data().toObject();
}

} // namespace

RestNotificationRemoteDataSource::RestNotificationRemoteDataSource(std::shared_ptr<const ApiClient> api)
    : m_api(std::move(api))
{
}

QCoro::Task<Paged<NotificationModel>> RestNotificationRemoteDataSource::list(PageRequest page) const
{
    const ApiQuery query{{QStringLiteral("page"), page.page}, {QStringLiteral("per_page"), page.perPage}};
    const ApiResponse response = co_await m_api->get(notificationsPath, query);
    QList<NotificationModel> items;
    // Entries keep the order of the answer, and one that breaks the contract fails the whole page
    // instead of being dropped.
    for (const QJsonObject &object : response.items(QStringLiteral("notifications")))
        items.append(NotificationModel::fromJson(object));
    const PageMeta meta = response.pageMeta();
    co_return Paged<NotificationModel>{std::move(items), meta};
}

QCoro::Task<int> RestNotificationRemoteDataSource::unreadCount() const
{
    const ApiResponse response = co_await m_api->get(notificationsPath + QStringLiteral("/unread-count"));
    co_return JsonRead::count(notificationDataObject(response), "unread_count");
}

QCoro::Task<NotificationModel> RestNotificationRemoteDataSource::markRead(QString id) const
{
    // The id is encoded as one segment, so a slash inside it cannot split the path: "a/b" becomes
    // "a%2Fb".
    const QString path = notificationsPath + QLatin1Char('/') + pathSegment(id) + QStringLiteral("/read");
    const ApiResponse response = co_await m_api->post(path);
    co_return NotificationModel::fromJson(response.one("notification"));
}

QCoro::Task<int> RestNotificationRemoteDataSource::markAllRead() const
{
    const ApiResponse response = co_await m_api->post(notificationsPath + QStringLiteral("/read-all"));
    co_return JsonRead::count(notificationDataObject(response), "updated");
}

} // namespace velmora
