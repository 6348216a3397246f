#pragma once

#include "core/result.h"
#include "features/bookings/domain/quote.h"
#include "features/catalog/domain/catalog.h"
#include "features/public_booking/domain/hall_calendar.h"
#include "features/public_booking/domain/public_booking.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>

namespace velmora {

// The public booking endpoints, used without signing in. Every operation gives a failure instead
// of throwing.
class PublicBookingRepository {
public:
    virtual ~PublicBookingRepository() = default;

    virtual QCoro::Task<Result<PublicBookingLink>> open(QString code) = 0;
    // The items the link offers in one of its halls.
    virtual QCoro::Task<Result<QList<CatalogItem>>> items(PublicBookingLink link, QString hallId) = 0;
    // The hall's month that holds `month`.
    virtual QCoro::Task<Result<HallCalendar>> calendar(PublicBookingLink link, QString hallId, QDate month) = 0;
    virtual QCoro::Task<Result<Quote>> quote(PublicBookingLink link, ClientChoice choice) = 0;
    virtual QCoro::Task<Result<SentRequest>> send(PublicBookingLink link, ClientChoice choice, ClientDetails details) = 0;
    // A sent request read again by its status token.
    virtual QCoro::Task<Result<SentRequest>> status(QString token) = 0;
};

} // namespace velmora
