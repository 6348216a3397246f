#pragma once

#include "core/paging.h"
#include "core/result.h"
#include "features/booking_links/domain/booking_link.h"

#include <QCoro/QCoroTask>

namespace velmora {

// The managed booking links: listed, made, turned on or off and deleted. Every operation gives a
// failure instead of throwing.
class BookingLinkRepository {
public:
    virtual ~BookingLinkRepository() = default;

    virtual QCoro::Task<Result<Paged<BookingLink>>> listLinks(BookingLinkFilter filter, PageRequest page) = 0;
    virtual QCoro::Task<Result<BookingLink>> createLink(NewBookingLink link) = 0;
    virtual QCoro::Task<Result<BookingLink>> updateLink(QString id, BookingLinkChanges changes) = 0;
    virtual QCoro::Task<Result<Unit>> deleteLink(QString id) = 0;
};

} // namespace velmora
