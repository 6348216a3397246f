/*
 * Joins the remote calls, the organization context and the mapper into results for the domain.
 * Reading, issuing and voiding differ only in the request they start; one helper awaits the model,
 * then gets currency and zones and maps it. Listing has a helper of its own.
 */
#include "features/invoices/data/invoice_repository_impl.h"

#include "network/data_exception.h"
#include "network/guard.h"

namespace velmora {

using InvoiceParts = InvoiceRepositoryImpl::Parts;

namespace {

// The parts come by value so that the coroutine holds its own shared pointers: the remote and the
// context stay alive even if the repository is destroyed while a request is pending.
QCoro::Task<Invoice> invoiceMapped(InvoiceParts parts, QCoro::Task<InvoiceModel> request)
{
    const InvoiceModel model = co_await std::move(request);
    const Currency currency = parts.context->requireCurrency();
    // The context takes a list of ids, here always one entry. An empty venue id is passed as
    // nullopt, so no venue with an empty id is asked for.
    const QList<std::optional<QString>> venueIds{model.venueId.isEmpty() ? std::nullopt
                                                                         : std::optional<QString>(model.venueId)};
    const Zones zones = co_await parts.context->zones(venueIds);
    co_return parts.mapper.toDomain(model, currency, zones);
}

QCoro::Task<Paged<InvoiceSummary>> invoicesListed(InvoiceParts parts, InvoiceFilter filter, PageRequest page)
{
    const auto [rows, meta] = co_await parts.remote->list(parts.mapper.filterToQuery(filter), page);
    // No venue ids are needed: a row's one time is the issue time, read in the organization's
    // zone.
    const Zones zones = co_await parts.context->zones();
    Paged<InvoiceSummary> paged{{}, meta};
    paged.items.reserve(rows.size());
    // The currency is asked for inside the loop, so a page without rows succeeds even when there
    // is none; asking before the loop would fail that page too.
    for (const InvoiceSummaryModel &row : rows)
        paged.items.append(parts.mapper.summaryToDomain(row, parts.context->requireCurrency(), zones));
    co_return paged;
}

} // namespace

InvoiceRepositoryImpl::InvoiceRepositoryImpl(std::shared_ptr<const RestInvoiceRemoteDataSource> remote,
                                             std::shared_ptr<OrganizationContext> context, InvoiceMapper mapper)
    : m_parts{std::move(remote), std::move(context), mapper}
{
}

QCoro::Task<Result<Paged<InvoiceSummary>>> InvoiceRepositoryImpl::listInvoices(InvoiceFilter filter,
                                                                              PageRequest page)
{
    return guard(invoicesListed(m_parts, std::move(filter), page));
}

QCoro::Task<Result<Invoice>> InvoiceRepositoryImpl::getInvoice(QString id)
{
    // The remote method is a coroutine, so an empty id does not throw on this line: the exception
    // waits in the task and surfaces inside the guard.
    return guard(invoiceMapped(m_parts, m_parts.remote->get(std::move(id))));
}

QCoro::Task<Result<Invoice>> InvoiceRepositoryImpl::issueForBooking(QString bookingId)
{
    return guard(invoiceMapped(m_parts, m_parts.remote->issue(std::move(bookingId))));
}

QCoro::Task<Result<Invoice>> InvoiceRepositoryImpl::voidInvoice(QString id, QString reason)
{
    return guard(invoiceMapped(m_parts, m_parts.remote->voidInvoice(std::move(id), std::move(reason))));
}

} // namespace velmora
