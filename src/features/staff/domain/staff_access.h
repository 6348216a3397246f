#pragma once

// A member's sign-in: reading the role presets, giving sign-in, changing the role and permissions,
// removing sign-in and issuing a new one-time password. Each checks what it can before asking the
// server, and a member without an account is answered without a request.

#include "features/staff/domain/staff.h"

#include <memory>

namespace velmora {

class LoadRolePresets {
public:
    explicit LoadRolePresets(std::shared_ptr<StaffRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<QList<RolePreset>>> call() const { return m_repository->rolePresets(); }

private:
    std::shared_ptr<StaffRepository> m_repository;
};

// Validates the input, then gives the member a sign-in. The sign-in e-mail is the input's trimmed
// one; without one the member's own is used (the body then carries none), and a member without any
// fails with `required` on "email" and nothing is sent.
class GrantAccess {
public:
    explicit GrantAccess(std::shared_ptr<StaffRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<AccessGranted>> call(StaffMember member, AccessInput input) const;

private:
    std::shared_ptr<StaffRepository> m_repository;
};

// Changes the role and permissions of the member's account (the permissions are sent as they
// stand, also for a role that opens everything). A member without an account: not found, nothing
// sent.
class ChangeAccess {
public:
    explicit ChangeAccess(std::shared_ptr<StaffRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<StaffAccess>> call(StaffMember member, AccessInput input) const;

private:
    std::shared_ptr<StaffRepository> m_repository;
};

// Removes the member's account; a member without one already cannot sign in, so that succeeds at
// once without a request.
class RevokeAccess {
public:
    explicit RevokeAccess(std::shared_ptr<StaffRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Unit>> call(StaffMember member) const;

private:
    std::shared_ptr<StaffRepository> m_repository;
};

// A new one-time password for the member's account; a member without one: not found, nothing sent.
class ResetAccessPassword {
public:
    explicit ResetAccessPassword(std::shared_ptr<StaffRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<AccessGranted>> call(StaffMember member) const;

private:
    std::shared_ptr<StaffRepository> m_repository;
};

} // namespace velmora
