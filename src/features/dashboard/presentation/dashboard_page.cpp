/*
 * Shows the dashboard from two observed providers, the session and the dashboard request. Either
 * change runs through retranslate and refreshBlocks, with rebuildOverviews ahead of refreshBlocks
 * whenever the overview widgets must be made anew. m_state holds the latest request state and
 * decides what is visible, while m_shown holds the answer the overviews are built from, so the two
 * can differ during a reload. The first refresh with a session that isn't loading also reports the
 * page as shown.
 */
#include "features/dashboard/presentation/dashboard_page.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/dashboard/presentation/dashboard_state.h"
#include "features/dashboard/presentation/widgets/dashboard_overviews.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/widgets/async_views.h"
#include "platform/async/event_loop.h"
#include "platform/state/clock_provider.h"
#include "platform/state/view_binding.h"
#include "shared/state/first_page.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int dashboardPageGap = 32;
constexpr int dashboardLoadingHeight = 200;

// Holds the container weakly, so a refresh does not keep it alive; once it is gone there is
// nothing to reload.
QCoro::Task<void> reloadDashboard(WeakContainer weak)
{
    ProviderContainer *container = weak.get();
    if (!container)
        co_return;
    container->invalidate(dashboardProvider);
    // Read after the invalidation, so the future belongs to the new request and the refresh lasts
    // until that one ends. The container is not touched again after the wait.
    const auto answer = container->read(dashboardProvider.future());
    try {
        co_await answer;
    } catch (...) {
        // The failure is the provider's error, which the page shows.
    }
}

} // namespace

// Members are initialised in the header's order, so m_blocks and m_overviews must stay declared
// ahead of the layouts built on them. m_workspace is declared before m_shortcuts, which it wraps,
// so it starts null and is made in the body.
DashboardPage::DashboardPage(QWidget *parent)
    : AppPage(QString(), parent), m_blocks(new QWidget), m_column(new QVBoxLayout(m_blocks)), m_loadingBox(new QWidget),
      m_loading(new LoadingView), m_error(new AsyncErrorView(ServerFailure::make())), m_overviews(new QWidget),
      m_overviewColumn(new QVBoxLayout(m_overviews)), m_workspace(nullptr), m_shortcuts(new DashboardShortcutGrid)
{
    ProviderContainer &container = containerOf(this);
    // Without this the style's default margins would add to the gap between blocks.
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(dashboardPageGap);
    m_overviewColumn->setContentsMargins(0, 0, 0, 0);
    // The overviews sit in a nested column, which repeats the gap so that they stand as far apart
    // as the blocks around them.
    m_overviewColumn->setSpacing(dashboardPageGap);

    m_loadingBox->setFixedHeight(dashboardLoadingHeight);
    auto *loadingLayout = new QVBoxLayout(m_loadingBox);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->addWidget(m_loading);
    m_error->setOnRetry(invalidating(container, dashboardProvider));
    m_workspace = new AppSection(QString(), m_shortcuts);

    m_empty = new AppEmptyCard(AppIcon::named(QStringLiteral("auto_awesome")), QString(), QString());
    m_column->addWidget(m_empty);
    m_column->addWidget(m_loadingBox);
    m_column->addWidget(m_error);
    m_column->addWidget(m_overviews);
    m_column->addWidget(m_workspace);
    addContent(m_blocks);

    setOnRefresh([weak = container.weak()] { return reloadDashboard(weak); });
    // Observing comes last, since the callbacks use the widgets made above without null checks. A
    // session change also rebuilds the overviews, because the test of which modules can be opened
    // comes from the session.
    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &) {
        retranslate();
        rebuildOverviews();
        refreshBlocks();
    });
    observe(this, container, dashboardProvider, &DashboardPage::showDashboard);
}

// isVisibleTo asks whether the widget would show if the page did, so this and the getters below
// work before the page is on screen, and give null when m_blocks is hidden.
LoadingView *DashboardPage::loadingView() const
{
    return m_loadingBox->isVisibleTo(this) ? m_loading : nullptr;
}

AsyncErrorView *DashboardPage::errorView() const
{
    return m_error->isVisibleTo(this) ? m_error : nullptr;
}

AppEmptyCard *DashboardPage::emptyCard() const
{
    return m_empty->isVisibleTo(this) ? m_empty : nullptr;
}

SalesOverviewView *DashboardPage::salesOverview() const
{
    return m_overviews->isVisibleTo(this) ? m_sales : nullptr;
}

OperationsOverviewView *DashboardPage::operationsOverview() const
{
    return m_overviews->isVisibleTo(this) ? m_operations : nullptr;
}

FinanceOverviewView *DashboardPage::financeOverview() const
{
    return m_overviews->isVisibleTo(this) ? m_finance : nullptr;
}

