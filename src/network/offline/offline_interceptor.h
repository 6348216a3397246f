#pragma once

// The hinge between the network and the offline copy: the last interceptor of the main HTTP client
// (never on the token-refresh client). It sees an answer or an error only after the authorization
// interceptor had its chance to refresh and retry, and:
//   - tells `OfflineStatus` whether the backend is reachable;
//   - hands every successful GET answer to the offline answers to be remembered;
//   - calls `changed` after every successful write, so the copy is brought up to date later;
//   - answers a GET that failed because the backend is out of reach from the copy, as an ordinary
//     200 answer carrying the mark `offlineAnswerMark`.
// Writes are never answered from the copy: offline they fail with the error as it came.
//
// It knows nothing of the snapshot's structure: it reaches the copy only through `OfflineAnswers`.

#include "network/http_client.h"
#include "network/offline/offline_status.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

// The mark an answer made from the offline copy carries in its `extra` values: true. Answers from
// the server never carry it.
inline const QString offlineAnswerMark = QStringLiteral("velmora.offline");

// The answering side of the offline copy.
class OfflineAnswers {
public:
    virtual ~OfflineAnswers() = default;
    // The body of a local answer to `request` (a GET that could not reach the backend), or none.
    virtual std::optional<QJsonObject> answer(const HttpRequest &request) = 0;
    // Offers the body of a server's answer to `request` for remembering; keeps only what it wants.
    virtual void remember(const HttpRequest &request, const QJsonValue &body) = 0;
};

class OfflineInterceptor final : public Interceptor {
public:
    // `changed` is the synchroniser's: a pass shortly after the last successful write.
    OfflineInterceptor(std::shared_ptr<OfflineStatus> status, std::shared_ptr<OfflineAnswers> answers,
                       std::function<void()> changed)
        : m_status(std::move(status)), m_answers(std::move(answers)), m_changed(std::move(changed))
    {
    }

    QCoro::Task<ResponseAction> onResponse(HttpResponse response) override;
    QCoro::Task<ErrorAction> onError(HttpError error) override;

    // Whether `error` means the backend could not be reached: no connection, a time-out, a status
    // of 500 or above, or an unknown failure without an answer. A cancelled request, a refused
    // certificate and any answer below 500 say nothing of the kind.
    static bool unreachable(const HttpError &error);

private:
    std::shared_ptr<OfflineStatus> m_status;
    std::shared_ptr<OfflineAnswers> m_answers;
    std::function<void()> m_changed;
};

} // namespace velmora
