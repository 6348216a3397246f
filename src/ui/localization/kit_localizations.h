#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QWidget;

namespace velmora {

// The product name that kit texts insert.
struct KitProduct {
    static QString product() { return QStringLiteral("Velmora Events"); }
};

// The fixed texts of the kit, one value per text. Each text's English and Arabic form stand side
// by side in one table (kit_localizations.cpp), so a missing translation fails the build.
enum class KitText {
    // Failures
    failureNetwork,
    failureServer,
    failureUnknown,
    failureRateLimited,
    failureConflict,
    failureNotFound,
    failureForbidden,
    failureUnauthorized,
    // Validation, one per ValidationReason in its order
    validationRequired,
    validationInvalidEmail,
    validationInvalidUrl,
    validationInvalidFormat,
    validationTooShort,
    validationTooLong,
    validationOutOfRange,
    validationInvalidRange,
    validationOverlapping,
    validationDuplicate,
    validationNotEnough,
    validationTooMany,
    validationMismatch,
    validationPasswordLetterDigit,
    // Forms, lists and kit views
    formCheckFields,
    save,
    cancel,
    remove,
    edit,
    done,
    clear,
    continueAction,
    tryAgain,
    loading,
    loadFailed,
    reason,
    noMatches,
    noMatchesHint,
    unknown,
    // Roles
    roleOwner,
    roleAdmin,
    roleSales,
    roleFinance,
    roleOperations,
    roleStaff,
    // Shell and navigation
    pageNotFoundTitle,
    pageNotFoundMessage,
    account,
    language,
    signOut,
    signOutConfirmTitle,
    signOutConfirmMessage,
    sessionRestoreFailed,
    // Accounts
    signIn,
    workEmail,
    password,
    passwordHint,
    keepSignedIn,
    showPassword,
    hidePassword,
    currentPassword,
    newPassword,
    confirmNewPassword,
    setPassword,
    changePassword,
    changePasswordNote,
    passwordChanged,
    passwordRules,
    temporaryPassword,
    checkYourEmail,
    backToSignIn,
    useDifferentEmail,
    sendCode,
    sendNewCode,
    newCodeSent,
    verificationCode,
    codeExpired,
    sessionExpired,
    backOfficeAccount,
    organizationSuspended,
    accountDisabled,
    otherProductSession,
};

// The kit's own strings: what the kit's views need, the sentence of every failure kind and
// validation reason, the role and file-size labels, and the texts of the accounts pages and the
// shell's account menu. One English and one Arabic class; both are stateless apart from the
// locale name, so `lookupVelmoraKitLocalizations` hands out shared instances.
class VelmoraKitLocalizations {
public:
    virtual ~VelmoraKitLocalizations() = default;
    VelmoraKitLocalizations(const VelmoraKitLocalizations &) = delete;
    VelmoraKitLocalizations &operator=(const VelmoraKitLocalizations &) = delete;

    // "en" or "ar": the language of the plural rules and the numbers of the parameterised texts.
    const QString &localeName() const { return m_localeName; }

    // The fixed text `id` in this set's language.
    QString text(KitText id) const;

    // Failures
    QString failureNetwork() const { return text(KitText::failureNetwork); }
    QString failureServer() const { return text(KitText::failureServer); }
    QString failureUnknown() const { return text(KitText::failureUnknown); }
    QString failureRateLimited() const { return text(KitText::failureRateLimited); }
    QString failureConflict() const { return text(KitText::failureConflict); }
    QString failureNotFound() const { return text(KitText::failureNotFound); }
    QString failureForbidden() const { return text(KitText::failureForbidden); }
    QString failureUnauthorized() const { return text(KitText::failureUnauthorized); }
    // "This version of <product> is no longer supported. …"
    virtual QString failureUpdateRequired(const QString &product) const = 0;
    // "Too many attempts — try again in <wait>.", the wait chosen by the plural rules from
    // `count`, with `formatted` (the count as the number formatter writes it) inserted.
    virtual QString failureTooManyAttempts(qint64 count, const QString &formatted) const = 0;

    // Forms, lists and kit views
    QString formCheckFields() const { return text(KitText::formCheckFields); }
    QString save() const { return text(KitText::save); }
    QString cancel() const { return text(KitText::cancel); }
    QString remove() const { return text(KitText::remove); }
    QString edit() const { return text(KitText::edit); }
    QString done() const { return text(KitText::done); }
    QString clear() const { return text(KitText::clear); }
    QString continueAction() const { return text(KitText::continueAction); }
    QString tryAgain() const { return text(KitText::tryAgain); }
    QString loading() const { return text(KitText::loading); }
    QString loadFailed() const { return text(KitText::loadFailed); }
    QString reason() const { return text(KitText::reason); }
    QString noMatches() const { return text(KitText::noMatches); }
    QString noMatchesHint() const { return text(KitText::noMatchesHint); }
    QString unknown() const { return text(KitText::unknown); }

    // File sizes: the number as the number formatter wrote it, then the unit.
    virtual QString fileSizeKilobytes(const QString &number) const = 0;
    virtual QString fileSizeMegabytes(const QString &number) const = 0;

