/*
 * Shows the public booking pages in a separate top-level window that navigates on its own. The
 * constructor builds a router from two routes, opens a provider scope whose account navigator
 * drives that router, and only then creates the view that follows it. Teardown runs the other way,
 * view before router.
 */
#include "app/router/public_page_window.h"

#include "app/router/app_pages.h"
#include "platform/routing/navigation.h"
#include "platform/routing/router.h"
#include "platform/routing/router_view.h"
#include "platform/state/view_binding.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {
namespace {

// The search starts at `from` itself and climbs its parents, so a plain object owned by a page
// still finds that page's window. With no widget on the way, or a null `from`, the result is null
// and the new window has no owner.
QWidget *ownerWindowOf(const QObject *from)
{
    for (const QObject *object = from; object; object = object->parent()) {
        if (object->isWidgetType())
            return static_cast<const QWidget *>(object)->window();
    }
    return nullptr;
}

std::vector<RouteDef> publicRoutes()
{
    return {
        RouteDef::page(QStringLiteral("/book/status/:token"), requestStatusPage),
        RouteDef::page(QStringLiteral("/book/:code"), bookPage),
    };
}

} // namespace

PublicPageWindow::PublicPageWindow(const QObject *from, const QString &location)
    : QWidget(ownerWindowOf(from), Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("publicPageWindow"));
    setWindowTitle(QStringLiteral("Velmora Events"));
    RouterConfig config;
    config.routes = publicRoutes();
    config.initialLocation = location;
    config.notFound = notFoundPage;
    m_router = std::make_unique<Router>(std::move(config));

    // The pages in it move with this window's router, never the member's.
    const QPointer<Router> router(m_router.get());
    // The scope has to be open before the RouterView exists, because the view builds its first
    // page at once and that page reads its providers. The guarded pointer makes a navigation that
    // arrives after the router is gone do nothing.
    openScope(this, containerOf(from),
              {accountNavigatorProvider.overrideWithValue(AccountNavigator([router](const QString &to) {
                  if (router)
                      router->go(to);
              }))});
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_view = new RouterView(*m_router, this);
    column->addWidget(m_view);
    // With an owner of 1000 by 800 the window opens at 900 by 720; without one it keeps Qt's
    // default size.
    if (QWidget *owner = parentWidget())
        resize(owner->size() * 0.9);
}

// Members are destroyed after this body and child widgets later still, in the QWidget base, so
// without the explicit delete the view would outlive `m_router`.
PublicPageWindow::~PublicPageWindow()
{
    // The view stops following the router before the router goes.
    delete m_view;
    m_view = nullptr;
}

QList<PublicPageWindow *> PublicPageWindow::opened()
{
    QList<PublicPageWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<PublicPageWindow *>(widget))
            windows.append(window);
    }
    return windows;
}

void openPublicPageWindow(const QObject *from, const QString &location)
{
    auto *window = new PublicPageWindow(from, location);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace velmora
