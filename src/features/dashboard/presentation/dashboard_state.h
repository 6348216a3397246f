#pragma once

// The dashboard's state: the dashboard itself (kept on screen while it loads again), and what the
// page derives from the session and the clock — the greeting of the hour, the workspace shortcuts
// and whether the member sees the overviews' loading and failures.

#include "features/accounts/domain/auth_session.h"
#include "features/dashboard/domain/dashboard.h"
#include "platform/state/providers.h"
#include "shared/navigation/app_module.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velmora {

class AppLocalizations;

enum class DashboardGreeting { morning, afternoon, evening };

// Hours 0 to 11 morning, 12 to 16 afternoon, 17 to 23 evening.
DashboardGreeting dashboardGreetingAt(int hour);
// The greeting's text followed by the member's first name.
QString dashboardTitle(const AppLocalizations &texts, DashboardGreeting greeting, const QString &firstName);

// The workspace shortcuts: every module but the dashboard, in their order, that the session may
// use by its permissions (an owner or admin every one; none without an organization). Settings
// too needs its permission here, although the settings module opens to every member.
QList<AppModule> dashboardShortcuts(const AuthSession &session);

// Whether the member sees the overviews' loading and failures: bookings, events or reports held.
bool dashboardOverviewAccess(const AuthSession &session);

// Which modules the overviews may link to: those open to the session.
using DashboardModuleTest = std::function<bool(AppModule)>;
DashboardModuleTest dashboardModuleTest(const AuthSession &session);

// The dashboard for the selected venue and the finance venue. Loads again on a bookings,
// operations, expenses or venues write and on a change of either venue; while it does the previous
// dashboard stays in its value. Only the run still current when its answer comes hands the
// answer's venues to the venue switcher (`carriedVenuesProvider`). A failure is its error.
// Released when no page shows it.
extern const FutureProvider<Dashboard> dashboardProvider;

} // namespace velmora
