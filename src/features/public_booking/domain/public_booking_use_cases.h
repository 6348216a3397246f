/*
 * Gives each public booking operation a small callable object over one shared repository. The
 * objects hold nothing but the pointer to it, so they can be copied freely and kept by whoever
 * makes the call.
 */
#pragma once

#include "features/public_booking/domain/public_booking_repository.h"

#include <memory>

namespace velmora {

// The public booking use cases, one class per operation. Estimating and sending check the choice
// against its hall (and sending the details) first and give the `ValidationFailure` without a
// request.

class PublicBookingUseCase {
public:
    explicit PublicBookingUseCase(std::shared_ptr<PublicBookingRepository> repository)
        : m_repository(std::move(repository))
    {
    }

protected:
    // Copying a use case shares this pointer, not a new repository. It is dereferenced without a
    // check, so it must not be null.
    std::shared_ptr<PublicBookingRepository> m_repository;
};

class OpenBookingLink : public PublicBookingUseCase {
public:
    using PublicBookingUseCase::PublicBookingUseCase;
    // Returns the repository's task without awaiting it here, so this object is not touched again
    // once `call` has returned.
    QCoro::Task<Result<PublicBookingLink>> call(QString code) const { return m_repository->open(std::move(code)); }
};

class LoadLinkItems : public PublicBookingUseCase {
public:
    using PublicBookingUseCase::PublicBookingUseCase;
    QCoro::Task<Result<QList<CatalogItem>>> call(PublicBookingLink link, QString hallId) const
    {
        return m_repository->items(std::move(link), std::move(hallId));
    }
};

class LoadHallCalendar : public PublicBookingUseCase {
public:
    using PublicBookingUseCase::PublicBookingUseCase;
    // `month` goes through unchanged: the repository takes any day of the wanted month.
    QCoro::Task<Result<HallCalendar>> call(PublicBookingLink link, QString hallId, QDate month) const
    {
        return m_repository->calendar(std::move(link), std::move(hallId), month);
    }
};

class EstimateChoice : public PublicBookingUseCase {
public:
    using PublicBookingUseCase::PublicBookingUseCase;
    QCoro::Task<Result<Quote>> call(PublicBookingLink link, ClientChoice choice) const;
};

class SendClientRequest : public PublicBookingUseCase {
public:
    using PublicBookingUseCase::PublicBookingUseCase;
    // Taken by value because the parts are checked first and then moved into the request.
    QCoro::Task<Result<SentRequest>> call(PublicBookingLink link, ClientChoice choice, ClientDetails details) const;
};

class LoadRequestStatus : public PublicBookingUseCase {
public:
    using PublicBookingUseCase::PublicBookingUseCase;
    QCoro::Task<Result<SentRequest>> call(QString token) const { return m_repository->status(std::move(token)); }
};

} // namespace velmora
