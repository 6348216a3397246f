#pragma once

#include "features/accounts/data/auth_remote_data_source.h"
#include "features/accounts/data/session_mapper.h"
#include "features/accounts/domain/auth_repository.h"
#include "network/organization_context.h"
#include "network/security/token_store.h"

#include <memory>

namespace velmora {

// The account repository over the backend's /auth/ operations. Every request runs inside the
// network guard. The tokens of every answer that opens or renews a session go to the token store
// (the refresh token to secure storage, whatever "Keep me signed in" says: that choice only
// travels to the server), and the organization context learns the organization's currency and
// zone (or is cleared for a session without one).
//
// Secure storage that cannot be used (a locked or missing keyring) never throws out of here and
// never leaves half a session: a failed read ends a restore with an `UnknownFailure`, a failed
// write after a successful answer forgets that session again (here and on the server) and gives
// an `UnknownFailure` with code "SECURE_STORAGE_UNAVAILABLE".
class AuthRepositoryImpl final : public AuthRepository {
public:
    AuthRepositoryImpl(std::shared_ptr<const RestAuthRemoteDataSource> remote, std::shared_ptr<TokenStore> tokens,
                       std::shared_ptr<OrganizationContext> context, SessionMapper mapper = {});

    // A 403 "FORBIDDEN" answer to sign-in means the address is not verified yet: it comes back as
    // a `ForbiddenFailure` "EMAIL_NOT_VERIFIED" with the server's message.
    QCoro::Task<Result<AuthSession>> signIn(SignInCredentials credentials) override;
    QCoro::Task<Result<CodeSent>> signUp(SignUpDetails details) override;
    QCoro::Task<Result<AuthSession>> verifyEmail(QString code, QString email) override;
    QCoro::Task<Result<std::chrono::seconds>> resendCode(QString email, CodePurpose purpose) override;
    // The e-mail of the result is the address asked for, not one the answer names.
    QCoro::Task<Result<CodeSent>> requestPasswordReset(QString email) override;
    QCoro::Task<Result<PasswordResetTicket>> verifyResetCode(QString code, QString email) override;
    QCoro::Task<Result<Unit>> resetPassword(QString newPassword, PasswordResetTicket ticket) override;
    // No stored refresh token: no session, without a request. Otherwise "/auth/me" (which refreshes
    // first). A 401 or 403 forgets the tokens and gives no session; a 403 whose code names a
    // session end ("ORGANIZATION_SUSPENDED", "ACCOUNT_DISABLED", "WRONG_PRODUCT") is published on
    // the expiry stream too, so the member reads why. Any other failure is returned, tokens kept.
    QCoro::Task<Result<std::optional<AuthSession>>> restoreSession() override;
    QCoro::Task<void> signOut() override;
    // The answer carries new tokens.
    QCoro::Task<Result<AuthSession>> updateProfile(ProfileChanges changes) override;
    QCoro::Task<Result<Unit>> changePassword(QString currentPassword, QString newPassword) override;
    // On success the tokens and the organization context are cleared.
    QCoro::Task<Result<Unit>> deleteAccount(QString password) override;
    std::shared_ptr<SessionEndStream> sessionExpired() override { return m_expired; }

    // The sign-up body in the server's order; "organization_type" as a number when it reads as an
    // integer, left out when there is no type.
    static QJsonObject signUpBody(const SignUpDetails &details);

private:
    // Keeps the answer's tokens, then `remember`s its identity.
    QCoro::Task<Result<AuthSession>> start(LoginResponseModel login);
    // The session of an identity; the organization context follows it.
    AuthSession remember(const IdentityModel &identity);
    // Forgets the tokens and the organization; a store that cannot delete is left as it is.
    QCoro::Task<void> forget();

    std::shared_ptr<const RestAuthRemoteDataSource> m_remote;
    std::shared_ptr<TokenStore> m_tokens;
    std::shared_ptr<OrganizationContext> m_context;
    SessionMapper m_mapper;
    std::shared_ptr<SessionEndStream> m_expired;
};

} // namespace velmora
