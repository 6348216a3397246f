#pragma once

#include "core/media_item.h"

#include <QList>

#include <optional>

namespace velmora {

// Operations on a photo gallery: a list of uploaded images whose first item is the cover. Each
// gives a new list; the gallery pages then save the new order or cover with the server.
namespace GalleryOrdering {

// The first item; none for an empty gallery.
std::optional<MediaItem> cover(const QList<MediaItem> &gallery);

// The items whose id differs from `id`.
QList<MediaItem> without(const QList<MediaItem> &gallery, const QString &id);

// The item `id` moved by `places` (negative: towards the front), its target held between the
// first and the last place. The same list when no item has the id or the item would not move.
QList<MediaItem> move(const QList<MediaItem> &gallery, const QString &id, int places);

// The item `id` first and the others after it in their order; the same list when no item has the
// id.
QList<MediaItem> makeCover(const QList<MediaItem> &gallery, const QString &id);

} // namespace GalleryOrdering

} // namespace velmora
