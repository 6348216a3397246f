// The list pages on the demo data multiplied: the halls tab of the venue with the most halls, the
// resources page and the stock page, each made, loaded from the demo backend and painted once
// (`BM_HallsTab/<scale>` and so on, scale 1, 10 or 100). Beside each, in the same run, its baseline:
// a scroll area of as many plain labels as the page has rows, made and painted
// (`BM_BareHalls/<scale>` ...). After the table: each page against its baseline and each scale
// against 1×, then the resident memory after visiting the three pages at each scale.
//
// The data is multiplied in the demo's store before the first request: halls, catalog items (and
// with them resources), resource holds and repairs, stock items and their movements are copied
// `scale - 1` times with new ids; a copy's references to other copied records point to the copies
// of the same round, its venue stays the same (one venue gets `scale` times its halls and stock).

#include "app/di/app_bindings.h"
#include "benchmarks/support/baseline_report.h"
#include "core/storage.h"
#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_images.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/halls/presentation/venue_halls_section.h"
#include "features/inventory/presentation/inventory_page.h"
#include "features/resources/presentation/resources_page.h"
#include "kit/design_system/app_theme.h"
#include "kit/media/image_sources.h"
#include "kit/widgets/async_views.h"
#include "network/api_pipeline.h"
#include "network/guard.h"
#include "network/security/token_store.h"
#include "platform/state/view_binding.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace velmora;

namespace {

constexpr int scales[] = {1, 10, 100};

// The collections multiplied, and the collections whose ids their records may name.
const demo::DemoCollection multiplied[] = {
    demo::collections::halls,         demo::collections::catalogItems,         demo::collections::resources,
    demo::collections::stockItems,    demo::collections::stockMovements,       demo::collections::resourceReservations,
    demo::collections::resourceMaintenance};

QString copyId(const QString &id, int round) { return id + QStringLiteral("-x%1").arg(round); }

QJsonValue renamed(const QJsonValue &value, const QSet<QString> &ids, int round)
{
    if (value.isString() && ids.contains(value.toString()))
        return copyId(value.toString(), round);
    if (value.isArray()) {
        QJsonArray list;
        for (const QJsonValue &item : value.toArray())
            list.append(renamed(item, ids, round));
        return list;
    }
    return value;
}

void multiply(demo::DemoStore &store, int scale)
{
    QSet<QString> ids;
    for (const demo::DemoCollection &collection : multiplied) {
        for (const QJsonObject &record : store.collection(QLatin1String(collection.name)))
            ids.insert(record.value(QStringLiteral("id")).toString());
    }
    for (const demo::DemoCollection &collection : multiplied) {
        QList<QJsonObject> &records = store.collection(QLatin1String(collection.name));
        const QList<QJsonObject> seeded = records;
        records.reserve(seeded.size() * scale);
        for (int round = 1; round < scale; ++round) {
            for (const QJsonObject &record : seeded) {
                QJsonObject copy;
                for (auto it = record.begin(); it != record.end(); ++it)
                    copy.insert(it.key(), renamed(it.value(), ids, round));
                records.append(copy);
            }
        }
    }
}

// The program's objects over a demo backend holding the data `scale` times, the demo member signed
// in, and a window that provides the container and the images.
struct World {
    std::shared_ptr<demo::DemoBackend> backend = std::make_shared<demo::DemoBackend>();
    Composition made;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;
    QString busiestVenue;
    int hallRows = 0;
    int resourceRows = 0;
    int stockRows = 0;

