// The list pages on the demo data at 1×, 10× and 100×, each scale in a process of its own (the
// program starts itself with `--scale=N` for each and gathers their lines), so that the memory
// after visiting every page is that scale's alone.
//
// In each scale's process: the demo data multiplied, the program's objects over it and its root
// view on the sign-in page; then
//  - sign-in to the first page: the demo member signed in as the sign-in page does it, timed until
//    the first frame that shows the first page with what it loaded (the dashboard without its
//    loading box; three times, signing out between);
//  - first paint of every list page: the page made and shown, timed until the end of the first
//    frame painted while the page's main list shows its rows (or its empty or error view), not its
//    loading view; photos decoded later are not part of it. Beside it, its baseline: a scroll area
//    of as many plain labels as the page shows rows, made and shown until its first frame;
//  - scroll frames of the venues list, the halls tab, the bookings list, the stock list, the
//    staff list and the requests inbox: the page's scroll area moved 60 px at a time through its rows (further pages load
//    as the end comes into view), each step timed until the frame that paints it; beside it a
//    scroll area of as many plain labels, scrolled the same way;
//  - the cost of a further page of the stock and bookings lists with 30 rows shown and with as
//    many as the data gives (up to about 1,000);
//  - the resident memory after visiting every page.
//    The pages are measured once the offline copy's pass begun by the sign-in has ended (the
//    demo gathers the snapshot on the UI thread; --offline-pass-beside measures them beside it).
//    Beside it: the heap in use then against signed in, and what the program's own objects held
//    (given back when they close while the demo backend and its data stay).
// Frames are taken where the window handles the event that paints and flushes them, and the
// program waits for them in the event loop: nothing spins.
//
// The data is the whole demo business multiplied in the demo's store before the first request
// (`multiplyDemoData`: every list collection, bookings and what hangs off them included, copied
// `scale - 1` times with new ids, each copy naming the copies of its own round; a copy keeps its
// venue, so one venue gets `scale` times its halls and stock), and the venues copied beside it.

#include "app/di/app_bindings.h"
#include "app/velmora_events_app.h"
#include "benchmarks/support/demo_scale.h"
#include "benchmarks/support/frame_watch.h"
#include "core/storage.h"
#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_features.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/booking_requests/presentation/requests_page.h"
#include "features/bookings/presentation/bookings_page.h"
#include "features/calendar/presentation/calendar_page.h"
#include "features/calendar/presentation/calendar_state.h"
#include "features/calendar/presentation/day_view.h"
#include "features/calendar/presentation/month_view.h"
#include "features/calendar/presentation/week_view.h"
#include "features/catalog/presentation/catalog_page.h"
#include "features/contracts/presentation/contracts_page.h"
#include "features/customers/presentation/customers_page.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "features/events/presentation/events_page.h"
#include "features/halls/presentation/venue_halls_section.h"
#include "features/inventory/presentation/inventory_page.h"
#include "features/notifications/presentation/notifications_page.h"
#include "features/payments/presentation/payments_page.h"
#include "features/resources/presentation/resources_page.h"
#include "features/staff/presentation/staff_page.h"
#include "features/tasks/presentation/task_state.h"
#include "features/tasks/presentation/tasks_page.h"
#include "features/venues/presentation/venues_page.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_theme.h"
#include "kit/media/image_sources.h"
#include "kit/media/transport_images.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"
#include "network/offline/offline_sync.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router_view.h"
#include "platform/state/view_binding.h"
#include "shared/state/page_query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace velmora;

