#include "core/local_time.h"

#include "core/ascii_digits.h"
#include "core/format_error.h"

namespace velmora {

namespace {

QString pad2(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

} // namespace

std::optional<LocalTime> LocalTime::tryParse(QStringView text)
{
    if (text.size() != 5 || text[2] != u':')
        return std::nullopt;
    const int hour = readAsciiDigits(text, 0, 2), minute = readAsciiDigits(text, 3, 2);
    if (hour < 0 || minute < 0 || hour > 23 || minute > 59)
        return std::nullopt;
    return LocalTime(hour, minute);
}

LocalTime LocalTime::parse(QStringView text)
{
    if (auto time = tryParse(text))
        return *time;
    throw FormatError(QStringLiteral("Expected HH:mm"));
}

QString LocalTime::hhmm() const
{
    return pad2(m_hour) + QLatin1Char(':') + pad2(m_minute);
}

int DailyTimeRange::duration() const
{
    const int minutes = end.minuteOfDay() - start.minuteOfDay();
    return minutes <= 0 ? minutes + minutesPerDay : minutes;
}

bool DailyTimeRange::overlaps(const DailyTimeRange &other) const
{
    // Each range as the minute interval [s, s + duration), which may run past 1440; a range that
    // crosses midnight can also meet the other one on the following day, so both shifts by a day
    // are tried as well.
    const int s1 = start.minuteOfDay(), e1 = s1 + duration();
    const int s2 = other.start.minuteOfDay(), e2 = s2 + other.duration();
    const int day = minutesPerDay;
    return (s1 < e2 && s2 < e1)                  // the same day
        || (s1 < e2 + day && s2 + day < e1)      // the other range on the next day
        || (s1 + day < e2 && s2 < e1 + day);     // this range on the next day
}

QString DailyTimeRange::toString() const
{
    return start.hhmm() + QChar(u'\u2013') + end.hhmm();
}

} // namespace velmora
