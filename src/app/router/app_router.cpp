/*
 * Builds the route table and the router that runs on it. Module routes come from moduleRoute and
 * sit with the other signed-in pages inside one shell route; the sign-in and public pages stand
 * beside it. Every navigation passes through the redirect, which reads the sign-in state and
 * update gate at that moment. Changes of either reach the router through a counter it watches, so
 * the same router object lives on and only checks its location again.
 */
#include "app/router/app_router.h"

#include "app/router/app_pages.h"
#include "app/router/app_redirect.h"
#include "features/settings/presentation/settings_page.h"
#include "shared/navigation/routes.h"
#include "shared/navigation/app_module.h"
#include "shared/state/page_query.h"
#include "shared/state/venue_scope.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/app_update/presentation/update_gate_state.h"

#include <QPointer>

namespace velmora {
namespace {

constexpr int fadeMs = 220;

RouteDef fadePage(const QString &path, RoutePageBuilder builder)
{
    return RouteDef::page(path, std::move(builder), {.transition = RouteTransition::fade(fadeMs)});
}

// The path is relative to the parent route and has no leading slash: "edit" under ":bookingId"
// under bookings opens "/bookings/b1/edit".
RouteDef child(const QString &path, RoutePageBuilder builder, std::vector<RouteDef> children = {})
{
    return RouteDef::page(path, std::move(builder), {}, std::move(children));
}

// The page of a module's own path and its child routes.
RouteDef moduleRoute(AppModule module)
{
    RoutePageBuilder page;
    std::vector<RouteDef> children;
    // There is no default case: a module added to the enum needs its own case here, or its route
    // is made with an unset page builder.
    switch (module) {
    case AppModule::dashboard:
        page = dashboardPage;
        break;
    case AppModule::calendar:
        page = calendarPage;
        break;
    case AppModule::bookings:
        page = bookingsPage;
        // "links" and "new" stand before ":bookingId", a pattern that would fit those words as
        // well. Keep literal paths ahead of the parameter.
        children = {
            child(QStringLiteral("links"), bookingLinksPage),
            child(QStringLiteral("new"), newBookingPage),
            child(QStringLiteral(":bookingId"), bookingDetailsPage,
                  {
                      child(QStringLiteral("edit"), editBookingPage),
                      child(QStringLiteral("invoices/:invoiceId"), invoicePage),
                  }),
        };
        break;
    case AppModule::requests:
        page = requestsPage;
        children = {child(QStringLiteral(":requestId"), requestDetailsPage)};
        break;
    case AppModule::customers:
        page = customersPage;
        children = {child(QStringLiteral(":customerId"), customerDetailsPage)};
        break;
    case AppModule::contracts:
        page = contractsPage;
        children = {child(QStringLiteral(":contractId"), contractDetailsPage)};
        break;
    case AppModule::venues:
        page = venuesPage;
        // Nesting the hall under the venue gives "/venues/v1/halls/h2", with both identifiers in
        // the match.
        children = {child(QStringLiteral(":venueId"), venueDetailsPage,
                          {child(QStringLiteral("halls/:hallId"), hallDetailsPage)})};
        break;
    case AppModule::catalog:
        page = catalogPage;
        break;
    case AppModule::events:
        page = eventsPage;
        children = {child(QStringLiteral(":eventId"), eventDetailsPage)};
        break;
    case AppModule::tasks:
        page = tasksPage;
        break;
    case AppModule::resources:
        page = resourcesPage;
        children = {child(QStringLiteral(":resourceId"), resourceDetailsPage)};
        break;
    case AppModule::inventory:
        page = inventoryPage;
        children = {child(QStringLiteral(":itemId"), stockItemPage)};
        break;
    case AppModule::staff:
        page = staffPage;
        children = {child(QStringLiteral(":staffId"), staffDetailsPage)};
        break;
    case AppModule::payments:
        page = paymentsPage;
        break;
    case AppModule::expenses:
        page = expensesPage;
        break;
    case AppModule::payroll:
        page = payrollPage;
        children = {child(QStringLiteral(":payslipId"), payslipPage)};
        break;
    case AppModule::reports:
        page = reportsPage;
        children = {child(QStringLiteral("items"), itemProfitPage)};
        break;
    case AppModule::settings:
        page = settingsPage;
        break;
    }
    // Module pages are kept for a return; settings, which holds forms, only while nothing typed
    // in them waits to be saved.
    return RouteDef::page(module.path(), std::move(page),
                          {.scope = pageQueryScope,
                           .keep = true,
                           .keepWhen = module == AppModule::settings ? settingsPageMayBeKept : nullptr},
                          std::move(children));
}

// Reads both values without watching them, since a redirect run should not tie the router's
// provider to them; the listeners in routerProvider start the next run.
std::optional<QString> redirect(const Ref &ref, const RouteUri &target)
{
    return appRedirect(ref.read(authControllerProvider), target, ref.read(updateGateKindProvider));
}

} // namespace

std::vector<RouteDef> appRoutes()
{
    std::vector<RouteDef> signedIn;
    // Only available modules get a route; the path of any other module is missing from the table.
    for (const AppModule module : AppModule::available())
        signedIn.push_back(moduleRoute(module));
    signedIn.push_back(RouteDef::page(Routes::more, morePage));
    // The payslip is a child of the my-work page, so a member's own payslip has a different
    // location from the one under payroll.
    signedIn.push_back(
        RouteDef::page(Routes::myWork, myWorkPage, {}, {child(QStringLiteral("payslips/:payslipId"), myPayslipPage)}));
    signedIn.push_back(RouteDef::page(Routes::notifications, notificationsPage));
    signedIn.push_back(RouteDef::page(Routes::noAccess, noAccessPage));

    std::vector<RouteDef> routes{
        fadePage(Routes::splash, splashPage),
        fadePage(Routes::updateRequired, updateRequiredPage),
        fadePage(Routes::login, loginPage),
        fadePage(Routes::signUp, signUpPage),
        fadePage(Routes::verifyEmail, verifyEmailPage),
        fadePage(Routes::forgotPassword, forgotPasswordPage),
        fadePage(Routes::changePassword, changePasswordPage),
        fadePage(QStringLiteral("/book/status/:token"), requestStatusPage),
        fadePage(QStringLiteral("/book/:code"), bookPage),
    };
    // The signed-in routes are moved into the shell, so the vector must be complete before this
    // point.
    routes.push_back(RouteDef::shell(appShellFrame, std::move(signedIn),
                                     {.transition = RouteTransition::fade(fadeMs)}));
    return routes;
}

// Creates the router once and connects it to the state it depends on. It listens instead of
// watching, because a watched change would rebuild the provider and replace the router along with
// its current location and kept pages.
const Provider<std::shared_ptr<Router>> routerProvider{
    [](Ref ref) -> std::shared_ptr<Router> {
        RouterConfig config;
        config.routes = appRoutes();
        // The first location is redirected like any other: while the gate is checking, it becomes
        // the splash with the dashboard as its return target.
        config.initialLocation = AppModule(AppModule::dashboard).path();
        // The callback holds its own copy of the ref, as it runs long after this function has
        // returned.
        config.redirect = [ref](const RouteUri &target) { return redirect(ref, target); };
        config.notFound = notFoundPage;
        auto router = std::make_shared<Router>(std::move(config));

        // The refresh trigger belongs to the router: both go when the provider is released.
        auto *counter = new RefreshCounter(router.get());
        router->refreshOn(counter);
        // The counter is a child of the router, so it can disappear while a listener still exists;
        // the QPointer then turns null and the listener does nothing.
        const QPointer<RefreshCounter> trigger(counter);
        ref.listen(authControllerProvider, [trigger](const AuthState &) {
            if (trigger)
                trigger->bump();
        });
        // The gate needs its own listener: it can open or block while the sign-in state stays the
        // same.
        ref.listen(updateGateKindProvider, [trigger](const UpdateGate &) {
            if (trigger)
                trigger->bump();
        });
        // Pages kept for a return show one member's organization: none of them outlives it.
        const QPointer<Router> kept(router.get());
        // The QPointer does not own the router, so these listeners cannot keep it alive.
        const auto dropKept = [kept](const std::optional<QString> &) {
            if (kept)
                kept->dropKeptPages();
        };
        // Both identifiers are followed, because either can change alone: the same member may move
        // to another organization, or another member of the same organization may sign in.
        ref.listen(sessionOrganizationIdProvider, dropKept);
        ref.listen(signedInUserIdProvider, dropKept);
        return router;
    },
    {.name = "routerProvider"}};

} // namespace velmora
