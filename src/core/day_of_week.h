#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

namespace velmora {

// The numbering of weekdays. The client numbers them 1 (Monday) to 7 (Sunday); the backend sends a
// day as its position in the wire list below, 0 (Sunday) to 6 (Saturday). Opening hours and staff
// schedules convert through this one table.
struct DayOfWeek {
    // The table's name in messages ("8 has no number in DayOfWeek.").
    static constexpr const char *name = "DayOfWeek";
    // The weekday number of each wire day: position 0 is Sunday (7), 1 Monday (1) … 6 Saturday (6).
    static constexpr std::array<int, 7> weekdays{7, 1, 2, 3, 4, 5, 6};

    static constexpr bool isWeekday(int weekday) { return weekday >= 1 && weekday <= 7; }
    static constexpr bool isWireDay(qint64 wireDay) { return wireDay >= 0 && wireDay <= 6; }

    // The weekday of a wire day; absent outside 0 to 6.
    static constexpr std::optional<int> weekdayOf(qint64 wireDay)
    {
        if (!isWireDay(wireDay))
            return std::nullopt;
        return weekdays[std::size_t(wireDay)];
    }
    // The wire day of a weekday; absent outside 1 to 7.
    static constexpr std::optional<int> wireDayOf(int weekday)
    {
        for (std::size_t position = 0; position < weekdays.size(); ++position) {
            if (weekdays[position] == weekday)
                return int(position);
        }
        return std::nullopt;
    }
};

} // namespace velmora
