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

// Whether a server's answer to the same GET, passing online, is kept among the seen answers: it
// is when the copy cannot give the answer itself.
inline bool keptWhenRemembered(const QJsonObject &snapshot, const QString &path, const QueryItems &query = {})
{
    SnapshotAnswers answers;
    OfflineCopy copy;
    copy.snapshot = snapshot;
    answers.use(copy);
    HttpRequest request("GET", path, TestPipeline::testOptions());
    request.query += query;
    answers.remember(request, QJsonObject{{QStringLiteral("success"), true}});
    return answers.copy().seen->size() == 1;
}

} // namespace velmora::test
