/*
 * Checks a table of nested routes and matches locations against it by a depth-first search with
 * backtracking. Both walks recurse through the children and split patterns with the same helper.
 * The matcher fills one RouteMatch as it descends and undoes its entries when a branch fails. The
 * result points into the table, so the table must outlive it and stay unchanged.
 */
#include "platform/routing/route_table.h"

#include <stdexcept>

namespace velmora {
namespace {

// Both "/" and "" give no segments. Other empty parts are kept, as in "/a/" giving "a" and "", so
// that checkRoutes can reject them.
QStringList patternSegments(const QString &path)
{
    QStringView pattern = path;
    if (pattern.startsWith(QLatin1Char('/')))
        pattern = pattern.mid(1);
    if (pattern.isEmpty())
        return {};
    QStringList segments;
    for (QStringView segment : pattern.split(QLatin1Char('/')))
        segments.append(segment.toString());
    return segments;
}

bool isParameter(const QString &segment) { return segment.startsWith(QLatin1Char(':')); }

[[noreturn]] void fault(const QString &what)
{
    throw std::invalid_argument(("Route table: " + what).toStdString());
}

// `absolute` says whether paths at this level must begin with "/": true at the top and directly
// inside a shell, false below a page. The first fault throws and ends the walk.
void checkRoutes(const std::vector<RouteDef> &routes, bool absolute, bool insideShell)
{
    for (const RouteDef &route : routes) {
        if (route.isShell()) {
            if (insideShell || !absolute)
                fault(QStringLiteral("a shell route may only stand at the top level."));
            if (route.children.empty())
                fault(QStringLiteral("a shell route needs child routes."));
            checkRoutes(route.children, true, true);
            continue;
        }
        if (!route.pageBuilder)
            fault(QStringLiteral("the route \"%1\" has no page.").arg(route.path));
        if (absolute != route.path.startsWith(QLatin1Char('/')))
            fault(absolute ? QStringLiteral("the path \"%1\" must begin with \"/\".").arg(route.path)
                           : QStringLiteral("the child path \"%1\" must not begin with \"/\".").arg(route.path));
        const QStringList segments = patternSegments(route.path);
        for (const QString &segment : segments) {
            if (segment.isEmpty() || segment == QLatin1String(":"))
                fault(QStringLiteral("the path \"%1\" has an empty segment or parameter name.").arg(route.path));
        }
        // Only "" arrives here without segments, since a child "/" has already failed the check on
        // the leading slash.
        if (!absolute && segments.isEmpty())
            fault(QStringLiteral("a child route needs a path."));
        checkRoutes(route.children, false, insideShell);
    }
}

// `position` is the first segment not yet consumed. For "/bookings/42", the route "/bookings"
// takes segment 0 and passes on 1; its child ":bookingId" takes "42", and `next` reaches 2, the
// segment count, which ends the search.
bool matchRoutes(const std::vector<RouteDef> &routes, const QStringList &segments, qsizetype position,
                 RouteMatch &match)
{
    for (const RouteDef &route : routes) {
        if (route.isShell()) {
            // A shell consumes no segments, so its children start at the same position.
            match.chain.push_back(&route);
            if (matchRoutes(route.children, segments, position, match))
                return true;
            match.chain.pop_back();
            continue;
        }
        const QStringList pattern = patternSegments(route.path);
        // Also keeps the segment lookup below within range.
        if (position + pattern.size() > segments.size())
            continue;
        QHash<QString, QString> found;
        bool matches = true;
        for (qsizetype i = 0; i < pattern.size() && matches; ++i) {
            const QString &segment = segments.at(position + i);
            if (isParameter(pattern.at(i))) {
                // An empty segment, as between the slashes of "/a//b", fills no parameter.
                matches = !segment.isEmpty();
                found.insert(pattern.at(i).mid(1), segment);
            } else {
                matches = pattern.at(i) == segment;
            }
        }
        if (!matches)
            continue;
        // Saved whole because the insert may overwrite an ancestor's parameter of the same name;
        // removing just the new names would lose the older value.
        const QHash<QString, QString> before = match.parameters;
        match.parameters.insert(found);
        match.chain.push_back(&route);
        const qsizetype next = position + pattern.size();
        if (next == segments.size() || matchRoutes(route.children, segments, next, match))
            return true;
        match.chain.pop_back();
        match.parameters = before;
    }
    return false;
}

} // namespace

const RouteDef *RouteMatch::shell() const
{
    for (const RouteDef *route : chain) {
        if (route->isShell())
            return route;
    }
    return nullptr;
}

RouteDef RouteDef::page(QString path, RoutePageBuilder builder, RouteOptions options, std::vector<RouteDef> children)
{
    RouteDef route;
    route.path = std::move(path);
    route.pageBuilder = std::move(builder);
    route.options = std::move(options);
    route.children = std::move(children);
    return route;
}

RouteDef RouteDef::shell(RouteShellBuilder builder, std::vector<RouteDef> children, RouteOptions options)
{
    RouteDef route;
    route.shellBuilder = std::move(builder);
    route.children = std::move(children);
    route.options = std::move(options);
    return route;
}

void checkRouteTable(const std::vector<RouteDef> &routes)
{
    checkRoutes(routes, true, false);
}

RouteMatch matchRoute(const std::vector<RouteDef> &routes, const RouteUri &uri)
{
    RouteMatch match;
    match.uri = uri;
    // Only a location with an absolute path can match.
    if (!uri.path().startsWith(QLatin1Char('/')) || !matchRoutes(routes, uri.pathSegments(), 0, match)) {
        // The uri stays set, so a failed match still tells which location was asked for.
        match.chain.clear();
        match.parameters.clear();
    }
    return match;
}

} // namespace velmora
