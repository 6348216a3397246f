#pragma once

// One use case per account operation besides the session's own. Each checks its input first and
// gives an `Err` holding the `ValidationFailure` without a request when it is bad (field keys as
// the forms name their fields: "firstName", "lastName", "email", "phone", "organizationName",
// "organizationType", "countryCode", "currencyCode", "password", "confirmPassword",
// "newPassword", "currentPassword", "otp"); otherwise it trims what it sends and asks the
// repository.

#include "features/accounts/domain/session_audience.h"

#include <chrono>
#include <memory>

namespace velmora {

class SignUp {
public:
    explicit SignUp(std::shared_ptr<AuthRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<CodeSent>> call(SignUpDetails details, QString confirmation) const;
    static ValidationFailurePtr validate(const SignUpDetails &details, const QString &confirmation);

private:
    std::shared_ptr<AuthRepository> m_repository;
};

// The e-mail comes from the step before (the address the code went to) and is sent as it is.
class VerifyEmail {
public:
    VerifyEmail(std::shared_ptr<AuthRepository> repository, std::shared_ptr<const SessionAudience> audience)
        : m_repository(std::move(repository)), m_audience(std::move(audience)) {}
    QCoro::Task<Result<AuthSession>> call(QString code, QString email) const;

private:
    std::shared_ptr<AuthRepository> m_repository;
    std::shared_ptr<const SessionAudience> m_audience;
};

// No checks: callers pass an address already checked or trimmed.
class ResendCode {
public:
    explicit ResendCode(std::shared_ptr<AuthRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<std::chrono::seconds>> call(QString email, CodePurpose purpose) const
    {
        return m_repository->resendCode(std::move(email), purpose);
    }

private:
    std::shared_ptr<AuthRepository> m_repository;
};

class RequestPasswordReset {
public:
    explicit RequestPasswordReset(std::shared_ptr<AuthRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<CodeSent>> call(QString email) const;

private:
    std::shared_ptr<AuthRepository> m_repository;
};

class VerifyResetCode {
public:
    explicit VerifyResetCode(std::shared_ptr<AuthRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<PasswordResetTicket>> call(QString code, QString email) const;

private:
    std::shared_ptr<AuthRepository> m_repository;
};

class ResetPassword {
public:
    explicit ResetPassword(std::shared_ptr<AuthRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Unit>> call(QString newPassword, QString confirmation, PasswordResetTicket ticket) const;

private:
    std::shared_ptr<AuthRepository> m_repository;
};

class UpdateProfile {
public:
    UpdateProfile(std::shared_ptr<AuthRepository> repository, std::shared_ptr<const SessionAudience> audience)
        : m_repository(std::move(repository)), m_audience(std::move(audience)) {}
    QCoro::Task<Result<AuthSession>> call(ProfileChanges changes) const;
    static ValidationFailurePtr validate(const ProfileChanges &changes);

private:
    std::shared_ptr<AuthRepository> m_repository;
    std::shared_ptr<const SessionAudience> m_audience;
};

class ChangePassword {
public:
    explicit ChangePassword(std::shared_ptr<AuthRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Unit>> call(QString currentPassword, QString newPassword, QString confirmation) const;

private:
    std::shared_ptr<AuthRepository> m_repository;
};

class DeleteAccount {
public:
    explicit DeleteAccount(std::shared_ptr<AuthRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Unit>> call(QString password) const;

private:
    std::shared_ptr<AuthRepository> m_repository;
};

} // namespace velmora
