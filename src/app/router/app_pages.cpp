/*
 * Turns a matched route into a widget: the route table in app_router.cpp holds these functions as
 * builders, and the router calls one with the host widget and the match. Each passes the host on
 * as the parent, so Qt's parent ownership covers the page and nothing here deletes it. The
 * functions keep no state; what a page needs from the location is taken from the match when it is
 * built. A parameter name read here must be spelled exactly as in the route's pattern, for example
 * "bookingId" for ":bookingId", since the compiler cannot check the two strings against each
 * other.
 */
#include "app/router/app_pages.h"

#include "app/router/app_router.h"
#include "shell/app_shell.h"
#include "shell/more_page.h"
#include "shell/shell_pages.h"
#include "features/notifications/presentation/notifications_page.h"
#include "features/app_update/presentation/update_required_page.h"
#include "features/accounts/presentation/account_pages.h"
#include "features/resources/presentation/resource_details_page.h"
#include "features/tasks/presentation/tasks_page.h"
#include "platform/state/view_binding.h"
#include "features/catalog/presentation/catalog_page.h"
#include "features/calendar/presentation/calendar_page.h"
#include "features/venues/presentation/venue_details_page.h"
#include "features/venues/presentation/venues_page.h"
#include "features/settings/presentation/settings_page.h"
#include "features/halls/presentation/hall_details_page.h"
#include "features/inventory/presentation/inventory_page.h"
#include "features/inventory/presentation/stock_item_page.h"
#include "features/customers/presentation/customers_page.h"
#include "features/customers/presentation/customer_details_page.h"
#include "features/contracts/presentation/contract_details_page.h"
#include "features/contracts/presentation/contracts_page.h"
#include "features/bookings/presentation/booking_editor_page.h"
#include "features/invoices/presentation/invoice_page.h"
#include "features/payments/presentation/payments_page.h"
#include "features/bookings/presentation/booking_details_page.h"
#include "features/bookings/presentation/bookings_page.h"
#include "features/events/presentation/event_details_page.h"
#include "features/events/presentation/events_page.h"
#include "features/staff/presentation/staff_page.h"
#include "features/expenses/presentation/expenses_page.h"
#include "features/booking_links/presentation/booking_links_page.h"
#include "features/reports/presentation/reports_page.h"
#include "features/payroll/presentation/payslip_page.h"
#include "features/payroll/presentation/payroll_page.h"
#include "features/staff/presentation/details/staff_details_page.h"
#include "features/staff/presentation/schedule/my_work_page.h"
#include "features/booking_requests/presentation/requests_page.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "features/booking_requests/presentation/request_details_page.h"
#include "features/reports/presentation/item_profit_page.h"
#include "features/public_booking/presentation/book_page.h"
#include "features/public_booking/presentation/request_status_page.h"

