/*
 * Keeps remembered answers in order of arrival and turns an offline copy into its stored JSON text
 * and back. Writing builds the text by hand, because a QJsonObject would sort the answers by key
 * and lose which is oldest. Reading takes values from the parsed object but the order of "seen"
 * from a second, light scan of the raw text, then stores the answers one by one in that order.
 * Both ways of writing share one routine; the worker variant first takes its own list of the
 * answers, since the live map is shared between copies and has no lock.
 */
#include "network/offline/offline_copy.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <vector>

namespace velmora {

// The pointer leads into the list node itself, so it stays good while other entries come and go,
// but dangles once this key is stored again, removed or dropped as the oldest.
const QJsonObject *SeenAnswers::find(const QString &key) const
{
    const auto found = m_index.constFind(key);
    return found == m_index.constEnd() ? nullptr : &(*found)->body;
}

void SeenAnswers::put(QString key, QJsonObject body)
{
    // The earlier entry has to go first: otherwise its list node would stay behind with no index
    // entry, and the list and the index must hold the same keys.
    remove(key);
    m_entries.push_back(Entry{key, std::move(body)});
    // The key is moved only here, after the list entry has taken its own copy. The index keeps a
    // list iterator, which later insertions and removals of other entries leave valid.
    m_index.insert(std::move(key), std::prev(m_entries.end()));
}

bool SeenAnswers::remove(const QString &key)
{
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return false;
    m_entries.erase(*found);
    // Erases by iterator rather than by key, so `key` is not read again after the list node is
    // gone, even if the caller passed a reference to that entry's own key.
    m_index.erase(found);
    return true;
}

void SeenAnswers::dropOldest()
{
    if (m_entries.empty())
        return;
    // The index goes first because the key is read from the front entry, which pop_front destroys.
    m_index.remove(m_entries.front().key);
    m_entries.pop_front();
}

namespace offline_copy_detail {

// These names are used for reading and for the owner's two members. storedCopyForm spells the
// outer names out as literals, so a change here must be made there too.
const QString snapshotKey = QStringLiteral("snapshot");
const QString seenKey = QStringLiteral("seen");
const QString etagKey = QStringLiteral("etag");
const QString savedAtKey = QStringLiteral("saved_at");
const QString ownerKey = QStringLiteral("owner");
const QString userIdKey = QStringLiteral("user_id");
const QString organizationIdKey = QStringLiteral("organization_id");

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A text as a JSON string, quotes included.
QByteArray quoted(const QString &text)
{
    // The text is wrapped in an array so that Qt does the escaping, then the two brackets are cut
    // off: a"b becomes ["a\"b"] and then "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

FailurePtr unreadable(const QString &why)
{
    return UnknownFailure::make(QStringLiteral("OFFLINE_COPY_UNREADABLE"),
                                QStringLiteral("The offline copy could not be read: ") + why);
}

// Finds member names in JSON text that is already known to be valid; it only has to tell where
// strings and values end.
class MemberScanner {
public:
    // Keeps a reference, not a copy, so the text must outlive the scanner.
    explicit MemberScanner(const QByteArray &text) : m_text(text) {}

    // The member names of the object that is the value of member `name` of the top-level object,
    // in the order they are written; the last such member counts, as for the parsed object. None
    // when there is no such member or its value is not an object.
    std::optional<QStringList> namesInMember(const QString &name)
    {
        m_at = 0;
        std::optional<QStringList> found;
        skipSpace();
        if (!take('{'))
            return std::nullopt;
        while (true) {
            skipSpace();
            if (take('}'))
                break;
            const std::optional<QString> key = string();
            skipSpace();
            if (!key || !take(':'))
                return std::nullopt;
            skipSpace();
            if (*key == name && peek() == '{') {
                // A later member of the same name overwrites the earlier result.
                found = memberNames();
                if (!found)
                    return std::nullopt;
            } else if (!skipValue()) {
                return std::nullopt;
            }
            skipSpace();
            if (take(','))
                continue;
            if (take('}'))
                break;
            return std::nullopt;
        }
        return found;
    }

private:
    // Past the end this gives a zero character, so `take` fails there instead of reading beyond
    // the text.
    char peek() const { return m_at < m_text.size() ? m_text.at(m_at) : '\0'; }
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }
    void skipSpace()
    {
        while (m_at < m_text.size()) {
            const char c = m_text.at(m_at);
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_at;
        }
    }

    // The end of the string that starts at `m_at` (one past its closing quote), or -1.
    qsizetype stringEnd() const
    {
        if (peek() != '"')
            return -1;
        for (qsizetype i = m_at + 1; i < m_text.size(); ++i) {
            const char c = m_text.at(i);
            // Steps over the escaped character, so \" does not end the string. In "a\"b" the
            // backslash at index 2 skips the quote at 3, and the quote at 5 gives the end, 6.
            // UTF-8 needs no care, as bytes of multi-byte characters never equal a quote or a
            // backslash.
            if (c == '\\')
                ++i;
            else if (c == '"')
                return i + 1;
        }
        return -1;
    }

    std::optional<QString> string()
    {
        const qsizetype end = stringEnd();
        if (end < 0)
            return std::nullopt;
        const QByteArray token = m_text.mid(m_at, end - m_at);
        m_at = end;
        // Without a backslash the bytes between the quotes are already the text, so no parser is
        // needed.
        if (!token.contains('\\'))
            return QString::fromUtf8(token.constData() + 1, token.size() - 2);
        // Escapes are rare in a read key: the JSON reader decodes them.
        const QJsonDocument decoded = QJsonDocument::fromJson('[' + token + ']');
        if (!decoded.isArray() || !decoded.array().at(0).isString())
            return std::nullopt;
        return decoded.array().at(0).toString();
    }

    // Moves past one value of any kind by counting brackets, ignoring those inside strings. For
    // {"a":[1,2]} the depth goes 1, 2, 1, 0, and it stops just after the last brace. A number,
    // true, false or null has no closing mark, so it ends at the comma or bracket that follows.
    bool skipValue()
    {
        int depth = 0;
        while (m_at < m_text.size()) {
            const char c = m_text.at(m_at);
            if (c == '"') {
                const qsizetype end = stringEnd();
                if (end < 0)
                    return false;
                m_at = end;
            } else if (c == '{' || c == '[') {
                ++depth;
                ++m_at;
            } else if (c == '}' || c == ']') {
                // At depth 0 this bracket closes the container around the value, so it is left for
                // the caller to take.
                if (depth == 0)
                    return true;
                --depth;
                ++m_at;
            } else if (c == ',' && depth == 0) {
                return true;
            } else {
                ++m_at;
            }
            // `c` is still the character this step began with, so a quote here means a whole
            // string was just passed.
            if (depth == 0 && (c == '}' || c == ']' || c == '"'))
                return true;
        }
        return depth == 0;
    }

    // Expects to stand on the opening brace and ends just past the closing one. Repeated names are
    // all listed, in written order.
    std::optional<QStringList> memberNames()
    {
        QStringList names;
        if (!take('{'))
            return std::nullopt;
        while (true) {
            skipSpace();
            if (take('}'))
                return names;
            const std::optional<QString> key = string();
            skipSpace();
            if (!key || !take(':'))
                return std::nullopt;
            skipSpace();
            if (!skipValue())
                return std::nullopt;
            names.append(*key);
            skipSpace();
            if (take(','))
                continue;
            if (take('}'))
                return names;
            return std::nullopt;
        }
    }

    const QByteArray &m_text;
    qsizetype m_at = 0;
};

} // namespace offline_copy_detail

bool OfflineCopy::isEmpty() const
{
    // The owner does not count: a copy that has only an owner is still empty. `seen` may be null,
    // so it is checked before use.
    return snapshot.isEmpty() && (!seen || seen->isEmpty()) && !etag && !savedAt;
}

namespace offline_copy_detail {

// The stored form of `copy` with `seen` as its remembered answers (oldest first).
template <typename Entries>
QByteArray storedCopyForm(const OfflineCopy &copy, const Entries &seen)
{
    QByteArray out;
    out += "{\"snapshot\":";
    out += compact(copy.snapshot);
    out += ",\"seen\":{";
    bool first = true;
    for (const SeenAnswers::Entry &entry : seen) {
        if (!first)
            out += ',';
        first = false;
        out += quoted(entry.key);
        out += ':';
        out += compact(entry.body);
    }
    out += "},\"etag\":";
    out += copy.etag ? quoted(*copy.etag) : QByteArray("null");
    out += ",\"saved_at\":";
    out += copy.savedAt ? quoted(copy.savedAt->toUTC().toString(Qt::ISODateWithMs)) : QByteArray("null");
    out += ",\"owner\":";
    if (copy.owner) {
        out += compact(QJsonObject{{userIdKey, copy.owner->userId}, {organizationIdKey, copy.owner->organizationId}});
    } else {
        out += "null";
    }
    out += '}';
    return out;
}

} // namespace offline_copy_detail

QByteArray OfflineCopy::toJson() const
{
    using namespace offline_copy_detail;
    // Stands in for a null map. Both branches of the conditional are const lists, so it gives a
    // reference and no entry is copied.
    static const std::list<SeenAnswers::Entry> none;
    return storedCopyForm(*this, seen ? seen->entries() : none);
}

QFuture<QByteArray> OfflineCopy::toJsonOnWorker() const
{
    using namespace offline_copy_detail;
    // The remembered answers go on changing on this thread: the worker gets the list as it is
    // now (its bodies shared), and a copy with no map of its own.
    std::vector<SeenAnswers::Entry> entries;
    if (seen)
        entries.assign(seen->entries().cbegin(), seen->entries().cend());
    OfflineCopy frozen = *this;
    // Lets go of this copy's pointer only; the live map stays with its other holders.
    frozen.seen.reset();
    // The worker owns both captured values and not `this`, so the copy may change or be destroyed
    // before the work ends.
    return QtConcurrent::run([frozen = std::move(frozen), entries = std::move(entries)] {
        return storedCopyForm(frozen, entries);
    });
}

Result<OfflineCopy> OfflineCopy::fromJson(const QByteArray &json)
{
    using namespace offline_copy_detail;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Err{unreadable(QStringLiteral("it is not one JSON object."))};
    // The text goes along with the object because the object no longer knows the order of "seen".
    return fromJson(json, document.object());
}

// `object` must have been parsed from `json`: the keys come from the text and their bodies from
// the object.
Result<OfflineCopy> OfflineCopy::fromJson(const QByteArray &json, const QJsonObject &object)
{
    using namespace offline_copy_detail;
    OfflineCopy copy;
    const QJsonValue snapshot = object.value(snapshotKey);
    if (snapshot.isObject())
        copy.snapshot = snapshot.toObject();
    else if (!snapshot.isUndefined() && !snapshot.isNull())
        return Err{unreadable(QStringLiteral("\"snapshot\" is not an object."))};

    const QJsonValue seen = object.value(seenKey);
    if (seen.isObject()) {
        const QJsonObject answers = seen.toObject();
        MemberScanner scanner(json);
        const std::optional<QStringList> order = scanner.namesInMember(seenKey);
        if (!order)
            return Err{unreadable(QStringLiteral("the order of \"seen\" could not be read."))};
        for (const QString &key : *order) {
            const QJsonValue body = answers.value(key);
            if (!body.isObject())
                return Err{unreadable(QStringLiteral("an answer in \"seen\" is not an object."))};
            // A key written twice is put twice, and the last position wins: a, b, a leaves b, a,
            // both times with the body the parser kept for a. The count then still equals the
            // object's.
            copy.seen->put(key, body.toObject());
        }
        // Catches keys the object has but the scan did not find, which would otherwise be lost
        // silently.
        if (copy.seen->size() != answers.size())
            return Err{unreadable(QStringLiteral("the order of \"seen\" could not be read."))};
    } else if (!seen.isUndefined() && !seen.isNull()) {
        return Err{unreadable(QStringLiteral("\"seen\" is not an object."))};
    }

    const QJsonValue etag = object.value(etagKey);
    if (etag.isString())
        copy.etag = etag.toString();
    else if (!etag.isUndefined() && !etag.isNull())
        return Err{unreadable(QStringLiteral("\"etag\" is not a text."))};

    // Anything but a text becomes an empty string here, which gives an invalid time, so a bad
    // value costs only the saved time and not the whole copy.
    const QDateTime savedAt = QDateTime::fromString(object.value(savedAtKey).toString(), Qt::ISODateWithMs);
    if (savedAt.isValid())
        copy.savedAt = savedAt.toUTC();

    // A value that is not an object becomes an empty one, so both ids are then undefined. The
    // owner is set with both ids or not at all.
    const QJsonObject owner = object.value(ownerKey).toObject();
    const QJsonValue userId = owner.value(userIdKey);
    const QJsonValue organizationId = owner.value(organizationIdKey);
    if (userId.isString() && organizationId.isString())
        copy.owner = OfflineOwner{userId.toString(), organizationId.toString()};
    return Ok{std::move(copy)};
}

} // namespace velmora
