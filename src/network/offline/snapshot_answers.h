#pragma once

// Answers to reads from the offline copy: from the server's snapshot when it holds what was asked,
// otherwise from the seen answers (earlier server answers to the very same request, remembered as
// they passed). The only place that knows the snapshot's structure:
//
//   "records"   path → data                     the answer of the path asked without a query
//   "details"   detail prefix → (id → data)      the answer of prefix + "/" + id
//   "lists"     path → {"key", "one", "items"}   a whole list; "one" names the member of a detail
//                                                answer that holds one item
//   "by_venue"  path → (venue id → data)         the answer of the path for one venue
//
// A missing or null part counts as absent. When the copy cannot give exactly what the server would,
// it gives no answer rather than a partial one.

#include "network/http_types.h"
#include "network/offline/offline_copy.h"
#include "network/offline/offline_interceptor.h"
#include "network/offline/snapshot_lists.h"
#include "network/wire_zone.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace velmora {

// A read in the normalised form both answering and remembering use.
struct SnapshotRead {
    // The request's path relative to the API's base URL, beginning with "/", as it is sent (ids
    // percent-encoded), without any query.
    QString path;
    // The query as sent, decoded, without "forceFunctionRegion" (the client adds it to every
    // request), sorted by name; repeated names keep their order.
    QueryItems query;
    // The request's "Accept-Language"; empty when it has none.
    QString language;

    static SnapshotRead of(const HttpRequest &request);

    // The key an answer is remembered under: the path, then "?" and the query entries as
    // name=value joined by "&", then "#" and the language when there is one. Every name, value,
    // path segment and the language are percent-encoded, so no text a person typed (a search
    // holding "&venue_id=…") can make two requests share a key, and an answer never comes back in
    // the other language.
    QString key() const;

    // (detail prefix, decoded id) when the path is prefix + "/" + one non-empty segment, trying the
    // prefixes in their fixed order; none otherwise.
    std::optional<std::pair<QString, QString>> parent() const;

    // The value of the first entry named `name`; none when there is none.
    std::optional<QString> value(const QString &name) const;
};

// The parts of one snapshot, looked up by hash, since a copy never changes. The records, details
// and the session's and organization's facts are read when the copy is put in use; a list's
// lookups (its items by id and what its rule filters by) and the items of the bookings, customers
// and staff by id are made the first time something asks for them, so a large copy starts to
// answer without reading every item first. Read on the one thread that holds the answers.
class SnapshotView {
public:
    using List = SnapshotList;

    SnapshotView() = default;
    explicit SnapshotView(const QJsonObject &snapshot);

    bool isEmpty() const { return m_empty; }
    // Records' value for the path; null when there is none or it is null.
    const QJsonValue *record(const QString &path) const;
    // Details' value for the prefix and id; null when there is none or it is null.
    const QJsonValue *detail(const QString &prefix, const QString &id) const;
    const List *list(const QString &path) const;
    // Makes at once every lookup otherwise made on first use: each list's, and the bookings',
    // customers' and staff's by id.
    void indexAll() const;
    // The per-venue answers of the path; null when the path has none.
    const QJsonObject *byVenue(const QString &path) const;

    // What the list rules look up, worked out once per copy.
    //
    // Records "/settings/organization" → "organization"; null when it is not an object.
    const QJsonObject *organization() const { return m_organization ? &*m_organization : nullptr; }
    // The organization's zone (an unknown or missing name gives the device's); none without an
    // organization.
    const std::optional<WireZone> &organizationZone() const { return m_organizationZone; }
    // The zone of the venue of lists "/venues" with that id; the organization's for an unknown
    // venue or one without a zone; none without an organization.
    std::optional<WireZone> venueZone(const QString &venueId) const;
    // The day (YYYY-MM-DD) of an instant text in the organization's zone. Outer none: no
    // organization, or the text is not an instant (the copy cannot place it); inner none: the
    // field has no instant (missing or null).
    std::optional<std::optional<QString>> organizationDay(const QJsonValue &instant) const;
    // Items of lists "/bookings", "/customers" and "/staff" by their "id"; null when none.
    const QJsonObject *booking(const QString &id) const { return find(byId(QStringLiteral("/bookings"), m_bookings), id); }
    const QJsonObject *customer(const QString &id) const { return find(byId(QStringLiteral("/customers"), m_customers), id); }
    const QJsonObject *staffMember(const QString &id) const { return find(byId(QStringLiteral("/staff"), m_staff), id); }
    // Details prefix → id → member, when it is an object; none otherwise.
    std::optional<QJsonObject> detailMember(const QString &prefix, const QString &id, const QString &member) const;
    // Records "/auth/me" → "user" → "staff_id"; none when it is not a text.
    const std::optional<QString> &ownStaffId() const { return m_ownStaffId; }
    // The signed-in member is an owner or admin, or holds the staff permission.
    bool maySeeStaffAccounts() const { return m_maySeeStaffAccounts; }
    // The organization's "currency_code"; none when it has no text one.
    const std::optional<QString> &currency() const { return m_currency; }
    // The "decimal_places" (an integer from 0 to 9) of the item of lists "/currencies" whose "id"
    // is the currency; none when the copy cannot tell.
    std::optional<int> currencyDecimals() const { return m_currencyDecimals; }
    // The halls a space stands for: the id itself when lists "/halls" holds it, else the
    // "hall_ids" of the combined space of lists "/combined-spaces" with that id; empty otherwise.
    QStringList hallsOfSpace(const QString &spaceId) const;
    // Details hold a map for the prefix.
    bool hasDetails(const QString &prefix) const { return m_details.contains(prefix); }

private:
    static const QJsonObject *find(const QHash<QString, QJsonObject> &map, const QString &id)
    {
        const auto found = map.constFind(id);
        return found == map.constEnd() ? nullptr : &*found;
    }
    // The object items of list `path` by their text "id" (the first of equal ids), made into
    // `kept` on first use.
    const QHash<QString, QJsonObject> &byId(const QString &path,
                                            std::optional<QHash<QString, QJsonObject>> &kept) const;
    void readSession();
    void readOrganization();
    void readSpaces();

