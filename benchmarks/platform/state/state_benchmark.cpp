// The state container's baseline: creating and reading many family entries, and telling many
// listeners of one change.

#include "platform/state/providers.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vector>

using namespace velmora;

namespace {

constexpr int entryCount = 10000;
constexpr int listenerCount = 1000;

const ProviderFamily<qsizetype, QString> lengthProvider{[](Ref, QString id) { return id.size(); }};

const StateProvider<int> revisionProvider{0};
// A detail that reloads when the revision changes, as record details do after a write.
const ProviderFamily<int, int> detailProvider{[](Ref ref, int id) { return id + ref.watch(revisionProvider); }};

std::vector<QString> makeIds()
{
    std::vector<QString> ids;
    ids.reserve(entryCount);
    for (int i = 0; i < entryCount; ++i)
        ids.push_back(QStringLiteral("venue-%1").arg(i));
    return ids;
}

void createAndReadFamilyEntries(benchmark::State &state)
{
    const auto ids = makeIds();
    for (auto _ : state) {
        auto container = std::make_unique<ProviderContainer>();
        qsizetype sum = 0;
        for (const QString &id : ids)
            sum += container->read(lengthProvider(id));
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        container.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * entryCount);
}
BENCHMARK(createAndReadFamilyEntries)->Unit(benchmark::kMicrosecond);

void readExistingFamilyEntries(benchmark::State &state)
{
    const auto ids = makeIds();
    ProviderContainer container;
    for (const QString &id : ids)
        container.read(lengthProvider(id));
    for (auto _ : state) {
        qsizetype sum = 0;
        for (const QString &id : ids)
            sum += container.read(lengthProvider(id));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * entryCount);
}
BENCHMARK(readExistingFamilyEntries)->Unit(benchmark::kMicrosecond);

void disposeContainerOfFamilyEntries(benchmark::State &state)
{
    const auto ids = makeIds();
    for (auto _ : state) {
        state.PauseTiming();
        auto container = std::make_unique<ProviderContainer>();
        for (const QString &id : ids)
            container->read(lengthProvider(id));
        state.ResumeTiming();
        container.reset();
    }
    state.SetItemsProcessed(state.iterations() * entryCount);
}
BENCHMARK(disposeContainerOfFamilyEntries)->Unit(benchmark::kMicrosecond);

// Bumps the revision once per iteration; `subscribe(container, i, onChange)` makes listener i.
template <typename Subscribe>
void bumpRevision(benchmark::State &state, Subscribe subscribe)
{
    ProviderContainer container;
    long long heard = 0;
    std::vector<ProviderSubscription> subscriptions;
    subscriptions.reserve(listenerCount);
    for (int i = 0; i < listenerCount; ++i)
        subscriptions.push_back(subscribe(container, i, [&heard](const int &) { ++heard; }));
    auto &revision = container.read(revisionProvider.notifier());
    for (auto _ : state)
        revision.update([](int n) { return n + 1; });
    if (heard != state.iterations() * listenerCount)
        state.SkipWithError("a listener was not told");
    state.SetItemsProcessed(state.iterations() * listenerCount);
}

// One change heard by 1,000 listeners of the provider itself.
void notifyListeners(benchmark::State &state)
{
    bumpRevision(state, [](ProviderContainer &container, int, auto onChange) {
        return container.listen(revisionProvider, onChange);
    });
}
BENCHMARK(notifyListeners)->Unit(benchmark::kMicrosecond);

// One change that rebuilds 1,000 watching providers, each shown by one listener.
void rebuildAndNotifyDependents(benchmark::State &state)
{
    bumpRevision(state, [](ProviderContainer &container, int i, auto onChange) {
        return container.listen(detailProvider(i), onChange);
    });
}
BENCHMARK(rebuildAndNotifyDependents)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
