#include "features/reports/providers/report_providers.h"

namespace velmora {

const Provider<std::shared_ptr<ReportRepository>> reportRepositoryProvider{Unbound{"ReportRepository"}};

const Provider<LoadFinanceReport> loadFinanceReportProvider{
    [](Ref ref) { return LoadFinanceReport(ref.watch(reportRepositoryProvider)); },
    {.name = "loadFinanceReportProvider"}};

} // namespace velmora
