#pragma once

#include "features/booking_links/data/booking_link_mapper.h"
#include "features/booking_links/data/booking_link_remote_data_source.h"
#include "features/booking_links/domain/booking_link_repository.h"

#include <memory>

namespace velmora {

// Every call inside `guard`. A link carries no money and no wall-clock times, so no organization
// context is needed.
class BookingLinkRepositoryImpl final : public BookingLinkRepository {
public:
    explicit BookingLinkRepositoryImpl(std::shared_ptr<const RestBookingLinkRemoteDataSource> remote,
                                       BookingLinkMapper mapper = {});

    QCoro::Task<Result<Paged<BookingLink>>> listLinks(BookingLinkFilter filter, PageRequest page) override;
    QCoro::Task<Result<BookingLink>> createLink(NewBookingLink link) override;
    QCoro::Task<Result<BookingLink>> updateLink(QString id, BookingLinkChanges changes) override;
    QCoro::Task<Result<Unit>> deleteLink(QString id) override;

private:
    std::shared_ptr<const RestBookingLinkRemoteDataSource> m_remote;
    BookingLinkMapper m_mapper;
};

} // namespace velmora
