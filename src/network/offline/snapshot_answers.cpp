/*
 * Answers reads from a stored snapshot without the backend, and keeps server answers that the
 * snapshot cannot give. A request is first reduced to a `SnapshotRead`, whose normalised path,
 * sorted query and language form its key. `SnapshotView` unpacks the snapshot's JSON into lookups,
 * and `SnapshotAnswers` tries records, details, per-venue answers, the calendar and lists in that
 * order before it turns to remembered answers. A new copy is in use at once with lookups made on
 * demand, while a pool thread prepares a fully indexed view that replaces it unless a newer copy
 * has come.
 */
#include "network/offline/snapshot_answers.h"

#include "core/uri_component.h"
#include "network/offline/snapshot_lists.h"

#include <QThreadPool>
#include <QUrlQuery>

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora {

namespace snapshot_answers_detail {

const QString recordsMember = QStringLiteral("records");
const QString detailsMember = QStringLiteral("details");
const QString listsMember = QStringLiteral("lists");
const QString byVenueMember = QStringLiteral("by_venue");
// Left out of every read's query, so requests that differ only in this parameter share one key and
// one answer.
const QString regionParameter = QStringLiteral("forceFunctionRegion");
const QString venueParameter = QStringLiteral("venue_id");
const QString snapshotPath = QStringLiteral("/offline/snapshot");
const QString languageHeader = QStringLiteral("Accept-Language");

// The paths whose one item is read at prefix + "/" + id, in the order they are tried.
const std::array<QString, 15> detailPrefixes{
    QStringLiteral("/venues"),         QStringLiteral("/halls"),          QStringLiteral("/combined-spaces"),
    QStringLiteral("/catalog-items"),  QStringLiteral("/customers"),      QStringLiteral("/bookings"),
    QStringLiteral("/booking-requests"), QStringLiteral("/booking-links"), QStringLiteral("/invoices"),
    QStringLiteral("/contracts"),      QStringLiteral("/staff"),          QStringLiteral("/payslips"),
    QStringLiteral("/resources"),      QStringLiteral("/inventory/items"), QStringLiteral("/me/payslips"),
};

// The escapes become bytes first and are read as UTF-8 afterwards, so a character written as
// several escapes, such as %C3%A9, comes out whole.
QString decoded(QStringView encoded)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.toUtf8()));
}

// The path written with each segment percent-encoded the one way, whatever escapes it came with.
QString normalisedPath(QStringView path)
{
    QString out;
    out.reserve(path.size() + 8);
    bool first = true;
    // Splitting comes before decoding, so a slash written as %2F stays part of its segment instead
    // of becoming a border between two.
    for (QStringView segment : path.split(QLatin1Char('/'))) {
        if (!first)
            out += QLatin1Char('/');
        first = false;
        if (segment.contains(QLatin1Char('%')))
            out += encodeUriComponent(decoded(segment));
        else
            out += encodeUriComponent(segment.toString());
    }
    // A path given without its leading slash becomes the same read as one given with it, and
    // matches the snapshot's paths, which are compared with the slash.
    if (!out.startsWith(QLatin1Char('/')))
        out.prepend(QLatin1Char('/'));
    return out;
}

// Reads the copy neither answers nor keeps: answers that are not JSON (files), the snapshot
// itself, and the public booking pages, which belong to whoever holds the link rather than to the
// member.
bool outOfReach(const HttpRequest &request)
{
    if (request.responseType != ResponseType::json || request.path == snapshotPath)
        return true;
    // Three separate tests are needed because a plain test for the prefix "/book" would also take
    // in "/bookings", "/booking-requests" and "/booking-links", which the copy does answer.
    return request.path == QLatin1String("/book") || request.path.startsWith(QLatin1String("/book/"))
        || request.path.startsWith(QLatin1String("/book?"));
}

} // namespace snapshot_answers_detail

using namespace snapshot_answers_detail;

// ---------------------------------------------------------------------------------------------
// SnapshotRead

