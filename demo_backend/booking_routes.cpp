// Bookings: the routes hand each request to the rules (booking_rules.h). Every route needs the
// bookings permission; money actions also need the payments permission (checked by the rules,
// which know the action).

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_features.h"

namespace velmora::demo {

void registerBookingRoutes(DemoBackend &backend)
{
    auto rules = std::make_shared<BookingRules>(backend);
    backend.setBookingRules(rules);
    const auto route = [&](const QByteArray &method, const char *path,
                           DemoReply (BookingRules::*answer)(const DemoRequest &)) {
        backend.route(method, QString::fromLatin1(path), PermissionKey::bookings, handledBy(rules, answer));
    };
    route("POST", "/quotes", &BookingRules::quote);
    route("GET", "/bookable-spaces", &BookingRules::bookableSpaces);
    route("GET", "/bookings", &BookingRules::list);
    route("POST", "/bookings", &BookingRules::create);
    route("GET", "/bookings/{id}", &BookingRules::one);
    route("PATCH", "/bookings/{id}", &BookingRules::update);
    route("POST", "/bookings/{id}/extend-hold", &BookingRules::extendHoldOf);
    route("POST", "/bookings/{id}/commit", &BookingRules::commitHold);
    route("POST", "/bookings/{id}/deposit", &BookingRules::deposit);
    route("POST", "/bookings/{id}/payments", &BookingRules::payment);
    route("POST", "/bookings/{id}/refunds", &BookingRules::refundOf);
    route("POST", "/bookings/{id}/cancel", &BookingRules::cancelBooking);
    route("GET", "/bookings/{id}/cancellation-preview", &BookingRules::cancellationPreview);
    route("PATCH", "/bookings/{id}/payment-plan", &BookingRules::replacePlan);
}

} // namespace velmora::demo
