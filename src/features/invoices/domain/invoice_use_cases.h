#pragma once

#include "features/invoices/domain/invoice_repository.h"

#include <memory>

namespace velmora {

// The invoice use cases, one class per operation. Only voiding checks anything (the reason); the
// others give the repository's result unchanged.

class InvoiceUseCase {
public:
    explicit InvoiceUseCase(std::shared_ptr<InvoiceRepository> repository) : m_repository(std::move(repository)) {}

protected:
    std::shared_ptr<InvoiceRepository> m_repository;
};

class ListInvoices : public InvoiceUseCase {
public:
    using InvoiceUseCase::InvoiceUseCase;
    QCoro::Task<Result<Paged<InvoiceSummary>>> call(InvoiceFilter filter, PageRequest page) const
    {
        return m_repository->listInvoices(std::move(filter), page);
    }
};

class GetInvoice : public InvoiceUseCase {
public:
    using InvoiceUseCase::InvoiceUseCase;
    QCoro::Task<Result<Invoice>> call(QString invoiceId) const { return m_repository->getInvoice(std::move(invoiceId)); }
};

// Issues the invoice of a booking: the booking page's entry, which opens the new invoice's page.
class IssueInvoice : public InvoiceUseCase {
public:
    using InvoiceUseCase::InvoiceUseCase;
    QCoro::Task<Result<Invoice>> call(QString bookingId) const
    {
        return m_repository->issueForBooking(std::move(bookingId));
    }
};

// "reason" required (blank after trimming fails) and at most 500 code units as typed; the reason
// is sent trimmed.
class VoidInvoice : public InvoiceUseCase {
public:
    using InvoiceUseCase::InvoiceUseCase;
    QCoro::Task<Result<Invoice>> call(QString invoiceId, QString reason) const;
};

} // namespace velmora
