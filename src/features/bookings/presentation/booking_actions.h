#pragma once

// The one submit controller of a booking's page: every write the action bar and the sheets it
// opens start (extend the hold, commit, deposit, payment, refund, cancel, payment plan, and the
// contract and invoice drafted from the booking) runs here, so they share one busy flag and one
// last failure, and a press while a write runs is ignored (its outcome is "not run").
//
// After a successful write the bookings revision is bumped, so the booking, the lists, the
// calendar and the cancellation preview reload: at once, except for a contract or an invoice,
// whose page the bar goes to next: then after the events already waiting (the navigation's
// repaint), so the booking's page does not reload on its way out. A write still completes and
// bumps when its page has gone.
//
//     fireAndForget(reportResult(this, containerOf(this).read(bookingActionsProvider.notifier()).commit(booking),
//                                {.done = …}), "committing a booking");

#include "features/bookings/domain/booking.h"
#include "features/contracts/domain/contract.h"
#include "features/invoices/domain/invoice.h"
#include "features/payments/domain/payment_records.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace velmora {

class BookingActions final : public SubmitController {
public:
    QCoro::Task<Outcome<Booking>> extendHold(Booking booking);
    QCoro::Task<Outcome<Booking>> commit(Booking booking);
    QCoro::Task<Outcome<Booking>> recordDeposit(Booking booking, DepositInput input);
    QCoro::Task<Outcome<Booking>> recordPayment(Booking booking, PaymentInput input);
    QCoro::Task<Outcome<Booking>> refund(Booking booking, PaymentInput input);
    // The reason as typed; the use case checks and trims it.
    QCoro::Task<Outcome<Booking>> cancel(Booking booking, QString reason);
    QCoro::Task<Outcome<Booking>> updatePlan(Booking booking, QList<PlanItem> items);
    // The revision is bumped after the current step (the navigation to the new document first).
    QCoro::Task<Outcome<Contract>> createContract(Booking booking);
    QCoro::Task<Outcome<Invoice>> issueInvoice(Booking booking);

    // A payment's receipt, for its document: a direct call, outside the shared state (no busy
    // flag, no failure kept, no revision bumped); the caller shows its failure.
    QCoro::Task<Result<Receipt>> receipt(QString paymentId);
};

// One instance while the page's bar or one of its sheets listens; released when none does.
extern const NotifierProvider<BookingActions> bookingActionsProvider;

// What cancelling a booking now would refund, per booking id. Asked again whenever the bookings
// revision moves (a payment, a refund, a plan change) and released when no sheet shows it; the
// cancellation sheet also asks again each time it opens and after a failed cancellation.
extern const FutureProviderFamily<CancellationPreview, QString> cancellationPreviewProvider;

} // namespace velmora