    explicit World(int scale)
    {
        demo::DemoStore &store = backend->store();
        multiply(store, scale);
        QHash<QString, int> hallsOf;
        for (const QJsonObject &hall : store.collection(QStringLiteral("halls")))
            ++hallsOf[hall.value(QStringLiteral("venue_id")).toString()];
        for (auto it = hallsOf.cbegin(); it != hallsOf.cend(); ++it) {
            if (it.value() > hallRows) {
                hallRows = it.value();
                busiestVenue = it.key();
            }
        }
        // The resources and stock pages show the first venue's, the one chosen when none is stored.
        const QString firstVenue = store.collection(QStringLiteral("venues")).first().value(QStringLiteral("id")).toString();
        for (const QJsonObject &item : store.collection(QStringLiteral("catalog_items"))) {
            if (item.value(QStringLiteral("venue_id")).toString() == firstVenue && item.value(QStringLiteral("kind")).toInt() == 4)
                ++resourceRows;  // equipment
        }
        for (const QJsonObject &item : store.collection(QStringLiteral("stock_items")))
            stockRows += item.value(QStringLiteral("venue_id")).toString() == firstVenue ? 1 : 0;

        StartupPlatform platform;
        auto preferences = std::make_shared<InMemoryPreferences>();
        preferences->setValue(AppConfig::compiled().storageKeys.locale(), QStringLiteral("en"));
        const std::shared_ptr<Preferences> stored = preferences;
        // The std::function holding this lambda is kept by `platform` until the task ends.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines)
        platform.openPreferences = [stored]() -> QCoro::Task<std::shared_ptr<Preferences>> { co_return stored; };
        platform.secureStorage = std::make_shared<InMemorySecureStorage>();
        platform.transport = backend;
        platform.images = std::make_shared<demo::DemoImageResolver>(backend);
        made = QCoro::waitFor(composeObjects(AppConfig::compiled(), platform));
        signIn();
        made.organization->setCurrency(Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2});
        made.organization->setTimeZone(QStringLiteral("Asia/Riyadh"));

        std::vector<Override> rows = bindingRows(made, ProgramServices{});
        rows.push_back(sessionProvider.overrideWithValue(std::optional<AuthSession>(session())));
        container = std::make_unique<ProviderContainer>(std::move(rows));
        window = std::make_unique<QWidget>();
        window->resize(1280, 900);
        window->show();
        provideContainer(window.get(), *container);
        ImageVariants variants;
        variants.enabled = false;  // the demo's photos are not on the resizing host
        ImageSources::provide(window.get(), made.images, variants);
    }
    ~World()
    {
        window.reset();
        container.reset();
    }

    void signIn()
    {
        const QJsonObject member = backend->members().first();
        const QJsonObject body{{"email", member.value("email")},
                               {"password", member.value("password")},
                               {"remember_me", true},
                               {"device_id_hash", QString(64, QLatin1Char('a'))}};
        const Result<ApiResponse> answer = QCoro::waitFor(
            guard(made.pipeline->api()->post(QStringLiteral("/auth/login"), body, {}, RequestAccess::anonymous)));
        if (!answer.isOk())
            qFatal("The demo member could not sign in.");
        const QJsonObject data = answer.value().data().toObject();
        QCoro::waitFor(made.tokens->save(data.value("access_token").toString(), data.value("refresh_token").toString()));
    }

    static AuthSession session()
    {
        AuthSession session;
        session.user.id = QStringLiteral("usr-demo");
        session.user.firstName = QStringLiteral("Sara");
        Organization organization;
        organization.id = QStringLiteral("org-demo");
        organization.name = QStringLiteral("Al Noor Event Halls");
        organization.currency = Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
        session.organization = organization;
        session.role = UserRole::owner;
        return session;
    }
};

// Made on first use, gone before the application is.
std::map<int, std::unique_ptr<World>> worlds;

World &world(int scale)
{
    std::unique_ptr<World> &made = worlds[scale];
    if (!made)
        made = std::make_unique<World>(scale);
    return *made;
}

// Runs the event loop until `page` shows no loading view and has made no widget for a few passes
// (the demo answers in a later step of the loop), then paints it once.
void settleAndPaint(QWidget *page)
{
    int still = 0;
    qsizetype widgets = -1;
    for (int pass = 0; pass < 20000 && still < 8; ++pass) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const QList<QWidget *> made = page->findChildren<QWidget *>();
        const bool loading = std::any_of(made.cbegin(), made.cend(), [](QWidget *widget) {
            return widget->isVisible() && qobject_cast<AppLoadingView *>(widget) != nullptr;
        });
        still = !loading && made.size() == widgets ? still + 1 : 0;
        widgets = made.size();
    }
    benchmark::DoNotOptimize(page->grab());
}

