/*
 * Frames the signed-in pages with navigation: a bottom bar in a compact window, a sidebar with a
 * divider in a wider one. Session, counts, window size, language and route changes all update the
 * stored state and end in refresh, which decides what shows and passes that state to the visible
 * navigation. Route changes and returns to the foreground also lead to a news check, held back by
 * time intervals. The check invalidates the two count providers, whose observers bring new values
 * back into refresh.
 */
#include "shell/app_shell.h"

#include "shared/navigation/routes.h"
#include "shared/widgets/count_badge.h"
#include "shell/shell_pages.h"
#include "shared/state/shell_counts.h"
#include "features/accounts/providers/auth_providers.h"
#include "platform/routing/navigation.h"
#include "features/notifications/presentation/notification_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_page.h"
#include "kit/di/kit_providers.h"
#include "kit/responsive/window_size.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

// Takes the first three modules in the given order, leaving out settings. From five modules with
// settings second, it gives the first, third and fourth.
QList<AppModule> AppShell::primaryModules(const QList<AppModule> &modules)
{
    QList<AppModule> primary;
    for (AppModule module : modules) {
        if (module == AppModule::settings)
            continue;
        if (primary.size() == 3)
            break;
        primary.append(module);
    }
    return primary;
}

// Tells whether a page lies behind "More" in a compact window. Permitted settings count, since
// primaryModules leaves them out; a fourth ordinary module counts too, while the first three do
// not.
bool AppShell::reachedFromMore(const QString &path, const QList<AppModule> &modules)
{
    if (path == Routes::notifications || path == Routes::myWork)
        return true;
    const QList<AppModule> primary = primaryModules(modules);
    for (AppModule module : modules) {
        // Only the exact module path matches, so a longer path below a module ends in false.
        if (module.path() == path)
            return !primary.contains(module);
    }
    return false;
}

AppShell::AppShell(QWidget *parent) : RouteShellFrame(parent)
{
    ProviderContainer &container = containerOf(this);
    // Without this Qt would not paint the Window colour set below for a plain child widget.
    setAutoFillBackground(true);
    QPalette surface = palette();
    surface.setColor(QPalette::Window, QColor::fromRgba(AppColors::page));
    setPalette(surface);

    m_sidebar = new ShellSidebar(this);
    m_divider = new QWidget(this);
    m_divider->setFixedWidth(1);
    m_divider->setAutoFillBackground(true);
    QPalette line = m_divider->palette();
    line.setColor(QPalette::Window, QColor::fromRgba(AppColors::divider));
    m_divider->setPalette(line);

    m_main = new QWidget(this);
    m_pageArea = new QWidget;
    m_pageLayout = new QVBoxLayout(m_pageArea);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_pageLayout->setSpacing(0);
    m_offline = new OfflineBannerFrame(container, m_pageArea, m_main);
    m_bottomBar = new ShellBottomBar(m_main);
    auto *mainColumn = new QVBoxLayout(m_main);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(0);
    // The stretch gives the page all the height that the bottom bar leaves.
    mainColumn->addWidget(m_offline, 1);
    mainColumn->addWidget(m_bottomBar);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebar);
    row->addWidget(m_divider);
    row->addWidget(m_main, 1);

    // Needs the sidebar, the bottom bar and the main region to exist already.
    applyTexts();

    // The watcher and the observers come after the widgets are built, because refresh uses all of
    // them.
    WindowSizeWatcher::watch(this, [this](WindowSize) { refresh(); });
    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &session) {
        m_hasSession = session.has_value();
        // Without a session the modules and the organization's name are cleared, so nothing of the
        // last member's stays in the state.
        m_state.modules = session ? AppModule::permittedFor(*session) : QList<AppModule>();
        m_state.organizationName = session && session->organization ? session->organization->name : QString();
        refresh();
    });
    observe(this, container, pendingRequestsProvider, [this](const AsyncValue<int> &pending) {
        m_state.pending = shownCount(pending);
        refresh();
    });
    observe(this, container, unreadNotificationsProvider, [this](const AsyncValue<int> &unread) {
        m_state.unread = shownCount(unread);
        refresh();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            returnedToForeground();
    });
}

void AppShell::applyTexts()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_sidebar->setAccessibleName(texts.shellNavigation());
    m_bottomBar->setAccessibleName(texts.shellNavigation());
    m_main->setAccessibleName(texts.shellMainRegion());
}

