#include "platform/routing/router_view.h"

#include "platform/async/fire_and_forget.h"
#include "platform/routing/route_shell_frame.h"
#include "platform/state/view_binding.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QScopeGuard>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace velmora {
namespace {

// Holds one page (or a shell's frame) and the page's own nested provider scope: with the route's
// overrides when it asks for them, else without any (everything shared with the container above).
// The scope makes the host the owner of the overlays opened from its page, so they go with the page
// when the location moves away (a redirect after a session ended included). The page is destroyed
// first, so its subscriptions close while the scope still exists.
class RoutePageHost final : public QWidget {
    Q_OBJECT
public:
    explicit RoutePageHost(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    ~RoutePageHost() override { delete m_page; }

    // Without a container above (a router view on its own) the host holds no scope.
    void openScope(ProviderContainer *parent, std::vector<Override> overrides)
    {
        if (!parent)
            return;
        m_scope = std::make_unique<ProviderContainer>(*parent, std::move(overrides));
        provideContainer(this, *m_scope);
    }
    void setPage(QWidget *page)
    {
        m_page = page;
        layout()->addWidget(page);
    }
    QWidget *page() const { return m_page; }

private:
    std::unique_ptr<ProviderContainer> m_scope;
    QPointer<QWidget> m_page;
};

// Whether the page in `host`, just left, agrees to be kept (a form it holds has no unsaved input).
bool leftPageMayBeKept(const QWidget *host, const std::function<bool(const QWidget *)> &keepWhen)
{
    if (!keepWhen)
        return true;
    const auto *pageHost = qobject_cast<const RoutePageHost *>(host);
    return keepWhen(pageHost ? pageHost->page() : host);
}

QString describeRoute(const RouteMatch &match)
{
    return QStringLiteral("the page of %1").arg(match.uri.toString());
}

} // namespace

RouterView::RouterView(Router &router, QWidget *parent) : QWidget(parent), m_router(&router)
{
    m_stack = new QStackedLayout(this);
    m_stack->setStackingMode(QStackedLayout::StackAll);
    m_stack->setContentsMargins(0, 0, 0, 0);
    connect(&router, &Router::locationChanged, this, &RouterView::showState);
    connect(&router, &Router::keptPagesDropped, this, &RouterView::dropKept);
    showState();
}

RouterView::~RouterView()
{
    // Pages and frames before anything else of the view, newest last.
    delete m_leaving;
    delete m_top;
}

QWidget *RouterView::currentPage() const
{
    auto *host = qobject_cast<RoutePageHost *>(m_page.data());
    return host ? host->page() : nullptr;
}

void RouterView::showState()
{
    if (m_building) {
        m_stale = true; // a page asked for another location while it was being built
        return;
    }
    m_building = true;
    const QPointer<RouterView> alive(this);
    const auto done = qScopeGuard([&] {
        if (alive)
            m_building = false;
    });
    do {
        m_stale = false;
        if (!m_router)
            return;
        showCurrent();
    } while (alive && m_stale);
}

void RouterView::showCurrent()
{
    const RouteState state = m_router->state();
    const QString shown = state.location() + QLatin1Char('\n') + state.error;
    if (m_shown && shown == m_shownLocation)
        return;
    m_shown = true;
    m_shownLocation = shown;

    const RouteMatch &match = state.match;
    const RouteDef *route = state.error.isEmpty() ? match.route() : nullptr;
    const RouteDef *shellRoute = route ? match.shell() : nullptr;
    try {
        if (shellRoute) {
            const bool newShell = shellRoute != m_shellRoute || !m_shell;
            std::unique_ptr<RoutePageHost> made;
            RouteShellFrame *frame = m_shell;
            if (newShell) {
                dropKept();
                made = std::make_unique<RoutePageHost>(this);
                made->openScope(findContainer(this), {});
                frame = shellRoute->shellBuilder(made.get(), match);
                if (!frame)
                    throw std::logic_error("A shell route's builder made no frame.");
                made->setPage(frame);
            }
            QWidget *before = m_page;
            const bool wasUsingPage = usingView(newShell ? m_top.data() : before);
            const QString location = state.location();
            std::unique_ptr<QWidget> page(takeKept(location));
            const bool kept = page != nullptr;
            if (!kept)
                page.reset(buildPage(frame, route->pageBuilder, route->options, match));
            frame->showPage(page.get(), match);
            if (kept)
                page->show(); // hidden when it was left; a new page is shown with its frame
            m_page = page.release();
            const std::optional<QString> left = m_keepableLocation;
            const std::function<bool(const QWidget *)> keepLeft = std::exchange(m_keepWhen, route->options.keepWhen);
            m_keepableLocation = route->options.keep && match.uri.query().isEmpty() ? std::optional(location)
                                                                                    : std::nullopt;
            if (newShell) {
                m_shell = frame;
                m_shellRoute = shellRoute;
                placeTop(made.release(), shellRoute->options.transition);
            } else if (left && before && leftPageMayBeKept(before, keepLeft)) {
                keep(*left, before);
            } else {
                retire(before);
            }
            if (wasUsingPage)
                focusPage(m_page);
            return;
        }
        const RoutePageBuilder &builder = route ? route->pageBuilder : m_router->config().notFound;
        const RouteOptions options =
            route ? route->options : RouteOptions{.transition = m_router->config().notFoundTransition};
        showTopPage(buildPage(this, builder, options, match), options.transition);
    } catch (...) {
        reportBackgroundError(describeRoute(match), std::current_exception());
        if (!route)
            return; // the not-found page itself failed: keep what is shown
        try {
            showTopPage(buildPage(this, m_router->config().notFound, {}, match), {});
        } catch (...) {
            reportBackgroundError(QStringLiteral("the not-found page"), std::current_exception());
        }
    }
}

void RouterView::showTopPage(QWidget *page, const RouteTransition &transition)
{
    const bool wasUsingPage = usingView(m_top);
    dropKept();
    m_page = page;
    m_keepableLocation.reset();
    m_keepWhen = nullptr;
    m_shell = nullptr;
    m_shellRoute = nullptr;
    placeTop(page, transition);
    if (wasUsingPage)
        focusPage(page);
}

bool RouterView::usingView(const QWidget *view) const
{
    const QWidget *focused = QApplication::focusWidget();
    return !focused || focused->window() != window() || (view && view->isAncestorOf(focused)) || focused == view;
}

void RouterView::focusPage(QWidget *page)
{
    // The member was using the page that went: the focus goes to the new page (Tab then leads into
    // it), not to whatever comes next in the window's focus chain (the sidebar's venue switcher).
    if (!page || !isVisible())
        return;
    const auto focus = [](QWidget *shown) {
        QWidget *focused = QApplication::focusWidget();
        if (shown->isVisible() && !(focused && shown->isAncestorOf(focused)))
            shown->setFocus(Qt::OtherFocusReason);
    };
    if (page->isVisible())
        focus(page);
    else // a frame that shows its page with the next event loop pass
        QTimer::singleShot(0, page, [page, focus] { focus(page); });
}

QWidget *RouterView::buildPage(QWidget *parent, const RoutePageBuilder &builder, const RouteOptions &options,
                               const RouteMatch &match)
{
    auto host = std::make_unique<RoutePageHost>(parent);
    ProviderContainer *above = findContainer(this);
    if (options.scope && !above)
        throw std::logic_error("A route with a page scope needs a provider container above the router view.");
    host->openScope(above, options.scope ? options.scope(match) : std::vector<Override>{});
    QWidget *page = builder ? builder(host.get(), match) : nullptr;
    host->setPage(page ? page : new QWidget(host.get()));
    return host.release();
}

void RouterView::placeTop(QWidget *top, const RouteTransition &transition)
{
    finishTransition();
    QWidget *before = m_top;
    m_top = top;
    m_stack->addWidget(top);
    m_stack->setCurrentWidget(top);
    if (!before || before == top)
        return;
    if (transition.durationMs <= 0 || !isVisible()) {
        retire(before);
        return;
    }
    m_leaving = before;
    auto *effect = new QGraphicsOpacityEffect(top);
    effect->setOpacity(0.0);
    top->setGraphicsEffect(effect);
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(transition.durationMs);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    const QPointer<QGraphicsOpacityEffect> faded(effect);
    connect(fade, &QVariantAnimation::valueChanged, effect, [faded](const QVariant &value) {
        if (faded)
            faded->setOpacity(value.toDouble());
    });
    connect(fade, &QVariantAnimation::finished, this, &RouterView::finishTransition);
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void RouterView::finishTransition()
{
    if (QVariantAnimation *fade = m_fade) {
        m_fade = nullptr;
        fade->stop();
    }
    if (m_top)
        m_top->setGraphicsEffect(nullptr);
    if (QWidget *leaving = m_leaving) {
        m_leaving = nullptr;
        retire(leaving);
    }
}

QStringList RouterView::keptLocations() const
{
    QStringList locations;
    for (const KeptPage &kept : m_kept) {
        if (kept.host)
            locations.append(kept.location);
    }
    return locations;
}

void RouterView::keep(const QString &location, QWidget *host)
{
    // The frame has taken the page off the screen already; hidden, its overlays close.
    host->hide();
    const int limit = m_router ? std::max(0, m_router->config().keptPages) : 0;
    m_kept.insert(m_kept.begin(), KeptPage{location, host});
    std::erase_if(m_kept, [](const KeptPage &kept) { return kept.host.isNull(); });
    while (int(m_kept.size()) > limit) {
        QWidget *oldest = m_kept.back().host;
        m_kept.pop_back();
        retire(oldest);
    }
}

QWidget *RouterView::takeKept(const QString &location)
{
    const auto found = std::find_if(m_kept.begin(), m_kept.end(),
                                    [&location](const KeptPage &kept) { return kept.location == location; });
    if (found == m_kept.end())
        return nullptr;
    QWidget *host = found->host;
    m_kept.erase(found);
    return host;
}

void RouterView::dropKept()
{
    std::vector<KeptPage> dropped;
    dropped.swap(m_kept);
    for (const KeptPage &kept : dropped)
        retire(kept.host);
}

void RouterView::retire(QWidget *widget)
{
    if (!widget)
        return;
    m_stack->removeWidget(widget);
    widget->hide();
    widget->deleteLater();
}

} // namespace velmora

#include "router_view.moc"
