/*
 * Finds, removes and reorders gallery items by id, working on copies so that the caller's list
 * stays unchanged. `move` and `makeCover` look the item up first and act on the first match, while
 * `without` drops every match.
 */
#include "core/gallery_ordering.h"

#include <algorithm>

namespace velmora {

namespace GalleryOrdering {

namespace {
qsizetype indexOf(const QList<MediaItem> &gallery, const QString &id)
{
    const auto it = std::find_if(gallery.begin(), gallery.end(), [&](const MediaItem &item) { return item.id == id; });
    return it == gallery.end() ? -1 : qsizetype(it - gallery.begin());
}
} // namespace

std::optional<MediaItem> cover(const QList<MediaItem> &gallery)
{
    if (gallery.isEmpty())
        return std::nullopt;
    return gallery.first();
}

QList<MediaItem> without(const QList<MediaItem> &gallery, const QString &id)
{
    QList<MediaItem> result;
    result.reserve(gallery.size());
    for (const MediaItem &item : gallery) {
        if (item.id != id)
            result.append(item);
    }
    return result;
}

QList<MediaItem> move(const QList<MediaItem> &gallery, const QString &id, int places)
{
    const qsizetype from = indexOf(gallery, id);
    if (from < 0)
        return gallery;
    // In 64 bits, so that a very large move cannot overflow before it is clamped.
    const qint64 wanted = qint64(from) + places;
    // The item was found, so the list is not empty and the upper bound is at least 0. In a list of
    // 4, moving index 1 by 10 wants 11 and gets 3.
    const qsizetype to = qsizetype(std::clamp<qint64>(wanted, 0, gallery.size() - 1));
    if (to == from)
        return gallery;
    QList<MediaItem> result = gallery;
    result.move(from, to);
    return result;
}

QList<MediaItem> makeCover(const QList<MediaItem> &gallery, const QString &id)
{
    const qsizetype index = indexOf(gallery, id);
    // Covers both a missing id (-1) and an item that is already first (0).
    if (index <= 0)
        return gallery;
    QList<MediaItem> result = gallery;
    result.move(index, 0);
    return result;
}

} // namespace GalleryOrdering

} // namespace velmora
