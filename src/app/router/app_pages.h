#pragma once

// The page of every route, in one place. A page that is not built yet shows a placeholder naming
// its module (or its path); building a page replaces its placeholder line in app_pages.cpp with the
// page itself, for example
//
//     QWidget *bookingsPage(QWidget *host, const RouteMatch &) { return new BookingsPage(host); }
//
// Each builder makes its page as a child of `host` (already under the page's own provider scope
// when the route has one) and reads its parameters from `match` (`match.parameter("bookingId")`,
// `match.queryParameters()`); identifiers arrive decoded.

#include "platform/routing/route_table.h"

class QWidget;

namespace velmora {

class RouteShellFrame;

// Outside the signed-in frame.
QWidget *splashPage(QWidget *host, const RouteMatch &match);
QWidget *updateRequiredPage(QWidget *host, const RouteMatch &match);
QWidget *loginPage(QWidget *host, const RouteMatch &match);
QWidget *signUpPage(QWidget *host, const RouteMatch &match);
QWidget *verifyEmailPage(QWidget *host, const RouteMatch &match);
QWidget *forgotPasswordPage(QWidget *host, const RouteMatch &match);
QWidget *changePasswordPage(QWidget *host, const RouteMatch &match);
QWidget *requestStatusPage(QWidget *host, const RouteMatch &match); // token
QWidget *bookPage(QWidget *host, const RouteMatch &match);          // code
QWidget *notFoundPage(QWidget *host, const RouteMatch &match);

// The frame of the signed-in area around every page below.
RouteShellFrame *appShellFrame(QWidget *parent, const RouteMatch &match);

// The modules' pages (each module's own page reads its query through `pageQueryProvider`).
QWidget *dashboardPage(QWidget *host, const RouteMatch &match);
QWidget *calendarPage(QWidget *host, const RouteMatch &match);
QWidget *bookingsPage(QWidget *host, const RouteMatch &match);
QWidget *bookingLinksPage(QWidget *host, const RouteMatch &match);
QWidget *newBookingPage(QWidget *host, const RouteMatch &match);      // the prefill from the query
QWidget *bookingDetailsPage(QWidget *host, const RouteMatch &match);  // bookingId
QWidget *editBookingPage(QWidget *host, const RouteMatch &match);     // bookingId
QWidget *invoicePage(QWidget *host, const RouteMatch &match);         // bookingId, invoiceId
QWidget *requestsPage(QWidget *host, const RouteMatch &match);
QWidget *requestDetailsPage(QWidget *host, const RouteMatch &match);  // requestId
QWidget *customersPage(QWidget *host, const RouteMatch &match);
QWidget *customerDetailsPage(QWidget *host, const RouteMatch &match); // customerId
QWidget *contractsPage(QWidget *host, const RouteMatch &match);
QWidget *contractDetailsPage(QWidget *host, const RouteMatch &match); // contractId
QWidget *venuesPage(QWidget *host, const RouteMatch &match);
QWidget *venueDetailsPage(QWidget *host, const RouteMatch &match);    // venueId
QWidget *hallDetailsPage(QWidget *host, const RouteMatch &match);     // hallId (venueId not passed on)
QWidget *catalogPage(QWidget *host, const RouteMatch &match);
QWidget *eventsPage(QWidget *host, const RouteMatch &match);
QWidget *eventDetailsPage(QWidget *host, const RouteMatch &match);    // eventId
QWidget *tasksPage(QWidget *host, const RouteMatch &match);
QWidget *resourcesPage(QWidget *host, const RouteMatch &match);
QWidget *resourceDetailsPage(QWidget *host, const RouteMatch &match); // resourceId
QWidget *inventoryPage(QWidget *host, const RouteMatch &match);
QWidget *stockItemPage(QWidget *host, const RouteMatch &match);       // itemId
QWidget *staffPage(QWidget *host, const RouteMatch &match);
QWidget *staffDetailsPage(QWidget *host, const RouteMatch &match);    // staffId; query "tab"
QWidget *paymentsPage(QWidget *host, const RouteMatch &match);
QWidget *expensesPage(QWidget *host, const RouteMatch &match);
QWidget *payrollPage(QWidget *host, const RouteMatch &match);
QWidget *payslipPage(QWidget *host, const RouteMatch &match);         // payslipId, not the member's own
QWidget *reportsPage(QWidget *host, const RouteMatch &match);
QWidget *itemProfitPage(QWidget *host, const RouteMatch &match);
QWidget *settingsPage(QWidget *host, const RouteMatch &match);        // opens on the general tab

// Inside the frame, outside the modules.
QWidget *morePage(QWidget *host, const RouteMatch &match);
QWidget *myWorkPage(QWidget *host, const RouteMatch &match);
QWidget *myPayslipPage(QWidget *host, const RouteMatch &match);       // payslipId, the member's own
QWidget *notificationsPage(QWidget *host, const RouteMatch &match);
QWidget *noAccessPage(QWidget *host, const RouteMatch &match);

} // namespace velmora
