/*
 * Sends the contract requests and parses the answers into models. The single-contract methods work
 * alike: await the call, then parse the one contract in its answer. All request methods are
 * coroutines, so an error thrown while building a path or parsing an answer does not leave the
 * call itself but comes out when the task is awaited.
 */
#include "features/contracts/data/contract_remote_data_source.h"

#include "core/uri_component.h"
#include "network/data_exception.h"

namespace velmora {

namespace {

const QString contractsPath = QStringLiteral("/contracts");

// The id is encoded while the action is appended as it stands: "a/b" with "send" gives
// "/contracts/a%2Fb/send". The action must therefore already be fit for a path.
QString contractPath(const QString &id, const QString &action = QString())
{
    // An empty id would otherwise give "/contracts/", a path that names no contract.
    if (id.isEmpty())
        throw ContractException(RestContractRemoteDataSource::emptyContractId);
    QString path = contractsPath + QLatin1Char('/') + pathSegment(id);
    if (!action.isEmpty())
        path += QLatin1Char('/') + action;
    return path;
}

ContractModel contractOf(const ApiResponse &response)
{
    return ContractModel::fromJson(response.one("contract"));
}

} // namespace

const QString RestContractRemoteDataSource::emptyContractId = QStringLiteral("A contract request needs a contract id.");

RestContractRemoteDataSource::RestContractRemoteDataSource(std::shared_ptr<const ApiClient> api)
    : m_api(std::move(api))
{
}

QCoro::Task<RestContractRemoteDataSource::SummaryPage> RestContractRemoteDataSource::list(ApiQuery query,
                                                                                          PageRequest page) const
{
    // `query` is this coroutine's own copy, so the paging entries do not show up in the caller's
    // query.
    query.append({QStringLiteral("page"), page.page});
    query.append({QStringLiteral("per_page"), page.perPage});
    const ApiResponse response = co_await m_api->get(contractsPath, query);
    QList<ContractSummaryModel> rows;
    // A row that cannot be read throws out of the loop, so the caller gets the whole page or an
    // error, not a part.
    for (const QJsonObject &object : response.items(QStringLiteral("contracts")))
        rows.append(ContractSummaryModel::fromJson(object));
    const PageMeta meta = response.pageMeta();
    co_return SummaryPage{std::move(rows), meta};
}

QCoro::Task<ContractModel> RestContractRemoteDataSource::get(QString id) const
{
    // Built before the request, so with an empty id nothing is sent.
    const QString path = contractPath(id);
    const ApiResponse response = co_await m_api->get(path);
    co_return contractOf(response);
}

QCoro::Task<ContractModel> RestContractRemoteDataSource::create(QString bookingId) const
{
    const QJsonObject body{{QStringLiteral("booking_id"), bookingId}};
    const ApiResponse response = co_await m_api->post(contractsPath, body);
    co_return contractOf(response);
}

QCoro::Task<ContractModel> RestContractRemoteDataSource::update(QString id, QJsonObject body) const
{
    const QString path = contractPath(id);
    const ApiResponse response = co_await m_api->patch(path, body);
    co_return contractOf(response);
}

QCoro::Task<ContractModel> RestContractRemoteDataSource::act(QString id, QString action, QJsonObject body) const
{
    // With an empty `action` this would be the contract's own path, so callers have to name one.
    const QString path = contractPath(id, action);
    const ApiResponse response = co_await m_api->post(path, body);
    co_return contractOf(response);
}

} // namespace velmora
