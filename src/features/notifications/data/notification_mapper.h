#pragma once

#include "features/notifications/data/notification_models.h"

namespace velmora {

// Wire model to domain record, field by field; the creation time becomes local time.
class NotificationMapper {
public:
    AppNotification toDomain(const NotificationModel &model) const;
};

} // namespace velmora
