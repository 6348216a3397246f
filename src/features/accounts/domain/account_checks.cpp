/*
 * Holds the rules for e-mail, code and new password that several account operations share,
 * recording failures in the caller's `Validator` so that one pass can report several fields.
 */
#include "features/accounts/domain/account_checks.h"

#include <QRegularExpression>

namespace velmora::AccountChecks {

namespace {
// ASCII only: digits and letters of other scripts do not count.
const QRegularExpression &sixDigits()
{
    // `$` also matches before a final line feed, so the pattern relies on `code` trimming the text
    // first.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{6}$"));
    return pattern;
}
const QRegularExpression &asciiLetter()
{
    static const QRegularExpression pattern(QStringLiteral("[A-Za-z]"));
    return pattern;
}
const QRegularExpression &asciiDigit()
{
    static const QRegularExpression pattern(QStringLiteral("[0-9]"));
    return pattern;
}
constexpr int minimumPasswordLength = 8;
} // namespace

void email(Validator &validator, const QString &value)
{
    validator.required(value, AccountFields::email);
    validator.email(value, AccountFields::email);
}

void code(Validator &validator, const QString &value)
{
    const QString field = AccountFields::otp;
    validator.required(value, field);
    const QString trimmed = value.trimmed();
    // A blank code has already been recorded as `required`.
    if (!trimmed.isEmpty())
        validator.check(sixDigits().match(trimmed).hasMatch(), field, ValidationReason::invalidFormat);
}

void newPassword(Validator &validator, const QString &password, const QString &confirmation, const QString &field)
{
    validator.required(password, field);
    if (!password.isEmpty()) {
        // `size()` counts UTF-16 units, so an emoji outside the basic plane counts as two
        // characters.
        validator.check(password.size() >= minimumPasswordLength, field, ValidationReason::tooShort);
        validator.check(asciiLetter().match(password).hasMatch() && asciiDigit().match(password).hasMatch(), field,
                        ValidationReason::passwordLetterDigit);
    }
    // Compared even when the password is empty: two empty fields give `required` alone, while a
    // filled confirmation adds `mismatch`.
    validator.check(confirmation == password, AccountFields::confirmPassword, ValidationReason::mismatch);
}

} // namespace velmora::AccountChecks
