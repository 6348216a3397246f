// Payments: dues, the ledger with its totals and receipts, read from the bookings by the rules
// (payment_rules.h). Every route needs the payments permission.

#include "demo_backend/demo_features.h"
#include "demo_backend/payment_rules.h"

namespace velmora::demo {

void registerPaymentRoutes(DemoBackend &backend)
{
    auto rules = std::make_shared<PaymentRules>(backend);
    backend.route("GET", QStringLiteral("/payments/dues"), PermissionKey::payments,
                  handledBy(rules, &PaymentRules::dues));
    backend.route("GET", QStringLiteral("/payments"), PermissionKey::payments, handledBy(rules, &PaymentRules::ledger));
    backend.route("GET", QStringLiteral("/payments/{id}/receipt"), PermissionKey::payments,
                  handledBy(rules, &PaymentRules::receipt));
}

} // namespace velmora::demo