namespace {

constexpr int defaultScales[] = {1, 10, 100};
constexpr int timedVisits = 3;
constexpr int scrollStep = 60;
constexpr int maxScrollSteps = 300;
constexpr int appendRowsGoal = 990;
constexpr int windowWidth = 1280;
constexpr int windowHeight = 900;
// A page whose first visit takes longer is visited once, and neither scrolled nor grown.
constexpr double slowPageMs = 5000;
// Scrolling one page, or growing one list, stops after this long (well within a visit's limit).
constexpr qint64 phaseBudgetNs = 15'000'000'000;
// A single visit that takes longer ends the scale's process (the demo's answers run on the UI
// thread, so no timer can cut them short); the driver runs the scale again without that page.
int visitLimitSeconds = 30;
// Whether the pages are measured while the offline copy's first pass still runs (--offline-pass-beside)
// rather than after it has ended.
bool offlinePassBeside = false;

// ---------------------------------------------------------------------------------------------
// The demo data multiplied.

// The venues copied `scale - 1` times with new ids, beside the business `multiplyDemoData` copies
// (which keeps one set of venues and gives the first `scale` times its halls): the venues list is
// a list of photo cards that grows with a venue group. A copy has no halls of its own and shows
// the same photos.
void multiplyVenues(demo::DemoStore &store, int scale)
{
    store.change(QLatin1String(demo::collections::venues.name), [scale](QList<QJsonObject> &venues) {
        const QList<QJsonObject> seeded = venues;
        for (int round = 1; round < scale; ++round) {
            for (QJsonObject copy : seeded) {
                copy.insert(QStringLiteral("id"), copy.value(QStringLiteral("id")).toString() + QStringLiteral("-x%1").arg(round));
                QJsonObject names = copy.value(QStringLiteral("name")).toObject();
                for (auto it = names.begin(); it != names.end(); ++it)
                    it.value() = it.value().toString() + QStringLiteral(" %1").arg(round + 1);
                copy.insert(QStringLiteral("name"), names);
                venues.append(copy);
            }
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Frames.

double msSince(qint64 startNs, qint64 endNs) { return double(endNs - startNs) / 1e6; }

using bench::FrameWatch;

FrameWatch *frames = nullptr;

// Ends the process when one visit outlasts the limit, after saying which page it was.
class VisitWatchdog {
public:
    explicit VisitWatchdog(int scale) : m_scale(scale), m_thread([this] { run(); }) {}
    ~VisitWatchdog()
    {
        m_stop = true;
        m_thread.join();
    }
    void begin(int page, const char *phase)
    {
        m_phase = phase;
        m_page = page;
        m_since = std::chrono::steady_clock::now().time_since_epoch().count();
    }
    void end() { m_page = -1; }

private:
    void run()
    {
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const int page = m_page;
            if (page < 0)
                continue;
            const auto since = std::chrono::steady_clock::duration(m_since.load());
            const auto over = std::chrono::steady_clock::now().time_since_epoch() - since;
            if (over > std::chrono::seconds(visitLimitSeconds)) {
                std::printf("@slow\t%d\t%d\t%s\t%d\n", page, m_scale, m_phase.load(), visitLimitSeconds);
                std::fflush(stdout);
                std::_Exit(3);
            }
        }
    }

    int m_scale;
    std::atomic<int> m_page{-1};
    std::atomic<const char *> m_phase{""};
    std::atomic<std::chrono::steady_clock::rep> m_since{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

VisitWatchdog *watchdog = nullptr;

// Marks a visit of page `index` for the watchdog while it lives.
struct Visit {
    Visit(int index, const char *phase) { watchdog->begin(index, phase); }
    ~Visit() { watchdog->end(); }
    Visit(const Visit &) = delete;
    Visit &operator=(const Visit &) = delete;
};

// ---------------------------------------------------------------------------------------------
// The program over the multiplied data.

QCoro::Task<std::shared_ptr<Preferences>> englishPreferences(std::shared_ptr<Preferences> stored)
{
    co_return stored;
}

// The program's objects over a demo backend holding the data `scale` times, its root view (the
// router with the sign-in page first) and a second window in which the pages are made.
struct World {
    std::shared_ptr<demo::DemoBackend> backend = std::make_shared<demo::DemoBackend>();
    Composition made;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<VelmoraEventsApp> app;
    std::unique_ptr<QWidget> window;
    QString busiestVenue;
    int busiestHalls = 0;

    explicit World(int scale)
    {
        demo::DemoStore &store = backend->store();
        bench::multiplyDemoData(*backend, scale);
        multiplyVenues(store, scale);
        // As a server holds them once its data is in: what the rules keep is made for the whole data.
        backend->makeKeptFigures();
        QHash<QString, int> hallsOf;
        for (const QJsonObject &hall : store.readCollection(QStringLiteral("halls")))
            ++hallsOf[hall.value(QStringLiteral("venue_id")).toString()];
        for (auto it = hallsOf.cbegin(); it != hallsOf.cend(); ++it) {
            if (it.value() > busiestHalls) {
                busiestHalls = it.value();
                busiestVenue = it.key();
            }
        }

        StartupPlatform platform;
        auto preferences = std::make_shared<InMemoryPreferences>();
        preferences->setValue(AppConfig::compiled().storageKeys.locale(), QStringLiteral("en"));
        const std::shared_ptr<Preferences> stored = preferences;
        platform.openPreferences = [stored] { return englishPreferences(stored); };
        platform.secureStorage = std::make_shared<InMemorySecureStorage>();
        platform.transport = backend;
        platform.images = std::make_shared<TransportImageResolver>(backend, demo::demoMediaHost());
        made = QCoro::waitFor(composeObjects(AppConfig::compiled(), platform));
        container = std::make_unique<ProviderContainer>(bindingRows(made, ProgramServices{}));

        app = std::make_unique<VelmoraEventsApp>(*container);
        app->resize(windowWidth, windowHeight);
        app->show();

        window = std::make_unique<QWidget>();
        window->resize(windowWidth, windowHeight);
        provideContainer(window.get(), *container);
        ImageVariants variants;
        variants.enabled = false; // the demo's photos are not on the resizing host
        ImageSources::provide(window.get(), made.images, variants);
    }
    ~World()
    {
        window.reset();
        app.reset();
        container.reset();
    }

    QString location() const { return app->router().state().location(); }
};

// ---------------------------------------------------------------------------------------------
// Sign-in.

bool onSignInPage(const World &w) { return w.location().startsWith(QStringLiteral("/login")); }

// Whether the first page shows what it is there for: the dashboard's first frame is its loading
// box, so it counts once that is gone (its overviews, or its failure, shown).
bool firstPageLoaded(QWidget *page)
{
    auto *dashboard = qobject_cast<DashboardPage *>(page);
    return !dashboard || dashboard->loadingView() == nullptr;
}

// The state of the first page signed in to: the dashboard's failure shows in the figures.
QString firstPageState(World &w)
{
    auto *dashboard = qobject_cast<DashboardPage *>(w.app->routerView()->currentPage());
    if (!dashboard)
        return w.location();
    return w.location() + (dashboard->errorView() ? QStringLiteral(" failed") : QStringLiteral(" loaded"));
}

// From the member's sign-in (as the sign-in page sends it) to the end of the first frame showing
// the first page with what it loaded; ms, or -1 when it never came.
double timeSignIn(World &w)
{
    const QJsonObject member = w.backend->members().first();
    const SignInCredentials credentials{member.value(QStringLiteral("email")).toString(),
                                        member.value(QStringLiteral("password")).toString(), true};
    const qint64 start = frames->now();
    fireAndForget(w.container->read(authControllerProvider.notifier()).signIn(credentials), "signing in");
    const qint64 end = frames->untilFrame(
        w.app.get(),
        [&w] {
            QWidget *page = w.app->routerView()->currentPage();
            return !onSignInPage(w) && w.location() != QStringLiteral("/") && page && page->isVisible() &&
                   firstPageLoaded(page);
        },
        30000);
    return end < 0 ? -1 : msSince(start, end);
}

void signOut(World &w)
{
    fireAndForget(w.container->read(authControllerProvider.notifier()).signOut(), "signing out");
    frames->untilFrame(w.app.get(), [&w] { return onSignInPage(w); }, 10000);
}

// ---------------------------------------------------------------------------------------------
// The pages.

// Whether a main list of a page shows what it loaded (its rows, its empty view or its failure):
// neither missing nor hidden nor loading.
bool showsLoaded(QWidget *list)
{
    if (!list || !list->isVisible())
        return false;
    if (auto *paged = qobject_cast<PagedListView *>(list))
        return paged->shown() != PagedListView::Shown::loading;
    if (auto *async = qobject_cast<AsyncView *>(list))
        return async->shown() != AsyncView::Shown::loading;
    return true;
}

bool showsFailure(QWidget *list)
{
    if (auto *paged = qobject_cast<PagedListView *>(list))
        return paged->shown() == PagedListView::Shown::error;
    if (auto *async = qobject_cast<AsyncView *>(list))
        return async->shown() == AsyncView::Shown::error;
    return false;
}

int itemsOf(QWidget *list)
{
    auto *paged = qobject_cast<PagedListView *>(list);
    return paged ? paged->itemCount() : 0;
}

bool hasFurtherPage(QWidget *list)
{
    auto *paged = qobject_cast<PagedListView *>(list);
    return paged && qobject_cast<LoadMoreRow *>(paged->trailingRow()) != nullptr;
}

struct PageEntry {
    const char *name;
    // Makes the page as a child of `host` (the pages' window).
    std::function<QWidget *(World &, QWidget *host)> make;
    // The page's main lists (null while not made).
    std::function<std::vector<QWidget *>(QWidget *page)> lists;
    // The rows the page shows; by default the items of its paged lists.
    std::function<int(QWidget *page)> rows = {};
    // The page's scroll area, and whether a further page is there to load (for the scroll steps).
    std::function<QScrollArea *(QWidget *page)> scroll = {};
    std::function<bool(QWidget *page)> hasMore = {};
    // Whether the cost of a further page is measured on it (a paged list with a scroll area).
    bool grows = false;
};

template <typename P>
P *as(QWidget *page)
{
    return static_cast<P *>(page);
}

// A module page in its own scope with `query` as its address's query, as the router makes it.
template <typename P>
QWidget *inQueryScope(QWidget *host, const QMap<QString, QString> &query)
{
    auto *scope = new QWidget(host);
    openScope(scope, {pageQueryProvider.overrideWithValue(PageQuery(query))});
    auto *layout = new QVBoxLayout(scope);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new P(scope));
    return scope;
}

PaymentsPage *paymentsIn(QWidget *scope)
{
    return scope->findChild<PaymentsPage *>(QString(), Qt::FindDirectChildrenOnly);
}

QWidget *paymentsTab(QWidget *host, const char *tab)
{
    return inQueryScope<PaymentsPage>(host, {{QStringLiteral("tab"), QString::fromLatin1(tab)}});
}

VenueHallsSection *hallsIn(QWidget *page)
{
    return static_cast<VenueHallsSection *>(static_cast<QScrollArea *>(page)->widget());
}

template <typename P>
std::vector<QWidget *> theList(QWidget *page)
{
    return {as<P>(page)->list()};
}

template <typename P>
QScrollArea *pageScroll(QWidget *page)
{
    return as<P>(page)->scrollArea();
}

template <typename P>
bool listHasMore(QWidget *page)
{
    return hasFurtherPage(as<P>(page)->list());
}

std::vector<PageEntry> listPages()
{
    std::vector<PageEntry> pages;
    pages.push_back({"venues list", [](World &, QWidget *host) -> QWidget * { return new VenuesPage(host); },
                     theList<VenuesPage>, {}, pageScroll<VenuesPage>, listHasMore<VenuesPage>});
    // The halls tab as the venue page holds it: in a scroll area the size of the window.
    pages.push_back({"halls tab (busiest venue)",
                     [](World &w, QWidget *host) -> QWidget * {
                         auto *scroll = new QScrollArea(host);
                         scroll->setWidgetResizable(true);
                         scroll->setWidget(new VenueHallsSection(w.busiestVenue));
                         return scroll;
                     },
                     [](QWidget *page) -> std::vector<QWidget *> { return {hallsIn(page)->hallsView()}; },
                     [](QWidget *page) { return int(hallsIn(page)->cards().size()); },
                     [](QWidget *page) { return static_cast<QScrollArea *>(page); },
                     [](QWidget *page) { return hallsIn(page)->moreHallsRow() != nullptr; }});
    pages.push_back({"resources",
                     [](World &, QWidget *host) -> QWidget * { return new ResourcesPage([](const QString &) {}, host); },
                     [](QWidget *page) -> std::vector<QWidget *> { return {as<ResourcesPage>(page)->listView()}; },
                     [](QWidget *page) { return int(as<ResourcesPage>(page)->cards().size()); }});
    pages.push_back({"catalog", [](World &, QWidget *host) -> QWidget * { return new CatalogPage(host); },
                     theList<CatalogPage>});
    pages.push_back({"stock", [](World &, QWidget *host) -> QWidget * { return new InventoryPage(host); },
                     theList<InventoryPage>, {}, pageScroll<InventoryPage>, listHasMore<InventoryPage>, true});
    pages.push_back({"notifications", [](World &, QWidget *host) -> QWidget * { return new NotificationsPage(host); },
                     theList<NotificationsPage>});
    pages.push_back({"bookings list", [](World &, QWidget *host) -> QWidget * { return new BookingsPage(host); },
                     theList<BookingsPage>, {}, pageScroll<BookingsPage>, listHasMore<BookingsPage>, true});
    pages.push_back({"contractors (customers)",
                     [](World &, QWidget *host) -> QWidget * { return new CustomersPage(host); },
                     theList<CustomersPage>});
    pages.push_back({"calendar month", [](World &, QWidget *host) -> QWidget * { return new CalendarPage(host); },
                     [](QWidget *page) -> std::vector<QWidget *> { return {as<CalendarPage>(page)->entriesView()}; },
                     [](QWidget *page) {
                         const MonthView *month = as<CalendarPage>(page)->monthView();
                         int entries = 0;
                         for (int cell = 0; cell < MonthView::cells; ++cell)
                             entries += int(month->entriesOf(cell).size());
                         return entries;
                     }});
    // The week the calendar opens on once the member has chosen the week (the choice lasts).
    pages.push_back({"calendar week",
                     [](World &w, QWidget *host) -> QWidget * {
                         w.container->read(calendarFocusProvider.notifier()).show(CalendarView::week);
                         return new CalendarPage(host);
                     },
                     [](QWidget *page) -> std::vector<QWidget *> { return {as<CalendarPage>(page)->entriesView()}; },
                     [](QWidget *page) {
                         const WeekView *week = as<CalendarPage>(page)->weekView();
                         int entries = 0;
                         for (int day = 0; day < 7; ++day)
                             entries += int(week->entriesOf(day).size());
                         return entries;
                     }});
    pages.push_back({"events", [](World &, QWidget *host) -> QWidget * { return new EventsPage(host); },
                     theList<EventsPage>});
    // The tasks page opens on the member's own tasks (none for the demo owner); its open tasks
    // are the list that grows.
    pages.push_back({"tasks (mine)", [](World &, QWidget *host) -> QWidget * { return new TasksPage(host); },
                     theList<TasksPage>});
    pages.push_back({"tasks (open)",
                     [](World &w, QWidget *host) -> QWidget * {
                         w.container->read(taskTabProvider.notifier()).set(TaskTab::open);
                         return new TasksPage(host);
                     },
                     theList<TasksPage>});
    pages.push_back({"staff", [](World &, QWidget *host) -> QWidget * { return new StaffPage(host); },
                     theList<StaffPage>, {}, pageScroll<StaffPage>, listHasMore<StaffPage>});
    pages.push_back({"contracts", [](World &, QWidget *host) -> QWidget * { return new ContractsPage(host); },
                     theList<ContractsPage>});
    pages.push_back({"payments: due", [](World &, QWidget *host) { return paymentsTab(host, "due"); },
                     [](QWidget *page) -> std::vector<QWidget *> {
                         PaymentsPage *payments = paymentsIn(page);
                         return {payments->overdueList(), payments->otherList()};
                     }});
    pages.push_back({"payments: received", [](World &, QWidget *host) { return paymentsTab(host, "received"); },
                     [](QWidget *page) -> std::vector<QWidget *> { return {paymentsIn(page)->ledgerList()}; }});
    pages.push_back({"payments: invoices", [](World &, QWidget *host) { return paymentsTab(host, "invoices"); },
                     [](QWidget *page) -> std::vector<QWidget *> { return {paymentsIn(page)->invoiceList()}; }});
    pages.push_back({"calendar day",
                     [](World &w, QWidget *host) -> QWidget * {
                         w.container->read(calendarFocusProvider.notifier()).show(CalendarView::day);
                         return new CalendarPage(host);
                     },
                     [](QWidget *page) -> std::vector<QWidget *> { return {as<CalendarPage>(page)->entriesView()}; },
                     [](QWidget *page) { return int(as<CalendarPage>(page)->dayView()->cards().size()); }});
    pages.push_back({"requests inbox", [](World &, QWidget *host) -> QWidget * { return new RequestsPage(host); },
                     theList<RequestsPage>, {}, pageScroll<RequestsPage>, listHasMore<RequestsPage>});
    return pages;
}

bool pageReady(const PageEntry &entry, QWidget *page)
{
    const std::vector<QWidget *> lists = entry.lists(page);
    return !lists.empty() && std::all_of(lists.cbegin(), lists.cend(), showsLoaded);
}

int rowsShown(const PageEntry &entry, QWidget *page)
{
    if (entry.rows)
        return entry.rows(page);
    int rows = 0;
    for (QWidget *list : entry.lists(page))
        rows += itemsOf(list);
    return rows;
}

// The page made and shown in the pages' window; gives the ms to the end of its first frame with
// its lists loaded (-1 when none came within 30 s).
double showPage(World &w, const PageEntry &entry, QWidget *&page)
{
    const qint64 start = frames->now();
    page = entry.make(w, w.window.get());
    page->setGeometry(w.window->rect());
    page->show();
    const qint64 end = frames->untilFrame(w.window.get(), [&] { return pageReady(entry, page); }, 30000);
    return end < 0 ? -1 : msSince(start, end);
}

void closePage(QWidget *page)
{
    delete page;
    FrameWatch::idle(30);
}

// The baseline: a scroll area of `count` plain labels in a column, each `rowHeight` high when
// given (to scroll as far as the page's rows), else as high as a label is.
QScrollArea *makeLabels(QWidget *host, int count, int rowHeight = 0)
{
    auto *area = new QScrollArea(host);
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    for (int i = 0; i < count; ++i) {
        auto *label = new QLabel(QStringLiteral("Row %1 of the list").arg(i));
        if (rowHeight > 0)
            label->setFixedHeight(rowHeight);
        layout->addWidget(label);
    }
    layout->addStretch();
    area->setWidget(column);
    area->setWidgetResizable(true);
    return area;
}

double showLabels(World &w, int count)
{
    const qint64 start = frames->now();
    QScrollArea *area = makeLabels(w.window.get(), count);
    area->setGeometry(w.window->rect());
    area->show();
    const qint64 end = frames->untilFrame(w.window.get(), [] { return true; }, 30000);
    closePage(area);
    return end < 0 ? -1 : msSince(start, end);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double percentile95(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, std::size_t(double(values.size()) * 0.95));
    return values[at];
}

// Gives the median first paint (the first visit's when it was slow).
double measureFirstPaint(World &w, const PageEntry &entry, int index, int scale)
{
    const Visit visiting(index, "first paint");
    // One visit first: the first requests of a page seed the demo's records and warm its caches.
    QWidget *page = nullptr;
    const double firstMs = showPage(w, entry, page);
    const bool slow = firstMs > slowPageMs;
    if (slow) {
        const int rows = rowsShown(entry, page);
        const qsizetype widgets = page->findChildren<QWidget *>().size();
        closePage(page);
        std::printf("@paint\t%s\t%d\t%.2f\t%.2f\t%d\t%lld\t%s\n", entry.name, scale, firstMs, showLabels(w, rows), rows,
                    static_cast<long long>(widgets), "one visit");
        std::fflush(stdout);
        return firstMs;
    }
    closePage(page);
    std::vector<double> pageMs;
    std::vector<double> bareMs;
    int rows = 0;
    qsizetype widgets = 0;
    bool failed = false;
    bool timedOut = false;
    for (int visit = 0; visit < timedVisits; ++visit) {
        const double ms = showPage(w, entry, page);
        timedOut = timedOut || ms < 0;
        pageMs.push_back(ms);
        rows = rowsShown(entry, page);
        widgets = page->findChildren<QWidget *>().size();
        for (QWidget *list : entry.lists(page))
            failed = failed || showsFailure(list);
        closePage(page);
        bareMs.push_back(showLabels(w, rows));
    }
    std::printf("@paint\t%s\t%d\t%.2f\t%.2f\t%d\t%lld\t%s\n", entry.name, scale, median(pageMs), median(bareMs), rows,
                static_cast<long long>(widgets), timedOut ? "timeout" : (failed ? "failed" : "ok"));
    std::fflush(stdout);
    return median(pageMs);
}

// Lets the layouts that wait run, so that a scroll bar's range is that of the rows shown.
void settleLayouts()
{
    FrameWatch::idle(20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Moves `bar` by 60 px at a time and times each step to the end of the frame that paints it.
// `hasMore` says whether a further page will load at the end; the steps stop at `maxSteps`, at the
// end of the rows, or when a further page does not come.
std::vector<double> scrollSteps(QWidget *window, QScrollBar *bar, int maxSteps, const std::function<bool()> &hasMore)
{
    std::vector<double> steps;
    bar->setValue(0);
    FrameWatch::idle(20);
    const qint64 began = frames->now();
    while (int(steps.size()) < maxSteps && frames->now() - began < phaseBudgetNs) {
        const int before = bar->value();
        if (before >= bar->maximum()) {
            const int end = bar->maximum();
            if (!hasMore || !hasMore())
                break;
            // At the end: the further page loads once its row is on screen; keep the end in view.
            const auto grown = [bar, end] {
                if (bar->maximum() > end)
                    return true;
                bar->setValue(bar->maximum());
                return false;
            };
            if (frames->untilFrame(window, grown, 10000) < 0)
                break;
            settleLayouts();
            continue;
        }
        const qint64 start = frames->now();
        bar->setValue(std::min(before + scrollStep, bar->maximum()));
        const qint64 end = frames->untilFrame(window, [] { return true; }, 2000);
        if (end < 0)
            break;
        steps.push_back(msSince(start, end));
    }
    return steps;
}

// Lets the lists of `page` build the rows of what they were given (a first page is built to the
// window's bottom at once, the rest a few rows a step after its first frame).
void untilRowsBuilt(QWidget *page)
{
    const auto building = [page] {
        const QList<PagedListView *> lists = page->findChildren<PagedListView *>();
        return std::any_of(lists.begin(), lists.end(), [](const PagedListView *list) { return list->isAppending(); });
    };
    QElapsedTimer waited;
    waited.start();
    while (building() && waited.elapsed() < 10000)
        QCoreApplication::processEvents();
}

void measureScroll(World &w, const PageEntry &entry, int index, int scale)
{
    const Visit visiting(index, "scroll");
    QWidget *page = nullptr;
    if (showPage(w, entry, page) < 0) {
        closePage(page);
        return;
    }
    untilRowsBuilt(page); // the steps time scrolling, not the first page's last rows
    std::vector<double> pageSteps = scrollSteps(w.window.get(), entry.scroll(page)->verticalScrollBar(), maxScrollSteps,
                                                [&] { return entry.hasMore(page); });
    const int rows = rowsShown(entry, page);
    const int contentHeight = entry.scroll(page)->widget()->height();
    closePage(page);

    QScrollArea *area = makeLabels(w.window.get(), rows, rows > 0 ? contentHeight / rows : 0);
    area->setGeometry(w.window->rect());
    area->show();
    frames->untilFrame(w.window.get(), [] { return true; }, 30000);
    std::vector<double> bareSteps = scrollSteps(w.window.get(), area->verticalScrollBar(), int(pageSteps.size()), {});
    closePage(area);
    std::printf("@scroll\t%s\t%d\t%.2f\t%.2f\t%.2f\t%.2f\t%d\t%d\n", entry.name, scale, median(pageSteps),
                percentile95(pageSteps), median(bareSteps), percentile95(bareSteps), int(pageSteps.size()), rows);
    std::fflush(stdout);
}

// The time from bringing a paged list's end into view to the end of the frame that shows its next
// page, with 30 rows and with as many as the data gives up to about 1,000.
void measureAppend(World &w, const PageEntry &entry, int index, int scale)
{
    const Visit visiting(index, "further page");
    QWidget *page = nullptr;
    if (showPage(w, entry, page) < 0) {
        closePage(page);
        return;
    }
    auto *list = qobject_cast<PagedListView *>(entry.lists(page).front());
    QScrollBar *bar = entry.scroll(page)->verticalScrollBar();
    int firstRows = -1;
    double firstMs = -1;
    int lastRows = -1;
    double lastMs = -1;
    const qint64 began = frames->now();
    while (hasFurtherPage(list) && list->itemCount() < appendRowsGoal && frames->now() - began < phaseBudgetNs) {
        settleLayouts();
        const int rows = list->itemCount();
        const qint64 start = frames->now();
        bar->setValue(bar->maximum());
        // The end is kept in view until the page's rows are there (a layout may still move it).
        const auto appended = [list, rows, bar] {
            if (list->itemCount() > rows)
                return true;
            bar->setValue(bar->maximum());
            return false;
        };
        const qint64 end = frames->untilFrame(w.window.get(), appended, 10000);
        if (end < 0)
            break;
        const double ms = msSince(start, end);
        if (firstRows < 0) {
            firstRows = rows;
            firstMs = ms;
        }
        lastRows = rows;
        lastMs = ms;
    }
    closePage(page);
    std::printf("@append\t%s\t%d\t%d\t%.2f\t%d\t%.2f\n", entry.name, scale, firstRows, firstMs, lastRows, lastMs);
    std::fflush(stdout);
}

long statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// The bytes the allocator has handed out and not had back (blocks in use, mapped ones included).
long heapInUseKilobytes()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

int runScale(int scale, const QSet<int> &skipped)
{
    World w(scale);
    // The root view starts on the splash and goes to the sign-in page once no session is found.
    frames->untilFrame(w.app.get(), [&w] { return onSignInPage(w); }, 30000);
    std::vector<double> signIns;
    for (int round = 0; round < 3; ++round) {
        if (round > 0)
            signOut(w);
        signIns.push_back(timeSignIn(w));
    }
    std::printf("@signin\t%d\t%.2f\t%.2f\t%s\n", scale, signIns.front(), median(signIns),
                qPrintable(firstPageState(w)));
    std::fflush(stdout);
    // The demo answers on the UI thread, so the offline copy's pass begun by the sign-in (the whole
    // snapshot gathered a step at a time between frames: tens of seconds at 100x) would sit inside
    // every frame measured below, the plain labels' as much as the page's. A server does that work
    // on its own machine: the pages are measured once the pass has ended (joined here; it is timed
    // and printed), unless --offline-pass-beside asks for them with the pass running.
    if (!offlinePassBeside) {
        const qint64 passStart = frames->now();
        const Result<Unit> pass = QCoro::waitFor(w.made.offlineSync->sync());
        std::printf("@offlinepass\t%d\t%.2f\t%s\n", scale, msSince(passStart, frames->now()),
                    pass.isOk() ? "ended" : "failed");
        std::fflush(stdout);
    }
    w.app->hide();
    const long rssBefore = statusKilobytes("VmRSS:");
    const long heapBefore = heapInUseKilobytes();
    w.window->show();
    frames->untilFrame(w.window.get(), [] { return true; }, 5000);

    const std::vector<PageEntry> pages = listPages();
    std::vector<double> firstPaint(pages.size(), -1);
    for (int i = 0; i < int(pages.size()); ++i) {
        if (!skipped.contains(i))
            firstPaint[std::size_t(i)] = measureFirstPaint(w, pages[std::size_t(i)], i, scale);
    }
    const auto fastEnough = [&](int i) {
        return !skipped.contains(i) && firstPaint[std::size_t(i)] >= 0 && firstPaint[std::size_t(i)] <= slowPageMs;
    };
    for (int i = 0; i < int(pages.size()); ++i) {
        if (pages[std::size_t(i)].scroll && fastEnough(i))
            measureScroll(w, pages[std::size_t(i)], i, scale);
    }
    for (int i = 0; i < int(pages.size()); ++i) {
        const PageEntry &entry = pages[std::size_t(i)];
        if (entry.grows && fastEnough(i))
            measureAppend(w, entry, i, scale);
    }
    FrameWatch::idle(100);
    const long rssAfter = statusKilobytes("VmRSS:");
    const long heapAfter = heapInUseKilobytes();
    // What the allocator holds freed but not yet given back is in the resident figure; trimmed, the
    // resident memory shows what is still in use.
    malloc_trim(0);
    const long rssTrimmed = statusKilobytes("VmRSS:");
    // The program's part alone: its objects (root view, window, container and the composition's
    // objects, the image scope's photos with them) closed while the demo backend and its data stay;
    // what the heap gives back is what the program held after the pages.
    w.window.reset();
    w.app.reset();
    w.container.reset();
    w.made.overrides.clear();
    w.made.preferences.reset();
    w.made.language.reset();
    w.made.images.reset();
    w.made.tokens.reset();
    w.made.organization.reset();
    w.made.pipeline.reset();
    w.made.venues.reset();
    FrameWatch::idle(100);
    const long heapWithoutProgram = heapInUseKilobytes();
    std::printf("@rss\t%d\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\n", scale, rssAfter, statusKilobytes("VmHWM:"), rssBefore,
                heapBefore, heapAfter, rssTrimmed, heapAfter - heapWithoutProgram);
    std::fflush(stdout);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The driver: each scale in its own process, then the table.

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).trimmed();
}

struct Gathered {
    // By page name, then scale: the fields of its line after the page's name and scale.
    std::map<std::string, std::map<int, QStringList>> paint;
    std::map<std::string, std::map<int, QStringList>> scroll;
    std::map<std::string, std::map<int, QStringList>> append;
    // Pages whose visit outlasted the limit: the phase and the limit in seconds.
    std::map<std::string, std::map<int, QStringList>> slow;
    std::map<int, QStringList> signIn;
    std::map<int, QStringList> offlinePass;
    std::map<int, QStringList> rss;
    std::vector<std::string> pageOrder;
};

void gather(Gathered &all, const QString &line)
{
    const QStringList f = line.split(QLatin1Char('\t'));
    if (f.size() < 3)
        return;
    const QString kind = f.at(0);
    if (kind == QStringLiteral("@signin") || kind == QStringLiteral("@rss")) {
        (kind == QStringLiteral("@signin") ? all.signIn : all.rss)[f.at(1).toInt()] = f.mid(2);
        return;
    }
    if (kind == QStringLiteral("@offlinepass")) {
        all.offlinePass[f.at(1).toInt()] = f.mid(2);
        return;
    }
    const std::string page = f.at(1).toStdString();
    const int scale = f.at(2).toInt();
    if (kind == QStringLiteral("@paint")) {
        if (std::find(all.pageOrder.begin(), all.pageOrder.end(), page) == all.pageOrder.end())
            all.pageOrder.push_back(page);
        all.paint[page][scale] = f.mid(3);
    } else if (kind == QStringLiteral("@scroll")) {
        all.scroll[page][scale] = f.mid(3);
    } else if (kind == QStringLiteral("@append")) {
        all.append[page][scale] = f.mid(3);
    }
}

const char *verdict(bool pass) { return pass ? "PASS" : "FAIL"; }

void printTable(const Gathered &all, const std::vector<int> &scales)
{
    std::printf("\nFirst paint (median of %d visits; in brackets: rows shown, against as many plain labels)\n",
                timedVisits);
    for (const std::string &page : all.pageOrder) {
        const auto &byScale = all.paint.at(page);
        std::printf("  %-28s", page.c_str());
        for (int scale : scales) {
            const auto found = byScale.find(scale);
            if (found == byScale.end()) {
                std::printf(" | %dx: -", scale);
                continue;
            }
            const QStringList &f = found->second;
            const double ms = f.at(0).toDouble();
            const double bare = f.at(1).toDouble();
            std::printf(" | %dx: %.1f ms (%s rows, %s widgets, %.1fx labels%s)", scale, ms, qPrintable(f.at(2)),
                        qPrintable(f.at(3)), bare > 0 ? ms / bare : 0.0,
                        f.at(4) == QStringLiteral("ok") ? "" : qPrintable(QStringLiteral(", ") + f.at(4)));
        }
        const auto one = byScale.find(1);
        const auto hundred = byScale.find(100);
        if (one != byScale.end() && hundred != byScale.end()) {
            const double a = one->second.at(0).toDouble();
            const double b = hundred->second.at(0).toDouble();
            const bool pass = hundred->second.at(4) == QStringLiteral("ok") && (b <= 3 * a || b <= 100);
            std::printf(" | 100x/1x %.2fx %s", a > 0 ? b / a : 0.0, verdict(pass));
        }
        std::printf("\n");
    }
    for (const auto &[page, byScale] : all.slow) {
        for (const auto &[scale, f] : byScale)
            std::printf("  %-28s %4dx: %s took longer than %s s: FAIL, left out of that scale's run\n", page.c_str(),
                        scale, qPrintable(f.value(0)), qPrintable(f.value(1)));
    }
    std::printf("\nScroll frames, 60 px a step (page median / p95 against plain labels' median / p95; goal p95 <= 16 ms)\n");
    for (const auto &[page, byScale] : all.scroll) {
        for (const auto &[scale, f] : byScale) {
            const double p95 = f.at(1).toDouble();
            if (f.at(4).toInt() == 0) {
                std::printf("  %-28s %4dx: no scrolling (%s rows fit the window)\n", page.c_str(), scale,
                            qPrintable(f.at(5)));
                continue;
            }
            std::printf("  %-28s %4dx: %.2f / %.2f ms against %.2f / %.2f ms (%s steps, %s rows) %s\n", page.c_str(),
                        scale, f.at(0).toDouble(), p95, f.at(2).toDouble(), f.at(3).toDouble(), qPrintable(f.at(4)),
                        qPrintable(f.at(5)), verdict(p95 >= 0 && p95 <= 16));
        }
    }
    std::printf("\nA further page (from the list's end brought into view to the frame showing the page)\n");
    for (const auto &[page, byScale] : all.append) {
        for (const auto &[scale, f] : byScale) {
            if (f.at(0).toInt() < 0) {
                std::printf("  %-28s %4dx: no further page\n", page.c_str(), scale);
                continue;
            }
            const double first = f.at(1).toDouble();
            const double last = f.at(3).toDouble();
            std::printf("  %-28s %4dx: %.1f ms at %s rows, %.1f ms at %s rows: %.2fx\n", page.c_str(), scale, first,
                        qPrintable(f.at(0)), last, qPrintable(f.at(2)), first > 0 ? last / first : 0.0);
        }
    }
    std::printf("\nSign-in to the first page\n");
    for (const auto &[scale, f] : all.signIn)
        std::printf("  %4dx: first %.1f ms, median of three %.1f ms (%s)\n", scale, f.at(0).toDouble(),
                    f.at(1).toDouble(), qPrintable(f.at(2)));
    if (all.signIn.count(1) && all.signIn.count(100) && all.signIn.at(1).at(0).toDouble() > 0 &&
        all.signIn.at(1).at(1).toDouble() > 0) {
        // Goal: at most 3 times the 1x figure, the first page loaded (not failed) at both scales.
        const QStringList &one = all.signIn.at(1);
        const QStringList &hundred = all.signIn.at(100);
        const bool loaded = !one.at(2).endsWith(QStringLiteral(" failed")) &&
                            !hundred.at(2).endsWith(QStringLiteral(" failed")) && hundred.at(0).toDouble() >= 0 &&
                            hundred.at(1).toDouble() >= 0;
        const double firstRatio = hundred.at(0).toDouble() / one.at(0).toDouble();
        const double medianRatio = hundred.at(1).toDouble() / one.at(1).toDouble();
        std::printf("  100x against 1x: first %.2fx %s, median %.2fx %s (goal <= 3x)\n", firstRatio,
                    verdict(loaded && firstRatio <= 3), medianRatio, verdict(loaded && medianRatio <= 3));
    }
    std::printf("\nThe offline copy's pass after the sign-ins, waited for before the pages\n");
    if (all.offlinePass.empty())
        std::printf("  not waited for: the pages were measured with it running (--offline-pass-beside)\n");
    for (const auto &[scale, f] : all.offlinePass)
        std::printf("  %4dx: %.0f ms more (%s)\n", scale, f.value(0).toDouble(), qPrintable(f.value(1)));
    std::printf("\nResident memory after visiting every page (each scale in its own process)\n");
    for (const auto &[scale, f] : all.rss)
        std::printf("  %4dx: RSS %.1f MB, peak %.1f MB (%.1f MB after sign-in, before the first page: the data in the "
                    "demo's store is in it)\n",
                    scale, f.at(0).toDouble() / 1024, f.at(1).toDouble() / 1024, f.at(2).toDouble() / 1024);
    if (all.rss.count(1) && all.rss.count(100) && all.rss.at(1).at(0).toDouble() > 0) {
        const double ratio = all.rss.at(100).at(0).toDouble() / all.rss.at(1).at(0).toDouble();
        std::printf("  100x against 1x: %.2fx %s (goal <= 1.5x)\n", ratio, verdict(ratio <= 1.5));
        // The demo backend lives in the process with its multiplied data: the growth from signed in
        // to after the last page is the client's part.
        const auto growth = [&](int scale) { return (all.rss.at(scale).at(0).toDouble() - all.rss.at(scale).at(2).toDouble()) / 1024; };
        std::printf("  grown while visiting the pages: %.1f MB at 1x, %.1f MB at 100x\n", growth(1), growth(100));
        // Of that growth, what the client's heap still holds after the last page closed (the rest is
        // memory freed that the allocator had not yet given back).
        const auto heapGrowth = [&](int scale) {
            const QStringList &f = all.rss.at(scale);
            return f.size() > 4 ? (f.at(4).toDouble() - f.at(3).toDouble()) / 1024 : -1.0;
        };
        const auto trimmedGrowth = [&](int scale) {
            const QStringList &f = all.rss.at(scale);
            return f.size() > 5 ? (f.at(5).toDouble() - f.at(2).toDouble()) / 1024 : -1.0;
        };
        std::printf("  heap still in use after the pages, against signed in: %.1f MB at 1x, %.1f MB at 100x; "
                    "grown with freed memory given back: %.1f MB at 1x, %.1f MB at 100x",
                    heapGrowth(1), heapGrowth(100), trimmedGrowth(1), trimmedGrowth(100));
        std::printf("\n");
        // The demo backend's own data grows while the pages are visited too (records it makes on
        // first use); the program's objects closed at the end give back what the program held.
        const auto programHeld = [&](int scale) {
            const QStringList &f = all.rss.at(scale);
            return f.size() > 6 ? f.at(6).toDouble() / 1024 : -1.0;
        };
        const double heldOne = programHeld(1);
        const double heldHundred = programHeld(100);
        std::printf("  held by the program after the pages (given back when its objects close, the demo backend "
                    "kept): %.1f MB at 1x, %.1f MB at 100x",
                    heldOne, heldHundred);
        if (heldOne > 0)
            std::printf(": %.2fx %s (goal <= 1.5x)", heldHundred / heldOne, verdict(heldHundred <= 1.5 * heldOne));
        std::printf("\n");
    }
}

// Runs one scale's process with `skipped` pages left out; gives the index of the page that outlasted
// the visit limit (the process ended there), or -1.
int runScaleProcess(Gathered &all, int scale, const QList<int> &skipped)
{
    QStringList arguments{QStringLiteral("--scale=%1").arg(scale), QStringLiteral("--visit-limit=%1").arg(visitLimitSeconds)};
    if (offlinePassBeside)
        arguments.append(QStringLiteral("--offline-pass-beside"));
    if (!skipped.isEmpty()) {
        QStringList numbers;
        for (int index : skipped)
            numbers.append(QString::number(index));
        arguments.append(QStringLiteral("--skip=") + numbers.join(QLatin1Char(',')));
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForStarted()) {
        std::printf("the %dx run did not start\n", scale);
        return -1;
    }
    int slow = -1;
    QByteArray pending;
    for (;;) {
        child.waitForReadyRead(1000);
        pending += child.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            std::printf("%s\n", qPrintable(line));
            std::fflush(stdout);
            if (line.startsWith(QStringLiteral("@slow\t"))) {
                const QStringList f = line.split(QLatin1Char('\t'));
                slow = f.value(1).toInt();
                all.slow[listPages()[std::size_t(slow)].name][scale] = f.mid(3);
            } else {
                gather(all, line);
            }
        }
        if (child.state() == QProcess::NotRunning && child.bytesAvailable() == 0)
            break;
    }
    if (slow < 0 && (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0))
        std::printf("the %dx run ended with %d\n", scale, child.exitCode());
    return slow;
}

// `leftOut`: pages asked (with --skip) not to be visited at any scale; the sign-in and the memory
// are still measured, so `--scales=1,100 --skip=0,...` compares the sign-in alone in one run.
int runDriver(const std::vector<int> &scales, const QSet<int> &leftOut)
{
    std::printf("load average at the start: %s\n", qPrintable(loadAverage()));
    std::fflush(stdout);
    Gathered all;
    // A page that outlasts the visit limit ends the process; the scale runs again without it, so
    // that the other pages and the memory after visiting them are measured. The larger scales
    // leave it out from the start.
    QList<int> skipped(leftOut.cbegin(), leftOut.cend());
    std::sort(skipped.begin(), skipped.end());
    for (int scale : scales) {
        for (int index : std::as_const(skipped)) {
            if (leftOut.contains(index))
                continue;
            const QStringList before = all.slow[listPages()[std::size_t(index)].name].begin()->second;
            all.slow[listPages()[std::size_t(index)].name][scale] =
                QStringList{QStringLiteral("not visited: a smaller scale's ") + before.value(0), before.value(1)};
        }
        for (int slow = runScaleProcess(all, scale, skipped); slow >= 0 && !skipped.contains(slow);
             slow = runScaleProcess(all, scale, skipped))
            skipped.append(slow);
    }
    printTable(all, scales);
    std::printf("\nload average at the end: %s\n", qPrintable(loadAverage()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int scale = 0;
    std::vector<int> scales(std::begin(defaultScales), std::end(defaultScales));
    QSet<int> skipped;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--scale=")) {
            scale = argument.mid(8).toInt();
        } else if (argument.startsWith("--scales=")) {
            scales.clear();
            for (const QByteArray &one : argument.mid(9).split(','))
                scales.push_back(one.toInt());
        } else if (argument.startsWith("--skip=")) {
            for (const QByteArray &one : argument.mid(7).split(','))
                skipped.insert(one.toInt());
        } else if (argument.startsWith("--visit-limit=")) {
            visitLimitSeconds = std::max(1, argument.mid(14).toInt());
        } else if (argument == "--offline-pass-beside") {
            offlinePassBeside = true;
        }
    }
    QApplication app(argc, argv);
    if (scale <= 0)
        return runDriver(scales, skipped);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AppTheme::apply(AppTheme::light(QStringLiteral("en")));
    AppMotion::setEnabled(false);
    FrameWatch watch;
    frames = &watch;
    app.installEventFilter(&watch);
    VisitWatchdog guard(scale);
    watchdog = &guard;
    const int code = runScale(scale, skipped);
    watchdog = nullptr;
    app.removeEventFilter(&watch);
    frames = nullptr;
    return code;
}
