#pragma once

#include "features/accounts/domain/session_audience.h"

#include <memory>
#include <optional>

namespace velmora {

// Sign-in: checks the credentials, asks the repository with the e-mail trimmed, then lets the
// audience refuse a session this program does not serve.
class SignIn {
public:
    SignIn(std::shared_ptr<AuthRepository> repository, std::shared_ptr<const SessionAudience> audience)
        : m_repository(std::move(repository)), m_audience(std::move(audience)) {}

    QCoro::Task<Result<AuthSession>> call(SignInCredentials credentials) const;
    // "email" as every account form checks it, then "password" `required` when empty as typed (a
    // password of spaces passes).
    static ValidationFailurePtr validate(const SignInCredentials &credentials);

private:
    std::shared_ptr<AuthRepository> m_repository;
    std::shared_ptr<const SessionAudience> m_audience;
};

// Sign-out: the repository's, which never fails.
class SignOut {
public:
    explicit SignOut(std::shared_ptr<AuthRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<void> call() const { return m_repository->signOut(); }

private:
    std::shared_ptr<AuthRepository> m_repository;
};

// The stored session, reloaded; a session the audience does not admit is signed out and counts as
// none.
class RestoreSession {
public:
    RestoreSession(std::shared_ptr<AuthRepository> repository, std::shared_ptr<const SessionAudience> audience)
        : m_repository(std::move(repository)), m_audience(std::move(audience)) {}

    QCoro::Task<Result<std::optional<AuthSession>>> call() const;

private:
    std::shared_ptr<AuthRepository> m_repository;
    std::shared_ptr<const SessionAudience> m_audience;
};

// The ends of sessions the server decided.
class WatchSessionExpiry {
public:
    explicit WatchSessionExpiry(std::shared_ptr<AuthRepository> repository) : m_repository(std::move(repository)) {}
    std::shared_ptr<SessionEndStream> call() const { return m_repository->sessionExpired(); }

private:
    std::shared_ptr<AuthRepository> m_repository;
};

} // namespace velmora