void DashboardPage::showDashboard(const AsyncValue<Dashboard> &value)
{
    m_state = value;
    // A new answer replaces the overviews; while a reload runs (or after it failed) the last
    // answer stays as it was.
    if (value.hasValue() && ((!value.isLoading() && !value.hasError()) || !m_shown)) {
        // Also reached by a value that is still loading or carries an error, provided nothing has
        // been shown yet.
        m_shown = value.value();
        rebuildOverviews();
    }
    retranslate();
    refreshBlocks();
}

void DashboardPage::rebuildOverviews()
{
    // Deleting a widget also takes it out of its layout. The pointers are cleared at once, because
    // the early return below may leave them unset and both the getters and refreshBlocks read
    // them.
    delete m_sales;
    delete m_operations;
    delete m_finance;
    m_sales = nullptr;
    m_operations = nullptr;
    m_finance = nullptr;
    ProviderContainer *scope = findContainer(this);
    const std::optional<AuthSession> session = scope ? scope->read(sessionProvider) : std::nullopt;
    if (!m_shown || !session)
        return;
    // Made once from the current session and given to each overview; the widgets are added in the
    // fixed order sales, operations, finance.
    const DashboardModuleTest canOpen = dashboardModuleTest(*session);
    if (m_shown->sales) {
        m_sales = new SalesOverviewView(*m_shown->sales, canOpen);
        m_overviewColumn->addWidget(m_sales);
    }
    if (m_shown->operations) {
        const std::optional<QString> venueName =
            m_shown->selected ? std::optional<QString>(m_shown->selected->name) : std::nullopt;
        m_operations = new OperationsOverviewView(*m_shown->operations, venueName, canOpen);
        m_overviewColumn->addWidget(m_operations);
    }
    if (m_shown->finance) {
        m_finance = new FinanceOverviewView(*m_shown->finance, canOpen);
        m_overviewColumn->addWidget(m_finance);
    }
}

// Works out the visible blocks from m_state, the session and the overview widgets, so it must run
// after rebuildOverviews.
void DashboardPage::refreshBlocks()
{
    ProviderContainer *scope = findContainer(this);
    const std::optional<AuthSession> session = scope ? scope->read(sessionProvider) : std::nullopt;
    m_blocks->setVisible(session.has_value());
    if (!session)
        return;
    const bool access = dashboardOverviewAccess(*session);
    // A retry counts as loading, not as failed. After a first load fails, retrying swaps the error
    // for the loading box; if an earlier answer is still held as the value, its overviews come
    // back instead.
    const bool failed = m_state.hasError() && !m_state.isLoading();
    // Without overview access the member sees neither the loading nor a failure.
    const bool showError = access && failed;
    const bool showLoading = access && !failed && !m_state.hasValue();
    const bool anyOverview = m_sales || m_operations || m_finance;
    // A failure shows no overviews: the error view with overview access, else the empty card.
    const bool showOverviews = !failed && !showLoading && anyOverview;
    if (showError)
        m_error->setError(m_state.error());
    m_error->setVisible(showError);
    m_loadingBox->setVisible(showLoading);
    m_overviews->setVisible(showOverviews);
    // The empty card is the complement of the other three, so exactly one of error, loading,
    // overviews and empty card is visible.
    m_empty->setVisible(!showError && !showLoading && !showOverviews);
    m_shortcuts->setModules(dashboardShortcuts(*session));
    // A member without overview access never has showLoading set, so the page is reported at the
    // first refresh instead of waiting for an answer.
    if (!showLoading)
        tellShown();
}

void DashboardPage::tellShown()
{
    if (m_toldShown)
        return;
    // Set before the deferred step runs, so further refreshes in the meantime don't queue a second
    // one.
    m_toldShown = true;
    // After the repaint this change asked for: the background work waiting for the first page
    // starts once the member sees it.
    runAfterCurrentStep(this, [this] {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(firstPageShownProvider.notifier()).shown();
    });
}

void DashboardPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    ProviderContainer *scope = findContainer(this);
    const std::optional<AuthSession> session = scope ? scope->read(sessionProvider) : std::nullopt;
    // Past this check `scope` can't be null, since a session is only obtained through it. The
    // remaining texts may stay as they are, as refreshBlocks hides those blocks without a session.
    if (!session) {
        setTitle(QString());
        setSubtitle(QString());
        return;
    }
    // The hour of the device's clock: the time of day is the member's own, whatever the
    // organization's zone (its business day still decides "today").
    const int hour = scope->read(clockProvider)->now().time().hour();
    setTitle(dashboardTitle(texts, dashboardGreetingAt(hour), session->user.firstName));
    setSubtitle(texts.dashboardSubtitle(session->organization ? session->organization->name : QString()));
    m_empty->view()->setTitle(texts.dashboardEmptyTitle());
    m_empty->view()->setMessage(texts.dashboardEmptyMessage());
    m_workspace->setTitle(texts.dashboardWorkspace());
}

void DashboardPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The overviews are made anew from m_shown rather than retranslated in place, so a
        // language change sends no request.
        rebuildOverviews();
        refreshBlocks();
    }
}

} // namespace velmora
