#pragma once

#include "features/accounts/data/auth_wire_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>

#include <functional>
#include <memory>

namespace velmora {

// The device identifier's hash (lower-case hexadecimal SHA-256), computed when a request needs it.
using DeviceIdHash = std::function<QCoro::Task<QString>()>;

// The backend's /auth/ operations. Sign-in, sign-up and the code and reset steps are public (no
// member token, no refresh); logout is public with the token it is given. Answers that are read
// must have an object as data, else `ContractException` "Expected \"data\" to be an object.".
// Throws `DataException`s; the repository guards every call.
class RestAuthRemoteDataSource {
public:
    RestAuthRemoteDataSource(std::shared_ptr<const ApiClient> api, DeviceIdHash deviceIdHash);

    // POST "/auth/login" {email, password, remember_me, device_id_hash}.
    QCoro::Task<LoginResponseModel> login(QString email, QString password, bool rememberMe) const;
    // POST "/auth/register": the sign-up body as the repository built it, then device_id_hash.
    QCoro::Task<RegisterResponseModel> registerAccount(QJsonObject body) const;
    // POST "/auth/verify-email" {email, otp, device_id_hash}.
    QCoro::Task<LoginResponseModel> verifyEmail(QString email, QString otp) const;
    // POST "/auth/resend-otp" {email, action, device_id_hash}: the cooldown in seconds.
    QCoro::Task<qint64> resendOtp(QString email, int action) const;
    // POST "/auth/forgot-password" {email}: the cooldown in seconds.
    QCoro::Task<qint64> forgotPassword(QString email) const;
    // POST "/auth/verify-reset-otp" {email, otp}.
    QCoro::Task<ResetTicketModel> verifyResetOtp(QString email, QString otp) const;
    // POST "/auth/reset-password" {reset_token, new_password, device_id_hash}.
    QCoro::Task<void> resetPassword(QString resetToken, QString newPassword) const;
    // GET "/auth/me" with the member's token.
    QCoro::Task<IdentityModel> me() const;
    // PATCH "/auth/profile" {first_name, last_name, email, phone}: new tokens and the identity.
    QCoro::Task<LoginResponseModel> updateProfile(QString firstName, QString lastName, QString email,
                                                  QString phone) const;
    // POST "/auth/change-password" {current_password, new_password}.
    QCoro::Task<void> changePassword(QString currentPassword, QString newPassword) const;
    // POST "/auth/delete-account" {password}.
    QCoro::Task<void> deleteAccount(QString password) const;
    // POST "/auth/logout" with "Authorization: Bearer <accessToken>", no body.
    QCoro::Task<void> logout(QString accessToken) const;

private:
    std::shared_ptr<const ApiClient> m_api;
    DeviceIdHash m_deviceIdHash;
};

} // namespace velmora
