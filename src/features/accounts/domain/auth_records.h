#pragma once

#include <QString>

#include <chrono>

namespace velmora {

// What the sign-in form hands over. `rememberMe` is the "Keep me signed in" choice; it only
// travels to the server (the refresh token is kept either way).
struct SignInCredentials {
    QString email;
    QString password;
    bool rememberMe = true;
};

// A new organization's first member.
struct SignUpDetails {
    QString firstName;
    QString lastName;
    QString email;
    QString phone;
    QString password;
    QString organizationName;
    // The identifier of the chosen organization type.
    QString organizationType;
    QString countryCode;
    QString currencyCode;
};

struct ProfileChanges {
    QString firstName;
    QString lastName;
    QString email;
    QString phone;
    friend bool operator==(const ProfileChanges &, const ProfileChanges &) = default;
};

// A one-time code went out: where, and how long before another may be asked for.
struct CodeSent {
    QString email;
    std::chrono::seconds cooldown{0};
    friend bool operator==(const CodeSent &, const CodeSent &) = default;
};

// Proof that a password-reset code was right.
struct PasswordResetTicket {
    QString token;
    friend bool operator==(const PasswordResetTicket &, const PasswordResetTicket &) = default;
};

// What a one-time code is for; the position is the "action" number the server reads.
enum class CodePurpose { emailVerification, passwordReset };

// The keys of the account forms' fields in validation failures (sign-in, sign-up, the e-mail code,
// the password reset and change, the profile and the account deletion).
namespace AccountFields {
inline const QString firstName = QStringLiteral("firstName");
inline const QString lastName = QStringLiteral("lastName");
inline const QString email = QStringLiteral("email");
inline const QString phone = QStringLiteral("phone");
inline const QString password = QStringLiteral("password");
inline const QString currentPassword = QStringLiteral("currentPassword");
inline const QString newPassword = QStringLiteral("newPassword");
inline const QString confirmPassword = QStringLiteral("confirmPassword");
inline const QString organizationName = QStringLiteral("organizationName");
inline const QString organizationType = QStringLiteral("organizationType");
inline const QString countryCode = QStringLiteral("countryCode");
inline const QString currencyCode = QStringLiteral("currencyCode");
inline const QString otp = QStringLiteral("otp");
} // namespace AccountFields

} // namespace velmora
