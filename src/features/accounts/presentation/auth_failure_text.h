#pragma once

#include "features/accounts/domain/auth_state.h"
#include "core/failure.h"

#include <QString>

#include <optional>

namespace velmora {

class VelmoraKitLocalizations;

// The sentences of the failures and session ends that only the accounts produce; every other
// failure reads as the kit's `FailureText` says.
struct AuthFailureText {
    // A refused sign-in or an account the audience refused: "PLATFORM_STAFF",
    // "ORGANIZATION_SUSPENDED", "ORGANIZATION_PENDING_APPROVAL" (with the support WhatsApp number,
    // international form), "ACCOUNT_DISABLED" (forbidden failures) and "WRONG_PRODUCT" (forbidden or
    // unauthorized) have their own sentences; an unauthorized failure without a server message is
    // a wrong e-mail or password (sign-in is the only account request that can get one); anything
    // else is `FailureText::failureMessage`.
    static QString authFailureMessage(const VelmoraKitLocalizations &kit, const FailurePtr &failure,
                                      const QString &supportNumber);
    // The banner of a code form: `authFailureMessage` for a forbidden failure and a
    // "WRONG_PRODUCT" refusal, else the kit's form error for the field "otp".
    static std::optional<QString> authFormError(const VelmoraKitLocalizations &kit, const FailurePtr &failure,
                                                const QString &supportNumber);
    // The error under the code field: an exhausted code ("OTP_ATTEMPTS_EXCEEDED") reads as expired,
    // anything else as the kit's field error for "otp".
    static std::optional<QString> codeFieldError(const VelmoraKitLocalizations &kit, const FailurePtr &failure);
    // The sign-in page's notice after a session ended without the member asking.
    static QString sessionEndMessage(const VelmoraKitLocalizations &kit, SessionEnd end);
};

} // namespace velmora
