/*
 * Turns each payroll call into one HTTP request through the shared client and parses the answer
 * into a wire model. Parameters are taken by value, so they live in the coroutine's frame while
 * the request is pending. The client, however, is reached through `this`, so the data source has
 * to stay alive until the task is done. A parse error leaves through the task and reaches whoever
 * awaits it.
 */
#include "features/payroll/data/payroll_remote_data_source.h"

#include "core/uri_component.h"

namespace velmora {

namespace {

QString payslipPath(const QString &id)
{
    // Encoding the id keeps it in one segment: an id holding a slash can't lead the request to
    // another endpoint.
    return QStringLiteral("/payslips/") + pathSegment(id);
}

PayslipModel payslipOf(const ApiResponse &response)
{
    // Reads and writes of a single slip all end here, so a write hands back the slip as the server
    // answers it and needs no second read.
    return PayslipModel::fromJson(response.one(QStringLiteral("payslip")));
}

} // namespace

RestPayrollRemoteDataSource::RestPayrollRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api))
{
}

QCoro::Task<PayslipModel> RestPayrollRemoteDataSource::get(QString id, bool own) const
{
    const QString path = own ? QStringLiteral("/me/payslips/") + pathSegment(id) : payslipPath(id);
    const ApiResponse response = co_await m_api->get(path);
    co_return payslipOf(response);
}

QCoro::Task<PayslipModel> RestPayrollRemoteDataSource::act(QString id, QString action,
                                                           std::optional<QJsonObject> body) const
{
    const QString path = payslipPath(id) + QLatin1Char('/') + pathSegment(action);
    // No body and an empty object are different requests here: approving passes nothing and gets a
    // default HttpBody, while cancelling without a reason passes {} and has that object wrapped.
    const HttpBody sent = body ? HttpBody(*body) : HttpBody();
    const ApiResponse response = co_await m_api->post(path, sent);
    co_return payslipOf(response);
}

QCoro::Task<PayslipModel> RestPayrollRemoteDataSource::update(QString id, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->patch(payslipPath(id), body);
    co_return payslipOf(response);
}

QCoro::Task<PayslipModel> RestPayrollRemoteDataSource::voidPayment(QString id, QString paymentId,
                                                                   QJsonObject body) const
{
    // Both ids are encoded separately, so the slashes written here are the only separators: slip 7
    // and payment 12 give "/payslips/7/payments/12/void".
    const QString path = payslipPath(id) + QStringLiteral("/payments/") + pathSegment(paymentId) + QStringLiteral("/void");
    const ApiResponse response = co_await m_api->post(path, body);
    co_return payslipOf(response);
}

QCoro::Task<RestPayrollRemoteDataSource::PayslipPage> RestPayrollRemoteDataSource::list(ApiQuery query,
                                                                                       PageRequest page, bool own) const
{
    query.append({QStringLiteral("page"), page.page});
    query.append({QStringLiteral("per_page"), page.perPage});
    const QString path = own ? QStringLiteral("/me/payslips") : QStringLiteral("/payslips");
    const ApiResponse response = co_await m_api->get(path, query);
    QList<PayslipSummaryModel> payslips;
    // Items keep the server's order. One item that can't be parsed throws and fails the whole
    // page, so a shortened list never passes for a complete one.
    for (const QJsonObject &item : response.items(QStringLiteral("payslips")))
        payslips.append(PayslipSummaryModel::fromJson(item));
    co_return PayslipPage{payslips, response.pageMeta()};
}

QCoro::Task<PayrollTotalsModel> RestPayrollRemoteDataSource::summary(ApiQuery query) const
{
    // Only the summary is read from this answer and its rows are ignored, so a single row is
    // requested.
    query.append({QStringLiteral("per_page"), 1});
    const ApiResponse response = co_await m_api->get(QStringLiteral("/payslips"), query);
    co_return PayrollTotalsModel::fromJson(response.summary());
}

QCoro::Task<GeneratedPayslipsModel> RestPayrollRemoteDataSource::generate(QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(QStringLiteral("/payslips/generate"), body);
    // The created and the skipped entries sit side by side in the data, so the whole data object
    // is parsed and not one named key.
    co_return GeneratedPayslipsModel::fromJson(response.dataObject());
}

QCoro::Task<PayrollReportModel> RestPayrollRemoteDataSource::report(ApiQuery query) const
{
    const ApiResponse response = co_await m_api->get(QStringLiteral("/reports/payroll"), query);
    co_return PayrollReportModel::fromJson(response.one("report"));
}

} // namespace velmora
