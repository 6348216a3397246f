// A month of the calendar with 2,000 entries (about 48 a day, bookings and blocks of four halls)
// handed to the month view, laid out and painted into an image of a wide window's grid. The
// baseline, measured in the same run, paints 2,000 plain rectangles into an image of the same size.
// The program prints the milliseconds of both and their ratio; the goal is under 16 ms (one frame)
// and at most 3×.

#include "benchmarks/support/baseline_report.h"
#include "features/calendar/presentation/month_view.h"
#include "kit/design_system/app_theme.h"

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

constexpr int entryCount = 2000;
constexpr int gridWidth = 1100;
const QDate firstDay(2026, 4, 26);

QList<CalendarEntry> monthOfEntries()
{
    const QStringList halls{QStringLiteral("hall-crystal"), QStringLiteral("hall-rose"), QStringLiteral("hall-pearl"),
                            QStringLiteral("hall-terrace")};
    const QList<BookingStatus> statuses{BookingStatus::hold, BookingStatus::pendingDeposit, BookingStatus::confirmed,
                                       BookingStatus::completed};
    QList<CalendarEntry> entries;
    entries.reserve(entryCount);
    for (int i = 0; i < entryCount; ++i) {
        const QDate day = firstDay.addDays(i % 42);
        if (i % 10 == 9) {
            entries.append(BlockEntry{QStringLiteral("blk-%1").arg(i), {halls.at(i % 4)},
                                      WallClockSpan{WallClock(day, QTime(8, 0)), WallClock(day, QTime(20, 0))},
                                      QStringLiteral("Maintenance of the lights %1").arg(i)});
            continue;
        }
        BookingEntry booking;
        booking.id = QStringLiteral("bkg-%1").arg(i);
        booking.reference = QStringLiteral("BK-%1").arg(1000 + i);
        booking.status = statuses.at(i % statuses.size());
        booking.hallIds = {halls.at(i % 4)};
        booking.spaceName = QStringLiteral("Crystal Hall");
        booking.window = EventWindow{day, DailyTimeRange{LocalTime(i % 24, 0), LocalTime((i + 5) % 24, 30)}};
        booking.sessionName = QStringLiteral("Evening");
        booking.customerName = QStringLiteral("Noura Al-Otaibi");
        booking.title = i % 3 == 0 ? QString() : QStringLiteral("Al-Harbi wedding %1").arg(i);
        booking.guests = 150 + i % 200;
        entries.append(booking);
    }
    return entries;
}

void BM_MonthWithEntries(benchmark::State &state)
{
    const QList<CalendarEntry> entries = monthOfEntries();
    MonthView view;
    view.resize(gridWidth, view.heightForWidth(gridWidth));
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.showMonth(QDate(2026, 5, 14), firstDay, QDate(2026, 5, 14), entries);
        // The view's own painting: the window's background behind it is not its work.
        view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_MonthWithEntries)->Unit(benchmark::kMillisecond);

// The entries handed over and grouped by day, without painting: how much of the whole is layout.
void BM_MonthGroupingOnly(benchmark::State &state)
{
    const QList<CalendarEntry> entries = monthOfEntries();
    MonthView view;
    view.resize(gridWidth, view.heightForWidth(gridWidth));
    for (auto _ : state) {
        view.showMonth(QDate(2026, 5, 14), firstDay, QDate(2026, 5, 14), entries);
        benchmark::DoNotOptimize(view.entriesOf(0).size());
    }
}
BENCHMARK(BM_MonthGroupingOnly)->Unit(benchmark::kMillisecond);

void BM_PlainRectangles(benchmark::State &state)
{
    MonthView sized;
    const QSize size(gridWidth, sized.heightForWidth(gridWidth));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        for (int i = 0; i < entryCount; ++i) {
            const int cell = i % 42;
            const QRect box((cell % 7) * size.width() / 7 + 4, 40 + (cell / 7) * 100 + (i / 42) % 4 * 20,
                            size.width() / 7 - 8, 18);
            painter.fillRect(box, QColor::fromRgb(0xEB, 0xF5, 0xF6));
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlainRectangles)->Unit(benchmark::kMillisecond);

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
    report.printRatio("month of 2,000 entries against as many plain rectangles", "BM_MonthWithEntries",
                      "BM_PlainRectangles");
    benchmark::Shutdown();
    return 0;
}
