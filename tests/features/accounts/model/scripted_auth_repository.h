/*
 * Stands in for the accounts backend in tests: each asynchronous method appends a line to `calls`
 * and, signOut aside, returns the task of its own ScriptedAnswers member. A test sets or holds an
 * answer first, runs the code under test, then reads the log and the counters. The log is common
 * to the whole repository, so it shows the order across methods, while each ScriptedAnswers counts
 * and answers one method. Session ends travel apart from this, through one shared stream that
 * endSession fires. The two functions at the end build sessions to hand out as answers.
 */
#pragma once

// An account repository whose answers the test gives: at once (`answer`), or later by hand
// (`hold` returns the completer to settle). Every call is counted and its arguments kept.

#include "features/accounts/domain/auth_repository.h"
#include "platform/async/shared_future.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace velmora::test {

// Held completers come before the standing answer, whichever was set first. After answer(a) and
// one hold(), the first next() waits for the completer and the second returns a.
template <typename T>
class ScriptedAnswers {
public:
    // Every call from now on gets `value` (after the held answers).
    void answer(T value) { m_always = std::move(value); }
    // The next call waits for the completer.
    std::shared_ptr<Completer<T>> hold()
    {
        // Owned by both the queue and the test, so the test can still settle it after next() has
        // taken it off the queue.
        auto completer = std::make_shared<Completer<T>>();
        m_held.append(completer);
        return completer;
    }
    int calls() const { return m_calls; }

    // A QCoro task starts running when called, so the count rises and a held completer is taken
    // before the caller awaits the result.
    QCoro::Task<T> next()
    {
        ++m_calls;
        if (!m_held.isEmpty()) {
            // The completer leaves the queue before the wait begins, so a second call made
            // meanwhile takes the next one. Calls are matched to completers in the order of
            // hold(), even if the test settles them in another order.
            const SharedFuture<T> future = m_held.takeFirst()->future();
            T value = co_await future;
            co_return value;
        }
        // Thrown inside the coroutine, so it surfaces where the task is awaited, not at the call.
        // The call has been counted by then.
        if (!m_always)
            throw std::logic_error("The scripted repository has no answer for this call.");
        // A copy, so the standing answer stays in place for later calls.
        co_return T(*m_always);
    }

private:
    QList<std::shared_ptr<Completer<T>>> m_held;
    std::optional<T> m_always;
    int m_calls = 0;
};

class ScriptedAuthRepository final : public AuthRepository {
public:
    ScriptedAnswers<Result<AuthSession>> signInAnswers;
    ScriptedAnswers<Result<CodeSent>> signUpAnswers;
    ScriptedAnswers<Result<AuthSession>> verifyEmailAnswers;
    ScriptedAnswers<Result<std::chrono::seconds>> resendAnswers;
    ScriptedAnswers<Result<CodeSent>> resetRequestAnswers;
    ScriptedAnswers<Result<PasswordResetTicket>> resetCodeAnswers;
    ScriptedAnswers<Result<Unit>> resetPasswordAnswers;
    ScriptedAnswers<Result<std::optional<AuthSession>>> restoreAnswers;
    ScriptedAnswers<Result<AuthSession>> profileAnswers;
    ScriptedAnswers<Result<Unit>> changePasswordAnswers;
    ScriptedAnswers<Result<Unit>> deleteAnswers;

    // What the calls were given, in order ("signIn a@b.c", "resendCode a@b.c 0", …).
    QStringList calls;
    // Counted here because signOut has no ScriptedAnswers to count for it.
    int signOuts = 0;
    std::shared_ptr<SessionEndStream> stream = std::make_shared<SessionEndStream>();

    // The server ends the session (the token store's expiry, as the real repository passes it on).
    void endSession(SessionEnd end) { Q_EMIT stream->ended(end); }

