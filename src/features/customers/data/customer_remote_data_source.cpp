/*
 * Turns each customer operation into one call on the shared API client and its answer into models
 * or bytes. Paths are built from the helpers below, and answers with a single customer pass
 * through customerOf, while a list reads its items and page data itself. Nothing here catches, so
 * a failed request or a wrong shape reaches whoever awaits the task.
 */
#include "features/customers/data/customer_remote_data_source.h"

#include "network/data_exception.h"

namespace velmora {

namespace {

const QString customersPath = QStringLiteral("/customers");

// Encoding the id as one segment means a slash inside it cannot add a level to the path.
QString customerPath(const QString &id)
{
    return customersPath + QLatin1Char('/') + pathSegment(id);
}

QString idPhotoPath(const QString &id)
{
    return customerPath(id) + QStringLiteral("/id-photo");
}

// The one reader of an answer that carries a customer: an object "data" with an object "customer".
CustomerModel customerOf(const ApiResponse &response)
{
    // Checked before the "customer" key is looked up, so "data" that is a list or null is reported
    // as such.
    if (!response.data().isObject())
        throw ContractException(QStringLiteral("Expected \"data\" to be an object."));
    return CustomerModel::fromJson(response.one("customer"));
}

} // namespace

QCoro::Task<Paged<CustomerModel>> RestCustomerRemoteDataSource::list(PageRequest page,
                                                                     std::optional<QString> search) const
{
    ApiQuery query;
    // Only an empty text counts as no search; one made of blanks is not empty and is still sent.
    if (search && !search->isEmpty())
        query.append({QStringLiteral("search"), *search});
    query.append({QStringLiteral("page"), page.page});
    query.append({QStringLiteral("per_page"), page.perPage});
    const ApiResponse response = co_await m_api->get(customersPath, query);
    Paged<CustomerModel> paged;
    // Items keep the server's order, and one malformed customer fails the whole page instead of
    // being skipped.
    for (const QJsonObject &item : response.items(QStringLiteral("customers")))
        paged.items.append(CustomerModel::fromJson(item));
    paged.meta = response.pageMeta();
    co_return paged;
}

QCoro::Task<CustomerModel> RestCustomerRemoteDataSource::get(QString id) const
{
    const ApiResponse response = co_await m_api->get(customerPath(id));
    co_return customerOf(response);
}

QCoro::Task<CustomerModel> RestCustomerRemoteDataSource::create(QJsonObject body) const
{
    // The body is a named local before the await, for the reason given in setIdPhoto.
    HttpBody json(std::move(body));
    const ApiResponse response = co_await m_api->post(customersPath, std::move(json));
    co_return customerOf(response);
}

QCoro::Task<CustomerModel> RestCustomerRemoteDataSource::update(QString id, QJsonObject body) const
{
    const QString path = customerPath(id);
    HttpBody json(std::move(body));
    const ApiResponse response = co_await m_api->patch(path, std::move(json));
    co_return customerOf(response);
}

QCoro::Task<void> RestCustomerRemoteDataSource::remove(QString id) const
{
    // Awaited although its value is unused, so that an exception from the request still reaches
    // the caller.
    const ApiResponse response = co_await m_api->del(customerPath(id));
    Q_UNUSED(response);
}

QCoro::Task<IdPhoto> RestCustomerRemoteDataSource::idPhoto(QString id) const
{
    // Fetched with getFile because a successful answer is the picture itself and not a JSON
    // envelope.
    const ApiFile file = co_await m_api->getFile(idPhotoPath(id));
    co_return IdPhoto{file.bytes};
}

QCoro::Task<CustomerModel> RestCustomerRemoteDataSource::setIdPhoto(QString id, MediaUpload upload) const
{
    MultipartForm form;
    // The content type goes out as the upload carries it; SetCustomerIdPhoto has by then replaced
    // it with the type read from the bytes.
    form.addFile(QStringLiteral("file"), upload.fileName, upload.bytes, upload.contentType);
    // Named first: GCC 12 destroys temporaries made inside a co_await expression twice.
    const QString path = idPhotoPath(id);
    HttpBody body(std::move(form));
    const ApiResponse response = co_await m_api->put(path, std::move(body));
    co_return customerOf(response);
}

QCoro::Task<CustomerModel> RestCustomerRemoteDataSource::deleteIdPhoto(QString id) const
{
    const ApiResponse response = co_await m_api->del(idPhotoPath(id));
    co_return customerOf(response);
}

} // namespace velmora
