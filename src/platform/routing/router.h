#pragma once

// The router: where the program is (one location, no back stack) and which route shows it.
//
// Every navigation and every refresh runs the redirect hook on the target first; when the hook
// names another location, the hook runs again on that one, until it answers "stay" (absent, or the
// location it was given). A chain that comes back to a location it has passed, or that is longer
// than the limit, is a programming error: it is reported through the background error handler
// (logged with qCritical) and the router shows the not-found page for the location first asked
// for, instead of looping.
//
// Widgets show the router's state through a RouterView (router_view.h); this class itself uses
// none.

#include "platform/routing/route_table.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <stdexcept>

namespace velmora {

class RefreshCounter;

// What the redirect hook answers for a target: another location, or absent to stay.
using RouteRedirect = std::function<std::optional<QString>(const RouteUri &target)>;

// The redirect chain ran into itself or past the limit.
class RedirectLoopError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

struct RouterConfig {
    std::vector<RouteDef> routes;
    // Where the router starts (the redirect runs on it too).
    QString initialLocation = QStringLiteral("/");
    // Run on every navigation and refresh; none means every target stays.
    RouteRedirect redirect = {};
    // The most redirects one navigation may take.
    int redirectLimit = 8;
    // The page for a location that matches no route (and for a failed redirect).
    RoutePageBuilder notFound = {};
    RouteTransition notFoundTransition = {};
    // How many left pages of keepable routes (`RouteOptions::keep`) the view keeps alive, the
    // most recently left first; 0 keeps none.
    int keptPages = 4;
};

// Where the router is.
struct RouteState {
    RouteMatch match;
    // Why the location could not be reached (a redirect loop); empty normally.
    QString error;

    const RouteUri &uri() const { return match.uri; }
    QString location() const { return match.uri.toString(); }
    QString path() const { return match.uri.path(); }
};

class Router final : public QObject {
    Q_OBJECT
public:
    // Checks the table (`checkRouteTable`; a faulty table throws std::invalid_argument) and goes to
    // the initial location through the redirect.
    explicit Router(RouterConfig config, QObject *parent = nullptr);
    ~Router() override;

    const RouteState &state() const { return m_state; }
    QString location() const { return m_state.location(); }
    const std::vector<RouteDef> &routes() const { return m_config.routes; }
    const RouterConfig &config() const { return m_config; }

    // Goes to `location`, replacing the current one (there is no way back), after the redirect.
    // The location is made canonical first (`RouteUri::canonical`): the redirect, the table and
    // `location()` all see that one spelling.
    // Called while a navigation is being applied (from a listener of `locationChanged`), it runs
    // once that one has been announced.
    void go(const QString &location);
    // Runs the redirect again for the current location.
    void refresh();
    // Refreshes whenever `counter` is bumped, for as long as both live.
    void refreshOn(RefreshCounter *counter);
    // Asks the views to let go of the pages they keep for a return (what they show stays): for a
    // change that makes every left page wrong at once, such as another organization.
    void dropKeptPages();

Q_SIGNALS:
    // The location (or its error) changed; `state()` holds the new one.
    void locationChanged();
    // `dropKeptPages` was called.
    void keptPagesDropped();

private:
    RouteState resolve(const RouteUri &target) const;
    void navigate(const RouteUri &target);

    RouterConfig m_config;
    RouteState m_state;
    bool m_applying = false;
    std::optional<RouteUri> m_pending;
};

// The router's refresh trigger: a whole number, starting at 0, raised by one on every `bump`
// (wire the changes of the state that the redirect reads to it). A router listening to it runs
// the redirect again for its current location on each bump.
class RefreshCounter final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int value() const { return m_value; }
    void bump()
    {
        ++m_value;
        Q_EMIT bumped(m_value);
    }

Q_SIGNALS:
    void bumped(int value);

private:
    int m_value = 0;
};

} // namespace velmora
