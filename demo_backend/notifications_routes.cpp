// Notifications: what the server wrote for each demo member (data/notifications.json), newest
// first, with the unread count and marking read one by one or all at once. A member sees and
// marks only their own notifications: another member's id answers 404 as an unknown one does.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_query.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_store.h"

#include <QDateTime>

#include <algorithm>
#include <memory>

namespace velmora::demo {

namespace {

const QString notificationMemberKey = QStringLiteral("member_id");

bool belongsTo(const QJsonObject &notification, const QString &memberId)
{
    return notification.value(notificationMemberKey).toString() == memberId;
}

// The notification as the server answers it, in the request's language.
QJsonObject answeredNotification(const QJsonObject &notification, const DemoRequest &request)
{
    QJsonObject answered = request.localized(notification);
    answered.remove(QStringLiteral("member_id"));
    return answered;
}

// The notification rules: a member's own notifications, newest first.
class Notifications {
public:
    explicit Notifications(DemoBackend &backend) : m_backend(backend) {}

    DemoReply list(const DemoRequest &request)
    {
        const QList<QJsonObject> own = ownNotifications(request);
        return DemoQuery(request).page(QStringLiteral("notifications"), own.size(),
                                       [&](qsizetype i) { return answeredNotification(own.at(i), request); });
    }

    DemoReply unreadCount(const DemoRequest &request)
    {
        const QList<QJsonObject> own = records(request).where(notificationMemberKey, request.memberId);
        const auto unread = std::count_if(own.cbegin(), own.cend(), [](const QJsonObject &notification) {
            return !notification.value(QStringLiteral("is_read")).toBool();
        });
        return DemoReply::ok(QJsonObject{{QStringLiteral("unread_count"), qint64(unread)}});
    }

    DemoReply readAll(const DemoRequest &request)
    {
        qint64 updated = 0;
        records(request).update([&request, &updated](QJsonObject &notification) {
            if (belongsTo(notification, request.memberId) && !notification.value(QStringLiteral("is_read")).toBool()) {
                notification.insert(QStringLiteral("is_read"), true);
                ++updated;
            }
        });
        return DemoReply::ok(QJsonObject{{QStringLiteral("updated"), updated}});
    }

    DemoReply read(const DemoRequest &request)
    {
        DemoRecords notifications = records(request);
        std::optional<QJsonObject> found = notifications.find(request.param(QStringLiteral("id")));
        if (!found || !belongsTo(*found, request.memberId))
            return DemoReply::notFound(QStringLiteral("Notification not found."));
        found->insert(QStringLiteral("is_read"), true);
        notifications.replace(*found);
        return DemoReply::ok(QJsonObject{{QStringLiteral("notification"), answeredNotification(*found, request)}});
    }

private:
    DemoRecords records(const DemoRequest &request)
    {
        return m_backend.store().records(collections::notifications, request.organizationId);
    }

    QList<QJsonObject> ownNotifications(const DemoRequest &request)
    {
        // Newest first; each time read once, not at every comparison.
        QList<std::pair<QDateTime, QJsonObject>> dated;
        for (const QJsonObject &notification : records(request).where(notificationMemberKey, request.memberId)) {
            dated.append({QDateTime::fromString(notification.value(QStringLiteral("created_at")).toString(), Qt::ISODate),
                          notification});
        }
        std::stable_sort(dated.begin(), dated.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QList<QJsonObject> own;
        own.reserve(dated.size());
        for (auto &[at, notification] : dated)
            own.append(std::move(notification));
        return own;
    }

    DemoBackend &m_backend;
};

} // namespace

void registerNotificationRoutes(DemoBackend &backend)
{
    auto notifications = std::make_shared<Notifications>(backend);
    backend.route("GET", QStringLiteral("/notifications"), handledBy(notifications, &Notifications::list));
    backend.route("GET", QStringLiteral("/notifications/unread-count"),
                  handledBy(notifications, &Notifications::unreadCount));
    backend.route("POST", QStringLiteral("/notifications/read-all"), handledBy(notifications, &Notifications::readAll));
    backend.route("POST", QStringLiteral("/notifications/{id}/read"), handledBy(notifications, &Notifications::read));
    // The index by member, made at once for data seeded in bulk (the bell's count after a sign-in).
    backend.keepFigures([&backend] {
        backend.store().records(collections::notifications, DemoStore::seedOrganization()).where(notificationMemberKey, QString());
    });
}

} // namespace velmora::demo
