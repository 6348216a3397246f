#pragma once

// A transport for tests that answers from a script and records every request as it would go on
// the wire (after every interceptor). One line scripts one answer:
//
//     transport->reply("GET", "/currencies", 200, envelope(QJsonArray{...}));
//     transport->reply("POST", "/auth/refresh", 401, errorBody("REFRESH_EXPIRED"));
//     transport->fail("GET", "/venues", HttpErrorKind::connectionError);
//     auto gate = transport->replyLater("POST", "/auth/refresh", 200, tokensBody("a2", "r2"));
//     ... gate.release();
//
// Answers are used in the order they were scripted, the first whose method and path (without
// the query) match; each answers once unless given a count (-1: every time). Like a server, the
// transport answers in a later step of the event loop. A request without an answer fails with
// an `HttpError` of kind `unknown` and is listed in `unscripted()`.

#include "network/http_client.h"
#include "platform/async/shared_future.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <memory>
#include <optional>

namespace velmora::test {

// The envelope of a successful answer: {"success": true, "data": …, "message": null, "meta": …}.
QByteArray envelope(const QJsonValue &data = QJsonValue(), const std::optional<QJsonObject> &meta = std::nullopt);
// The error shape: {"success": false, "error": {"code", "message", "field", …details}}; absent
// parts are left out.
QByteArray errorBody(const std::optional<QString> &code = std::nullopt,
                     const std::optional<QString> &message = std::nullopt,
                     const std::optional<QString> &field = std::nullopt, const QJsonObject &details = {});
// The answer of a token refresh.
QByteArray tokensBody(const QString &accessToken, const QString &refreshToken);
// The page meta of a list answer: {"page", "per_page", "total", "total_pages"}.
QJsonObject pageMetaJson(int page, int total, int totalPages, int perPage = 30);
// The query a request sent itself, without the parameters the base options add to every request.
QueryItems ownQuery(const HttpRequest &request);

// Opened by the test to let a held answer go.
class AnswerGate {
public:
    void release() { m_completer->complete(true); }
    SharedFuture<bool> opened() const { return m_completer->future(); }

private:
    std::shared_ptr<Completer<bool>> m_completer = std::make_shared<Completer<bool>>();
};

class ScriptedTransport final : public HttpTransport {
public:
    ScriptedTransport &reply(const QByteArray &method, const QString &path, int status, const QByteArray &body = {},
                             const HttpHeaders &headers = {}, int times = 1);
    ScriptedTransport &fail(const QByteArray &method, const QString &path, HttpErrorKind kind,
                            const std::optional<QString> &message = std::nullopt, int times = 1);
    // An answer that waits until the gate is released.
    AnswerGate replyLater(const QByteArray &method, const QString &path, int status, const QByteArray &body = {},
                          const HttpHeaders &headers = {});

    // Every request that reached the transport, in order.
    const QList<HttpRequest> &requests() const { return m_requests; }
    // The requests for `method` and `path`.
    QList<HttpRequest> requests(const QByteArray &method, const QString &path) const;
    int count(const QByteArray &method, const QString &path) const { return int(requests(method, path).size()); }
    // "GET /path" of every request that found no answer.
    const QStringList &unscripted() const { return m_unscripted; }
    // Scripted answers not used yet.
    int pending() const;

    QCoro::Task<TransportResponse> send(HttpRequest request) override;

private:
    struct Answer {
        QByteArray method;
        QString path;
        int remaining = 1;
        TransportResponse response;
        std::optional<HttpErrorKind> error;
        std::optional<QString> message;
        std::optional<AnswerGate> gate;
    };

    QList<Answer> m_answers;
    QList<HttpRequest> m_requests;
    QStringList m_unscripted;
};

} // namespace velmora::test
