// Notifications: what the server wrote for each demo member (data/notifications.json), newest
// first, with the unread count and marking read one by one or all at once. A member sees and
// marks only their own notifications: another member's id answers 404 as an unknown one does.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_store.h"

#include <QDateTime>

#include <algorithm>

namespace velmora::demo {

namespace {

bool belongsTo(const QJsonObject &notification, const QString &memberId)
{
    return notification.value(QStringLiteral("member_id")).toString() == memberId;
}

// The notification as the server answers it, in the request's language.
QJsonObject answeredNotification(const QJsonObject &notification, const DemoRequest &request)
{
    QJsonObject answered = request.localized(notification);
    answered.remove(QStringLiteral("member_id"));
    return answered;
}

DemoRecords notificationsOf(DemoBackend &backend, const DemoRequest &request)
{
    return backend.store().records(collections::notifications, request.organizationId);
}

QList<QJsonObject> memberNotifications(DemoBackend &backend, const DemoRequest &request)
{
    QList<QJsonObject> own;
    for (const QJsonObject &notification : notificationsOf(backend, request).all()) {
        if (belongsTo(notification, request.memberId))
            own.append(notification);
    }
    std::stable_sort(own.begin(), own.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return QDateTime::fromString(a.value(QStringLiteral("created_at")).toString(), Qt::ISODate)
            > QDateTime::fromString(b.value(QStringLiteral("created_at")).toString(), Qt::ISODate);
    });
    return own;
}

} // namespace

void registerNotificationRoutes(DemoBackend &backend)
{
    backend.route("GET", QStringLiteral("/notifications"), [&backend](const DemoRequest &request) {
        QList<QJsonObject> items;
        for (const QJsonObject &notification : memberNotifications(backend, request))
            items.append(answeredNotification(notification, request));
        return DemoReply::page(QStringLiteral("notifications"), items, request);
    });

    backend.route("GET", QStringLiteral("/notifications/unread-count"), [&backend](const DemoRequest &request) {
        const QList<QJsonObject> own = memberNotifications(backend, request);
        const auto unread = std::count_if(own.cbegin(), own.cend(), [](const QJsonObject &notification) {
            return !notification.value(QStringLiteral("is_read")).toBool();
        });
        return DemoReply::ok(QJsonObject{{QStringLiteral("unread_count"), qint64(unread)}});
    });

    backend.route("POST", QStringLiteral("/notifications/read-all"), [&backend](const DemoRequest &request) {
        qint64 updated = 0;
        notificationsOf(backend, request).update([&request, &updated](QJsonObject &notification) {
            if (belongsTo(notification, request.memberId) && !notification.value(QStringLiteral("is_read")).toBool()) {
                notification.insert(QStringLiteral("is_read"), true);
                ++updated;
            }
        });
        return DemoReply::ok(QJsonObject{{QStringLiteral("updated"), updated}});
    });

    backend.route("POST", QStringLiteral("/notifications/{id}/read"), [&backend](const DemoRequest &request) {
        DemoRecords notifications = notificationsOf(backend, request);
        std::optional<QJsonObject> found = notifications.find(request.param(QStringLiteral("id")));
        if (!found || !belongsTo(*found, request.memberId))
            return DemoReply::notFound(QStringLiteral("Notification not found."));
        found->insert(QStringLiteral("is_read"), true);
        notifications.replace(*found);
        return DemoReply::ok(QJsonObject{{QStringLiteral("notification"), answeredNotification(*found, request)}});
    });
}

} // namespace velmora::demo
