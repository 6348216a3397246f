// "/calendar" answered from the offline copy: the snapshot has no calendar of its own, so the
// entries are made from its bookings, their details and its blocked times, with every time read
// on the venue's wall clock, in the form the server answers.

#include "network/offline/snapshot_answers.h"
#include "network/offline/snapshot_lists.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace snapshot_calendar_detail {

// Booking status positions: confirmed 2, in progress 3, completed 4, cancelled 5, expired 6.
bool leftOffTheCalendar(const std::optional<int> &status)
{
    // A booking without a readable status equals neither number, so it stays on the calendar.
    return status == 5 || status == 6;
}

// Fills "has_event" of a booking's entry. An unreadable status or any other number gives false,
// not a refusal.
bool becameAnEvent(const std::optional<int> &status)
{
    return status == 2 || status == 3 || status == 4;
}

// The status's "id" as an int; none when the status is not an object or its id is not a whole
// number within range. For example 2.0 gives 2, while 2.5 and "2" give none.
std::optional<int> statusId(const QJsonValue &status)
{
    const QJsonValue id = status.toObject().value(QStringLiteral("id"));
    const double number = id.toDouble();
    if (!id.isDouble() || std::trunc(number) != number || std::abs(number) >= 2147483648.0)
        return std::nullopt;
    return int(number);
}

// The "entry_type" object: 0 for an entry made from a booking, 1 for one made from a blocked time.
QJsonObject entryKind(int id)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), QString()}};
}

// The single value of `name` in the query; none when it is absent or given twice.
std::optional<QString> onlyValue(const QueryItems &query, const QString &name)
{
    std::optional<QString> found;
    for (const auto &[key, value] : query) {
        if (key != name)
            continue;
        // A second entry of the same name gives none even when both values are equal.
        if (found)
            return std::nullopt;
        found = value;
    }
    return found;
}

