/*
 * Does calendar arithmetic on zoneless dates and times, and converts days and months to and from
 * fixed-width text. Arithmetic goes through Julian day numbers, so month and year ends need no
 * special handling. Parsing checks the shape first and then lets QDate decide whether the date
 * exists, throwing a different FormatError for each.
 */
#include "core/calendar_dates.h"

#include "core/ascii_digits.h"
#include "core/format_error.h"

namespace velmora {

namespace {

constexpr qint64 msecsPerDay = 86400000;

// The sign stays outside the width: -5 padded to 4 becomes "-0005".
QString padded(int value, int width)
{
    const QString text = QString::number(qAbs(value)).rightJustified(width, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + text : text;
}

const qint64 unixEpochJulianDay = QDate(1970, 1, 1).toJulianDay();

} // namespace

WallClock WallClock::addMSecs(qint64 msecs) const
{
    if (!isValid())
        return {};
    // For 23:00 plus 90 minutes, 82,800,000 + 5,400,000 ms is 88,200,000, which is one day and
    // 1,800,000 ms: 00:30 on the next date.
    const qint64 total = m_date.toJulianDay() * msecsPerDay + m_time.msecsSinceStartOfDay() + msecs;
    // Floor division keeps the time of day in [0, one day) for negative totals too.
    qint64 day = total / msecsPerDay, rest = total % msecsPerDay;
    // C++ division truncates toward zero, so a total of -1 gives day 0 and rest -1; the correction
    // makes that day -1 and rest 86,399,999.
    if (rest < 0) {
        rest += msecsPerDay;
        day -= 1;
    }
    return WallClock(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

QString WallClock::toString() const
{
    if (!isValid())
        return QStringLiteral("WallClock(invalid)");
    const QString format = m_time.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss");
    return CalendarDates::isoDate(m_date) + QLatin1Char('T') + m_time.toString(format);
}

namespace CalendarDates {

WallClock dateOnly(const WallClock &value)
{
    return WallClock(value.date());
}

WallClock addDays(const WallClock &value, qint64 days)
{
    return WallClock(value.date().addDays(days));
}

bool isSameDay(const WallClock &a, const WallClock &b)
{
    return a.date() == b.date();
}

qint64 daysSince(const WallClock &value, const WallClock &other)
{
    return daysSince(value.date(), other.date());
}

qint64 daysSince(QDate day, QDate other)
{
    return other.daysTo(day);
}

QDate weekStart(QDate day, int firstWeekday)
{
    // The remainder can be negative, hence the added 7 and second modulo. For a Monday (1) in a
    // week starting on Sunday (7), -6 becomes 1, so the week began one day back.
    const int back = ((day.dayOfWeek() - firstWeekday) % 7 + 7) % 7;
    return day.addDays(-back);
}

qint64 wallClockMinute(const WallClock &value)
{
    // 1970-01-02 at 01:30 gives 1440 + 60 + 30 = 1530; dates before 1970 give negative minutes.
    return (value.date().toJulianDay() - unixEpochJulianDay) * 1440 + value.hour() * 60 + value.minute();
}

QString isoDate(QDate day)
{
    return padded(day.year(), 4) + QLatin1Char('-') + padded(day.month(), 2) + QLatin1Char('-')
        + padded(day.day(), 2);
}

QString isoDate(const WallClock &value)
{
    return isoDate(value.date());
}

QDate parseIsoDate(QStringView text)
{
    // A failure is carried along as -1: a wrong length, separator or digit in one field skips the
    // reads after it, so the single test on `day` covers the whole shape.
    const int year = text.size() == 10 && text[4] == u'-' && text[7] == u'-' ? readAsciiDigits(text, 0, 4) : -1;
    const int month = year < 0 ? -1 : readAsciiDigits(text, 5, 2);
    const int day = month < 0 ? -1 : readAsciiDigits(text, 8, 2);
    if (day < 0)
        throw FormatError(QStringLiteral("Expected YYYY-MM-DD"));
    // QDate refuses a day that does not exist instead of rolling it over (30 February, month 13,
    // day 00, year 0000).
    const QDate date(year, month, day);
    if (!date.isValid())
        throw FormatError(QStringLiteral("Not a real date"));
    return date;
}

QString isoMonth(QDate day)
{
    return padded(day.year(), 4) + QLatin1Char('-') + padded(day.month(), 2);
}

QDate parseIsoMonth(QStringView text)
{
    const int year = text.size() == 7 && text[4] == u'-' ? readAsciiDigits(text, 0, 4) : -1;
    const int month = year < 0 ? -1 : readAsciiDigits(text, 5, 2);
    if (month < 0)
        throw FormatError(QStringLiteral("Expected YYYY-MM"));
    // Only the month's two digits have been checked so far; "2024-13" reaches this point and is
    // refused because QDate finds it invalid.
    const QDate date(year, month, 1);
    if (!date.isValid())
        throw FormatError(QStringLiteral("Not a real month"));
    return date;
}

} // namespace CalendarDates

} // namespace velmora
