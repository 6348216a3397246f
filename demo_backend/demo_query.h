#pragma once

// What every list request asks beside its own filters, read one way for every list: the text
// searched, a range of days and the page.

#include "demo_backend/demo_http.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora::demo {

// The numbers of a comma-separated query value ("0,4"), such as a list's wire positions of
// statuses or kinds; what is not a number is skipped. Empty when the key is absent: every value.
QSet<int> queryNumbers(const DemoRequest &request, const QString &key);

class DemoQuery {
public:
    // How the days of "date_from" and "date_to" are read: `lenient` takes a bound that is not a
    // day as no bound; `strict` refuses it on its key (see `refusal`).
    enum class Days { lenient, strict };

    explicit DemoQuery(const DemoRequest &request, Days days = Days::lenient);

    // "search", trimmed; empty when nothing is searched.
    const QString &search() const { return m_search; }
    // Whether one of `texts` holds the searched text, case ignored; true when nothing is searched.
    bool found(const QStringList &texts) const;

    // The first and last day asked (both included); invalid: no bound.
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    bool dated() const { return m_from.isValid() || m_to.isValid(); }
    // Whether `day` is within the days asked.
    bool covers(QDate day) const;
    // Whether the days from `first` to `last` meet the days asked.
    bool overlaps(QDate first, QDate last) const;
    // A strictly read bound that is not a day "YYYY-MM-DD": the 422 naming its key.
    const std::optional<DemoReply> &refusal() const { return m_refusal; }

    // The page asked ("page", "per_page") of `total` rows under `key`; only its rows are made.
    DemoReply page(const QString &key, qsizetype total, const std::function<QJsonObject(qsizetype)> &rowAt) const;
    DemoReply page(const QString &key, const QList<QJsonObject> &rows) const;

private:
    const DemoRequest &m_request;
    QString m_search;
    QDate m_from;
    QDate m_to;
    std::optional<DemoReply> m_refusal;
};

class DemoStore;

// The records a list reads of a whole collection in its own order (sorted by a key read once per
// record), made on first use and kept while the store's change count stays the same, under a key
// of the caller's (the organization, and the language where the order depends on it): a request
// filters the kept run, which keeps its order, instead of sorting every record again.
class DemoKeptRecords {
public:
    // The records `make` gives for `key`, made again when the store changed since; what `make`
    // itself writes (a collection seeded on first use) is within what is kept.
    const QList<QJsonObject> &of(const DemoStore &store, const QString &key,
                                 const std::function<QList<QJsonObject>()> &make);

private:
    struct Kept {
        quint64 changeCount = ~quint64(0);
        QList<QJsonObject> records;
    };
    QHash<QString, Kept> m_kept;
};

} // namespace velmora::demo
