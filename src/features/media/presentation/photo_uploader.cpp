#include "features/media/presentation/photo_uploader.h"

#include "features/media/presentation/media_providers.h"

#include <atomic>

namespace velmora {

const NotifierProvider<PhotoUploader> photoUploaderProvider{{.name = "photoUploaderProvider", .autoDispose = true}};

namespace {

// One upload after another: the next starts only when the one before has succeeded.
QCoro::Task<Result<QList<MediaItem>>> uploadInTurn(UploadMedia uploadMedia, QList<PickedImage> picked)
{
    QList<MediaItem> uploaded;
    uploaded.reserve(picked.size());
    for (const PickedImage &image : picked) {
        MediaUpload upload{image.bytes, image.fileName, image.contentType};
        Result<MediaItem> one = co_await uploadMedia.call(std::move(upload));
        if (one.isErr())
            co_return Err{one.failure()};
        uploaded.append(std::move(one).value());
    }
    co_return Ok{std::move(uploaded)};
}

} // namespace

UploadOwner PhotoUploader::newOwner()
{
    static std::atomic<UploadOwner> last{0};
    return ++last;
}

QCoro::Task<Outcome<QList<MediaItem>>> PhotoUploader::upload(QList<PickedImage> picked, UploadOwner owner)
{
    if (state().busy)
        co_return Outcome<QList<MediaItem>>();
    m_owner = owner;
    // The use case is read when the batch starts, inside the run: a repository that cannot be
    // made fails the batch like any other failure. Named first: GCC 12 mishandles lambdas made
    // inside a co_await expression.
    auto action = [this, picked] { return uploadInTurn(ref().read(uploadMediaProvider), picked); };
    Outcome<QList<MediaItem>> uploaded = co_await execute(std::move(action));
    co_return uploaded;
}

FailurePtr PhotoUploader::failureOf(UploadOwner owner) const
{
    return owner == m_owner ? state().failure : nullptr;
}

} // namespace velmora
