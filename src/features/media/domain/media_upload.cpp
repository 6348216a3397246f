/*
 * Passes an upload through checked() and hands the copy that comes out of it, never the caller's
 * own, to the repository.
 */
#include "features/media/domain/media_upload.h"

#include "core/picked_image.h"

namespace velmora {

Result<MediaUpload> UploadMedia::checked(MediaUpload upload)
{
    const std::optional<QString> type = PickedImageFiles::contentTypeOf(upload.bytes);
    if (!type)
        return Err{ValidationFailure::make(fileField, ValidationReason::invalidFormat)};
    // Tested after the format, so an oversize file that is no image reports invalidFormat; tooLong
    // is left for real images.
    if (upload.bytes.size() > maxBytes)
        return Err{ValidationFailure::make(fileField, ValidationReason::tooLong)};
    upload.contentType = *type;
    return Ok{std::move(upload)};
}

QCoro::Task<Result<MediaItem>> UploadMedia::call(MediaUpload upload) const
{
    Result<MediaUpload> ready = checked(std::move(upload));
    if (ready.isErr())
        co_return Err{ready.failure()};
    Result<MediaItem> uploaded = co_await m_repository->upload(std::move(ready).value());
    co_return uploaded;
}

} // namespace velmora
