/*
 * Runs the account forms' operations and turns each answer into state the pages can show. The
 * sign-in and resend controllers manage their own busy flags, the reset flow sends its three
 * requests through one shared step, and the others hand a call and mostly a success callback to
 * the submit controller's execute. Results cross over in two places: sessions go to the sign-in
 * state, and a reset code's cooldown goes to the resend state. After a wait, the hand-written
 * coroutines check that they are still mounted before they touch state.
 */
#include "features/accounts/providers/account_form_controllers.h"

#include "features/accounts/providers/auth_providers.h"
#include "platform/state/clock_provider.h"

namespace velmora {

namespace {
// The wait after a refused resend that named none.
constexpr std::chrono::seconds defaultResendWait{60};

QDateTime nowOf(const Ref &ref)
{
    return ref.read(clockProvider)->now();
}

// The controllers hand their lambdas to a coroutine and return its task rather than awaiting it
// here: GCC 12 destroys a capturing lambda written inside a co_await expression twice.
QCoro::Task<Outcome<Unit>> refusedStep()
{
    // An empty outcome, the same answer a busy controller gives: nothing ran, so there is neither
    // a value nor a failure.
    co_return Outcome<Unit>();
}

} // namespace

// --- Sign-in form -----------------------------------------------------------------------------

FailurePtr SignInFormState::fieldError(const QString &field) const
{
    const auto *validation = failure ? failure->as<ValidationFailure>() : nullptr;
    return validation && validation->field() == field ? failure : nullptr;
}

FailurePtr SignInFormState::formError() const
{
    // Only these two keys have a field to appear under. A validation failure with any other key
    // still counts as the form's, or it would be shown nowhere.
    if (const auto *validation = failure ? failure->as<ValidationFailure>() : nullptr) {
        if (validation->field() == QStringLiteral("email") || validation->field() == QStringLiteral("password"))
            return nullptr;
    }
    return failure;
}

QCoro::Task<void> SignInFormController::submit(QString email, QString password, bool rememberMe)
{
    if (state().busy)
        co_return;
    // A copy kept in the coroutine's frame, so that after the wait it can tell whether the
    // controller is still mounted before any member is used.
    const Ref ref = this->ref();
    setState({true, nullptr});
    AuthController &auth = ref.read(authControllerProvider.notifier());
    SignInCredentials credentials{email, password, rememberMe};
    const FailurePtr failure = co_await auth.signIn(std::move(credentials));
    if (ref.mounted())
        setState({false, failure});
}

QCoro::Task<Outcome<std::chrono::seconds>> SignInFormController::sendVerificationCode(QString email)
{
    if (state().busy)
        co_return Outcome<std::chrono::seconds>();
    const Ref ref = this->ref();
    // The failure stays in place while the code is requested, unlike in submit, which clears it at
    // the start.
    setState({true, state().failure});
    const ResendCode resend = ref.read(resendCodeProvider);
    Result<std::chrono::seconds> result = co_await resend.call(email.trimmed(), CodePurpose::emailVerification);
    if (!ref.mounted())
        co_return Outcome<std::chrono::seconds>(std::move(result));
    const FailurePtr kept = state().failure;
    if (result.isOk()) {
        setState({false, kept});
        co_return Outcome<std::chrono::seconds>(std::move(result));
    }
    // A code sent moments ago: the verification page waits what the server asks.
    const auto *limited = result.failure()->as<RateLimitedFailure>();
    // This refusal counts as success: a retry time of 40 seconds is returned as a 40-second wait,
    // and a missing one as 0. A lock for too many attempts falls through and becomes the form's
    // failure.
    if (limited && !limited->tooManyAttempts()) {
        setState({false, kept});
        co_return Ok{limited->retryAfter().value_or(std::chrono::seconds(0))};
    }
    setState({false, result.failure()});
    co_return Outcome<std::chrono::seconds>(std::move(result));
}

// --- Sign-up and e-mail verification ----------------------------------------------------------

QCoro::Task<Outcome<CodeSent>> SignUpController::submit(SignUpDetails details, QString confirmation)
{
    const SignUp signUp = ref().read(signUpProvider);
    // The lambda owns copies of the use case and the typed values, so the call does not depend on
    // the caller's arguments staying alive.
    return execute([signUp, details = std::move(details), confirmation = std::move(confirmation)] {
        return signUp.call(details, confirmation);
    });
}

QCoro::Task<Outcome<AuthSession>> VerifyEmailController::verify(QString code, QString email)
{
    const VerifyEmail verifyEmail = ref().read(verifyEmailProvider);
    // The second lambda gets the session only on success, so a wrong code leaves the sign-in state
    // untouched.
    return execute([verifyEmail, code = std::move(code), email = std::move(email)] { return verifyEmail.call(code, email); },
                   [this](const AuthSession &session) { ref().read(authControllerProvider.notifier()).adopt(session); });
}

// --- Resending codes --------------------------------------------------------------------------

void ResendCodeController::sent(std::chrono::seconds cooldown)
{
    // The last flag stays false because the code came from another step; the link's own "sent"
    // message is kept for its own requests.
    setState({nowOf(ref()).addSecs(cooldown.count()), false, nullptr, false});
}

QCoro::Task<void> ResendCodeController::resend(QString email, CodePurpose purpose)
{
    if (state().sending)
        co_return;
    const Ref ref = this->ref();
    // The old instant is carried along so that a request that fails for an ordinary reason can
    // leave the wait unchanged.
    setState({state().canResendAt, true, nullptr, false});
    const ResendCode resendCode = ref.read(resendCodeProvider);
    const Result<std::chrono::seconds> result = co_await resendCode.call(email, purpose);
    if (!ref.mounted())
        co_return;
    // The clock is read after the answer, so the wait counts from its arrival: a 30-second
    // cooldown answered at 10:00:05 ends at 10:00:35.
    const QDateTime now = nowOf(ref);
    if (result.isOk()) {
        setState({now.addSecs(result.value().count()), false, nullptr, true});
    } else if (const auto *limited = result.failure()->as<RateLimitedFailure>()) {
        const std::chrono::seconds wait = limited->retryAfter().value_or(defaultResendWait);
        setState({now.addSecs(wait.count()), false, result.failure(), false});
    } else {
        setState({state().canResendAt, false, result.failure(), false});
    }
}

// --- Password reset ---------------------------------------------------------------------------

PasswordResetState PasswordResetState::with(Changes changes) const
{
    // An absent step, e-mail or ticket means "keep the current one", so this cannot clear a
    // ticket. Busy and failure work the other way round: they are taken from the changes as given,
    // and leaving them out resets them.
    PasswordResetState next;
    next.step = changes.step.value_or(step);
    next.email = changes.email.value_or(email);
    next.ticket = changes.ticket ? changes.ticket : ticket;
    next.busy = changes.busy;
    next.failure = std::move(changes.failure);
    return next;
}

// The shared path of the three reset requests: refuse while busy, mark busy, run the action, then
// store either the failure or the state that onSuccess builds. The caller gets the same result as
// an outcome.
template <typename T, typename Action, typename OnSuccess>
QCoro::Task<Outcome<T>> PasswordResetController::step(Action action, OnSuccess onSuccess)
{
    if (state().busy)
        co_return Outcome<T>();
    // Held in the coroutine's frame, so the controller is kept alive until the step returns, even
    // if its page closes meanwhile.
    const KeepAlive alive = keepAlive();
    const Ref ref = this->ref();
    setState(state().with({.busy = true}));
    // Filled by either the answer or the catch block, so the code below treats a thrown error and
    // a returned failure alike.
    std::optional<Result<T>> result;
    try {
        Result<T> answer = co_await action();
        result.emplace(std::move(answer));
    } catch (...) {
        // Never left busy: an unexpected error ends the step like a failure.
        result.emplace(Err{failureFromException(std::current_exception())});
    }
    if (!ref.mounted())
        co_return Outcome<T>(std::move(*result));
    // Both branches must end with busy off, or later steps would be refused; building the state
    // through with() without a busy value does that.
    if (result->isErr())
        setState(state().with({.failure = result->failure()}));
    else
        setState(onSuccess(result->value()));
    co_return Outcome<T>(std::move(*result));
}

QCoro::Task<Outcome<CodeSent>> PasswordResetController::sendCode(QString email)
{
    const RequestPasswordReset request = ref().read(requestPasswordResetProvider);
    return step<CodeSent>([request, email = std::move(email)] { return request.call(email); },
                          [this](const CodeSent &sent) {
                              // The cooldown is stored before the code step is returned, so the
                              // resend link already has its wait when that step shows.
                              ref().read(resendCodeControllerProvider.notifier()).sent(sent.cooldown);
                              return state().with({.step = ResetStep::code, .email = sent.email});
                          });
}

QCoro::Task<Outcome<PasswordResetTicket>> PasswordResetController::verify(QString code)
{
    const VerifyResetCode verifyCode = ref().read(verifyResetCodeProvider);
    // The address is copied from the state when the step is built, so the code is checked against
    // the one the request went to, not against newly typed text.
    return step<PasswordResetTicket>(
        [verifyCode, code = std::move(code), email = state().email] { return verifyCode.call(code, email); },
        [this](const PasswordResetTicket &ticket) {
            return state().with({.step = ResetStep::password, .ticket = ticket});
        });
}

QCoro::Task<Outcome<Unit>> PasswordResetController::reset(QString newPassword, QString confirmation)
{
    const std::optional<PasswordResetTicket> ticket = state().ticket;
    // This function is not a coroutine, so it hands back a finished task; the state stays as it
    // was, with no busy phase and no failure.
    if (!ticket)
        return refusedStep();
    const ResetPassword resetPassword = ref().read(resetPasswordProvider);
    // Success keeps the step, e-mail and ticket and only ends the busy phase, so the caller learns
    // of it from the outcome.
    return step<Unit>(
        [resetPassword, newPassword = std::move(newPassword), confirmation = std::move(confirmation), ticket = *ticket] {
            return resetPassword.call(newPassword, confirmation, ticket);
        },
        [this](const Unit &) { return state().with({}); });
}

PasswordResetState PasswordResetController::back()
{
    setState(state().with({.step = ResetStep::email}));
    return state();
}

// --- Account settings -------------------------------------------------------------------------

QCoro::Task<Outcome<AuthSession>> ProfileController::save(ProfileChanges changes)
{
    const UpdateProfile updateProfile = ref().read(updateProfileProvider);
    return execute([updateProfile, changes = std::move(changes)] { return updateProfile.call(changes); },
                   [this](const AuthSession &session) { ref().read(authControllerProvider.notifier()).adopt(session); });
}

QCoro::Task<Outcome<Unit>> ChangePasswordController::change(QString currentPassword, QString newPassword, QString confirmation)
{
    const ChangePassword changePassword = ref().read(changePasswordProvider);
    // This callback returns the reload's task instead of finishing at once, which is why success
    // is reported only after the session has been loaded again.
    return execute(
        [changePassword, currentPassword = std::move(currentPassword), newPassword = std::move(newPassword),
         confirmation = std::move(confirmation)] {
            return changePassword.call(currentPassword, newPassword, confirmation);
        },
        [this](const Unit &) { return ref().read(authControllerProvider.notifier()).refreshSession(); });
}

QCoro::Task<Outcome<Unit>> DeleteAccountController::deleteAccount(QString password)
{
    const DeleteAccount deleteAccount = ref().read(deleteAccountProvider);
    // The sign-in state is told only after the deletion succeeded; a refused password leaves the
    // member signed in.
    return execute([deleteAccount, password = std::move(password)] { return deleteAccount.call(password); },
                   [this](const Unit &) { ref().read(authControllerProvider.notifier()).accountDeleted(); });
}

} // namespace velmora
