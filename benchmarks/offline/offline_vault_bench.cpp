// The offline vault with a 20 MB copy. Sealing (the check that the text is one JSON object, gzip
// and AES-256-GCM) is compared with a bare deflate of the same bytes, opening (AES-256-GCM, gunzip,
// the UTF-8 and object checks) with a bare inflate and parse, both measured in this run. Apart, a
// whole save through the vault (key, worker, file written and flushed) with a timer ticking on the
// UI thread every millisecond: the longest gap between two ticks is how long the UI thread was
// blocked.

#include "benchmarks/support/baseline_report.h"
#include "network/offline/encrypted_file_vault.h"
#include "network/offline/vault_format.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>

#include <zlib.h>

#include <algorithm>
#include <cstdio>

using namespace velmora;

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
                    + "\"},\"total\":" + QByteArray::number(i * 104729 % 9999991)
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

void BM_Seal(benchmark::State &state)
{
    const Aes256Gcm aead;
    for (auto _ : state) {
        if (vault_format::objectTextDamage(copyJson()))
            state.SkipWithError("the copy is not an object");
        benchmark::DoNotOptimize(vault_format::seal(aead, copyKey(), copyJson()));
    }
    state.counters["megabytes"] = double(copyJson().size()) / (1024 * 1024);
}
BENCHMARK(BM_Seal)->Unit(benchmark::kMillisecond);

void BM_BareDeflate(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareDeflate(copyJson()));
}
BENCHMARK(BM_BareDeflate)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State &state)
{
    const Aes256Gcm aead;
    const QByteArray file = vault_format::seal(aead, copyKey(), copyJson());
    for (auto _ : state) {
        const vault_format::Opened opened = vault_format::open(aead, copyKey(), file);
        if (opened.damage)
            state.SkipWithError("the vault did not open");
        benchmark::DoNotOptimize(opened.json.size());
    }
    state.counters["file_megabytes"] = double(file.size()) / (1024 * 1024);
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_BareInflateAndParse(benchmark::State &state)
{
    const QByteArray gzip = bareDeflate(copyJson());
    for (auto _ : state) {
        const QByteArray json = bareInflate(gzip, copyJson().size());
        const QJsonDocument document = QJsonDocument::fromJson(json);
        if (!document.isObject())
            state.SkipWithError("not an object");
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_BareInflateAndParse)->Unit(benchmark::kMillisecond);

QCoro::Task<void> saveAndMark(QCoro::Task<Result<Unit>> task, bool *done, bool *failed)
{
    const Result<Unit> saved = co_await task;
    *failed = saved.isErr();
    *done = true;
}

// A whole save through the vault while a 1 ms timer ticks on this (the UI) thread; counter
// `ui_gap_ms` is the longest gap between two ticks, or between the call and the first tick.
void BM_SaveWhileTicking(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.path();
    EncryptedFileVault vault(QStringLiteral("velmora_events"),
                             std::make_shared<SecureVaultKeys>(std::make_shared<InMemorySecureStorage>()),
                             [path] { return path; });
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
        saveAndMark(vault.write(copyJson()), &done, &failed);
        gap = std::max(gap, double(sinceTick.nsecsElapsed()) / 1e6); // the call itself
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (failed)
            state.SkipWithError("the save failed");
        longestGap = std::max(longestGap, gap);
    }
    state.counters["ui_gap_ms"] = longestGap;
}
BENCHMARK(BM_SaveWhileTicking)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    velmora::bench::BaselineReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    const auto verdict = [](std::optional<double> ratio, double goal) {
        if (ratio)
            std::printf("  %s (goal <= %.1fx)\n", *ratio <= goal ? "PASS" : "FAIL", goal);
    };
    verdict(report.printRatio("sealing against a bare deflate", "BM_Seal", "BM_BareDeflate"), 1.5);
    verdict(report.printRatio("opening against a bare inflate and parse", "BM_Open", "BM_BareInflateAndParse"), 1.5);
    if (const auto gap = report.counter("BM_SaveWhileTicking/real_time", "ui_gap_ms"))
        std::printf("longest UI-thread gap during a save: %.1f ms %s (goal <= 16 ms)\n", *gap,
                    *gap <= 16 ? "PASS" : "FAIL");
    benchmark::Shutdown();
    return 0;
}
