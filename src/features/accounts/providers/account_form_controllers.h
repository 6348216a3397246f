#pragma once

// The controllers the account pages drive. Each holds its form's busy flag and last failure, runs
// the operation's use case and, on success, tells the sign-in state what happened. Failures land
// in the state, never thrown at the pages; validation failures keep their field keys. A second
// call while one runs is ignored. The submit controllers and the reset flow keep themselves alive
// while a call runs; the sign-in form and the resend controller do not, so a page closed during
// their call drops the answer.

#include "features/accounts/domain/account_use_cases.h"
#include "features/accounts/domain/auth_state.h"
#include "platform/state/submit_controller.h"

#include <QDateTime>

#include <chrono>
#include <optional>

namespace velmora {

struct SignInFormState {
    bool busy = false;
    FailurePtr failure;

    // The failure when it is a validation failure of `field`; else null.
    FailurePtr fieldError(const QString &field) const;
    // The failure unless it belongs under the e-mail or password field; null when there is none.
    FailurePtr formError() const;

    friend bool operator==(const SignInFormState &, const SignInFormState &) = default;
};

class SignInFormController final : public Notifier<SignInFormState> {
public:
    SignInFormState build(Ref) override { return {}; }

    // Signs in with what was typed (the use case trims the e-mail). On success the sign-in state is
    // already `SignedIn`; a refusal becomes the form's failure.
    QCoro::Task<void> submit(QString email, QString password, bool rememberMe);
    // Asks for an e-mail verification code (offered when sign-in was refused with
    // "EMAIL_NOT_VERIFIED"). Succeeds with the wait the verification page starts from: the cooldown
    // of a sent code, or the wait of a refusal because one was sent moments ago. Any other failure
    // replaces the form's; while the form is busy it does not run.
    QCoro::Task<Outcome<std::chrono::seconds>> sendVerificationCode(QString email);
};

class SignUpController final : public SubmitController {
public:
    // The address the code went to and the cooldown.
    QCoro::Task<Outcome<CodeSent>> submit(SignUpDetails details, QString confirmation);
};

class VerifyEmailController final : public SubmitController {
public:
    // The verified member is signed in at once (the session is adopted).
    QCoro::Task<Outcome<AuthSession>> verify(QString code, QString email);
};

struct ResendState {
    // No new code may be asked for before this instant.
    std::optional<QDateTime> canResendAt;
    bool sending = false;
    FailurePtr failure;
    // The last request for a new code succeeded.
    bool sent = false;

    friend bool operator==(const ResendState &, const ResendState &) = default;
};

// The "Send a new code" link's state, shared by the pages open at the same time (the reset flow
// writes its cooldown into it). The time comes from `clockProvider`.
class ResendCodeController final : public Notifier<ResendState> {
public:
    ResendState build(Ref) override { return {}; }

    // Another step has just sent a code with this cooldown.
    void sent(std::chrono::seconds cooldown);
    // Asks for a new code. A refusal for too many requests still sets a wait (its retry time, or 60
    // seconds); any other failure leaves the wait as it was.
    QCoro::Task<void> resend(QString email, CodePurpose purpose);
};

enum class ResetStep { email, code, password };

struct PasswordResetState {
    ResetStep step = ResetStep::email;
    QString email; // where the code went
    std::optional<PasswordResetTicket> ticket;
    bool busy = false;
    FailurePtr failure;

    // A copy with the given parts; any change clears the busy flag and the failure unless given.
    struct Changes {
        std::optional<ResetStep> step = std::nullopt;
        std::optional<QString> email = std::nullopt;
        std::optional<PasswordResetTicket> ticket = std::nullopt;
        bool busy = false;
        FailurePtr failure = nullptr;
    };
    PasswordResetState with(Changes changes) const;

    friend bool operator==(const PasswordResetState &, const PasswordResetState &) = default;
};

// The three steps of a password reset: the e-mail, the code, the new password.
class PasswordResetController final : public Notifier<PasswordResetState> {
public:
    PasswordResetState build(Ref) override { return {}; }

    // Asks for a reset code; on success the resend link waits the cooldown and the code step shows.
    QCoro::Task<Outcome<CodeSent>> sendCode(QString email);
    // Checks the code sent to the state's e-mail; on success the password step shows.
    QCoro::Task<Outcome<PasswordResetTicket>> verify(QString code);
    // Sets the new password with the verified ticket. Not run without a ticket (no request) or
    // while busy; a failure is also the state's.
    QCoro::Task<Outcome<Unit>> reset(QString newPassword, QString confirmation);
    // Back to the e-mail step, the address and ticket kept.
    PasswordResetState back();

private:
    template <typename T, typename Action, typename OnSuccess>
    QCoro::Task<Outcome<T>> step(Action action, OnSuccess onSuccess);
};

class ProfileController final : public SubmitController {
public:
    // The saved profile's session (new tokens already stored), adopted as the signed-in session.
    QCoro::Task<Outcome<AuthSession>> save(ProfileChanges changes);
};

class ChangePasswordController final : public SubmitController {
public:
    // Succeeds once the session has been reloaded.
    QCoro::Task<Outcome<Unit>> change(QString currentPassword, QString newPassword, QString confirmation);
};

class DeleteAccountController final : public SubmitController {
public:
    // On success the sign-in state is signed out for a deleted account.
    QCoro::Task<Outcome<Unit>> deleteAccount(QString password);
};

} // namespace velmora
