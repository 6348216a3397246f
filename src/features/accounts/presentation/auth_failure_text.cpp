/*
 * Picks the sentence shown for an account failure or a session end. Codes are tested together with
 * the kind of failure, so the same code on another kind falls through to the kit's general texts.
 * The banner and the code field share the key "otp", which keeps a code form's two messages in
 * step.
 */
#include "features/accounts/presentation/auth_failure_text.h"

#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

namespace velmora {

namespace {
// Dereferences the failure, so callers must rule out null first.
bool hasCode(const FailurePtr &failure, const char16_t *code)
{
    return failure->code() == QStringView(code);
}
} // namespace

QString AuthFailureText::authFailureMessage(const VelmoraKitLocalizations &kit, const FailurePtr &failure,
                                            const QString &supportNumber)
{
    if (failure && failure->is<ForbiddenFailure>()) {
        if (hasCode(failure, u"PLATFORM_STAFF"))
            return kit.backOfficeAccount();
        if (hasCode(failure, u"ORGANIZATION_SUSPENDED"))
            return kit.organizationSuspended();
        if (hasCode(failure, u"ORGANIZATION_PENDING_APPROVAL"))
            return kit.awaitingApproval(supportNumber);
        if (hasCode(failure, u"ACCOUNT_DISABLED"))
            return kit.accountDisabled();
    }
    // This must come before the wrong credentials test: an unauthorized failure with this code and
    // a blank message would otherwise be reported as a wrong e-mail or password.
    if (failure && (failure->is<ForbiddenFailure>() || failure->is<UnauthorizedFailure>())
        && hasCode(failure, u"WRONG_PRODUCT"))
        return kit.otherProductSession();
    // The kit's sentence for a 401 is about an ended session, which a refused sign-in is not.
    if (failure && failure->is<UnauthorizedFailure>() && failure->message().value_or(QString()).trimmed().isEmpty())
        return kit.wrongCredentials();
    // Forbidden failures with an unlisted code, unauthorized ones with a server message and a null
    // failure also end here.
    return FailureText::failureMessage(kit, failure);
}

std::optional<QString> AuthFailureText::authFormError(const VelmoraKitLocalizations &kit, const FailurePtr &failure,
                                                      const QString &supportNumber)
{
    // Other unauthorized failures are left to the kit, so a code form does not show the wrong
    // credentials sentence.
    if (failure
        && (failure->is<ForbiddenFailure>()
            || (failure->is<UnauthorizedFailure>() && hasCode(failure, u"WRONG_PRODUCT"))))
        return authFailureMessage(kit, failure, supportNumber);
    return FailureText::formError(kit, failure, {QStringLiteral("otp")});
}

std::optional<QString> AuthFailureText::codeFieldError(const VelmoraKitLocalizations &kit, const FailurePtr &failure)
{
    // The code decides before the field is looked up, so this applies whether or not the failure
    // names "otp".
    if (failure && failure->is<ValidationFailure>() && hasCode(failure, u"OTP_ATTEMPTS_EXCEEDED"))
        return kit.codeExpired();
    return FailureText::fieldError(kit, failure, QStringLiteral("otp"));
}

QString AuthFailureText::sessionEndMessage(const VelmoraKitLocalizations &kit, SessionEnd end)
{
    switch (end) {
    case SessionEnd::expired: return kit.sessionExpired();
    case SessionEnd::organizationSuspended: return kit.organizationSuspended();
    case SessionEnd::accountDisabled: return kit.accountDisabled();
    case SessionEnd::wrongProduct: return kit.otherProductSession();
    }
    return kit.sessionExpired();
}

} // namespace velmora
