#include "network/offline/gzip_codec.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>

namespace velmora {

namespace {

// zlib counts in `uInt`; larger buffers go through in pieces of this size.
constexpr qsizetype zlibPiece = qsizetype(UINT_MAX / 2);
// deflate's window bits for a gzip wrapper instead of a zlib one (zlib.h, deflateInit2).
constexpr int gzipWindowBits = 15 + 16;
constexpr int gzipMemoryLevel = 8;

Bytef *zlibBytes(const char *bytes)
{
    return reinterpret_cast<Bytef *>(const_cast<char *>(bytes));
}

// Gives the stream the next piece of `input` once it has used the last one; `fed` counts the
// bytes given so far.
void feedZlib(z_stream &stream, QByteArrayView input, qsizetype &fed)
{
    if (stream.avail_in != 0 || fed == input.size())
        return;
    const qsizetype piece = std::min(zlibPiece, input.size() - fed);
    stream.next_in = zlibBytes(input.data() + fed);
    stream.avail_in = uInt(piece);
    fed += piece;
}

// Points the stream at the free part of `out` (at most a piece) and gives its size.
qsizetype zlibRoom(z_stream &stream, QByteArray &out, qsizetype produced)
{
    const qsizetype room = std::min(zlibPiece, out.size() - produced);
    stream.next_out = zlibBytes(out.data() + produced);
    stream.avail_out = uInt(room);
    return room;
}

} // namespace

QByteArray gzipCompress(QByteArrayView bytes, int level)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, gzipWindowBits, gzipMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip could not start compressing.");
    // deflateBound is exact enough to need a single buffer; the gzip header and trailer are
    // counted in it.
    QByteArray out;
    try {
        out.resize(qsizetype(deflateBound(&stream, uLong(bytes.size()))) + 64);
    } catch (...) {
        deflateEnd(&stream);
        throw;
    }
    qsizetype fed = 0;
    qsizetype produced = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        feedZlib(stream, bytes, fed);
        if (produced == out.size())
            out.resize(out.size() + std::max<qsizetype>(out.size() / 2, 4096));
        const qsizetype room = zlibRoom(stream, out, produced);
        status = deflate(&stream, fed == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
        produced += room - qsizetype(stream.avail_out);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            deflateEnd(&stream);
            throw std::runtime_error("gzip could not compress.");
        }
    }
    deflateEnd(&stream);
    out.truncate(produced);
    return out;
}

std::optional<QByteArray> gzipDecompress(QByteArrayView gzip)
{
    z_stream stream{};
    // Gzip only: a bare zlib or deflate stream is not accepted.
    if (inflateInit2(&stream, gzipWindowBits) != Z_OK)
        throw std::bad_alloc();
    // The member's last four bytes hold the plain size (modulo 2^32): a first guess for the buffer,
    // kept within a plausible ratio so a damaged trailer cannot ask for much.
    qsizetype guess = 4096;
    if (gzip.size() >= 4) {
        const auto *tail = reinterpret_cast<const unsigned char *>(gzip.data() + gzip.size() - 4);
        const qsizetype stated = qsizetype(tail[0]) | qsizetype(tail[1]) << 8 | qsizetype(tail[2]) << 16
                                 | qsizetype(tail[3]) << 24;
        // One byte more than stated, so the end of the member is read without growing the buffer.
        guess = std::clamp<qsizetype>(stated + 1, 4096, std::max<qsizetype>(4096, gzip.size() * 64));
    }
    QByteArray out;
    qsizetype fed = 0;
    qsizetype produced = 0;
    std::optional<QByteArray> result;
    try {
        out.resize(guess);
        for (;;) {
            feedZlib(stream, gzip, fed);
            if (produced == out.size())
                out.resize(out.size() * 2);
            const qsizetype room = zlibRoom(stream, out, produced);
            const int status = inflate(&stream, Z_NO_FLUSH);
            produced += room - qsizetype(stream.avail_out);
            if (status == Z_STREAM_END) {
                // One member and nothing after it: a second member or stray bytes are refused.
                if (stream.avail_in == 0 && fed == gzip.size()) {
                    out.truncate(produced);
                    result = std::move(out);
                }
                break;
            }
            if (status == Z_MEM_ERROR)
                throw std::bad_alloc();
            if (status == Z_BUF_ERROR && stream.avail_in == 0 && fed == gzip.size())
                break; // cut short: the input ended inside the member
            if (status != Z_OK && status != Z_BUF_ERROR)
                break; // not gzip, a damaged stream or a wrong check value
        }
    } catch (...) {
        inflateEnd(&stream);
        throw;
    }
    inflateEnd(&stream);
    return result;
}

} // namespace velmora
