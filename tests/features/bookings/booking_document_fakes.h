/*
 * Lets a test decide in advance how drafting a contract, issuing an invoice or fetching a receipt
 * ends, and check afterwards which ids were passed. A test sets the public fields before the call;
 * the call notes its id, then looks at the failure, then builds its answer. None of these
 * coroutines awaits anything, so the answer is ready as soon as the call returns. The classes
 * share no state, so failing one leaves the others answering.
 */
#pragma once

// Stand-ins for the contract, invoice and payment repositories the booking page drafts and reads
// through: each answers the booking's new document (or `failure`), counts what it was asked and
// fails everything else.

#include "features/contracts/domain/contract_repository.h"
#include "features/invoices/domain/invoice_repository.h"
#include "features/payments/domain/payment_repository.h"

#include <QStringList>

namespace velmora::test {

template <typename T>
Result<T> notAskedOfFakes()
{
    // An error value rather than an assertion, so a stray call reaches the caller as an ordinary
    // failed result, recognisable by this code.
    return Err{UnknownFailure::make(QStringLiteral("NOT_USED"))};
}

class ScriptedContracts final : public ContractRepository {
public:
    // Null means success; once set, it fails each later draft until the test clears it.
    FailurePtr failure;
    QString newId = QStringLiteral("ctr-1");
    QStringList drafted;

    QCoro::Task<Result<Contract>> createForBooking(QString bookingId) override
    {
        // Noted before the failure check, so a refused draft counts too, and a repeated booking id
        // appears twice.
        drafted.append(bookingId);
        if (failure)
            co_return Err{failure};
        Contract contract;
        // Two drafts get the same id unless the test changes newId in between; the number stays
        // CTR-1 either way.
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
    // Booking ids in call order, refused calls included, so its size is the number of attempts.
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
        // The receipt is default-built and does not carry the payment id; which payment was meant
        // shows only in `asked`.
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
