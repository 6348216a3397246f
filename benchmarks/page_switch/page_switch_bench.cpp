// What a click costs: the real program (its root view, the signed-in frame, the router) on the
// demo data at 1× and 100×, each scale in a process of its own (the program starts itself with
// `--scale=N` for each and passes its other arguments on).
//
// In each scale's process the demo member is signed in, then for every module page the sidebar
// shows and for a booking's page:
//  - the click: a press and a release on the module's sidebar tile (on the first booking card of
//    the bookings list for a booking's page), timed until the end of the first frame of the
//    program's window that shows the new page with its content: every list and loading view on
//    it shows what it loaded (its rows, its empty view or its failure), none its loading state;
//  - the bare switch, alternately in the same iteration: a window of the same size holding a
//    `QStackedWidget`, a new page of 30 rows (a label and a button each) made, added and made
//    current, the page before deleted, timed until the end of that window's first frame.
// Before each timed click the program is taken (untimed) to another page, as a person comes from
// somewhere else. A module page is kept when it is left (router_view.h), so only the first click
// to it builds it: before that first click every kept page is dropped (untimed), and the first
// click is reported apart ("first_ms", "first_ratio" against the median bare switch; "first_built"
// is 1 when it did build the page). The other clicks show the kept page again (a booking's page is
// never kept: each of its clicks builds it). Each page's benchmark reports the medians of the
// clicks after the first ("page_ms", "bare_ms") and their ratio, which the goal is judged on;
// after the table every ratio is printed against its goal (≤ 3× at 1×, ≤ 4× at 100×), the first
// click's beside it.
// The clicks are timed once the offline copy's pass begun by the sign-in has ended (the demo
// gathers the snapshot on the UI thread; --offline-pass-beside times them beside it).

#include "app/di/composition_root.h"
#include "app/velmora_events_app.h"
#include "benchmarks/support/alternate.h"
#include "benchmarks/support/baseline_report.h"
#include "benchmarks/support/demo_scale.h"
#include "benchmarks/support/frame_watch.h"
#include "core/storage.h"
#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/bookings/presentation/booking_card.h"
#include "features/bookings/presentation/bookings_page.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_nav_tile.h"
#include "kit/design_system/app_theme.h"
#include "kit/media/image_sources.h"
#include "kit/media/transport_images.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"
#include "network/offline/offline_sync.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router_view.h"
#include "shell/app_shell.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace velmora;
using bench::FrameWatch;

namespace {

constexpr int windowWidth = 1280;
constexpr int windowHeight = 900;
constexpr int bareRows = 30;
constexpr int clicksPerPage = 10;
constexpr int frameTimeoutMs = 20000;

FrameWatch *frames = nullptr;
int runScale = 1;
// Whether the clicks are timed while the offline copy's first pass still runs (--offline-pass-beside)
// rather than after it has ended.
bool offlinePassBeside = false;

QCoro::Task<std::shared_ptr<Preferences>> storedPreferences(std::shared_ptr<Preferences> stored)
{
    co_return stored;
}

// The program's objects over a demo backend holding its business `scale` times, bound as the
// program binds them, and its root view at a wide window's size (the full sidebar beside the page).
struct Program {
    std::shared_ptr<demo::DemoBackend> backend = std::make_shared<demo::DemoBackend>();
    Composition made;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<VelmoraEventsApp> view;

    explicit Program(int scale)
    {
        bench::multiplyDemoData(*backend, scale);
        auto preferences = std::make_shared<InMemoryPreferences>();
        preferences->setValue(AppConfig::compiled().storageKeys.locale(), QStringLiteral("en"));
        StartupPlatform platform;
        platform.openPreferences = [stored = std::shared_ptr<Preferences>(preferences)] {
            return storedPreferences(stored);
        };
        platform.secureStorage = std::make_shared<InMemorySecureStorage>();
        platform.transport = backend;
        platform.images = std::make_shared<TransportImageResolver>(backend, demo::demoMediaHost());
        made = QCoro::waitFor(composeObjects(AppConfig::compiled(), platform));
        container = std::make_unique<ProviderContainer>(providerBindings(made));
        view = std::make_unique<VelmoraEventsApp>(*container);
        view->resize(windowWidth, windowHeight);
        view->show();
    }
    ~Program()
    {
        view.reset();
        container.reset();
    }

