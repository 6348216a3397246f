#pragma once

#include "core/calendar_dates.h"
#include "core/time_spans.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace velmora {

// A time zone in which wall-clock values are read and written: an IANA zone, or the device's own
// zone (before sign-in, and for any name the zone database does not know). Every wall-clock time
// travels through one: `toWire` turns a venue's "14 March 18:00" into the UTC instant the backend
// stores, and `wall` turns an instant back into what the venue's clock showed.
//
// Exactness:
// - A named zone works to the second: `wall` drops any fraction of a second, `instant` ignores it.
//   The device zone keeps the fraction both ways.
// - `instant` always gives a valid instant, also for wall-clock times that a daylight-saving
//   change skips or repeats:
//   - a skipped time (the clock jumps from 01:00 to 02:00; 01:30 never shows) is moved forward by
//     the length of the gap: 01:30 gives the instant the clock shows 02:30;
//   - a repeated time (the clock goes back from 02:00 to 01:00; 01:30 shows twice) gives its
//     first occurrence, the one still on the earlier (summer) offset.
// - Two zones are equal when their names are; every device zone is equal to every other.
class WireZone {
public:
    // The device zone.
    WireZone() = default;
    static WireZone device() { return WireZone(); }
    // The zone of an IANA name ("Asia/Riyadh"). An absent or empty name, a name the zone database
    // does not know, or a text that is not a zone name at all gives the device zone, without an
    // error. Zones are looked up once per name and kept.
    static WireZone named(const std::optional<QString> &name);

    // The IANA name; absent for the device zone.
    const std::optional<QString> &name() const { return m_name; }
    bool isDevice() const { return !m_name.has_value(); }

    // The wall-clock value of an instant in this zone. Invalid for an invalid instant.
    WallClock wall(const QDateTime &instant) const;
    // The instant (in UTC) at which this zone's clock shows the wall-clock value; see above for
    // skipped and repeated times. Invalid only for an invalid wall-clock value.
    QDateTime instant(const WallClock &wall) const;
    // `instantToWire` of `instant`: how every wall-clock time travels ("2024-03-14T15:00:00Z").
    // Throws std::invalid_argument for an invalid wall-clock value (a programming error).
    QString toWire(const WallClock &wall) const;
    // The wall-clock span of two instants.
    WallClockSpan span(const QDateTime &start, const QDateTime &end) const;
    // The event window of a day (taken as given, never derived from the instants) and the times of
    // day (hour and minute) of two instants. Mappers read an event's times with it.
    EventWindow window(QDate day, const QDateTime &start, const QDateTime &end) const;
    // The calendar day of an instant in this zone.
    QDate day(const QDateTime &instant) const;
    // A day that travels as an instant: the instant of its 00:00 in this zone.
    QString dayToWire(QDate day) const;

    // The name, or "device", for logs.
    QString toString() const { return m_name.value_or(QStringLiteral("device")); }

    friend bool operator==(const WireZone &a, const WireZone &b) { return a.m_name == b.m_name; }

    // A named zone's offsets from UTC, read once from the zone database when the name is first
    // looked up and shared by every copy: reading an instant is then a search in a table.
    struct Offsets;

private:
    WireZone(QString name, QTimeZone zone, std::shared_ptr<const Offsets> offsets)
        : m_name(std::move(name)), m_zone(std::move(zone)), m_offsets(std::move(offsets)) {}
    QTimeZone zone() const;
    qint64 offsetMsAt(qint64 utcMs) const;

    std::optional<QString> m_name;
    QTimeZone m_zone; // unused for the device zone, which follows the device's current setting
    std::shared_ptr<const Offsets> m_offsets; // named zones only
};

inline size_t qHash(const WireZone &zone, size_t seed = 0) noexcept
{
    return zone.name() ? ::qHash(*zone.name(), seed) : seed;
}

// The zones mappers take: the organization's, and each venue's that is known.
struct Zones {
    WireZone organization;
    QHash<QString, WireZone> venues;

    // The venue's zone when known; the organization's for an absent or unknown venue id.
    WireZone venue(const std::optional<QString> &venueId) const;
};

// The instant in UTC written "YYYY-MM-DDTHH:MM:SSZ": year padded to four digits, the rest to two,
// no fraction of a second (it is dropped). Throws std::invalid_argument for an invalid instant.
QString instantToWire(const QDateTime &instant);

// Parses an ISO 8601 date-time as the backend and other programs write it: "YYYY-MM-DD" or
// "YYYYMMDD", optionally followed by "T", "t" or a space and a time "HH", "HH:mm", "HH:mm:ss"
// (or without colons) with an optional fraction after "." or ",", and an optional zone "Z", "z",
// "±HH", "±HHmm" or "±HH:mm". A text without a zone is device-local time. The day must exist and
// the time be 00:00:00 to 23:59:59. Gives the instant in UTC (never through device-local time),
// or absent.
std::optional<QDateTime> parseInstant(QStringView text);

} // namespace velmora
