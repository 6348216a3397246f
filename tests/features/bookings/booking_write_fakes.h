/*
 * Lets a test steer what a page gets back by setting public fields, then check the counters and
 * lists afterwards. Seven of the booking calls run through one private coroutine, so they share
 * the count, the gate, the failure and the template booking; the other classes each script a
 * single call in the same way, without a gate. Requests are recorded before an outcome is chosen,
 * so a failed call still shows. A fake must outlive a write held at the gate, because the
 * coroutine reads its fields again after the wait.
 */
#pragma once

// Stand-ins for the repositories a booking's page writes through: the booking writes (each answers
// the booking it was asked about, or `failure`, after `gate` while one is open), and the contract,
// invoice and payment repositories (each answers the booking's new document or `failure`). They
// count what they were asked and fail everything else.

#include "booking_samples.h"
#include "features/bookings/domain/booking_repository.h"
#include "features/contracts/domain/contract_repository.h"
#include "features/invoices/domain/invoice_repository.h"
#include "features/payments/domain/payment_repository.h"

#include "platform/async/shared_future.h"

#include <QStringList>

#include <optional>

namespace velmora::test {

// The error carries no T, so the same failure fits each result type. A stray call gets an ordinary
// failed result, not a crash, and surfaces through whatever the caller does with failures.
template <typename T>
Result<T> notAskedOfFakes()
{
    return Err{UnknownFailure::make(QStringLiteral("NOT_USED"))};
}

// Answers every write with the booking it was asked about, or with `failure` when set; a write
// waits for `gate` while one is open. Counts the writes.
class ScriptedBookingWrites final : public BookingRepository {
public:
    // Null means success. It is read after the gate, so setting it while a write is waiting makes
    // that write fail.
    FailurePtr failure;
    // What a write answers, under the id it was asked about.
    Booking answered;
    // Empty means writes don't wait. Put a completer here before the call to hold it; completing
    // with true or false releases it alike, as the value is not looked at.
    std::optional<Completer<bool>> gate;
    // Raised before the gate, so a test can see that a write has arrived while it is still held.
    // createBooking and updateBooking are not counted.
    int writes = 0;
    int previews = 0;

    // These overrides are not coroutines: each hands back the task of `answer` and drops its other
    // arguments, so the deposit, payment or plan sent can't be checked here.
    QCoro::Task<Result<Booking>> extendHold(QString id) override { return answer(std::move(id)); }
    QCoro::Task<Result<Booking>> commit(QString id) override { return answer(std::move(id)); }
    QCoro::Task<Result<Booking>> recordDeposit(QString id, DepositInput) override { return answer(std::move(id)); }
    QCoro::Task<Result<Booking>> cancel(QString id, QString) override { return answer(std::move(id)); }
    QCoro::Task<Result<Booking>> recordPayment(QString id, PaymentInput) override { return answer(std::move(id)); }
    QCoro::Task<Result<Booking>> refund(QString id, PaymentInput) override { return answer(std::move(id)); }
    QCoro::Task<Result<Booking>> updatePlan(QString id, QList<PlanItem>) override { return answer(std::move(id)); }
    QCoro::Task<Result<CancellationPreview>> previewCancellation(QString) override
    {
        // Neither `gate` nor `failure` applies to a preview, and it has its own counter so it is
        // not mistaken for a write. The figures agree: a rate of 5000 is 50%, and half of 1000 is
        // 500.
        ++previews;
        co_return Ok{CancellationPreview{sr(1000), Rate{5000}, sr(500)}};
    }

