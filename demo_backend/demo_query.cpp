/*
 * Turns a list request's query into filters and a page, and writes the answer. A DemoQuery reads
 * the search and day bounds once; callers test records against them, then ask for the page. Rows
 * come as JSON objects or, through pageOfRows, as text kept by DemoKeptRows, which okWithRows
 * splices into a reply built around an empty list. Kept rows last until the store's change count
 * moves or, for timed rows, until the instant asked leaves their span.
 */
#include "demo_backend/demo_query.h"

#include "demo_backend/demo_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace velmora::demo {

namespace {

// A day written "YYYY-MM-DD" and real; none otherwise.
std::optional<QDate> queriedDay(const QString &text)
{
    // The shape is checked first because Qt::ISODate also reads longer text, such as a day
    // followed by a time.
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    const QDate day = QDate::fromString(text, Qt::ISODate);
    // The pattern lets "2024-02-30" through; the calendar check here turns it away.
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

} // namespace

QSet<int> queryNumbers(const DemoRequest &request, const QString &key)
{
    QSet<int> numbers;
    const std::optional<QString> text = request.queryValue(key);
    if (!text)
        return numbers;
    // "0,, x,4" gives {0, 4}. A value without a single number gives the same empty set as an
    // absent key.
    for (const QString &part : text->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool read = false;
        const int number = part.trimmed().toInt(&read);
        if (read)
            numbers.insert(number);
    }
    return numbers;
}

// The request is held by reference and read again when a page is made, so it must outlive the
// query.
DemoQuery::DemoQuery(const DemoRequest &request, Days days)
    : m_request(request), m_search(request.queryValue(QStringLiteral("search")).value_or(QString()).trimmed())
{
    for (const char *key : {"date_from", "date_to"}) {
        const QString text = request.queryValue(QLatin1String(key)).value_or(QString());
        QDate &bound = qstrcmp(key, "date_from") == 0 ? m_from : m_to;
        if (days == Days::lenient) {
            bound = QDate::fromString(text, Qt::ISODate);
            continue;
        }
        if (text.isEmpty())
            continue;
        const std::optional<QDate> day = queriedDay(text);
        if (!day) {
            // The first refusal stands: with both days malformed, the reply names date_from. The
            // refused bound stays invalid, so it limits nothing.
            if (!m_refusal)
                m_refusal = invalid(request, QLatin1String(key), u"Give the day as YYYY-MM-DD.",
                                    u"اكتب اليوم بالصيغة YYYY-MM-DD.");
            continue;
        }
        bound = *day;
    }
}

bool DemoQuery::found(const QStringList &texts) const
{
    return m_search.isEmpty() || std::any_of(texts.cbegin(), texts.cend(), [this](const QString &text) {
               return text.contains(m_search, Qt::CaseInsensitive);
           });
}

bool DemoQuery::covers(QDate day) const
{
    return (!m_from.isValid() || day >= m_from) && (!m_to.isValid() || day <= m_to);
}

bool DemoQuery::overlaps(QDate first, QDate last) const
{
    // Expects first <= last. Asked for the 3rd to the 10th, a record of the 8th to the 12th meets
    // it: 8 <= 10 and 12 >= 3.
    return (!m_to.isValid() || first <= m_to) && (!m_from.isValid() || last >= m_from);
}

DemoReply DemoQuery::page(const QString &key, qsizetype total, const std::function<QJsonObject(qsizetype)> &rowAt) const
{
    return DemoReply::page(key, total, rowAt, m_request);
}

DemoReply DemoQuery::page(const QString &key, const QList<QJsonObject> &rows) const
{
    return DemoReply::page(key, rows, m_request);
}

DemoReply DemoQuery::pageOfRows(const QString &key, qsizetype total,
                                const std::function<const QByteArray &(qsizetype)> &rowTextAt) const
{
    const DemoPageSpan span = DemoPageSpan::of(total, m_request);
    QList<QByteArray> rows;
    rows.reserve(span.end - span.first);
    // The span is half-open: row span.end belongs to the next page.
    for (qsizetype i = span.first; i < span.end; ++i)
        rows.append(rowTextAt(i));
    return okWithRows(key, rows, span.meta());
}

// The reference points into the kept hash, where a later insertion or store change can invalidate
// it; copy the text before asking for another row.
const QByteArray &DemoKeptRows::rowOf(const DemoStore &store, const QString &key, const QString &id,
                                     const std::function<QJsonObject()> &make)
{
    QHash<QString, Row> &rows = m_rows.of(store, key, [] { return QHash<QString, Row>(); });
    auto row = rows.find(id);
    if (row == rows.end())
        row = rows.insert(id, Row{rowText(make()), std::nullopt, std::nullopt});
    return row->text;
}

const QByteArray &DemoKeptRows::rowAt(const DemoStore &store, const QString &key, const QString &id,
                                      const QDateTime &at, const std::function<Timed()> &make)
{
    QHash<QString, Row> &rows = m_rows.of(store, key, [] { return QHash<QString, Row>(); });
    auto row = rows.find(id);
    // The span's end is excluded: a row made for 10:00 until 11:00 serves 10:59 and is remade at
    // 11:00.
    if (row == rows.end() || !row->holdsAt(at)) {
        // The iterator found above is used after this call, so make must not ask for rows under
        // the same key here.
        Timed made = make();
        Row kept{rowText(made.row), std::move(made.from), std::move(made.until)};
        if (row == rows.end())
            row = rows.insert(id, std::move(kept));
        else
            *row = std::move(kept);
    }
    return row->text;
}

QByteArray rowText(const QJsonObject &row)
{
    return QJsonDocument(row).toJson(QJsonDocument::Compact);
}

DemoReply okWithRows(const QString &key, const QList<QByteArray> &rows, std::optional<QJsonObject> meta)
{
    DemoReply reply = DemoReply::ok(QJsonObject{{key, QJsonArray()}}, std::move(meta));
    // The list stands where the empty list was written: the only `"<key>":[]` of the answer, as
    // the answer's other members are constants or numbers.
    const QByteArray empty = '"' + key.toUtf8() + "\":[]";
    // The key is searched for as it stands, so it must need no JSON escaping. In {"halls":[]} the
    // match starts at 1 and is 10 long, so the first 10 bytes end just after the opening bracket
    // and the tail begins with the closing one.
    const qsizetype at = reply.body.indexOf(empty);
    Q_ASSERT(at >= 0);
    // One byte more per row covers the commas, so the body is allocated once.
    qsizetype size = reply.body.size();
    for (const QByteArray &row : rows)
        size += row.size() + 1;
    QByteArray body;
    body.reserve(size);
    body.append(reply.body.constData(), at + empty.size() - 1);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            body.append(',');
        body.append(rows.at(i));
    }
    body.append(reply.body.constData() + at + empty.size() - 1, reply.body.size() - (at + empty.size() - 1));
    reply.body = std::move(body);
    return reply;
}

} // namespace velmora::demo
