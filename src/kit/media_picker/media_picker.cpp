/*
 * Turns the paths a file chooser gives into images read in full and a list of refused files. The
 * chooser is either passed in or the Qt file dialog, whose closing completes a shared future. The
 * waiting coroutine resumes from that future, so the event loop keeps running while the dialog is
 * open.
 */
#include "kit/media_picker/media_picker.h"

#include "platform/async/shared_future.h"

#include <QApplication>
#include <QFileDialog>

#include <memory>

namespace velmora {

// An empty `chooser` tests false and is replaced by the dialog, so `pickImages` has a callable to
// await.
ImagePickerMediaPicker::ImagePickerMediaPicker(FileChooser chooser, qint64 limit)
    : m_chooser(chooser ? std::move(chooser) : FileChooser(&ImagePickerMediaPicker::chooseWithDialog)), m_limit(limit)
{
}

QCoro::Task<PickedImages> ImagePickerMediaPicker::pickImages(bool multiple)
{
    // Copies, so that the picker may go while the dialog is open.
    const FileChooser chooser = m_chooser;
    const qint64 limit = m_limit;
    const QStringList paths = co_await chooser(multiple, PickedImageFiles::dialogFilter());
    PickedImages picked;
    for (const QString &path : paths) {
        auto outcome = PickedImageFiles::read(path, limit);
        if (auto *image = std::get_if<PickedImage>(&outcome))
            picked.images.append(std::move(*image));
        else
            picked.refused.append(std::get<RefusedImage>(outcome));
        // For a single image the loop ends after the first path, even when that file was refused
        // or the chooser gave several.
        if (!multiple)
            break;
    }
    co_return picked;
}

QCoro::Task<QStringList> ImagePickerMediaPicker::chooseWithDialog(bool multiple, QString filter)
{
    auto *dialog = new QFileDialog(QApplication::activeWindow(), QString(), QString(), filter);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    auto chosen = std::make_shared<Completer<QStringList>>();
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, chosen](int result) {
        // A normal close reaches both handlers: this one first, then `destroyed` with an empty
        // list, so the first completion has to stand.
        chosen->complete(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
        // The dialog is still emitting `finished` here, so its deletion waits for the event loop.
        dialog->deleteLater();
    });
    // A dialog closed with its window counts as dismissed.
    QObject::connect(dialog, &QObject::destroyed, [chosen] { chosen->complete({}); });
    const SharedFuture<QStringList> future = chosen->future();
    dialog->open();
    co_return co_await future;
}

} // namespace velmora