    QCoro::Task<Result<Quote>> quote(BookingRequest, std::optional<QString>) override { co_return unused<Quote>(); }
    QCoro::Task<Result<Booking>> createBooking(BookingRequest, bool) override { co_return unused<Booking>(); }
    QCoro::Task<Result<Booking>> updateBooking(QString, BookingRequest) override { co_return unused<Booking>(); }
    QCoro::Task<Result<Booking>> getBooking(QString) override { co_return unused<Booking>(); }
    QCoro::Task<Result<Paged<BookingSummary>>> listBookings(BookingFilter, PageRequest) override
    {
        co_return unused<Paged<BookingSummary>>();
    }
    QCoro::Task<Result<QList<BookableSpace>>> bookableSpaces(QString, std::optional<QString>) override
    {
        co_return unused<QList<BookableSpace>>();
    }

private:
    // The id is taken by value so the coroutine's frame owns it across the wait, after the
    // caller's string may have gone.
    QCoro::Task<Result<Booking>> answer(QString id)
    {
        ++writes;
        if (gate) {
            const SharedFuture<bool> open = gate->future();
            co_await open;
        }
        if (failure)
            co_return Err{failure};
        // Copied so that `answered` stays intact for the next write. With "a" as its id,
        // commit("b") answers a booking whose id is "b".
        Booking booking = answered;
        booking.id = id;
        co_return Ok{std::move(booking)};
    }
    template <typename T>
    static Result<T> unused()
    {
        return notAskedOfFakes<T>();
    }
};

class ScriptedContracts final : public ContractRepository {
public:
    FailurePtr failure;
    // Two calls answer the same id unless the test changes this between them.
    QString newId = QStringLiteral("ctr-1");
    QStringList drafted;

    QCoro::Task<Result<Contract>> createForBooking(QString bookingId) override
    {
        // Comes before the failure check, so a failed attempt followed by a retry leaves two
        // entries.
        drafted.append(bookingId);
        if (failure)
            co_return Err{failure};
        Contract contract;
        contract.id = newId;
        contract.number = QStringLiteral("CTR-1");
        co_return Ok{std::move(contract)};
    }
    QCoro::Task<Result<Paged<ContractSummary>>> listContracts(ContractFilter, PageRequest) override
    {
        co_return notAskedOfFakes<Paged<ContractSummary>>();
    }
    QCoro::Task<Result<Contract>> getContract(QString) override { co_return notAskedOfFakes<Contract>(); }
    QCoro::Task<Result<Contract>> updateTerms(QString, QString) override { co_return notAskedOfFakes<Contract>(); }
    QCoro::Task<Result<Contract>> send(QString) override { co_return notAskedOfFakes<Contract>(); }
    QCoro::Task<Result<Contract>> sign(QString, QString, QDate) override { co_return notAskedOfFakes<Contract>(); }
    QCoro::Task<Result<Contract>> voidContract(QString, QString) override { co_return notAskedOfFakes<Contract>(); }
};

class ScriptedInvoices final : public InvoiceRepository {
public:
    FailurePtr failure;
    QString newId = QStringLiteral("inv-1");
    // Holds booking ids, not invoice ids, in the order asked and with repeats kept.
    QStringList issued;

    QCoro::Task<Result<Invoice>> issueForBooking(QString bookingId) override
    {
        issued.append(bookingId);
        if (failure)
            co_return Err{failure};
        Invoice invoice;
        invoice.id = newId;
        invoice.number = QStringLiteral("INV-1");
        co_return Ok{std::move(invoice)};
    }
    QCoro::Task<Result<Paged<InvoiceSummary>>> listInvoices(InvoiceFilter, PageRequest) override
    {
        co_return notAskedOfFakes<Paged<InvoiceSummary>>();
    }
    QCoro::Task<Result<Invoice>> getInvoice(QString) override { co_return notAskedOfFakes<Invoice>(); }
    QCoro::Task<Result<Invoice>> voidInvoice(QString, QString) override { co_return notAskedOfFakes<Invoice>(); }
};

class ScriptedReceipts final : public PaymentRepository {
public:
    FailurePtr failure;
    QStringList asked;

    QCoro::Task<Result<Receipt>> receipt(QString paymentId) override
    {
        asked.append(paymentId);
        if (failure)
            co_return Err{failure};
        // The receipt is blank and doesn't carry the payment id, so `asked` is the only place to
        // see which payment was requested.
        co_return Ok{Receipt{}};
    }
    QCoro::Task<Result<Paged<DueItem>>> dues(DuesFilter, PageRequest) override { co_return notAskedOfFakes<Paged<DueItem>>(); }
    QCoro::Task<Result<Paged<PaymentRecord>>> ledger(LedgerFilter, PageRequest) override
    {
        co_return notAskedOfFakes<Paged<PaymentRecord>>();
    }
    QCoro::Task<Result<LedgerTotals>> ledgerTotals(LedgerFilter) override { co_return notAskedOfFakes<LedgerTotals>(); }
};

} // namespace velmora::test
