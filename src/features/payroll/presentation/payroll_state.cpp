#include "features/payroll/presentation/payroll_state.h"

#include "features/payroll/providers/payroll_providers.h"
#include "shared/state/revision.h"

namespace velmora {

namespace {

// After approval, generation, cancel or a note: every payroll view reloads.
struct PayrollChanged {
    Ref ref;
    void operator()(const Payslip &) const { ref.read(payrollRevisionProvider.notifier()).bump(); }
};

// After a payment recorded or voided: payroll views, then expense views (a salary expense may have
// come or gone).
struct PayrollPaid {
    Ref ref;
    void operator()(const Payslip &) const
    {
        ref.read(payrollRevisionProvider.notifier()).bump();
        ref.read(expensesRevisionProvider.notifier()).bump();
    }
};

} // namespace

// Each write hands `execute` an action that holds its inputs by value and returns its task without
// awaiting it: GCC 12 destroys twice a temporary made inside a `co_await` expression.
QCoro::Task<Outcome<Payslip>> PayrollActions::approve(Payslip payslip)
{
    const ApprovePayslip approveIt = ref().read(approvePayslipProvider);
    return execute([approveIt, payslip = std::move(payslip)] { return approveIt.call(payslip); },
                   PayrollChanged{ref()});
}

QCoro::Task<Outcome<Payslip>> PayrollActions::recordPayment(Payslip payslip, PayslipPaymentInput input)
{
    const RecordPayslipPayment record = ref().read(recordPayslipPaymentProvider);
    return execute([record, payslip = std::move(payslip), input = std::move(input)] { return record.call(payslip, input); },
                   PayrollPaid{ref()});
}

QCoro::Task<Outcome<Payslip>> PayrollActions::voidPayment(Payslip payslip, PayslipPayment payment, QString reason)
{
    const VoidPayslipPayment voidIt = ref().read(voidPayslipPaymentProvider);
    return execute([voidIt, payslip = std::move(payslip), payment = std::move(payment),
                    reason = std::move(reason)] { return voidIt.call(payslip, payment, reason); },
                   PayrollPaid{ref()});
}

QCoro::Task<Outcome<Payslip>> PayrollActions::cancel(Payslip payslip, QString reason)
{
    const CancelPayslip cancelIt = ref().read(cancelPayslipProvider);
    const QString trimmed = reason.trimmed();
    std::optional<QString> given = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    return execute([cancelIt, payslip = std::move(payslip), given = std::move(given)] { return cancelIt.call(payslip, given); },
                   PayrollChanged{ref()});
}

QCoro::Task<Outcome<Payslip>> PayrollActions::updateNote(Payslip payslip, QString note)
{
    const UpdatePayslipNote update = ref().read(updatePayslipNoteProvider);
    return execute([update, payslip = std::move(payslip), note = std::move(note)] { return update.call(payslip, note); },
                   PayrollChanged{ref()});
}

const NotifierProvider<PayrollActions> payrollActionsProvider{{.name = "payrollActionsProvider", .autoDispose = true}};

const FutureProviderFamily<Payslip, PayslipKey> payslipProvider{
    [](Ref ref, PayslipKey key) -> QCoro::Task<Payslip> {
        ref.watch(payrollRevisionProvider);
        if (key.mine) {
            const GetMyPayslip get = ref.watch(getMyPayslipProvider);
            Result<Payslip> payslip = co_await get.call(key.id);
            co_return valueOrRaise(std::move(payslip));
        }
        const GetPayslip get = ref.watch(getPayslipProvider);
        Result<Payslip> payslip = co_await get.call(key.id);
        co_return valueOrRaise(std::move(payslip));
    },
    {.name = "payslipProvider", .autoDispose = true}};

} // namespace velmora
