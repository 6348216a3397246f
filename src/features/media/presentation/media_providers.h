#pragma once

// The media repository and the upload use case as providers. The repository is bound by the
// composition root (MediaRepositoryImpl over RestMediaRemoteDataSource on the one ApiClient);
// until then reading it raises the unbound error for "MediaRepository".

#include "features/media/domain/media_upload.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

extern const Provider<std::shared_ptr<MediaRepository>> mediaRepositoryProvider;
extern const Provider<UploadMedia> uploadMediaProvider;

} // namespace velmora
