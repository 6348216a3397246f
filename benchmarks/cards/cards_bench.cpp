// A page of row cards: 30 cards of one kind built in a grid of three columns, 1280 wide, in a
// scroll area, shown and painted (`BM_BookingCards`, `BM_EventCards`, `BM_CustomerTiles`,
// `BM_DueCards`, `BM_StockTiles`, `BM_CatalogCards`, `BM_NotificationTiles`, `BM_ResourceCards`),
// against
// 30 plain labels of a line each in the same grid (`BM_PlainLabels`). Each prints the real time a
// card takes (`per_card`) and the widgets a card is made of (`widgets_per_card`); the ratio of each
// kind to the labels follows the table. Run with QT_QPA_PLATFORM=offscreen (or under xvfb-run).

#include "benchmarks/bookings/booking_rows.h"
#include "benchmarks/support/baseline_report.h"
#include "features/bookings/presentation/booking_card.h"
#include "features/catalog/presentation/catalog_item_card.h"
#include "features/customers/presentation/widgets/customer_tile.h"
#include "features/events/presentation/event_card.h"
#include "features/inventory/presentation/inventory_page.h"
#include "features/notifications/presentation/notifications_page.h"
#include "features/payments/presentation/due_card.h"
#include "features/resources/presentation/resources_page.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_theme.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace velmora;

namespace {

// Both the number of cards built and the divisor of the per-card figures, so the two stay in step.
// Some rows below count on it too: `resourceRow` reserves 10 + i of 40 owned, which reaches 40
// once i gets to 30.
constexpr int cardCount = 30;
constexpr int columns = 3;
const Currency cardsCurrency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// Depends on nothing but `i`, so every iteration builds the same cards and the timings stay
// comparable.
EventSummary eventRow(int i)
{
    EventSummary row;
    row.id = QStringLiteral("bk-%1").arg(i);
    row.reference = QStringLiteral("BK-%1").arg(10000 + i);
    row.title = QStringLiteral("Wedding %1").arg(i);
    row.customerName = QStringLiteral("Contractor %1").arg(i);
    row.eventTypeName = QStringLiteral("Wedding");
    row.spaceName = QStringLiteral("Pearl Hall");
    // Integer division puts three cards on each day: cards 0 to 2 fall on 1 January, cards 27 to
    // 29 on 10 January.
    row.window.date = QDate(2027, 1, 1).addDays(i / 3);
    row.window.range = DailyTimeRange{LocalTime(19, 0), LocalTime(23, 0)};
    row.guests = 100 + i;
    row.stage = i % 5 == 0 ? EventStage::live : EventStage::upcoming;
    // The first value runs from 0 to 5 against a fixed 6, so it never reaches the second; the last
    // two cycle on their own periods and are zero on some cards.
    row.readiness = Readiness{i % 6, 6, i % 3, i % 4};
    return row;
}

Customer customerRow(int i)
{
    Customer row;
    row.id = QStringLiteral("cu-%1").arg(i);
    row.details.firstName = QStringLiteral("Customer");
    row.details.lastName = QString::number(i);
    // Starting from 1000000 keeps the last part at seven digits for every card, so the phone texts
    // are equally long.
    row.details.phone = QStringLiteral("+966 50 %1").arg(1000000 + i);
    // Runs from 0 to 3, so customers without a booking are among the cards.
    row.bookingCount = i % 4;
    return row;
}

DueItem dueRow(int i)
{
    DueItem row;
    row.bookingId = QStringLiteral("bk-%1").arg(i);
    row.bookingReference = QStringLiteral("BK-%1").arg(10000 + i);
    row.customerName = QStringLiteral("Contractor %1").arg(i);
    row.customerPhone = QStringLiteral("+966 50 %1").arg(1000000 + i);
    // Moves on a day per card together with the due date below, so each event lies 31 days after
    // its installment: card 0 is due on 1 December for 1 January.
    row.eventDay = QDate(2027, 1, 1).addDays(i);
    row.spaceName = QStringLiteral("Pearl Hall");
    row.installment.id = QStringLiteral("in-%1").arg(i);
    row.installment.dueDate = QDate(2026, 12, 1).addDays(i);
    row.installment.amount = Money(500000, cardsCurrency);
    // Odd cards have a part paid, even ones nothing. With the status changing every third card,
    // all four mixes appear: card 0 is overdue and unpaid, 1 due and part paid, 2 due and unpaid,
    // 3 overdue and part paid.
    row.installment.paid = Money(i % 2 ? 100000 : 0, cardsCurrency);
    row.installment.status = i % 3 == 0 ? InstallmentStatus::overdue : InstallmentStatus::due;
    row.couple.groomName = QStringLiteral("Groom %1").arg(i);
    row.couple.brideName = QStringLiteral("Bride %1").arg(i);
    return row;
}

StockItem stockRow(int i)
{
    StockItem row;
    row.id = QStringLiteral("st-%1").arg(i);
    row.details.name = QStringLiteral("Chair cover %1").arg(i);
    row.details.reorderLevel = 20;
    row.category = Lookup{QStringLiteral("linen"), QStringLiteral("Linen")};
    row.unit = Lookup{QStringLiteral("piece"), QStringLiteral("piece")};
    row.venueName = QStringLiteral("Pearl Venue");
    // Every fourth card holds 12, under the reorder level of 20; the others hold 141 to 169.
    // `isLow` is set by hand from the same test, so change both together.
    row.onHand = i % 4 == 0 ? 12 : 140 + i;
    row.isLow = i % 4 == 0;
    return row;
}

CatalogItem catalogRow(int i)
{
    CatalogItem row;
    row.id = QStringLiteral("ca-%1").arg(i);
    row.details.name = QStringLiteral("Gold package %1").arg(i);
    row.details.description = QStringLiteral("Dinner for the guests, flowers and the stage, served in the hall");
    row.details.price = Price{Money(1500000 + 1000 * i, cardsCurrency), PricingUnit::flat};
    row.details.isActive = i % 7 != 0;
    // Only odd cards get equipment specifics; even ones keep what a new `CatalogItem` holds, so
    // both sorts are measured.
    if (i % 2)
        row.details.specifics = EquipmentSpecifics{20};
    return row;
}

AppNotification notificationRow(int i)
{
    AppNotification row;
    row.id = QStringLiteral("no-%1").arg(i);
    // Cast straight from a number, so this relies on the enum having values 0 to 5. Each of the
    // six comes up on five cards.
    row.kind = NotificationKind(i % 6);
    row.title = QStringLiteral("Event confirmed %1").arg(i);
    row.body = QStringLiteral("Wedding %1 in Pearl Hall is confirmed for the evening.").arg(i);
    row.isRead = i % 3 != 0;
    // Each card is an hour older than the one before: card 9 falls at midnight on 1 December and
    // card 10 at 23:00 the day before, so the page spans two dates.
    row.createdAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0)).addSecs(-3600 * i);
    return row;
}

