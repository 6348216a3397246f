#pragma once

#include "features/accounts/domain/auth_records.h"
#include "features/accounts/domain/auth_session.h"
#include "features/accounts/domain/auth_state.h"
#include "core/result.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace velmora {

// The ends of sessions the server decided, one signal each (the tokens are already gone when it
// comes).
class SessionEndStream final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void ended(velmora::SessionEnd end);
};

// The member's account on the backend. Every operation but `signOut` and `sessionExpired` gives a
// `Result` and never throws for data errors. When an operation that yields a session gives `Ok`,
// the organization context already holds the session's organization, and sign-in, e-mail
// verification and profile update have already stored the tokens of their answer.
class AuthRepository {
public:
    virtual ~AuthRepository() = default;

    virtual QCoro::Task<Result<AuthSession>> signIn(SignInCredentials credentials) = 0;
    virtual QCoro::Task<Result<CodeSent>> signUp(SignUpDetails details) = 0;
    virtual QCoro::Task<Result<AuthSession>> verifyEmail(QString code, QString email) = 0;
    // The cooldown before yet another code may be asked for.
    virtual QCoro::Task<Result<std::chrono::seconds>> resendCode(QString email, CodePurpose purpose) = 0;
    virtual QCoro::Task<Result<CodeSent>> requestPasswordReset(QString email) = 0;
    virtual QCoro::Task<Result<PasswordResetTicket>> verifyResetCode(QString code, QString email) = 0;
    virtual QCoro::Task<Result<Unit>> resetPassword(QString newPassword, PasswordResetTicket ticket) = 0;
    // The stored session reloaded from the server; absent when none is stored or the server
    // refused it.
    virtual QCoro::Task<Result<std::optional<AuthSession>>> restoreSession() = 0;
    // Forgets the session here and tells the server without waiting; never fails.
    virtual QCoro::Task<void> signOut() = 0;
    virtual QCoro::Task<Result<AuthSession>> updateProfile(ProfileChanges changes) = 0;
    virtual QCoro::Task<Result<Unit>> changePassword(QString currentPassword, QString newPassword) = 0;
    virtual QCoro::Task<Result<Unit>> deleteAccount(QString password) = 0;
    // The ends of sessions the server decided (a refused refresh, with its reason).
    virtual std::shared_ptr<SessionEndStream> sessionExpired() = 0;
};

} // namespace velmora