    // Shell and navigation
    QString pageNotFoundTitle() const { return text(KitText::pageNotFoundTitle); }
    QString pageNotFoundMessage() const { return text(KitText::pageNotFoundMessage); }
    QString account() const { return text(KitText::account); }
    QString language() const { return text(KitText::language); }
    QString signOut() const { return text(KitText::signOut); }
    QString signOutConfirmTitle() const { return text(KitText::signOutConfirmTitle); }
    QString signOutConfirmMessage() const { return text(KitText::signOutConfirmMessage); }
    QString sessionRestoreFailed() const { return text(KitText::sessionRestoreFailed); }

    // Accounts
    QString signIn() const { return text(KitText::signIn); }
    QString workEmail() const { return text(KitText::workEmail); }
    QString password() const { return text(KitText::password); }
    QString passwordHint() const { return text(KitText::passwordHint); }
    QString keepSignedIn() const { return text(KitText::keepSignedIn); }
    QString showPassword() const { return text(KitText::showPassword); }
    QString hidePassword() const { return text(KitText::hidePassword); }
    QString currentPassword() const { return text(KitText::currentPassword); }
    QString newPassword() const { return text(KitText::newPassword); }
    QString confirmNewPassword() const { return text(KitText::confirmNewPassword); }
    QString setPassword() const { return text(KitText::setPassword); }
    QString changePassword() const { return text(KitText::changePassword); }
    QString changePasswordNote() const { return text(KitText::changePasswordNote); }
    QString passwordChanged() const { return text(KitText::passwordChanged); }
    QString passwordRules() const { return text(KitText::passwordRules); }
    QString temporaryPassword() const { return text(KitText::temporaryPassword); }
    QString checkYourEmail() const { return text(KitText::checkYourEmail); }
    QString backToSignIn() const { return text(KitText::backToSignIn); }
    QString useDifferentEmail() const { return text(KitText::useDifferentEmail); }
    QString sendCode() const { return text(KitText::sendCode); }
    QString sendNewCode() const { return text(KitText::sendNewCode); }
    QString newCodeSent() const { return text(KitText::newCodeSent); }
    // The seconds are plain Western digits in both languages.
    virtual QString resendCodeIn(int seconds) const = 0;
    QString verificationCode() const { return text(KitText::verificationCode); }
    QString codeExpired() const { return text(KitText::codeExpired); }
    QString sessionExpired() const { return text(KitText::sessionExpired); }
    QString backOfficeAccount() const { return text(KitText::backOfficeAccount); }
    QString organizationSuspended() const { return text(KitText::organizationSuspended); }
    QString accountDisabled() const { return text(KitText::accountDisabled); }
    QString otherProductSession() const { return text(KitText::otherProductSession); }
    // The support WhatsApp number in international form ("+…"); in Arabic it stands between two
    // left-to-right marks so its digits keep their order.
    virtual QString awaitingApproval(const QString &supportNumber) const = 0;

    // The set registered for `widget`: the one of the widget's locale (which follows the chosen
    // interface language). Null is a programming error.
    static const VelmoraKitLocalizations &of(const QWidget *widget);

    // Whether the kit has strings for the language of `locale` ("en" or "ar").
    static bool isSupported(const QLocale &locale);

protected:
    VelmoraKitLocalizations(QString localeName, bool arabic)
        : m_localeName(std::move(localeName)), m_arabic(arabic) {}

private:
    QString m_localeName;
    bool m_arabic;
};

class VelmoraKitLocalizationsEn final : public VelmoraKitLocalizations {
public:
    VelmoraKitLocalizationsEn() : VelmoraKitLocalizations(QStringLiteral("en"), false) {}
    QString failureUpdateRequired(const QString &product) const override;
    QString failureTooManyAttempts(qint64 count, const QString &formatted) const override;
    QString fileSizeKilobytes(const QString &number) const override;
    QString fileSizeMegabytes(const QString &number) const override;
    QString resendCodeIn(int seconds) const override;
    QString awaitingApproval(const QString &supportNumber) const override;
};

class VelmoraKitLocalizationsAr final : public VelmoraKitLocalizations {
public:
    VelmoraKitLocalizationsAr() : VelmoraKitLocalizations(QStringLiteral("ar"), true) {}
    QString failureUpdateRequired(const QString &product) const override;
    QString failureTooManyAttempts(qint64 count, const QString &formatted) const override;
    QString fileSizeKilobytes(const QString &number) const override;
    QString fileSizeMegabytes(const QString &number) const override;
    QString resendCodeIn(int seconds) const override;
    QString awaitingApproval(const QString &supportNumber) const override;
};

// The two-letter language code of a locale ("ar" for ar_EG, "en" for en_US).
QString languageCodeOf(const QLocale &locale);

// The kit set of the locale's language: "ar" → the Arabic set, "en" → the English set; country
// and script are ignored. Any other language is a programming error: throws std::logic_error
// naming the locale.
const VelmoraKitLocalizations &lookupVelmoraKitLocalizations(const QLocale &locale);

// The languages of the interface, in the order the choosers list them.
inline QStringList supportedLanguages() { return {QStringLiteral("en"), QStringLiteral("ar")}; }

// A language's own name, written in that language whatever the interface language: "العربية" for
// Arabic, "English" for any other language.
QString languageName(const QString &languageCode);
inline QString languageName(const VelmoraKitLocalizations &, const QLocale &locale)
{
    return languageName(languageCodeOf(locale));
}

} // namespace velmora
