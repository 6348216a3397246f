#pragma once

// The organization's own settings record: its business details, its booking policies and the
// contract template. Read and replaced as a whole; other features read it for the outside-vendor
// fee, the last bookable day, the default hold and the name and tax number on payslips.

#include "core/failure.h"
#include "core/geo_point.h"
#include "core/lookup.h"
#include "core/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// A cancellation at least `daysBefore` days before the event returns `refund` of what was paid.
struct RefundTier {
    int daysBefore = 0;
    Rate refund;

    friend bool operator==(const RefundTier &, const RefundTier &) = default;
};

struct BookingPolicies {
    Rate tax;                         // VAT
    Rate deposit;                     // the share whose payment confirms a booking
    int holdHours = 0;                // a tentative hold expires after this
    int minimumNoticeHours = 0;
    int bookingHorizonMonths = 0;     // bookings are accepted up to this many months ahead
    QList<RefundTier> refundTiers;    // empty: cancellations are not refunded
    bool outsideVendorsAllowed = false;
    std::optional<Money> outsideVendorFee; // per outside vendor; absent: no fee
    int balanceDueDays = 0;           // the default plan asks for the rest this many days before

    // The last day a date picker offers when today is `today`: the same day `bookingHorizonMonths`
    // months later, carried the way a calendar carries out-of-range fields (31 January + 1 month
    // is 3 March, or 2 March in a leap year) — not clamped to the month's end.
    QDate lastBookableDay(QDate today) const;

    friend bool operator==(const BookingPolicies &, const BookingPolicies &) = default;
};

struct OrganizationSettings {
    QString name;
    QString countryCode;
    Currency currency;
    BookingPolicies policies;
    Lookup organizationType;
    QString timezone;                  // IANA name; the zone given to new venues
    std::optional<QString> taxNumber;
    QString contractTemplate;          // empty when the organization has none
    std::optional<GeoPoint> mapCenter; // read only, never written

    // The reasons the record cannot be saved, with the form's field keys (tiers as
    // "refundTiers.<i>.daysBefore" / ".refundPct" in the order entered); null when valid.
    ValidationFailurePtr validate() const;

    friend bool operator==(const OrganizationSettings &a, const OrganizationSettings &b)
    {
        // The currency compares by code alone elsewhere; a record also shows its symbol.
        return a.name == b.name && a.countryCode == b.countryCode && a.currency == b.currency
            && a.currency.symbol == b.currency.symbol && a.currency.decimals == b.currency.decimals
            && a.policies == b.policies && a.organizationType == b.organizationType
            && a.organizationType.name == b.organizationType.name && a.timezone == b.timezone
            && a.taxNumber == b.taxNumber && a.contractTemplate == b.contractTemplate && a.mapCenter == b.mapCenter;
    }
};

// The field keys of the settings form, as validation and the server's field errors name them.
namespace SettingsFields {
inline const QString name = QStringLiteral("name");
inline const QString organizationType = QStringLiteral("organizationType");
inline const QString countryCode = QStringLiteral("countryCode");
inline const QString currencyCode = QStringLiteral("currencyCode");
inline const QString timezone = QStringLiteral("timezone");
inline const QString taxPct = QStringLiteral("taxPct");
inline const QString depositPct = QStringLiteral("depositPct");
inline const QString holdHours = QStringLiteral("holdHours");
inline const QString minimumNoticeHours = QStringLiteral("minimumNoticeHours");
inline const QString bookingHorizonMonths = QStringLiteral("bookingHorizonMonths");
inline const QString outsideVendorFee = QStringLiteral("outsideVendorFee");
inline const QString balanceDueDays = QStringLiteral("balanceDueDays");
inline const QString taxNumber = QStringLiteral("taxNumber");
inline const QString contractTemplate = QStringLiteral("contractTemplate");
inline const QString refundTiers = QStringLiteral("refundTiers");
QString tierDays(qsizetype index);
QString tierRefund(qsizetype index);
} // namespace SettingsFields

} // namespace velmora