    // Not a coroutine itself: it logs the arguments, then passes on the task from next(). The log
    // line is therefore there even while the answer is still held, and the other scripted methods
    // work the same way.
    QCoro::Task<Result<AuthSession>> signIn(SignInCredentials credentials) override
    {
        calls.append(QStringLiteral("signIn ") + credentials.email + QLatin1Char(' ') + credentials.password);
        return signInAnswers.next();
    }
    QCoro::Task<Result<CodeSent>> signUp(SignUpDetails details) override
    {
        calls.append(QStringLiteral("signUp ") + details.firstName + QLatin1Char(' ') + details.email);
        return signUpAnswers.next();
    }
    QCoro::Task<Result<AuthSession>> verifyEmail(QString code, QString email) override
    {
        calls.append(QStringLiteral("verifyEmail ") + code + QLatin1Char(' ') + email);
        return verifyEmailAnswers.next();
    }
    QCoro::Task<Result<std::chrono::seconds>> resendCode(QString email, CodePurpose purpose) override
    {
        // The purpose is logged as its enumerator's number, so a test compares against a digit.
        calls.append(QStringLiteral("resendCode %1 %2").arg(email).arg(int(purpose)));
        return resendAnswers.next();
    }
    QCoro::Task<Result<CodeSent>> requestPasswordReset(QString email) override
    {
        calls.append(QStringLiteral("requestPasswordReset ") + email);
        return resetRequestAnswers.next();
    }
    QCoro::Task<Result<PasswordResetTicket>> verifyResetCode(QString code, QString email) override
    {
        calls.append(QStringLiteral("verifyResetCode ") + code + QLatin1Char(' ') + email);
        return resetCodeAnswers.next();
    }
    QCoro::Task<Result<Unit>> resetPassword(QString newPassword, PasswordResetTicket ticket) override
    {
        calls.append(QStringLiteral("resetPassword ") + newPassword + QLatin1Char(' ') + ticket.token);
        return resetPasswordAnswers.next();
    }
    QCoro::Task<Result<std::optional<AuthSession>>> restoreSession() override
    {
        calls.append(QStringLiteral("restoreSession"));
        return restoreAnswers.next();
    }
    // Needs no script: it is a coroutine that finishes at once and cannot fail.
    QCoro::Task<void> signOut() override
    {
        calls.append(QStringLiteral("signOut"));
        ++signOuts;
        co_return;
    }
    QCoro::Task<Result<AuthSession>> updateProfile(ProfileChanges changes) override
    {
        // Only the first name and the email of the changes reach the log.
        calls.append(QStringLiteral("updateProfile ") + changes.firstName + QLatin1Char(' ') + changes.email);
        return profileAnswers.next();
    }
    QCoro::Task<Result<Unit>> changePassword(QString currentPassword, QString newPassword) override
    {
        calls.append(QStringLiteral("changePassword ") + currentPassword + QLatin1Char(' ') + newPassword);
        return changePasswordAnswers.next();
    }
    QCoro::Task<Result<Unit>> deleteAccount(QString password) override
    {
        calls.append(QStringLiteral("deleteAccount ") + password);
        return deleteAnswers.next();
    }
    // The same stream for every caller, so one endSession reaches all who listen.
    std::shared_ptr<SessionEndStream> sessionExpired() override { return stream; }
};

// A member of an organization of `product` with `role` and the given permissions.
inline AuthSession memberSession(const QString &id = QStringLiteral("usr-1"),
                                 VelmoraProduct product = VelmoraProduct::events,
                                 std::optional<UserRole> role = UserRole::sales, QSet<PermissionKey> permissions = {})
{
    // The person and the organization are fixed; id, product, role and permissions are what a test
    // can vary. Passing std::nullopt as the role gives a member without one.
    AuthSession session;
    session.user = SessionUser{id, QStringLiteral("Layla"), QStringLiteral("Haddad"), QStringLiteral("layla@example.com"),
                               std::nullopt, std::nullopt, false, std::nullopt};
    session.organization = Organization{QStringLiteral("org-1"), QStringLiteral("Al Noor"), QStringLiteral("SA"),
                                        Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2},
                                        QStringLiteral("Asia/Riyadh"), product};
    session.role = role;
    session.permissions = std::move(permissions);
    return session;
}

// A member of the platform's own staff: no organization, no role.
inline AuthSession staffSession()
{
    // Organization, role and permissions keep their defaults, and the last name is a null string.
    AuthSession session;
    session.user = SessionUser{QStringLiteral("usr-staff"), QStringLiteral("Omar"), QString(),
                               QStringLiteral("omar@velmora.example"), std::nullopt, std::nullopt, false, std::nullopt};
    return session;
}

} // namespace velmora::test
