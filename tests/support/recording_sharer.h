#pragma once

// The one stand-in for the program's document sharer in tests: it records what would have been
// saved or printed. Sharing ends in a later step of the event loop, as the real one does after its
// dialog, so a test sees the document being shared; with `failure` set it fails instead.
//
//     auto sharer = std::make_shared<RecordingDocumentSharer>();
//     world.overrides({documentSharerProvider.overrideWithValue(std::shared_ptr<DocumentSharer>(sharer))});
//     QTRY_COMPARE(sharer->shared.size(), 1);

#include "core/failure.h"
#include "documents/document_sharer.h"
#include "platform/async/event_loop.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace velmora {

struct SharedDocument {
    QByteArray pdf;
    QString fileName;
};

class RecordingDocumentSharer final : public DocumentSharer,
                                      public std::enable_shared_from_this<RecordingDocumentSharer> {
public:
    QList<SharedDocument> shared;
    int attempts = 0;
    FailurePtr failure;

    QCoro::Task<void> share(QByteArray pdf, QString fileName) override
    {
        const auto self = shared_from_this(); // outlives the step even when the test drops it
        ++attempts;
        co_await afterCurrentStep();
        if (failure)
            failure->raise();
        shared.append({pdf, fileName});
    }
};

} // namespace velmora
