// The offline vault with a 20 MB copy. Sealing as a save does it (the check that the text is
// one JSON object, on a second worker beside gzip and AES-256-GCM) is compared with a bare deflate
// of the same bytes; opening (AES-256-GCM, gunzip, the UTF-8 and object checks) with a bare
// inflate and parse; both measured in this run. Apart, a whole save through the vault (key,
// worker, file written and flushed) with a timer ticking on the UI thread every millisecond: the
// longest gap between two ticks is how long the UI thread was blocked; the same for a whole save
// of the copy as the synchroniser makes it (its stored form serialised, then written), with the
// serialising on the UI thread and on a worker.
// Start-up with a stored copy: the program's composition (everything made before its container,
// the stored copy read and put in use, as a start does before its first frame) with no stored copy
// and with a 20 MB one, and the vault's own opening of that copy, the three in turn in every
// iteration. Goal: what the copy adds to the start-up is at most 1.2 times the vault's opening.

#include "app/di/app_bindings.h"
#include "benchmarks/support/alternate.h"
#include "benchmarks/support/baseline_report.h"
#include "core/storage.h"
#include "demo_backend/demo_backend.h"
#include "network/offline/encrypted_file_vault.h"
#include "network/offline/offline_copy.h"
#include "network/offline/offline_sync.h"
#include "network/offline/vault_format.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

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

// What a ticking benchmark runs beside the ticks.
enum class Ticked { bareDeflate, vaultSave, copySerialisedHere, copySerialisedOnWorker };

// The longest gap seen in any run of each ticking benchmark (the goal is about every save, not
// the median run).
double &longestGapOfAllRuns(Ticked ticked)
{
    static double gaps[4] = {0, 0, 0, 0};
    return gaps[int(ticked)];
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
void tickWhile(benchmark::State &state, Ticked ticked, Start start)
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
    longestGapOfAllRuns(ticked) = std::max(longestGapOfAllRuns(ticked), longestGap);
}

// A vault of its own in a temporary folder, its key in memory.
struct ScratchVault {
    QTemporaryDir folder;
    EncryptedFileVault vault{QStringLiteral("velmora_events"),
                             std::make_shared<SecureVaultKeys>(std::make_shared<InMemorySecureStorage>()),
                             [path = folder.path()] { return path; }};
};

// A whole save through the vault: key, worker, file written, flushed and moved into place.
void BM_SaveWhileTicking(benchmark::State &state)
{
    ScratchVault scratch;
    tickWhile(state, Ticked::vaultSave,
              [&scratch](bool *done, bool *failed) { saveAndMark(scratch.vault.write(copyJson()), done, failed); });
}
BENCHMARK(BM_SaveWhileTicking)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The copy as the synchroniser holds it (the 20 MB snapshot parsed, saved a while ago).
const OfflineCopy &heldCopy()
{
    static const OfflineCopy copy = [] {
        OfflineCopy made;
        made.snapshot = QJsonDocument::fromJson(copyJson()).object().value(QStringLiteral("snapshot")).toObject();
        made.etag = QStringLiteral("v1");
        made.savedAt = QDateTime(QDate(2026, 12, 16), QTime(9, 30), QTimeZone::utc());
        made.owner = OfflineOwner{QStringLiteral("usr-1"), QStringLiteral("org-1")};
        return made;
    }();
    return copy;
}

// A save of the held copy as the synchroniser makes it: its stored form, then the vault's write.
// `vault` outlives the save (the benchmark waits for it).
QCoro::Task<Result<Unit>> saveHeldCopy(EncryptedFileVault *vault, bool onWorker)
{
    QByteArray json;
    if (onWorker) {
        QFuture<QByteArray> serialising = heldCopy().toJsonOnWorker();
        json = co_await serialising;
    } else {
        json = heldCopy().toJson();
    }
    Result<Unit> written = co_await vault->write(json);
    co_return written;
}

// The whole save of the copy: serialised on this thread (/0, as saves were made) or on a worker
// (/1, as `OfflineSync` makes them), then the vault's write.
void BM_CopySaveWhileTicking(benchmark::State &state)
{
    ScratchVault scratch;
    heldCopy();
    const bool onWorker = state.range(0) == 1;
    tickWhile(state, onWorker ? Ticked::copySerialisedOnWorker : Ticked::copySerialisedHere,
              [&scratch, onWorker](bool *done, bool *failed) {
                  saveAndMark(saveHeldCopy(&scratch.vault, onWorker), done, failed);
              });
}
BENCHMARK(BM_CopySaveWhileTicking)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The baseline of the gaps: a bare deflate of the same bytes on a worker, so the gaps this busy
// machine gives any thread show beside the save's.
void BM_BareDeflateWhileTicking(benchmark::State &state)
{
    tickWhile(state, Ticked::bareDeflate, [](bool *done, bool *) { deflateAndMark(done); });
}
BENCHMARK(BM_BareDeflateWhileTicking)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The stored copy as the synchroniser writes it: the 20 MB snapshot above as a copy of the demo
// member's, its bookings list with its rule's keys, saved a while ago.
QByteArray storedCopyJson()
{
    OfflineCopy copy = heldCopy();
    QJsonObject lists = copy.snapshot.value(QStringLiteral("lists")).toObject();
    QJsonObject bookings = lists.value(QStringLiteral("/bookings")).toObject();
    bookings.insert(QStringLiteral("key"), QStringLiteral("bookings"));
    bookings.insert(QStringLiteral("one"), QStringLiteral("booking"));
    lists.insert(QStringLiteral("/bookings"), bookings);
    copy.snapshot.insert(QStringLiteral("lists"), lists);
    return copy.toJson();
}

