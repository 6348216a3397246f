// The offline copy's answers with a copy of 10,000 bookings (their list rows as the bookings list
// answers them, and each one's details), each measured alternately with its baseline in every
// iteration (`alternate`: counters measured_ms, baseline_ms and ratio, medians):
//  - remembering a server answer while online, which every GET pays (`SnapshotAnswers::remember`:
//    the read's key, the check whether the copy could give the answer itself, the seen answers
//    kept): a filtered page of the bookings list (the copy answers it: nothing is kept), one
//    booking's details (the copy holds them) and a page asked with a query key no list rule knows
//    (kept among the seen answers); against reading the same body through the strict readers and
//    the mapper into records, as the bookings' data source and repository do;
//  - answering offline a filtered page of the 10,000 (`SnapshotAnswers::answer`: filtered,
//    ordered and paged by the list's rule), against reading that page's body the same way.
// Goals: remembering adds at most 25 % to reading (ratio <= 0.25); the offline page costs at most
// twice the reading (ratio <= 2).
// Apart, with no goal: putting the copy in use, which makes its view and lookups (`BM_UseCopy`).

#include "benchmarks/support/alternate.h"
#include "benchmarks/support/baseline_report.h"
#include "features/bookings/data/booking_mapper.h"
#include "network/json_read.h"
#include "network/offline/snapshot_answers.h"
#include "network/wire_zone.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include "tests/features/bookings/booking_samples.h"

#include <cstdio>
#include <string>

using namespace velmora;
using velmora::bench::alternate;

namespace {

constexpr int bookingCount = 10000;
constexpr int venueCount = 10;
constexpr int statusCount = 5;

QString bookingIdOf(int i) { return QStringLiteral("bkg-%1").arg(i, 5, 10, QLatin1Char('0')); }
QString venueIdOf(int i) { return QStringLiteral("v_%1").arg(i % venueCount); }

// One booking's list row: a status of five, one venue of ten, a day of the year.
QJsonObject rowOf(int i)
{
    QJsonObject row = test::summaryJson();
    const QDate day = QDate(2026, 1, 1).addDays(i % 365);
    const QString iso = day.toString(Qt::ISODate);
    row[QStringLiteral("id")] = bookingIdOf(i);
    row[QStringLiteral("reference")] = QStringLiteral("BK-%1").arg(10000 + i);
    row[QStringLiteral("status")] = test::lookupJson(i % statusCount, "Status");
    row[QStringLiteral("venue_id")] = venueIdOf(i);
    row[QStringLiteral("event_date")] = iso;
    row[QStringLiteral("starts_at")] = iso + QStringLiteral("T15:00:00Z");
    row[QStringLiteral("ends_at")] = iso + QStringLiteral("T20:00:00Z");
    row[QStringLiteral("customer_name")] = QStringLiteral("Customer %1").arg(i % 1013);
    row[QStringLiteral("guests")] = 50 + i % 400;
    return row;
}

QJsonObject detailOf(int i)
{
    QJsonObject booking = test::bookingJson();
    booking[QStringLiteral("id")] = bookingIdOf(i);
    booking[QStringLiteral("reference")] = QStringLiteral("BK-%1").arg(10000 + i);
    booking[QStringLiteral("venue_id")] = venueIdOf(i);
    return booking;
}

// The copy: the member's identity, the bookings list whole and every booking's details.
QJsonObject snapshotOf()
{
    QJsonArray rows;
    QJsonObject details;
    for (int i = 0; i < bookingCount; ++i) {
        rows.append(rowOf(i));
        details.insert(bookingIdOf(i), QJsonObject{{QStringLiteral("booking"), detailOf(i)}});
    }
    const QJsonObject me{{QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), QStringLiteral("usr-1")}}}};
    return QJsonObject{
        {QStringLiteral("records"), QJsonObject{{QStringLiteral("/auth/me"), me}}},
        {QStringLiteral("details"), QJsonObject{{QStringLiteral("/bookings"), details}}},
        {QStringLiteral("lists"),
         QJsonObject{{QStringLiteral("/bookings"),
                      QJsonObject{{QStringLiteral("key"), QStringLiteral("bookings")},
                                  {QStringLiteral("one"), QStringLiteral("booking")},
                                  {QStringLiteral("items"), rows}}}}},
    };
}

// The copy in use, made once before any timing.
SnapshotAnswers &answers()
{
    static SnapshotAnswers *const made = [] {
        auto *answers = new SnapshotAnswers;
        OfflineCopy copy;
        copy.snapshot = snapshotOf();
        answers->use(std::move(copy));
        return answers;
    }();
    return *made;
}

HttpRequest getOf(const QString &path, const QueryItems &query = {})
{
    HttpRequest request(QByteArrayLiteral("GET"), path, BaseOptions{});
    request.query = query;
    request.headers.set(QStringLiteral("Accept-Language"), QStringLiteral("en"));
    return request;
}

// The bookings of status 1 at one venue, first page: 1,000 of the 10,000 pass.
const QueryItems filteredPage{{QStringLiteral("status"), QStringLiteral("1")},
                              {QStringLiteral("venue_id"), QStringLiteral("v_1")},
                              {QStringLiteral("page"), QStringLiteral("1")},
                              {QStringLiteral("per_page"), QStringLiteral("30")}};

Zones zonesOf()
{
    Zones zones{WireZone::named(QStringLiteral("Asia/Riyadh")), {}};
    for (int v = 0; v < venueCount; ++v)
        zones.venues.insert(QStringLiteral("v_%1").arg(v), WireZone::named(QStringLiteral("Asia/Riyadh")));
    return zones;
}

