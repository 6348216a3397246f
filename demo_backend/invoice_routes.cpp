// Invoices: the routes hand each request to the rules (invoice_rules.h). Reading and issuing need
// the payments permission, as does voiding (checked by the rules).

#include "demo_backend/demo_features.h"
#include "demo_backend/invoice_rules.h"

namespace velmora::demo {

void registerInvoiceRoutes(DemoBackend &backend)
{
    auto rules = std::make_shared<InvoiceRules>(backend);
    backend.afterBookingsSeeded([rules](const DemoRequest &request) { rules->ensureSeeded(request); });
    const auto route = [&](const QByteArray &method, const char *path,
                           DemoReply (InvoiceRules::*answer)(const DemoRequest &)) {
        backend.route(method, QString::fromLatin1(path), PermissionKey::payments, handledBy(rules, answer));
    };
    route("GET", "/invoices", &InvoiceRules::list);
    route("POST", "/invoices", &InvoiceRules::issue);
    route("GET", "/invoices/{id}", &InvoiceRules::one);
    route("POST", "/invoices/{id}/void", &InvoiceRules::voidOne);
}

} // namespace velmora::demo
