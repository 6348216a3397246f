/*
 * Runs sign-in and session restoring as free coroutines that own their arguments. The `call`
 * methods hand them copies of the shared pointers, so the use case object may go away while a
 * request is still running. In both flows the audience is asked only after the repository has
 * answered.
 */
#include "features/accounts/domain/session_use_cases.h"

#include "features/accounts/domain/account_checks.h"

namespace velmora {

namespace {

QCoro::Task<Result<AuthSession>> signIn(std::shared_ptr<AuthRepository> repository,
                                        std::shared_ptr<const SessionAudience> audience,
                                        SignInCredentials credentials)
{
    if (ValidationFailurePtr failure = SignIn::validate(credentials))
        co_return Err{std::move(failure)};
    // Only the e-mail is trimmed; the password goes out as typed, because spaces may belong to it.
    credentials.email = credentials.email.trimmed();
    Result<AuthSession> result = co_await repository->signIn(credentials);
    Result<AuthSession> admitted = co_await admitSession(audience, repository, std::move(result));
    co_return admitted;
}

QCoro::Task<Result<std::optional<AuthSession>>> restore(std::shared_ptr<AuthRepository> repository,
                                                        std::shared_ptr<const SessionAudience> audience)
{
    Result<std::optional<AuthSession>> result = co_await repository->restoreSession();
    // The order of the tests matters: the session is read only when the result is `Ok` and holds
    // one.
    if (result.isOk() && result.value() && !audience->admits(*result.value())) {
        co_await repository->signOut();
        // Unlike a refused sign-in, this is an `Ok` without a session, so no refusal reason
        // reaches the caller.
        co_return Ok{std::optional<AuthSession>()};
    }
    co_return result;
}

} // namespace

ValidationFailurePtr SignIn::validate(const SignInCredentials &credentials)
{
    Validator validator;
    AccountChecks::email(validator, credentials.email);
    validator.check(!credentials.password.isEmpty(), AccountFields::password, ValidationReason::required);
    return validator.failure();
}

QCoro::Task<Result<AuthSession>> SignIn::call(SignInCredentials credentials) const
{
    return signIn(m_repository, m_audience, std::move(credentials));
}

QCoro::Task<Result<std::optional<AuthSession>>> RestoreSession::call() const
{
    return restore(m_repository, m_audience);
}

} // namespace velmora
