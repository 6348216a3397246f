/*
 * Sends requests to the backend through the shared HTTP client and reads the answers. Each verb
 * method builds an `HttpRequest` and passes it to `send`, or to `download` for raw bytes; both go
 * through `sendOrThrow`, which checks the path, awaits the answer and turns a transport error into
 * a data exception. A JSON answer is then unwrapped into an `ApiResponse`, whose readers check the
 * shape of "data" and "meta" only when they are called. A wrong shape is thrown as a
 * `ContractException`.
 */
#include "network/api_client.h"

#include "network/data_exception.h"
#include "network/guard.h"
#include "network/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>
#include <QUrl>

#include <cmath>

namespace velmora {

// ---------------------------------------------------------------------------------------------
// Readers

QJsonObject ApiResponse::dataObject() const
{
    if (!m_data.isObject())
        throw ContractException(QStringLiteral("Expected \"data\" to be an object."));
    return m_data.toObject();
}

QJsonObject ApiResponse::one(QAnyStringView key) const
{
    return JsonRead::object(dataObject(), key);
}

// Strict, unlike `list`: one item that is not an object fails the whole read. An empty array gives
// an empty list, while an absent key is an error.
QList<QJsonObject> ApiResponse::items(const QString &key) const
{
    const QJsonValue value = dataObject().value(key);
    if (!value.isArray())
        throw ContractException(QStringLiteral("Expected \"data.%1\" to be a list.").arg(key));
    const QJsonArray array = value.toArray();
    QList<QJsonObject> objects;
    objects.reserve(array.size());
    for (const QJsonValue &item : array) {
        if (!item.isObject())
            throw ContractException(QStringLiteral("Expected \"data.%1\" to hold objects.").arg(key));
        objects.append(item.toObject());
    }
    return objects;
}

QList<QJsonObject> ApiResponse::list() const
{
    if (!m_data.isArray())
        throw ContractException(QStringLiteral("Expected \"data\" to be a list."));
    const QJsonArray array = m_data.toArray();
    QList<QJsonObject> objects;
    objects.reserve(array.size());
    for (const QJsonValue &item : array) {
        // An item that is not an object is left out without an error, so the result can be shorter
        // than the array.
        if (item.isObject())
            objects.append(item.toObject());
    }
    return objects;
}

PageMeta ApiResponse::pageMeta() const
{
    if (!m_meta)
        throw ContractException(QStringLiteral("Missing \"meta\"."));
    PageMeta meta;
    meta.page = JsonRead::count(*m_meta, "page");
    // Read only for its check; the value is dropped.
    JsonRead::count(*m_meta, "per_page");
    meta.total = JsonRead::count(*m_meta, "total");
    meta.totalPages = JsonRead::count(*m_meta, "total_pages");
    return meta;
}

QJsonObject ApiResponse::summary() const
{
    return JsonRead::object(dataObject(), "summary");
}

// ---------------------------------------------------------------------------------------------
// Queries and paths

namespace {

// How a query value prints; absent for a value that is not there.
std::optional<QString> queryText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // A whole number prints without exponent or fraction, so 5.0 is sent as "5", while 2.5
        // takes the shortest form below. The 1e15 bound keeps the cast within `qint64`, and the
        // finite test keeps infinity and NaN away from it.
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    default: return value.toString();
    }
}

} // namespace

QueryItems cleanQuery(const ApiQuery &query)
{
    QueryItems items;
    for (const auto &[key, value] : query) {
        if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList) {
            // Each item becomes a pair of its own under the same key, in list order: `status` with
            // "a", "" and "b" gives status=a and status=b. An empty list sends nothing for its
            // key.
            for (const QVariant &item : value.toList()) {
                const std::optional<QString> text = queryText(item);
                if (text && !text->isEmpty())
                    items.append({key, *text});
            }
            continue;
        }
        const std::optional<QString> text = queryText(value);
        if (text && !text->isEmpty())
            items.append({key, *text});
    }
    return items;
}

// ---------------------------------------------------------------------------------------------
// Requests

ApiClient::ApiClient(std::shared_ptr<const HttpClient> http) : m_http(std::move(http)) {}

