/*
 * Turns the account operations into guarded requests and keeps the token store, the organization
 * context and the returned session in step with the answers. Sign-in, e-mail verification and
 * profile update end in `start`, which saves the tokens and then lets `remember` map the identity
 * and set the context. `restoreSession` goes straight to `remember`, as "/auth/me" answers with an
 * identity and no tokens. `forget` is the way back, for signing out, a deleted account, a refused
 * restore and tokens that could not be saved.
 */
#include "features/accounts/data/auth_repository_impl.h"

#include "network/guard.h"
#include "network/wire_values.h"
#include "platform/async/fire_and_forget.h"

#include <QLoggingCategory>

namespace velmora {

namespace {

Q_LOGGING_CATEGORY(authLog, "velmora.auth")

const QString storageUnavailable = QStringLiteral("SECURE_STORAGE_UNAVAILABLE");

// Shared by `start` and `restoreSession`, so the caller sees the same failure whether secure
// storage broke on writing or on reading.
FailurePtr storageFailure()
{
    return UnknownFailure::make(storageUnavailable);
}

// The server's logout of a session this program no longer keeps; its outcome does not matter.
QCoro::Task<void> logoutQuietly(std::shared_ptr<const RestAuthRemoteDataSource> remote, QString accessToken)
{
    // The guard turns a failed request into a `Result`, so an unreachable server does not surface
    // as an exception in a task nobody awaits.
    const Result<Unit> ignored = co_await guard(remote->logout(std::move(accessToken)));
    Q_UNUSED(ignored);
}

// The coroutine takes the data source and the token by value, so its frame owns them and the
// request can outlive both the caller and this repository.
void logoutInBackground(const std::shared_ptr<const RestAuthRemoteDataSource> &remote, const QString &accessToken)
{
    fireAndForget(logoutQuietly(remote, accessToken), QStringLiteral("signing out on the server"));
}

} // namespace

AuthRepositoryImpl::AuthRepositoryImpl(std::shared_ptr<const RestAuthRemoteDataSource> remote,
                                       std::shared_ptr<TokenStore> tokens,
                                       std::shared_ptr<OrganizationContext> context, SessionMapper mapper)
    : m_remote(std::move(remote)), m_tokens(std::move(tokens)), m_context(std::move(context)), m_mapper(mapper),
      m_expired(std::make_shared<SessionEndStream>())
{
    // The stream is the connection's context object: Qt drops the connection when the stream is
    // destroyed, so the raw pointer in the lambda cannot dangle. Capturing the `shared_ptr`
    // instead would let the connection keep its own context alive.
    QObject::connect(m_tokens.get(), &TokenStore::sessionExpired, m_expired.get(),
                     [stream = m_expired.get()](const std::optional<QString> &reason) {
                         Q_EMIT stream->ended(sessionEndFromCode(reason));
                     });
}

AuthSession AuthRepositoryImpl::remember(const IdentityModel &identity)
{
    AuthSession session = m_mapper.toSession(identity);
    // The context is written on both paths; otherwise a session without an organization would go
    // on using the currency and zone of the one before it.
    if (!session.organization) {
        m_context->clear();
    } else {
        m_context->setCurrency(session.organization->currency);
        m_context->setTimeZone(session.organization->timeZone);
    }
    return session;
}

QCoro::Task<void> AuthRepositoryImpl::forget()
{
    bool cleared = true;
    try {
        co_await m_tokens->clear();
    } catch (const SecureStorageError &) {
        // The access token is gone and the generation moved on; only the stored refresh token may
        // be left, and the server refuses it once its session has ended.
        cleared = false;
    }
    if (!cleared)
        qCWarning(authLog) << "The stored sign-in could not be deleted from secure storage.";
    // Runs whether or not the deletion worked, so the organization is gone even when a stored
    // token is left behind.
    m_context->clear();
}

QCoro::Task<Result<AuthSession>> AuthRepositoryImpl::start(LoginResponseModel login)
{
    // The flag carries the error out of the handler, because C++ does not allow `co_await` inside
    // a `catch` block and the clean-up below has to await `forget`.
    bool stored = true;
    try {
        // Saving comes before `remember`, so the organization context is not touched for a session
        // that turns out not to be kept.
        co_await m_tokens->save(login.accessToken, login.refreshToken);
    } catch (const SecureStorageError &) {
        stored = false;
    }
    if (!stored) {
        // A session that cannot be kept is not started: nothing of it stays here or on the server.
        co_await forget();
        // The token comes from the answer, not from the store, which `forget` has just cleared.
        logoutInBackground(m_remote, login.accessToken);
        co_return Err{storageFailure()};
    }
    co_return Ok{remember(login.identity)};
}

QCoro::Task<Result<AuthSession>> AuthRepositoryImpl::signIn(SignInCredentials credentials)
{
    Result<LoginResponseModel> login =
        co_await guard(m_remote->login(credentials.email, credentials.password, credentials.rememberMe));
    if (login.isErr()) {
        const FailurePtr failure = login.failure();
        // Both the kind and the code must match: a `ForbiddenFailure` with "ACCOUNT_DISABLED", or
        // with no code at all, goes back unchanged.
        if (failure->is<ForbiddenFailure>() && failure->code() == QStringLiteral("FORBIDDEN"))
            co_return Err{ForbiddenFailure::make(QStringLiteral("EMAIL_NOT_VERIFIED"), failure->message())};
        co_return Err{failure};
    }
    Result<AuthSession> session = co_await start(std::move(login).value());
    co_return session;
}

QJsonObject AuthRepositoryImpl::signUpBody(const SignUpDetails &details)
{
    QJsonObject body{{QStringLiteral("first_name"), details.firstName},
                     {QStringLiteral("last_name"), details.lastName},
                     {QStringLiteral("email"), details.email},
                     {QStringLiteral("phone"), details.phone},
                     {QStringLiteral("password"), details.password},
                     {QStringLiteral("organization_name"), details.organizationName}};
    // An empty type leaves the key out altogether, where an empty string would be sent as a value.
    if (!details.organizationType.isEmpty())
        body.insert(QStringLiteral("organization_type"), WireValues::lookupToWire(details.organizationType));
    body.insert(QStringLiteral("country_code"), details.countryCode);
    body.insert(QStringLiteral("currency_code"), details.currencyCode);
    return body;
}

QCoro::Task<Result<CodeSent>> AuthRepositoryImpl::signUp(SignUpDetails details)
{
    Result<RegisterResponseModel> answer = co_await guard(m_remote->registerAccount(signUpBody(details)));
    co_return answer.map([](const RegisterResponseModel &model) {
        return CodeSent{model.email, std::chrono::seconds(model.cooldownSeconds)};
    });
}

QCoro::Task<Result<AuthSession>> AuthRepositoryImpl::verifyEmail(QString code, QString email)
{
    // The arguments swap places here: the repository takes code then e-mail, the data source
    // e-mail then code. Both are `QString`, so the compiler would not notice a mix-up.
    Result<LoginResponseModel> login = co_await guard(m_remote->verifyEmail(email, code));
    if (login.isErr())
        co_return Err{login.failure()};
    Result<AuthSession> session = co_await start(std::move(login).value());
    co_return session;
}

QCoro::Task<Result<std::chrono::seconds>> AuthRepositoryImpl::resendCode(QString email, CodePurpose purpose)
{
    // The enumerator's number is what travels as "action", so renumbering `CodePurpose` changes
    // the request.
    Result<qint64> seconds = co_await guard(m_remote->resendOtp(email, int(purpose)));
    co_return seconds.map([](qint64 value) { return std::chrono::seconds(value); });
}

QCoro::Task<Result<CodeSent>> AuthRepositoryImpl::requestPasswordReset(QString email)
{
    Result<qint64> seconds = co_await guard(m_remote->forgotPassword(email));
    if (seconds.isErr())
        co_return Err{seconds.failure()};
    co_return Ok{CodeSent{email, std::chrono::seconds(seconds.value())}};
}

QCoro::Task<Result<PasswordResetTicket>> AuthRepositoryImpl::verifyResetCode(QString code, QString email)
{
    // Swapped as in `verifyEmail`: the e-mail goes first to the data source.
    Result<ResetTicketModel> ticket = co_await guard(m_remote->verifyResetOtp(email, code));
    co_return ticket.map([](const ResetTicketModel &model) { return PasswordResetTicket{model.resetToken}; });
}

QCoro::Task<Result<Unit>> AuthRepositoryImpl::resetPassword(QString newPassword, PasswordResetTicket ticket)
{
    // Not a coroutine, so `ticket` and `newPassword` are gone once the task is returned. That
    // works because the data source takes its strings by value and its frame holds copies;
    // reference parameters there would dangle.
    return guard(m_remote->resetPassword(ticket.token, newPassword));
}

QCoro::Task<Result<std::optional<AuthSession>>> AuthRepositoryImpl::restoreSession()
{
    using Restored = std::optional<AuthSession>;
    std::optional<QString> refreshToken;
    bool readable = true;
    try {
        refreshToken = co_await m_tokens->readRefreshToken();
    } catch (const SecureStorageError &) {
        readable = false;
    }
    if (!readable)
        co_return Err{storageFailure()};
    if (!refreshToken || refreshToken->isEmpty())
        co_return Ok{Restored()};

    // The reload refreshes the session first (no access token is held), which reads and writes
    // secure storage as well.
    Result<IdentityModel> identity;
    readable = true;
    // The guard alone is not enough here: a storage error can leave the guarded request as an
    // exception, and the restore has to answer with a failure instead.
    try {
        identity = co_await guard(m_remote->me());
    } catch (const SecureStorageError &) {
        readable = false;
    }
    if (!readable)
        co_return Err{storageFailure()};
    if (identity.isOk())
        co_return Ok{Restored(remember(identity.value()))};

    const FailurePtr failure = identity.failure();
    // A timeout or a server error says nothing about whether the sign-in is still good, so the
    // member is not signed out for it and a later restore can try again.
    if (!failure->is<UnauthorizedFailure>() && !failure->is<ForbiddenFailure>())
        co_return Err{failure};
    const std::optional<QString> code = failure->code();
    // A 401, or a 403 with another code or none, takes the quiet path through `forget`. A 403
    // with, say, "ORGANIZATION_SUSPENDED" goes through `expire`, which hands the reason to the
    // token store.
    if (failure->is<ForbiddenFailure>() && code && isSessionEndCode(*code)) {
        // When `expire` succeeds, the reason reaches the stream through the connection made in the
        // constructor. The emit below is for the failing case alone, so the member is not told
        // twice.
        bool expired = true;
        try {
            co_await m_tokens->expire(code);
        } catch (const SecureStorageError &) {
            expired = false;
        }
        if (!expired) // the tokens are forgotten all the same; the reason still has to be told
            Q_EMIT m_expired->ended(sessionEndFromCode(code));
        // `forget` is not called on this path, so the organization has to be cleared here.
        m_context->clear();
    } else {
        co_await forget();
    }
    // A refused sign-in is an `Ok` without a session, not an error: the caller goes on as if
    // nobody had been signed in.
    co_return Ok{Restored()};
}

QCoro::Task<void> AuthRepositoryImpl::signOut()
{
    // Read before `forget`, which clears the token that the server's logout still needs.
    const std::optional<QString> accessToken = m_tokens->accessToken();
    co_await forget();
    if (accessToken)
        logoutInBackground(m_remote, *accessToken);
}

QCoro::Task<Result<AuthSession>> AuthRepositoryImpl::updateProfile(ProfileChanges changes)
{
    Result<LoginResponseModel> login =
        co_await guard(m_remote->updateProfile(changes.firstName, changes.lastName, changes.email, changes.phone));
    if (login.isErr())
        co_return Err{login.failure()};
    // The new tokens replace the old ones. If they cannot be saved, the member ends up signed out
    // although the server has already accepted the changes.
    Result<AuthSession> session = co_await start(std::move(login).value());
    co_return session;
}

QCoro::Task<Result<Unit>> AuthRepositoryImpl::changePassword(QString currentPassword, QString newPassword)
{
    return guard(m_remote->changePassword(std::move(currentPassword), std::move(newPassword)));
}

QCoro::Task<Result<Unit>> AuthRepositoryImpl::deleteAccount(QString password)
{
    Result<Unit> result = co_await guard(m_remote->deleteAccount(std::move(password)));
    // A refused deletion, for example over a wrong password, leaves the member signed in. After a
    // successful one no logout is sent, unlike in `signOut`.
    if (result.isOk())
        co_await forget();
    co_return result;
}

} // namespace velmora
