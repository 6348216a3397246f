/*
 * Turns each requested location into a state by way of its canonical spelling, the redirect hook
 * and the route table, and announces it when it differs from the one held. `go`, `refresh` and a
 * bumped counter all end in `navigate`, which applies one target at a time; `resolve` computes the
 * state without changing the router. The constructor calls `resolve` directly, so the first
 * location emits no signal.
 */
#include "platform/routing/router.h"

#include "platform/async/fire_and_forget.h"

#include <QScopeGuard>
#include <QSet>

#include <exception>

namespace velmora {

Router::Router(RouterConfig config, QObject *parent) : QObject(parent), m_config(std::move(config))
{
    checkRouteTable(m_config.routes);
    m_state = resolve(RouteUri::parse(m_config.initialLocation));
}

Router::~Router() = default;

void Router::go(const QString &location)
{
    navigate(RouteUri::parse(location));
}

void Router::refresh()
{
    navigate(m_state.match.uri);
}

void Router::refreshOn(RefreshCounter *counter)
{
    Q_ASSERT(counter);
    connect(counter, &RefreshCounter::bumped, this, &Router::refresh);
}

void Router::dropKeptPages()
{
    Q_EMIT keptPagesDropped();
}

void Router::navigate(const RouteUri &target)
{
    // A single slot: of several targets asked for during one announcement, only the last is
    // applied.
    m_pending = target;
    if (m_applying)
        return; // the navigation under way takes this one up once it has been announced
    m_applying = true;
    const QPointer<Router> alive(this);
    const auto done = qScopeGuard([&] {
        if (alive)
            m_applying = false;
    });
    while (m_pending) {
        const RouteUri next = *std::exchange(m_pending, std::nullopt);
        RouteState state = resolve(next);
        // The error is compared too, since a failed redirect can leave the uri unchanged while the
        // outcome differs.
        if (state.match.uri == m_state.match.uri && state.error == m_state.error)
            continue;
        m_state = std::move(state);
        Q_EMIT locationChanged();
        if (!alive)
            return; // a listener destroyed the router
    }
}

RouteState Router::resolve(const RouteUri &target) const
{
    RouteState state;
    // Every location is made canonical before anything reads it: the redirect then checks the
    // very path the table matches, however it was spelt ("/%76enues" is "/venues").
    const RouteUri asked = target.canonical();
    RouteUri current = asked;
    if (m_config.redirect) {
        QStringList chain{current.toString()};
        QSet<QString> seen{chain.first()};
        try {
            while (true) {
                const std::optional<QString> redirected = m_config.redirect(current);
                if (!redirected)
                    break;
                const RouteUri next = RouteUri::parse(*redirected).canonical();
                if (next == current)
                    break;
                chain.append(next.toString());
                // The chain starts with the location asked for, so its size less one counts
                // redirects: with a limit of 8, the ninth throws. Appending first lets the message
                // show the repeat, as in "/a → /b → /a".
                if (seen.contains(chain.last()) || chain.size() - 1 > m_config.redirectLimit) {
                    throw RedirectLoopError(
                        QStringLiteral("Redirect loop: %1").arg(chain.join(QStringLiteral(" → "))).toStdString());
                }
                seen.insert(chain.last());
                current = next;
            }
        } catch (const std::exception &error) {
            // Exceptions thrown by the hook itself land here as well; the state then names the
            // location asked for, not the last one reached.
            reportBackgroundError(QStringLiteral("redirect of %1").arg(asked.toString()), std::current_exception());
            state.match.uri = asked;
            state.error = QString::fromUtf8(error.what());
            return state;
        }
    }
    state.match = matchRoute(m_config.routes, current);
    return state;
}

} // namespace velmora
