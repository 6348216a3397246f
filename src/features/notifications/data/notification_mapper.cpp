/*
 * Copies a wire notification into the domain record, leaving the kind empty when the wire model
 * has none.
 */
#include "features/notifications/data/notification_mapper.h"

namespace velmora {

AppNotification NotificationMapper::toDomain(const NotificationModel &model) const
{
    AppNotification notification;
    notification.id = model.id;
    notification.kind = model.kind;
    notification.title = model.title;
    notification.body = model.body;
    notification.isRead = model.isRead;
    // Same instant, expressed in the local time zone.
    notification.createdAt = model.createdAt.toLocalTime();
    // Without a wire link the domain link stays unset.
    if (model.link)
        notification.link = NotificationLink{model.link->target, model.link->id};
    return notification;
}

} // namespace velmora
