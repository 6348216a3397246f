/*
 * Gives each booking link operation an object of its own over a shared repository. The base class
 * holds the repository, the subclasses inherit its constructor and add a `call`, and list and
 * delete forward to the repository without checks.
 */
#pragma once

#include "features/booking_links/domain/booking_link_repository.h"

#include <memory>

namespace velmora {

// The booking link use cases, one class per operation; those with rules check them first and give
// the `ValidationFailure` without a request.

class BookingLinkUseCase {
public:
    explicit BookingLinkUseCase(std::shared_ptr<BookingLinkRepository> repository)
        : m_repository(std::move(repository))
    {
    }

protected:
    // Shared ownership lets a copied use case, such as one captured by a submit action, keep the
    // repository alive while the copy exists.
    std::shared_ptr<BookingLinkRepository> m_repository;
};

class ListBookingLinks : public BookingLinkUseCase {
public:
    using BookingLinkUseCase::BookingLinkUseCase;
    // `call` is const in each use case, so it also works on a const copy captured in a lambda.
    QCoro::Task<Result<Paged<BookingLink>>> call(BookingLinkFilter filter, PageRequest page) const
    {
        return m_repository->listLinks(std::move(filter), page);
    }
};

class CreateBookingLink : public BookingLinkUseCase {
public:
    using BookingLinkUseCase::BookingLinkUseCase;
    QCoro::Task<Result<BookingLink>> call(NewBookingLink link) const;
};

class UpdateBookingLink : public BookingLinkUseCase {
public:
    using BookingLinkUseCase::BookingLinkUseCase;
    QCoro::Task<Result<BookingLink>> call(QString id, BookingLinkChanges changes) const;
};

class DeleteBookingLink : public BookingLinkUseCase {
public:
    using BookingLinkUseCase::BookingLinkUseCase;
    // The id is passed on as given; a failure can only come from the repository.
    QCoro::Task<Result<Unit>> call(QString id) const { return m_repository->deleteLink(std::move(id)); }
};

} // namespace velmora
