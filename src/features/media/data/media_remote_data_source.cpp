#include "features/media/data/media_remote_data_source.h"

#include "network/data_exception.h"
#include "network/wire_values.h"

namespace velmora {

RestMediaRemoteDataSource::RestMediaRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api)) {}

QCoro::Task<MediaItem> RestMediaRemoteDataSource::upload(MediaUpload upload) const
{
    MultipartForm form;
    form.addFile(QStringLiteral("file"), upload.fileName, upload.bytes, upload.contentType);
    // Named first: GCC 12 destroys temporaries made inside a co_await expression twice.
    const QString path = QStringLiteral("/media");
    HttpBody body(std::move(form));
    const ApiResponse response = co_await m_api->post(path, std::move(body));
    co_return uploadedMedia(response);
}

MediaItem RestMediaRemoteDataSource::uploadedMedia(const ApiResponse &response)
{
    if (!response.data().isObject())
        throw ContractException(QStringLiteral("Expected \"data\" to be an object."));
    const QJsonValue media = response.data().toObject().value(QStringLiteral("media"));
    // Missing, null or of another type: the answer names no uploaded file.
    if (!media.isObject())
        throw ContractException(QStringLiteral("Expected \"media\" to be an object."));
    return WireValues::mediaItem(media.toObject());
}

} // namespace velmora
