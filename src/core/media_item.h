#pragma once

#include <QHashFunctions>
#include <QString>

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

} // namespace velmora
