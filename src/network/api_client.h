#pragma once

// The one client of the backend API. Every feature's REST data source reaches the backend through
// it: it sends requests through the main HTTP client (language, build, authorization, offline
// answering), requires the common envelope, and hands back an `ApiResponse` to read. Every failure
// on that road is thrown as a `DataException`; repositories catch them with `guard`.

#include "core/paging.h"
#include "core/uri_component.h"
#include "network/http_client.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace velmora {

// An unwrapped answer: the envelope's "data" as it came (undefined when absent) and its "meta".
class ApiResponse {
public:
    ApiResponse(QJsonValue data, std::optional<QJsonObject> meta)
        : m_data(std::move(data)), m_meta(std::move(meta)) {}

    const QJsonValue &data() const { return m_data; }
    const std::optional<QJsonObject> &meta() const { return m_meta; }

    // The object under `key` of an object `data`.
    QJsonObject one(QAnyStringView key) const;
    // The list of objects under `key` of an object `data`.
    QList<QJsonObject> items(const QString &key) const;
    // The object items of a list `data`, in order; other items are skipped.
    QList<QJsonObject> list() const;
    // The paging meta: page, total and total pages (per_page is checked, not kept).
    PageMeta pageMeta() const;
    // The object under "summary" of an object `data`.
    QJsonObject summary() const;
    // `data` itself, which must be an object.
    QJsonObject dataObject() const;

private:
    QJsonValue m_data;
    std::optional<QJsonObject> m_meta;
};

// A downloaded file: its bytes and its content type ("application/octet-stream" when the answer
// named none).
struct ApiFile {
    QByteArray bytes;
    QString contentType;
};

// A query as the data sources write it: values are sent as they print; absent values (a null or
// invalid QVariant) and values that print as an empty text are dropped. A list value repeats its
// key.
using ApiQuery = QList<std::pair<QString, QVariant>>;

// Whether a request carries the member's authorization.
enum class RequestAccess {
    member,   // the access token, refreshed when missing or refused
    anonymous // no token and no refresh ("velmora.public")
};

// The query items that `query` sends, in order.
QueryItems cleanQuery(const ApiQuery &query);

class ApiClient {
public:
    explicit ApiClient(std::shared_ptr<const HttpClient> http);

    QCoro::Task<ApiResponse> get(QString path, ApiQuery query = {}, RequestAccess access = RequestAccess::member) const;
    // POST with a JSON body or a multipart form (files under the field "file") and extra headers.
    QCoro::Task<ApiResponse> post(QString path, HttpBody body = {}, HttpHeaders headers = {},
                                  RequestAccess access = RequestAccess::member) const;
    QCoro::Task<ApiResponse> put(QString path, HttpBody body = {}) const;
    // PATCH with a JSON body; `query` as for `get` (a row of a parent named in the query).
    QCoro::Task<ApiResponse> patch(QString path, HttpBody body = {}, ApiQuery query = {}) const;
    QCoro::Task<ApiResponse> del(QString path) const;
    // GET of raw bytes ("Accept: */*").
    QCoro::Task<ApiFile> getFile(QString path) const;

    const std::shared_ptr<const HttpClient> &http() const { return m_http; }

private:
    QCoro::Task<ApiResponse> send(HttpRequest request) const;

    std::shared_ptr<const HttpClient> m_http;
};

} // namespace velmora
