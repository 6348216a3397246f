#include "demo_backend/demo_features.h"

namespace velmora::demo {

void registerDemoFeatures(DemoBackend &backend)
{
    registerAppUpdateRoutes(backend);
    registerAuthRoutes(backend);
    registerLookupRoutes(backend);
    registerInventoryRoutes(backend);
    registerVenueRoutes(backend);
    registerHallRoutes(backend);
    registerCatalogRoutes(backend);
    registerMediaRoutes(backend);
    registerResourceRoutes(backend);
    registerSettingsRoutes(backend);
    registerNotificationRoutes(backend);
    registerStaffRoutes(backend);
    // Bookings.
    registerBookingRoutes(backend);
    // Calendar.
    registerCalendarRoutes(backend);
    // Customers.
    registerCustomerRoutes(backend);
    registerContractRoutes(backend);
    registerInvoiceRoutes(backend);
    registerPaymentRoutes(backend);
    // Tasks.
    registerTaskRoutes(backend);
    // Booking links.
    registerBookingLinkRoutes(backend);
    // Expenses.
    registerExpenseRoutes(backend);
    // Staff sign-in access.
    registerStaffAccessRoutes(backend);
    // Payroll.
    registerPayrollRoutes(backend);
    // Events: after the payroll, whose seeded pay slips are the months the team was paid for
    // before any event of the seeded bookings was stored with its crew.
    registerEventRoutes(backend);
    // Booking requests.
    registerBookingRequestRoutes(backend);
    // Reports.
    registerReportRoutes(backend);
    // The public booking pages' endpoints.
    registerPublicBookingRoutes(backend);
    // The dashboard.
    registerDashboardRoutes(backend);
    // The offline snapshot.
    registerOfflineSnapshotRoutes(backend);
}

} // namespace velmora::demo
