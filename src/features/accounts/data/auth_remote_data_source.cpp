/*
 * Carries out the account calls of the REST API, from login and registration to password reset,
 * profile changes and logout. A typical method awaits the device id hash where its endpoint gets
 * one, builds a JSON body, sends it through the shared ApiClient and turns the answer's data
 * object into a model. Calls made without a session go through postPublic(), while the profile and
 * password changes use the client's default access. The object keeps no session state of its own,
 * so logout() is handed its token.
 */
#include "features/accounts/data/auth_remote_data_source.h"

#include "network/data_exception.h"
#include "network/json_read.h"
#include "network/wire_values.h"

namespace velmora {

namespace {

// The answer's data object, else the contract error.
QJsonObject dataOf(const ApiResponse &response)
{
    // Checked before the conversion because toObject() on another JSON type quietly returns an
    // empty object, which would hide a malformed answer until a field is read.
    if (!response.data().isObject())
        throw ContractException(QStringLiteral("Expected \"data\" to be an object."));
    return response.data().toObject();
}

// Not a coroutine itself: it hands back the client's task, which the caller has to await.
QCoro::Task<ApiResponse> postPublic(const ApiClient &api, QString path, QJsonObject body)
{
    return api.post(std::move(path), body, {}, RequestAccess::anonymous);
}

} // namespace

RestAuthRemoteDataSource::RestAuthRemoteDataSource(std::shared_ptr<const ApiClient> api, DeviceIdHash deviceIdHash)
    : m_api(std::move(api)), m_deviceIdHash(std::move(deviceIdHash))
{
}

// Parameters are taken by value because a coroutine copies them into its frame, where they outlive
// each suspension; a reference could dangle after the first co_await. The object itself is not
// copied, so it must outlive the returned task.
QCoro::Task<LoginResponseModel> RestAuthRemoteDataSource::login(QString email, QString password, bool rememberMe) const
{
    // Awaited before the body is built, so a failure here means no login request is sent.
    const QString device = co_await m_deviceIdHash();
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("remember_me"), rememberMe},
                           {QStringLiteral("device_id_hash"), device}};
    const ApiResponse response = co_await postPublic(*m_api, QStringLiteral("/auth/login"), body);
    co_return LoginResponseModel::fromJson(dataOf(response));
}

// The caller supplies the registration fields and this method adds only the device hash. insert()
// replaces an existing value, so a "device_id_hash" already in the body is overwritten.
QCoro::Task<RegisterResponseModel> RestAuthRemoteDataSource::registerAccount(QJsonObject body) const
{
    const QString device = co_await m_deviceIdHash();
    body.insert(QStringLiteral("device_id_hash"), device);
    const ApiResponse response = co_await postPublic(*m_api, QStringLiteral("/auth/register"), body);
    co_return RegisterResponseModel::fromJson(dataOf(response));
}

// Returns the same model as login(), so a caller can treat a verified email like a completed
// login.
QCoro::Task<LoginResponseModel> RestAuthRemoteDataSource::verifyEmail(QString email, QString otp) const
{
    const QString device = co_await m_deviceIdHash();
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("otp"), otp},
                           {QStringLiteral("device_id_hash"), device}};
    const ApiResponse response = co_await postPublic(*m_api, QStringLiteral("/auth/verify-email"), body);
    co_return LoginResponseModel::fromJson(dataOf(response));
}

// The action code is sent unchanged, with no range check here.
QCoro::Task<qint64> RestAuthRemoteDataSource::resendOtp(QString email, int action) const
{
    const QString device = co_await m_deviceIdHash();
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("action"), action},
                           {QStringLiteral("device_id_hash"), device}};
    const ApiResponse response = co_await postPublic(*m_api, QStringLiteral("/auth/resend-otp"), body);
    // count() strips the duration type, leaving the caller a bare number in the unit of the
    // duration that wait() returns.
    co_return WireValues::wait(dataOf(response), "cooldown_seconds").count();
}

// Sends the email alone, without the device hash, and returns the wait before another request.
QCoro::Task<qint64> RestAuthRemoteDataSource::forgotPassword(QString email) const
{
    const QJsonObject body{{QStringLiteral("email"), email}};
    const ApiResponse response = co_await postPublic(*m_api, QStringLiteral("/auth/forgot-password"), body);
    co_return WireValues::wait(dataOf(response), "cooldown_seconds").count();
}

QCoro::Task<ResetTicketModel> RestAuthRemoteDataSource::verifyResetOtp(QString email, QString otp) const
{
    const QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("otp"), otp}};
    const ApiResponse response = co_await postPublic(*m_api, QStringLiteral("/auth/verify-reset-otp"), body);
    co_return ResetTicketModel::fromJson(dataOf(response));
}

// The account is identified by the reset token alone; neither the email nor the one-time code is
// sent again.
QCoro::Task<void> RestAuthRemoteDataSource::resetPassword(QString resetToken, QString newPassword) const
{
    const QString device = co_await m_deviceIdHash();
    const QJsonObject body{{QStringLiteral("reset_token"), resetToken},
                           {QStringLiteral("new_password"), newPassword},
                           {QStringLiteral("device_id_hash"), device}};
    // The answer's data is not read, so a missing data object is no contract error here.
    co_await postPublic(*m_api, QStringLiteral("/auth/reset-password"), body);
}

QCoro::Task<IdentityModel> RestAuthRemoteDataSource::me() const
{
    const ApiResponse response = co_await m_api->get(QStringLiteral("/auth/me"));
    co_return IdentityModel::fromJson(dataOf(response));
}

// All four fields are sent on each call, though the request is a PATCH. A caller changing only the
// phone must still pass the current names and email, since an empty string is sent as an empty
// value.
QCoro::Task<LoginResponseModel> RestAuthRemoteDataSource::updateProfile(QString firstName, QString lastName,
                                                                        QString email, QString phone) const
{
    const QJsonObject body{{QStringLiteral("first_name"), firstName},
                           {QStringLiteral("last_name"), lastName},
                           {QStringLiteral("email"), email},
                           {QStringLiteral("phone"), phone}};
    const ApiResponse response = co_await m_api->patch(QStringLiteral("/auth/profile"), body);
    co_return LoginResponseModel::fromJson(dataOf(response));
}

QCoro::Task<void> RestAuthRemoteDataSource::changePassword(QString currentPassword, QString newPassword) const
{
    const QJsonObject body{{QStringLiteral("current_password"), currentPassword},
                           {QStringLiteral("new_password"), newPassword}};
    co_await m_api->post(QStringLiteral("/auth/change-password"), body);
}

QCoro::Task<void> RestAuthRemoteDataSource::deleteAccount(QString password) const
{
    const QJsonObject body{{QStringLiteral("password"), password}};
    co_await m_api->post(QStringLiteral("/auth/delete-account"), body);
}

// Takes the token as an argument, so the call does not depend on which session the client holds by
// then.
QCoro::Task<void> RestAuthRemoteDataSource::logout(QString accessToken) const
{
    HttpHeaders headers;
    headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + accessToken);
    // Access is anonymous so that the Authorization header built above is the one supplied for
    // this call; the body stays empty.
    co_await m_api->post(QStringLiteral("/auth/logout"), HttpBody(), headers, RequestAccess::anonymous);
}

} // namespace velmora
