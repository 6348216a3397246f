#pragma once

// The wire form of a notification, read strictly: a missing or mistyped "id", "title", "body",
// "is_read" or "created_at" breaks the contract; a kind or target this program does not know (or
// none) reads as absent, never as a failure.

#include "features/notifications/domain/notification.h"
#include "network/wire_enum.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace velmora {

// "NotificationType" and "NotificationTarget": the wire positions of the kinds and targets.
const WireEnum<NotificationKind> &notificationKindWire();
const WireEnum<NotificationTarget> &notificationTargetWire();

struct NotificationLinkModel {
    NotificationTarget target = NotificationTarget::event;
    QString id;
};

struct NotificationModel {
    QString id;
    std::optional<NotificationKind> kind;
    QString title;
    QString body;
    bool isRead = false;
    // As sent (UTC).
    QDateTime createdAt;
    // Present only when both the target and its id are.
    std::optional<NotificationLinkModel> link;

    static NotificationModel fromJson(const QJsonObject &json);
};

} // namespace velmora