    std::optional<QJsonObject> m_organization;
    std::optional<WireZone> m_organizationZone;
    QHash<QString, WireZone> m_venueZones;
    mutable std::optional<QHash<QString, QJsonObject>> m_bookings;
    mutable std::optional<QHash<QString, QJsonObject>> m_customers;
    mutable std::optional<QHash<QString, QJsonObject>> m_staff;
    std::optional<QString> m_ownStaffId;
    bool m_maySeeStaffAccounts = false;
    std::optional<QString> m_currency;
    std::optional<int> m_currencyDecimals;
    QSet<QString> m_hallIds;
    QHash<QString, QStringList> m_combinedHalls;

    bool m_empty = true;
    QHash<QString, QJsonValue> m_records;
    QHash<QString, QHash<QString, QJsonValue>> m_details;
    // Indexed on first use (`list`): the paths whose lookups are made.
    mutable QHash<QString, List> m_lists;
    mutable QSet<QString> m_indexed;
    QHash<QString, QJsonObject> m_byVenue;
};

class SnapshotAnswers final : public OfflineAnswers {
public:
    // The most answers the seen answers keep; the oldest go first.
    static constexpr qsizetype seenLimit = 300;

    SnapshotAnswers();
    ~SnapshotAnswers() override;

    std::optional<QJsonObject> answer(const HttpRequest &request) override;
    void remember(const HttpRequest &request, const QJsonValue &body) override;

    // The copy becomes the copy in use; gives it back. Called by the synchroniser.
    const OfflineCopy &use(OfflineCopy copy);
    // Called after an answer was remembered: the synchroniser's `seenChanged`.
    void setSeenChanged(std::function<void()> seenChanged) { m_seenChanged = std::move(seenChanged); }

    const OfflineCopy &copy() const { return m_copy; }

    // The id of the user the snapshot was made for: records "/auth/me" → "user" → "id" (text).
    static std::optional<QString> userOf(const QJsonObject &snapshot);

    // The snapshot's own answer to `read`, before the seen answers; none when it cannot give one.
    std::optional<QJsonObject> fromSnapshot(const SnapshotRead &read) const;

    // Whether the view in use has every lookup made (see `use`).
    bool isIndexed() const;

private:
    // `fromSnapshot(read)` gives an answer; a list page is told from its query without working
    // it out when its rule can tell.
    bool snapshotGives(const SnapshotRead &read) const;
    // Makes a view of the copy in use with every lookup made, on a worker thread, and puts it in
    // use when done, unless another copy came meanwhile.
    void indexAside(quint64 generation);

    // The view of the copy in use, shared with the worker making its lookups, which finds it
    // gone when these answers went first. The answers may be used from any one thread at a time
    // (the stored copy is loaded on a worker); the worker hands its view over under the lock.
    struct InUse {
        mutable std::mutex lock;
        std::shared_ptr<const SnapshotView> view;
        bool indexed = false;
        quint64 generation = 0; // one more with each copy put in use
    };
    std::shared_ptr<const SnapshotView> view() const;

    OfflineCopy m_copy;
    std::shared_ptr<InUse> m_inUse;
    std::function<void()> m_seenChanged;
};

} // namespace velmora
