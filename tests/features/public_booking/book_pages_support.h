#pragma once

// What the public pages' tests share: the demo world with its clocks stopped, a link opened as a
// visitor opens it, and a free evening of the Crystal Hall to book.

#include "features/public_booking/domain/public_booking.h"
#include "features/public_booking/providers/public_booking_providers.h"
#include "platform/state/clock_provider.h"
#include "shared/widgets/widget_world.h"
#include "support/network/settled_result.h"

namespace velmora::test {

inline const QString crystalLinkCode = QStringLiteral("CRYSTAL5W");  // one hall: four steps
inline const QString palaceLinkCode = QStringLiteral("PALACE8Q");    // one venue, several halls
inline const QString everyVenueCode = QStringLiteral("NOOR-IG7K");   // several venues
inline const QString crystalEveningId = QStringLiteral("ses-crystal-evening");

inline PublicBookingLink openedLink(ProviderContainer &container, const QString &code)
{
    return valueOf(container.read(openBookingLinkProvider).call(code));
}

// The first day from six weeks on whose Crystal Hall evening is free, on the demo's calendar.
inline QDate freeCrystalEvening(ProviderContainer &container)
{
    const PublicBookingLink link = openedLink(container, crystalLinkCode);
    const QDate from = container.read(clockProvider)->today().addDays(42);
    for (int month = 0; month < 3; ++month) {
        const QDate first = QDate(from.year(), from.month(), 1).addMonths(month);
        const HallCalendar calendar =
            valueOf(container.read(loadHallCalendarProvider).call(link, QStringLiteral("hall-crystal"), first));
        for (const CalendarDay &day : calendar.days) {
            if (day.date >= from && day.sessions.value(crystalEveningId, DayState::unknown) == DayState::free)
                return day.date;
        }
    }
    qFatal("no free evening in the Crystal Hall");
}

} // namespace velmora::test