Resource resourceRow(int i)
{
    Resource row;
    row.id = QStringLiteral("re-%1").arg(i);
    row.name = QStringLiteral("Round table %1").arg(i);
    row.venueName = QStringLiteral("Pearl Venue");
    row.quantityOwned = 40;
    row.outOfService = i % 3 == 0 ? 2 : 0;
    row.inUseNow = i % 4 == 0 ? 10 : 0;
    // Reaches 39 at card 29, staying below the 40 owned; cards with 2 out of service stay within
    // the remaining 38 as well, the highest being 37 at card 27.
    row.peakReserved = 10 + i;
    row.peakDate = QDate(2027, 1, 1).addDays(i);
    return row;
}

// Builds 30 widgets in a grid in a scroll area in a window 1280 by 900, shows and paints it.
// Answers the widgets in the grid per card.
double showPage(const std::function<QWidget *(int)> &make)
{
    // Owns everything below: the layouts reparent the scroll area and the cards, so the bare
    // `new`s need no delete.
    auto window = std::make_unique<QWidget>();
    window->setLocale(QLocale(QStringLiteral("en_US")));
    window->resize(1280, 900);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    // Lets the grid take the viewport's width, so the three columns share the window instead of
    // keeping their size hint.
    scroll->setWidgetResizable(true);
    auto *grid = new QWidget;
    auto *gridLayout = new QGridLayout(grid);
    for (int i = 0; i < cardCount; ++i)
        gridLayout->addWidget(make(i), i / columns, i % columns);
    // Set after the grid has its layout and cards, as `QScrollArea` expects of a widget handed to
    // it.
    scroll->setWidget(grid);
    layout->addWidget(scroll);
    window->show();
    // Paints synchronously into a pixmap, so no event loop has to run first. Cards scrolled out of
    // the viewport are built but not painted.
    benchmark::DoNotOptimize(window->grab());
    // The search is recursive and counts the cards themselves but not the grid, so a plain label
    // gives 1. It has to come before the window is destroyed.
    const double widgets = double(grid->findChildren<QWidget *>().size()) / cardCount;
    // Destroyed here, inside the timed part, so tearing the cards down counts towards their cost.
    window.reset();
    return widgets;
}

