#pragma once

#include "features/payroll/data/payroll_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>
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

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
