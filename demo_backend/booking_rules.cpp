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
    if (request.organizationId != DemoStore::seedOrganization() || !store().markMade(QStringLiteral("bookings")))
        return;
    m_backend.seedOnce(request, [&] {
        seedDemoBookings(*this, m_backend);
        m_backend.bookingsSeeded(request);
    });
}

QString BookingRules::nextReference()
{
    return QStringLiteral("BK-%1").arg(store().take(QStringLiteral("booking references"), 2001));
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
    return clockHolds(freshness) && freshness.changeCount == changesOf(freshness.reads);
}

bool BookingRules::clockHolds(const Freshness &freshness) const
{
    const QDateTime at = now();
    return freshness.made && at >= freshness.since && (!freshness.until.isValid() || at < freshness.until);
}

const BookingRules::ByStart &BookingRules::byStart(const DemoRequest &request)
{
    ensureSeeded(request);
    ByStart &kept = m_byStart[request.organizationId];
    // Kept bookings were settled when made, and no hold lapses while they hold.
    if (holds(kept.freshness) || takeWritesInto(kept, request))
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
        made.ids.append(settledBookings.at(i).value(idKey).toString());
        const QDateTime &end = made.ends.constLast();
        if (!start.isValid())
            made.undated += 1;
        else if (end.isValid())
            made.longestSeconds = std::max(made.longestSeconds, start.secsTo(end));
    }
    kept = std::move(made);
    return kept;
}

bool BookingRules::takeWritesInto(ByStart &kept, const DemoRequest &request)
{
    // Only the count may have moved: a booking kept here reaching its next status by the clock, or
    // a new day, makes every status to be read again.
    if (!clockHolds(kept.freshness))
        return false;
    const QString name = QString::fromLatin1(collections::bookings.name);
    if (kept.freshness.reads != QStringList{name})
        return false;
    DemoRecords stored = bookings(request);
    quint64 taken = kept.freshness.changeCount;
    // Settling a booking taken in can write it again (its hold lapsed): those writes come round
    // once more and are taken as well.
    for (int round = 0; round < 4; ++round) {
        const std::optional<QList<DemoStore::RecordWrite>> writes = store().writesSince(name, taken);
        if (!writes)
            return false;
        if (writes->isEmpty()) {
            kept.freshness.changeCount = taken;
            return true;
        }
        taken += quint64(writes->size());
        QStringList done;
        for (const DemoStore::RecordWrite &write : *writes) {
            if (done.contains(write.id))
                continue;
            done.append(write.id);
            std::optional<QJsonObject> booking = stored.find(write.id);
            const qsizetype at = kept.ids.indexOf(write.id);
            if (write.kind == DemoStore::RecordWrite::Kind::added) {
                if (at >= 0)
                    return false; // a second booking of the same id: the first is the one found
                if (!booking)
                    continue; // another organization's
            } else if (!booking) {
                continue;
            } else if (at < 0) {
                return false;
            }
            qsizetype position = kept.bookings.size(); // added: after every kept one
            if (at >= 0) {
                position = kept.positions.at(at);
                if (!kept.starts.at(at).isValid())
                    kept.undated -= 1;
                // The longest time from a start to its end stays: a bound that is only ever too long
                // makes a look at what is under way read a few more bookings, never miss one.
                kept.bookings.removeAt(at);
                kept.starts.removeAt(at);
                kept.ends.removeAt(at);
                kept.statuses.removeAt(at);
                kept.days.removeAt(at);
                kept.venueIds.removeAt(at);
                kept.customerIds.removeAt(at);
                kept.positions.removeAt(at);
                kept.ids.removeAt(at);
            }
            const QJsonObject settledBooking = settled(*booking, request);
            const QDateTime change = clockChangeOf(settledBooking);
            if (change.isValid() && (!kept.freshness.until.isValid() || change < kept.freshness.until))
                kept.freshness.until = change;
            placeByStart(kept, settledBooking, position);
        }
    }
    return false;
}

void BookingRules::placeByStart(ByStart &kept, const QJsonObject &booking, qsizetype position)
{
    const QDateTime start = instantAt(booking.value(QStringLiteral("starts_at")));
    const QDateTime end = instantAt(booking.value(QStringLiteral("ends_at")));
    // Sorted by start, the bookings without one first, and in the stored order at equal starts.
    qsizetype at = 0;
    if (!start.isValid()) {
        while (at < kept.undated && kept.positions.at(at) < position)
            ++at;
        kept.undated += 1;
    } else {
        at = std::lower_bound(kept.starts.cbegin() + kept.undated, kept.starts.cend(), start) - kept.starts.cbegin();
        while (at < kept.starts.size() && kept.starts.at(at) == start && kept.positions.at(at) < position)
            ++at;
        if (end.isValid())
            kept.longestSeconds = std::max(kept.longestSeconds, start.secsTo(end));
    }
    kept.bookings.insert(at, booking);
    kept.starts.insert(at, start);
    kept.ends.insert(at, end);
    kept.statuses.insert(at, statusOf(booking));
    kept.days.insert(at, dayOf(booking));
    kept.venueIds.insert(at, booking.value(QStringLiteral("venue_id")).toString());
    kept.customerIds.insert(at, booking.value(QStringLiteral("customer_id")).toString());
    kept.positions.insert(at, position);
    kept.ids.insert(at, booking.value(idKey).toString());
}

} // namespace velmora::demo
