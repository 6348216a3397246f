/*
 * Lists, reads and changes staff members and their sign-in accounts for the repository's callers.
 * A repository method starts one free coroutine and gives its task to guard; the coroutine maps
 * the input, awaits the data source and maps the models back. Member results need the
 * organization's currency, and a profile also needs the time zones of its shifts' venues, while
 * role presets and access results need neither. The repository itself holds only its two shared
 * pointers and the mapper, so calls don't depend on one another.
 */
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
    // An empty page returns before the currency is asked for, so it succeeds with its meta even
    // when there is no currency. Moving the next line above this check would make such a page
    // fail.
    if (answer.first.isEmpty())
        co_return members;
    // Asked for once, so all members of a page are read in the same currency.
    const Currency currency = context->requireCurrency();
    members.items.reserve(answer.first.size());
    for (const StaffMemberModel &model : answer.first)
        members.items.append(mapper.memberToDomain(model, currency));
    co_return members;
}

// The presence of id decides between update and create, and the mapper gets the same answer so
// that the body fits the request. The returned member is built from the server's answer, not from
// the details sent.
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
    // The status answer is a whole member, pay included, so even this small change needs the
    // currency.
    co_return mapper.memberToDomain(model, context->requireCurrency());
}

// The shifts' venues' zones are loaded before the currency is asked for, as the member's pay and
// every call time are read only once both are at hand.
QCoro::Task<StaffProfile> profileRead(Remote remote, std::shared_ptr<OrganizationContext> context, StaffMapper mapper,
                                      QString id)
{
    QCoro::Task<StaffProfileModel> reading = remote->get(std::move(id));
    const StaffProfileModel model = co_await std::move(reading);
    // One entry per shift, with repeats and absent venues kept: two shifts at venue A and one
    // without a venue give A, A and nullopt. A member without shifts leads to a call with an empty
    // list.
    QList<std::optional<QString>> venueIds;
    for (const ShiftModel &shift : model.shifts)
        venueIds.append(shift.venueId);
    // Zones are requested through a pointer to a non-const context, which is why this coroutine
    // doesn't use the Context alias. This second wait can begin only after the profile has named
    // the venues.
    QCoro::Task<Zones> zoning = context->zones(venueIds);
    const Zones zones = co_await std::move(zoning);
    co_return mapper.profileToDomain(model, zones, context->requireCurrency());
}

QCoro::Task<QList<RolePreset>> presetsRead(Remote remote, StaffMapper mapper)
{
    QCoro::Task<QList<RolePresetModel>> reading = remote->roles();
    const QList<RolePresetModel> models = co_await std::move(reading);
    QList<RolePreset> presets;
    presets.reserve(models.size());
    for (const RolePresetModel &model : models)
        presets.append(mapper.presetToDomain(model));
    co_return presets;
}

// Shared by granting access and resetting a password. The password is handed on unchanged beside
// the mapped account, and later account reads here don't return it.
AccessGranted grantedOf(const StaffMapper &mapper, const RestStaffRemoteDataSource::AccountWithPassword &answer)
{
    return AccessGranted{mapper.accessToDomain(answer.first), answer.second};
}

// The member's id goes into the body here, as the account doesn't exist yet. The other access
// coroutines take the account's id instead, and both are strings, so mixing them up would compile.
QCoro::Task<AccessGranted> accessGranted(Remote remote, StaffMapper mapper, QString memberId, AccessInput input)
{
    QCoro::Task<RestStaffRemoteDataSource::AccountWithPassword> writing =
        remote->createAccount(mapper.newAccessToJson(memberId, input));
    const RestStaffRemoteDataSource::AccountWithPassword answer = co_await std::move(writing);
    co_return grantedOf(mapper, answer);
}

// Returns the account alone, since a change of access brings no new password.
QCoro::Task<StaffAccess> accessChanged(Remote remote, StaffMapper mapper, QString accountId, AccessInput input)
{
    QCoro::Task<StaffAccessModel> writing = remote->updateAccount(std::move(accountId), mapper.accessToJson(input));
    const StaffAccessModel model = co_await std::move(writing);
    co_return mapper.accessToDomain(model);
}

QCoro::Task<Unit> accessRevoked(Remote remote, QString accountId)
{
    QCoro::Task<void> removing = remote->deleteAccount(std::move(accountId));
    co_await std::move(removing);
    // Unit is returned explicitly, giving guard a value to wrap where the data source's task has
    // none.
    co_return Unit{};
}

QCoro::Task<AccessGranted> passwordReset(Remote remote, StaffMapper mapper, QString accountId)
{
    QCoro::Task<RestStaffRemoteDataSource::AccountWithPassword> writing = remote->resetPassword(std::move(accountId));
    const RestStaffRemoteDataSource::AccountWithPassword answer = co_await std::move(writing);
    co_return grantedOf(mapper, answer);
}

} // namespace

// The context must be non-const for the zones of getStaff; the other coroutines receive it as a
// pointer to const.
StaffRepositoryImpl::StaffRepositoryImpl(std::shared_ptr<const RestStaffRemoteDataSource> remote,
                                         std::shared_ptr<OrganizationContext> context, StaffMapper mapper)
    : m_remote(std::move(remote)), m_context(std::move(context)), m_mapper(mapper)
{
}

QCoro::Task<Result<Paged<StaffMember>>> StaffRepositoryImpl::listStaff(StaffFilter filter, PageRequest page)
{
    return guard(memberPage(m_remote, m_context, m_mapper, std::move(filter), page));
}

QCoro::Task<Result<StaffMember>> StaffRepositoryImpl::createStaff(StaffDetails details)
{
    // With nullopt for the id, saved takes its create branch.
    return guard(saved(m_remote, m_context, m_mapper, std::nullopt, std::move(details)));
}

QCoro::Task<Result<StaffMember>> StaffRepositoryImpl::updateStaff(QString id, StaffDetails details)
{
    // The id turns into a filled optional, so even an empty string leads to an update and never to
    // a create.
    return guard(saved(m_remote, m_context, m_mapper, std::move(id), std::move(details)));
}

QCoro::Task<Result<StaffMember>> StaffRepositoryImpl::setActive(QString id, bool active)
{
    return guard(statusSet(m_remote, m_context, m_mapper, std::move(id), active));
}

QCoro::Task<Result<StaffProfile>> StaffRepositoryImpl::getStaff(QString id)
{
    return guard(profileRead(m_remote, m_context, m_mapper, std::move(id)));
}

QCoro::Task<Result<QList<RolePreset>>> StaffRepositoryImpl::rolePresets()
{
    return guard(presetsRead(m_remote, m_mapper));
}

QCoro::Task<Result<AccessGranted>> StaffRepositoryImpl::grantAccess(QString memberId, AccessInput input)
{
    return guard(accessGranted(m_remote, m_mapper, std::move(memberId), std::move(input)));
}

QCoro::Task<Result<StaffAccess>> StaffRepositoryImpl::changeAccess(QString accountId, AccessInput input)
{
    return guard(accessChanged(m_remote, m_mapper, std::move(accountId), std::move(input)));
}

QCoro::Task<Result<Unit>> StaffRepositoryImpl::revokeAccess(QString accountId)
{
    return guard(accessRevoked(m_remote, std::move(accountId)));
}

QCoro::Task<Result<AccessGranted>> StaffRepositoryImpl::resetPassword(QString accountId)
{
    // The result has the same form as that of grantAccess, so a caller can treat a new password
    // and a reset one alike.
    return guard(passwordReset(m_remote, m_mapper, std::move(accountId)));
}

} // namespace velmora
