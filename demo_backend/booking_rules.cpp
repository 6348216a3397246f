// The bookings' shared ground: the organization's policy, the bookings as stored (the demo
// organization's seeded on first use), their statuses by the clock and what the lists keep of
// them between requests.

#include "demo_backend/booking_rules.h"
#include "demo_backend/booking_rules_detail.h"

namespace velmora::demo {

using namespace booking_detail;

BookingRules::Policy BookingRules::policyOf(const DemoRequest &request)
{
    Policy policy;
    const QJsonObject currency = memberIdentity(m_backend, request.memberId)
                                     .value(QStringLiteral("organization"))
                                     .toObject()
                                     .value(QStringLiteral("currency"))
                                     .toObject();
    policy.decimals = currency.value(QStringLiteral("decimal_places")).toInt(2);
    const std::optional<QJsonObject> settings =
        store().records(collections::organizationSettings, request.organizationId).find(request.organizationId);
    if (!settings)
        return policy;
    const auto number = [&](const char *key, double fallback) {
        const QJsonValue value = settings->value(QLatin1String(key));
        return value.isDouble() ? value.toDouble() : fallback;
    };
    policy.taxPct = number("tax_pct", policy.taxPct);
    policy.depositPct = number("deposit_pct", policy.depositPct);
    policy.holdHours = int(number("hold_hours", policy.holdHours));
    policy.noticeHours = int(number("minimum_notice_hours", policy.noticeHours));
    policy.horizonMonths = int(number("booking_horizon_months", policy.horizonMonths));
    policy.balanceDueDays = int(number("balance_due_days", policy.balanceDueDays));
    policy.vendorsAllowed = settings->value(QStringLiteral("outside_vendors_allowed")).toBool();
    policy.vendorFee = number("outside_vendor_fee", 0);
    for (const QJsonValue &tier : settings->value(QStringLiteral("refund_tiers")).toArray()) {
        policy.tiers.append({tier.toObject().value(QStringLiteral("days_before")).toInt(),
                             tier.toObject().value(QStringLiteral("refund_pct")).toDouble()});
    }
    std::sort(policy.tiers.begin(), policy.tiers.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    return policy;
}

DemoRecords BookingRules::bookings(const DemoRequest &request)
{
    return store().records(collections::bookings, request.organizationId);
}

DemoRecords BookingRules::seededBookings(const DemoRequest &request)
{
    ensureSeeded(request);
    return bookings(request);
}

void BookingRules::ensureSeeded(const DemoRequest &request)
{
    if (m_seeded || request.organizationId != DemoStore::seedOrganization())
        return;
    m_seeded = true;
    seedDemoBookings(*this, m_backend);
    m_backend.bookingsSeeded(request);
}

QString BookingRules::nextReference()
{
    return QStringLiteral("BK-%1").arg(m_nextReference++);
}

int BookingRules::statusOf(const QJsonObject &booking) const
{
    const int stored = booking.value(QStringLiteral("status")).toInt();
    if (stored != pendingDeposit && stored != confirmed)
        return stored;
    const QDateTime at = now();
    if (at >= instantAt(booking.value(QStringLiteral("ends_at"))))
        return completed;
    if (at >= instantAt(booking.value(QStringLiteral("starts_at"))))
        return inProgress;
    return stored;
}

QJsonObject BookingRules::settled(QJsonObject booking, const DemoRequest &request)
{
    if (booking.value(QStringLiteral("status")).toInt() != hold)
        return booking;
    const QDateTime expiry = instantAt(booking.value(QStringLiteral("hold_expires_at")));
    if (!expiry.isValid() || now() < expiry)
        return booking;
    // The hold lapsed: the server ends it at its expiry and frees its equipment.
    booking.insert(QStringLiteral("status"), int(expired));
    QJsonArray history = booking.value(QStringLiteral("history")).toArray();
    history.append(QJsonObject{{QStringLiteral("type"), 15},
                               {QStringLiteral("at"), wireInstant(expiry)},
                               {QStringLiteral("by"), QJsonValue()},
                               {QStringLiteral("note"), QJsonValue()}});
    booking.insert(QStringLiteral("history"), history);
    bookings(request).replace(booking);
    releaseEquipment(booking.value(idKey).toString(), request);
    DemoLedger ledger(store(), request.organizationId);
    const DemoLedger::Totals totals = ledger.totalsOf(booking.value(idKey).toString());
    if (totals.charged > totals.paid())
        ledger.record(booking.value(idKey).toString(), DemoLedger::EntryKind::credit, totals.charged - totals.paid(),
                      expiry, QJsonObject{{QStringLiteral("reason"), QStringLiteral("hold expired")}});
    return booking;
}

QDateTime BookingRules::clockChangeOf(const QJsonObject &booking) const
{
    const QDateTime at = now();
    const int stored = booking.value(QStringLiteral("status")).toInt();
    QList<QDateTime> instants;
    if (stored == hold)
        instants.append(instantAt(booking.value(QStringLiteral("hold_expires_at"))));
    if (stored == pendingDeposit || stored == confirmed)
        instants = {instantAt(booking.value(QStringLiteral("starts_at"))), instantAt(booking.value(QStringLiteral("ends_at")))};
    QDateTime next;
    for (const QDateTime &instant : instants) {
        if (instant.isValid() && instant > at && (!next.isValid() || instant < next))
            next = instant;
    }
    return next;
}

quint64 BookingRules::changesOf(const QStringList &reads) const
{
    const DemoStore &store = m_backend.store();
    if (reads.isEmpty())
        return store.changeCount();
    // Each count only grows, so their sum moves exactly when one of them does.
    quint64 changes = 0;
    for (const QString &name : reads)
        changes += store.changesOf(name);
    return changes;
}

BookingRules::Freshness BookingRules::freshnessOf(const QList<QJsonObject> &settled, const QStringList &reads) const
{
    Freshness freshness;
    freshness.made = true;
    freshness.reads = reads;
    freshness.changeCount = changesOf(reads);
    freshness.since = now();
    freshness.until = QDateTime(freshness.since.toTimeZone(demoZone()).date().addDays(1), QTime(0, 0), demoZone()).toUTC();
    for (const QJsonObject &booking : settled) {
        const QDateTime change = clockChangeOf(booking);
        if (change.isValid() && change < freshness.until)
            freshness.until = change;
    }
    return freshness;
}

bool BookingRules::holds(const Freshness &freshness) const
{
    const QDateTime at = now();
    return freshness.made && freshness.changeCount == changesOf(freshness.reads) && at >= freshness.since
        && (!freshness.until.isValid() || at < freshness.until);
}

const BookingRules::ByStart &BookingRules::byStart(const DemoRequest &request)
{
    ensureSeeded(request);
    ByStart &kept = m_byStart[request.organizationId];
    // Kept bookings were settled when made, and no hold lapses while they hold.
    if (holds(kept.freshness))
        return kept;
    // The clock settles lapsed holds (a write) before anything is kept.
    QList<QJsonObject> settledBookings = bookings(request).all();
    for (QJsonObject &booking : settledBookings)
        booking = settled(booking, request);
    QList<std::pair<QDateTime, qsizetype>> starts;
    starts.reserve(settledBookings.size());
    for (qsizetype i = 0; i < settledBookings.size(); ++i)
        starts.append({instantAt(settledBookings.at(i).value(QStringLiteral("starts_at"))), i});
    std::stable_sort(starts.begin(), starts.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    ByStart made;
    // What is kept reads the bookings alone (their statuses by the clock aside): a write
    // elsewhere (an expense, a stock movement, a member) leaves it as it is.
    made.freshness = freshnessOf(settledBookings, {QString::fromLatin1(collections::bookings.name)});
    for (const auto &[start, i] : starts) {
        made.bookings.append(settledBookings.at(i));
        made.starts.append(start);
        made.ends.append(instantAt(settledBookings.at(i).value(QStringLiteral("ends_at"))));
        made.statuses.append(statusOf(settledBookings.at(i)));
        made.days.append(dayOf(settledBookings.at(i)));
        made.venueIds.append(settledBookings.at(i).value(QStringLiteral("venue_id")).toString());
        made.customerIds.append(settledBookings.at(i).value(QStringLiteral("customer_id")).toString());
        made.positions.append(i);
        const QDateTime &end = made.ends.constLast();
        if (!start.isValid())
            made.undated += 1;
        else if (end.isValid())
            made.longestSeconds = std::max(made.longestSeconds, start.secsTo(end));
    }
    kept = std::move(made);
    return kept;
}

} // namespace velmora::demo