template <typename MakePage>
void visit(benchmark::State &state, MakePage makePage, int rows)
{
    World &w = world(int(state.range(0)));
    // One visit first: the first requests of a world seed the demo's bookings and warm its caches.
    QWidget *first = makePage(w);
    first->resize(w.window->size());
    first->show();
    settleAndPaint(first);
    delete first;
    QCoreApplication::processEvents();
    qsizetype widgets = 0;
    for (auto _ : state) {
        QWidget *page = makePage(w);
        page->resize(w.window->size());
        page->show();
        settleAndPaint(page);
        widgets = page->findChildren<QWidget *>().size();
        state.PauseTiming();
        delete page;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["widgets"] = double(widgets);
}

// The halls tab as the venue page holds it: in a scroll area the size of the window.
QWidget *hallsTabOf(World &at)
{
    auto *scroll = new QScrollArea(at.window.get());
    scroll->setWidgetResizable(true);
    scroll->setWidget(new VenueHallsSection(at.busiestVenue));
    return scroll;
}

void BM_HallsTab(benchmark::State &state)
{
    World &w = world(int(state.range(0)));
    visit(state, hallsTabOf, w.hallRows);
}
void BM_ResourcesPage(benchmark::State &state)
{
    World &w = world(int(state.range(0)));
    visit(state, [](World &at) -> QWidget * { return new ResourcesPage([](const QString &) {}, at.window.get()); },
          w.resourceRows);
}
void BM_StockPage(benchmark::State &state)
{
    World &w = world(int(state.range(0)));
    visit(state, [](World &at) -> QWidget * { return new InventoryPage(at.window.get()); }, w.stockRows);
}

// The baseline: a scroll area of `count` plain labels in a column, made, shown and painted.
void bareLabels(benchmark::State &state, int count)
{
    World &w = world(int(state.range(0)));
    for (auto _ : state) {
        auto *area = new QScrollArea(w.window.get());
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        for (int i = 0; i < count; ++i)
            layout->addWidget(new QLabel(QStringLiteral("Row %1 of the list").arg(i)));
        area->setWidget(column);
        area->setWidgetResizable(true);
        area->resize(w.window->size());
        area->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(area->grab());
        state.PauseTiming();
        delete area;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(count);
}
void BM_BareHalls(benchmark::State &state) { bareLabels(state, world(int(state.range(0))).hallRows); }
void BM_BareResources(benchmark::State &state) { bareLabels(state, world(int(state.range(0))).resourceRows); }
void BM_BareStock(benchmark::State &state) { bareLabels(state, world(int(state.range(0))).stockRows); }

void scaleArgs(benchmark::internal::Benchmark *b)
{
    for (int scale : scales)
        b->Arg(scale);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_HallsTab)->Apply(scaleArgs);
BENCHMARK(BM_BareHalls)->Apply(scaleArgs);
BENCHMARK(BM_ResourcesPage)->Apply(scaleArgs);
BENCHMARK(BM_BareResources)->Apply(scaleArgs);
BENCHMARK(BM_StockPage)->Apply(scaleArgs);
BENCHMARK(BM_BareStock)->Apply(scaleArgs);

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AppTheme::apply(AppTheme::light(QStringLiteral("en")));
    benchmark::Initialize(&argc, argv);
    velmora::bench::BaselineReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    for (int scale : scales) {
        const std::string at = "/" + std::to_string(scale) + "/real_time";
        const std::string label = std::to_string(scale) + "x";
        report.printRatio(("halls tab against plain labels, " + label).c_str(), "BM_HallsTab" + at, "BM_BareHalls" + at);
        report.printRatio(("resources against plain labels, " + label).c_str(), "BM_ResourcesPage" + at,
                          "BM_BareResources" + at);
        report.printRatio(("stock against plain labels, " + label).c_str(), "BM_StockPage" + at, "BM_BareStock" + at);
    }
    for (const char *page : {"BM_HallsTab", "BM_ResourcesPage", "BM_StockPage"}) {
        report.printRatio((std::string(page) + " at 100x against 1x").c_str(), std::string(page) + "/100/real_time",
                          std::string(page) + "/1/real_time");
    }
    // Memory: a fresh visit of the three pages at each scale, after the timed runs.
    for (int scale : scales) {
        World &w = world(scale);
        const long before = residentKilobytes();
        for (QWidget *page : std::initializer_list<QWidget *>{hallsTabOf(w),
                                                              new ResourcesPage([](const QString &) {}, w.window.get()),
                                                              new InventoryPage(w.window.get())}) {
            page->resize(w.window->size());
            page->show();
            settleAndPaint(page);
            delete page;
            QCoreApplication::processEvents();
        }
        std::printf("RSS after visiting the halls tab, resources and stock at %dx: %.1f MB (%+.1f MB for the visit)\n",
                    scale, double(residentKilobytes()) / 1024.0, double(residentKilobytes() - before) / 1024.0);
    }
    std::fflush(stdout);
    worlds.clear();
    benchmark::Shutdown();
    return 0;
}
