// Pay slips: the lists (every slip, the member's own) with their totals, generation, one slip,
// the member's own, approval, payments and their voiding, cancel and note.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/payroll_rules.h"

#include <memory>

namespace velmora::demo {

void registerPayrollRoutes(DemoBackend &backend)
{
    auto payroll = std::make_shared<PayrollRules>(backend);
    // The seeded slips (and the salary expenses their payments recorded) exist as soon as the
    // bookings do, so no read of the expenses, the reports or the offline snapshot sees the data
    // change under it when payroll is first asked.
    backend.afterBookingsSeeded([payroll](const DemoRequest &request) { payroll->ensureSeeded(request); });
    backend.route("GET", QStringLiteral("/payslips/{id}"), PermissionKey::payroll, handledBy(payroll, &PayrollRules::one));
    backend.route("PATCH", QStringLiteral("/payslips/{id}"), PermissionKey::payroll,
                  handledBy(payroll, &PayrollRules::update));
    backend.route("POST", QStringLiteral("/payslips/{id}/approve"), PermissionKey::payroll,
                  handledBy(payroll, &PayrollRules::approveSlip));
    backend.route("POST", QStringLiteral("/payslips/{id}/payments"), PermissionKey::payroll,
                  handledBy(payroll, &PayrollRules::recordPaymentOf));
    backend.route("POST", QStringLiteral("/payslips/{id}/payments/{paymentId}/void"), PermissionKey::payroll,
                  handledBy(payroll, &PayrollRules::voidPaymentOf));
    backend.route("POST", QStringLiteral("/payslips/{id}/cancel"), PermissionKey::payroll,
                  handledBy(payroll, &PayrollRules::cancelSlip));
    backend.route("GET", QStringLiteral("/me/payslips/{id}"), handledBy(payroll, &PayrollRules::mine), DemoAccess::member);
    backend.route("GET", QStringLiteral("/payslips"), PermissionKey::payroll, handledBy(payroll, &PayrollRules::list));
    backend.route("POST", QStringLiteral("/payslips/generate"), PermissionKey::payroll,
                  handledBy(payroll, &PayrollRules::generate));
    backend.route("GET", QStringLiteral("/me/payslips"), handledBy(payroll, &PayrollRules::mineList), DemoAccess::member);
    backend.route("GET", QStringLiteral("/reports/payroll"), PermissionKey::payroll,
                  handledBy(payroll, &PayrollRules::report));
}

} // namespace velmora::demo
