/*
 * Requests the two report answers through the shared API client and parses the "report" object in
 * them into wire models, leaving currency and domain types to the caller.
 */
#include "features/reports/data/report_remote_data_source.h"

#include "network/json_read.h"

namespace velmora {

RestReportRemoteDataSource::RestReportRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api))
{
}

QCoro::Task<FinanceReportModel> RestReportRemoteDataSource::finance(ApiQuery query) const
{
    const ApiResponse response = co_await m_api->get(QStringLiteral("/reports/finance"), std::move(query));
    // After the await only the local response is used; `this` is not touched again.
    co_return FinanceReportModel::fromJson(response.one("report"));
}

QCoro::Task<QList<ItemProfitModel>> RestReportRemoteDataSource::itemProfit(ApiQuery query) const
{
    const ApiResponse response = co_await m_api->get(QStringLiteral("/reports/item-profit"), std::move(query));
    QList<ItemProfitModel> items;
    for (const QJsonObject &item : JsonRead::objects(response.one("report"), "items"))
        items.append(ItemProfitModel::fromJson(item));
    co_return items;
}

} // namespace velmora
