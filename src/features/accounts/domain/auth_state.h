#pragma once

#include "features/accounts/domain/auth_session.h"
#include "core/failure.h"

#include <QString>

#include <optional>
#include <variant>

namespace velmora {

// Why the server ended a session without the member asking, in this order.
enum class SessionEnd { expired, organizationSuspended, accountDisabled, wrongProduct };

// The end of a session for the server's reason code: "ORGANIZATION_SUSPENDED",
// "ACCOUNT_DISABLED" and "WRONG_PRODUCT" name theirs; any other code, or none, is `expired`.
SessionEnd sessionEndFromCode(const std::optional<QString> &code);
// Whether a server code names one of the ends other than `expired`.
bool isSessionEndCode(const QString &code);
// "expired", "organizationSuspended"… (for logs and tests).
QString sessionEndName(SessionEnd end);

// The stored session is being restored: the program's first state.
struct AuthRestoring {};

// A member is signed in.
struct SignedIn {
    AuthSession session;
};

// Nobody is signed in. `end` says why the server ended a session; `byUser` that the member signed
// out (or deleted the account); `accountDeleted` that the account was deleted.
struct SignedOut {
    std::optional<SessionEnd> end;
    bool byUser = false;
    bool accountDeleted = false;
};

// Restoring failed for a reason other than a missing or refused session (no network, a locked
// keyring…).
struct AuthRestoreFailed {
    FailurePtr failure;
};

// The sign-in state of the whole program: one of the four records. It has no equality, so every
// new state reaches the router and the pages that follow it.
class AuthState {
public:
    AuthState(AuthRestoring value) : m_value(value) {}
    AuthState(SignedIn value) : m_value(std::move(value)) {}
    AuthState(SignedOut value) : m_value(value) {}
    AuthState(AuthRestoreFailed value) : m_value(std::move(value)) {}

    // The record when the state is of kind T, else null.
    template <typename T>
    const T *as() const { return std::get_if<T>(&m_value); }
    template <typename T>
    bool is() const { return std::holds_alternative<T>(m_value); }

    // The session of `SignedIn`; absent in every other state.
    std::optional<AuthSession> session() const;

    // "AuthRestoring", "SignedIn(usr-1)", "SignedOut(end: expired, byUser: false, …)" (for logs
    // and tests).
    QString toString() const;

private:
    std::variant<AuthRestoring, SignedIn, SignedOut, AuthRestoreFailed> m_value;
};

} // namespace velmora