// `make` runs within the timing, so filling the row is measured along with building its card.
void runPage(benchmark::State &state, const std::function<QWidget *(int)> &make)
{
    double widgets = 0;
    for (auto _ : state) {
        widgets = showPage(make);
        // Events still posted after the window is gone are handled off the clock, so they don't
        // spill into the next iteration's time.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // The last iteration's count stands for all, as each builds the same page. The counter below
    // is inverted from a rate: 10 iterations in 0.6 s are 300 cards, 500 a second, shown as 2 ms a
    // card.
    state.counters["widgets_per_card"] = widgets;
    // Real seconds a card (shown with its prefix, "1.2ms").
    state.counters["per_card"] = benchmark::Counter(double(state.iterations()) * cardCount,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainLabels(benchmark::State &state)
{
    runPage(state, [](int i) {
        auto *label = new QLabel(QStringLiteral("Wedding %1 · Pearl Hall · 7:00 PM – 11:00 PM").arg(i));
        // Spares the label from guessing whether its text is rich text, keeping the baseline to
        // plain drawing.
        label->setTextFormat(Qt::PlainText);
        return label;
    });
}

void BM_BookingCards(benchmark::State &state)
{
    runPage(state, [](int i) { return new BookingCard(bench::benchBookingRow(i)); });
}

void BM_EventCards(benchmark::State &state)
{
    runPage(state, [](int i) { return new EventCard(eventRow(i), {}); });
}

void BM_CustomerTiles(benchmark::State &state)
{
    runPage(state, [](int i) { return new CustomerTile(customerRow(i)); });
}

void BM_DueCards(benchmark::State &state)
{
    runPage(state, [](int i) { return new DueCard(dueRow(i)); });
}

void BM_StockTiles(benchmark::State &state)
{
    runPage(state, [](int i) { return new StockTile(stockRow(i)); });
}

void BM_CatalogCards(benchmark::State &state)
{
    // The callback does nothing, as no card is clicked here.
    runPage(state, [](int i) { return new CatalogItemCard(catalogRow(i), [] {}); });
}

void BM_NotificationTiles(benchmark::State &state)
{
    runPage(state, [](int i) { return new NotificationTile(notificationRow(i)); });
}

void BM_ResourceCards(benchmark::State &state)
{
    runPage(state, [](int i) { return new ResourceCard(resourceRow(i)); });
}

// Wall time is also what the `per_card` rate divides by, so dropping `UseRealTime` would turn that
// counter into CPU time.
BENCHMARK(BM_PlainLabels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BookingCards)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EventCards)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CustomerTiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DueCards)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StockTiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatalogCards)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NotificationTiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResourceCards)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before any widget is made. It takes Qt's own options out of `argv` before the
    // benchmark library reads the rest.
    QApplication app(argc, argv);
    AppMotion::setEnabled(false);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    AppTheme::apply(AppTheme::light(QStringLiteral("en"), 1.0));
    benchmark::Initialize(&argc, argv);
    // Handed to the run as its reporter, so the ratios can only be asked for once the run has
    // ended.
    velmora::bench::BaselineReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    report.printRatio("booking cards against plain labels", "BM_BookingCards", "BM_PlainLabels");
    report.printRatio("event cards against plain labels", "BM_EventCards", "BM_PlainLabels");
    report.printRatio("customer tiles against plain labels", "BM_CustomerTiles", "BM_PlainLabels");
    report.printRatio("due cards against plain labels", "BM_DueCards", "BM_PlainLabels");
    report.printRatio("stock tiles against plain labels", "BM_StockTiles", "BM_PlainLabels");
    report.printRatio("catalog cards against plain labels", "BM_CatalogCards", "BM_PlainLabels");
    report.printRatio("notification tiles against plain labels", "BM_NotificationTiles", "BM_PlainLabels");
    report.printRatio("resource cards against plain labels", "BM_ResourceCards", "BM_PlainLabels");
    benchmark::Shutdown();
    return 0;
}
