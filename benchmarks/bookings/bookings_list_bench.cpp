// The bookings list page's first page with 10,000 bookings behind the paging: the page made in a
// fresh state container, its first page asked for, its cards built and the window painted
// (`BM_FirstPageShown`), against the same 30 cards built bare in a plain grid of three columns in
// a scroll area and painted (`BM_BareCards`). The counter `rows_read` is how many bookings the
// list took from the source: one page, never the rest. Run with QT_QPA_PLATFORM=offscreen (or
// under xvfb-run).

#include "benchmarks/bookings/booking_rows.h"
#include "benchmarks/support/baseline_report.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/bookings/domain/booking_use_cases.h"
#include "features/bookings/presentation/booking_card.h"
#include "features/bookings/presentation/bookings_page.h"
#include "features/bookings/providers/booking_providers.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_theme.h"
#include "platform/state/paged_list.h"
#include "platform/state/view_binding.h"
#include "shared/state/venue_scope.h"
#include "tests/features/bookings/unused_bookings.h"

#include <QApplication>
#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace velmora;

namespace {

constexpr int bookingCount = 10000;
constexpr int windowWidth = 1280;
constexpr int windowHeight = 900;

QList<BookingSummary> makeBookings()
{
    QList<BookingSummary> rows;
    rows.reserve(bookingCount);
    for (int i = 0; i < bookingCount; ++i)
        rows.append(bench::benchBookingRow(i));
    return rows;
}

// A server's paging over 10,000 bookings: each call hands over one page and counts its rows.
class PagedBookings final : public test::UnusedBookings {
public:
    explicit PagedBookings(const QList<BookingSummary> *rows) : m_rows(rows) {}
    qsizetype rowsRead = 0;

    QCoro::Task<Result<Paged<BookingSummary>>> listBookings(BookingFilter, PageRequest page) override
    {
        const qsizetype first = qsizetype(page.page - 1) * page.perPage;
        Paged<BookingSummary> answer;
        answer.items = m_rows->mid(first, page.perPage);
        answer.meta.page = page.page;
        answer.meta.total = int(m_rows->size());
        answer.meta.totalPages = int((m_rows->size() + page.perPage - 1) / page.perPage);
        rowsRead += answer.items.size();
        co_return Ok(std::move(answer));
    }

private:
    const QList<BookingSummary> *m_rows;
};

std::unique_ptr<QWidget> makeBenchWindow()
{
    auto window = std::make_unique<QWidget>();
    window->setLocale(QLocale(QStringLiteral("en_US")));
    window->resize(windowWidth, windowHeight);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    return window;
}

void BM_FirstPageShown(benchmark::State &state)
{
    const QList<BookingSummary> rows = makeBookings();
    qsizetype rowsRead = 0;
    qsizetype iterations = 0;
    for (auto _ : state) {
        auto source = std::make_shared<PagedBookings>(&rows);
        ProviderContainer container(
            {listBookingsProvider.overrideWithValue(ListBookings(source)),
             selectedVenueProvider.overrideWithValue(AsyncValue<std::optional<VenueSummary>>::data(std::nullopt)),
             venueOptionsProvider.overrideWithValue(QList<VenueSummary>()),
             // Nobody signed in: the venue switcher's carried list asks nothing.
             sessionProvider.overrideWithValue(std::optional<AuthSession>())});
        auto window = makeBenchWindow();
        provideContainer(window.get(), container);
        auto *page = new BookingsPage(window.get());
        window->layout()->addWidget(page);
        window->show();
        while (page->cards().size() < PagedList<BookingSummary>::pageSize)
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window->grab());
        rowsRead += source->rowsRead;
        ++iterations;
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows_read"] = double(rowsRead) / double(iterations);
}

void BM_BareCards(benchmark::State &state)
{
    const QList<BookingSummary> rows = makeBookings().mid(0, PagedList<BookingSummary>::pageSize);
    for (auto _ : state) {
        // The same cards in the same tiles, 340 wide in three columns, in a plain scroll area.
        auto window = makeBenchWindow();
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        auto *grid = new QWidget;
        auto *gridLayout = new QGridLayout(grid);
        for (qsizetype i = 0; i < rows.size(); ++i)
            gridLayout->addWidget(new BookingCard(rows.at(i)), int(i / 3), int(i % 3));
        scroll->setWidget(grid);
        window->layout()->addWidget(scroll);
        window->show();
        benchmark::DoNotOptimize(window->grab());
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_FirstPageShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCards)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppMotion::setEnabled(false);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    AppTheme::apply(AppTheme::light(QStringLiteral("en"), 1.0));
    benchmark::Initialize(&argc, argv);
    velmora::bench::BaselineReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    report.printRatio("first page shown against the same cards built bare", "BM_FirstPageShown", "BM_BareCards");
    benchmark::Shutdown();
    return 0;
}
