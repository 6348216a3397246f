/*
 * Runs each read from filter to query, request and domain records, and wraps it in the guard,
 * which gives the caller a result in place of an exception. The reads are free coroutines holding
 * their own copy of the parts and no `this`, so one under way keeps the data source and the
 * context alive even when the repository is gone. Zones are awaited for the ledger and the receipt
 * alone, as dues and totals convert no times.
 */
#include "features/payments/data/payment_repository_impl.h"

#include "network/guard.h"

namespace velmora {

using PaymentParts = PaymentRepositoryImpl::Parts;

namespace {

QCoro::Task<Paged<DueItem>> duesRead(PaymentParts parts, DuesFilter filter, PageRequest page)
{
    const auto [rows, meta] = co_await parts.remote->dues(parts.mapper.duesQuery(filter), page);
    Paged<DueItem> paged{{}, meta};
    paged.items.reserve(rows.size());
    // The currency is asked for at each row, so an empty page succeeds without one, while a page
    // with rows fails at its first.
    for (const DueItemModel &row : rows)
        paged.items.append(parts.mapper.dueToDomain(row, parts.context->requireCurrency()));
    co_return paged;
}

QCoro::Task<Paged<PaymentRecord>> ledgerRead(PaymentParts parts, LedgerFilter filter, PageRequest page)
{
    const auto [rows, meta] = co_await parts.remote->ledger(parts.mapper.ledgerQuery(filter), page);
    // Awaited once before the loop, since the rows share the organization's zone. No venue is
    // named because a ledger row carries no event times.
    const Zones zones = co_await parts.context->zones();
    Paged<PaymentRecord> paged{{}, meta};
    paged.items.reserve(rows.size());
    for (const PaymentRecordModel &row : rows)
        paged.items.append(parts.mapper.recordToDomain(row, parts.context->requireCurrency(), zones.organization));
    co_return paged;
}

QCoro::Task<LedgerTotals> totalsRead(PaymentParts parts, LedgerFilter filter)
{
    const LedgerTotalsModel model = co_await parts.remote->ledgerTotals(parts.mapper.ledgerQuery(filter));
    // Unlike an empty page, the totals need the currency even when every sum is zero.
    co_return parts.mapper.totalsToDomain(model, parts.context->requireCurrency());
}

QCoro::Task<Receipt> receiptRead(PaymentParts parts, QString paymentId)
{
    const ReceiptModel model = co_await parts.remote->receipt(std::move(paymentId));
    // The receipt has to arrive first, as only it names the venue. An empty venue id is passed as
    // no id, not as a venue to look up.
    const QList<std::optional<QString>> venueIds{model.venueId.isEmpty() ? std::nullopt
                                                                         : std::optional<QString>(model.venueId)};
    const Zones zones = co_await parts.context->zones(venueIds);
    co_return parts.mapper.receiptToDomain(model, parts.context->requireCurrency(), zones);
}

} // namespace

PaymentRepositoryImpl::PaymentRepositoryImpl(std::shared_ptr<const RestPaymentRemoteDataSource> remote,
                                             std::shared_ptr<OrganizationContext> context, PaymentMapper mapper)
    : m_parts{std::move(remote), std::move(context), mapper}
{
}

QCoro::Task<Result<Paged<DueItem>>> PaymentRepositoryImpl::dues(DuesFilter filter, PageRequest page)
{
    // Not a coroutine itself: `m_parts` is copied during the call, while the repository surely
    // exists.
    return guard(duesRead(m_parts, std::move(filter), page));
}

QCoro::Task<Result<Paged<PaymentRecord>>> PaymentRepositoryImpl::ledger(LedgerFilter filter, PageRequest page)
{
    return guard(ledgerRead(m_parts, std::move(filter), page));
}

QCoro::Task<Result<LedgerTotals>> PaymentRepositoryImpl::ledgerTotals(LedgerFilter filter)
{
    return guard(totalsRead(m_parts, std::move(filter)));
}

QCoro::Task<Result<Receipt>> PaymentRepositoryImpl::receipt(QString paymentId)
{
    return guard(receiptRead(m_parts, std::move(paymentId)));
}

} // namespace velmora
