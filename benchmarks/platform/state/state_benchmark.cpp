// The state container: creating, reading and disposing of many family entries, and telling many
// listeners of one change. Each is compared with the same work done without it, in this binary and
// this run: the values kept in a plain hash, and the callbacks called one by one.

#include "benchmarks/support/baseline_report.h"
#include "platform/state/providers.h"

#include <QCoreApplication>
#include <QHash>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

using namespace velmora;

namespace {

// Both the provider benchmarks and their plain hash baselines loop over this many ids and report
// items from the same number, so their per-item rates compare directly.
constexpr int entryCount = 10000;
constexpr int listenerCount = 1000;

// The Ref goes unused, so an entry depends on no other provider, and the computation is only a
// size lookup. The time measured is therefore nearly all the container's own.
const ProviderFamily<qsizetype, QString> lengthProvider{[](Ref, QString id) { return id.size(); }};

// Both listener benchmarks bump this provider: one listens to it directly, the other through
// detailProvider, which watches it.
const StateProvider<int> revisionProvider{0};
// A detail that reloads when the revision changes, as record details do after a write.
const ProviderFamily<int, int> detailProvider{[](Ref ref, int id) { return id + ref.watch(revisionProvider); }};

// Gives "venue-0" to "venue-9999", all distinct, so each id stands for its own entry. Callers
// build the list before their timed loop, which keeps string formatting out of the figures.
std::vector<QString> makeIds()
{
    std::vector<QString> ids;
    ids.reserve(entryCount);
    for (int i = 0; i < entryCount; ++i)
        ids.push_back(QStringLiteral("venue-%1").arg(i));
    return ids;
}

// A fresh container in every iteration makes each read the first for its id, so creation is timed
// together with the read.
void createAndReadFamilyEntries(benchmark::State &state)
{
    const auto ids = makeIds();
    for (auto _ : state) {
        auto container = std::make_unique<ProviderContainer>();
        qsizetype sum = 0;
        for (const QString &id : ids)
            sum += container->read(lengthProvider(id));
        // Keeps the compiler from dropping the reads as unused work. The sum is 98,890: 10 ids of
        // 7 characters, 90 of 8, 900 of 9 and 9,000 of 10.
        benchmark::DoNotOptimize(sum);
        // Destroying the entries has a benchmark of its own, so it is kept out of this one's time.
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
    // This untimed pass reads every id once, so the timed loop meets only ids that the container
    // has already been asked for.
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

// The mirror image of createAndReadFamilyEntries: filling the container is paused and only its
// destruction is timed.
void disposeContainerOfFamilyEntries(benchmark::State &state)
{
    const auto ids = makeIds();
    for (auto _ : state) {
        state.PauseTiming();
        auto container = std::make_unique<ProviderContainer>();
        for (const QString &id : ids)
            container->read(lengthProvider(id));
        state.ResumeTiming();
        // Holding the container by pointer lets its destruction be placed exactly here, after
        // timing has resumed.
        container.reset();
    }
    state.SetItemsProcessed(state.iterations() * entryCount);
}
BENCHMARK(disposeContainerOfFamilyEntries)->Unit(benchmark::kMicrosecond);

// Bumps the revision once per iteration; `subscribe(container, i, onChange)` makes listener i.
template <typename Subscribe>
void bumpRevision(benchmark::State &state, Subscribe subscribe)
{
    // The order of these locals matters: the subscriptions, declared last, are destroyed first,
    // while the container and the counter their callbacks refer to still exist.
    ProviderContainer container;
    long long heard = 0;
    std::vector<ProviderSubscription> subscriptions;
    subscriptions.reserve(listenerCount);
    for (int i = 0; i < listenerCount; ++i)
        subscriptions.push_back(subscribe(container, i, [&heard](const int &) { ++heard; }));
    // Fetched once before the loop, so that an iteration times the update and what follows from
    // it, not the lookup of the notifier.
    auto &revision = container.read(revisionProvider.notifier());
    // Adding one gives a value different from the last, so every iteration is a real change for
    // the listeners.
    for (auto _ : state)
        revision.update([](int n) { return n + 1; });
    // The count must match exactly: 500 iterations need 500,000 calls. No event loop runs here, so
    // every callback must have been made by the time its update returns. A run marked with an
    // error is left out of BaselineReport, and its ratio is then not printed.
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
    // The index picks a separate family entry for each listener, so one bump recomputes 1,000
    // values. Listener 7's value goes from 7 to 8 on the first bump.
    bumpRevision(state, [](ProviderContainer &container, int i, auto onChange) {
        return container.listen(detailProvider(i), onChange);
    });
}
BENCHMARK(rebuildAndNotifyDependents)->Unit(benchmark::kMicrosecond);

// ---- Baselines ----

using PlainCache = QHash<QString, qsizetype>;

// The value of `id` from `cache`, computed and kept on the first read, as a family entry is.
qsizetype plainRead(PlainCache &cache, const QString &id)
{
    // A hit costs one lookup; a miss adds an insert, whose returned iterator serves the final read
    // without a second find.
    auto found = cache.find(id);
    if (found == cache.end())
        found = cache.insert(id, id.size());
    return *found;
}

void plainHashCreateAndRead(benchmark::State &state)
{
    const auto ids = makeIds();
    for (auto _ : state) {
        // Allocated on the heap and not reserved in advance, so the growth of the hash is part of
        // the timed creation.
        auto cache = std::make_unique<PlainCache>();
        qsizetype sum = 0;
        for (const QString &id : ids)
            sum += plainRead(*cache, id);
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * entryCount);
}
BENCHMARK(plainHashCreateAndRead)->Unit(benchmark::kMicrosecond);

void plainHashRead(benchmark::State &state)
{
    const auto ids = makeIds();
    PlainCache cache;
    for (const QString &id : ids)
        plainRead(cache, id);
    for (auto _ : state) {
        qsizetype sum = 0;
        for (const QString &id : ids)
            sum += plainRead(cache, id);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * entryCount);
}
BENCHMARK(plainHashRead)->Unit(benchmark::kMicrosecond);

// Pauses and resumes at the same points as disposeContainerOfFamilyEntries, so both time
// destruction alone.
void plainHashDispose(benchmark::State &state)
{
    const auto ids = makeIds();
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<PlainCache>();
        for (const QString &id : ids)
            plainRead(*cache, id);
        state.ResumeTiming();
        cache.reset();
    }
    state.SetItemsProcessed(state.iterations() * entryCount);
}
BENCHMARK(plainHashDispose)->Unit(benchmark::kMicrosecond);

// The new value worked out once per listener (as each dependent rebuilds) and handed to each
// listener's callback.
void plainCallbacks(benchmark::State &state)
{
    long long heard = 0;
    int revision = 0;
    // Copies of one callable, all counting into the same variable. std::function keeps each call
    // indirect.
    std::vector<std::function<void(const int &)>> callbacks(listenerCount, [&heard](const int &) { ++heard; });
    for (auto _ : state) {
        ++revision;
        for (int i = 0; i < listenerCount; ++i) {
            // The same sum detailProvider computes: listener 7 gets 8 in the first iteration.
            const int value = i + revision;
            callbacks[std::size_t(i)](value);
        }
    }
    if (heard != state.iterations() * listenerCount)
        state.SkipWithError("a callback was not called");
    state.SetItemsProcessed(state.iterations() * listenerCount);
}
BENCHMARK(plainCallbacks)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so whatever remains is a mistyped or
    // foreign argument and ends the program before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    velmora::bench::BaselineReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    // The names are looked up as text and must equal those of the registered functions. If either
    // has no result, for example because of a filter, the line is silently left out.
    report.printRatio("making and reading family entries against a plain hash", "createAndReadFamilyEntries",
                      "plainHashCreateAndRead");
    report.printRatio("reading family entries against a plain hash", "readExistingFamilyEntries", "plainHashRead");
    report.printRatio("disposing of family entries against a plain hash", "disposeContainerOfFamilyEntries",
                      "plainHashDispose");
    // Both listener benchmarks are set against the same baseline, so their two ratios can also be
    // compared with each other.
    report.printRatio("telling listeners against calling callbacks", "notifyListeners", "plainCallbacks");
    report.printRatio("rebuilding dependents against calling callbacks", "rebuildAndNotifyDependents",
                      "plainCallbacks");
    benchmark::Shutdown();
    return 0;
}
