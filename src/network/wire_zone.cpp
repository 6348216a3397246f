#include "network/wire_zone.h"

#include "core/ascii_digits.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <stdexcept>

namespace velmora {

namespace {

constexpr qint64 msecsPerDay = 86400000;
// Offsets in use lie within ±14 hours and no zone changes its offset twice in a day and a half,
// so every transition that can bear on one wall-clock value lies within this much of it.
constexpr qint64 searchWindowMs = 36LL * 3600 * 1000;

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Milliseconds since the epoch of a wall-clock value read as if it were UTC.
qint64 wallToMs(const WallClock &wall)
{
    return (wall.date().toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * msecsPerDay
        + wall.time().msecsSinceStartOfDay();
}

WallClock msToWall(qint64 ms)
{
    const qint64 day = floorDiv(ms, msecsPerDay);
    const qint64 rest = ms - day * msecsPerDay;
    return WallClock(QDate(1970, 1, 1).addDays(day), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

QDateTime utcAt(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

qint64 offsetMsAt(const QTimeZone &zone, qint64 utcMs)
{
    return qint64(zone.offsetFromUtc(utcAt(utcMs))) * 1000;
}

// The UTC instant (ms) at which `zone`'s clock shows `localMs` (a wall-clock value as if UTC).
//
// Qt 6.4 gives an invalid date-time for a skipped wall-clock time and chooses silently for a
// repeated one, so the offsets are worked out here: every offset in force near the value is a
// candidate, and a candidate fits when the zone really has that offset at the instant it gives.
// - One fit: the ordinary case.
// - Two fits (the clock went back): the earlier instant, the first time the clock shows it.
// - No fit (the clock jumped forward past it): the offset from before the jump, which shows the
//   value moved forward by the length of the jump.
qint64 resolveLocal(const QTimeZone &zone, qint64 localMs)
{
    const qint64 before = offsetMsAt(zone, localMs - searchWindowMs);
    const QTimeZone::OffsetData next = zone.nextTransition(utcAt(localMs - searchWindowMs));
    if (!next.atUtc.isValid() || next.atUtc.toMSecsSinceEpoch() > localMs + searchWindowMs)
        return localMs - before; // no change of offset nearby

    const QTimeZone::OffsetDataList transitions =
        zone.transitions(utcAt(localMs - searchWindowMs), utcAt(localMs + searchWindowMs));
    QVarLengthArray<qint64, 4> candidates{before};
    for (const QTimeZone::OffsetData &t : transitions)
        candidates.append(qint64(t.offsetFromUtc) * 1000);

    std::optional<qint64> earliest;
    for (qint64 offset : candidates) {
        const qint64 utc = localMs - offset;
        if (offsetMsAt(zone, utc) == offset && (!earliest || utc < *earliest))
            earliest = utc;
    }
    if (earliest)
        return *earliest;

    for (const QTimeZone::OffsetData &t : transitions) {
        const qint64 at = t.atUtc.toMSecsSinceEpoch();
        const qint64 after = qint64(t.offsetFromUtc) * 1000;
        const qint64 prior = offsetMsAt(zone, at - 1000);
        if (after > prior && at + prior <= localMs && localMs < at + after)
            return localMs - prior;
    }
    // Not reached with sound zone data; still give a valid instant.
    return localMs - offsetMsAt(zone, localMs);
}

// A text shaped like an IANA zone name: segments of letters, digits, "_", "+" and "-" joined by
// "/", starting with a letter. Anything else (paths with "..", offsets like "UTC+03:00", POSIX
// rules like "<+03>-3") is not looked up at all.
bool looksLikeZoneName(const QString &name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    const char16_t first = name.front().unicode();
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')))
        return false;
    QChar previous;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')
            || u == '_' || u == '+' || u == '-';
        if (!plain && !(u == '/' && previous != QLatin1Char('/')))
            return false;
        previous = c;
    }
    return !name.endsWith(QLatin1Char('/'));
}

// True when the zone database has the name. On Unix Qt reads a name it cannot find in the
// database as a POSIX rule ("Foo" becomes a zone at UTC), so a name outside Qt's list of zones
// (links such as "Asia/Calcutta", "Etc/UTC") must be a compiled zone file of the database.
bool inDatabase(const QByteArray &id)
{
    static const QList<QByteArray> listed = [] {
        QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
        std::sort(ids.begin(), ids.end());
        return ids;
    }();
    if (std::binary_search(listed.cbegin(), listed.cend(), id))
        return true;
#if defined(Q_OS_UNIX)
    QStringList dirs{QStringLiteral("/usr/share/zoneinfo"), QStringLiteral("/usr/lib/zoneinfo"),
                     QStringLiteral("/usr/share/lib/zoneinfo")};
    const QString tzdir = qEnvironmentVariable("TZDIR");
    if (!tzdir.isEmpty())
        dirs.prepend(tzdir);
    for (const QString &dir : dirs) {
        QFile file(dir + QLatin1Char('/') + QString::fromLatin1(id));
        if (file.open(QIODevice::ReadOnly))
            return file.read(4) == "TZif";
    }
    return false;
#else
    return QTimeZone(id).isValid();
#endif
}

struct KnownZone {
    QTimeZone zone; // invalid for a name the database lacks
    std::shared_ptr<const WireZone::Offsets> offsets;
};

KnownZone lookUpZone(const QString &name);

} // namespace

// Every offset a zone takes between 1900 and 2200, as the zone database gives it. Instants outside
// that range ask the zone itself. Qt builds a whole description of the zone (with the name of the
// offset as a new text) for each instant it is asked about; this table answers without one.
struct WireZone::Offsets {
    qint64 from = 0;
    qint64 to = 0;
    qint64 initial = 0;     // the offset from `from` up to the first change
    QList<qint64> changes;  // instants (ms) at which the offset changes, ascending
    QList<qint64> offsets;  // the offset (ms) from each change on

    explicit Offsets(const QTimeZone &zone)
        : from(QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch()),
          to(QDateTime(QDate(2200, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch()),
          initial(velmora::offsetMsAt(zone, from))
    {
        for (const QTimeZone::OffsetData &change : zone.transitions(utcAt(from), utcAt(to - 1))) {
            const qint64 at = change.atUtc.toMSecsSinceEpoch();
            if (at <= from) {
                initial = qint64(change.offsetFromUtc) * 1000;
                continue;
            }
            if (!changes.isEmpty() && at <= changes.constLast())
                continue;
            changes.append(at);
            offsets.append(qint64(change.offsetFromUtc) * 1000);
        }
    }

    std::optional<qint64> at(qint64 utcMs) const
    {
        if (utcMs < from || utcMs >= to)
            return std::nullopt;
        const auto next = std::upper_bound(changes.cbegin(), changes.cend(), utcMs);
        return next == changes.cbegin() ? initial : offsets.at(next - changes.cbegin() - 1);
    }
};

namespace {

// The zone of a name, looked up once and kept with its offsets.
KnownZone lookUpZone(const QString &name)
{
    static QMutex mutex;
    static QHash<QString, KnownZone> zones;
    QMutexLocker lock(&mutex);
    auto found = zones.constFind(name);
    if (found != zones.constEnd())
        return *found;
    KnownZone known;
    if (looksLikeZoneName(name)) {
        const QByteArray id = name.toLatin1();
        if (inDatabase(id))
            known.zone = QTimeZone(id);
    }
    if (known.zone.isValid())
        known.offsets = std::make_shared<const WireZone::Offsets>(known.zone);
    zones.insert(name, known);
    return known;
}

} // namespace

WireZone WireZone::named(const std::optional<QString> &name)
{
    if (!name || name->isEmpty())
        return WireZone();
    KnownZone known = lookUpZone(*name);
    if (!known.zone.isValid())
        return WireZone();
    return WireZone(*name, std::move(known.zone), std::move(known.offsets));
}

qint64 WireZone::offsetMsAt(qint64 utcMs) const
{
    if (m_offsets) {
        if (const std::optional<qint64> offset = m_offsets->at(utcMs))
            return *offset;
    }
    return velmora::offsetMsAt(zone(), utcMs);
}

QTimeZone WireZone::zone() const
{
    if (m_name)
        return m_zone;
    // The device zone follows the device's setting at the time of each conversion.
    QTimeZone system = QTimeZone::systemTimeZone();
    return system.isValid() ? system : QTimeZone::utc();
}

WallClock WireZone::wall(const QDateTime &instant) const
{
    if (!instant.isValid())
        return {};
    const qint64 utc = instant.toMSecsSinceEpoch();
    qint64 local = utc + offsetMsAt(utc);
    if (m_name)
        local = floorDiv(local, 1000) * 1000;
    return msToWall(local);
}

QDateTime WireZone::instant(const WallClock &wall) const
{
    if (!wall.isValid())
        return {};
    qint64 local = wallToMs(wall);
    if (m_name)
        local = floorDiv(local, 1000) * 1000;
    return utcAt(resolveLocal(zone(), local));
}

QString WireZone::toWire(const WallClock &wall) const
{
    if (!wall.isValid())
        throw std::invalid_argument("Cannot write an invalid wall-clock value.");
    return instantToWire(instant(wall));
}

WallClockSpan WireZone::span(const QDateTime &start, const QDateTime &end) const
{
    return WallClockSpan{wall(start), wall(end)};
}

EventWindow WireZone::window(QDate day, const QDateTime &start, const QDateTime &end) const
{
    return EventWindow{day, DailyTimeRange{wall(start).localTime(), wall(end).localTime()}};
}

QDate WireZone::day(const QDateTime &instant) const
{
    return wall(instant).date();
}

QString WireZone::dayToWire(QDate day) const
{
    return toWire(WallClock(day));
}

WireZone Zones::venue(const std::optional<QString> &venueId) const
{
    if (venueId) {
        auto found = venues.constFind(*venueId);
        if (found != venues.constEnd())
            return *found;
    }
    return organization;
}

QString instantToWire(const QDateTime &instant)
{
    if (!instant.isValid())
        throw std::invalid_argument("Cannot write an invalid instant.");
    const QDateTime utc = instant.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    QString text = CalendarDates::isoDate(d);
    text += QLatin1Char('T');
    auto two = [&text](int n) {
        text += QLatin1Char(char('0' + n / 10));
        text += QLatin1Char(char('0' + n % 10));
    };
    two(t.hour());
    text += QLatin1Char(':');
    two(t.minute());
    text += QLatin1Char(':');
    two(t.second());
    text += QLatin1Char('Z');
    return text;
}

std::optional<QDateTime> parseInstant(QStringView s)
{
    qsizetype pos = 0;
    auto at = [&s](qsizetype i) { return i < s.size() ? s[i].unicode() : u'\0'; };

    // Date: YYYY-MM-DD or YYYYMMDD.
    const int year = readAsciiDigits(s, 0, 4);
    if (year < 0)
        return std::nullopt;
    pos = 4;
    const bool extended = at(pos) == u'-';
    if (extended)
        ++pos;
    const int month = readAsciiDigits(s, pos, 2);
    pos += 2;
    if (extended) {
        if (at(pos) != u'-')
            return std::nullopt;
        ++pos;
    }
    const int day = readAsciiDigits(s, pos, 2);
    pos += 2;
    if (month < 0 || day < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;

    int hour = 0, minute = 0, second = 0, msec = 0;
    std::optional<int> offsetSeconds;
    if (pos < s.size()) {
        const char16_t sep = at(pos);
        if (sep != u'T' && sep != u't' && sep != u' ')
            return std::nullopt;
        ++pos;
        hour = readAsciiDigits(s, pos, 2);
        if (hour < 0)
            return std::nullopt;
        pos += 2;
        // Minutes and seconds, each with or without a colon before it.
        auto field = [&](int &out) {
            const qsizetype start = at(pos) == u':' ? pos + 1 : pos;
            const int value = readAsciiDigits(s, start, 2);
            if (value < 0)
                return at(pos) != u':'; // a lone ':' is malformed
            out = value;
            pos = start + 2;
            return true;
        };
        const qsizetype beforeMinute = pos;
        if (!field(minute))
            return std::nullopt;
        if (pos != beforeMinute) {
            const qsizetype beforeSecond = pos;
            if (!field(second))
                return std::nullopt;
            if (pos != beforeSecond && (at(pos) == u'.' || at(pos) == u',')) {
                ++pos;
                const qsizetype start = pos;
                int digitsRead = 0;
                while (at(pos) >= u'0' && at(pos) <= u'9') {
                    if (digitsRead < 3)
                        msec = msec * 10 + (at(pos) - u'0');
                    ++digitsRead;
                    ++pos;
                }
                if (pos == start)
                    return std::nullopt;
                for (; digitsRead < 3; ++digitsRead)
                    msec *= 10;
            }
        }
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;

        // Zone.
        if (at(pos) == u' ')
            ++pos;
        if (at(pos) == u'Z' || at(pos) == u'z') {
            offsetSeconds = 0;
            ++pos;
        } else if (at(pos) == u'+' || at(pos) == u'-') {
            const int sign = at(pos) == u'-' ? -1 : 1;
            ++pos;
            const int oh = readAsciiDigits(s, pos, 2);
            if (oh < 0 || oh > 23)
                return std::nullopt;
            pos += 2;
            int om = 0;
            if (pos < s.size()) {
                const qsizetype start = at(pos) == u':' ? pos + 1 : pos;
                om = readAsciiDigits(s, start, 2);
                if (om < 0 || om > 59)
                    return std::nullopt;
                pos = start + 2;
            }
            offsetSeconds = sign * (oh * 3600 + om * 60);
        }
        if (pos != s.size())
            return std::nullopt;
    }

    // The instant is built in UTC: a date-time in device-local time would make Qt ask the C library
    // for the local zone (which checks /etc/localtime on disk) for every value read.
    const WallClock wall(date, QTime(hour, minute, second, msec));
    if (!offsetSeconds)
        return WireZone::device().instant(wall);
    return utcAt(wallToMs(wall) - qint64(*offsetSeconds) * 1000);
}

} // namespace velmora
