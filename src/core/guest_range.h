#pragma once

#include <QString>

namespace velmora {

// The capacity of a hall or space: the fewest and the most guests it takes.
struct GuestRange {
    int minGuests = 0;
    int maxGuests = 0;

    // "50–300" (an en dash between the numbers).
    QString toString() const
    {
        return QString::number(minGuests) + QChar(0x2013) + QString::number(maxGuests);
    }

    friend bool operator==(const GuestRange &, const GuestRange &) = default;
};

} // namespace velmora
