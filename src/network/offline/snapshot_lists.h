#pragma once

// List pages answered from the offline copy: the snapshot holds whole lists, the screens ask for
// one filtered, ordered page at a time, so each list path has a rule saying which query keys it
// honours and how. A request using a key its rule does not know, or a value the copy cannot apply
// exactly (a status that is not a number, a page size out of range, a booking detail the copy
// lacks), gets no answer here and goes on to the seen answers: the copy never pretends to apply a
// filter it does not know.
//
// How an item's field is "written as text" for the equals, from and to tests: a text as it is; an
// integral number in decimal without a fraction ("3", "-2"); another number in its shortest exact
// form ("2.5"); true and false as "true" and "false". A missing field, null, a list or an object
// has no text: it never equals any value (not even "null") and is never within a range of days.

#include "network/http_types.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

class SnapshotView;

// One list of the snapshot with the lookups its rule uses, made once per copy (a copy never
// changes), so a page asked offline looks its filters up rather than reading every item's fields.
struct SnapshotList {
    QJsonArray items;
    // The member of the answer's data that holds the list; null: the data is the list itself.
    QJsonValue key;
    // The member of a detail answer's data that holds one item, when the list has one.
    std::optional<QString> one;
    // Index in `items` of each object item whose "id" is a text.
    QHash<QString, qsizetype> byId;
    // The object items in their order: the list rules skip any other.
    QList<QJsonObject> objects;
    // For each field the path's rule tests by "its text equals the value", the positions in
    // `objects` (ascending) by the field's text; for each field tested by "its lookup id is one of
    // the value's", the positions by that id.
    QHash<QString, QHash<QString, QList<qsizetype>>> byText;
    QHash<QString, QHash<int, QList<qsizetype>>> byLookup;
    // For each check that may find the copy lacking ("every item's day can be placed", "every
    // amount can be summed"), whether it never does on this list, whatever the items a page
    // keeps: worked out on its first use and kept, as the copy never changes.
    mutable QHash<QString, bool> sound;
};

class SnapshotLists {
public:
    // Page sizes a paged list accepts, and the one used when none (or no number) is asked: the
    // server's own default, which is also the program's page size.
    static constexpr int defaultPerPage = 30;
    static constexpr int maxPerPage = 100;

    // Fills the list's `objects` and the lookups the rule of `path` uses from its `items`.
    static void index(const QString &path, SnapshotList &list);

    // The answer envelope of the list at `path` for `query` (the request's query without
    // "forceFunctionRegion"): `list` is the snapshot's, indexed for the path, `view` the copy's
    // lookups. None when the copy cannot give exactly what the server would.
    std::optional<QJsonObject> answer(const QString &path, const SnapshotList &list, const QueryItems &query,
                                      const SnapshotView &view) const;

    // Whether `answer` gives an answer, told from the path, the query's names and values, the
    // list's key and the checks kept in `list.sound` when that settles it (every server answer
    // passing online asks this); none when only working the answer out can tell (a test or step
    // that may find the copy lacking on some of the list's items).
    std::optional<bool> gives(const QString &path, const SnapshotList &list, const QueryItems &query,
                              const SnapshotView &view) const;

    // The answer envelope of "/calendar" for `query`, which must name exactly venue_id, date_from
    // and date_to: {"entries": the venue's bookings (cancelled and expired left out) and blocked
    // times that overlap the days on the venue's wall clock, by start on that clock, then id}.
    // None when the copy lacks the bookings, their details or the blocked times, or cannot place
    // an entry.
    std::optional<QJsonObject> calendar(const QueryItems &query, const SnapshotView &view) const;
};

// The body of an answer made from the copy: the server's envelope {"success": true, "data",
// "message": null, "meta"}.
QJsonObject snapshotEnvelope(const QJsonValue &data, const QJsonValue &meta = QJsonValue(QJsonValue::Null));

// The item's field written as text (see above); none when it has no text.
std::optional<QString> snapshotFieldText(const QJsonValue &field);

// An amount in major units as a whole number of minor units of a currency with `decimals` places,
// rounded to the nearest, halves away from zero. The rounding is done on the amount's shortest
// decimal text, so 2.675 at two places is 268 (not the 267 of 2.675 × 100 in floating point).
// None when the amount is not a number or is too large to count exactly.
std::optional<qint64> snapshotMinorUnits(const QJsonValue &amount, int decimals);

} // namespace velmora
