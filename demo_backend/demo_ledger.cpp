/*
 * Keeps the money entries of records as JSON rows in one organization's collection and works out
 * totals from them on demand. No total is stored: record and voidEntry sum the record's entries
 * again, check the limit and only then write, so a refusal changes nothing. Voiding stamps a time
 * on the row instead of removing it, and sum skips stamped rows while the lists still show them.
 * Amounts stay whole numbers until majorUnits converts them.
 */
#include "demo_backend/demo_ledger.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace velmora::demo {

namespace {

const QString recordIdKey = QStringLiteral("record_id");
const QString kindKey = QStringLiteral("kind");
const QString amountKey = QStringLiteral("amount");
const QString atKey = QStringLiteral("at");
const QString detailsKey = QStringLiteral("details");
const QString voidedAtKey = QStringLiteral("voided_at");

DemoLedger::Entry ledgerEntryOf(const QJsonObject &record)
{
    DemoLedger::Entry entry;
    entry.id = record.value(QStringLiteral("id")).toString();
    entry.recordId = record.value(recordIdKey).toString();
    // Clamped so that the cast stays within the four kinds: a stored 9 reads as 3, and a missing
    // kind as 0.
    entry.kind = DemoLedger::EntryKind(std::clamp(record.value(kindKey).toInt(), 0, 3));
    entry.amount = record.value(amountKey).toInteger();
    entry.at = QDateTime::fromString(record.value(atKey).toString(), Qt::ISODateWithMs);
    entry.details = record.value(detailsKey).toObject();
    // Only a string marks the entry as voided; the null written by record means it still counts.
    if (record.value(voidedAtKey).isString())
        entry.voidedAt = QDateTime::fromString(record.value(voidedAtKey).toString(), Qt::ISODateWithMs);
    return entry;
}

} // namespace

DemoLedger::DemoLedger(DemoStore &store, QString organizationId)
    : m_records(store.records(collections::ledgerEntries, organizationId))
{}

QString DemoLedger::recordOf(const QJsonObject &stored)
{
    return stored.value(recordIdKey).toString();
}

std::variant<DemoLedger::Entry, DemoLedger::Refusal> DemoLedger::record(const QString &recordId, EntryKind kind,
                                                                        qint64 amount, const QDateTime &at,
                                                                        const QJsonObject &details)
{
    if (amount <= 0)
        return Refusal::notPositive;
    if (amount > maxAmount)
        return Refusal::tooLarge;
    // Voided entries are left out of these totals, so they neither use up nor add to the limits
    // below.
    const Totals now = totalsOf(recordId);
    switch (kind) {
    // A charge has no limit beyond the largest amount, as it is what the other kinds are measured
    // against.
    case EntryKind::charge: break;
    case EntryKind::credit:
        // Earlier credits have already lowered this figure: after a charge of 1000 and a credit of
        // 300, a further credit of 700 passes and 701 is refused.
        if (amount > now.charged)
            return Refusal::creditBeyondCharged;
        break;
    case EntryKind::payment:
        if (amount > now.balance())
            return Refusal::overpaid;
        break;
    case EntryKind::refund:
        if (amount > now.paid())
            return Refusal::refundBeyondPaid;
        break;
    }
    const QJsonObject stored = m_records.insert(QJsonObject{
        {recordIdKey, recordId},
        {kindKey, int(kind)},
        {amountKey, double(amount)},
        {atKey, at.toUTC().toString(Qt::ISODateWithMs)},
        {detailsKey, details},
        {voidedAtKey, QJsonValue()},
    });
    // Read back from the stored row, so the entry returned matches what later reads will give.
    return ledgerEntryOf(stored);
}

std::optional<DemoLedger::Refusal> DemoLedger::voidEntry(const QString &entryId, const QDateTime &at)
{
    std::optional<QJsonObject> stored = m_records.find(entryId);
    if (!stored)
        return Refusal::unknownEntry;
    const Entry entry = ledgerEntryOf(*stored);
    if (entry.voidedAt)
        return Refusal::alreadyVoided;
    // Voiding a payment takes its amount out of the paid total, so it is refused when that total
    // would fall below zero, as it can once money was refunded.
    if (entry.kind == EntryKind::payment && totalsOf(entry.recordId).paid() - entry.amount < 0)
        return Refusal::refundBeyondPaid;
    stored->insert(voidedAtKey, at.toUTC().toString(Qt::ISODateWithMs));
    m_records.replace(*stored);
    return std::nullopt;
}

// Goes through every row of the organization, and the filter sees voided entries too. Entries with
// the same time keep the store's order.
QList<DemoLedger::Entry> DemoLedger::entries(const std::function<bool(const Entry &)> &include) const
{
    QList<Entry> picked;
    for (const QJsonObject &record : m_records.all()) {
        Entry entry = ledgerEntryOf(record);
        if (include(entry))
            picked.append(std::move(entry));
    }
    std::stable_sort(picked.begin(), picked.end(), [](const Entry &a, const Entry &b) { return a.at < b.at; });
    return picked;
}

QList<DemoLedger::Entry> DemoLedger::entriesOf(const QString &recordId) const
{
    // Read only the record's own entries (through the entries' index by record): a year of
    // bookings holds thousands of them, and lists read the totals of every row.
    QList<Entry> picked;
    for (const QJsonObject &record : m_records.where(recordIdKey, recordId))
        picked.append(ledgerEntryOf(record));
    std::stable_sort(picked.begin(), picked.end(), [](const Entry &a, const Entry &b) { return a.at < b.at; });
    return picked;
}

DemoLedger::Totals DemoLedger::totalsOf(const QString &recordId) const
{
    return sum(entriesOf(recordId));
}

// The totals as they stood just after one entry: entries later in the time order are left out.
// None when the record has no such entry.
std::optional<DemoLedger::Totals> DemoLedger::totalsAfter(const QString &recordId, const QString &entryId) const
{
    QList<Entry> before;
    for (Entry entry : entriesOf(recordId)) {
        before.append(entry);
        if (entry.id != entryId)
            continue;
        const QDateTime at = entry.at;
        for (Entry &earlier : before) {
            // An entry voided after that moment still counted then, so its mark is cleared on the
            // copy. A payment made on day 1 and voided on day 5 counts in the totals after an
            // entry of day 3, but not after one of day 6.
            if (earlier.voidedAt && *earlier.voidedAt > at)
                earlier.voidedAt.reset();
        }
        return sum(before);
    }
    return std::nullopt;
}

DemoLedger::Totals DemoLedger::totals(const std::function<bool(const Entry &)> &include) const
{
    return sum(entries(include));
}

// A credit lowers the charged sum instead of having its own: charge 1000, credit 200, payment 500
// and refund 100 give charged 800, collected 500, refunded 100 and 2 movements.
DemoLedger::Totals DemoLedger::sum(const QList<Entry> &entries)
{
    Totals totals;
    for (const Entry &entry : entries) {
        if (entry.voidedAt)
            continue;
        switch (entry.kind) {
        case EntryKind::charge: totals.charged += entry.amount; break;
        case EntryKind::credit: totals.charged -= entry.amount; break;
        case EntryKind::payment:
            totals.collected += entry.amount;
            ++totals.movements;
            break;
        case EntryKind::refund:
            totals.refunded += entry.amount;
            ++totals.movements;
            break;
        }
    }
    return totals;
}

double DemoLedger::majorUnits(qint64 amount, int decimals)
{
    // 12345 with 2 decimals gives 123.45. Decimals outside 0 to 4 are pulled to the nearest end.
    return double(amount) / std::pow(10.0, std::clamp(decimals, 0, 4));
}

} // namespace velmora::demo
