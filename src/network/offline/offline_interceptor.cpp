/*
 * Turns the outcome of each HTTP call into a reachability signal and, for reads, into use of the
 * offline copy. Answers clear the offline state, then feed the copy or the change callback. Errors
 * that count as unreachable set it, and a read may then get a local answer in place of its error.
 */
#include "network/offline/offline_interceptor.h"

namespace velmora {

namespace {
const QByteArray getMethod = QByteArrayLiteral("GET");
} // namespace

bool OfflineInterceptor::unreachable(const HttpError &error)
{
    switch (error.kind()) {
    case HttpErrorKind::connectionError:
    case HttpErrorKind::connectionTimeout:
    case HttpErrorKind::sendTimeout:
    case HttpErrorKind::receiveTimeout:
        return true;
    case HttpErrorKind::errorResponse:
        // An error answer without a status counts as status 0.
        return error.status().value_or(0) >= 500;
    // An unknown failure that carries an answer proves something replied, so only one without an
    // answer counts as unreachable.
    case HttpErrorKind::unknown:
        return !error.response().has_value();
    case HttpErrorKind::cancel:
    case HttpErrorKind::badCertificate:
        return false;
    }
    return false;
}

QCoro::Task<ResponseAction> OfflineInterceptor::onResponse(HttpResponse response)
{
    // Made from the copy itself: it says nothing of the backend.
    if (response.extra.value(offlineAnswerMark).toBool())
        co_return ResponseAction::next(std::move(response));

    m_status->cameBack();
    // The response is moved out in the last statement, so the copy must read its request and data
    // before that.
    if (response.request.method == getMethod)
        m_answers->remember(response.request, response.data);
    else if (m_changed)
        m_changed();
    co_return ResponseAction::next(std::move(response));
}

QCoro::Task<ErrorAction> OfflineInterceptor::onError(HttpError error)
{
    if (unreachable(error)) {
        m_status->wentOffline();
        if (error.request().method != getMethod)
            co_return ErrorAction::next(std::move(error));
        std::optional<QJsonObject> body = m_answers->answer(error.request());
        if (!body)
            co_return ErrorAction::next(std::move(error));
        HttpResponse local;
        local.statusCode = 200;
        local.data = QJsonValue(std::move(*body));
        // `onResponse` tests this mark, so a local answer passing through it neither clears the
        // offline state nor gets remembered.
        local.extra.insert(offlineAnswerMark, true);
        local.request = error.request();
        co_return ErrorAction::resolve(std::move(local));
    }
    // Any answer below 500 (a 404, a 422) shows the backend is there.
    if (error.response())
        m_status->cameBack();
    co_return ErrorAction::next(std::move(error));
}

} // namespace velmora
