#pragma once

// The wire forms of resources, their reservations and their maintenance records, as read from the
// backend's answers. They live in the data layer only; the mapper turns them into domain records.

#include "features/resources/domain/resource.h"
#include "network/wire_enum.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// "EquipmentState": reserved 0, inUse 1, released 2; any other number reads as `unknown`.
const WireEnum<ResourceState> &resourceStateWire();

// A resource row: each item of the list under "resources", and the head of the object under
// "resource". Every key but "peak_date" is required.
struct ResourceModel {
    QString id;
    QString name;
    // Chooses the zone of the resource's reservations; not kept in the domain record.
    QString venueId;
    QString venueName;
    int quantityOwned = 0;
    int outOfService = 0;
    int inUseNow = 0;
    int peakReserved = 0;
    std::optional<QDate> peakDate;

    static ResourceModel fromJson(const QJsonObject &json);
};

struct ReservationModel {
    // Read and checked, not kept.
    QString bookingId;
    QString bookingReference;
    QString title;
    QDate eventDate;
    QDateTime startsAt;
    QDateTime endsAt;
    int quantity = 0;
    ResourceState state = ResourceState::unknown;
    std::optional<QString> stateName;

    static ReservationModel fromJson(const QJsonObject &json);
};

struct MaintenanceRecordModel {
    QString id;
    int quantity = 0;
    QString reason;
    QDateTime since;
    std::optional<QDate> untilDate;
    std::optional<QString> recordedByName;
    std::optional<QDateTime> returnedAt;

    static MaintenanceRecordModel fromJson(const QJsonObject &json);
};

// The object under "resource": the row keys, "reservations_since" (required) and the two lists
// (absent or null read as empty).
struct ResourceDetailsModel {
    ResourceModel resource;
    QDate reservationsSince;
    QList<ReservationModel> reservations;
    QList<MaintenanceRecordModel> maintenance;

    static ResourceDetailsModel fromJson(const QJsonObject &json);
};

} // namespace velmora
