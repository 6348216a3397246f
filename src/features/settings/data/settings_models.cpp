/*
 * Parses the backend's JSON into plain wire models, with percents already turned into rates. The
 * settings reader builds its refund tiers through the tier reader, and the currency reader checks
 * its decimals before accepting an entry. Optional keys stay distinguishable from present ones,
 * except the contract template, which falls back to an empty string.
 */
#include "features/settings/data/settings_models.h"

#include "network/data_exception.h"
#include "network/json_read.h"
#include "network/wire_values.h"

namespace velmora {

RefundTierModel RefundTierModel::fromJson(const QJsonObject &json)
{
    return RefundTierModel{JsonRead::count(json, "days_before"), WireValues::percent(json, "refund_pct")};
}

SettingsModel SettingsModel::fromJson(const QJsonObject &json)
{
    SettingsModel model;
    const std::optional<double> latitude = JsonRead::numberOrNull(json, "map_center_latitude");
    const std::optional<double> longitude = JsonRead::numberOrNull(json, "map_center_longitude");
    // A map centre needs both coordinates; with only one of them present it stays empty and the
    // read goes on.
    if (latitude && longitude)
        model.mapCenter = GeoPoint{*latitude, *longitude};
    model.name = JsonRead::str(json, "name");
    model.organizationType = JsonRead::lookup(json, "organization_type");
    model.countryCode = JsonRead::str(json, "country_code");
    model.currencyCode = JsonRead::str(json, "currency_code");
    model.timezone = JsonRead::str(json, "timezone");
    model.tax = WireValues::percent(json, "tax_pct");
    model.deposit = WireValues::percent(json, "deposit_pct");
    model.holdHours = JsonRead::count(json, "hold_hours");
    model.minimumNoticeHours = JsonRead::count(json, "minimum_notice_hours");
    model.bookingHorizonMonths = JsonRead::count(json, "booking_horizon_months");
    JsonRead::forEachObject(json, "refund_tiers",
                            [&model](const QJsonObject &tier) { model.refundTiers.append(RefundTierModel::fromJson(tier)); });
    model.outsideVendorsAllowed = JsonRead::boolean(json, "outside_vendors_allowed");
    // Null and 0 stay distinct here, because the mapper tests whether the optional is set, not its
    // amount.
    model.outsideVendorFee = JsonRead::numberOrNull(json, "outside_vendor_fee");
    model.balanceDueDays = JsonRead::count(json, "balance_due_days");
    model.taxNumber = JsonRead::strOrNull(json, "tax_number");
    // Unlike the tax number, a missing template is not kept as absent: the domain record treats an
    // empty text as no template.
    model.contractTemplate = JsonRead::strOrNull(json, "contract_template").value_or(QString());
    return model;
}

namespace settings {

CurrencyModel CurrencyModel::fromJson(const QJsonObject &json)
{
    // Held in 64 bits until the range check below has run. Narrowing to int first could let
    // 4294967298 wrap to 2 and pass.
    const qint64 decimals = JsonRead::integer(json, "decimal_places");
    // Minor units are 64-bit: more than 18 decimals cannot be held.
    if (decimals < 0 || decimals > 18)
        JsonRead::fail("decimal_places", QStringLiteral("a number of decimals from 0 to 18"),
                       JsonRead::value(json, "decimal_places"));
    return CurrencyModel{JsonRead::str(json, "id"), JsonRead::str(json, "symbol"), int(decimals)};
}

} // namespace settings

} // namespace velmora
