/*
 * Builds the typed answers of the account requests from JSON, from the outside in: a login reads
 * its tokens and an identity, the identity its user, organization and permissions, and the
 * organization its currency. Reading stops at the first value that does not fit, so a caller gets
 * a complete model or an exception, not a half-filled one.
 */
#include "features/accounts/data/auth_wire_models.h"

#include "network/json_read.h"
#include "network/wire_values.h"
#include "network/wire_tables.h"

namespace velmora {

namespace {
// Money keeps minor units in 64 bits: no currency can have more than 18 decimals.
constexpr qint64 mostDecimalPlaces = 18;
} // namespace

CurrencyModel CurrencyModel::fromJson(const QJsonObject &json)
{
    CurrencyModel model;
    model.id = JsonRead::str(json, "id");
    model.symbol = JsonRead::str(json, "symbol");
    const qint64 decimals = JsonRead::integer(json, "decimal_places");
    // Checked while still 64 bits wide: 0 and 18 pass, -1 and 19 fail. After the cast to `int` it
    // would be too late, as 4294967298 would typically have become a plausible 2.
    if (decimals < 0 || decimals > mostDecimalPlaces)
        JsonRead::fail("decimal_places", QStringLiteral("a whole number from 0 to 18"),
                       JsonRead::value(json, "decimal_places"));
    model.decimalPlaces = int(decimals);
    return model;
}

OrganizationInfoModel OrganizationInfoModel::fromJson(const QJsonObject &json)
{
    OrganizationInfoModel model;
    model.id = JsonRead::str(json, "id");
    model.name = JsonRead::str(json, "name");
    model.countryCode = JsonRead::str(json, "country_code");
    model.defaultTimezone = JsonRead::strOrNull(json, "default_timezone");
    model.currency = CurrencyModel::fromJson(JsonRead::object(json, "currency"));
    // Read leniently, unlike its neighbours: null, a number or "" leaves `product` unset instead
    // of failing the answer, and the session mapper then picks a default.
    const QJsonValue product = JsonRead::value(json, "product");
    if (product.isString() && !product.toString().isEmpty())
        model.product = product.toString();
    return model;
}

UserInfoModel UserInfoModel::fromJson(const QJsonObject &json)
{
    UserInfoModel model;
    model.id = JsonRead::str(json, "id");
    model.firstName = JsonRead::str(json, "first_name");
    model.lastName = JsonRead::str(json, "last_name");
    model.email = JsonRead::str(json, "email");
    model.phone = JsonRead::strOrNull(json, "phone");
    model.photoUrl = JsonRead::strOrNull(json, "photo_url");
    // The same key is read twice, once for the position and once for a name the role table does
    // not have. The mapper uses the name only when the position leads to no known role.
    model.rolePosition = JsonRead::lookupNumberOrNull(json, "role");
    model.unknownRoleName = JsonRead::unknownName(json, "role", userRoleWire());
    model.emailVerified = JsonRead::boolean(json, "email_verified");
    model.mustChangePassword = JsonRead::boolean(json, "must_change_password");
    model.staffId = JsonRead::strOrNull(json, "staff_id");
    model.isPlatformAdmin = JsonRead::boolean(json, "is_platform_admin");
    return model;
}

IdentityModel IdentityModel::fromJson(const QJsonObject &json)
{
    IdentityModel model;
    model.user = UserInfoModel::fromJson(JsonRead::object(json, "user"));
    if (const std::optional<QJsonObject> organization = JsonRead::objectOrNull(json, "organization"))
        model.organization = OrganizationInfoModel::fromJson(*organization);
    // Just the "id" of an entry is kept. Unknown and repeated ids stay in the list, so ids 3, 3,
    // 900 give three entries; the mapper sorts them out.
    for (const QJsonObject &permission : JsonRead::objects(json, "permissions"))
        model.permissionIds.append(JsonRead::integer(permission, "id"));
    return model;
}

LoginResponseModel LoginResponseModel::fromJson(const QJsonObject &json)
{
    LoginResponseModel model;
    model.accessToken = JsonRead::str(json, "access_token");
    model.refreshToken = JsonRead::str(json, "refresh_token");
    // The identity is read from the same object as the tokens: "user", "organization" and
    // "permissions" sit beside "access_token", not under a key of their own.
    model.identity = IdentityModel::fromJson(json);
    return model;
}

RegisterResponseModel RegisterResponseModel::fromJson(const QJsonObject &json)
{
    // `count()` drops the unit, and the repository wraps the number in `std::chrono::seconds`
    // again, so the wait must be counted in seconds here.
    return RegisterResponseModel{JsonRead::str(json, "email"), WireValues::wait(json, "cooldown_seconds").count()};
}

ResetTicketModel ResetTicketModel::fromJson(const QJsonObject &json)
{
    ResetTicketModel model;
    model.resetToken = JsonRead::str(json, "reset_token");
    // The repository passes on the token alone, yet an answer without a proper "expires_at" still
    // fails.
    model.expiresAt = JsonRead::dateTime(json, "expires_at");
    return model;
}

} // namespace velmora
