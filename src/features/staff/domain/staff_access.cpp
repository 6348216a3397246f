/*
 * Turns a member and an access form into calls on the repository's sign-in methods. Each use case
 * hands its repository and arguments by value to a free coroutine, which settles what it can
 * locally and sends at most one request. Whether an account exists is read from the member passed
 * in, not asked of the server, so an outdated member decides by its old state.
 */
#include "features/staff/domain/staff_access.h"

namespace velmora {

namespace {

using Repository = std::shared_ptr<StaffRepository>;

FailurePtr noAccount()
{
    return NotFoundFailure::make();
}

QCoro::Task<Result<AccessGranted>> granting(Repository repository, StaffMember member, AccessInput input)
{
    // Absent and blank e-mails become the same empty text here, and both mean the member's own
    // address.
    const QString typed = input.email ? input.email->trimmed() : QString();
    if (ValidationFailurePtr failure = input.validate())
        co_return Err{std::move(failure)};
    if (typed.isEmpty()) {
        const QString own = member.details.email ? member.details.email->trimmed() : QString();
        // Neither the form nor the member has an address, so the failure lands on the form's
        // e-mail field.
        if (own.isEmpty())
            co_return Err{ValidationFailure::make(AccessFields::email, ValidationReason::required)};
        // The server signs the member in with the e-mail it already holds.
        input.email.reset();
    } else {
        input.email = typed;
    }
    // The grant goes by the member's id; the other calls use the account's id, which exists only
    // once access is granted.
    QCoro::Task<Result<AccessGranted>> asking = repository->grantAccess(member.id, std::move(input));
    co_return co_await std::move(asking);
}

QCoro::Task<Result<StaffAccess>> changing(Repository repository, StaffMember member, AccessInput input)
{
    // Checked before the input, so a member without an account gets not found even when the input
    // is invalid too.
    if (!member.access)
        co_return Err{noAccount()};
    if (ValidationFailurePtr failure = input.validate())
        co_return Err{std::move(failure)};
    // Only a grant carries an e-mail. It is dropped after validation, so a malformed one still
    // fails the change.
    input.email.reset();
    QCoro::Task<Result<StaffAccess>> asking = repository->changeAccess(member.access->accountId, std::move(input));
    co_return co_await std::move(asking);
}

QCoro::Task<Result<Unit>> revoking(Repository repository, StaffMember member)
{
    // The wanted state already holds, so this is a success, unlike changing or resetting, which
    // need an account to act on.
    if (!member.access)
        co_return Ok{Unit{}};
    QCoro::Task<Result<Unit>> asking = repository->revokeAccess(member.access->accountId);
    co_return co_await std::move(asking);
}

QCoro::Task<Result<AccessGranted>> resetting(Repository repository, StaffMember member)
{
    if (!member.access)
        co_return Err{noAccount()};
    QCoro::Task<Result<AccessGranted>> asking = repository->resetPassword(member.access->accountId);
    co_return co_await std::move(asking);
}

} // namespace

QCoro::Task<Result<AccessGranted>> GrantAccess::call(StaffMember member, AccessInput input) const
{
    return granting(m_repository, std::move(member), std::move(input));
}

QCoro::Task<Result<StaffAccess>> ChangeAccess::call(StaffMember member, AccessInput input) const
{
    return changing(m_repository, std::move(member), std::move(input));
}

QCoro::Task<Result<Unit>> RevokeAccess::call(StaffMember member) const
{
    return revoking(m_repository, std::move(member));
}

QCoro::Task<Result<AccessGranted>> ResetAccessPassword::call(StaffMember member) const
{
    return resetting(m_repository, std::move(member));
}

} // namespace velmora
