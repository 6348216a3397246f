// The routes of customers (customer_rules.h). Customers themselves are open to members who may see
// customers or bookings (the rules check it); the ID picture only to those who may see customers.

#include "demo_backend/customer_rules.h"
#include "demo_backend/demo_features.h"

#include <memory>

namespace velmora::demo {

void registerCustomerRoutes(DemoBackend &backend)
{
    auto rules = std::make_shared<CustomerRules>(backend);
    backend.route("GET", QStringLiteral("/customers"), handledBy(rules, &CustomerRules::list));
    backend.route("POST", QStringLiteral("/customers"), handledBy(rules, &CustomerRules::create));
    backend.route("GET", QStringLiteral("/customers/{id}"), handledBy(rules, &CustomerRules::one));
    backend.route("PATCH", QStringLiteral("/customers/{id}"), handledBy(rules, &CustomerRules::update));
    backend.route("DELETE", QStringLiteral("/customers/{id}"), handledBy(rules, &CustomerRules::remove));
    backend.route("GET", QStringLiteral("/customers/{id}/id-photo"), PermissionKey::customers,
                  handledBy(rules, &CustomerRules::idPhoto));
    backend.route("PUT", QStringLiteral("/customers/{id}/id-photo"), PermissionKey::customers,
                  handledBy(rules, &CustomerRules::setIdPhoto));
    backend.route("DELETE", QStringLiteral("/customers/{id}/id-photo"), PermissionKey::customers,
                  handledBy(rules, &CustomerRules::deleteIdPhoto));
}

} // namespace velmora::demo
