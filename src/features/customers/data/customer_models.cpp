/*
 * Reads one customer object key by key through the JsonRead helpers; a reader's exception passes
 * straight out, so no half-filled model reaches a caller.
 */
#include "features/customers/data/customer_models.h"

#include "network/json_read.h"

namespace velmora {

CustomerModel CustomerModel::fromJson(const QJsonObject &json)
{
    CustomerModel model;
    model.id = JsonRead::str(json, "id");
    model.firstName = JsonRead::str(json, "first_name");
    model.lastName = JsonRead::str(json, "last_name");
    model.phone = JsonRead::str(json, "phone");
    model.email = JsonRead::strOrNull(json, "email");
    model.notes = JsonRead::strOrNull(json, "notes");
    // A customer sent without a count ends up with 0 bookings, the value for which the details
    // page offers deletion.
    model.bookingCount = JsonRead::countOrNull(json, "booking_count").value_or(0);
    model.lastBookingAt = JsonRead::dateTimeOrNull(json, "last_booking_at");
    model.createdAt = JsonRead::dateTimeOrNull(json, "created_at");
    // The picture date sits one level down: an "id_photo" object without "updated_at" leaves it
    // empty, just as a null one does.
    if (const std::optional<QJsonObject> photo = JsonRead::objectOrNull(json, "id_photo"))
        model.idPhotoUpdatedAt = JsonRead::dateTimeOrNull(*photo, "updated_at");
    return model;
}

} // namespace velmora
