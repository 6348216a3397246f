#pragma once

// The path table of the router: which page each path shows. Routes are matched from the first to
// the last; the first route whose path matches wins, so list static segments ("links", "new")
// before a parameter segment (":bookingId") at the same place.
//
//     std::vector<RouteDef> table{
//         RouteDef::page("/login", loginPage, {.transition = RouteTransition::fade(220)}),
//         RouteDef::shell(appShell, {
//             RouteDef::page("/bookings", bookingsPage, {.scope = pageQueryScope}, {
//                 RouteDef::page("links", bookingLinksPage),
//                 RouteDef::page(":bookingId", bookingDetailsPage, {}, {
//                     RouteDef::page("edit", bookingEditorPage),
//                 }),
//             }),
//         }, {.transition = RouteTransition::fade(220)}),
//     };
//
// Paths at the top level and directly inside a shell begin with "/"; the paths of child routes
// are relative to their parent and do not. A segment that begins with ":" is a parameter and
// matches any one non-empty segment; its value is handed to the page decoded. A shell route has no
// path of its own: its frame stays on screen while the location moves between its children.

#include "platform/routing/route_uri.h"
#include "platform/state/provider_container.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace velmora {

struct RouteDef;
class RouteShellFrame;

// How a top-level page appears when it replaces another: at once (duration 0), or fading in over
// `durationMs` on an ease-out cubic curve while the page before it stays beneath.
struct RouteTransition {
    int durationMs = 0;
    static RouteTransition none() { return {}; }
    static RouteTransition fade(int durationMs) { return {durationMs}; }
};

// The outcome of matching one location against the table.
struct RouteMatch {
    RouteUri uri;
    // The matched routes from the outermost to the page's own (a shell route included); empty
    // when nothing matched.
    std::vector<const RouteDef *> chain;
    // The path parameters, decoded.
    QHash<QString, QString> parameters;

    bool found() const { return !chain.empty(); }
    // The route whose page is shown; null when nothing matched.
    const RouteDef *route() const { return chain.empty() ? nullptr : chain.back(); }
    // The shell route around the page, or null.
    const RouteDef *shell() const;
    // The value of the parameter `name` (empty when the route has none of that name).
    QString parameter(const QString &name) const { return parameters.value(name); }
    QMap<QString, QString> queryParameters() const { return uri.queryParameters(); }
};

// Makes the page of a route. `host` is the page's parent, already placed under the container the
// page should see (its own nested scope when the route has one): a page may look up its container
// in its constructor.
using RoutePageBuilder = std::function<QWidget *(QWidget *host, const RouteMatch &match)>;
// Makes the frame of a shell route, once for as long as the location stays among its children.
using RouteShellBuilder = std::function<RouteShellFrame *(QWidget *parent, const RouteMatch &match)>;
// The overrides of a page's own nested provider scope (for example the page's query), made for
// each location the page is opened with.
using RouteScope = std::function<std::vector<Override>(const RouteMatch &match)>;

struct RouteOptions {
    RouteTransition transition = {};
    // When set, the page gets a nested provider scope with these overrides.
    RouteScope scope = {};
    // A page inside a shell that may stay alive, hidden, after the location leaves it, so that
    // coming back shows the same widgets (scroll position, filters and page state kept) instead
    // of building it again. Only locations without a query are kept: a query is a link asking for
    // a particular choice, which a kept page would not show. For pages that follow their data on
    // their own (lists, overviews); never for forms or a record's editor, whose unsaved input must
    // not outlive the visit.
    bool keep = false;
    // For a kept route whose page holds a form: asked with the page when the location leaves it;
    // false lets the page go as an unkept one does (what was typed does not outlive the visit),
    // true keeps it. None: always kept.
    std::function<bool(const QWidget *page)> keepWhen = {};
};

struct RouteDef {
    QString path;
    RoutePageBuilder pageBuilder;
    RouteShellBuilder shellBuilder;
    std::vector<RouteDef> children;
    RouteOptions options;

    bool isShell() const { return static_cast<bool>(shellBuilder); }

    static RouteDef page(QString path, RoutePageBuilder builder, RouteOptions options = {},
                         std::vector<RouteDef> children = {});
    static RouteDef shell(RouteShellBuilder builder, std::vector<RouteDef> children, RouteOptions options = {});
};

// Throws std::invalid_argument naming the first fault of a table: a top-level or shell child path
// without its leading "/", a child path with one, a page route without a builder, a shell route
// without children, a shell inside a shell, or an empty parameter name.
void checkRouteTable(const std::vector<RouteDef> &routes);

// Matches `uri` against the table, first to last and depth first: a route whose segments match
// the start of the path's remaining segments either ends the path (a match) or hands the rest to
// its children; when none of them matches, the search goes on with the next route.
RouteMatch matchRoute(const std::vector<RouteDef> &routes, const RouteUri &uri);

} // namespace velmora
