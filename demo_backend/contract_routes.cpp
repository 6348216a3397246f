// Contracts: the routes hand each request to the rules (contract_rules.h). Every route needs the
// contracts permission.

#include "demo_backend/contract_rules.h"
#include "demo_backend/demo_features.h"

namespace velmora::demo {

void registerContractRoutes(DemoBackend &backend)
{
    // The seeding hook and the route handlers work on this one object, so they share its kept list
    // order. The hook holds its own copy of the pointer, which keeps the object alive after this
    // function returns.
    auto rules = std::make_shared<ContractRules>(backend);
    // Code that reads contracts straight from the store, as inForce does, relies on this hook
    // having made the demo contracts.
    backend.afterBookingsSeeded([rules](const DemoRequest &request) { rules->ensureSeeded(request); });
    const auto route = [&](const QByteArray &method, const char *path,
                           DemoReply (ContractRules::*answer)(const DemoRequest &)) {
        backend.route(method, QString::fromLatin1(path), PermissionKey::contracts, handledBy(rules, answer));
    };
    route("GET", "/contracts", &ContractRules::list);
    route("POST", "/contracts", &ContractRules::create);
    route("GET", "/contracts/{id}", &ContractRules::one);
    route("PATCH", "/contracts/{id}", &ContractRules::update);
    route("POST", "/contracts/{id}/send", &ContractRules::sendContract);
    route("POST", "/contracts/{id}/sign", &ContractRules::signContract);
    route("POST", "/contracts/{id}/void", &ContractRules::voidOf);
}

} // namespace velmora::demo
