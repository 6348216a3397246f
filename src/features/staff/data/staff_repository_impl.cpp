#include "features/staff/data/staff_repository_impl.h"

#include "network/guard.h"

namespace velmora {

namespace {

using Remote = std::shared_ptr<const RestStaffRemoteDataSource>;
using Context = std::shared_ptr<const OrganizationContext>;

// Each request is a free coroutine holding what it uses by value, so it outlives the repository
// object that started it. Every awaited task is a named local first.
QCoro::Task<Paged<StaffMember>> memberPage(Remote remote, Context context, StaffMapper mapper, StaffFilter filter,
                                           PageRequest page)
{
    QCoro::Task<RestStaffRemoteDataSource::MemberPage> reading = remote->list(mapper.filterToQuery(filter), page);
    const RestStaffRemoteDataSource::MemberPage answer = co_await std::move(reading);
    Paged<StaffMember> members;
    members.meta = answer.second;
    if (answer.first.isEmpty())
        co_return members;
    const Currency currency = context->requireCurrency();
    members.items.reserve(answer.first.size());
    for (const StaffMemberModel &model : answer.first)
        members.items.append(mapper.memberToDomain(model, currency));
    co_return members;
}

QCoro::Task<StaffMember> saved(Remote remote, Context context, StaffMapper mapper, std::optional<QString> id,
                               StaffDetails details)
{
    const QJsonObject body = mapper.detailsToJson(details, id.has_value());
    QCoro::Task<StaffMemberModel> writing = id ? remote->update(*id, body) : remote->create(body);
    const StaffMemberModel model = co_await std::move(writing);
    co_return mapper.memberToDomain(model, context->requireCurrency());
}

QCoro::Task<StaffMember> statusSet(Remote remote, Context context, StaffMapper mapper, QString id, bool active)
{
    QCoro::Task<StaffMemberModel> writing = remote->setStatus(std::move(id), active);
    const StaffMemberModel model = co_await std::move(writing);
    co_return mapper.memberToDomain(model, context->requireCurrency());
}

} // namespace

StaffRepositoryImpl::StaffRepositoryImpl(std::shared_ptr<const RestStaffRemoteDataSource> remote,
                                         std::shared_ptr<const OrganizationContext> context, StaffMapper mapper)
    : m_remote(std::move(remote)), m_context(std::move(context)), m_mapper(mapper)
{
}

QCoro::Task<Result<Paged<StaffMember>>> StaffRepositoryImpl::listStaff(StaffFilter filter, PageRequest page)
{
    return guard(memberPage(m_remote, m_context, m_mapper, std::move(filter), page));
}

QCoro::Task<Result<StaffMember>> StaffRepositoryImpl::createStaff(StaffDetails details)
{
    return guard(saved(m_remote, m_context, m_mapper, std::nullopt, std::move(details)));
}

QCoro::Task<Result<StaffMember>> StaffRepositoryImpl::updateStaff(QString id, StaffDetails details)
{
    return guard(saved(m_remote, m_context, m_mapper, std::move(id), std::move(details)));
}

QCoro::Task<Result<StaffMember>> StaffRepositoryImpl::setActive(QString id, bool active)
{
    return guard(statusSet(m_remote, m_context, m_mapper, std::move(id), active));
}

} // namespace velmora
