/*
 * Reads and changes contracts through the remote source and gives them back as domain records in
 * the organization's zone. The public request methods are plain functions that copy the members
 * into a coroutine and pass its task to `guard`, which makes it a task of a `Result`. Calls that
 * yield one contract share a last step that awaits the answer, then the zone, then maps. Signing
 * also needs the zone before its request, since the body holds a day.
 */
#include "features/contracts/data/contract_repository_impl.h"

#include "network/guard.h"

namespace velmora {

namespace {

using ContractRemote = std::shared_ptr<const RestContractRemoteDataSource>;
using ContractContext = std::shared_ptr<OrganizationContext>;

// Each request is a free coroutine holding what it uses by value, so it outlives the repository
// object that started it. Every awaited task is a named local first.

QCoro::Task<WireZone> organizationZoneOf(ContractContext context)
{
    QCoro::Task<Zones> loading = context->zones();
    const Zones zones = co_await std::move(loading);
    co_return zones.organization;
}

// `call` is already running when it arrives, since a QCoro task starts when it is created. The
// answer is awaited before the zone is asked for, so a failed request ends here with its own error
// and no zone is loaded. The data source's refusal of an empty id surfaces at this await too, and
// so reaches `guard` like any other failure.
QCoro::Task<Contract> contractInZone(ContractContext context, ContractMapper mapper, QCoro::Task<ContractModel> call)
{
    const ContractModel model = co_await std::move(call);
    QCoro::Task<WireZone> zoning = organizationZoneOf(context);
    const WireZone zone = co_await std::move(zoning);
    co_return mapper.toDomain(model, zone);
}

QCoro::Task<Paged<ContractSummary>> contractRows(ContractRemote remote, ContractContext context, ContractMapper mapper,
                                                 ContractFilter filter, PageRequest page)
{
    QCoro::Task<RestContractRemoteDataSource::SummaryPage> reading = remote->list(mapper.filterToQuery(filter), page);
    const RestContractRemoteDataSource::SummaryPage answer = co_await std::move(reading);
    QCoro::Task<WireZone> zoning = organizationZoneOf(context);
    // One zone serves the whole page, so it is asked for once and not per row.
    const WireZone zone = co_await std::move(zoning);
    Paged<ContractSummary> rows;
    rows.meta = answer.second;
    rows.items.reserve(answer.first.size());
    for (const ContractSummaryModel &row : answer.first)
        rows.items.append(mapper.summaryToDomain(row, zone));
    co_return rows;
}

QCoro::Task<Contract> signContract(ContractRemote remote, ContractContext context, ContractMapper mapper, QString id,
                                   QString signedBy, QDate signedOn)
{
    // Needed before the request, because the body carries the start of the signing day in this
    // zone. If the zone cannot be loaded, nothing is sent.
    QCoro::Task<WireZone> zoning = organizationZoneOf(context);
    const WireZone zone = co_await std::move(zoning);
    const QJsonObject body = mapper.signatureToJson(zone, signedBy, signedOn);
    // `act` starts the request while the arguments are evaluated. `contractInZone` then asks for
    // the zone again, this time to map the answer.
    QCoro::Task<Contract> signing =
        contractInZone(context, mapper, remote->act(std::move(id), QStringLiteral("sign"), body));
    Contract contract = co_await std::move(signing);
    co_return contract;
}

} // namespace

ContractRepositoryImpl::ContractRepositoryImpl(std::shared_ptr<const RestContractRemoteDataSource> remote,
                                               std::shared_ptr<OrganizationContext> context, ContractMapper mapper)
    : m_remote(std::move(remote)), m_context(std::move(context)), m_mapper(mapper)
{
}

QCoro::Task<Result<Paged<ContractSummary>>> ContractRepositoryImpl::listContracts(ContractFilter filter,
                                                                                 PageRequest page)
{
    return guard(contractRows(m_remote, m_context, m_mapper, std::move(filter), page));
}

QCoro::Task<Result<Contract>> ContractRepositoryImpl::getContract(QString id)
{
    return guard(contractInZone(m_context, m_mapper, m_remote->get(std::move(id))));
}

QCoro::Task<Result<Contract>> ContractRepositoryImpl::createForBooking(QString bookingId)
{
    return guard(contractInZone(m_context, m_mapper, m_remote->create(std::move(bookingId))));
}

QCoro::Task<Result<Contract>> ContractRepositoryImpl::updateTerms(QString id, QString terms)
{
    const QJsonObject body{{QStringLiteral("terms"), terms}};
    return guard(contractInZone(m_context, m_mapper, m_remote->update(std::move(id), body)));
}

QCoro::Task<Result<Contract>> ContractRepositoryImpl::send(QString id)
{
    // Passes no body, so `act` falls back to its default empty object.
    return guard(contractInZone(m_context, m_mapper, m_remote->act(std::move(id), QStringLiteral("send"))));
}

QCoro::Task<Result<Contract>> ContractRepositoryImpl::sign(QString id, QString signedBy, QDate signedOn)
{
    // Cannot hand a started request to `contractInZone` as the other methods do, because the body
    // is not known until the zone is loaded.
    return guard(signContract(m_remote, m_context, m_mapper, std::move(id), std::move(signedBy), signedOn));
}

QCoro::Task<Result<Contract>> ContractRepositoryImpl::voidContract(QString id, QString reason)
{
    const QJsonObject body{{QStringLiteral("reason"), reason}};
    // The path segment is "void", not the "voidContract" of the action table.
    return guard(contractInZone(m_context, m_mapper, m_remote->act(std::move(id), QStringLiteral("void"), body)));
}

} // namespace velmora
