#pragma once

// The payroll repository and use cases as providers. The repository is bound by the composition
// root (PayrollRepositoryImpl over RestPayrollRemoteDataSource, the organization context and
// PayrollMapper); the use cases are made over the watched repository (and clock) on first use.

#include "features/payroll/domain/payroll_report.h"
#include "features/payroll/domain/payslip.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound ("PayrollRepository") until the composition root binds it.
extern const Provider<std::shared_ptr<PayrollRepository>> payrollRepositoryProvider;

extern const Provider<GetPayslip> getPayslipProvider;
extern const Provider<GetMyPayslip> getMyPayslipProvider;
extern const Provider<ApprovePayslip> approvePayslipProvider;
// Now from `clockProvider` (the organization's clock once the composition root binds it).
extern const Provider<RecordPayslipPayment> recordPayslipPaymentProvider;
extern const Provider<VoidPayslipPayment> voidPayslipPaymentProvider;
extern const Provider<CancelPayslip> cancelPayslipProvider;
extern const Provider<UpdatePayslipNote> updatePayslipNoteProvider;
extern const Provider<ListPayslips> listPayslipsProvider;
extern const Provider<LoadPayslipTotals> loadPayslipTotalsProvider;
extern const Provider<GeneratePayslips> generatePayslipsProvider;
extern const Provider<LoadPayrollReport> loadPayrollReportProvider;

} // namespace velmora
