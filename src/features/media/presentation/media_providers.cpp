/*
 * Leaves the repository as a slot to be bound and builds the upload use case from it.
 */
#include "features/media/presentation/media_providers.h"

namespace velmora {

const Provider<std::shared_ptr<MediaRepository>> mediaRepositoryProvider{Unbound{"MediaRepository"}};

const Provider<UploadMedia> uploadMediaProvider{
    [](Ref ref) { return UploadMedia(ref.watch(mediaRepositoryProvider)); }, {.name = "uploadMediaProvider"}};

} // namespace velmora
