#pragma once

#include "features/resources/data/resource_models.h"
#include "network/wire_zone.h"

#include <QJsonObject>

namespace velmora {

// Wire models to resource records and the maintenance body back; no state.
class ResourceMapper {
public:
    // Every field but the venue id.
    Resource toDomain(const ResourceModel &model) const;
    // Reservations in the zone `zones` holds for the row's venue (the organization's when it holds
    // none): the event day as sent, start and end as the wall-clock times of the two instants.
    // Both lists keep the server's order.
    ResourceDetails detailsToDomain(const ResourceDetailsModel &model, const Zones &zones) const;
    // {"quantity", "reason" trimmed, "until_date" only when a day is set}.
    QJsonObject maintenanceToJson(const MaintenanceInput &input) const;
};

} // namespace velmora
