/*
 * Checks what the member typed before the repository is asked for anything. A failed check comes
 * back through `refused` as an `Err`; otherwise the values go on, trimmed where surrounding spaces
 * carry no meaning and untouched for passwords. E-mail verification and profile update answer with
 * a session, so they also pass through `admitSession` with the audience before the caller sees the
 * result.
 */
#include "features/accounts/domain/account_use_cases.h"

#include "features/accounts/domain/account_checks.h"

namespace velmora {

namespace {

constexpr int longestName = 100;
constexpr int longestOrganizationName = 200;

// `required`, then `tooLong` when the trimmed text is longer than `max`.
void boundedText(Validator &validator, const QString &value, int max, const QString &field)
{
    // The length is taken from the trimmed text because that is what `call` sends: with a limit of
    // 100, a name of 100 letters and a trailing space passes, and one of 101 letters fails.
    validator.required(value, field);
    validator.maxLength(value.trimmed(), max, field);
}

// An `Err` with the check's failure, without a request.
template <typename T>
QCoro::Task<Result<T>> refused(ValidationFailurePtr failure)
{
    // A coroutine of its own, so the `call` methods can stay plain functions: they check at once
    // and return either this finished answer or the repository's task.
    co_return Err{std::move(failure)};
}

// The shared pointers are taken by value, so the coroutine's frame keeps repository and audience
// alive while it is suspended, even if the use case object is destroyed meanwhile.
QCoro::Task<Result<AuthSession>> verifyEmail(std::shared_ptr<AuthRepository> repository,
                                             std::shared_ptr<const SessionAudience> audience, QString code,
                                             QString email)
{
    // The check accepted the code without its surrounding spaces, so " 123456 " has to be sent as
    // "123456".
    Result<AuthSession> result = co_await repository->verifyEmail(code.trimmed(), email);
    Result<AuthSession> admitted = co_await admitSession(audience, repository, std::move(result));
    co_return admitted;
}

QCoro::Task<Result<AuthSession>> updateProfile(std::shared_ptr<AuthRepository> repository,
                                               std::shared_ptr<const SessionAudience> audience,
                                               ProfileChanges changes)
{
    Result<AuthSession> result = co_await repository->updateProfile(changes);
    // The updated identity is a fresh session, so it is put to the audience again just like one
    // from e-mail verification; what `admitSession` returns is the answer, not the repository's
    // own result.
    Result<AuthSession> admitted = co_await admitSession(audience, repository, std::move(result));
    co_return admitted;
}

} // namespace

// Works on its arguments alone, without the repository. One `Validator` gathers all the fields, so
// a form with a blank first name and a short password gets both reasons together. The result is
// null when nothing is wrong.
ValidationFailurePtr SignUp::validate(const SignUpDetails &details, const QString &confirmation)
{
    Validator validator;
    boundedText(validator, details.firstName, longestName, AccountFields::firstName);
    boundedText(validator, details.lastName, longestName, AccountFields::lastName);
    AccountChecks::email(validator, details.email);
    validator.required(details.phone, AccountFields::phone);
    boundedText(validator, details.organizationName, longestOrganizationName, AccountFields::organizationName);
    validator.required(details.organizationType, AccountFields::organizationType);
    validator.required(details.countryCode, AccountFields::countryCode);
    validator.required(details.currencyCode, AccountFields::currencyCode);
    // The field is named explicitly because the default is `AccountFields::newPassword`, and a
    // reason filed there would not land on the sign-up password.
    AccountChecks::newPassword(validator, details.password, confirmation, AccountFields::password);
    return validator.failure();
}

QCoro::Task<Result<CodeSent>> SignUp::call(SignUpDetails details, QString confirmation) const
{
    if (ValidationFailurePtr failure = validate(details, confirmation))
        return refused<CodeSent>(std::move(failure));
    // Trimming follows the check and mirrors it, since the lengths were measured on trimmed text.
    // The password is left out on purpose of the rule: spaces in it are part of what the member
    // chose.
    details.firstName = details.firstName.trimmed();
    details.lastName = details.lastName.trimmed();
    details.email = details.email.trimmed();
    details.phone = details.phone.trimmed();
    details.organizationName = details.organizationName.trimmed();
    return m_repository->signUp(std::move(details));
}

QCoro::Task<Result<AuthSession>> VerifyEmail::call(QString code, QString email) const
{
    Validator validator;
    AccountChecks::code(validator, code);
    if (ValidationFailurePtr failure = validator.failure())
        return refused<AuthSession>(std::move(failure));
    // The code is handed over as typed; the helper trims it just before the request.
    return verifyEmail(m_repository, m_audience, std::move(code), std::move(email));
}

QCoro::Task<Result<CodeSent>> RequestPasswordReset::call(QString email) const
{
    Validator validator;
    AccountChecks::email(validator, email);
    if (ValidationFailurePtr failure = validator.failure())
        return refused<CodeSent>(std::move(failure));
    // The repository puts the address it was given into its `CodeSent`, so the caller gets the
    // trimmed form back and can use it for the next step.
    return m_repository->requestPasswordReset(email.trimmed());
}

QCoro::Task<Result<PasswordResetTicket>> VerifyResetCode::call(QString code, QString email) const
{
    Validator validator;
    AccountChecks::code(validator, code);
    if (ValidationFailurePtr failure = validator.failure())
        return refused<PasswordResetTicket>(std::move(failure));
    // The answer is a ticket and not a session, so there is nothing to put to the audience here.
    return m_repository->verifyResetCode(code.trimmed(), std::move(email));
}

QCoro::Task<Result<Unit>> ResetPassword::call(QString newPassword, QString confirmation,
                                              PasswordResetTicket ticket) const
{
    Validator validator;
    // Without a field argument the reasons are filed under `AccountFields::newPassword`, unlike at
    // sign-up.
    AccountChecks::newPassword(validator, newPassword, confirmation);
    if (ValidationFailurePtr failure = validator.failure())
        return refused<Unit>(std::move(failure));
    return m_repository->resetPassword(std::move(newPassword), std::move(ticket));
}

// Names have the same limit of 100 as at sign-up, so a name accepted there can be saved again here
// unchanged.
ValidationFailurePtr UpdateProfile::validate(const ProfileChanges &changes)
{
    Validator validator;
    boundedText(validator, changes.firstName, longestName, AccountFields::firstName);
    boundedText(validator, changes.lastName, longestName, AccountFields::lastName);
    AccountChecks::email(validator, changes.email);
    validator.required(changes.phone, AccountFields::phone);
    return validator.failure();
}

QCoro::Task<Result<AuthSession>> UpdateProfile::call(ProfileChanges changes) const
{
    if (ValidationFailurePtr failure = validate(changes))
        return refused<AuthSession>(std::move(failure));
    // Done after the check, which has already made sure that none of these becomes empty by
    // trimming.
    changes.firstName = changes.firstName.trimmed();
    changes.lastName = changes.lastName.trimmed();
    changes.email = changes.email.trimmed();
    changes.phone = changes.phone.trimmed();
    return updateProfile(m_repository, m_audience, std::move(changes));
}

QCoro::Task<Result<Unit>> ChangePassword::call(QString currentPassword, QString newPassword,
                                               QString confirmation) const
{
    Validator validator;
    // A current password of spaces goes to the server, which knows whether it is right.
    validator.check(!currentPassword.isEmpty(), AccountFields::currentPassword, ValidationReason::required);
    // Reasons for the current and the new password go to separate fields, so both can be reported
    // in one answer.
    AccountChecks::newPassword(validator, newPassword, confirmation);
    if (ValidationFailurePtr failure = validator.failure())
        return refused<Unit>(std::move(failure));
    return m_repository->changePassword(std::move(currentPassword), std::move(newPassword));
}

QCoro::Task<Result<Unit>> DeleteAccount::call(QString password) const
{
    Validator validator;
    // Tests for emptiness and not with `required`, which counts a blank text as missing: a
    // password of spaces is left for the server to judge.
    validator.check(!password.isEmpty(), AccountFields::password, ValidationReason::required);
    if (ValidationFailurePtr failure = validator.failure())
        return refused<Unit>(std::move(failure));
    return m_repository->deleteAccount(std::move(password));
}

} // namespace velmora
