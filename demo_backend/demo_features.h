#pragma once

// Every feature's endpoints of the demo backend. A feature adds its endpoints in a file of its
// own (demo_backend/<feature>_routes.cpp) with one registration function declared here, and adds
// that function to `registerDemoFeatures` (demo_features.cpp) and the file to CMakeLists.txt.

#include <QJsonObject>
#include <QString>

namespace velmora::demo {

class DemoBackend;

// Accounts: sign-in and sign-up, e-mail verification and one-time codes, password reset and
// change, the profile, account deletion, token refresh and sign-out.
void registerAuthRoutes(DemoBackend &backend);
// The one-time code the demo accepts for every e-mail verification and password reset (it sends
// no e-mail): the build setting VELMORA_DEMO_CODE.
QString demoVerificationCode();
// Reference data: the lookup lists in English and Arabic, and the time zones.
void registerLookupRoutes(DemoBackend &backend);
// Stock: items per venue and their movements.
void registerInventoryRoutes(DemoBackend &backend);
// Venues with their opening hours.
void registerVenueRoutes(DemoBackend &backend);
// Halls and combined spaces.
void registerHallRoutes(DemoBackend &backend);
// Photos: uploads to "/media" and the files at the addresses the uploads answer.
void registerMediaRoutes(DemoBackend &backend);
// The host of the demo's photo addresses ("https://<host>/media/<id>/file"): a ".invalid" name no
// network resolves, read through the demo transport by the program's TransportImageResolver
// (kit/media/transport_images.h).
QString demoMediaHost();

// The version policy of GET /app-version, and the 426 refusals of a build it no longer serves.
void registerAppUpdateRoutes(DemoBackend &backend);
// What the version policy says to the build that asks; a refused build gets 426 on every other
// request. Starts as the build setting VELMORA_DEMO_UPDATE ("current", "available", "required").
enum class DemoUpdatePolicy { upToDate, updateAvailable, updateRequired };
void setDemoUpdatePolicy(DemoBackend &backend, DemoUpdatePolicy policy);

// The catalog: items per venue with their hall prices, extras and kind details.
void registerCatalogRoutes(DemoBackend &backend);

// Resources: the catalog's equipment with its bookings' holds and its repairs.
void registerResourceRoutes(DemoBackend &backend);
// The organization's settings (GET and PATCH "/settings/organization").
void registerSettingsRoutes(DemoBackend &backend);
// A session identity {"user", "organization", …} with the organization's saved settings (name,
// country, currency, zone) in place of those it was made with.
QJsonObject withSavedOrganization(DemoBackend &backend, QJsonObject identity);

// Notifications of each demo member: the list, the unread count, marking read and read-all.
void registerNotificationRoutes(DemoBackend &backend);

// Staff: the team with their accounts, weekly schedules, time off, pay records, bonuses and
// deductions.
void registerStaffRoutes(DemoBackend &backend);

// Contracts drafted from bookings: list, read, draft, terms, send, sign and void (contract_rules.h).
void registerContractRoutes(DemoBackend &backend);

// Registers every feature, in order.
// Quotes, bookable spaces and bookings with their holds, money and cancellation (booking_rules.h).
void registerBookingRoutes(DemoBackend &backend);
// The calendar of a venue and its blocked time (calendar_rules.h).
void registerCalendarRoutes(DemoBackend &backend);

// Customers (shown as contractors) with their ID pictures (customer_rules.h).
void registerCustomerRoutes(DemoBackend &backend);

// Invoices issued from bookings: list, read, issue, void (invoice_rules.h).
void registerInvoiceRoutes(DemoBackend &backend);
// Dues, the payments ledger with its totals, and receipts, read from the bookings (payment_rules.h).
void registerPaymentRoutes(DemoBackend &backend);
// Events: the bookings their deposit confirmed, with run sheet, crew, checklist, stock use and
// notes (event_rules.h). Registered after the bookings, whose rules they read.
void registerEventRoutes(DemoBackend &backend);
// Tasks: the team's to-dos, for a member or nobody, tied to an event or a venue (task_rules.h).
void registerTaskRoutes(DemoBackend &backend);
// Expenses: the list with its summary, create, edit or mark paid, delete (expense_rules.h).
void registerExpenseRoutes(DemoBackend &backend);
// Staff sign-in: the role presets and the team members' accounts (staff_access_routes.cpp).
void registerStaffAccessRoutes(DemoBackend &backend);

// Booking links: list, create, on and off, delete (booking_link_rules.h).
void registerBookingLinkRoutes(DemoBackend &backend);
// Booking requests: list, one, accept, decline, the number waiting (booking_request_rules.h).
// Registered after the bookings, whose rules accepting books through.
void registerBookingRequestRoutes(DemoBackend &backend);
// The public booking of a link's visitor, without signing in: the link, a hall's items and month,
// the estimate and the request, a request's status by its token (public_booking_routes.cpp).
// Registered after the bookings and the requests, whose rules it prices and files through.
void registerPublicBookingRoutes(DemoBackend &backend);

// Pay slips: one slip (any member's or the member's own), approval, payments (with their salary
// expenses) and their voiding, cancel and note (payroll_rules.h). Registered after the bookings,
// whose collected money commissions count.
void registerPayrollRoutes(DemoBackend &backend);

// The finance report, worked out from the bookings, the ledger, the dues and the expenses
// (report_routes.cpp). Registered after the bookings and the expenses, whose rules it reads.
void registerReportRoutes(DemoBackend &backend);

// The dashboard: the venues and the sales, operations and finance overviews the member may read,
// gathered from the other endpoints' answers (dashboard_routes.cpp). Registered after every route
// it reads.
void registerDashboardRoutes(DemoBackend &backend);

// The offline snapshot: everything the member may read, gathered from the other endpoints, with
// an entity tag per data state (offline_snapshot_routes.cpp). Registered last.
void registerOfflineSnapshotRoutes(DemoBackend &backend);

void registerDemoFeatures(DemoBackend &backend);

} // namespace velmora::demo
