/*
 * Reads the resource JSON into wire models, one `fromJson` per record. The details reader calls
 * the other three: the resource from the same top-level object, then each reservation and
 * maintenance record from its list. Days are read as dates and moments as date-times, and zones
 * are left to the mapper.
 */
#include "features/resources/data/resource_models.h"

#include "network/data_exception.h"
#include "network/json_read.h"
#include "network/wire_values.h"

namespace velmora {

const WireEnum<ResourceState> &resourceStateWire()
{
    // Built on the first call and shared afterwards; a function-local static also avoids depending
    // on the initialization order of other source files.
    static const WireEnum<ResourceState> table(
        QStringLiteral("EquipmentState"), QStringLiteral("ResourceState"),
        {QStringLiteral("reserved"), QStringLiteral("inUse"), QStringLiteral("released"), QStringLiteral("unknown")},
        {ResourceState::reserved, ResourceState::inUse, ResourceState::released}, ResourceState::unknown);
    return table;
}

ResourceModel ResourceModel::fromJson(const QJsonObject &json)
{
    ResourceModel model;
    model.id = JsonRead::str(json, "id");
    model.name = JsonRead::str(json, "name");
    // Used by the mapper to pick the zone of the reservations; it does not reach the domain
    // resource.
    model.venueId = JsonRead::str(json, "venue_id");
    model.venueName = JsonRead::str(json, "venue_name");
    model.quantityOwned = JsonRead::count(json, "quantity_owned");
    // Read after the owned count because the check below compares the two: 5 owned with 5 out of
    // service passes, 5 owned with 6 throws.
    model.outOfService = JsonRead::count(json, "out_of_service");
    // More out of service than owned would show a negative count in service.
    if (model.outOfService > model.quantityOwned)
        throw ContractException(QStringLiteral("Expected \"out_of_service\" to be at most \"quantity_owned\"."));
    model.inUseNow = JsonRead::count(json, "in_use_now");
    model.peakReserved = JsonRead::count(json, "peak_reserved");
    // Optional, unlike the counts above, so a resource can come without a peak day.
    model.peakDate = WireValues::dateOrNull(json, "peak_date");
    return model;
}

ReservationModel ReservationModel::fromJson(const QJsonObject &json)
{
    ReservationModel model;
    // Kept on the wire model only; the mapper passes on the booking's reference and not this id.
    model.bookingId = JsonRead::str(json, "booking_id");
    model.bookingReference = JsonRead::str(json, "booking_reference");
    model.title = JsonRead::str(json, "title");
    model.eventDate = WireValues::date(json, "event_date");
    model.startsAt = JsonRead::dateTime(json, "starts_at");
    model.endsAt = JsonRead::dateTime(json, "ends_at");
    model.quantity = JsonRead::count(json, "quantity");
    // A lookup object whose id picks the value; the name is kept for an id this client does not know.
    model.state = JsonRead::wire(json, "state", resourceStateWire());
    // Reads the same key through the same table as the line above, so both agree on which ids are
    // known.
    model.stateName = JsonRead::unknownName(json, "state", resourceStateWire());
    return model;
}

MaintenanceRecordModel MaintenanceRecordModel::fromJson(const QJsonObject &json)
{
    MaintenanceRecordModel model;
    model.id = JsonRead::str(json, "id");
    model.quantity = JsonRead::count(json, "quantity");
    model.reason = JsonRead::str(json, "reason");
    model.since = JsonRead::dateTime(json, "since");
    model.untilDate = WireValues::dateOrNull(json, "until_date");
    // The name, the end day and the return time may each be missing; a missing return time is how
    // an open record reaches the mapper.
    model.recordedByName = JsonRead::strOrNull(json, "recorded_by_name");
    model.returnedAt = JsonRead::dateTimeOrNull(json, "returned_at");
    return model;
}

ResourceDetailsModel ResourceDetailsModel::fromJson(const QJsonObject &json)
{
    ResourceDetailsModel model;
    // The resource's fields sit beside the two lists in the same object, not under a key of their
    // own, so the ownership check applies here as well.
    model.resource = ResourceModel::fromJson(json);
    model.reservationsSince = WireValues::date(json, "reservations_since");
    // Records are appended as they are visited, with no sorting or filtering here.
    JsonRead::forEachObject(json, "reservations",
                            [&model](const QJsonObject &item) { model.reservations.append(ReservationModel::fromJson(item)); });
    JsonRead::forEachObject(json, "maintenance", [&model](const QJsonObject &item) {
        model.maintenance.append(MaintenanceRecordModel::fromJson(item));
    });
    return model;
}

} // namespace velmora
