#include "benchmarks/support/demo_scale.h"

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_store.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>


namespace velmora::bench {

namespace {

using demo::DemoCollection;
namespace collections = demo::collections;

// Texts the business numbers uniquely: a copy's gets the round's suffix.
const char *const numberedKeys[] = {"reference",      "booking_reference", "event_reference", "invoice_number",
                                    "contract_number", "receipt_number",    "payslip_number",  "velmora_slug",
                                    "number",          "status_token"};

QString scaledId(const QString &id, int round) { return id + QStringLiteral("-x%1").arg(round); }

bool isNumberedKey(const QString &key)
{
    for (const char *numbered : numberedKeys) {
        if (key == QLatin1String(numbered))
            return true;
    }
    return false;
}

// `value` as round `round`'s copy holds it: ids of copied records renamed, numbered texts suffixed,
// at any depth.
QJsonValue scaledValue(const QJsonValue &value, const QSet<QString> &ids, int round, bool numbered = false)
{
    if (value.isString()) {
        const QString text = value.toString();
        if (ids.contains(text) || (numbered && !text.isEmpty()))
            return scaledId(text, round);
        return value;
    }
    if (value.isArray()) {
        QJsonArray list;
        for (const QJsonValue &item : value.toArray())
            list.append(scaledValue(item, ids, round));
        return list;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        QJsonObject copy;
        for (auto it = object.begin(); it != object.end(); ++it)
            copy.insert(it.key(), scaledValue(it.value(), ids, round, isNumberedKey(it.key())));
        return copy;
    }
    return value;
}

QJsonObject scaledRecord(const DemoCollection &collection, const QJsonObject &record, const QSet<QString> &ids,
                         int round)
{
    QJsonObject copy = scaledValue(record, ids, round).toObject();
    // The demo's members sign in to one staff record each.
    if (QLatin1String(collection.name) == QLatin1String(collections::staff.name)
        && copy.contains(QStringLiteral("member_id")))
        copy.insert(QStringLiteral("member_id"), QJsonValue());
    return copy;
}

QString idOf(const QJsonObject &record) { return record.value(QStringLiteral("id")).toString(); }

} // namespace

std::span<const demo::DemoCollection> scaledCollections()
{
    static const DemoCollection copiedCollections[] = {
        collections::halls,           collections::combinedSpaces,       collections::catalogItems,
        collections::resources,       collections::resourceReservations, collections::resourceMaintenance,
        collections::stockItems,      collections::stockMovements,       collections::blockedTimes,
        collections::customers,       collections::staff,                collections::workSchedules,
        collections::timeOff,         collections::staffCompensation,    collections::staffBonuses,
        collections::staffDeductions, collections::notifications,        collections::bookings,
        collections::ledgerEntries,   collections::contracts,            collections::invoices,
        collections::events,          collections::tasks,                collections::bookingRequests};
    return copiedCollections;
}

void multiplyDemoData(demo::DemoBackend &backend, int scale)
{
    // The bookings first, on the data as it is: the seed draws its bookings over the halls and
    // customers it sees and checks them against each other, so it must see one business; the
    // copies then mirror that clash-free business on their own halls. Their contracts, invoices,
    // ledger entries, holds and the tasks tied to them are made with them (the seed's hooks).
    if (demo::BookingRules *bookings = backend.bookingRules()) {
        demo::DemoRequest request;
        request.organizationId = demo::DemoStore::seedOrganization();
        request.memberId = QStringLiteral("usr-demo-owner");
        bookings->seededBookings(request);
    }
    if (scale <= 1)
        return;
    demo::DemoStore &store = backend.store();
    QSet<QString> ids;
    for (const DemoCollection &collection : scaledCollections()) {
        for (const QJsonObject &record : store.readCollection(QLatin1String(collection.name)))
            ids.insert(idOf(record));
    }
    for (const DemoCollection &collection : scaledCollections()) {
        store.change(QLatin1String(collection.name), [&](QList<QJsonObject> &records) {
            const QList<QJsonObject> originals = records;
            records.reserve(originals.size() * scale);
            for (int round = 1; round < scale; ++round) {
                for (const QJsonObject &record : originals)
                    records.append(scaledRecord(collection, record, ids, round));
            }
        });
    }
}

} // namespace velmora::bench
