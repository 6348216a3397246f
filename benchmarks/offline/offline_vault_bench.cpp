// The offline vault with a 20 MB copy. Sealing as a save does it (the check that the text is
// one JSON object, on a second worker beside gzip and AES-256-GCM) is compared with a bare deflate
// of the same bytes; opening (AES-256-GCM, gunzip, the UTF-8 and object checks) with a bare
// inflate and parse; both measured in this run. Apart, a whole save through the vault (key,
// worker, file written and flushed) with a timer ticking on the UI thread every millisecond: the
// longest gap between two ticks is how long the UI thread was blocked.

#include "benchmarks/support/alternate.h"
#include "benchmarks/support/baseline_report.h"
#include "network/offline/encrypted_file_vault.h"
#include "network/offline/vault_format.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace velmora;
using velmora::bench::alternate;

namespace {

// About 20 MB of compact JSON in one object, shaped like an organization's copy.
const QByteArray &copyJson()
{
    static const QByteArray text = [] {
        QByteArray json = "{\"snapshot\":{\"lists\":{\"/bookings\":{\"items\":[";
        for (int i = 0; json.size() < 20 * 1024 * 1024; ++i) {
            json += "{\"id\":\"bk-" + QByteArray::number(i) + "\",\"reference\":\"VE-" + QByteArray::number(100000 + i)
                    + "\",\"customer\":{\"name\":\"\xd8\xb3\xd8\xa7\xd8\xb1\xd8\xa9 " + QByteArray::number(i % 1013)
                    + "\",\"phone\":\"+9665" + QByteArray::number(10000000 + i * 37 % 89999999)
                    + "\"},\"total\":" + QByteArray::number(qint64(i) * 104729 % 9999991)
                    + ",\"status\":\"confirmed\",\"starts_at\":\"2026-" + QByteArray::number(1 + i % 12)
                    + "-12T18:00:00Z\"},";
        }
        json.chop(1);
        return json + "]}}},\"seen\":{},\"etag\":\"v1\"}";
    }();
    return text;
}

const QByteArray &copyKey()
{
    static const QByteArray key = secureRandomBytes(Aead::keySize);
    return key;
}

// zlib as the vault calls it, with nothing around it.
QByteArray bareDeflate(const QByteArray &bytes)
{
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray bareInflate(const QByteArray &gzip, qsizetype size)
{
    z_stream stream{};
    inflateInit2(&stream, 15 + 16);
    QByteArray out(size, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(gzip.data()));
    stream.avail_in = uInt(gzip.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return out;
}

// Sealing as a save does it against a bare deflate of the same bytes.
void BM_SealAgainstBareDeflate(benchmark::State &state)
{
    const Aes256Gcm aead;
    alternate(
        state,
        [&] {
            const vault_format::Sealed sealed = vault_format::sealObject(aead, copyKey(), copyJson());
            if (sealed.damage)
                state.SkipWithError("the copy is not an object");
            benchmark::DoNotOptimize(sealed.file.size());
        },
        [] { benchmark::DoNotOptimize(bareDeflate(copyJson()).size()); });
}
BENCHMARK(BM_SealAgainstBareDeflate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

// Opening against a bare inflate and parse of the same copy.
void BM_OpenAgainstBareInflateAndParse(benchmark::State &state)
{
    const Aes256Gcm aead;
    const QByteArray file = vault_format::seal(aead, copyKey(), copyJson());
    const QByteArray gzip = bareDeflate(copyJson());
    alternate(
        state,
        [&] {
            const vault_format::Opened opened = vault_format::open(aead, copyKey(), file);
            if (opened.damage)
                state.SkipWithError("the vault did not open");
            benchmark::DoNotOptimize(opened.json.size());
        },
        [&] {
            const QByteArray json = bareInflate(gzip, copyJson().size());
            const QJsonDocument document = QJsonDocument::fromJson(json);
            if (!document.isObject())
                state.SkipWithError("not an object");
            benchmark::DoNotOptimize(document);
        });
    state.counters["file_megabytes"] = double(file.size()) / (1024 * 1024);
}
BENCHMARK(BM_OpenAgainstBareInflateAndParse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

// The longest gap seen in any run of each ticking benchmark (the goal is about every save, not
// the median run).
double &longestGapOfAllRuns(bool save)
{
    static double gaps[2] = {0, 0};
    return gaps[save ? 1 : 0];
}

QCoro::Task<void> saveAndMark(QCoro::Task<Result<Unit>> task, bool *done, bool *failed)
{
    const Result<Unit> saved = co_await task;
    *failed = saved.isErr();
    *done = true;
}

QCoro::Task<void> deflateAndMark(bool *done)
{
    QFuture<QByteArray> deflating = QtConcurrent::run(&bareDeflate, copyJson());
    co_await deflating;
    *done = true;
}

// A 1 ms timer ticks on this (the UI) thread while `start` runs its work to the end; counter
// `ui_gap_ms` is the longest gap between two ticks, or between the call and the first tick.
template <typename Start>
void tickWhile(benchmark::State &state, bool save, Start start)
{
    double longestGap = 0;
    for (auto _ : state) {
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(1);
        QElapsedTimer sinceTick;
        double gap = 0;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            gap = std::max(gap, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        ticks.start();
        bool done = false;
        bool failed = false;
        sinceTick.start();
        start(&done, &failed);
        gap = std::max(gap, double(sinceTick.nsecsElapsed()) / 1e6); // the call itself
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (failed)
            state.SkipWithError("the save failed");
        longestGap = std::max(longestGap, gap);
    }
    state.counters["ui_gap_ms"] = longestGap;
    longestGapOfAllRuns(save) = std::max(longestGapOfAllRuns(save), longestGap);
}

// A whole save through the vault: key, worker, file written, flushed and moved into place.
void BM_SaveWhileTicking(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.path();
    EncryptedFileVault vault(QStringLiteral("velmora_events"),
                             std::make_shared<SecureVaultKeys>(std::make_shared<InMemorySecureStorage>()),
                             [path] { return path; });
    tickWhile(state, true, [&vault](bool *done, bool *failed) { saveAndMark(vault.write(copyJson()), done, failed); });
}
BENCHMARK(BM_SaveWhileTicking)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The baseline of the gaps: a bare deflate of the same bytes on a worker, so the gaps this busy
// machine gives any thread show beside the save's.
void BM_BareDeflateWhileTicking(benchmark::State &state)
{
    tickWhile(state, false, [](bool *done, bool *) { deflateAndMark(done); });
}
BENCHMARK(BM_BareDeflateWhileTicking)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The copy and the key are made before any timing starts.
    std::printf("copy: %.1f MB of JSON\n", double(copyJson().size()) / (1024 * 1024));
    copyKey();
    velmora::bench::BaselineReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    const auto verdict = [&report](const char *label, const std::string &name, double goal) {
        const auto measured = report.counter(name, "measured_ms");
        const auto baseline = report.counter(name, "baseline_ms");
        if (!measured || !baseline || *baseline <= 0)
            return;
        const double ratio = *measured / *baseline;
        std::printf("%s: %.1f ms / %.1f ms = %.2fx %s (goal <= %.1fx)\n", label, *measured, *baseline, ratio,
                    ratio <= goal ? "PASS" : "FAIL", goal);
    };
    verdict("sealing against a bare deflate", "BM_SealAgainstBareDeflate/iterations:9/real_time", 1.5);
    verdict("opening against a bare inflate and parse", "BM_OpenAgainstBareInflateAndParse/iterations:9/real_time",
            1.5);
    if (report.seconds("BM_SaveWhileTicking/iterations:10/real_time")) {
        const double gap = longestGapOfAllRuns(true);
        std::printf("longest UI-thread gap during any save: %.1f ms %s (goal <= 16 ms)", gap,
                    gap <= 16 ? "PASS" : "FAIL");
        if (report.seconds("BM_BareDeflateWhileTicking/iterations:10/real_time"))
            std::printf("; while a bare deflate runs on a worker: %.1f ms", longestGapOfAllRuns(false));
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
