#pragma once

#include "features/payroll/data/payroll_mapper.h"
#include "features/payroll/data/payroll_remote_data_source.h"
#include "network/organization_context.h"

#include <memory>

namespace velmora {

// The payroll repository over the REST data source: every request inside the network guard, each
// answer mapped in the organization's currency (without one every call fails with "No
// organization currency: not signed in."). Every call on one slip goes through the one step
// `slip`, which the payroll lists, generation and report calls share.
class PayrollRepositoryImpl final : public PayrollRepository {
public:
    PayrollRepositoryImpl(std::shared_ptr<const RestPayrollRemoteDataSource> remote,
                          std::shared_ptr<OrganizationContext> context, PayrollMapper mapper = {});

    QCoro::Task<Result<Payslip>> getPayslip(QString id) override;
    QCoro::Task<Result<Payslip>> myPayslip(QString id) override;
    // POST "approve" without a body.
    QCoro::Task<Result<Payslip>> approve(QString id) override;
    // POST "payments" with `PayrollMapper::paymentToJson`, the time on the organization's clock.
    QCoro::Task<Result<Payslip>> recordPayment(QString id, PayslipPaymentInput input) override;
    // {"reason": the reason trimmed}.
    QCoro::Task<Result<Payslip>> voidPayment(QString id, QString paymentId, QString reason) override;
    // POST "cancel" with {"reason"} when the trimmed reason is not empty, else an empty object.
    QCoro::Task<Result<Payslip>> cancel(QString id, std::optional<QString> reason) override;
    // PATCH with {"note": the trimmed note} ("" clears it).
    QCoro::Task<Result<Payslip>> updateNote(QString id, QString note) override;
    QCoro::Task<Result<Paged<PayslipSummary>>> listPayslips(PayslipFilter filter, PageRequest page, bool own) override;
    QCoro::Task<Result<PayrollTotals>> payslipTotals(PayslipFilter filter) override;
    // {"month": "YYYY-MM", "venue_id" only when given}.
    QCoro::Task<Result<GeneratedPayslips>> generatePayslips(QDate month, std::optional<QString> venueId) override;
    // "date_from", "date_to" (YYYY-MM-DD) and "venue_id" (left out without one).
    QCoro::Task<Result<PayrollReport>> report(QDate from, QDate to, std::optional<QString> venueId) override;

    struct Parts {
        std::shared_ptr<const RestPayrollRemoteDataSource> remote;
        std::shared_ptr<OrganizationContext> context;
        PayrollMapper mapper;
    };

private:
    // The single-slip step: runs the data source's request inside the guard and maps the slip it
    // answers in the organization's currency.
    QCoro::Task<Result<Payslip>> slip(QCoro::Task<PayslipModel> request) const;

    Parts m_parts;
};

} // namespace velmora
