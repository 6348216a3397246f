#pragma once

// The money of records that are paid for (bookings, invoices): one ledger of entries — what a
// record costs and what was paid or given back against it — kept in the organization's
// "ledger_entries" collection. Every figure (the total, what is paid, the balance, a period's
// collected and refunded sums) is computed from the entries, never stored beside them, so a
// booking, its invoice and the payments pages always agree.
//
// Amounts are whole minor units of the organization's currency (halalas for SAR), so sums are
// exact; answers turn them into major units with `majorUnits`.

#include "demo_backend/demo_store.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace velmora::demo {

class DemoLedger {
public:
    enum class EntryKind {
        charge,  // the record costs more (the booking's price, an extra)
        credit,  // the record costs less (a discount, a voided invoice)
        payment, // money received against the record
        refund,  // money given back
    };

    struct Entry {
        QString id;
        QString recordId;
        EntryKind kind = EntryKind::charge;
        qint64 amount = 0; // minor units, above zero
        QDateTime at;
        // What the feature keeps with the entry (a payment's type, method, reference, who recorded
        // it); the ledger does not read it.
        QJsonObject details;
        // When the entry was voided (a payment recorded by mistake, a voided pay slip payment): it
        // stays listed and no longer counts.
        std::optional<QDateTime> voidedAt;
    };

    struct Totals {
        qint64 charged = 0;   // charges less credits: what the records cost
        qint64 collected = 0; // payments received
        qint64 refunded = 0;  // given back
        int movements = 0;    // how many payments and refunds
        qint64 paid() const { return collected - refunded; }
        // Still owed; below zero when more was paid than the records now cost.
        qint64 balance() const { return charged - paid(); }
    };

    enum class Refusal {
        notPositive,         // an amount of zero or less
        tooLarge,            // beyond maxAmount
        overpaid,            // a payment beyond the balance
        refundBeyondPaid,    // a refund beyond what is paid
        creditBeyondCharged, // a credit beyond what the record costs
        unknownEntry,        // no entry of this organization has the id
        alreadyVoided,
    };

    // The largest single amount (minor units): sums of entries stay far inside 64 bits.
    static constexpr qint64 maxAmount = 1'000'000'000'000'000;

    // The ledger of `organizationId`'s records.
    DemoLedger(DemoStore &store, QString organizationId);

    // Adds an entry against `recordId`, or says why the rules refuse it.
    std::variant<Entry, Refusal> record(const QString &recordId, EntryKind kind, qint64 amount, const QDateTime &at,
                                        const QJsonObject &details = {});

    // Voids an entry; none when done, else why not (voiding a payment may not leave more refunded
    // than paid).
    std::optional<Refusal> voidEntry(const QString &entryId, const QDateTime &at);

    // The entries of a record in the order they happened (then as they were recorded), voided ones
    // included.
    QList<Entry> entriesOf(const QString &recordId) const;
    Totals totalsOf(const QString &recordId) const;
    // The record's totals as they stood right after the entry `entryId` (a receipt's figures):
    // later entries do not count, and entries voided later still do. None when the record has no
    // such entry.
    std::optional<Totals> totalsAfter(const QString &recordId, const QString &entryId) const;
    // The totals of every entry `include` picks (a period, a venue's records); voided entries never
    // count.
    Totals totals(const std::function<bool(const Entry &)> &include) const;
    // The entries `include` picks, every record's, in the order they happened (then as they were
    // recorded), voided ones included.
    QList<Entry> entries(const std::function<bool(const Entry &)> &include) const;

    // `amount` minor units in major units of a currency with `decimals` decimal places.
    static double majorUnits(qint64 amount, int decimals);

    // The totals of entries already read (`entriesOf`): voided ones never count.
    static Totals sum(const QList<Entry> &entries);
    // The record (a booking) an entry stored in the ledger's collection is for.
    static QString recordOf(const QJsonObject &stored);

private:
    DemoRecords m_records;
};

} // namespace velmora::demo
