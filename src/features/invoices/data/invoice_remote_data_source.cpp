/*
 * Sends the invoice requests through the shared ApiClient and parses each answer into wire models.
 * Paths to a single invoice come from one helper that also checks the id, and the three calls that
 * answer an invoice share one reader. The methods are coroutines, so a refused id or a parse
 * failure reaches the caller when the task is awaited, not at the call.
 */
#include "features/invoices/data/invoice_remote_data_source.h"

#include "network/data_exception.h"

namespace velmora {

namespace {

const QString invoicesPath = QStringLiteral("/invoices");

QString invoicePath(const QString &id, const QString &action = QString())
{
    if (id.isEmpty())
        throw ContractException(RestInvoiceRemoteDataSource::emptyInvoiceId);
    // An id "a/b" becomes "/invoices/a%2Fb", so a slash in it adds no path level. The action is
    // appended as it is and has to be a plain path word.
    QString path = invoicesPath + QLatin1Char('/') + pathSegment(id);
    if (!action.isEmpty())
        path += QLatin1Char('/') + action;
    return path;
}

InvoiceModel invoiceOf(const ApiResponse &response)
{
    return InvoiceModel::fromJson(response.one("invoice"));
}

} // namespace

const QString RestInvoiceRemoteDataSource::emptyInvoiceId = QStringLiteral("An invoice request needs an invoice id.");

RestInvoiceRemoteDataSource::RestInvoiceRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api))
{
}

QCoro::Task<RestInvoiceRemoteDataSource::SummaryPage> RestInvoiceRemoteDataSource::list(ApiQuery query,
                                                                                        PageRequest page) const
{
    // The query was taken by value, so paging is added to this call's own copy, after the filter's
    // entries.
    query.append({QStringLiteral("page"), page.page});
    query.append({QStringLiteral("per_page"), page.perPage});
    const ApiResponse response = co_await m_api->get(invoicesPath, query);
    QList<InvoiceSummaryModel> rows;
    for (const QJsonObject &object : response.items(QStringLiteral("invoices")))
        rows.append(InvoiceSummaryModel::fromJson(object));
    const PageMeta meta = response.pageMeta();
    co_return SummaryPage{std::move(rows), meta};
}

QCoro::Task<InvoiceModel> RestInvoiceRemoteDataSource::get(QString id) const
{
    const QString path = invoicePath(id);
    const ApiResponse response = co_await m_api->get(path);
    co_return invoiceOf(response);
}

QCoro::Task<InvoiceModel> RestInvoiceRemoteDataSource::issue(QString bookingId) const
{
    // The booking id travels in the body and not in the path, so it is not encoded as a segment.
    const QJsonObject body{{QStringLiteral("booking_id"), bookingId}};
    const ApiResponse response = co_await m_api->post(invoicesPath, body);
    co_return invoiceOf(response);
}

QCoro::Task<InvoiceModel> RestInvoiceRemoteDataSource::voidInvoice(QString id, QString reason) const
{
    const QString path = invoicePath(id, QStringLiteral("void"));
    const QJsonObject body{{QStringLiteral("reason"), reason}};
    const ApiResponse response = co_await m_api->post(path, body);
    co_return invoiceOf(response);
}

} // namespace velmora
