#pragma once

#include "features/reports/data/report_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace velmora {

// What the reports' repository asks of the backend.
class ReportRemoteDataSource {
public:
    virtual ~ReportRemoteDataSource() = default;
    virtual QCoro::Task<FinanceReportModel> finance(ApiQuery query) const = 0;
    virtual QCoro::Task<QList<ItemProfitModel>> itemProfit(ApiQuery query) const = 0;
};

// The report endpoints, every request signed in; answers are read strictly (one malformed item
// anywhere fails the whole answer with a ContractException).
class RestReportRemoteDataSource final : public ReportRemoteDataSource {
public:
    explicit RestReportRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/reports/finance" with the query: the data's "report".
    QCoro::Task<FinanceReportModel> finance(ApiQuery query) const override;
    // GET "/reports/item-profit" with the query: the "items" of the data's "report" (missing or
    // null: none), in order.
    QCoro::Task<QList<ItemProfitModel>> itemProfit(ApiQuery query) const override;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
