#pragma once

// The report repository and use case as providers. The repository is bound by the composition
// root (ReportRepositoryImpl over RestReportRemoteDataSource, the organization context and
// ReportMapper).

#include "features/reports/domain/finance_report.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound ("ReportRepository") until the composition root binds it.
extern const Provider<std::shared_ptr<ReportRepository>> reportRepositoryProvider;
extern const Provider<LoadFinanceReport> loadFinanceReportProvider;
extern const Provider<LoadItemProfit> loadItemProfitProvider;

} // namespace velmora
