/*
 * Holds the state behind the report pages: the shared period, the chosen item kinds, and the
 * providers that load the finance report and the item profit for a period. A load turns the period
 * into dates, takes the venue and other filters from watched providers, and runs again when one of
 * them or a bookings or expenses revision changes. Also here are the period labels and the choice
 * of the page a finance figure leads to.
 */
#include "features/reports/presentation/report_state.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/reports/providers/report_providers.h"
#include "i18n/app_texts/reports_texts.h"
#include "kit/di/kit_providers.h"
#include "shared/navigation/app_module.h"
#include "shared/navigation/routes.h"
#include "shared/state/finance_space.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"

namespace velmora {

QString reportPeriodLabel(const ReportsTexts &texts, ReportPeriod period)
{
    switch (period) {
    case ReportPeriod::thisMonth: return texts.reportPeriodThisMonth();
    case ReportPeriod::lastMonth: return texts.reportPeriodLastMonth();
    case ReportPeriod::lastThreeMonths: return texts.reportPeriodLastThreeMonths();
    case ReportPeriod::thisYear: return texts.reportPeriodThisYear();
    }
    return {};
}

// A figure links only when the session may open the target module. Booked carries the report's
// dates, venue and space; collected and expenses carry the dates alone; outstanding and overdue
// carry no filter from the report.
std::optional<QString> financeFigureLink(FinanceFigure figure, const FinanceReport &report,
                                         const std::optional<AuthSession> &session,
                                         const std::optional<QString> &venueId, const std::optional<QString> &spaceId)
{
    if (!session)
        return std::nullopt;
    // Dereferencing the session is valid here because the missing session has already returned
    // above.
    const auto open = [&session](AppModule::Value module) { return AppModule(module).openTo(*session); };
    switch (figure) {
    case FinanceFigure::booked:
        if (open(AppModule::bookings))
            return Routes::bookingsBooked(report.from, report.to, spaceId, venueId);
        return std::nullopt;
    case FinanceFigure::collected:
        if (open(AppModule::payments))
            return Routes::paymentsReceivedIn(report.from, report.to);
        return std::nullopt;
    case FinanceFigure::expenses:
        if (open(AppModule::expenses))
            return Routes::expensesIn(report.from, report.to);
        return std::nullopt;
    case FinanceFigure::outstanding:
        if (open(AppModule::payments))
            return Routes::paymentsDueAll;
        return std::nullopt;
    case FinanceFigure::overdue:
        if (open(AppModule::payments))
            return Routes::paymentsOverdue;
        return std::nullopt;
    case FinanceFigure::net:
    case FinanceFigure::occupancy: return std::nullopt;
    }
    return std::nullopt;
}

// Both report providers take the period as their key. With autoDispose, an unused choice is
// discarded and starts again at the last three months.
const NotifierProvider<Choice<ReportPeriod>> reportPeriodProvider{
    [] { return std::make_unique<Choice<ReportPeriod>>(ReportPeriod::lastThreeMonths); },
    {.name = "reportPeriodProvider", .autoDispose = true}};

const FutureProviderFamily<FinanceReport, ReportPeriod> financeReportProvider{
    [](Ref ref, ReportPeriod period) -> QCoro::Task<FinanceReport> {
        // The revision values are not used; watching them makes the report load again when they
        // change.
        ref.watch(bookingsRevisionProvider);
        ref.watch(expensesRevisionProvider);
        // The organization's business day, taken when the report is built.
        const ReportRange range = reportPeriodRange(period, ref.read(clockProvider)->today());
        const LoadFinanceReport load = ref.watch(loadFinanceReportProvider);
        const std::optional<QString> venueId = ref.watch(financeVenueProvider);
        const std::optional<QString> spaceId = ref.watch(financeSpaceProvider);
        QCoro::Task<Result<FinanceReport>> loading = load.call(range.from, range.to, venueId, spaceId);
        Result<FinanceReport> report = co_await std::move(loading);
        // The task yields a plain report, so a failed Result has to leave as a raised failure.
        co_return valueOrRaise(std::move(report));
    },
    {.name = "financeReportProvider", .autoDispose = true}};

// Starts with no kinds chosen, which the repository reads as every kind.
QSet<CatalogKind> ItemProfitKinds::build(Ref)
{
    return {};
}

const NotifierProvider<ItemProfitKinds> itemProfitKindsProvider{{.name = "itemProfitKindsProvider", .autoDispose = true}};

const FutureProviderFamily<QList<ItemProfit>, ReportPeriod> itemProfitProvider{
    [](Ref ref, ReportPeriod period) -> QCoro::Task<QList<ItemProfit>> {
        ref.watch(bookingsRevisionProvider);
        ref.watch(expensesRevisionProvider);
        // The clock is read, not watched, so a new day alone does not reload the list. With today
        // at 15 May, the last three months run from 1 March to 31 May.
        const ReportRange range = reportPeriodRange(period, ref.read(clockProvider)->today());
        const LoadItemProfit load = ref.watch(loadItemProfitProvider);
        // Only the venue is watched, not the space, so choosing a hall leaves this list alone.
        const std::optional<QString> venueId = ref.watch(financeVenueProvider);
        const QSet<CatalogKind> kinds = ref.watch(itemProfitKindsProvider);
        QCoro::Task<Result<QList<ItemProfit>>> loading = load.call(range.from, kinds, range.to, venueId);
        Result<QList<ItemProfit>> items = co_await std::move(loading);
        co_return valueOrRaise(std::move(items));
    },
    {.name = "itemProfitProvider", .autoDispose = true}};

} // namespace velmora
