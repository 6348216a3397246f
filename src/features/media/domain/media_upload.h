#pragma once

#include "core/media_item.h"
#include "core/result.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

namespace velmora {

// One file to upload: its bytes, the name sent with it and the media type of the bytes.
struct MediaUpload {
    QByteArray bytes;
    QString fileName;
    QString contentType;

    friend bool operator==(const MediaUpload &, const MediaUpload &) = default;
};

// Uploads one file on its own; the record that uses it then carries the returned item's id.
class MediaRepository {
public:
    virtual ~MediaRepository() = default;
    virtual QCoro::Task<Result<MediaItem>> upload(MediaUpload upload) = 0;
};

// Uploads a photo after checking it: its bytes must be a JPEG, PNG or WebP image ("file",
// invalidFormat) and at most 10 MiB long ("file", tooLong), both checked before any request. The
// type is read from the bytes, as the picker reads it, and sent in place of the declared one: a
// name or a label can be wrong, the bytes cannot.
class UploadMedia {
public:
    // The most bytes a photo may have: 10 MiB (10,485,760 is accepted, one more is refused).
    static constexpr qint64 maxBytes = 10LL * 1024 * 1024;
    // The field key of the checks' failures.
    static inline const QString fileField = QStringLiteral("file");

    explicit UploadMedia(std::shared_ptr<MediaRepository> repository) : m_repository(std::move(repository)) {}

    QCoro::Task<Result<MediaItem>> call(MediaUpload upload) const;

    // The checks alone: the upload as it is sent (its type the one read from the bytes), or the
    // validation failure.
    static Result<MediaUpload> checked(MediaUpload upload);

private:
    std::shared_ptr<MediaRepository> m_repository;
};

} // namespace velmora
