// Requests through the program's whole request pipeline (language, build and authorization
// interceptors, the envelope read) against the in-process demo backend, so no network is
// involved. Compared with the demo transport alone, the difference is the chain's added latency
// per request. The program prints both, measured in the same run: requests a second through the
// chain, and the microseconds it adds to the transport alone.

#include "benchmarks/support/baseline_report.h"
#include "demo_backend/demo_backend.h"
#include "network/api_pipeline.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonObject>

using namespace velmora;
using namespace velmora::demo;

namespace {

// Runs the event loop until `done` is set.
void runUntil(const bool &done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

template <typename T>
QCoro::Task<void> markDone(QCoro::Task<T> task, bool *done, int *failures)
{
    try {
        co_await task;
    } catch (...) {
        *failures += 1;
    }
    *done = true;
}

// A signed-in pipeline over a demo backend, built as the program builds it.
struct SignedInPipeline {
    std::shared_ptr<DemoBackend> backend = std::make_shared<DemoBackend>();
    std::shared_ptr<TokenStore> tokens = std::make_shared<TokenStore>(
        std::make_shared<const SecureRefreshTokenStorage>(std::make_shared<InMemorySecureStorage>(), StorageKeys()));
    ApiPipeline pipeline{ApiPipelineInputs{
        apiBaseOptions(QStringLiteral("https://demo.velmora.invalid/functions/v1/api"), QStringLiteral("eu-central-1")),
        backend, [] { return QStringLiteral("en"); }, InstalledApp{StorePlatform::windows, 57, QStringLiteral("1.0.6")},
        tokens}};

    SignedInPipeline()
    {
        const QString memberId = QStringLiteral("usr-demo-owner");
        const DemoTokens issued = backend->sessions().signIn(memberId);
        bool done = false;
        int failures = 0;
        markDone(tokens->save(issued.accessToken, issued.refreshToken), &done, &failures);
        runUntil(done);
    }
};

void BM_DemoTransportAlone(benchmark::State &state)
{
    SignedInPipeline net;
    HttpRequest request = net.pipeline.mainClient()->request("GET", QStringLiteral("/auth/me"));
    request.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *net.tokens->accessToken());
    for (auto _ : state) {
        bool done = false;
        int failures = 0;
        markDone(net.backend->send(request), &done, &failures);
        runUntil(done);
        benchmark::DoNotOptimize(failures);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DemoTransportAlone)->Unit(benchmark::kMicrosecond);

// One request after another; with `expireFirst` every request finds its access token expired: 401,
// one refresh (rotating the tokens), retry.
void requestsOneAtATime(benchmark::State &state, bool expireFirst)
{
    SignedInPipeline net;
    int failures = 0;
    for (auto _ : state) {
        if (expireFirst)
            net.backend->sessions().expireAccessTokens();
        bool done = false;
        markDone(net.pipeline.api()->get(QStringLiteral("/auth/me")), &done, &failures);
        runUntil(done);
    }
    if (failures > 0)
        state.SkipWithError("a request failed");
    state.SetItemsProcessed(state.iterations());
}

void BM_FullChainOneAtATime(benchmark::State &state)
{
    requestsOneAtATime(state, false);
}
BENCHMARK(BM_FullChainOneAtATime)->Unit(benchmark::kMicrosecond);

// Many requests under way at once, as a page that loads several lists does.
void BM_FullChainConcurrent(benchmark::State &state)
{
    SignedInPipeline net;
    const int batch = int(state.range(0));
    int failures = 0;
    for (auto _ : state) {
        std::vector<char> done(size_t(batch), 0);
        int finished = 0;
        for (int i = 0; i < batch; ++i) {
            auto task = net.pipeline.api()->get(QStringLiteral("/auth/me"));
            [](QCoro::Task<ApiResponse> t, int *count, int *failed) -> QCoro::Task<void> {
                try {
                    co_await t;
                } catch (...) {
                    *failed += 1;
                }
                *count += 1;
            }(std::move(task), &finished, &failures);
        }
        while (finished < batch)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (failures > 0)
        state.SkipWithError("a request failed");
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_FullChainConcurrent)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_FullChainWithRefresh(benchmark::State &state)
{
    requestsOneAtATime(state, true);
}
BENCHMARK(BM_FullChainWithRefresh)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    velmora::bench::BaselineReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    const auto chain = report.seconds("BM_FullChainOneAtATime");
    const auto transport = report.seconds("BM_DemoTransportAlone");
    if (chain && transport) {
        report.printRatio("request chain against the demo transport alone", "BM_FullChainOneAtATime",
                          "BM_DemoTransportAlone");
        std::printf("request chain: %.0f requests/s, %.1f us added to the transport's %.1f us\n", 1.0 / *chain,
                    (*chain - *transport) * 1e6, *transport * 1e6);
    }
    benchmark::Shutdown();
    return 0;
}
