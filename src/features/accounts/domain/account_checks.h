#pragma once

#include "features/accounts/domain/auth_records.h"
#include "core/validator.h"

#include <QString>

namespace velmora {

// The checks the account operations share. Each records into the caller's `Validator`, which
// keeps only the first reason of a field.
namespace AccountChecks {

// "email": `required` (blank after trimming), then `invalidEmail` unless the trimmed text looks
// like an address.
void email(Validator &validator, const QString &value);
// "otp": `required`, then `invalidFormat` unless the trimmed code is exactly six digits 0 to 9.
void code(Validator &validator, const QString &value);
// A new password under `field`: `required` when blank, `tooShort` below 8 characters as typed,
// `passwordLetterDigit` without an ASCII letter or an ASCII digit; then `mismatch` on
// "confirmPassword" unless the confirmation is exactly the password.
void newPassword(Validator &validator, const QString &password, const QString &confirmation,
                 const QString &field = AccountFields::newPassword);

} // namespace AccountChecks

} // namespace velmora
