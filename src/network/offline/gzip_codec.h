#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace velmora {

// gzip (RFC 1952) through zlib. Not `qCompress`, whose output is a zlib stream behind a length
// prefix that no gzip reader accepts.

// One gzip member holding `bytes`: deflate at `level` (0 to 9), window bits 15, memory level 8,
// the default strategy.
QByteArray gzipCompress(QByteArrayView bytes, int level = 6);

// The bytes held by exactly one gzip member; nothing when `gzip` is not gzip, is damaged or cut
// short, or has anything after the member. Running out of memory is `std::bad_alloc`, not a
// damaged input.
std::optional<QByteArray> gzipDecompress(QByteArrayView gzip);

} // namespace velmora
