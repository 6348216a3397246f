#include "features/bookings/presentation/booking_actions.h"

#include "features/bookings/providers/booking_providers.h"
#include "features/contracts/providers/contract_providers.h"
#include "features/invoices/providers/invoice_providers.h"
#include "features/payments/providers/payment_providers.h"
#include "platform/async/event_loop.h"
#include "shared/state/revision.h"

#include <QCoreApplication>

#include <memory>

namespace velmora {

namespace {

// The step after a successful booking write: everything watching bookings reloads now.
struct BookingChangedNow {
    Ref ref;
    template <typename T>
    void operator()(const T &) const
    {
        ref.read(bookingsRevisionProvider.notifier()).bump();
    }
};

// The step after a document drafted from a booking: the bump waits for the events already queued,
// among them the repaint of the navigation to the new document, which the caller starts as soon as
// the write's outcome reaches it. The controller is held until then, so the bump happens even when
// nothing listens any more.
struct BookingChangedAfterLeaving {
    Ref ref;
    std::shared_ptr<KeepAlive> alive;
    template <typename T>
    void operator()(const T &) const
    {
        const Ref later = ref;
        std::shared_ptr<KeepAlive> held = alive;
        runAfterCurrentStep(QCoreApplication::instance(), [later, held] {
            if (later.mounted())
                later.read(bookingsRevisionProvider.notifier()).bump();
        });
    }
};

} // namespace

// Each write reads its use case once, at the call, and hands `execute` an action holding its
// inputs by value that returns the use case's task without awaiting it (GCC 12 destroys a
// temporary made inside a `co_await` expression twice).
QCoro::Task<Outcome<Booking>> BookingActions::extendHold(Booking booking)
{
    const ExtendHold extend = ref().read(extendHoldProvider);
    return execute([extend, id = booking.id] { return extend.call(id); }, BookingChangedNow{ref()});
}

QCoro::Task<Outcome<Booking>> BookingActions::commit(Booking booking)
{
    const CommitBooking commit = ref().read(commitBookingProvider);
    return execute([commit, id = booking.id] { return commit.call(id); }, BookingChangedNow{ref()});
}

QCoro::Task<Outcome<Booking>> BookingActions::recordDeposit(Booking booking, DepositInput input)
{
    const RecordDeposit record = ref().read(recordDepositProvider);
    return execute([record, booking = std::move(booking), input = std::move(input)] { return record.call(booking, input); },
                   BookingChangedNow{ref()});
}

QCoro::Task<Outcome<Booking>> BookingActions::recordPayment(Booking booking, PaymentInput input)
{
    const RecordPayment record = ref().read(recordPaymentProvider);
    return execute([record, booking = std::move(booking), input = std::move(input)] { return record.call(booking, input); },
                   BookingChangedNow{ref()});
}

QCoro::Task<Outcome<Booking>> BookingActions::refund(Booking booking, PaymentInput input)
{
    const RefundPayment refund = ref().read(refundPaymentProvider);
    return execute([refund, booking = std::move(booking), input = std::move(input)] { return refund.call(booking, input); },
                   BookingChangedNow{ref()});
}

QCoro::Task<Outcome<Booking>> BookingActions::cancel(Booking booking, QString reason)
{
    const CancelBooking cancel = ref().read(cancelBookingProvider);
    return execute([cancel, id = booking.id, reason = std::move(reason)] { return cancel.call(id, reason); },
                   BookingChangedNow{ref()});
}

QCoro::Task<Outcome<Booking>> BookingActions::updatePlan(Booking booking, QList<PlanItem> items)
{
    const UpdatePaymentPlan update = ref().read(updatePaymentPlanProvider);
    return execute([update, booking = std::move(booking), items = std::move(items)] { return update.call(booking, items); },
                   BookingChangedNow{ref()});
}

QCoro::Task<Outcome<Contract>> BookingActions::createContract(Booking booking)
{
    const CreateContract create = ref().read(createContractProvider);
    return execute([create, id = booking.id] { return create.call(id); },
                   BookingChangedAfterLeaving{ref(), std::make_shared<KeepAlive>(keepAlive())});
}

QCoro::Task<Outcome<Invoice>> BookingActions::issueInvoice(Booking booking)
{
    const IssueInvoice issue = ref().read(issueInvoiceProvider);
    return execute([issue, id = booking.id] { return issue.call(id); },
                   BookingChangedAfterLeaving{ref(), std::make_shared<KeepAlive>(keepAlive())});
}

QCoro::Task<Result<Receipt>> BookingActions::receipt(QString paymentId)
{
    const LoadReceipt load = ref().read(loadReceiptProvider);
    return load.call(std::move(paymentId));
}

const NotifierProvider<BookingActions> bookingActionsProvider{{.name = "bookingActionsProvider", .autoDispose = true}};

const FutureProviderFamily<CancellationPreview, QString> cancellationPreviewProvider{
    [](Ref ref, QString bookingId) -> QCoro::Task<CancellationPreview> {
        ref.watch(bookingsRevisionProvider);
        const PreviewCancellation preview = ref.watch(previewCancellationProvider);
        Result<CancellationPreview> previewed = co_await preview.call(bookingId);
        co_return valueOrRaise(std::move(previewed));
    },
    {.name = "cancellationPreviewProvider", .autoDispose = true}};

} // namespace velmora
