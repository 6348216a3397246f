#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace velmora {

// An image the member picked for upload, read in full.
struct PickedImage {
    QByteArray bytes;
    // The file's own name, without its folders ("Hall front.PNG"), case kept.
    QString fileName;
    // "image/png", "image/jpeg" or "image/webp", from the file's first bytes.
    QString contentType;

    friend bool operator==(const PickedImage &, const PickedImage &) = default;
};

// Why a picked file was not taken.
enum class ImageRefusal {
    notAnImage, // its bytes are not a PNG, JPEG or WebP image, whatever its name says
    tooLarge,   // larger than the upload limit; it was not read
    unreadable, // it could not be opened or read
};

struct RefusedImage {
    QString fileName;
    ImageRefusal reason;
    // For `tooLarge`: the limit in bytes that the file is over.
    qint64 limit = 0;
    friend bool operator==(const RefusedImage &, const RefusedImage &) = default;
};

// What one pick gives: the images taken, in the order the member picked them, and the files
// refused. Both are empty when the member dismissed the picker.
struct PickedImages {
    QList<PickedImage> images;
    QList<RefusedImage> refused;

    bool isEmpty() const { return images.isEmpty() && refused.isEmpty(); }
};

namespace PickedImageFiles {

// The largest file taken: 10 MiB, the most any upload of the program accepts. The uploads check
// their own, possibly smaller, limits before they send anything.
inline constexpr qint64 uploadLimit = 10 * 1024 * 1024;

// The last segment of a path, split at "/" and at "\" (the Windows separator).
QString fileNameOf(const QString &path);

// The image type of `bytes` by their signature: "image/png", "image/jpeg" or "image/webp"; none
// for anything else.
std::optional<QString> contentTypeOf(const QByteArray &bytes);


// The file at `path` as a picked image, or why it was refused. A file larger than `limit` bytes is
// refused before it is read.
std::variant<PickedImage, RefusedImage> read(const QString &path, qint64 limit = uploadLimit);

// The name filter of the picker's dialog: PNG, JPEG and WebP files.
QString dialogFilter();

} // namespace PickedImageFiles

} // namespace velmora
