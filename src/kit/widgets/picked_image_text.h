#pragma once

#include "core/picked_image.h"

#include <QString>

class QWidget;

namespace velmora {

// What a page tells the member about picked files that were refused, in the language of `context`.
struct PickedImageText {
    // One sentence for one file: "“scan.gif” isn’t a PNG, JPEG or WebP image.", "“hall.png” is
    // larger than 10 MB.", "Couldn’t read “hall.png”."
    static QString refusal(const QWidget *context, const RefusedImage &refused);
    // The sentences of every refused file, one a line; empty when none was refused.
    static QString refusals(const QWidget *context, const QList<RefusedImage> &refused);
};

} // namespace velmora
