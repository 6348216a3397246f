#pragma once

#include "core/media_item.h"
#include "features/media/domain/media_upload.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace velmora {

// The upload endpoint: POST "/media" with a multipart body of one part "file" (the bytes, the
// upload's file name and media type), signed in like every other request. The answer's data holds
// "media" {id, url, thumbnail_url}; any other shape fails with a ContractException.
class RestMediaRemoteDataSource {
public:
    explicit RestMediaRemoteDataSource(std::shared_ptr<const ApiClient> api);

    QCoro::Task<MediaItem> upload(MediaUpload upload) const;

    // The uploaded file of an answer; throws ContractException when `data` is not an object or
    // holds no "media" object.
    static MediaItem uploadedMedia(const ApiResponse &response);

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
