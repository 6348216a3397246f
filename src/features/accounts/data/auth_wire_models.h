#pragma once

// The answers of the backend's /auth/ operations, read strictly: a missing value or a value of the
// wrong kind fails the whole answer with a `ContractException` naming the key.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

struct CurrencyModel {
    QString id; // the currency code
    QString symbol;
    int decimalPlaces = 2;

    static CurrencyModel fromJson(const QJsonObject &json);
};

struct OrganizationInfoModel {
    QString id;
    QString name;
    QString countryCode;
    std::optional<QString> defaultTimezone;
    CurrencyModel currency;
    // A non-empty text under "product"; anything else counts as absent.
    std::optional<QString> product;

    static OrganizationInfoModel fromJson(const QJsonObject &json);
};

struct UserInfoModel {
    QString id;
    QString firstName;
    QString lastName;
    QString email;
    std::optional<QString> phone;
    std::optional<QString> photoUrl;
    // The role's wire position, and the server's name of a role outside the known ones.
    std::optional<qint64> rolePosition;
    std::optional<QString> unknownRoleName;
    bool emailVerified = false;
    bool mustChangePassword = false;
    std::optional<QString> staffId;
    bool isPlatformAdmin = false;

    static UserInfoModel fromJson(const QJsonObject &json);
};

// The answer of "/auth/me", and the identity part of a login answer.
struct IdentityModel {
    UserInfoModel user;
    std::optional<OrganizationInfoModel> organization; // absent for platform staff
    QList<qint64> permissionIds;                       // in order, as sent

    static IdentityModel fromJson(const QJsonObject &json);
};

// The answer of sign-in, e-mail verification and profile update.
struct LoginResponseModel {
    QString accessToken;
    QString refreshToken;
    IdentityModel identity;

    static LoginResponseModel fromJson(const QJsonObject &json);
};

// The answer of sign-up.
struct RegisterResponseModel {
    QString email; // where the code went
    qint64 cooldownSeconds = 0;

    static RegisterResponseModel fromJson(const QJsonObject &json);
};

// The answer of a verified reset code.
struct ResetTicketModel {
    QString resetToken;
    QDateTime expiresAt;

    static ResetTicketModel fromJson(const QJsonObject &json);
};

} // namespace velmora
