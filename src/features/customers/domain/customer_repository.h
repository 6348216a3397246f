#pragma once

// The customers' repository contract and their use cases, one class per operation. Those with
// something to check check it first and give the `ValidationFailure` without a request; the others
// give the repository's result unchanged.

#include "core/image_probe.h"
#include "core/paging.h"
#include "core/result.h"
#include "features/customers/domain/customer.h"
#include "features/media/domain/media_upload.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace velmora {

// The validation keys of a customer, shared by the rules, the server's 422 answers and the form.
namespace CustomerFields {
inline const QString firstName = QStringLiteral("firstName");
inline const QString lastName = QStringLiteral("lastName");
inline const QString phone = QStringLiteral("phone");
inline const QString email = QStringLiteral("email");
inline const QString notes = QStringLiteral("notes");
// The ID picture's checks.
inline const QString file = QStringLiteral("file");
} // namespace CustomerFields

class CustomerRepository {
public:
    virtual ~CustomerRepository() = default;
    virtual QCoro::Task<Result<Customer>> getCustomer(QString id) = 0;
    // A page of customers; `search` narrows it (name, e-mail or phone) when given.
    virtual QCoro::Task<Result<Paged<Customer>>> listCustomers(PageRequest page, std::optional<QString> search) = 0;
    virtual QCoro::Task<Result<Customer>> createCustomer(CustomerDetails details) = 0;
    virtual QCoro::Task<Result<Customer>> updateCustomer(QString id, CustomerDetails details) = 0;
    virtual QCoro::Task<Result<Unit>> deleteCustomer(QString id) = 0;
    virtual QCoro::Task<Result<IdPhoto>> idPhoto(QString id) = 0;
    // The customer with its new picture date.
    virtual QCoro::Task<Result<Customer>> setIdPhoto(QString id, MediaUpload upload) = 0;
    // The customer without a picture.
    virtual QCoro::Task<Result<Customer>> deleteIdPhoto(QString id) = 0;
};

class CustomerUseCase {
public:
    explicit CustomerUseCase(std::shared_ptr<CustomerRepository> repository) : m_repository(std::move(repository)) {}

protected:
    std::shared_ptr<CustomerRepository> m_repository;
};

class GetCustomer : public CustomerUseCase {
public:
    using CustomerUseCase::CustomerUseCase;
    QCoro::Task<Result<Customer>> call(QString id) const { return m_repository->getCustomer(std::move(id)); }
};

class ListCustomers : public CustomerUseCase {
public:
    using CustomerUseCase::CustomerUseCase;
    QCoro::Task<Result<Paged<Customer>>> call(PageRequest page, std::optional<QString> search) const
    {
        return m_repository->listCustomers(page, std::move(search));
    }
};

// Checks the details (`CustomerDetails::validate`), then creates (no id) or updates the customer.
class SaveCustomer : public CustomerUseCase {
public:
    using CustomerUseCase::CustomerUseCase;
    QCoro::Task<Result<Customer>> call(CustomerDetails details, std::optional<QString> id) const;
};

// No rule of the client's own: the server refuses a customer who has bookings.
class DeleteCustomer : public CustomerUseCase {
public:
    using CustomerUseCase::CustomerUseCase;
    QCoro::Task<Result<Unit>> call(QString id) const { return m_repository->deleteCustomer(std::move(id)); }
};

class GetCustomerIdPhoto : public CustomerUseCase {
public:
    using CustomerUseCase::CustomerUseCase;
    QCoro::Task<Result<IdPhoto>> call(QString id) const { return m_repository->idPhoto(std::move(id)); }
};

// Checks the picture before any request: its bytes must be a JPEG, PNG or WebP image ("file",
// invalidFormat; the type is read from the bytes, never from a name or a declared type, and the
// type read is the one sent) and at most 8 MiB long ("file", tooLong).
class SetCustomerIdPhoto : public CustomerUseCase {
public:
    // 8 MiB: 8,388,608 bytes pass, one more fails.
    static constexpr qint64 maxBytes = 8LL * 1024 * 1024;
    // The most a picture's pixels may take (width × height × 4 bytes): 64 MiB. A picture is
    // decoded within it before it is taken, so what is stored can be shown.
    static constexpr qint64 maxPixelBytes = 64LL * 1024 * 1024;

    // `decodes` tells whether the bytes decode within `maxPixelBytes` (core/image_probe.h).
    SetCustomerIdPhoto(std::shared_ptr<CustomerRepository> repository, ImageProbe decodes)
        : CustomerUseCase(std::move(repository)), m_decodes(std::move(decodes))
    {
    }
    QCoro::Task<Result<Customer>> call(QString id, MediaUpload upload) const;

    // The checks alone: the upload as it is sent, or the validation failure.
    Result<MediaUpload> checked(MediaUpload upload) const;

private:
    ImageProbe m_decodes;
};

class DeleteCustomerIdPhoto : public CustomerUseCase {
public:
    using CustomerUseCase::CustomerUseCase;
    QCoro::Task<Result<Customer>> call(QString id) const { return m_repository->deleteIdPhoto(std::move(id)); }
};

} // namespace velmora
