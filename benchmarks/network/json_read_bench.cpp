// Reads a list answer of 20,000 records (about 10 MB) through the strict readers, as a feature data
// source and mapper would: lookups, enumerations, money, days, times of day, instants placed in a
// venue's zone, media and enumeration lists. Reports records per second, and the ratio of bytes to
// rows against a bare QJsonDocument::fromJson of the same bytes, measured in the same run.
// The same for a page of 100 full bookings read by the bookings readers and mapper into records.

#include "benchmarks/support/baseline_report.h"
#include "core/access_keys.h"
#include "features/bookings/data/booking_mapper.h"
#include "network/json_read.h"
#include "network/wire_tables.h"
#include "network/wire_values.h"
#include "network/wire_zone.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include "tests/features/bookings/booking_samples.h"

using namespace velmora;

namespace {

constexpr int recordCount = 20000;
constexpr qsizetype targetBytes = 10 * 1024 * 1024;

const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

struct Row {
    QString id;
    Lookup status;
    UserRole ownerRole;
    Lookup customer;
    std::optional<QString> venueId;
    EventWindow window;
    LocalTime slotStart;
    qint64 guests;
    Money total;
    Rate deposit;
    bool held;
    std::optional<QString> notes;
    QList<MediaItem> media;
    QList<PermissionKey> actions;
};

QJsonObject record(int i, const QString &notes)
{
    const QString n = QString::number(i);
    const QDate day = QDate(2024, 1, 1).addDays(i % 366);
    const QString iso = CalendarDates::isoDate(day);
    return QJsonObject{
        {"id", QStringLiteral("bk_") + n.rightJustified(8, QLatin1Char('0'))},
        {"status", QJsonObject{{"id", i % 5}, {"name", QStringLiteral("Confirmed")}}},
        {"owner_role", QJsonObject{{"id", i % 7}, {"name", QStringLiteral("Sales")}}},
        {"customer", QJsonObject{{"id", QStringLiteral("c_") + n}, {"name", QStringLiteral("Customer ") + n}}},
        {"venue_id", i % 10 ? QJsonValue(QStringLiteral("v_") + QString::number(i % 10)) : QJsonValue()},
        {"event_date", iso},
        {"starts_at", iso + QStringLiteral("T15:00:00Z")},
        {"ends_at", CalendarDates::isoDate(day.addDays(1)) + QStringLiteral("T22:00:00.000Z")},
        {"slot_start", QStringLiteral("18:00")},
        {"guests", 50 + i % 400},
        {"total", 12500.75 + i},
        {"deposit_pct", 15},
        {"held", i % 2 == 0},
        {"notes", notes},
        {"media", QJsonArray{QJsonObject{{"id", QStringLiteral("m1_") + n},
                                         {"url", QStringLiteral("https://m.example/") + n + QStringLiteral(".jpg")},
                                         {"thumbnail_url", QJsonValue()}}}},
        {"allowed_actions", QJsonArray{QJsonObject{{"id", 2}, {"name", QStringLiteral("Edit")}},
                                       QJsonObject{{"id", 99}, {"name", QStringLiteral("Future")}}}},
    };
}

// The envelope {"success", "data": {"bookings": [...]}, "meta"}, padded to about 10 MB.
const QByteArray &answer()
{
    static const QByteArray bytes = [] {
        auto build = [](int notesLength) {
            const QString notes = QStringLiteral("Stage by the north wall; ").repeated(notesLength / 25 + 1).left(notesLength);
            QJsonArray rows;
            for (int i = 0; i < recordCount; ++i)
                rows.append(record(i, notes));
            const QJsonObject envelope{
                {"success", true},
                {"data", QJsonObject{{"bookings", rows}}},
                {"message", QJsonValue()},
                {"meta", QJsonObject{{"page", 1}, {"per_page", recordCount}, {"total", recordCount}, {"total_pages", 1}}},
            };
            return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
        };
        const qsizetype base = build(0).size();
        if (base >= targetBytes)
            qFatal("the records alone take %lld bytes", static_cast<long long>(base));
        return build(int((targetBytes - base) / recordCount));
    }();
    return bytes;
}

Row readRow(const QJsonObject &o, const Zones &zones)
{
    const std::optional<QString> venueId = JsonRead::strOrNull(o, "venue_id");
    const WireZone zone = zones.venue(venueId);
    return Row{
        JsonRead::str(o, "id"),
        JsonRead::lookup(o, "status"),
        JsonRead::wire(o, "owner_role", userRoleWire()),
        JsonRead::lookup(o, "customer"),
        venueId,
        zone.window(WireValues::date(o, "event_date"), JsonRead::dateTime(o, "starts_at"), JsonRead::dateTime(o, "ends_at")),
        WireValues::time(o, "slot_start"),
        JsonRead::integer(o, "guests"),
        WireValues::money(o, "total", sar),
        WireValues::percent(o, "deposit_pct"),
        JsonRead::boolean(o, "held"),
        JsonRead::strOrNull(o, "notes"),
        WireValues::media(o, "media"),
        JsonRead::wireList(o, "allowed_actions", permissionWire()),
    };
}

Zones benchmarkZones()
{
    Zones zones{WireZone::named(QStringLiteral("Asia/Riyadh")), {}};
    for (int v = 1; v < 10; ++v)
        zones.venues.insert(QStringLiteral("v_") + QString::number(v),
                            WireZone::named(v % 2 ? QStringLiteral("Africa/Cairo") : QStringLiteral("Europe/London")));
    return zones;
}

QList<Row> readAll(const QJsonObject &envelope, const Zones &zones)
{
    const QJsonObject data = JsonRead::object(envelope, "data");
    const QJsonArray items = JsonRead::list(data, "bookings");
    QList<Row> rows;
    rows.reserve(items.size());
    JsonRead::forEachObject(items, "bookings", [&rows, &zones](const QJsonObject &item) { rows.append(readRow(item, zones)); });
    return rows;
}

void setCounters(benchmark::State &state)
{
    state.counters["records_per_second"] =
        benchmark::Counter(double(recordCount), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["answer_MB"] = double(answer().size()) / (1024.0 * 1024.0);
}

// The bytes parsed by Qt and nothing read: the baseline of each answer.
void parseOnly(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        if (!document.isObject())
            state.SkipWithError("not an object");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// The bytes parsed and read into `count` records by `read` (envelope, zones).
template <typename Read>
void parseAndRead(benchmark::State &state, const QByteArray &bytes, qsizetype count, Read read)
{
    const Zones zones = benchmarkZones();
    for (auto _ : state) {
        const QJsonObject envelope = QJsonDocument::fromJson(bytes).object();
        auto records = read(envelope, zones);
        if (records.size() != count)
            state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// The baseline: the same bytes parsed by Qt and nothing read.
void BM_BareParse(benchmark::State &state)
{
    parseOnly(state, answer());
    setCounters(state);
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bytes of the answer to rows: JSON parsing plus every strict read.
void BM_ParseAndReadList(benchmark::State &state)
{
    parseAndRead(state, answer(), recordCount, readAll);
    setCounters(state);
}
BENCHMARK(BM_ParseAndReadList)->Unit(benchmark::kMillisecond)->UseRealTime();

// The strict reads alone, on an answer already parsed.
void BM_ReadParsedList(benchmark::State &state)
{
    const QJsonObject envelope = QJsonDocument::fromJson(answer()).object();
    const Zones zones = benchmarkZones();
    for (auto _ : state) {
        QList<Row> rows = readAll(envelope, zones);
        benchmark::DoNotOptimize(rows);
    }
    setCounters(state);
}
BENCHMARK(BM_ReadParsedList)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int bookingCount = 100;

// A page of 100 full bookings as the bookings list of the editor's day or a sync would receive
// them: every key of the booking object, a quote of three lines and two conflicts, a plan, a
// payment and a history.
const QByteArray &bookingsAnswer()
{
    static const QByteArray bytes = [] {
        QJsonArray bookings;
        for (int i = 0; i < bookingCount; ++i) {
            QJsonObject booking = test::bookingJson();
            booking["id"] = QStringLiteral("bkg-") + QString::number(i);
            booking["reference"] = QStringLiteral("BK-") + QString::number(1000 + i);
            booking["guests"] = 50 + i;
            booking["venue_id"] = QStringLiteral("v_") + QString::number(i % 10);
            bookings.append(booking);
        }
        const QJsonObject envelope{
            {"success", true},
            {"data", QJsonObject{{"bookings", bookings}}},
            {"message", QJsonValue()},
            {"meta", QJsonObject{{"page", 1}, {"per_page", bookingCount}, {"total", bookingCount}, {"total_pages", 1}}},
        };
        return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    }();
    return bytes;
}

QList<Booking> readBookings(const QJsonObject &envelope, const Zones &zones)
{
    const QJsonObject data = JsonRead::object(envelope, "data");
    const QJsonArray items = JsonRead::list(data, "bookings");
    QList<Booking> bookings;
    bookings.reserve(items.size());
    JsonRead::forEachObject(items, "bookings", [&bookings, &zones](const QJsonObject &item) {
        bookings.append(BookingMapper::toDomain(BookingModel::fromJson(item), sar, zones));
    });
    return bookings;
}

void setBookingCounters(benchmark::State &state)
{
    state.counters["bookings_per_second"] =
        benchmark::Counter(double(bookingCount), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["answer_KB"] = double(bookingsAnswer().size()) / 1024.0;
}

// The baseline of the bookings page: its bytes parsed by Qt and nothing read.
void BM_BareParseBookings(benchmark::State &state)
{
    parseOnly(state, bookingsAnswer());
    setBookingCounters(state);
}
BENCHMARK(BM_BareParseBookings)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Bytes of the bookings page to booking records: parsing, the booking readers and the mapper.
void BM_ParseAndReadBookings(benchmark::State &state)
{
    parseAndRead(state, bookingsAnswer(), bookingCount, readBookings);
    setBookingCounters(state);
}
BENCHMARK(BM_ParseAndReadBookings)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    velmora::bench::BaselineReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    report.printRatio("readers against a bare parse", "BM_ParseAndReadList/real_time", "BM_BareParse/real_time");
    report.printRatio("booking readers against a bare parse", "BM_ParseAndReadBookings/real_time",
                      "BM_BareParseBookings/real_time");
    benchmark::Shutdown();
    return 0;
}
