/*
 * Holds the rules of the settings record: the last bookable day and the limits a record must meet
 * before it is saved. Validation gathers its findings under the form's field keys, with refund
 * tiers addressed by their position in the list.
 */
#include "features/settings/domain/organization_settings.h"

#include "core/validator.h"

#include <QSet>

namespace velmora {

QString SettingsFields::tierDays(qsizetype index)
{
    return itemKey(refundTiers, index, QStringLiteral("daysBefore"));
}

QString SettingsFields::tierRefund(qsizetype index)
{
    return itemKey(refundTiers, index, QStringLiteral("refundPct"));
}

QDate BookingPolicies::lastBookableDay(QDate today) const
{
    // QDate::addMonths clamps to the month's end (31 January + 1 month = 28/29 February); the
    // horizon carries the surplus days into the next month instead, as a calendar does.
    const qint64 months = qint64(today.month()) - 1 + bookingHorizonMonths;
    // Months are counted from zero so that division yields the year carry. From 15 November 2024
    // with a horizon of 3, months is 10 + 3 = 13, giving year 2025 and month 2. The negative
    // branch rounds down: -1 gives December of the year before.
    const int year = int(today.year() + (months >= 0 ? months / 12 : (months - 11) / 12));
    const int month = int(((months % 12) + 12) % 12) + 1;
    // Starting from the first keeps the date valid in short months; asking directly for day 31 of
    // February would give an invalid QDate.
    const QDate first(year, month, 1);
    return first.addDays(today.day() - 1);
}

ValidationFailurePtr OrganizationSettings::validate() const
{
    namespace F = SettingsFields;
    const auto within = [](qint64 value, qint64 low, qint64 high) { return value >= low && value <= high; };

    // No check returns early, so one call reports the problems of several fields together.
    Validator v;
    v.check(!name.trimmed().isEmpty(), F::name, ValidationReason::required);
    v.maxLength(name, 80, F::name);
    v.check(!countryCode.trimmed().isEmpty(), F::countryCode, ValidationReason::required);
    v.check(within(policies.tax.hundredths, 0, 10000), F::taxPct, ValidationReason::outOfRange);
    // Rates count hundredths of a percent, so 10000 is 100 %. Tax may be 0, but the deposit must
    // be at least 0.01 %.
    v.check(within(policies.deposit.hundredths, 1, 10000), F::depositPct, ValidationReason::outOfRange);
    v.check(within(policies.holdHours, 1, 336), F::holdHours, ValidationReason::outOfRange);
    v.check(within(policies.minimumNoticeHours, 0, 2160), F::minimumNoticeHours, ValidationReason::outOfRange);
    v.check(within(policies.bookingHorizonMonths, 1, 36), F::bookingHorizonMonths, ValidationReason::outOfRange);
    v.check(within(policies.balanceDueDays, 0, 365), F::balanceDueDays, ValidationReason::outOfRange);
    v.maxLength(taxNumber, 40, F::taxNumber);
    v.maxLength(contractTemplate, 20000, F::contractTemplate);

    QSet<int> seenDays;
    for (qsizetype i = 0; i < policies.refundTiers.size(); ++i) {
        const RefundTier &tier = policies.refundTiers.at(i);
        const QString daysKey = F::tierDays(i);
        // The validator keeps the first reason per key: out of range wins over duplicate.
        v.check(within(tier.daysBefore, 0, 730), daysKey, ValidationReason::outOfRange);
        v.check(!seenDays.contains(tier.daysBefore), daysKey, ValidationReason::duplicate);
        // Recorded after the duplicate check, so a tier never clashes with itself. With days 30,
        // 7, 30 only the third tier is marked as a duplicate.
        seenDays.insert(tier.daysBefore);
        v.check(within(tier.refund.hundredths, 0, 10000), F::tierRefund(i), ValidationReason::outOfRange);
    }
    // The fee is checked only while outside vendors are allowed; a zero fee passes.
    if (policies.outsideVendorsAllowed && policies.outsideVendorFee)
        v.check(!policies.outsideVendorFee->isNegative(), F::outsideVendorFee, ValidationReason::outOfRange);
    return v.failure();
}

} // namespace velmora
