#pragma once

#include "core/geo_point.h"
#include "core/lookup.h"
#include "core/money.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// One refund tier as the backend writes it.
struct RefundTierModel {
    int daysBefore = 0;
    Rate refund; // read from the plain percent "refund_pct"

    static RefundTierModel fromJson(const QJsonObject &json);
};

// The organization object of "/settings/organization" as read: percentages already as rates, the
// fee still in major units (its currency is known only once the code is resolved), the currency as
// its code. Any key of the wrong type, or a required key missing, fails the whole read.
struct SettingsModel {
    QString name;
    Lookup organizationType;
    QString countryCode;
    QString currencyCode;
    QString timezone;
    Rate tax;
    Rate deposit;
    int holdHours = 0;
    int minimumNoticeHours = 0;
    int bookingHorizonMonths = 0;
    QList<RefundTierModel> refundTiers;
    bool outsideVendorsAllowed = false;
    std::optional<double> outsideVendorFee;
    int balanceDueDays = 0;
    std::optional<QString> taxNumber;
    QString contractTemplate;
    std::optional<GeoPoint> mapCenter;

    static SettingsModel fromJson(const QJsonObject &json);
};

namespace settings {

// One entry of the public currency list ("/currencies"): its code ("id"), symbol and decimals.
// Other keys of an entry are ignored. (The accounts have a currency model of their own.)
struct CurrencyModel {
    QString id;
    QString symbol;
    int decimalPlaces = 0;

    static CurrencyModel fromJson(const QJsonObject &json);
};

} // namespace settings

} // namespace velmora
