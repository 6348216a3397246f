/*
 * Wires the payroll use cases to one repository provider: each factory watches it, passes the
 * result to the use case's constructor, and registers the provider under the name of its own
 * variable. The repository provider has no factory here, so it must be bound before a use case is
 * first read. Recording a payment also depends on the clock.
 */
#include "features/payroll/providers/payroll_providers.h"

#include "platform/state/clock_provider.h"

namespace velmora {

// The factories below name this global directly and so capture nothing; they reach its value
// through `ref` when they run, which leaves time to bind it after these constants have been built.
const Provider<std::shared_ptr<PayrollRepository>> payrollRepositoryProvider{Unbound{"PayrollRepository"}};

const Provider<GetPayslip> getPayslipProvider{[](Ref ref) { return GetPayslip(ref.watch(payrollRepositoryProvider)); },
                                              {.name = "getPayslipProvider"}};
const Provider<GetMyPayslip> getMyPayslipProvider{
    [](Ref ref) { return GetMyPayslip(ref.watch(payrollRepositoryProvider)); }, {.name = "getMyPayslipProvider"}};
const Provider<ApprovePayslip> approvePayslipProvider{
    [](Ref ref) { return ApprovePayslip(ref.watch(payrollRepositoryProvider)); }, {.name = "approvePayslipProvider"}};
// The clock is watched rather than read from the system, so rebinding `clockProvider` changes the
// time a payment is recorded with and leaves the other use cases alone.
const Provider<RecordPayslipPayment> recordPayslipPaymentProvider{
    [](Ref ref) { return RecordPayslipPayment(ref.watch(payrollRepositoryProvider), ref.watch(clockProvider)); },
    {.name = "recordPayslipPaymentProvider"}};
const Provider<VoidPayslipPayment> voidPayslipPaymentProvider{
    [](Ref ref) { return VoidPayslipPayment(ref.watch(payrollRepositoryProvider)); },
    {.name = "voidPayslipPaymentProvider"}};
const Provider<CancelPayslip> cancelPayslipProvider{
    [](Ref ref) { return CancelPayslip(ref.watch(payrollRepositoryProvider)); }, {.name = "cancelPayslipProvider"}};
const Provider<UpdatePayslipNote> updatePayslipNoteProvider{
    [](Ref ref) { return UpdatePayslipNote(ref.watch(payrollRepositoryProvider)); },
    {.name = "updatePayslipNoteProvider"}};

const Provider<ListPayslips> listPayslipsProvider{
    [](Ref ref) { return ListPayslips(ref.watch(payrollRepositoryProvider)); }, {.name = "listPayslipsProvider"}};
const Provider<LoadPayslipTotals> loadPayslipTotalsProvider{
    [](Ref ref) { return LoadPayslipTotals(ref.watch(payrollRepositoryProvider)); },
    {.name = "loadPayslipTotalsProvider"}};
const Provider<GeneratePayslips> generatePayslipsProvider{
    [](Ref ref) { return GeneratePayslips(ref.watch(payrollRepositoryProvider)); },
    {.name = "generatePayslipsProvider"}};
const Provider<LoadPayrollReport> loadPayrollReportProvider{
    [](Ref ref) { return LoadPayrollReport(ref.watch(payrollRepositoryProvider)); },
    {.name = "loadPayrollReportProvider"}};

} // namespace velmora
