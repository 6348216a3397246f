#pragma once

// What every list request asks beside its own filters, read one way for every list: the text
// searched, a range of days and the page.

#include "demo_backend/demo_http.h"
#include "demo_backend/demo_store.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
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
    // The same page with its rows already written out (`rowText`, kept in a `DemoKeptRows`):
    // `rowTextAt(i)` gives row i, asked only for the page's rows.
    DemoReply pageOfRows(const QString &key, qsizetype total,
                         const std::function<const QByteArray &(qsizetype)> &rowTextAt) const;

private:
    const DemoRequest &m_request;
    QString m_search;
    QDate m_from;
    QDate m_to;
    std::optional<DemoReply> m_refusal;
};

// What a list derives from the store (a collection in its own order, the totals of every record,
// each row's answer written out), made on first use and kept while the store's change count stays
// the same, under a key of the caller's (the organization, and the language where the answer
// depends on it): a request reads what is kept instead of sorting or summing every record again.
// What `make` itself writes (a collection seeded on first use) is within what is kept.
template <typename Derived>
class DemoKept {
public:
    Derived &of(const DemoStore &store, const QString &key, const std::function<Derived()> &make)
    {
        Kept &kept = m_kept[key];
        if (kept.changeCount != store.changeCount()) {
            kept.derived = make();
            kept.changeCount = store.changeCount();
        }
        return kept.derived;
    }

private:
    struct Kept {
        quint64 changeCount = ~quint64(0);
        Derived derived;
    };
    QHash<QString, Kept> m_kept;
};

// The records of a whole collection in a list's order (sorted by a key read once per record): a
// request filters the kept run, which keeps its order.
using DemoKeptRecords = DemoKept<QList<QJsonObject>>;

// Each row's answer as compact JSON text, by the record's id, made for a row when first asked and
// kept while the store's change count stays the same (under the caller's key: the organization
// and the language). `rowOf` is for rows that depend on the store and the language alone; a row
// that also reads the clock goes through `rowAt`, kept for the instants its maker says it holds.
class DemoKeptRows {
public:
    const QByteArray &rowOf(const DemoStore &store, const QString &key, const QString &id,
                            const std::function<QJsonObject()> &make);

    // A row as it stands at one instant, with the instants it stands the same for: from `from`
    // (none: since ever) up to, not including, `until` (none: for ever).
    struct Timed {
        QJsonObject row;
        std::optional<QDateTime> from;
        std::optional<QDateTime> until;
    };
    // The row `id` at the instant `at`: the kept text while `at` is within the instants its row
    // was made for (and the store unchanged), else made again by `make` (asked for `at`).
    const QByteArray &rowAt(const DemoStore &store, const QString &key, const QString &id, const QDateTime &at,
                            const std::function<Timed()> &make);

private:
    struct Row {
        QByteArray text;
        std::optional<QDateTime> from;
        std::optional<QDateTime> until;
        bool holdsAt(const QDateTime &at) const { return (!from || !(at < *from)) && (!until || at < *until); }
    };
    DemoKept<QHash<QString, Row>> m_rows;
};

// A row's answer as the list's answer writes it (compact JSON text).
QByteArray rowText(const QJsonObject &row);
// `DemoReply::ok(QJsonObject{{key, rows}}, meta)` with the rows already written out (`rowText`):
// the same bytes, without writing every row's JSON again.
DemoReply okWithRows(const QString &key, const QList<QByteArray> &rows,
                     std::optional<QJsonObject> meta = std::nullopt);

} // namespace velmora::demo