    QString location() const { return view->router().state().location(); }
    AppShell *shell() const { return qobject_cast<AppShell *>(view->routerView()->currentShell()); }
    QWidget *page() const { return view->routerView()->currentPage(); }
};

Program *program = nullptr;

// Whether `page` shows what it is there for: shown, and none of its lists or loading views still
// loading (a view hidden inside it does not count).
bool showsContent(QWidget *page)
{
    if (!page || !page->isVisible())
        return false;
    for (const PagedListView *list : page->findChildren<PagedListView *>()) {
        if (list->isVisible() && list->shown() == PagedListView::Shown::loading)
            return false;
    }
    for (const AsyncView *async : page->findChildren<AsyncView *>()) {
        if (async->isVisible() && async->shown() == AsyncView::Shown::loading)
            return false;
    }
    return true;
}

// A press and a release of the left button in the middle of `target`, as the window hands them on.
void click(QWidget *target)
{
    const QPointF local(target->width() / 2.0, target->height() / 2.0);
    const QPointF global = target->mapToGlobal(local);
    const QPointF inWindow = target->window()->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonPress, local, inWindow, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, inWindow, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Clicks `target` and gives the ms until the end of the first frame of the program's window in
// which `arrived()` holds and the current page shows its content; -1 when none came.
double clickToContent(QWidget *target, const std::function<bool()> &arrived)
{
    const qint64 start = frames->now();
    click(target);
    const qint64 end = frames->untilFrame(
        program->view.get(), [&arrived] { return arrived() && showsContent(program->page()); }, frameTimeoutMs);
    return end < 0 ? -1 : double(end - start) / 1e6;
}

AppNavTile *tileOf(AppModule module)
{
    AppShell *shell = program->shell();
    AppNavTile *tile = shell ? shell->sidebar()->tile(module) : nullptr;
    if (tile)
        tile->revealInScrollArea(false);
    return tile;
}

// Takes the program to `module`'s page by its tile and waits for its content (untimed).
bool openModule(AppModule module)
{
    const QString path = module.path();
    if (program->location() == path)
        return showsContent(program->page());
    AppNavTile *tile = tileOf(module);
    if (!tile)
        return false;
    const bool arrived = clickToContent(tile, [path] { return program->location() == path; }) >= 0;
    FrameWatch::idle(20); // the page before deleted, late answers handled
    return arrived;
}

// ---------------------------------------------------------------------------------------------
// The bare switch.

class BareSwitch {
public:
    BareSwitch()
    {
        m_window.resize(windowWidth, windowHeight);
        auto *layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_stack = new QStackedWidget;
        layout->addWidget(m_stack);
        m_stack->addWidget(makePage());
        m_window.show();
        frames->untilFrame(&m_window, [] { return true; }, frameTimeoutMs);
    }

    // A new page made current in place of the one before; ms to the end of its first frame.
    double once()
    {
        const qint64 start = frames->now();
        QWidget *before = m_stack->currentWidget();
        QWidget *page = makePage();
        m_stack->addWidget(page);
        m_stack->setCurrentWidget(page);
        m_stack->removeWidget(before);
        before->deleteLater();
        const qint64 end = frames->untilFrame(&m_window, [] { return true; }, frameTimeoutMs);
        return end < 0 ? -1 : double(end - start) / 1e6;
    }

private:
    static QWidget *makePage()
    {
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        for (int i = 0; i < bareRows; ++i) {
            auto *row = new QHBoxLayout;
            row->addWidget(new QLabel(QStringLiteral("Row %1 of the page").arg(i + 1)), 1);
            row->addWidget(new QPushButton(QStringLiteral("Open")));
            column->addLayout(row);
        }
        column->addStretch();
        return page;
    }

    QWidget m_window;
    QStackedWidget *m_stack = nullptr;
};

BareSwitch *bare = nullptr;

// ---------------------------------------------------------------------------------------------
// The benchmarks.

// Every page the program has shown, to tell a page built by a click from one shown again.
std::vector<QPointer<QWidget>> seenPages;

bool seenBefore(QWidget *page)
{
    const bool seen = std::find(seenPages.begin(), seenPages.end(), page) != seenPages.end();
    if (!seen)
        seenPages.emplace_back(page);
    return seen;
}

// Alternately: the click timed (after `prepare`, untimed) and a bare switch. An iteration whose
// click never reached the content ends the benchmark with an error. Before the first click the
// kept pages are dropped, so that it builds its page.
void timeClicks(benchmark::State &state, const std::function<bool()> &prepare,
                const std::function<QWidget *()> &target, const std::function<bool()> &arrived)
{
    std::vector<double> pageMs;
    std::vector<double> bareMs;
    bool firstBuilt = false;
    for (auto _ : state) {
        const bool first = pageMs.empty();
        const bool prepared = prepare();
        if (first) {
            program->view->router().dropKeptPages();
            FrameWatch::idle(20);
        }
        QWidget *clicked = prepared ? target() : nullptr;
        const double ms = clicked ? clickToContent(clicked, arrived) : -1;
        if (ms < 0) {
            state.SkipWithError("the page never showed its content");
            break;
        }
        if (first)
            firstBuilt = !seenBefore(program->page());
        else
            seenBefore(program->page());
        FrameWatch::idle(20);
        const double bareOnce = bare->once();
        pageMs.push_back(ms);
        bareMs.push_back(bareOnce);
        state.SetIterationTime(ms / 1e3);
        FrameWatch::idle(10);
    }
    if (pageMs.empty())
        return;
    const double base = bench::medianOf(bareMs);
    const std::vector<double> again(pageMs.begin() + 1, pageMs.end());
    const double page = again.empty() ? pageMs.front() : bench::medianOf(again);
    state.counters["page_ms"] = page;
    state.counters["bare_ms"] = base;
    state.counters["ratio"] = base > 0 ? page / base : 0;
    state.counters["first_ms"] = pageMs.front();
    state.counters["first_ratio"] = base > 0 ? pageMs.front() / base : 0;
    state.counters["first_built"] = firstBuilt ? 1 : 0;
    if (QWidget *shown = program->page())
        state.counters["widgets"] = double(shown->findChildren<QWidget *>().size());
}

void BM_ModuleClick(benchmark::State &state, AppModule module)
{
    // Comes from the dashboard (the dashboard itself from the calendar).
    const AppModule from = module == AppModule::dashboard ? AppModule(AppModule::calendar) : AppModule(AppModule::dashboard);
    const QString path = module.path();
    timeClicks(
        state, [from] { return openModule(from); }, [module]() -> QWidget * { return tileOf(module); },
        [path] { return program->location() == path; });
}

BookingCard *firstBookingCard()
{
    auto *list = qobject_cast<BookingsPage *>(program->page());
    if (!list || list->cards().isEmpty())
        return nullptr;
    return list->cards().first();
}

void BM_BookingClick(benchmark::State &state)
{
    timeClicks(
        state, [] { return openModule(AppModule::bookings); }, [] { return firstBookingCard(); },
        [] { return program->location().startsWith(QStringLiteral("/bookings/")); });
}

bool signIn()
{
    const QJsonObject member = program->backend->members().first();
    const SignInCredentials credentials{member.value(QStringLiteral("email")).toString(),
                                        member.value(QStringLiteral("password")).toString(), true};
    fireAndForget(program->container->read(authControllerProvider.notifier()).signIn(credentials), "signing in");
    return frames->untilFrame(
               program->view.get(),
               [] { return program->shell() && program->location() != QStringLiteral("/") && showsContent(program->page()); },
               60000) >= 0;
}

std::string benchmarkName(const QString &page) { return QStringLiteral("click/%1x/%2").arg(runScale).arg(page).toStdString(); }

// The name a benchmark's runs are reported under.
std::string runName(const std::string &name)
{
    return name + "/iterations:" + std::to_string(clicksPerPage) + "/manual_time";
}

// The pages measured, by benchmark name, in order.
std::vector<std::string> registerClicks()
{
    std::vector<std::string> names;
    AppShell *shell = program->shell();
    for (const AppModule module : AppModule::available()) {
        if (!shell->sidebar()->tile(module))
            continue;
        names.push_back(benchmarkName(module.name()));
        benchmark::RegisterBenchmark(names.back().c_str(), BM_ModuleClick, module)
            ->UseManualTime()
            ->Iterations(clicksPerPage)
            ->Unit(benchmark::kMillisecond);
    }
    names.push_back(benchmarkName(QStringLiteral("booking")));
    benchmark::RegisterBenchmark(names.back().c_str(), BM_BookingClick)
        ->UseManualTime()
        ->Iterations(clicksPerPage)
        ->Unit(benchmark::kMillisecond);
    return names;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QStringLiteral("unknown");
}

int runOneScale(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AppTheme::apply(AppTheme::light(QStringLiteral("en")));
    AppMotion::setEnabled(false);
    FrameWatch watch;
    frames = &watch;
    qApp->installEventFilter(&watch);
    int code = 0;
    {
        Program made(runScale);
        program = &made;
        BareSwitch switcher;
        bare = &switcher;
        if (!signIn()) {
            std::printf("%dx: the sign-in never showed the first page\n", runScale);
            code = 1;
        } else {
            // The demo answers on the UI thread, so the offline copy's pass begun by the sign-in (the
            // whole snapshot gathered a step at a time between frames: tens of seconds at 100x) would
            // sit inside the clicks timed below. A server does that work on its own machine: the
            // clicks are timed once the pass has ended, unless --offline-pass-beside asks otherwise.
            if (!offlinePassBeside) {
                const qint64 passStart = frames->now();
                const Result<Unit> pass = QCoro::waitFor(program->made.offlineSync->sync());
                std::printf("%dx: the offline copy's pass after the sign-in ended %.0f ms later%s\n", runScale,
                            double(frames->now() - passStart) / 1e6, pass.isOk() ? "" : " (failed)");
            }
            std::printf("%dx: load average before the clicks: %s\n", runScale, qPrintable(loadAverage()));
            const std::vector<std::string> names = registerClicks();
            benchmark::Initialize(&argc, argv);
            bench::BaselineReport report;
            benchmark::RunSpecifiedBenchmarks(&report);
            const double goal = runScale >= 100 ? 4 : 3;
            std::printf("\nFirst frame after the click against a bare page switch at %dx (goal <= %.0fx, judged on the"
                        " median of the clicks after the first; the first click, which builds the page, beside it):\n",
                        runScale, goal);
            for (const std::string &page : names) {
                const std::string name = runName(page);
                const std::optional<double> ratio = report.counter(name, "ratio");
                if (!ratio)
                    continue;
                std::printf("  %-24s %7.2f ms / %5.2f ms = %5.2fx %s   first %7.2f ms = %5.2fx (%s)\n", page.c_str(),
                            report.counter(name, "page_ms").value_or(0), report.counter(name, "bare_ms").value_or(0),
                            *ratio, *ratio <= goal ? "PASS" : "FAIL", report.counter(name, "first_ms").value_or(0),
                            report.counter(name, "first_ratio").value_or(0),
                            report.counter(name, "first_built").value_or(0) > 0 ? "built" : "shown again");
            }
            std::printf("%dx: load average after the clicks: %s\n", runScale, qPrintable(loadAverage()));
            benchmark::Shutdown();
        }
        bare = nullptr;
        program = nullptr;
    }
    qApp->removeEventFilter(&watch);
    frames = nullptr;
    return code;
}

// Runs each scale in a process of its own, with the other arguments passed on.
int runScales(const QList<int> &scales, const QStringList &passed)
{
    int code = 0;
    for (int scale : scales) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--scale=%1").arg(scale)} + passed);
        if (!child.waitForStarted() || !child.waitForFinished(-1) || child.exitCode() != 0) {
            std::printf("the %dx run failed (%d)\n", scale, child.exitCode());
            code = 1;
        }
        std::fflush(stdout);
    }
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QList<int> scales{1, 100};
    QStringList passed;
    std::vector<char *> kept{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--scale=")) {
            runScale = argument.mid(8).toInt();
        } else if (argument.startsWith("--scales=")) {
            scales.clear();
            for (const QByteArray &one : argument.mid(9).split(','))
                scales.append(one.toInt());
        } else if (argument == "--offline-pass-beside") {
            offlinePassBeside = true;
            passed.append(QString::fromLocal8Bit(argument));
        } else {
            passed.append(QString::fromLocal8Bit(argument));
            kept.push_back(argv[i]);
        }
    }
    int keptCount = int(kept.size());
    QApplication app(keptCount, kept.data());
    const bool driver = std::none_of(argv + 1, argv + argc, [](const char *a) { return QByteArray(a).startsWith("--scale="); });
    if (driver)
        return runScales(scales, passed);
    return runOneScale(keptCount, kept.data());
}
