#pragma once

// The widget that shows the router's current page: it follows `Router::locationChanged`, builds
// the page of each new location and puts it in place of the one before.
//
// - A page route's page, and a shell's frame, sit in a host widget with a nested provider scope
//   made over the container found above the view. A route with a scope (RouteOptions::scope)
//   overrides its providers there, so each location the page is opened with starts from fresh page
//   state while everything else stays shared. The scope also makes the page (or frame) the owner
//   of the overlays opened from it: they close when it leaves. The page is destroyed before its
//   scope.
// - Pages inside a shell route are handed to the shell's frame, which is made once and kept
//   while the location stays inside the shell.
// - A location change builds a new page; the old one is hidden at once and deleted in a later
//   step of the event loop (it may be the page whose button asked for the navigation).
// - Except inside a shell, for a keepable route (`RouteOptions::keep`) at a location without a
//   query: its page, with its host and scope, stays in the frame hidden when the location leaves
//   it, and coming back to that same location shows it again as it was (no new page, no new
//   scope). The view keeps at most `RouterConfig::keptPages` such pages, dropping the one left
//   longest ago first. A kept page lives on as a shown one does: it follows its providers (a
//   change of what it shows reloads it in the background) and the language. Overlays opened from
//   it close when it is hidden, as when it goes. Every kept page goes when the location leaves the
//   shell (signing out), when the shell's frame is made again, and on `Router::dropKeptPages`.
//   A route's `keepWhen` is asked as its page is left: a page that says no goes as an unkept one.
// - A new top-level widget (page or shell frame) appears with its route's transition.

#include "platform/routing/route_shell_frame.h"
#include "platform/routing/router.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QStackedLayout;
class QVariantAnimation;

namespace velmora {

class ProviderContainer;

class RouterView final : public QWidget {
    Q_OBJECT
public:
    // `router` must outlive the view, or the view stops following it when it goes.
    explicit RouterView(Router &router, QWidget *parent = nullptr);
    ~RouterView() override;

    // The page shown for the current location (the not-found page included).
    QWidget *currentPage() const;
    // The frame of the current shell route, or null outside a shell.
    RouteShellFrame *currentShell() const { return m_shell; }
    // Ends a running transition at once.
    void finishTransition();
    // The locations whose pages are kept hidden for a return, the most recently left first.
    QStringList keptLocations() const;

private:
    void showState();
    void showCurrent();
    void showTopPage(QWidget *page, const RouteTransition &transition);
    QWidget *buildPage(QWidget *parent, const RoutePageBuilder &builder, const RouteOptions &options,
                       const RouteMatch &match);
    void placeTop(QWidget *top, const RouteTransition &transition);
    void retire(QWidget *widget);
    // Keeps the host of the page just left for a return, dropping the oldest beyond the limit.
    void keep(const QString &location, QWidget *host);
    // The kept host of `location`, no longer kept; null when there is none.
    QWidget *takeKept(const QString &location);
    void dropKept();
    // Whether the member was using `view`: the focus is inside it, or nowhere in this window.
    bool usingView(const QWidget *view) const;
    // Gives the focus to the new page unless it already holds it.
    void focusPage(QWidget *page);

    QPointer<Router> m_router;
    QStackedLayout *m_stack = nullptr;
    QPointer<QWidget> m_top;
    QPointer<QWidget> m_page;
    QPointer<RouteShellFrame> m_shell;
    const RouteDef *m_shellRoute = nullptr;
    QPointer<QWidget> m_leaving;
    struct KeptPage {
        QString location;
        QPointer<QWidget> host;
    };
    std::vector<KeptPage> m_kept;
    // Where the current page inside the shell is, when it may be kept once it is left.
    std::optional<QString> m_keepableLocation;
    // Asked before that page is kept (`RouteOptions::keepWhen`).
    std::function<bool(const QWidget *)> m_keepWhen;
    QPointer<QVariantAnimation> m_fade;
    QString m_shownLocation;
    bool m_shown = false;
    bool m_building = false;
    bool m_stale = false;
};

} // namespace velmora
