/*
 * Converts the settings record between its wire form and its domain form. Inbound, the parsed
 * fields are copied and the vendor fee is turned from major units into money, which is why the
 * caller must have resolved the currency beforehand. Outbound, the complete PATCH body is built,
 * with rates written back as percents. Neither direction keeps state, so a result depends on the
 * arguments alone.
 */
#include "features/settings/data/settings_mapper.h"

#include "network/wire_values.h"

#include <QJsonArray>

namespace velmora {

OrganizationSettings SettingsMapper::toDomain(const SettingsModel &model, const Currency &currency) const
{
    BookingPolicies policies;
    policies.tax = model.tax;
    policies.deposit = model.deposit;
    policies.holdHours = model.holdHours;
    policies.minimumNoticeHours = model.minimumNoticeHours;
    policies.bookingHorizonMonths = model.bookingHorizonMonths;
    // Tiers keep the order they arrived in, and toJson sends them in the order held, so a tier's
    // index in a validation key is also its position in the body.
    for (const RefundTierModel &tier : model.refundTiers)
        policies.refundTiers.append(RefundTier{tier.daysBefore, tier.refund});
    policies.outsideVendorsAllowed = model.outsideVendorsAllowed;
    // An absent fee leaves the optional empty, meaning no fee, while a fee of 0 becomes a zero
    // amount.
    if (model.outsideVendorFee)
        policies.outsideVendorFee = WireValues::priceFromMajor(*model.outsideVendorFee, "outside_vendor_fee", currency);
    policies.balanceDueDays = model.balanceDueDays;

    OrganizationSettings settings;
    settings.name = model.name;
    settings.countryCode = model.countryCode;
    // Taken from the argument, not from the model's code; the caller must pass the currency that
    // belongs to that code.
    settings.currency = currency;
    settings.policies = policies;
    settings.organizationType = model.organizationType;
    settings.timezone = model.timezone;
    settings.taxNumber = model.taxNumber;
    settings.contractTemplate = model.contractTemplate;
    settings.mapCenter = model.mapCenter;
    return settings;
}

QJsonObject SettingsMapper::toJson(const OrganizationSettings &settings) const
{
    const BookingPolicies &p = settings.policies;
    QJsonArray tiers;
    for (const RefundTier &tier : p.refundTiers)
        tiers.append(QJsonObject{{QStringLiteral("days_before"), tier.daysBefore},
                                 {QStringLiteral("refund_pct"), tier.refund.percent()}});
    // Name, tax number and contract template are trimmed here, while country code and timezone go
    // out as held. The fee is sent whether or not outside vendors are allowed, so switching them
    // off does not clear the amount.
    return QJsonObject{
        {QStringLiteral("name"), settings.name.trimmed()},
        {QStringLiteral("organization_type"), WireValues::lookupToWire(settings.organizationType.id)},
        {QStringLiteral("country_code"), settings.countryCode},
        {QStringLiteral("currency_code"), settings.currency.currencyCode},
        {QStringLiteral("timezone"), settings.timezone},
        {QStringLiteral("tax_number"), settings.taxNumber.value_or(QString()).trimmed()},
        {QStringLiteral("contract_template"), settings.contractTemplate.trimmed()},
        {QStringLiteral("tax_pct"), p.tax.percent()},
        {QStringLiteral("deposit_pct"), p.deposit.percent()},
        {QStringLiteral("hold_hours"), p.holdHours},
        {QStringLiteral("minimum_notice_hours"), p.minimumNoticeHours},
        {QStringLiteral("booking_horizon_months"), p.bookingHorizonMonths},
        {QStringLiteral("balance_due_days"), p.balanceDueDays},
        {QStringLiteral("outside_vendors_allowed"), p.outsideVendorsAllowed},
        {QStringLiteral("outside_vendor_fee"),
         p.outsideVendorFee ? QJsonValue(WireValues::moneyToWire(*p.outsideVendorFee)) : QJsonValue(QString())},
        {QStringLiteral("refund_tiers"), tiers},
    };
}

} // namespace velmora
