#pragma once

#include <QString>
#include <QUrl>

namespace velmora {

// Addresses of sized copies of images on the platform's media host: its edge resizing service
// serves a copy no wider than a view needs. Every other address is used as it is.
struct ImageVariants {
    // The widths the resizing service offers, smallest first.
    static constexpr int offeredWidths[] = {320, 640, 1280};

    bool enabled = true;
    // The media host (a build setting); only its images are resized.
    QString mediaHost = compiledMediaHost();

    // The media host this program was built with.
    static QString compiledMediaHost();

    // The address of the smallest offered copy at least `width` physical pixels wide, or `address`
    // itself when resizing is off, `width` is not a positive number, the address is not an https
    // image path on the media host without port, query or fragment, it is already a resized copy,
    // or no offered width is large enough.
    QUrl sized(const QUrl &address, double width) const;
    QString sized(const QString &address, double width) const;

    friend bool operator==(const ImageVariants &, const ImageVariants &) = default;
};

} // namespace velmora
