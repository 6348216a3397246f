#include "features/resources/data/resource_mapper.h"

#include "core/calendar_dates.h"

namespace velmora {

Resource ResourceMapper::toDomain(const ResourceModel &model) const
{
    Resource resource;
    resource.id = model.id;
    resource.name = model.name;
    resource.venueName = model.venueName;
    resource.quantityOwned = model.quantityOwned;
    resource.outOfService = model.outOfService;
    resource.inUseNow = model.inUseNow;
    resource.peakReserved = model.peakReserved;
    resource.peakDate = model.peakDate;
    return resource;
}

ResourceDetails ResourceMapper::detailsToDomain(const ResourceDetailsModel &model, const Zones &zones) const
{
    ResourceDetails details;
    details.resource = toDomain(model.resource);
    details.reservationsSince = model.reservationsSince;
    // The venue id is taken from the wire model because the domain resource does not carry it; one
    // lookup serves the whole list, as the reservations all belong to this resource.
    const WireZone zone = zones.venue(model.resource.venueId);
    details.reservations.reserve(model.reservations.size());
    for (const ReservationModel &item : model.reservations) {
        Reservation reservation;
        reservation.bookingReference = item.bookingReference;
        reservation.title = item.title;
        reservation.window = zone.window(item.eventDate, item.startsAt, item.endsAt);
        reservation.quantity = item.quantity;
        reservation.state = item.state;
        reservation.stateName = item.stateName;
        details.reservations.append(reservation);
    }
    details.maintenance.reserve(model.maintenance.size());
    for (const MaintenanceRecordModel &item : model.maintenance) {
        MaintenanceRecord record;
        record.id = item.id;
        record.quantity = item.quantity;
        record.reason = item.reason;
        // An instant, so it is shown in local time; `untilDate` below is a plain day and is copied
        // as it is, since a zone shift could move it to a neighbouring day.
        record.since = item.since.toLocalTime();
        record.untilDate = item.untilDate;
        record.recordedByName = item.recordedByName;
        // Stays unset while the items have not been returned.
        if (item.returnedAt)
            record.returnedAt = item.returnedAt->toLocalTime();
        details.maintenance.append(record);
    }
    return details;
}

QJsonObject ResourceMapper::maintenanceToJson(const MaintenanceInput &input) const
{
    // A reason made only of spaces is sent as an empty string.
    QJsonObject body{{QStringLiteral("quantity"), input.quantity}, {QStringLiteral("reason"), input.reason.trimmed()}};
    // Without a day the key is left out of the body, not sent as null.
    if (input.untilDate)
        body.insert(QStringLiteral("until_date"), CalendarDates::isoDate(*input.untilDate));
    return body;
}

} // namespace velmora