QCoro::Task<std::shared_ptr<Preferences>> storedPreferences(std::shared_ptr<Preferences> stored)
{
    co_return stored;
}

// The program's platform for a start, its vault in `folder` with its key in `keys`.
StartupPlatform startPlatform(const std::shared_ptr<SecureStorage> &keys, const QString &folder)
{
    StartupPlatform platform;
    const std::shared_ptr<Preferences> preferences = std::make_shared<InMemoryPreferences>();
    platform.openPreferences = [preferences] { return storedPreferences(preferences); };
    platform.secureStorage = keys;
    platform.transport = std::make_shared<demo::DemoBackendOnFirstUse>();
    platform.dataFolder = [folder] { return folder; };
    return platform;
}

// ms the composition took; whether it holds a copy in use goes to `inUse`.
double timeComposition(const StartupPlatform &platform, bool *inUse)
{
    QElapsedTimer timer;
    timer.start();
    Composition made = QCoro::waitFor(composeObjects(AppConfig::compiled(), platform));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    *inUse = !made.offlineSync->copy().isEmpty();
    return ms;
}

// Start-up without a stored copy, with the 20 MB one, and the vault opening that copy by itself.
// Counters (medians): `without_ms`, `with_ms`, `open_ms`, `added_ms` (with − without) and
// `ratio` (added / open).
void BM_StartWithStoredCopy(benchmark::State &state)
{
    QTemporaryDir emptyFolder;
    QTemporaryDir copyFolder;
    const auto emptyKeys = std::make_shared<InMemorySecureStorage>();
    const auto copyKeys = std::make_shared<InMemorySecureStorage>();
    const StartupPlatform without = startPlatform(emptyKeys, emptyFolder.path());
    const StartupPlatform with = startPlatform(copyKeys, copyFolder.path());
    {
        // The copy stored as a run of the program leaves it: through the program's own vault.
        Composition made = QCoro::waitFor(composeObjects(AppConfig::compiled(), with));
        if (QCoro::waitFor(made.vault->write(storedCopyJson())).isErr()) {
            state.SkipWithError("the copy could not be stored");
            return;
        }
    }
    const QString folder = copyFolder.path();
    EncryptedFileVault vault(QStringLiteral("velmora_events"),
                             std::make_shared<const SecureVaultKeys>(copyKeys, SecureVaultKeys::defaultKeyName()),
                             [folder] { return folder; });
    std::vector<double> withoutMs;
    std::vector<double> withMs;
    std::vector<double> openMs;
    for (auto _ : state) {
        bool emptyInUse = false;
        withoutMs.push_back(timeComposition(without, &emptyInUse));
        bool copyInUse = false;
        withMs.push_back(timeComposition(with, &copyInUse));
        QElapsedTimer timer;
        timer.start();
        const Result<std::optional<QByteArray>> opened = QCoro::waitFor(vault.read());
        openMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (emptyInUse || !copyInUse || opened.isErr() || !opened.value()) {
            state.SkipWithError("the stored copy was not in use after the start, or not opened alone");
            return;
        }
        QCoreApplication::processEvents(); // what the compositions left queued, outside the timings
    }
    const double withoutMedian = bench::medianOf(withoutMs);
    const double withMedian = bench::medianOf(withMs);
    const double openMedian = bench::medianOf(openMs);
    state.counters["without_ms"] = withoutMedian;
    state.counters["with_ms"] = withMedian;
    state.counters["open_ms"] = openMedian;
    state.counters["added_ms"] = withMedian - withoutMedian;
    state.counters["ratio"] = openMedian > 0 ? (withMedian - withoutMedian) / openMedian : 0;
}
BENCHMARK(BM_StartWithStoredCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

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
        const double gap = longestGapOfAllRuns(Ticked::vaultSave);
        std::printf("longest UI-thread gap during any save: %.1f ms %s (goal <= 16 ms)", gap,
                    gap <= 16 ? "PASS" : "FAIL");
        if (report.seconds("BM_BareDeflateWhileTicking/iterations:10/real_time"))
            std::printf("; while a bare deflate runs on a worker: %.1f ms", longestGapOfAllRuns(Ticked::bareDeflate));
        std::printf("\n");
    }
    if (report.seconds("BM_CopySaveWhileTicking/1/iterations:10/real_time")) {
        const double gap = longestGapOfAllRuns(Ticked::copySerialisedOnWorker);
        std::printf("longest UI-thread gap during any save of the copy, serialised on a worker: %.1f ms %s (goal <= "
                    "16 ms); serialised on the UI thread: %.1f ms\n",
                    gap, gap <= 16 ? "PASS" : "FAIL", longestGapOfAllRuns(Ticked::copySerialisedHere));
    }
    const std::string start = "BM_StartWithStoredCopy/iterations:9/real_time";
    const auto without = report.counter(start, "without_ms");
    const auto with = report.counter(start, "with_ms");
    const auto open = report.counter(start, "open_ms");
    if (without && with && open && *open > 0) {
        const double ratio = (*with - *without) / *open;
        std::printf("start-up with a 20 MB stored copy: %.1f ms / without %.1f ms = %.1f ms added, against the vault "
                    "opening it %.1f ms = %.2fx %s (goal <= 1.2x)\n",
                    *with, *without, *with - *without, *open, ratio, ratio <= 1.2 ? "PASS" : "FAIL");
    }
    benchmark::Shutdown();
    return 0;
}
