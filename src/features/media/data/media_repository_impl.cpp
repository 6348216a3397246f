#include "features/media/data/media_repository_impl.h"

#include "network/guard.h"

namespace velmora {

namespace {

// Holds the data source by value, so the upload outlives the repository object that started it.
QCoro::Task<MediaItem> send(std::shared_ptr<const RestMediaRemoteDataSource> remote, MediaUpload upload)
{
    MediaItem item = co_await remote->upload(std::move(upload));
    co_return item;
}

} // namespace

MediaRepositoryImpl::MediaRepositoryImpl(std::shared_ptr<const RestMediaRemoteDataSource> remote)
    : m_remote(std::move(remote))
{
}

QCoro::Task<Result<MediaItem>> MediaRepositoryImpl::upload(MediaUpload upload)
{
    return guard(send(m_remote, std::move(upload)));
}

} // namespace velmora
