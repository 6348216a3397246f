#pragma once

// The bookings the benchmarks show: one row a number, a hold every seventh (with its expiry), an
// overdue payment every eleventh, a title on every other, a couple on each.

#include "features/bookings/domain/booking.h"

namespace velmora::bench {

inline BookingSummary benchBookingRow(int i)
{
    static const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
    BookingSummary row;
    row.id = QStringLiteral("bk-%1").arg(i);
    row.reference = QStringLiteral("BK-%1").arg(10000 + i);
    row.status = i % 7 == 0 ? BookingStatus::hold : BookingStatus::confirmed;
    row.window.date = QDate(2027, 1, 1).addDays(i / 3);
    row.window.range = DailyTimeRange{LocalTime(19, 0), LocalTime(23, 0)};
    row.spaceName = QStringLiteral("Pearl Hall");
    row.customerName = QStringLiteral("Contractor %1").arg(i);
    row.guests = 100 + i % 400;
    row.total = Money(1500000 + i * 100, sar);
    row.eventTypeName = QStringLiteral("Wedding");
    row.title = i % 2 ? QStringLiteral("Wedding %1").arg(i) : QString();
    row.couple.groomName = QStringLiteral("Groom %1").arg(i);
    row.couple.brideName = QStringLiteral("Bride %1").arg(i);
    if (row.status == BookingStatus::hold)
        row.holdExpiresAt = QDateTime(QDate(2026, 12, 30), QTime(12, 0));
    row.paymentStatus = i % 11 == 0 ? PaymentStatus::overdue : PaymentStatus::depositPaid;
    return row;
}

} // namespace velmora::bench
