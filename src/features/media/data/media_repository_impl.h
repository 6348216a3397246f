#pragma once

#include "features/media/data/media_remote_data_source.h"
#include "features/media/domain/media_upload.h"

#include <memory>

namespace velmora {

// Uploads through the REST data source inside the network guard: a data exception becomes the
// typed failure (a 422 keeps the server's field and message). Keeps no state.
class MediaRepositoryImpl final : public MediaRepository {
public:
    explicit MediaRepositoryImpl(std::shared_ptr<const RestMediaRemoteDataSource> remote);

    QCoro::Task<Result<MediaItem>> upload(MediaUpload upload) override;

private:
    std::shared_ptr<const RestMediaRemoteDataSource> m_remote;
};

} // namespace velmora
