#pragma once

#include "core/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <list>
#include <memory>
#include <optional>

namespace velmora {

// The answers to reads that the snapshot cannot give, remembered as they passed: oldest first,
// one per read key. Looking a key up, storing and dropping the oldest take constant time.
//
// One map lives on from copy to copy (copies share it by pointer) until the copy is wiped, so it
// is not copyable.
class SeenAnswers {
public:
    struct Entry {
        QString key;
        QJsonObject body;
    };

    SeenAnswers() = default;
    SeenAnswers(const SeenAnswers &) = delete;
    SeenAnswers &operator=(const SeenAnswers &) = delete;

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // The answer under `key`; null when there is none.
    const QJsonObject *find(const QString &key) const;
    // Stores `body` under `key` as the newest entry; an earlier entry of the key goes.
    void put(QString key, QJsonObject body);
    // Drops the entry of `key`; false when there was none.
    bool remove(const QString &key);
    // Drops the oldest entry, when there is one.
    void dropOldest();
    // Oldest first.
    const std::list<Entry> &entries() const { return m_entries; }

private:
    std::list<Entry> m_entries;
    QHash<QString, std::list<Entry>::iterator> m_index;
};

// Whose copy it is: the member it was started for and that member's organization.
struct OfflineOwner {
    QString userId;
    QString organizationId;
    friend bool operator==(const OfflineOwner &, const OfflineOwner &) = default;
};

// The offline copy: the server's snapshot of the organization's data, the answers remembered
// beside it, the entity tag that came with the snapshot and when the server last confirmed it.
// A value: a new copy made from an old one shares its remembered answers (`seen`).
struct OfflineCopy {
    QJsonObject snapshot;
    std::shared_ptr<SeenAnswers> seen = std::make_shared<SeenAnswers>();
    std::optional<QString> etag;
    // When the server last confirmed the copy as current (UTC).
    std::optional<QDateTime> savedAt;
    // Recorded when the synchroniser starts for a member; none before that.
    std::optional<OfflineOwner> owner;

    // Nothing worth keeping: no snapshot, no remembered answer, no tag and no saved time.
    bool isEmpty() const;

    // The stored form, compact JSON with its members in this order: "snapshot", "seen" (one member
    // per remembered answer, oldest first), "etag" (text or null), "saved_at" (UTC ISO 8601 with
    // milliseconds and "Z", or null), "owner" ({"user_id", "organization_id"} or null).
    QByteArray toJson() const;
    // The same stored form made on a worker, from the copy as it is now (its snapshot and its
    // remembered answers shared, not copied; the copy may change meanwhile): a save serialises
    // megabytes without holding up the calling thread.
    QFuture<QByteArray> toJsonOnWorker() const;
    // Reads the stored form back, keeping the order of "seen". A missing or null "snapshot" or
    // "seen" gives an empty one, a missing, null or unreadable "saved_at" no saved time, and an
    // "owner" that is not two texts no owner. Text that is not one JSON object, or a member of
    // another type ("snapshot", "seen" or one of its answers not an object, "etag" not a text),
    // is refused with an `UnknownFailure` "OFFLINE_COPY_UNREADABLE" that names the member.
    static Result<OfflineCopy> fromJson(const QByteArray &json);
    // The same, from the text and the object already read from it (as the vault's check reads
    // it): the text is not parsed again.
    static Result<OfflineCopy> fromJson(const QByteArray &json, const QJsonObject &object);
};

} // namespace velmora