namespace velmora {

// The signed-in routes share this one frame, which is why it returns a RouteShellFrame and takes a
// parent instead of a page host.
RouteShellFrame *appShellFrame(QWidget *parent, const RouteMatch &)
{
    return new AppShell(parent);
}

// The match is ignored although the splash location may carry "from": appRedirect reads that
// target from the location itself and moves on when the gate and sign-in state allow it.
QWidget *splashPage(QWidget *host, const RouteMatch &)
{
    return new SplashPage(host);
}

// Shown while the update gate is blocked; appRedirect sends every other location here until the
// gate changes.
QWidget *updateRequiredPage(QWidget *host, const RouteMatch &)
{
    return new UpdateRequiredPage(host);
}

// This builder and the next four pass the whole match to a build function instead of picking out
// parameters, so the query, such as the "from" that appRedirect adds to the login location, stays
// within reach.
QWidget *loginPage(QWidget *host, const RouteMatch &match)
{
    return buildLoginPage(host, match);
}

QWidget *signUpPage(QWidget *host, const RouteMatch &match)
{
    return buildSignUpPage(host, match);
}

QWidget *verifyEmailPage(QWidget *host, const RouteMatch &match)
{
    return buildVerifyEmailPage(host, match);
}

QWidget *forgotPasswordPage(QWidget *host, const RouteMatch &match)
{
    return buildForgotPasswordPage(host, match);
}

// Reached only while a password change is forced on a signed-in member; in any other sign-in state
// appRedirect leads away from it.
QWidget *changePasswordPage(QWidget *host, const RouteMatch &match)
{
    return buildChangePasswordPage(host, match);
}

// For "/book/status/abc" the token is "abc". The route lies outside the signed-in frame, so the
// page must work without a session.
QWidget *requestStatusPage(QWidget *host, const RouteMatch &match)
{
    return new RequestStatusPage(match.parameter(QStringLiteral("token")), host);
}

// For "/book/xyz" the code is "xyz"; like the status page, it must not count on a signed-in
// member.
QWidget *bookPage(QWidget *host, const RouteMatch &match)
{
    return new BookPage(match.parameter(QStringLiteral("code")), host);
}

// Given to the router as its notFound builder, not as an entry of the route table, so no path
// leads to it by name.
QWidget *notFoundPage(QWidget *host, const RouteMatch &)
{
    return new NotFoundPage(host);
}

// The router's initial location is this page's module, though the redirect may replace it before
// the page is built.
QWidget *dashboardPage(QWidget *host, const RouteMatch &)
{
    return new DashboardPage(host);
}

QWidget *calendarPage(QWidget *host, const RouteMatch &)
{
    return new CalendarPage(host);
}

QWidget *bookingsPage(QWidget *host, const RouteMatch &)
{
    return new BookingsPage(host);
}

QWidget *bookingLinksPage(QWidget *host, const RouteMatch &)
{
    return new BookingLinksPage(host);
}

// The absent identifier makes the editor start a new booking; starting values come from the query,
// so a link can open the form partly filled.
QWidget *newBookingPage(QWidget *host, const RouteMatch &match)
{
    return new BookingEditorPage(std::nullopt, BookingPrefill::fromQuery(match.queryParameters()), host);
}

QWidget *bookingDetailsPage(QWidget *host, const RouteMatch &match)
{
    return new BookingDetailsPage(match.parameter(QStringLiteral("bookingId")), host);
}

// The same editor as for a new booking, told apart by the identifier. The prefill is left empty on
// purpose: the query is not read here, so it cannot supply values over an existing booking.
QWidget *editBookingPage(QWidget *host, const RouteMatch &match)
{
    return new BookingEditorPage(match.parameter(QStringLiteral("bookingId")), BookingPrefill{}, host);
}

// The booking comes first and the invoice second. Both are read the same way, so swapping them
// would still compile: "/bookings/b1/invoices/i2" must give "b1", then "i2".
QWidget *invoicePage(QWidget *host, const RouteMatch &match)
{
    return new InvoicePage(match.parameter(QStringLiteral("bookingId")), match.parameter(QStringLiteral("invoiceId")),
                           host);
}

QWidget *requestsPage(QWidget *host, const RouteMatch &)
{
    return new RequestsPage(host);
}

QWidget *requestDetailsPage(QWidget *host, const RouteMatch &match)
{
    return new RequestDetailsPage(match.parameter(QStringLiteral("requestId")), host);
}

QWidget *customersPage(QWidget *host, const RouteMatch &)
{
    return new CustomersPage(host);
}

QWidget *customerDetailsPage(QWidget *host, const RouteMatch &match)
{
    return new CustomerDetailsPage(match.parameter(QStringLiteral("customerId")), host);
}

QWidget *contractsPage(QWidget *host, const RouteMatch &)
{
    return new ContractsPage(host);
}

QWidget *contractDetailsPage(QWidget *host, const RouteMatch &match)
{
    return new ContractDetailsPage(match.parameter(QStringLiteral("contractId")), host);
}

QWidget *venuesPage(QWidget *host, const RouteMatch &)
{
    return new VenuesPage(host);
}

QWidget *venueDetailsPage(QWidget *host, const RouteMatch &match)
{
    return new VenueDetailsPage(match.parameter(QStringLiteral("venueId")), host);
}

// For "/venues/v1/halls/h2" the page receives only "h2"; it is not told that the location named
// "v1".
QWidget *hallDetailsPage(QWidget *host, const RouteMatch &match)
{
    return new HallDetailsPage(match.parameter(QStringLiteral("hallId")), host);
}

QWidget *catalogPage(QWidget *host, const RouteMatch &)
{
    return new CatalogPage(host);
}

QWidget *eventsPage(QWidget *host, const RouteMatch &)
{
    return new EventsPage(host);
}

QWidget *eventDetailsPage(QWidget *host, const RouteMatch &match)
{
    return new EventDetailsPage(match.parameter(QStringLiteral("eventId")), host);
}

QWidget *tasksPage(QWidget *host, const RouteMatch &)
{
    return new TasksPage(host);
}

// This page gets its navigation as a callback instead of reaching for the router itself.
QWidget *resourcesPage(QWidget *host, const RouteMatch &)
{
    // A weak pointer, so a page holding the callback does not extend the router's life. The router
    // is read once, while the page is built.
    const std::weak_ptr<Router> router = containerOf(host).read(routerProvider);
    return new ResourcesPage([router](const QString &location) {
        // Locking keeps the router alive for the length of the call; if it is already gone, the
        // request to navigate is dropped.
        if (const std::shared_ptr<Router> alive = router.lock())
            alive->go(location);
    }, host);
}

QWidget *resourceDetailsPage(QWidget *host, const RouteMatch &match)
{
    // Held weakly for the same reason as in resourcesPage.
    const std::weak_ptr<Router> router = containerOf(host).read(routerProvider);
    return new ResourceDetailsPage(match.parameter(QStringLiteral("resourceId")), [router](const QString &location) {
        if (const std::shared_ptr<Router> alive = router.lock())
            alive->go(location);
    }, host);
}

QWidget *inventoryPage(QWidget *host, const RouteMatch &)
{
    return new InventoryPage(host);
}

QWidget *stockItemPage(QWidget *host, const RouteMatch &match)
{
    return new StockItemPage(match.parameter(QStringLiteral("itemId")), host);
}

QWidget *staffPage(QWidget *host, const RouteMatch &)
{
    return new StaffPage(host);
}

QWidget *staffDetailsPage(QWidget *host, const RouteMatch &match)
{
    // The map is kept in a local so that the iterator and the end it is compared with belong to
    // the same living object.
    const QMap<QString, QString> query = match.queryParameters();
    const auto tab = query.constFind(QStringLiteral("tab"));
    // A missing "tab" becomes an absent value, not an empty string, so the page can tell "no tab
    // asked for" from a tab name. The name is passed on unchecked: "?tab=pay" hands over "pay" as
    // it stands.
    return new StaffDetailsPage(match.parameter(QStringLiteral("staffId")),
                                tab == query.constEnd() ? std::nullopt : std::optional<QString>(*tab), host);
}

QWidget *paymentsPage(QWidget *host, const RouteMatch &)
{
    return new PaymentsPage(host);
}

QWidget *expensesPage(QWidget *host, const RouteMatch &)
{
    return new ExpensesPage(host);
}

QWidget *payrollPage(QWidget *host, const RouteMatch &)
{
    return new PayrollPage(host);
}

// Shares its page class with myPayslipPage; the false flag marks this as the payroll module's view
// of a payslip, and the flag is the only difference between the two builders.
QWidget *payslipPage(QWidget *host, const RouteMatch &match)
{
    return new PayslipPage(match.parameter(QStringLiteral("payslipId")), false, host);
}

QWidget *reportsPage(QWidget *host, const RouteMatch &)
{
    return new ReportsPage(host);
}

QWidget *itemProfitPage(QWidget *host, const RouteMatch &)
{
    return new ItemProfitPage(host);
}

// "/account" ends here too, after appRedirect has rewritten it to the settings path. The query
// survives that rewrite but is not handed to the page.
QWidget *settingsPage(QWidget *host, const RouteMatch &)
{
    return buildSettingsPage(host);
}

// This page and those below belong to no module, so appRoutes() registers them without the page
// query scope that module pages get.
QWidget *morePage(QWidget *host, const RouteMatch &)
{
    return new MorePage(host);
}

QWidget *myWorkPage(QWidget *host, const RouteMatch &)
{
    return new MyWorkPage(host);
}

// The true flag selects the member's own view. The route hangs under the my-work page, not under
// payroll, so it does not use the payroll module's path.
QWidget *myPayslipPage(QWidget *host, const RouteMatch &match)
{
    return new PayslipPage(match.parameter(QStringLiteral("payslipId")), true, host);
}

QWidget *notificationsPage(QWidget *host, const RouteMatch &)
{
    return new NotificationsPage(host);
}

// appRedirect sends a signed-in member here in place of a module page that is not open to them.
// The refused location is not carried along.
QWidget *noAccessPage(QWidget *host, const RouteMatch &)
{
    return new NoAccessPage(host);
}

} // namespace velmora
