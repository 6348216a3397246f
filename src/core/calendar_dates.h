#pragma once

#include "core/local_time.h"

#include <QDate>
#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <QTime>

#include <compare>

namespace velmora {

// A wall-clock value: a calendar date and a time of day with no zone attached, as a venue's clock
// shows it ("the 14th at 18:00"). It is not an instant: `WireZone` turns it into one for a given
// zone. Arithmetic on it is calendar arithmetic that ignores zone offsets and daylight saving
// (23:00 plus 90 minutes is 00:30 of the next day in every zone).
//
// Days are held as QDate; instants as QDateTime. Keeping the three apart makes it impossible to
// send a wall-clock value where an instant is expected without choosing a zone.
class WallClock {
public:
    WallClock() = default; // invalid
    explicit WallClock(QDate date, QTime time = QTime(0, 0)) : m_date(date), m_time(time) {}
    WallClock(QDate date, LocalTime time) : m_date(date), m_time(time.toQTime()) {}
    static WallClock of(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
    {
        return WallClock(QDate(year, month, day), QTime(hour, minute, second));
    }

    bool isValid() const { return m_date.isValid() && m_time.isValid(); }
    QDate date() const { return m_date; }
    QTime time() const { return m_time; }
    int hour() const { return m_time.hour(); }
    int minute() const { return m_time.minute(); }
    // The hour and minute as a time of day (seconds dropped).
    LocalTime localTime() const { return LocalTime::fromQTime(m_time); }

    // The wall-clock value `minutes` later (earlier when negative), by calendar arithmetic.
    WallClock addMinutes(qint64 minutes) const { return addMSecs(minutes * 60000); }
    WallClock addSecs(qint64 seconds) const { return addMSecs(seconds * 1000); }
    WallClock addMSecs(qint64 msecs) const;

    // "YYYY-MM-DDTHH:mm:ss" (with ".zzz" when there is a fraction), for logs and test output.
    QString toString() const;

    friend bool operator==(const WallClock &a, const WallClock &b)
    {
        return a.m_date == b.m_date && a.m_time == b.m_time;
    }
    friend std::strong_ordering operator<=>(const WallClock &a, const WallClock &b)
    {
        if (a.m_date != b.m_date)
            return a.m_date.toJulianDay() <=> b.m_date.toJulianDay();
        return a.m_time.msecsSinceStartOfDay() <=> b.m_time.msecsSinceStartOfDay();
    }

private:
    QDate m_date;
    QTime m_time;
};

inline size_t qHash(const WallClock &value, size_t seed = 0) noexcept
{
    return qHashMulti(seed, value.date().toJulianDay(), value.time().msecsSinceStartOfDay());
}

// Calendar operations on wall-clock values and days, and the text forms of days and months.
namespace CalendarDates {

// The same calendar date at 00:00.
WallClock dateOnly(const WallClock &value);
// The calendar date `days` later (earlier when negative) at 00:00: calendar days, not 24 hours.
WallClock addDays(const WallClock &value, qint64 days);
// Same year, month and day.
bool isSameDay(const WallClock &a, const WallClock &b);
// Whole calendar days from `other`'s date to `value`'s date; negative when `value` is earlier.
qint64 daysSince(const WallClock &value, const WallClock &other);
qint64 daysSince(QDate day, QDate other);
// Days from 1970-01-01 to the value's date × 1440 + hour × 60 + minute. Wall-clock values compare
// by it regardless of any zone offset; seconds play no part.
qint64 wallClockMinute(const WallClock &value);

// The first day of the week holding `day`, for a week that starts on `firstWeekday` (1 Monday …
// 7 Sunday): `day` minus the days since the last `firstWeekday` (the day itself when it is one).
QDate weekStart(QDate day, int firstWeekday);

// "YYYY-MM-DD", the year padded to four digits.
QString isoDate(QDate day);
QString isoDate(const WallClock &value);
// Parses "YYYY-MM-DD" (ASCII digits only). Throws FormatError "Expected YYYY-MM-DD" for another
// shape and "Not a real date" for a day that does not exist (2023-02-29, month 13, day 00).
QDate parseIsoDate(QStringView text);

// "YYYY-MM" of the day's month, the year padded to four digits.
QString isoMonth(QDate day);
// Parses "YYYY-MM" into the first day of that month. Throws FormatError "Expected YYYY-MM" for
// another shape and "Not a real month" for a month outside 01..12.
QDate parseIsoMonth(QStringView text);

} // namespace CalendarDates

} // namespace velmora
