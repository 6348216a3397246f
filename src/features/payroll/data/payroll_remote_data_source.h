#pragma once

#include "features/payroll/data/payroll_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <utility>
#include <optional>

namespace velmora {

// The pay slip endpoints, every request signed in. Every id goes into a path as one
// percent-encoded segment. Each answer is the slip under "payslip" of the data, read strictly: a
// missing key or a value of the wrong type fails the whole answer with a ContractException.
class RestPayrollRemoteDataSource {
public:
    explicit RestPayrollRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/me/payslips/{id}" when `own` (one of the signed-in member's slips), else
    // GET "/payslips/{id}".
    QCoro::Task<PayslipModel> get(QString id, bool own = false) const;
    // POST "/payslips/{id}/{action}" ("approve", "payments", "cancel", …) with the body when given,
    // else without one.
    QCoro::Task<PayslipModel> act(QString id, QString action, std::optional<QJsonObject> body = std::nullopt) const;
    // PATCH "/payslips/{id}".
    QCoro::Task<PayslipModel> update(QString id, QJsonObject body) const;
    // POST "/payslips/{id}/payments/{paymentId}/void".
    QCoro::Task<PayslipModel> voidPayment(QString id, QString paymentId, QJsonObject body) const;
    // GET "/payslips" (or "/me/payslips" when `own`) with a copy of the query plus "page" and
    // "per_page": the summaries under "payslips" with the page meta.
    using PayslipPage = std::pair<QList<PayslipSummaryModel>, PageMeta>;
    QCoro::Task<PayslipPage> list(ApiQuery query, PageRequest page, bool own = false) const;
    // GET "/payslips" with a copy of the query plus "per_page" 1 and no "page": the data's
    // "summary".
    QCoro::Task<PayrollTotalsModel> summary(ApiQuery query) const;
    // POST "/payslips/generate": the data object read as a generation's answer.
    QCoro::Task<GeneratedPayslipsModel> generate(QJsonObject body) const;
    // GET "/reports/payroll" with the query: the data's object "report".
    QCoro::Task<PayrollReportModel> report(ApiQuery query) const;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
