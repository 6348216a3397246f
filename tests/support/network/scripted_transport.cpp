/*
 * Builds the JSON bodies of test answers and plays a script of answers to requests. Scripting
 * calls append entries to one list, and `send` walks it in order, uses up the first entry that
 * fits and returns its response or throws its error. Both outcomes come after a wait, either one
 * step of the event loop or the opening of the entry's gate. Script an answer before its request
 * is sent, because matching happens before that wait.
 */
#include "support/network/scripted_transport.h"

#include "platform/async/event_loop.h"

#include <QJsonDocument>

namespace velmora::test {

QByteArray envelope(const QJsonValue &data, const std::optional<QJsonObject> &meta)
{
    // A null `data` is still written as null; only an undefined value leaves the key out. `meta`
    // is always present, null when not given.
    QJsonObject body{{QStringLiteral("success"), true}, {QStringLiteral("message"), QJsonValue()}};
    if (!data.isUndefined())
        body.insert(QStringLiteral("data"), data);
    body.insert(QStringLiteral("meta"), meta ? QJsonValue(*meta) : QJsonValue());
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QByteArray errorBody(const std::optional<QString> &code, const std::optional<QString> &message,
                     const std::optional<QString> &field, const QJsonObject &details)
{
    // The details go in first, so a given code, message or field replaces a detail of the same
    // name.
    QJsonObject error = details;
    if (code)
        error.insert(QStringLiteral("code"), *code);
    if (message)
        error.insert(QStringLiteral("message"), *message);
    if (field)
        error.insert(QStringLiteral("field"), *field);
    return QJsonDocument(QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("error"), error}})
        .toJson(QJsonDocument::Compact);
}

QByteArray tokensBody(const QString &accessToken, const QString &refreshToken)
{
    return envelope(QJsonObject{{QStringLiteral("access_token"), accessToken},
                                {QStringLiteral("refresh_token"), refreshToken}});
}

QJsonObject pageMetaJson(int page, int total, int totalPages, int perPage)
{
    return QJsonObject{{QStringLiteral("page"), page},
                       {QStringLiteral("per_page"), perPage},
                       {QStringLiteral("total"), total},
                       {QStringLiteral("total_pages"), totalPages}};
}

QueryItems ownQuery(const HttpRequest &request)
{
    QueryItems items;
    for (const auto &item : request.query) {
        if (item.first != QLatin1String("forceFunctionRegion"))
            items.append(item);
    }
    return items;
}

ScriptedTransport &ScriptedTransport::reply(const QByteArray &method, const QString &path, int status,
                                            const QByteArray &body, const HttpHeaders &headers, int times)
{
    HttpHeaders answerHeaders = headers;
    // A content type passed by the test wins; JSON is only the default.
    if (!answerHeaders.contains(QStringLiteral("Content-Type")))
        answerHeaders.set(QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8"));
    m_answers.append(Answer{method, path, times, TransportResponse{status, answerHeaders, body}, std::nullopt,
                            std::nullopt, std::nullopt});
    return *this;
}

ScriptedTransport &ScriptedTransport::fail(const QByteArray &method, const QString &path, HttpErrorKind kind,
                                           const std::optional<QString> &message, int times)
{
    m_answers.append(Answer{method, path, times, {}, kind, message, std::nullopt});
    return *this;
}

AnswerGate ScriptedTransport::replyLater(const QByteArray &method, const QString &path, int status,
                                         const QByteArray &body, const HttpHeaders &headers)
{
    reply(method, path, status, body, headers);
    AnswerGate gate;
    // The copies of a gate share one completer, so releasing the returned gate opens the stored
    // one. `last()` is the entry `reply` has just appended.
    m_answers.last().gate = gate;
    return gate;
}

QList<HttpRequest> ScriptedTransport::requests(const QByteArray &method, const QString &path) const
{
    QList<HttpRequest> found;
    for (const HttpRequest &request : m_requests) {
        if (request.method == method && request.path == path)
            found.append(request);
    }
    return found;
}

int ScriptedTransport::pending() const
{
    // Counts entries, not uses: an entry with 3 uses left adds 1, and one scripted with -1 is
    // counted forever.
    return int(std::count_if(m_answers.begin(), m_answers.end(), [](const Answer &a) { return a.remaining != 0; }));
}

QCoro::Task<TransportResponse> ScriptedTransport::send(HttpRequest request)
{
    // Recorded before matching, so requests that find no answer are listed too.
    m_requests.append(request);
    std::optional<Answer> answer;
    for (Answer &candidate : m_answers) {
        // Used-up entries stay in the list and are passed over. With a 401 and then a 200 scripted
        // for one path, the first request takes the 401 and the second the 200.
        if (candidate.remaining == 0 || candidate.method != request.method || candidate.path != request.path)
            continue;
        // A negative count is never lowered, so that entry keeps matching and hides later ones for
        // the same method and path.
        if (candidate.remaining > 0)
            candidate.remaining -= 1;
        answer = candidate;
        break;
    }
    // Tests see the whole path (logs see only `describe()`).
    const QString asked = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
    if (!answer)
        m_unscripted.append(asked);

    // The script is copied: the transport may go while the answer waits.
    if (answer && answer->gate)
        co_await answer->gate->opened();
    else
        co_await afterCurrentStep();

    // From here on only the coroutine's own locals are used, no member. A missing answer also
    // throws after the wait, like a scripted failure.
    if (!answer) {
        const QString message = QStringLiteral("No scripted answer for ") + asked;
        throw HttpError(HttpErrorKind::unknown, std::move(request), message);
    }
    if (answer->error)
        throw HttpError(*answer->error, std::move(request), answer->message);
    co_return answer->response;
}

} // namespace velmora::test
