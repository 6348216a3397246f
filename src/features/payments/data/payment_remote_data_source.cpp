/*
 * Sends the payments requests and parses the answers into wire models. The list calls add the page
 * to the caller's query and return the rows in the order received with the page meta; the totals
 * call shares the ledger's path but reads only the summary. Failures are thrown, not returned, and
 * reach whoever awaits the task.
 */
#include "features/payments/data/payment_remote_data_source.h"

#include "network/data_exception.h"
#include "network/json_read.h"

namespace velmora {

namespace {

const QString paymentsPath = QStringLiteral("/payments");

// Appends without looking for earlier pairs, so the query handed in must not hold "page" or
// "per_page" yet.
void addPage(ApiQuery &query, PageRequest page)
{
    query.append({QStringLiteral("page"), page.page});
    query.append({QStringLiteral("per_page"), page.perPage});
}

} // namespace

const QString RestPaymentRemoteDataSource::emptyPaymentId = QStringLiteral("A receipt request needs a payment id.");

RestPaymentRemoteDataSource::RestPaymentRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api))
{
}

// The query is taken by value so that it lives in the coroutine's frame while the request is
// suspended; a reference could dangle by then.
QCoro::Task<RestPaymentRemoteDataSource::DuePage> RestPaymentRemoteDataSource::dues(ApiQuery query,
                                                                                   PageRequest page) const
{
    addPage(query, page);
    const ApiResponse response = co_await m_api->get(paymentsPath + QStringLiteral("/dues"), query);
    QList<DueItemModel> rows;
    // A row that fails to parse throws out of the loop, so the caller gets no partial page.
    for (const QJsonObject &object : response.items(QStringLiteral("dues")))
        rows.append(DueItemModel::fromJson(object));
    const PageMeta meta = response.pageMeta();
    co_return DuePage{std::move(rows), meta};
}

QCoro::Task<RestPaymentRemoteDataSource::LedgerPage> RestPaymentRemoteDataSource::ledger(ApiQuery query,
                                                                                        PageRequest page) const
{
    addPage(query, page);
    const ApiResponse response = co_await m_api->get(paymentsPath, query);
    QList<PaymentRecordModel> rows;
    for (const QJsonObject &object : response.items(QStringLiteral("payments")))
        rows.append(PaymentRecordModel::fromJson(object));
    const PageMeta meta = response.pageMeta();
    co_return LedgerPage{std::move(rows), meta};
}

QCoro::Task<LedgerTotalsModel> RestPaymentRemoteDataSource::ledgerTotals(ApiQuery query) const
{
    query.append({QStringLiteral("per_page"), 1});
    const ApiResponse response = co_await m_api->get(paymentsPath, query);
    // Checked first because `toObject()` turns anything else into an empty object, and the error
    // would then blame a missing "summary".
    if (!response.data().isObject())
        throw ContractException(QStringLiteral("Expected \"data\" to be an object."));
    co_return LedgerTotalsModel::fromJson(JsonRead::object(response.data().toObject(), u"summary"));
}

QCoro::Task<ReceiptModel> RestPaymentRemoteDataSource::receipt(QString paymentId) const
{
    // An empty id would give the path "/payments//receipt". As this is a coroutine, the exception
    // reaches the caller when the task is awaited, not at the call.
    if (paymentId.isEmpty())
        throw ContractException(emptyPaymentId);
    // Encoding keeps the id one segment: "a/b" must not add a path level.
    const QString path = paymentsPath + QLatin1Char('/') + pathSegment(paymentId) + QStringLiteral("/receipt");
    const ApiResponse response = co_await m_api->get(path);
    co_return ReceiptModel::fromJson(response.one("receipt"));
}

} // namespace velmora
