#pragma once

// A GET of `path` with `query` answered by snapshot answers holding `snapshot` (and nothing
// remembered): what the copy alone gives, or none.

#include "network/offline/snapshot_answers.h"
#include "support/network/test_pipeline.h"

#include <QJsonObject>

#include <optional>

namespace velmora::test {

inline std::optional<QJsonObject> answerFromSnapshot(const QJsonObject &snapshot, const QString &path,
                                                     const QueryItems &query = {})
{
    SnapshotAnswers answers;
    OfflineCopy copy;
    copy.snapshot = snapshot;
    answers.use(copy);
    HttpRequest request("GET", path, TestPipeline::testOptions());
    request.query += query;
    return answers.answer(request);
}

} // namespace velmora::test
