/*
 * Turns notification JSON into wire models, using two tables that tie wire names to enum values.
 * `fromJson` reads the required fields directly and looks up the kind and target in the tables,
 * where an unknown name gives an empty optional.
 */
#include "features/notifications/data/notification_models.h"

namespace velmora {

const WireEnum<NotificationKind> &notificationKindWire()
{
    // Built once, on the first call, and shared afterwards. The two lists run in parallel, so a
    // new kind needs its name and its value at the same position in both.
    static const WireEnum<NotificationKind> table(
        QStringLiteral("NotificationType"), QStringLiteral("NotificationKind"),
        {QStringLiteral("eventConfirmed"), QStringLiteral("eventCancelled"), QStringLiteral("crewAssigned"),
         QStringLiteral("taskAssigned"), QStringLiteral("stockLow"), QStringLiteral("bookingRequest")},
        {NotificationKind::eventConfirmed, NotificationKind::eventCancelled, NotificationKind::crewAssigned,
         NotificationKind::taskAssigned, NotificationKind::stockLow, NotificationKind::bookingRequest});
    return table;
}

const WireEnum<NotificationTarget> &notificationTargetWire()
{
    static const WireEnum<NotificationTarget> table(
        QStringLiteral("NotificationTarget"), QStringLiteral("NotificationTarget"),
        {QStringLiteral("event"), QStringLiteral("task"), QStringLiteral("stockItem"), QStringLiteral("booking"),
         QStringLiteral("staff"), QStringLiteral("bookingRequest")},
        {NotificationTarget::event, NotificationTarget::task, NotificationTarget::stockItem,
         NotificationTarget::booking, NotificationTarget::staff, NotificationTarget::bookingRequest});
    return table;
}

NotificationModel NotificationModel::fromJson(const QJsonObject &json)
{
    NotificationModel model;
    model.id = JsonRead::str(json, "id");
    model.kind = JsonRead::wireIfKnown(json, "type", notificationKindWire());
    model.title = JsonRead::str(json, "title");
    model.body = JsonRead::str(json, "body");
    model.isRead = JsonRead::boolean(json, "is_read");
    model.createdAt = JsonRead::dateTime(json, "created_at");
    const std::optional<NotificationTarget> target = JsonRead::wireIfKnown(json, "target_type", notificationTargetWire());
    const std::optional<QString> targetId = JsonRead::strOrNull(json, "target_id");
    // A link needs both halves: a known target "task" without a "target_id", or an id with an
    // unknown target, leaves `link` empty.
    if (target && targetId)
        model.link = NotificationLinkModel{*target, *targetId};
    return model;
}

} // namespace velmora
