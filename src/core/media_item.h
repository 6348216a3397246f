#pragma once

#include "core/failure.h"
#include "core/result.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// An uploaded image: its id, its address and, when the server made one, a thumbnail's address.
// Equal when the ids are equal. Wire form: {"id", "url", "thumbnail_url"}.
struct MediaItem {
    QString id;
    QString url;
    std::optional<QString> thumbnailUrl;

    friend bool operator==(const MediaItem &a, const MediaItem &b) { return a.id == b.id; }
};

inline size_t qHash(const MediaItem &item, size_t seed = 0) noexcept { return ::qHash(item.id, seed); }

// The ids of a gallery's photos, in order, for a write that takes at most `max` of them; more is
// a "mediaIds" failure (too many) before any request.
inline Result<QStringList> galleryMediaIds(const QList<MediaItem> &photos, qsizetype max)
{
    if (photos.size() > max)
        return Err{ValidationFailure::make(QStringLiteral("mediaIds"), ValidationReason::tooMany)};
    QStringList ids;
    ids.reserve(photos.size());
    for (const MediaItem &photo : photos)
        ids.append(photo.id);
    return Ok<QStringList>{std::move(ids)};
}

} // namespace velmora
