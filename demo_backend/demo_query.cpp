#include "demo_backend/demo_query.h"

#include "demo_backend/demo_store.h"

#include <QRegularExpression>

#include <algorithm>

namespace velmora::demo {

namespace {

// A day written "YYYY-MM-DD" and real; none otherwise.
std::optional<QDate> queriedDay(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    const QDate day = QDate::fromString(text, Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

} // namespace

QSet<int> queryNumbers(const DemoRequest &request, const QString &key)
{
    QSet<int> numbers;
    const std::optional<QString> text = request.queryValue(key);
    if (!text)
        return numbers;
    for (const QString &part : text->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool read = false;
        const int number = part.trimmed().toInt(&read);
        if (read)
            numbers.insert(number);
    }
    return numbers;
}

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

const QList<QJsonObject> &DemoKeptRecords::of(const DemoStore &store, const QString &key,
                                               const std::function<QList<QJsonObject>()> &make)
{
    Kept &kept = m_kept[key];
    if (kept.changeCount == store.changeCount())
        return kept.records;
    kept.records = make();
    kept.changeCount = store.changeCount();
    return kept.records;
}

} // namespace velmora::demo
