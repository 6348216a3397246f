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

const QString notificationsCollection = QStringLiteral("notifications");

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

QList<QJsonObject> memberNotifications(DemoBackend &backend, const QString &memberId)
{
    QList<QJsonObject> own;
    for (const QJsonObject &notification : backend.store().collection(notificationsCollection)) {
        if (belongsTo(notification, memberId))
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
        for (const QJsonObject &notification : memberNotifications(backend, request.memberId))
            items.append(answeredNotification(notification, request));
        return DemoReply::page(QStringLiteral("notifications"), items, request);
    });

    backend.route("GET", QStringLiteral("/notifications/unread-count"), [&backend](const DemoRequest &request) {
        const QList<QJsonObject> own = memberNotifications(backend, request.memberId);
        const auto unread = std::count_if(own.cbegin(), own.cend(), [](const QJsonObject &notification) {
            return !notification.value(QStringLiteral("is_read")).toBool();
        });
        return DemoReply::ok(QJsonObject{{QStringLiteral("unread_count"), qint64(unread)}});
    });

    backend.route("POST", QStringLiteral("/notifications/read-all"), [&backend](const DemoRequest &request) {
        qint64 updated = 0;
        for (QJsonObject &notification : backend.store().collection(notificationsCollection)) {
            if (belongsTo(notification, request.memberId) && !notification.value(QStringLiteral("is_read")).toBool()) {
                notification.insert(QStringLiteral("is_read"), true);
                ++updated;
            }
        }
        return DemoReply::ok(QJsonObject{{QStringLiteral("updated"), updated}});
    });

    backend.route("POST", QStringLiteral("/notifications/{id}/read"), [&backend](const DemoRequest &request) {
        std::optional<QJsonObject> found = backend.store().find(notificationsCollection, request.param(QStringLiteral("id")));
        if (!found || !belongsTo(*found, request.memberId))
            return DemoReply::notFound(QStringLiteral("Notification not found."));
        found->insert(QStringLiteral("is_read"), true);
        backend.store().replace(notificationsCollection, *found);
        return DemoReply::ok(QJsonObject{{QStringLiteral("notification"), answeredNotification(*found, request)}});
    });
}

} // namespace velmora::demo
