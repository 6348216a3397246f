#pragma once

// The state of pay slips: the one write controller of every slip write (approval, payments, void,
// cancel, note) and one slip by its key. Every write bumps the payroll revision, which each slip
// watches, so the open slip and every payroll list read afresh from the server; no slip is patched
// locally.

#include "features/payroll/domain/payslip.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace velmora {

// Runs pay slip writes one at a time (a second write while one runs does nothing and gives none).
// A success bumps the payroll revision, and for a payment recorded or voided the expenses revision
// after it (the payment may make or remove a salary expense), before the busy flag falls. A failed
// write keeps its failure for the sheet or page to show.
class PayrollActions final : public SubmitController {
public:
    QCoro::Task<Outcome<Payslip>> approve(Payslip payslip);
    QCoro::Task<Outcome<Payslip>> recordPayment(Payslip payslip, PayslipPaymentInput input);
    // The reason as typed (checked and sent trimmed).
    QCoro::Task<Outcome<Payslip>> voidPayment(Payslip payslip, PayslipPayment payment, QString reason);
    // The reason as typed: trimmed, and none when nothing is left.
    QCoro::Task<Outcome<Payslip>> cancel(Payslip payslip, QString reason);
    // The note as typed (sent trimmed; empty clears it).
    QCoro::Task<Outcome<Payslip>> updateNote(Payslip payslip, QString note);
};

// Shared by the payroll page, the slip page and its sheets; released when no view listens.
extern const NotifierProvider<PayrollActions> payrollActionsProvider;

// Which slip to load and through which endpoints: `mine` reads one of the signed-in member's own
// slips ("/me/payslips/{id}"), else any member's ("/payslips/{id}"). The same id with another flag
// is another entry with its own load.
struct PayslipKey {
    QString id;
    bool mine = false;

    friend bool operator==(const PayslipKey &, const PayslipKey &) = default;
};

inline size_t qHash(const PayslipKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.id, key.mine);
}

// One slip: loaded when first watched and again on every bump of the payroll revision (or an
// invalidation: "Try again"); a failure is its error, not retried by itself. Released as soon as no
// view watches it, so opening the slip again reads it afresh.
extern const FutureProviderFamily<Payslip, PayslipKey> payslipProvider;

} // namespace velmora
