#pragma once

#include "core/picked_image.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>

namespace velmora {

// Picks images from the computer for upload. Feature pages reach it through
// `mediaPickerProvider`; a page that needs one image asks with `multiple` false.
class MediaPicker {
public:
    virtual ~MediaPicker() = default;

    // Lets the member choose images (several, or one when `multiple` is false) and reads each in
    // full. Files that are not PNG, JPEG or WebP images, or larger than the upload limit, are
    // refused and listed as such; dismissing the picker gives nothing.
    virtual QCoro::Task<PickedImages> pickImages(bool multiple = true) = 0;
};

// The system's file dialog, offering PNG, JPEG and WebP files. The dialog is window-modal on the
// active window and does not block the event loop while it is open.
class ImagePickerMediaPicker final : public MediaPicker {
public:
    // Asks the member for files: the paths chosen, in order; empty when dismissed.
    using FileChooser = std::function<QCoro::Task<QStringList>(bool multiple, QString filter)>;

    // `chooser` replaces the dialog (tests); `limit` is the size above which a file is refused.
    explicit ImagePickerMediaPicker(FileChooser chooser = {}, qint64 limit = PickedImageFiles::uploadLimit);

    QCoro::Task<PickedImages> pickImages(bool multiple = true) override;

    // The system's file dialog.
    static QCoro::Task<QStringList> chooseWithDialog(bool multiple, QString filter);

private:
    FileChooser m_chooser;
    qint64 m_limit;
};

} // namespace velmora