// Spaces around the text are tolerated, but the day must exist: "2024-02-30" gives none, as does a
// missing text.
std::optional<QDate> dayOf(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QDate day = QDate::fromString(text->trimmed(), QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

struct Placed {
    WallClock start;
    WallClock end;
};

// The entry's start and end on the venue's clock; none when either is not an instant.
std::optional<Placed> placed(const QJsonValue &start, const QJsonValue &end, const WireZone &zone)
{
    const std::optional<QDateTime> from = parseInstant(start.toString());
    const std::optional<QDateTime> to = parseInstant(end.toString());
    // toString turns a value that is not text into an empty string, so the types are checked here
    // as well as the parsed results.
    if (!start.isString() || !end.isString() || !from || !to)
        return std::nullopt;
    return Placed{zone.wall(*from), zone.wall(*to)};
}

// An entry with its sort keys beside it, because the entry itself holds its times only as the text
// the snapshot has.
struct Dated {
    WallClock start;
    QString id;
    QJsonObject entry;
};

} // namespace snapshot_calendar_detail

using namespace snapshot_calendar_detail;

// Gathers the venue's bookings, then its blocked times, and sorts both together. One item of the
// venue that cannot be placed or completed makes the whole answer none; items skipped earlier by
// venue or status cannot do so.
std::optional<QJsonObject> SnapshotLists::calendar(const QueryItems &query, const SnapshotView &view) const
{
    const std::optional<QString> venueId = onlyValue(query, QStringLiteral("venue_id"));
    const std::optional<QDate> from = dayOf(onlyValue(query, QStringLiteral("date_from")));
    const std::optional<QDate> to = dayOf(onlyValue(query, QStringLiteral("date_to")));
    // Three entries with each of the three names found exactly once leave no room for another
    // parameter, so a filter this code does not apply is never silently ignored.
    if (query.size() != 3 || !venueId || !from || !to)
        return std::nullopt;
    const SnapshotView::List *bookings = view.list(QStringLiteral("/bookings"));
    const SnapshotView::List *blocks = view.list(QStringLiteral("/settings/blocked-times"));
    const QString details = QStringLiteral("/bookings");
    if (!bookings || !blocks || !view.hasDetails(details))
        return std::nullopt;
    const std::optional<WireZone> zone = view.venueZone(*venueId);
    if (!zone)
        return std::nullopt;
    // Midnight at the start of the first day to midnight after the last, on the venue's clock;
    // touching ends are not inside.
    const WallClock windowStart(*from);
    // The last day counts in full: with both dates 2024-05-01 the window runs from 05-01 00:00 to
    // 05-02 00:00.
    const WallClock windowEnd(to->addDays(1));
    // A plain overlap test: a span from 22:00 the evening before to 01:00 on the first day is
    // inside, one ending at exactly 00:00 that day is not.
    const auto inWindow = [&](const Placed &span) { return span.start < windowEnd && windowStart < span.end; };
    const QJsonValue venue(*venueId);

    QList<Dated> dated;
    for (const QJsonValue &value : bookings->items) {
        const QJsonObject booking = value.toObject();
        if (!value.isObject() || booking.value(QStringLiteral("venue_id")) != venue)
            continue;
        const std::optional<int> status = statusId(booking.value(QStringLiteral("status")));
        // Tested before the times are read, so a cancelled or expired booking with unreadable
        // times does not cost the whole answer.
        if (leftOffTheCalendar(status))
            continue;
        const std::optional<Placed> span =
            placed(booking.value(QStringLiteral("starts_at")), booking.value(QStringLiteral("ends_at")), *zone);
        // Without its times nobody can tell whether the booking falls in the window, so it cannot
        // just be skipped.
        if (!span)
            return std::nullopt;
        // Comes before the detail lookup, so a missing detail matters only for bookings inside the
        // window.
        if (!inWindow(*span))
            continue;
        const QJsonValue id = booking.value(QStringLiteral("id"));
        const std::optional<QJsonObject> detail =
            id.isString() ? view.detailMember(details, id.toString(), QStringLiteral("booking")) : std::nullopt;
        // The halls and the session name are taken from the detail alone, so a booking without one
        // cannot be given in full.
        if (!detail)
            return std::nullopt;
        // Times are passed on as the snapshot has them; the wall clock serves only the window and
        // the order. A member the source lacks is undefined, and QJsonObject leaves such a key out
        // instead of storing null.
        const QJsonObject entry{
            {QStringLiteral("entry_type"), entryKind(0)},
            {QStringLiteral("id"), id},
            {QStringLiteral("hall_ids"), detail->value(QStringLiteral("hall_ids"))},
            {QStringLiteral("starts_at"), booking.value(QStringLiteral("starts_at"))},
            {QStringLiteral("ends_at"), booking.value(QStringLiteral("ends_at"))},
            {QStringLiteral("reference"), booking.value(QStringLiteral("reference"))},
            {QStringLiteral("status"), booking.value(QStringLiteral("status"))},
            {QStringLiteral("space_name"), booking.value(QStringLiteral("space_name"))},
            {QStringLiteral("event_date"), booking.value(QStringLiteral("event_date"))},
            {QStringLiteral("session_name"), detail->value(QStringLiteral("session_name"))},
            {QStringLiteral("customer_name"), booking.value(QStringLiteral("customer_name"))},
            {QStringLiteral("groom_name"), booking.value(QStringLiteral("groom_name"))},
            {QStringLiteral("bride_name"), booking.value(QStringLiteral("bride_name"))},
            {QStringLiteral("event_type"), booking.value(QStringLiteral("event_type"))},
            {QStringLiteral("title"), booking.value(QStringLiteral("title"))},
            {QStringLiteral("guests"), booking.value(QStringLiteral("guests"))},
            {QStringLiteral("has_event"), becameAnEvent(status)},
            {QStringLiteral("reason"), QJsonValue::Null},
        };
        dated.append({span->start, id.toString(), entry});
    }
    for (const QJsonValue &value : blocks->items) {
        const QJsonObject block = value.toObject();
        if (!value.isObject() || block.value(QStringLiteral("venue_id")) != venue)
            continue;
        // Blocked times name their members "start_at" and "end_at"; the entry below gives them
        // under the bookings' "starts_at" and "ends_at".
        const std::optional<Placed> span =
            placed(block.value(QStringLiteral("start_at")), block.value(QStringLiteral("end_at")), *zone);
        if (!span)
            return std::nullopt;
        if (!inWindow(*span))
            continue;
        const QJsonValue id = block.value(QStringLiteral("id"));
        // A blocked time carries its own "hall_ids", so no detail is looked up.
        QJsonObject entry{{QStringLiteral("entry_type"), entryKind(1)},
                          {QStringLiteral("id"), id},
                          {QStringLiteral("hall_ids"), block.value(QStringLiteral("hall_ids"))},
                          {QStringLiteral("starts_at"), block.value(QStringLiteral("start_at"))},
                          {QStringLiteral("ends_at"), block.value(QStringLiteral("end_at"))},
                          {QStringLiteral("has_event"), false},
                          {QStringLiteral("reason"), block.value(QStringLiteral("reason"))}};
        // Sets the booking-only members to null, so that both kinds of entry share one set of 18
        // names. A member added to the booking entry belongs here too.
        for (const char *absent : {"reference", "status", "space_name", "event_date", "session_name", "customer_name",
                                   "groom_name", "bride_name", "event_type", "title", "guests"})
            entry.insert(QLatin1String(absent), QJsonValue::Null);
        dated.append({span->start, id.toString(), entry});
    }
    // Orders by wall-clock start, then by id compared as text, so "10" comes before "9". Entries
    // equal in both keep the order they were gathered in, bookings first.
    std::stable_sort(dated.begin(), dated.end(), [](const Dated &a, const Dated &b) {
        return a.start != b.start ? a.start < b.start : a.id < b.id;
    });
    QJsonArray entries;
    for (const Dated &item : dated)
        entries.append(item.entry);
    // With nothing in the window this is still an answer, holding an empty "entries" array, unlike
    // none.
    return snapshotEnvelope(QJsonObject{{QStringLiteral("entries"), entries}});
}

} // namespace velmora
