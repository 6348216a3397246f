#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <QTime>

#include <compare>
#include <optional>

namespace velmora {

// A time of day to the minute, with no date and no zone. Written "HH:mm" (also on the wire).
class LocalTime {
public:
    constexpr LocalTime() = default;
    // `hour` 0..23 and `minute` 0..59; other values are a programming error.
    constexpr LocalTime(int hour, int minute) : m_hour(hour), m_minute(minute)
    {
        Q_ASSERT_X(hour >= 0 && hour < 24 && minute >= 0 && minute < 60, "LocalTime", "out of range");
    }

    // Parses exactly two digits, a colon and two digits, hour at most 23 and minute at most 59.
    // Throws FormatError "Expected HH:mm" for anything else ("7:05", "07:60", "24:00", " 07:05").
    static LocalTime parse(QStringView text);
    // As `parse`, absent instead of an error.
    static std::optional<LocalTime> tryParse(QStringView text);
    // The hour and minute of a clock time; seconds are dropped.
    static LocalTime fromQTime(QTime time) { return LocalTime(time.hour(), time.minute()); }
    static LocalTime fromMinuteOfDay(int minutes) { return LocalTime(minutes / 60, minutes % 60); }

    constexpr int hour() const { return m_hour; }
    constexpr int minute() const { return m_minute; }
    // hour × 60 + minute: the order of times of day.
    constexpr int minuteOfDay() const { return m_hour * 60 + m_minute; }
    QTime toQTime() const { return QTime(m_hour, m_minute); }

    // "HH:mm", two digits each.
    QString hhmm() const;
    QString toString() const { return hhmm(); }

    friend constexpr bool operator==(LocalTime a, LocalTime b) = default;
    friend constexpr auto operator<=>(LocalTime a, LocalTime b) { return a.minuteOfDay() <=> b.minuteOfDay(); }

private:
    int m_hour = 0;
    int m_minute = 0;
};

inline size_t qHash(LocalTime time, size_t seed = 0) noexcept { return ::qHash(time.minuteOfDay(), seed); }

// A range of two times of day that repeats every day. An end at or before the start crosses
// midnight (18:00–01:00 ends on the next day); equal ends last the whole 24 hours.
struct DailyTimeRange {
    LocalTime start;
    LocalTime end;

    static constexpr int minutesPerDay = 1440;

    // End minus start in minutes, plus a day when that is 0 or less: 18:00–23:00 is 300,
    // 18:00–01:00 is 420, 09:00–09:00 is 1440.
    int duration() const;
    bool crossesMidnight() const { return end <= start; }
    // True when the two ranges share a minute on some day, counting a range that runs past
    // midnight into the next day. Touching ranges (…–20:00 and 20:00–…) do not overlap.
    bool overlaps(const DailyTimeRange &other) const;

    // "HH:mm–HH:mm" with an en dash.
    QString toString() const;

    friend bool operator==(const DailyTimeRange &, const DailyTimeRange &) = default;
};

inline size_t qHash(const DailyTimeRange &range, size_t seed = 0) noexcept
{
    return qHashMulti(seed, range.start, range.end);
}

} // namespace velmora