// A list page's body read as the bookings' data source and repository read it.
qsizetype readPage(const QJsonObject &body, const Zones &zones)
{
    const QJsonArray items = JsonRead::list(JsonRead::object(body, "data"), "bookings");
    QList<BookingSummary> rows;
    rows.reserve(items.size());
    JsonRead::forEachObject(items, "bookings", [&rows, &zones](const QJsonObject &item) {
        rows.append(BookingMapper::summaryToDomain(BookingSummaryModel::fromJson(item), test::sar, zones));
    });
    benchmark::DoNotOptimize(rows);
    return rows.size();
}

qsizetype readDetail(const QJsonObject &body, const Zones &zones)
{
    const QJsonObject item = JsonRead::object(JsonRead::object(body, "data"), "booking");
    Booking booking = BookingMapper::toDomain(BookingModel::fromJson(item), test::sar, zones);
    benchmark::DoNotOptimize(booking);
    return 1;
}

// What the server answers the filtered page (the copy gives the same).
QJsonObject pageBody(benchmark::State &state)
{
    const std::optional<QJsonObject> page = answers().answer(getOf(QStringLiteral("/bookings"), filteredPage));
    if (!page)
        state.SkipWithError("the copy gave no page");
    return page.value_or(QJsonObject());
}

template <typename Read>
void rememberAgainstReading(benchmark::State &state, const HttpRequest &request, const QJsonObject &body, Read read)
{
    const Zones zones = zonesOf();
    qsizetype readCount = 0;
    alternate(
        state, [&] { answers().remember(request, body); }, [&] { readCount = read(body, zones); });
    if (readCount == 0)
        state.SkipWithError("nothing read");
}

// A filtered page of the bookings: the copy gives it, so nothing is kept.
void BM_RememberListPage(benchmark::State &state)
{
    const QJsonObject body = pageBody(state);
    rememberAgainstReading(state, getOf(QStringLiteral("/bookings"), filteredPage), body, readPage);
}
BENCHMARK(BM_RememberListPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// One booking's details: the copy holds them, so nothing is kept.
void BM_RememberDetail(benchmark::State &state)
{
    const HttpRequest request = getOf(QStringLiteral("/bookings/") + bookingIdOf(4321));
    const std::optional<QJsonObject> body = answers().answer(request);
    if (!body)
        state.SkipWithError("the copy gave no details");
    rememberAgainstReading(state, request, body.value_or(QJsonObject()), readDetail);
}
BENCHMARK(BM_RememberDetail)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// The same page asked with a query key no rule knows: the copy cannot give it, so it is kept.
void BM_RememberUnknownQuery(benchmark::State &state)
{
    const QJsonObject body = pageBody(state);
    const QueryItems query = filteredPage + QueryItems{{QStringLiteral("payment_state"), QStringLiteral("2")}};
    const HttpRequest request = getOf(QStringLiteral("/bookings"), query);
    rememberAgainstReading(state, request, body, readPage);
    if (!answers().copy().seen->find(SnapshotRead::of(request).key()))
        state.SkipWithError("the answer was not kept");
}
BENCHMARK(BM_RememberUnknownQuery)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// Offline: the filtered page answered from the copy, against reading that page's body.
void BM_AnswerListPage(benchmark::State &state)
{
    const HttpRequest request = getOf(QStringLiteral("/bookings"), filteredPage);
    const QJsonObject body = pageBody(state);
    const Zones zones = zonesOf();
    qsizetype rows = 0;
    alternate(
        state,
        [&] {
            std::optional<QJsonObject> page = answers().answer(request);
            benchmark::DoNotOptimize(page);
        },
        [&] { rows = readPage(body, zones); });
    if (rows != 30)
        state.SkipWithError("the page does not hold 30 rows");
}
BENCHMARK(BM_AnswerListPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// Putting the copy in use (`SnapshotAnswers::use`), which makes its view and lookups once; a new
// copy is put in use after each refresh. No baseline: its time is printed.
void BM_UseCopy(benchmark::State &state)
{
    OfflineCopy copy;
    copy.snapshot = snapshotOf();
    for (auto _ : state) {
        SnapshotAnswers fresh;
        fresh.use(copy);
        benchmark::DoNotOptimize(fresh);
    }
}
BENCHMARK(BM_UseCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    answers(); // the copy and its lookups are made before any timing
    std::printf("copy: %d bookings with their details\n", bookingCount);
    velmora::bench::BaselineReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    const auto verdict = [&report](const char *label, const std::string &name, double goal) {
        const auto measured = report.counter(name, "measured_ms");
        const auto baseline = report.counter(name, "baseline_ms");
        if (!measured || !baseline || *baseline <= 0)
            return;
        const double ratio = *measured / *baseline;
        std::printf("%s: %.4f ms / %.4f ms = %.2fx %s (goal <= %.2fx)\n", label, *measured, *baseline, ratio,
                    ratio <= goal ? "PASS" : "FAIL", goal);
    };
    std::printf("\n");
    verdict("remembering a filtered bookings page against reading it", "BM_RememberListPage/iterations:200/real_time",
            0.25);
    verdict("remembering one booking's details against reading them", "BM_RememberDetail/iterations:200/real_time", 0.25);
    verdict("remembering a page the copy cannot give against reading it",
            "BM_RememberUnknownQuery/iterations:200/real_time", 0.25);
    verdict("answering a filtered page of 10,000 offline against reading it", "BM_AnswerListPage/iterations:200/real_time",
            2.0);
    benchmark::Shutdown();
    return 0;
}
