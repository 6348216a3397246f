/*
 * Declares the report repository as an unbound provider and builds both use cases from it, so the
 * repository must be bound before either use case is read.
 */
#include "features/reports/providers/report_providers.h"

namespace velmora {

const Provider<std::shared_ptr<ReportRepository>> reportRepositoryProvider{Unbound{"ReportRepository"}};

const Provider<LoadFinanceReport> loadFinanceReportProvider{
    [](Ref ref) { return LoadFinanceReport(ref.watch(reportRepositoryProvider)); },
    {.name = "loadFinanceReportProvider"}};

const Provider<LoadItemProfit> loadItemProfitProvider{
    [](Ref ref) { return LoadItemProfit(ref.watch(reportRepositoryProvider)); }, {.name = "loadItemProfitProvider"}};

} // namespace velmora
