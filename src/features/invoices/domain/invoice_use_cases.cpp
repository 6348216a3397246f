/*
 * Checks a void reason before the repository is called, so a bad reason comes back as a failure
 * without a request.
 */
#include "features/invoices/domain/invoice_use_cases.h"

#include "core/validator.h"

namespace velmora {

namespace {

QCoro::Task<Result<Invoice>> refusedInvoice(FailurePtr failure)
{
    co_return Err{std::move(failure)};
}

} // namespace

QCoro::Task<Result<Invoice>> VoidInvoice::call(QString invoiceId, QString reason) const
{
    Validator v;
    const QString trimmed = reason.trimmed();
    v.required(trimmed, InvoiceFields::reason);
    // Tested only when the reason is not blank, so a blank one gives a single error. Untrimmed
    // text counts: 498 letters and 3 spaces make 501 and fail.
    if (!v.hasReasons())
        v.maxLength(reason, invoiceVoidReasonMaxLength, InvoiceFields::reason);
    if (ValidationFailurePtr failure = v.failure())
        return refusedInvoice(std::move(failure));
    return m_repository->voidInvoice(std::move(invoiceId), trimmed);
}

} // namespace velmora
