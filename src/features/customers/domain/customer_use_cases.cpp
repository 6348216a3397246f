/*
 * Runs the two use cases that check their input before the repository is called: saving a customer
 * and storing an ID picture. A failed check ends the coroutine with the validation failure and no
 * request is made; otherwise the repository's result is passed on as it is.
 */
#include "features/customers/domain/customer_repository.h"

#include "core/picked_image.h"

namespace velmora {

QCoro::Task<Result<Customer>> SaveCustomer::call(CustomerDetails details, std::optional<QString> id) const
{
    if (ValidationFailurePtr failure = details.validate())
        co_return Err{failure};
    // The presence of an id alone decides between update and create; its text is not examined.
    if (id) {
        Result<Customer> updated = co_await m_repository->updateCustomer(std::move(*id), std::move(details));
        co_return updated;
    }
    Result<Customer> created = co_await m_repository->createCustomer(std::move(details));
    co_return created;
}

Result<MediaUpload> SetCustomerIdPhoto::checked(MediaUpload upload) const
{
    // The checks run from cheap to costly: a file of 8,388,609 bytes is refused for its length and
    // never decoded.
    const std::optional<QString> type = PickedImageFiles::contentTypeOf(upload.bytes);
    if (!type)
        return Err{ValidationFailure::make(CustomerFields::file, ValidationReason::invalidFormat)};
    if (upload.bytes.size() > maxBytes)
        return Err{ValidationFailure::make(CustomerFields::file, ValidationReason::tooLong)};
    // A signature followed by junk would be stored and then show as nothing.
    if (!m_decodes(upload.bytes, maxPixelBytes))
        return Err{ValidationFailure::make(CustomerFields::file, ValidationReason::invalidFormat)};
    // Overwrites the type the upload came with, so the one sent matches the bytes.
    upload.contentType = *type;
    return Ok{std::move(upload)};
}

QCoro::Task<Result<Customer>> SetCustomerIdPhoto::call(QString id, MediaUpload upload) const
{
    // From here on only the checked upload is used; the original has been moved away.
    Result<MediaUpload> ready = checked(std::move(upload));
    if (ready.isErr())
        co_return Err{ready.failure()};
    Result<Customer> stored = co_await m_repository->setIdPhoto(std::move(id), std::move(ready).value());
    co_return stored;
}

} // namespace velmora
