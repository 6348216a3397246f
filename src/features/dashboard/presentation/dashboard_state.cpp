/*
 * Works out what the dashboard page shows from the session and the hour, and loads the dashboard
 * itself. The functions keep no state and depend only on their arguments. The provider ties the
 * revisions, the use case and the two venue selections together, so a change in one of them starts
 * a new load. A successful load also passes its venues on to the carried venues before it returns.
 */
#include "features/dashboard/presentation/dashboard_state.h"

#include "features/dashboard/providers/dashboard_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"

namespace velmora {

DashboardGreeting dashboardGreetingAt(int hour)
{
    if (hour < 12)
        return DashboardGreeting::morning;
    if (hour < 17)
        return DashboardGreeting::afternoon;
    return DashboardGreeting::evening;
}

QString dashboardTitle(const AppLocalizations &texts, DashboardGreeting greeting, const QString &firstName)
{
    switch (greeting) {
    case DashboardGreeting::morning: return texts.dashboardGoodMorning() + firstName;
    case DashboardGreeting::afternoon: return texts.dashboardGoodAfternoon() + firstName;
    case DashboardGreeting::evening: return texts.dashboardGoodEvening() + firstName;
    }
    // Reached only by a value outside the enum, for which the name stands without a greeting.
    return firstName;
}

QList<AppModule> dashboardShortcuts(const AuthSession &session)
{
    QList<AppModule> shortcuts;
    for (const AppModule module : AppModule::available()) {
        if (module != AppModule::dashboard && session.can(module.permission()))
            shortcuts.append(module);
    }
    return shortcuts;
}

bool dashboardOverviewAccess(const AuthSession &session)
{
    return session.can(PermissionKey::bookings) || session.can(PermissionKey::events)
        || session.can(PermissionKey::reports);
}

DashboardModuleTest dashboardModuleTest(const AuthSession &session)
{
    // The session is captured by value, so the test still works once the caller's reference is
    // gone.
    return [session](AppModule module) { return module.openTo(session); };
}

const FutureProvider<Dashboard> dashboardProvider{
    [](Ref ref) -> QCoro::Task<Dashboard> {
        // The revisions are watched for their changes alone; their values go unused. Every watch
        // stands before the co_await, so the dependencies are in place before the run suspends.
        ref.watch(bookingsRevisionProvider);
        ref.watch(operationsRevisionProvider);
        ref.watch(expensesRevisionProvider);
        ref.watch(venuesRevisionProvider);
        const LoadDashboard load = ref.watch(loadDashboardProvider);
        const std::optional<QString> venueId = ref.watch(selectedVenueIdProvider);
        const std::optional<QString> financeVenueId = ref.watch(financeVenueProvider);
        QCoro::Task<Result<Dashboard>> loading = load.call({.financeVenueId = financeVenueId, .venueId = venueId});
        Result<Dashboard> answer = co_await std::move(loading);
        // A failed result leaves the coroutine here, so the venues below come only from a
        // successful answer.
        Dashboard dashboard = valueOrRaise(std::move(answer));
        // A run overtaken by a newer one, or released, leaves the switcher's venues alone.
        if (ref.mounted())
            ref.read(carriedVenuesProvider.notifier()).set(dashboard.venues);
        co_return dashboard;
    },
    {.name = "dashboardProvider", .autoDispose = true}};

} // namespace velmora