void AppShell::changeEvent(QEvent *event)
{
    RouteShellFrame::changeEvent(event);
    // The navigation's labels, section titles and the back target's label follow the language.
    if (event->type() == QEvent::LanguageChange) {
        applyTexts();
        // The navigation gets its labels anew through present, which refresh calls.
        refresh();
    }
}

QDateTime AppShell::now() const
{
    // Time comes from the clock provider, so both intervals below follow that clock and not the
    // system's directly.
    return containerOf(this).read(clockProvider)->now();
}

void AppShell::showPage(QWidget *page, const RouteMatch &match)
{
    const QString location = match.uri.toString();
    // The first page is not a move: opening on one location starts no news check, going on to a
    // second does, and showing the second again does not.
    const bool first = m_page.isNull() && m_location.isEmpty();
    const bool moved = !first && location != m_location;
    m_location = location;
    m_state.location = location;
    m_state.current = AppModule::forPath(match.uri.path());
    // The router hides the page before only after this returns; it must not share the space.
    if (m_page && m_page != page)
        m_page->hide();
    m_page = page;
    // The navigation and the inherited back target first: the page finds its back target when it
    // joins the frame.
    refresh();
    // A page kept from an earlier visit is still in place, hidden.
    if (page->parentWidget() != m_pageArea) {
        page->setParent(m_pageArea);
        m_pageLayout->addWidget(page);
    }
    // Lay the page out before it is first painted: the first frame after a route change is the
    // finished layout, never a page at its default size over the one before.
    m_pageLayout->activate();
    if (m_offline->layout())
        m_offline->layout()->activate();
    page->show();
    if (moved)
        locationChanged();
}

// Can be called at any time and in any order, since it works everything out anew from the stored
// state and the window size.
void AppShell::refresh()
{
    const QString path = RouteUri::parse(m_location).path();
    const WindowSize size = WindowSizeContext::windowSize(this);
    const bool compact = size == WindowSize::compact;
    m_sidebar->setVisible(m_hasSession && !compact);
    m_divider->setVisible(m_hasSession && !compact);
    m_bottomBar->setVisible(m_hasSession && compact);
    // Signed out, both navigations are hidden and the page has the whole frame; there is nothing
    // to present.
    if (!m_hasSession)
        return;
    if (compact) {
        m_bottomBar->present(m_state);
        if (reachedFromMore(path, m_state.modules)) {
            // The back target is placed on the page area, not on the page, so that a page finds it
            // on joining. The weak pointer covers a tap that comes after the area is gone.
            AppPageBack::place(m_pageArea, AppLocalizations::of(this).shellMore(),
                               [area = QPointer<QWidget>(m_pageArea)] {
                                   if (area)
                                       goToLocation(area, Routes::more);
                               });
        } else {
            AppPageBack::remove(m_pageArea);
        }
    } else {
        // With the sidebar there is no way back to "More", so a window widened from compact loses
        // the target here.
        AppPageBack::remove(m_pageArea);
        m_sidebar->present(m_state, size == WindowSize::medium);
    }
}

void AppShell::locationChanged()
{
    const QDateTime current = now();
    // A gap exactly as long as the interval passes. If it were 60 seconds, a move 59 seconds after
    // the last check would be skipped and one after 60 would run.
    if (m_lastCheck && m_lastCheck->secsTo(current) < newsCheckInterval.count())
        return;
    // Set when the check is scheduled, not when it runs, so a second quick move does not queue
    // another.
    m_lastCheck = current;
    // After the current frame, so that no provider is invalidated while views are being built.
    QTimer::singleShot(0, this, [this] { runNewsCheck(); });
}

void AppShell::returnedToForeground()
{
    // Returns before the times are touched, so a hidden shell does not use up its interval.
    if (!isVisible())
        return;
    const QDateTime current = now();
    if (m_lastForeground && m_lastForeground->secsTo(current) < foregroundRefreshInterval.count())
        return;
    m_lastForeground = current;
    // This check also holds back the next one by navigation; a check by navigation leaves
    // m_lastForeground alone.
    m_lastCheck = current;
    runNewsCheck();
}

void AppShell::runNewsCheck()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        return;
    container->invalidate(unreadNotificationsProvider);
    container->invalidate(pendingRequestsProvider);
}

} // namespace velmora