SnapshotRead SnapshotRead::of(const HttpRequest &request)
{
    SnapshotRead read;
    QStringView path = request.path;
    // A query written into the path itself counts like the request's own.
    const qsizetype mark = path.indexOf(QLatin1Char('?'));
    if (mark >= 0) {
        const QUrlQuery inPath(path.mid(mark + 1).toString());
        // Decoded in full because `key` encodes names and values itself; a part still encoded here
        // would be escaped twice there.
        for (const auto &[name, value] : inPath.queryItems(QUrl::FullyDecoded)) {
            if (name != regionParameter)
                read.query.append({name, value});
        }
        path = path.left(mark);
    }
    read.path = normalisedPath(path);
    for (const auto &entry : request.query) {
        if (entry.first != regionParameter)
            read.query.append(entry);
    }
    // Sorted by name alone: b=2&a=1 and a=1&b=2 become the same read. The sort is stable, so the
    // values of a repeated name keep the order they came in, which may matter to the answer.
    std::stable_sort(read.query.begin(), read.query.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    read.language = request.headers.value(languageHeader).value_or(QString());
    return read;
}

// Builds the text under which an answer is remembered and found again. The path "/customers" with
// page=2 and q=x, asked for in the language de, gives "/customers?page=2&q=x#de". Encoding the
// parts keeps a separator inside a value from being taken for a real one. Changing this format
// makes answers stored under the earlier form unreachable.
QString SnapshotRead::key() const
{
    QString key = path;
    QLatin1Char separator('?');
    for (const auto &[name, value] : query) {
        key += separator;
        separator = QLatin1Char('&');
        key += encodeUriComponent(name);
        key += QLatin1Char('=');
        key += encodeUriComponent(value);
    }
    if (!language.isEmpty()) {
        key += QLatin1Char('#');
        key += encodeUriComponent(language);
    }
    return key;
}

std::optional<std::pair<QString, QString>> SnapshotRead::parent() const
{
    for (const QString &prefix : detailPrefixes) {
        // The character after the prefix must be a slash with something behind it: "/bookings/42"
        // passes, while "/bookings/" and "/bookings-old/42" do not.
        if (path.size() <= prefix.size() + 1 || !path.startsWith(prefix) || path.at(prefix.size()) != QLatin1Char('/'))
            continue;
        const QStringView rest = QStringView(path).mid(prefix.size() + 1);
        // Deeper paths such as "/bookings/42/notes" are not one item of the list, so they get no
        // parent here.
        if (rest.contains(QLatin1Char('/')))
            continue;
        // The path was encoded by `normalisedPath`, but details and list items are looked up by
        // the plain id, so the id is decoded again.
        return std::pair{prefix, decoded(rest)};
    }
    return std::nullopt;
}

// For a repeated name the first value wins, and values written into the path come before those of
// the request's own query.
std::optional<QString> SnapshotRead::value(const QString &name) const
{
    for (const auto &entry : query) {
        if (entry.first == name)
            return entry.second;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// SnapshotView

SnapshotView::SnapshotView(const QJsonObject &snapshot) : m_empty(snapshot.isEmpty())
{
    // `toObject` gives an empty object for a missing member or one of another kind, so an
    // incomplete snapshot leads to empty lookups rather than a failure.
    const QJsonObject records = snapshot.value(recordsMember).toObject();
    for (auto it = records.begin(); it != records.end(); ++it) {
        // A null record counts as absent, so that finding a record always means there is data to
        // answer with.
        if (!it.value().isNull() && !it.value().isUndefined())
            m_records.insert(it.key(), it.value());
    }

    const QJsonObject details = snapshot.value(detailsMember).toObject();
    for (auto it = details.begin(); it != details.end(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject byId = it.value().toObject();
        QHash<QString, QJsonValue> &into = m_details[it.key()];
        into.reserve(byId.size());
        for (auto item = byId.begin(); item != byId.end(); ++item) {
            if (!item.value().isNull() && !item.value().isUndefined())
                into.insert(item.key(), item.value());
        }
    }

    const QJsonObject lists = snapshot.value(listsMember).toObject();
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QJsonValue items = entry.value(QStringLiteral("items"));
        // A list without its items cannot answer anything exactly.
        if (!items.isArray())
            continue;
        List list;
        list.items = items.toArray();
        list.key = entry.value(QStringLiteral("key"));
        // `one` names the member under which a single item is handed out. Without it `list` makes
        // no id lookup, and the list cannot answer a read of one item.
        const QJsonValue one = entry.value(QStringLiteral("one"));
        if (one.isString())
            list.one = one.toString();
        m_lists.insert(it.key(), std::move(list));
    }

    const QJsonObject byVenue = snapshot.value(byVenueMember).toObject();
    for (auto it = byVenue.begin(); it != byVenue.end(); ++it) {
        if (it.value().isObject())
            m_byVenue.insert(it.key(), it.value().toObject());
    }

    // These three read through `record` and `list`, so they must come after the records and lists
    // are filled. The lists they read get their lookups here already, during construction.
    readSession();
    readOrganization();
    readSpaces();
}

// Makes ahead of time the lookups that `list` and `byId` otherwise make at first use. Although
// const, it fills the view's caches without a lock, so no other thread may read the same view
// until it is done; `indexAside` publishes its view only afterwards.
void SnapshotView::indexAll() const
{
    const QStringList paths = m_lists.keys();
    for (const QString &path : paths)
        list(path);
    byId(QStringLiteral("/bookings"), m_bookings);
    byId(QStringLiteral("/customers"), m_customers);
    byId(QStringLiteral("/staff"), m_staff);
}

const QHash<QString, QJsonObject> &SnapshotView::byId(const QString &path,
                                                        std::optional<QHash<QString, QJsonObject>> &kept) const
{
    if (kept)
        return *kept;
    // Set before the list is looked for, so a snapshot without that list yields an empty lookup
    // that is kept too, and the search is not repeated.
    kept.emplace();
    const auto found = m_lists.constFind(path);
    if (found == m_lists.constEnd())
        return *kept;
    kept->reserve(found->items.size());
    for (const QJsonValue &item : found->items) {
        const QJsonObject object = item.toObject();
        const QJsonValue id = object.value(QStringLiteral("id"));
        // Items whose id is not text are left out, and of two items with the same id the first one
        // stays.
        if (id.isString() && !kept->contains(id.toString()))
            kept->insert(id.toString(), object);
    }
    return *kept;
}

void SnapshotView::readSession()
{
    const QJsonValue *me = record(QStringLiteral("/auth/me"));
    if (!me || !me->isObject())
        return;
    const QJsonObject session = me->toObject();
    const QJsonObject user = session.value(QStringLiteral("user")).toObject();
    const QJsonValue staffId = user.value(QStringLiteral("staff_id"));
    if (staffId.isString())
        m_ownStaffId = staffId.toString();
    // Lookup ids: the roles owner 0 and admin 1, the staff permission 11.
    const QJsonValue roleId = user.value(QStringLiteral("role")).toObject().value(QStringLiteral("id"));
    if (roleId.isDouble() && (roleId.toDouble() == 0 || roleId.toDouble() == 1))
        m_maySeeStaffAccounts = true;
    for (const QJsonValue &permission : session.value(QStringLiteral("permissions")).toArray()) {
        const QJsonValue id = permission.toObject().value(QStringLiteral("id"));
        if (id.isDouble() && id.toDouble() == 11)
            m_maySeeStaffAccounts = true;
    }
}

void SnapshotView::readOrganization()
{
    const QJsonValue *settings = record(QStringLiteral("/settings/organization"));
    if (!settings)
        return;
    const QJsonValue organization = settings->toObject().value(QStringLiteral("organization"));
    if (!organization.isObject())
        return;
    m_organization = organization.toObject();
    // A name that is not text is handed on as no name at all, which keeps it apart from an empty
    // text.
    const auto zoneNamed = [](const QJsonValue &name) {
        return WireZone::named(name.isString() ? std::optional<QString>(name.toString()) : std::nullopt);
    };
    m_organizationZone = zoneNamed(m_organization->value(QStringLiteral("timezone")));
    const QJsonValue currency = m_organization->value(QStringLiteral("currency_code"));
    if (currency.isString()) {
        m_currency = currency.toString();
        if (const List *currencies = list(QStringLiteral("/currencies"))) {
            for (const QJsonValue &item : currencies->items) {
                const QJsonObject entry = item.toObject();
                if (entry.value(QStringLiteral("id")) != currency)
                    continue;
                // Only a whole number of places the sums can be scaled by exactly.
                const QJsonValue places = entry.value(QStringLiteral("decimal_places"));
                // A missing or non-numeric value becomes -1 and fails the range test. So 2 is
                // taken, while 2.5 and 12 leave `m_currencyDecimals` as it was.
                const double count = places.toDouble(-1);
                if (places.isDouble() && count >= 0 && count <= 9 && std::trunc(count) == count)
                    m_currencyDecimals = int(count);
                // The first entry with the currency's id decides, even when its number of places
                // could not be used.
                break;
            }
        }
    }
    if (const List *venues = list(QStringLiteral("/venues"))) {
        for (const QJsonValue &item : venues->items) {
            const QJsonObject venue = item.toObject();
            const QJsonValue id = venue.value(QStringLiteral("id"));
            const QJsonValue zone = venue.value(QStringLiteral("timezone"));
            // A venue without a zone name of its own is left out on purpose: `venueZone` then
            // finds no entry and falls back to the organization's zone.
            if (id.isString() && zone.isString() && !zone.toString().isEmpty() && !m_venueZones.contains(id.toString()))
                m_venueZones.insert(id.toString(), zoneNamed(zone));
        }
    }
}

void SnapshotView::readSpaces()
{
    if (const List *halls = list(QStringLiteral("/halls"))) {
        for (const QJsonValue &item : halls->items) {
            const QJsonValue id = item.toObject().value(QStringLiteral("id"));
            if (id.isString())
                m_hallIds.insert(id.toString());
        }
    }
    if (const List *spaces = list(QStringLiteral("/combined-spaces"))) {
        for (const QJsonValue &item : spaces->items) {
            const QJsonObject space = item.toObject();
            const QJsonValue id = space.value(QStringLiteral("id"));
            // The first of several spaces with the same id stays, matching how the id lookups
            // treat duplicates.
            if (!id.isString() || m_combinedHalls.contains(id.toString()))
                continue;
            QStringList halls;
            for (const QJsonValue &hall : space.value(QStringLiteral("hall_ids")).toArray()) {
                if (hall.isString())
                    halls.append(hall.toString());
            }
            m_combinedHalls.insert(id.toString(), halls);
        }
    }
}

// A hall stands for itself and a combined space for its halls: with hall_ids h1 and h2 the space
// gives both, while the id h1 gives just h1. An id that is neither gives an empty list.
QStringList SnapshotView::hallsOfSpace(const QString &spaceId) const
{
    if (m_hallIds.contains(spaceId))
        return {spaceId};
    return m_combinedHalls.value(spaceId);
}

// None means the snapshot held no usable organization, so there is no zone to fall back on; even a
// venue with its own zone gets none then.
std::optional<WireZone> SnapshotView::venueZone(const QString &venueId) const
{
    if (!m_organizationZone)
        return std::nullopt;
    return m_venueZones.value(venueId, *m_organizationZone);
}

// The two levels of optional say different things. An empty outer value means the day cannot be
// told: no organization zone, a value that is not text, or text that does not parse. An empty
// inner value means there is no instant, because the field is null or missing. Callers must keep
// the two apart.
std::optional<std::optional<QString>> SnapshotView::organizationDay(const QJsonValue &instant) const
{
    if (!m_organizationZone)
        return std::nullopt;
    if (instant.isNull() || instant.isUndefined())
        return std::optional<QString>();
    if (!instant.isString())
        return std::nullopt;
    const std::optional<QDateTime> parsed = parseInstant(instant.toString());
    if (!parsed)
        return std::nullopt;
    // The day is taken in the organization's zone, not in UTC: 23:30 UTC already falls on the next
    // day in a zone two hours ahead.
    const QDate day = m_organizationZone->day(*parsed);
    // A list filtered by days reads this for every item (twice with a range): the digits are put
    // in place directly rather than through a format, for the years four digits write.
    if (day.isValid() && day.year() >= 0 && day.year() <= 9999) {
        char text[] = "0000-00-00";
        // Writes the digits from the last to the first and fills up with zeros: `put(5, 2, 7)`
        // sets position 6 to 7 and position 5 to 0, giving "07".
        const auto put = [&text](int at, int width, int value) {
            for (int i = at + width - 1; i >= at; --i, value /= 10)
                text[i] = char('0' + value % 10);
        };
        put(0, 4, day.year());
        put(5, 2, day.month());
        put(8, 2, day.day());
        return std::optional<QString>(QString::fromLatin1(text, 10));
    }
    return std::optional<QString>(day.toString(QStringLiteral("yyyy-MM-dd")));
}

// Gives none both when the detail is absent and when the member is missing or not an object, so
// callers cannot tell these apart.
std::optional<QJsonObject> SnapshotView::detailMember(const QString &prefix, const QString &id,
                                                      const QString &member) const
{
    const QJsonValue *data = detail(prefix, id);
    if (!data)
        return std::nullopt;
    const QJsonValue value = data->toObject().value(member);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

// The pointer leads into the view's own storage, so a caller must hold the view for as long as it
// uses the result. The same goes for `detail`, `list` and `byVenue`.
const QJsonValue *SnapshotView::record(const QString &path) const
{
    const auto found = m_records.constFind(path);
    return found == m_records.constEnd() ? nullptr : &*found;
}

const QJsonValue *SnapshotView::detail(const QString &prefix, const QString &id) const
{
    const auto details = m_details.constFind(prefix);
    if (details == m_details.constEnd())
        return nullptr;
    const auto found = details->constFind(id);
    return found == details->constEnd() ? nullptr : &*found;
}

const SnapshotView::List *SnapshotView::list(const QString &path) const
{
    const auto found = m_lists.find(path);
    if (found == m_lists.end())
        return nullptr;
    // The first read of a list makes its lookups in place and marks the path as done, so later
    // reads pay nothing. This changes the view inside a const method.
    if (!m_indexed.contains(path)) {
        List &list = *found;
        if (list.one) {
            // The lookup holds positions in `items` rather than copies, so the items must keep
            // their order once it is made.
            list.byId.reserve(list.items.size());
            for (qsizetype i = 0; i < list.items.size(); ++i) {
                // Ids are compared as stored: a numeric id never equals a text.
                const QJsonValue id = list.items.at(i).toObject().value(QStringLiteral("id"));
                if (id.isString() && !list.byId.contains(id.toString()))
                    list.byId.insert(id.toString(), i);
            }
        }
        SnapshotLists::index(path, list);
        m_indexed.insert(path);
    }
    return &*found;
}

const QJsonObject *SnapshotView::byVenue(const QString &path) const
{
    const auto found = m_byVenue.constFind(path);
    return found == m_byVenue.constEnd() ? nullptr : &*found;
}

// ---------------------------------------------------------------------------------------------
// SnapshotAnswers

SnapshotAnswers::SnapshotAnswers() : m_inUse(std::make_shared<InUse>())
{
    // An empty view is there from the start because `fromSnapshot` uses the view without a null
    // check. It has nothing to index, so it counts as indexed.
    m_inUse->view = std::make_shared<SnapshotView>();
    m_inUse->indexed = true;
}

SnapshotAnswers::~SnapshotAnswers() = default;

const OfflineCopy &SnapshotAnswers::use(OfflineCopy copy)
{
    m_copy = std::move(copy);
    // `remember` stores into `seen` without testing it, so a copy that arrives without one is
    // given an empty one here.
    if (!m_copy.seen)
        m_copy.seen = std::make_shared<SeenAnswers>();
    // In use at once, each list's lookups made when it is first read; a view with all of them
    // made replaces it shortly. At a large business the lookups of one list take tens of
    // milliseconds, which fell on whatever first read the list after every new copy (a page's
    // first answer, kept for offline use, is checked against the copy).
    auto view = std::make_shared<const SnapshotView>(m_copy.snapshot);
    // Asked before the move below, which leaves `view` null. An empty snapshot needs no worker.
    const bool indexed = view->isEmpty();
    quint64 generation = 0;
    {
        const std::lock_guard<std::mutex> held(m_inUse->lock);
        m_inUse->view = std::move(view);
        m_inUse->indexed = indexed;
        // Raised under the same lock that changes the view, so a worker started for an earlier
        // copy is sure to find a different number.
        generation = ++m_inUse->generation;
    }
    if (!indexed)
        indexAside(generation);
    return m_copy;
}

// The worker holds the state weakly and the snapshot by value, so it neither keeps these answers
// alive nor touches them once they are gone. It builds and indexes before taking the lock, so
// readers are held up only for the exchange.
void SnapshotAnswers::indexAside(quint64 generation)
{
    // The worker reads its own view of the same (shared, unchanged) snapshot.
    QThreadPool::globalInstance()->start(
        [inUse = std::weak_ptr<InUse>(m_inUse), snapshot = m_copy.snapshot, generation] {
            auto view = std::make_shared<SnapshotView>(snapshot);
            view->indexAll();
            const std::shared_ptr<InUse> still = inUse.lock();
            if (!still)
                return; // these answers went
            const std::lock_guard<std::mutex> held(still->lock);
            // If copy 1 is still being indexed when copy 2 comes, the number is 2 while this
            // worker carries 1, and its outdated view is dropped.
            if (still->generation != generation)
                return; // another copy came meanwhile
            still->view = std::move(view);
            still->indexed = true;
        });
}

// Hands out a shared pointer taken under the lock, so a reader keeps its view intact even if `use`
// or the worker replaces it meanwhile.
std::shared_ptr<const SnapshotView> SnapshotAnswers::view() const
{
    const std::lock_guard<std::mutex> held(m_inUse->lock);
    return m_inUse->view;
}

bool SnapshotAnswers::isIndexed() const
{
    const std::lock_guard<std::mutex> held(m_inUse->lock);
    return m_inUse->indexed;
}

std::optional<QJsonObject> SnapshotAnswers::fromSnapshot(const SnapshotRead &read) const
{
    const std::shared_ptr<const SnapshotView> inUse = view();
    const SnapshotView &view = *inUse;
    if (view.isEmpty())
        return std::nullopt;

    // A record is one fixed answer, so it serves only a read without parameters; with a query the
    // search goes on below.
    if (read.query.isEmpty()) {
        if (const QJsonValue *record = view.record(read.path))
            return snapshotEnvelope(*record);
    }

    if (const std::optional<std::pair<QString, QString>> parent = read.parent()) {
        // The stored detail cannot show what parameters would change in it, so such a read gets no
        // snapshot answer.
        if (!read.query.isEmpty())
            return std::nullopt;
        const auto &[prefix, id] = *parent;
        if (const QJsonValue *detail = view.detail(prefix, id))
            return snapshotEnvelope(*detail);
        // Without a stored detail, the item from the list serves, wrapped under the list's `one`
        // name: with "hall" the data becomes an object whose member "hall" is the item.
        if (const SnapshotView::List *list = view.list(prefix); list && list->one) {
            const auto found = list->byId.constFind(id);
            if (found != list->byId.constEnd())
                return snapshotEnvelope(QJsonObject{{*list->one, list->items.at(*found)}});
        }
        return std::nullopt;
    }

    if (const QJsonObject *venues = view.byVenue(read.path)) {
        // These answers are stored per venue id, so exactly one parameter, the venue, is accepted.
        // The region parameter was dropped earlier and does not count.
        if (read.query.size() != 1 || read.query.first().first != venueParameter)
            return std::nullopt;
        const QJsonValue data = venues->value(read.query.first().second);
        if (data.isNull() || data.isUndefined())
            return std::nullopt;
        return snapshotEnvelope(data);
    }

    if (read.path == QLatin1String("/calendar"))
        return SnapshotLists().calendar(read.query, view);
    if (const SnapshotView::List *list = view.list(read.path))
        return SnapshotLists().answer(read.path, *list, read.query, view);
    return std::nullopt;
}

// Tells whether `fromSnapshot` would answer, without building a list page where that can be
// avoided. Its conditions must follow the order there; a new kind of answer added to one belongs
// in the other.
bool SnapshotAnswers::snapshotGives(const SnapshotRead &read) const
{
    const std::shared_ptr<const SnapshotView> inUse = view();
    const SnapshotView &view = *inUse;
    // Records, details and per-venue answers are lookups either way; only a list page, taken in
    // the same order as `fromSnapshot` takes it, would be worked out whole.
    const bool listPage = !view.isEmpty() && !(read.query.isEmpty() && view.record(read.path)) && !read.parent()
        && !view.byVenue(read.path) && read.path != QLatin1String("/calendar");
    if (const SnapshotView::List *list = listPage ? view.list(read.path) : nullptr) {
        // No value leaves the question open, and the answer is then worked out in full below just
        // to see whether there is one.
        if (const std::optional<bool> gives = SnapshotLists().gives(read.path, *list, read.query, view))
            return *gives;
    }
    return fromSnapshot(read).has_value();
}

std::optional<QJsonObject> SnapshotAnswers::answer(const HttpRequest &request)
{
    if (outOfReach(request))
        return std::nullopt;
    const SnapshotRead read = SnapshotRead::of(request);
    if (std::optional<QJsonObject> answered = fromSnapshot(read))
        return answered;
    if (!m_copy.seen)
        return std::nullopt;
    // Remembered bodies were stored whole as the server sent them, so they go back without the
    // envelope that snapshot data needs.
    if (const QJsonObject *seen = m_copy.seen->find(read.key()))
        return *seen;
    return std::nullopt;
}

void SnapshotAnswers::remember(const HttpRequest &request, const QJsonValue &body)
{
    if (!body.isObject() || outOfReach(request))
        return;
    const SnapshotRead read = SnapshotRead::of(request);
    // What the snapshot gives is never kept twice.
    if (snapshotGives(read))
        return;
    m_copy.seen->put(read.key(), body.toObject());
    // A loop rather than a single removal, so a copy that arrives with more than `seenLimit`
    // answers shrinks to the limit at the next one remembered.
    while (m_copy.seen->size() > seenLimit)
        m_copy.seen->dropOldest();
    // Reached only after something was stored; refused bodies and reads the snapshot gives cause
    // no call.
    if (m_seenChanged)
        m_seenChanged();
}

std::optional<QString> SnapshotAnswers::userOf(const QJsonObject &snapshot)
{
    // Each step yields an empty object when its member is missing, so a gap at any level ends in
    // an id that is not text, and so in none. Reading the raw JSON lets a copy's user be found
    // without building a view.
    const QJsonValue id = snapshot.value(recordsMember)
                              .toObject()
                              .value(QStringLiteral("/auth/me"))
                              .toObject()
                              .value(QStringLiteral("user"))
                              .toObject()
                              .value(QStringLiteral("id"));
    if (!id.isString())
        return std::nullopt;
    return id.toString();
}

} // namespace velmora
