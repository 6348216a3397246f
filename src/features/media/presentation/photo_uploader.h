#pragma once

// The one photo uploader of the program: every view that uploads photos (gallery editors, receipt
// fields, the staff picture) runs its batch through it, so while one batch runs every such view
// shows it busy and a second batch is ignored.

#include "core/media_item.h"
#include "core/picked_image.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

#include <QList>

#include <optional>

namespace velmora {

// Who started a batch: each view that uploads takes one of its own (`PhotoUploader::newOwner`),
// so the failure of a batch shows only in the view that started it.
using UploadOwner = quint64;

// Uploads picked images one after another, in their order, never two at once; the first failure
// stops the batch (the images after it are not tried, those uploaded before it are not returned
// and stay on the server, attached to nothing). Busy while a batch runs; afterwards the failure of
// a failed batch stays in the state until the next batch starts.
class PhotoUploader final : public SubmitController {
public:
    // An owner never given before in this run.
    static UploadOwner newOwner();

    // The uploaded items in the order of `picked`; a failure when the batch failed (also in
    // `state().failure`), not run when a batch is running.
    QCoro::Task<Outcome<QList<MediaItem>>> upload(QList<PickedImage> picked, UploadOwner owner = 0);

    // The failure of the last batch when `owner` started it; null for any other owner, after a
    // successful batch and while a batch runs.
    FailurePtr failureOf(UploadOwner owner) const;
    // Who started the last batch (0 before the first).
    UploadOwner lastOwner() const { return m_owner; }

private:
    UploadOwner m_owner = 0;
};

// Made on first use and released when no view listens; a batch in flight keeps it until it ends.
extern const NotifierProvider<PhotoUploader> photoUploaderProvider;

} // namespace velmora
