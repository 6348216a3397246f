// A booking's page for a booking with a long life against one with a short life: the page made in
// a fresh state container, its booking read, every card built and the window painted, for a booking
// with 5 entries (1 payment, 4 history entries) and one with 250 (50 payments, 200 history entries),
// as the page opens: the newest entries of each list and "Show all" under them
// (`BM_BookingPage/<entries>`). Beside them the long booking with both lists shown whole, as a
// member who pressed "Show all" on both sees it (`BM_BookingPageShownWhole/250`). The ratio of the
// long booking to the short one is printed; the counter `widgets` is how many widgets the page
// holds. Run with QT_QPA_PLATFORM=offscreen (or under xvfb-run).

#include "benchmarks/support/baseline_report.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/bookings/domain/booking_use_cases.h"
#include "features/bookings/presentation/booking_details_page.h"
#include "features/bookings/presentation/capped_rows.h"
#include "features/bookings/providers/booking_providers.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_theme.h"
#include "platform/state/view_binding.h"
#include "tests/features/bookings/unused_bookings.h"

#include <QApplication>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace velmora;

namespace {

constexpr int windowWidth = 1280;
constexpr int windowHeight = 900;
const Currency benchCurrency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// A confirmed booking with `entries` entries: a fifth of them payments, the rest history.
Booking longLivedBooking(int entries)
{
    Booking booking;
    booking.id = QStringLiteral("bk-bench");
    booking.reference = QStringLiteral("BK-0042");
    booking.title = QStringLiteral("Sara Harbi");
    booking.status = BookingStatus::confirmed;
    booking.paymentStatus = PaymentStatus::partiallyPaid;
    booking.customer.id = QStringLiteral("cus-1");
    booking.customer.name = QStringLiteral("Sara Harbi");
    booking.customer.phone = QStringLiteral("+966 55 123 4567");
    booking.space.name = QStringLiteral("Pearl hall");
    booking.venueName = QStringLiteral("Palace");
    booking.guests = 250;
    booking.window.date = QDate(2026, 9, 3);
    booking.totals.total = Money(100000000, benchCurrency);
    booking.totals.depositAmount = Money(1000000, benchCurrency);
    const int payments = std::max(1, entries / 5);
    const QDateTime first(QDate(2026, 1, 4), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < payments; ++i) {
        Payment payment;
        payment.id = QStringLiteral("pay-%1").arg(i);
        payment.type = i == 0 ? PaymentType::deposit : PaymentType::installment;
        payment.amount = Money(100000, benchCurrency);
        payment.method = Lookup{QStringLiteral("1"), QStringLiteral("Cash")};
        payment.paidAt = first.date().addDays(i);
        payment.reference = QStringLiteral("TRX-%1").arg(i);
        payment.recordedByName = QStringLiteral("Layla");
        payment.receiptNumber = QStringLiteral("RC-%1").arg(i);
        booking.payments.append(payment);
    }
    booking.paid = Money(100000LL * payments, benchCurrency);
    booking.balance = Money(100000000 - 100000LL * payments, benchCurrency);
    for (int i = 0; i < entries - payments; ++i) {
        booking.history.append(BookingEvent{i % 2 ? BookingEventKind::paymentRecorded : BookingEventKind::updated,
                                            std::nullopt, first.addSecs(3600LL * i), QStringLiteral("Layla"),
                                            QStringLiteral("Entry %1").arg(i)});
    }
    return booking;
}

class OneBooking final : public test::UnusedBookings {
public:
    explicit OneBooking(Booking booking) : m_booking(std::move(booking)) {}
    QCoro::Task<Result<Booking>> getBooking(QString) override { co_return Ok(m_booking); }

private:
    Booking m_booking;
};

void showBookingPage(benchmark::State &state, bool whole)
{
    const Booking booking = longLivedBooking(int(state.range(0)));
    qsizetype widgets = 0;
    for (auto _ : state) {
        ProviderContainer container({getBookingProvider.overrideWithValue(GetBooking(std::make_shared<OneBooking>(booking))),
                                     sessionProvider.overrideWithValue(std::optional<AuthSession>())});
        auto window = std::make_unique<QWidget>();
        window->setLocale(QLocale(QStringLiteral("en_US")));
        window->resize(windowWidth, windowHeight);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        provideContainer(window.get(), container);
        auto *page = new BookingDetailsPage(booking.id, window.get());
        layout->addWidget(page);
        window->show();
        while (!page->historyCard())
            QCoreApplication::processEvents();
        if (whole) {
            page->priceCard()->paymentList()->setExpanded(true);
            page->historyCard()->rows()->setExpanded(true);
        }
        benchmark::DoNotOptimize(window->grab());
        widgets = window->findChildren<QWidget *>().size();
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["widgets"] = double(widgets);
}

void BM_BookingPage(benchmark::State &state)
{
    showBookingPage(state, false);
}

void BM_BookingPageShownWhole(benchmark::State &state)
{
    showBookingPage(state, true);
}

BENCHMARK(BM_BookingPage)->Arg(5)->Arg(250)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookingPageShownWhole)->Arg(250)->Unit(benchmark::kMillisecond);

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
    report.printRatio("a booking's page, 250 entries against 5 (goal 1.2x)", "BM_BookingPage/250", "BM_BookingPage/5");
    report.printRatio("250 entries shown whole against the page as it opens", "BM_BookingPageShownWhole/250",
                      "BM_BookingPage/250");
    benchmark::Shutdown();
    return 0;
}
