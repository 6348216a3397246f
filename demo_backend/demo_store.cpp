/*
 * Holds the demo data as lists of JSON records that are parsed from built-in files, dated against
 * the store's day and changed in memory. `DemoRecords` filters by organization and passes its
 * reads and writes on to the store. Each write raises the collection's counts, and an index of ids
 * or field values is trusted only while the count it was made at is still the current one. Single
 * inserts and replacements are also logged, so derived data can catch up without a full rebuild. A
 * new way of writing must therefore raise the counts and either log the write or restart the log.
 */
#include "demo_backend/demo_store.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

#include <stdexcept>

namespace velmora::demo {

namespace {

QJsonValue parseDemoData(const QString &fileName)
{
    QFile file(QStringLiteral(":/demo_backend/data/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Demo data file missing: " + fileName).toStdString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(
            ("Demo data file " + fileName + " is not valid JSON: " + error.errorString()).toStdString());
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

} // namespace

QJsonValue readDemoData(const QString &fileName)
{
    // The files are built into the program and never change, and some are read on every request
    // (the lookup lists behind each "who am I" answer): each is parsed once. Callers get a shared
    // copy that detaches if they change it.
    static QMutex mutex;
    static QHash<QString, QJsonValue> parsed;
    // Held while parsing too, so threads asking for the same file parse it once. A file that
    // throws is not stored, and the next call tries it again.
    const QMutexLocker lock(&mutex);
    const auto found = parsed.constFind(fileName);
    if (found != parsed.constEnd())
        return *found;
    QJsonValue value = parseDemoData(fileName);
    parsed.insert(fileName, value);
    return value;
}

QTimeZone demoZone()
{
    return QTimeZone(QByteArrayLiteral("Asia/Riyadh"));
}

namespace {

// Captures are the unit, the sign, the number, the hour and the minute. With today 2024-03-10,
// "@today+3 18:30" is 18:30 on 13 March in Riyadh (UTC+3) and gives "2024-03-13T15:30:00.000Z".
QString resolveDate(const QString &text, QDate today)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^@(today|month)(?:([+-])(\d+))?(?: (\d{2}):(\d{2}))?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    // A month takes no time of day: "@month 18:30" fits the pattern but is refused here.
    if (!match.hasMatch() || (match.captured(1) == QLatin1String("month") && match.hasCaptured(4)))
        throw std::runtime_error(("Demo data has an unreadable relative date: " + text).toStdString());
    const int offset = match.hasCaptured(3)
        ? (match.captured(2) == QLatin1String("-") ? -1 : 1) * match.captured(3).toInt()
        : 0;
    // `addMonths` falls back to the last day of a shorter month, so "@month-1" on 31 March gives
    // February and skips none.
    if (match.captured(1) == QLatin1String("month"))
        return today.addMonths(offset).toString(QStringLiteral("yyyy-MM"));
    const QDate day = today.addDays(offset);
    if (!match.hasCaptured(4))
        return day.toString(Qt::ISODate);
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt());
    return QDateTime(day, time, demoZone()).toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// The id as text whether the file wrote a number or a string: 7 and "7" are the same record. A
// record without an id gives an empty text, which `insert` takes as the sign to number it.
QString idOf(const QJsonObject &record)
{
    const QJsonValue id = record.value(QStringLiteral("id"));
    return id.isDouble() ? QString::number(id.toInteger()) : id.toString();
}
} // namespace

QJsonValue resolveDemoDates(const QJsonValue &value, QDate today)
{
    if (value.isString()) {
        const QString text = value.toString();
        const bool relative = text.startsWith(QLatin1String("@today")) || text.startsWith(QLatin1String("@month"));
        return relative ? QJsonValue(resolveDate(text, today)) : value;
    }
    if (value.isArray()) {
        // A copy that detaches when written, here and for objects below: the parsed file kept by
        // `readDemoData` keeps its relative texts and can be resolved again for another day.
        QJsonArray items = value.toArray();
        for (qsizetype i = 0; i < items.size(); ++i)
            items[i] = resolveDemoDates(items.at(i), today);
        return items;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = resolveDemoDates(it.value(), today);
        return object;
    }
    return value;
}

const QList<QJsonObject> &DemoStore::read(const QString &name)
{
    auto it = m_collections.find(name);
    if (it != m_collections.end())
        return it->second;
    QList<QJsonObject> records;
    if (QFile::exists(QStringLiteral(":/demo_backend/data/") + name + QStringLiteral(".json"))) {
        const QJsonValue data = readDemoData(name + QStringLiteral(".json"));
        if (!data.isArray())
            throw std::runtime_error(("Demo data file " + name + ".json must hold a list.").toStdString());
        for (const QJsonValue &item : data.toArray()) {
            if (!item.isObject())
                throw std::runtime_error(("Demo data file " + name + ".json must hold objects.").toStdString());
            records.append(resolveDemoDates(item, m_today).toObject());
        }
    }
    // Stored even when no file exists, so an empty collection is looked for once. If anything
    // above throws, nothing is stored and the next read starts over.
    return m_collections.emplace(name, std::move(records)).first->second;
}

void DemoStore::countChange(const QString &name)
{
    Changes &changes = m_changes[name];
    ++changes.shape;
    ++changes.content;
    ++m_changeCount;
    // Not a write of one record: what was derived before it is made again.
    m_writeLogs[name] = WriteLog{changes.content, {}};
}

bool DemoStore::markMade(const QString &part)
{
    if (m_made.contains(part))
        return false;
    m_made.insert(part);
    return true;
}

// `first` counts only while the sequence is new: with 100 the first call gives 100 and the next
// 101, whatever `first` it passes.
int DemoStore::take(const QString &sequence, int first)
{
    auto next = m_sequences.find(sequence);
    if (next == m_sequences.end())
        next = m_sequences.insert(sequence, first);
    return (*next)++;
}

bool DemoStore::sameChangesAs(const DemoStore &other) const
{
    // The cheap comparisons come first. Equal sizes here, with each name then found in the other
    // store, prove that both changed the same collections.
    if (m_today != other.m_today || m_changeCount != other.m_changeCount || !m_changing.isEmpty()
        || !other.m_changing.isEmpty() || m_nextId != other.m_nextId || m_sequences != other.m_sequences
        || m_made != other.m_made || m_owners != other.m_owners || m_changes.size() != other.m_changes.size())
        return false;
    for (auto changes = m_changes.cbegin(); changes != m_changes.cend(); ++changes) {
        const auto theirs = other.m_changes.constFind(changes.key());
        if (theirs == other.m_changes.cend() || theirs->shape != changes->shape || theirs->content != changes->content)
            return false;
        // Changed in both the same number of times: compare what the changes left.
        const auto mine = m_collections.find(changes.key());
        const auto its = other.m_collections.find(changes.key());
        // A list read in one store and not in the other is a difference, though the counts agree.
        if ((mine == m_collections.end()) != (its == other.m_collections.end()))
            return false;
        if (mine != m_collections.end() && mine->second != its->second)
            return false;
    }
    return true;
}

void DemoStore::takeSeeded(const DemoStore &seeded)
{
    // Into the lists already there: a reference to one of them stays valid.
    for (const auto &[name, records] : seeded.m_collections)
        m_collections[name] = records;
    // Counts, logs and indexes are taken together: an index is judged by its count alone, so old
    // counts beside new indexes could make a stale one look current. The day is not taken, as
    // `sameChangesAs` requires it to be equal.
    m_changes = seeded.m_changes;
    m_writeLogs = seeded.m_writeLogs;
    m_changeCount = seeded.m_changeCount;
    m_positions = seeded.m_positions;
    m_groupings = seeded.m_groupings;
    m_owners = seeded.m_owners;
    m_nextId = seeded.m_nextId;
    m_sequences = seeded.m_sequences;
    m_made = seeded.m_made;
}

// Call it after raising the content count: `from` plus the number of writes must equal that count,
// which is what `writesSince` calculates with. Dropping the oldest write therefore moves `from` up
// by one.
void DemoStore::logWrite(const QString &name, RecordWrite::Kind kind, const QString &id)
{
    WriteLog &log = m_writeLogs[name];
    log.writes.append(RecordWrite{kind, id});
    if (log.writes.size() > keptWrites) {
        log.writes.removeFirst();
        ++log.from;
    }
}

std::optional<QList<DemoStore::RecordWrite>> DemoStore::writesSince(const QString &name, quint64 changes) const
{
    const quint64 now = changesOf(name);
    const auto log = m_writeLogs.constFind(name);
    const quint64 from = log == m_writeLogs.cend() ? 0 : log->from;
    // With `from` 5 and three writes the count is 8: asking from 6 skips one and gives the last
    // two, asking from 8 gives an empty list, and 4 or 9 gives none.
    if (changes < from || changes > now)
        return std::nullopt;
    if (log == m_writeLogs.cend())
        return QList<RecordWrite>();
    return log->writes.mid(qsizetype(changes - from));
}

void DemoStore::change(const QString &name, const std::function<void(QList<QJsonObject> &)> &change)
{
    // Seeds the collection if needed, so that `at` below finds it.
    read(name);
    // A count and not a flag: when a change nested in another of the same collection ends, lookups
    // must go on scanning until the outer one ends too.
    ++m_changing[name];
    // Counted however `change` ends: the indexes made before it are made again when next used.
    const auto done = qScopeGuard([&] {
        if (--m_changing[name] == 0)
            m_changing.remove(name);
        countChange(name);
    });
    change(m_collections.at(name));
}

std::optional<qsizetype> DemoStore::positionOf(const QString &name, const QString &id)
{
    const QList<QJsonObject> &records = read(name);
    // The counts do not rise until the change is done, so an index would look current although the
    // list has already moved on.
    if (m_changing.contains(name)) {
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (idOf(records.at(i)) == id)
                return i;
        }
        return std::nullopt;
    }
    Positions &positions = m_positions[name];
    const quint64 shape = m_changes.value(name).shape;
    // A collection never changed has shape 0, while a new index starts at the highest value, so
    // the first lookup builds it.
    if (positions.shape != shape) {
        positions.at.clear();
        positions.at.reserve(records.size());
        for (qsizetype i = records.size() - 1; i >= 0; --i)  // backwards: the first of equal ids stays
            positions.at.insert(idOf(records.at(i)), i);
        positions.shape = shape;
    }
    const auto at = positions.at.constFind(id);
    if (at == positions.at.cend())
        return std::nullopt;
    return *at;
}

std::optional<QJsonObject> DemoStore::find(const QString &name, const QString &id)
{
    const std::optional<qsizetype> position = positionOf(name, id);
    if (!position)
        return std::nullopt;
    return read(name).at(*position);
}

// Positions come in stored order. Only text fields are compared: a number 5 is not found by "5",
// and a record without the field is not found by an empty value.
QList<qsizetype> DemoStore::positionsWhere(const QString &name, const QString &key, const QString &value)
{
    const QList<QJsonObject> &records = read(name);
    if (m_changing.contains(name)) {
        QList<qsizetype> found;
        for (qsizetype i = 0; i < records.size(); ++i) {
            const QJsonValue field = records.at(i).value(key);
            if (field.isString() && field.toString() == value)
                found.append(i);
        }
        return found;
    }
    Grouping &grouping = m_groupings[name][key];
    const quint64 content = m_changes.value(name).content;
    // Compared by content, not shape: replacing a record keeps its place but may move it to
    // another group.
    if (grouping.content != content) {
        grouping.at.clear();
        for (qsizetype i = 0; i < records.size(); ++i) {
            const QJsonValue field = records.at(i).value(key);
            if (field.isString())
                grouping.at[field.toString()].append(i);
        }
        grouping.content = content;
    }
    return grouping.at.value(value);
}

QJsonObject DemoStore::insert(const QString &name, QJsonObject record, const QString &prefix)
{
    // One counter serves all collections: after "a-1", the next record numbered with prefix "b" is
    // "b-2". A record that brings its own id does not use up a number.
    if (idOf(record).isEmpty())
        record.insert(QStringLiteral("id"), prefix + QLatin1Char('-') + QString::number(m_nextId++));
    read(name);
    QList<QJsonObject> &records = m_collections.at(name);
    records.append(record);
    // An index that was up to date takes the new record; any other is made again when next used.
    Changes &changes = m_changes[name];
    // A copy from before the counts rise; it tells which indexes were current and may take this
    // one record in. Marking an older index as current would hide the changes it missed.
    const Changes before = changes;
    ++changes.shape;
    ++changes.content;
    ++m_changeCount;
    logWrite(name, RecordWrite::Kind::added, idOf(record));
    const qsizetype position = records.size() - 1;
    Positions &positions = m_positions[name];
    if (positions.shape == before.shape) {
        if (!positions.at.contains(idOf(record)))  // the first of equal ids stays
            positions.at.insert(idOf(record), position);
        positions.shape = changes.shape;
    }
    for (auto it = m_groupings[name].begin(); it != m_groupings[name].end(); ++it) {
        // Each field's index is judged on its own, as some may not have been used since an earlier
        // change.
        if (it->content != before.content)
            continue;
        const QJsonValue field = record.value(it.key());
        if (field.isString())
            it->at[field.toString()].append(position);
        it->content = changes.content;
    }
    return record;
}

// Puts the record in the place of the first with its id; later ones with an equal id stay, whereas
// `remove` takes them all.
bool DemoStore::replace(const QString &name, const QJsonObject &record)
{
    const std::optional<qsizetype> position = positionOf(name, idOf(record));
    if (!position)
        return false;
    m_collections.at(name)[*position] = record;
    // Same ids in the same places: the positions stay, the groupings are made again.
    ++m_changes[name].content;
    ++m_changeCount;
    logWrite(name, RecordWrite::Kind::replaced, idOf(record));
    return true;
}

bool DemoStore::remove(const QString &name, const QString &id)
{
    qsizetype removed = 0;
    // Later records move up, so this goes through `change`, which makes both kinds of index stale
    // and restarts the write log. It counts as a change even when no record has the id.
    change(name, [&](QList<QJsonObject> &records) {
        removed = records.removeIf([&](const QJsonObject &record) { return idOf(record) == id; });
    });
    return removed > 0;
}

QString DemoStore::ownerOf(const DemoCollection &collection, const QJsonObject &record) const
{
    return m_owners.value(QLatin1String(collection.name)).value(idOf(record), seedOrganization());
}

// Owners are asked only for an organization's collection seen by one organization. An empty
// organization id equals no seeded record's owner, so it sees none of those.
bool DemoRecords::visible(const QJsonObject &record) const
{
    return m_everyOrganization || m_collection.scope == DemoScope::shared
        || m_store->ownerOf(m_collection, record) == m_organization;
}

QList<QJsonObject> DemoRecords::all() const
{
    QList<QJsonObject> records;
    for (const QJsonObject &record : m_store->read(QLatin1String(m_collection.name))) {
        if (visible(record))
            records.append(record);
    }
    return records;
}

QList<QJsonObject> DemoRecords::where(const QString &key, const QString &value) const
{
    const QString name = QLatin1String(m_collection.name);
    // The reference stays good through `positionsWhere`, which reads the same list and changes no
    // record, so the positions fit it.
    const QList<QJsonObject> &records = m_store->read(name);
    QList<QJsonObject> found;
    for (const qsizetype position : m_store->positionsWhere(name, key, value)) {
        if (visible(records.at(position)))
            found.append(records.at(position));
    }
    return found;
}

std::optional<QJsonObject> DemoRecords::find(const QString &id) const
{
    std::optional<QJsonObject> record = m_store->find(QLatin1String(m_collection.name), id);
    if (!record || !visible(*record))
        return std::nullopt;
    return record;
}

QJsonObject DemoRecords::insert(QJsonObject record)
{
    const QString name = QLatin1String(m_collection.name);
    // The store comes first because it may assign the id that the owner entry below is filed
    // under.
    record = m_store->insert(name, std::move(record), QLatin1String(m_collection.idPrefix));
    // The seed organization needs no entry, being the default in `ownerOf`, and a shared
    // collection is visible without asking for an owner.
    if (m_collection.scope == DemoScope::organization && m_organization != DemoStore::seedOrganization())
        m_store->m_owners[name].insert(idOf(record), m_organization);
    return record;
}

bool DemoRecords::replace(const QJsonObject &record)
{
    // The store itself does not know organizations; `find` is what keeps another one's record from
    // being overwritten.
    return find(idOf(record)) && m_store->replace(QLatin1String(m_collection.name), record);
}

bool DemoRecords::remove(const QString &id)
{
    // Comes before the owner entry is dropped, since visibility depends on it; an id not seen here
    // leaves the store and its counts untouched.
    if (!find(id))
        return false;
    // Left behind, the entry would give a later seed organization record with this id to the
    // former owner.
    m_store->m_owners[QLatin1String(m_collection.name)].remove(id);
    return m_store->remove(QLatin1String(m_collection.name), id);
}

qsizetype DemoRecords::removeIf(const std::function<bool(const QJsonObject &)> &drop)
{
    qsizetype removed = 0;
    m_store->change(QLatin1String(m_collection.name), [&](QList<QJsonObject> &records) {
        // Visibility is tested first, so `drop` is not called for another organization's records.
        removed = records.removeIf([&](const QJsonObject &record) { return visible(record) && drop(record); });
    });
    return removed;
}

void DemoRecords::update(const std::function<void(QJsonObject &)> &change)
{
    // Counted as one change however many records are altered, and even when none is visible.
    // `change` may alter ids too, as both kinds of index are made again afterwards.
    m_store->change(QLatin1String(m_collection.name), [&](QList<QJsonObject> &records) {
        for (QJsonObject &record : records) {
            if (visible(record))
                change(record);
        }
    });
}

} // namespace velmora::demo