QCoro::Task<ApiResponse> ApiClient::get(QString path, ApiQuery query, RequestAccess access) const
{
    HttpRequest request = m_http->request("GET", std::move(path));
    // Appended, so items already on the request stay in front.
    request.query.append(cleanQuery(query));
    // The mark travels with the request; nothing else here tells an anonymous call from a
    // member's.
    if (access == RequestAccess::anonymous)
        request.mark(RequestMarks::publicRequest);
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::post(QString path, HttpBody body, HttpHeaders headers, RequestAccess access) const
{
    HttpRequest request = m_http->request("POST", std::move(path));
    request.body = std::move(body);
    // Merged into the headers the client has already put on the request, rather than replacing
    // them.
    request.headers.merge(headers);
    if (access == RequestAccess::anonymous)
        request.mark(RequestMarks::publicRequest);
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::put(QString path, HttpBody body) const
{
    HttpRequest request = m_http->request("PUT", std::move(path));
    request.body = std::move(body);
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::patch(QString path, HttpBody body, ApiQuery query) const
{
    HttpRequest request = m_http->request("PATCH", std::move(path));
    request.body = std::move(body);
    request.query.append(cleanQuery(query));
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::del(QString path) const
{
    return send(m_http->request("DELETE", std::move(path)));
}

namespace {

// The body of a failed download read as JSON, so that its error object can be read; absent when
// the bytes are not strict UTF-8 or not JSON.
QJsonValue errorBodyOf(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // Undefined is not an object, so `dataExceptionFrom` finds no code or message in it and falls
    // back to the status alone.
    if (decoder.hasError())
        return QJsonValue(QJsonValue::Undefined);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

// An id of "." or ".." makes a dot segment, which a server or a proxy may resolve away together
// with the segment before it ("/venues/.." is "/"); an empty id makes an empty segment, which asks
// for another resource ("/customers/" + "" is the customer list, "/staff//schedule" no member's
// schedule). Such a path is refused before anything is sent, whichever call built it. The message
// names the path as the logs do, without its values.
void refuseBrokenSegments(const HttpRequest &request)
{
    // Only the part before the "?" is split, so slashes and dots inside a query value are not
    // judged as segments.
    const qsizetype query = request.path.indexOf(QLatin1Char('?'));
    const QStringView path = QStringView(request.path).left(query < 0 ? request.path.size() : query);
    const QList<QStringView> segments = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QStringView segment = segments.at(i);
        if (isDotSegment(segment)) {
            throw ContractException(QStringLiteral("An id in a path cannot be \".\" or \"..\": ")
                                    + request.describe() + QLatin1Char('.'));
        }
        // The leading "/" leaves an empty first segment; every other one holds a word or an id.
        if (segment.isEmpty() && i > 0)
            throw ContractException(QStringLiteral("An id in a path cannot be empty: ") + request.describe() + QLatin1Char('.'));
    }
}

// Sends `request` on the main client; a transport error is thrown as its data exception (the
// error body of a raw download is read as JSON first).
QCoro::Task<HttpResponse> sendOrThrow(std::shared_ptr<const HttpClient> http, HttpRequest request)
{
    // Runs before the request is handed over. In a coroutine the exception is stored in the task
    // and reaches the caller when the task is awaited.
    refuseBrokenSegments(request);
    std::optional<HttpError> failed;
    try {
        HttpResponse response = co_await http->send(std::move(request));
        co_return response;
    } catch (const HttpError &error) {
        // Copied out of the handler because the caught error is const and its response body may be
        // replaced below.
        failed = error;
    }
    // `request` was moved into the client, so the response type is read from the request kept in
    // the failed response. A download's error arrives as bytes; without this step its code and
    // message would be lost.
    if (failed->response() && failed->response()->request.responseType == ResponseType::bytes)
        failed->response()->data = errorBodyOf(failed->response()->bytes);
    throwDataException(*failed);
}

// A free coroutine that holds its own pointer to the HTTP client, so a request under way does not
// depend on the `ApiClient` that started it.
QCoro::Task<ApiResponse> sendForEnvelope(std::shared_ptr<const HttpClient> http, HttpRequest request)
{
    const HttpResponse response = co_await sendOrThrow(std::move(http), std::move(request));
    if (!response.data.isObject())
        throw ContractException(QStringLiteral("Response body is not a JSON object."));
    const QJsonObject body = response.data.toObject();
    // An absent "data" stays undefined and is not an error here. A call that needs no data can
    // ignore it; the readers of `ApiResponse` throw when they need it.
    QJsonValue data = body.value(QStringLiteral("data"));
    std::optional<QJsonObject> meta = JsonRead::objectOrNull(body, "meta");
    co_return ApiResponse(std::move(data), std::move(meta));
}

QCoro::Task<ApiFile> download(std::shared_ptr<const HttpClient> http, HttpRequest request)
{
    const HttpResponse response = co_await sendOrThrow(std::move(http), std::move(request));
    ApiFile file;
    file.bytes = response.bytes;
    const std::optional<QString> type = response.headers.value(QStringLiteral("Content-Type"));
    // Parameters are cut off: "text/csv; charset=utf-8" becomes "text/csv". The fallback is used
    // only when the header is absent.
    file.contentType = type ? type->section(QLatin1Char(';'), 0, 0).trimmed()
                            : QStringLiteral("application/octet-stream");
    co_return file;
}

} // namespace

QCoro::Task<ApiFile> ApiClient::getFile(QString path) const
{
    HttpRequest request = m_http->request("GET", std::move(path));
    // Set rather than merged, since the answer is a file and not the JSON envelope.
    request.headers.set(QStringLiteral("Accept"), QStringLiteral("*/*"));
    // Also what `sendOrThrow` looks at to decide whether an error body must be parsed from bytes.
    request.responseType = ResponseType::bytes;
    return download(m_http, std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::send(HttpRequest request) const
{
    return sendForEnvelope(m_http, std::move(request));
}

} // namespace velmora
