#pragma once

// The values that travel through the HTTP client: requests with their options and marks,
// answers, transport errors, and multipart forms. See http_client.h for the pipeline.

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace velmora {

// Header fields in the order they were set. Names compare without regard to case; setting a name
// again replaces its value in place.
class HttpHeaders {
public:
    using Entry = std::pair<QString, QString>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Entry> entries);

    void set(const QString &name, const QString &value);
    void remove(const QString &name);
    bool contains(const QString &name) const;
    std::optional<QString> value(const QString &name) const;
    // Every entry of `other` set over these.
    void merge(const HttpHeaders &other);

    const QList<Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    friend bool operator==(const HttpHeaders &, const HttpHeaders &) = default;

private:
    QList<Entry> m_entries;
};

// Query parameters in the order they are sent.
using QueryItems = QList<std::pair<QString, QString>>;

// A "multipart/form-data" body. A form is sent once: a request sent again gets a fresh copy (the
// same parts under a new boundary), as a streamed form would need.
class MultipartForm {
public:
    struct Part {
        QString name;
        QString value;       // a text field
        QString fileName;    // set for a file part
        QString contentType; // of a file part
        QByteArray bytes;    // of a file part
        bool isFile() const { return !fileName.isNull(); }
        friend bool operator==(const Part &, const Part &) = default;
    };

    MultipartForm();

    void addField(const QString &name, const QString &value);
    void addFile(const QString &name, const QString &fileName, const QByteArray &bytes,
                 const QString &contentType = QStringLiteral("application/octet-stream"));

    const QList<Part> &parts() const { return m_parts; }
    // The first part with this name; null when there is none.
    const Part *part(const QString &name) const;
    const QByteArray &boundary() const { return m_boundary; }
    // "multipart/form-data; boundary=…"
    QString contentType() const;
    // The body as it goes on the wire.
    QByteArray encode() const;
    // The same parts under a new boundary, for sending again.
    MultipartForm freshCopy() const;

private:
    QList<Part> m_parts;
    QByteArray m_boundary;
};

// A request body: nothing, a JSON value, or a multipart form.
class HttpBody {
public:
    HttpBody() = default;
    HttpBody(QJsonValue json) : m_content(std::move(json)) {}
    HttpBody(const QJsonObject &json) : m_content(QJsonValue(json)) {}
    HttpBody(const QJsonArray &json) : m_content(QJsonValue(json)) {}
    HttpBody(MultipartForm form) : m_content(std::move(form)) {}

    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_content); }
    const QJsonValue *json() const { return std::get_if<QJsonValue>(&m_content); }
    const MultipartForm *form() const { return std::get_if<MultipartForm>(&m_content); }
    MultipartForm *form() { return std::get_if<MultipartForm>(&m_content); }

    // The bytes and the content type to send; empty for no body.
    QByteArray encode() const;
    QString contentType() const;

private:
    std::variant<std::monostate, QJsonValue, MultipartForm> m_content;
};

// How the answer's body is handed back: decoded as JSON, or as raw bytes.
enum class ResponseType { json, bytes };

// The options every request of a client starts from.
struct BaseOptions {
    QString baseUrl;
    QueryItems queryParameters; // sent before the request's own
    HttpHeaders headers;
    ResponseType responseType = ResponseType::json;
    // Time to set up the connection (TLS included).
    std::chrono::milliseconds connectTimeout{15000};
    // A request during which no byte goes out or comes in for this long fails as a time-out.
    std::chrono::milliseconds inactivityTimeout{60000};
};

// The options of the backend API: the base URL, "forceFunctionRegion" when a region is set,
// "Accept: application/json", JSON answers, a 15-second connect time-out and a 60-second
// inactivity time-out.
BaseOptions apiBaseOptions(const QString &baseUrl, const QString &region);

// The marks a request carries through the pipeline; never sent.
namespace RequestMarks {
// No authorization and no token refresh for this request.
inline const QString publicRequest = QStringLiteral("velmora.public");
// Already sent again after a token refresh; a second 401 is final.
inline const QString retried = QStringLiteral("velmora.retried");
} // namespace RequestMarks

class HttpRequest {
public:
    HttpRequest() = default;
    // A request of `method` ("GET", "POST", …) on `path` (relative to the base URL, starting with
    // "/") with the base options.
    HttpRequest(QByteArray method, QString path, const BaseOptions &options);

    QByteArray method;
    QString path;
    QString baseUrl;
    QueryItems query; // the base options' parameters first
    HttpHeaders headers;
    HttpBody body;
    ResponseType responseType = ResponseType::json;
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds inactivityTimeout{60000};
    // Marks for the interceptors ("velmora.public", "velmora.retried"); never sent.
    QVariantHash extra;

    bool marked(const QString &mark) const { return extra.value(mark).toBool(); }
    void mark(const QString &mark) { extra.insert(mark, true); }

    // The base URL with the path appended (not resolved: the base URL's own path is kept) and the
    // query, every key and value percent-encoded.
    QUrl url() const;
    // "GET /venues/{…}/halls": what logs may show of a request: the method and the path with every
    // segment that is not a plain lower-case word (an id, a code, an address, a number) left out.
    // No query, no headers, no body.
    QString describe() const;
};

// An answer with any status.
struct HttpResponse {
    int statusCode = 0;
    HttpHeaders headers;
    // With `ResponseType::json`: the decoded body, or undefined when it is empty or not JSON
    // (its bytes are then kept in `bytes`). With `ResponseType::bytes`: undefined.
    QJsonValue data = QJsonValue(QJsonValue::Undefined);
    // The raw body with `ResponseType::bytes`, or a JSON answer's body that did not decode.
    QByteArray bytes;
    // Marks on the answer (the offline copy sets "velmora.offline").
    QVariantHash extra;
    // The request this answers.
    HttpRequest request;

    bool isSuccess() const { return statusCode >= 200 && statusCode <= 299; }
};

// The kinds of transport error.
enum class HttpErrorKind {
    connectionTimeout, // the connection was not set up in time
    sendTimeout,       // nothing went out for the inactivity time-out while sending
    receiveTimeout,    // nothing came in for the inactivity time-out
    badCertificate,    // the server's certificate was refused
    errorResponse,     // an answer with a status outside 200 to 299
    cancel,            // the request was cancelled
    connectionError,   // no connection (refused, reset, no route, host not found)
    unknown,
};

// "connectionTimeout", "sendTimeout", "receiveTimeout", "badCertificate", "errorResponse",
// "cancel", "connectionError", "unknown".
QString httpErrorKindName(HttpErrorKind kind);

// A failed request: the transport error of the HTTP client, thrown by value. An error response
// carries its answer.
class HttpError : public std::exception {
public:
    HttpError(HttpErrorKind kind, HttpRequest request, std::optional<QString> message = std::nullopt,
              std::optional<HttpResponse> response = std::nullopt);
    // The error of an answer with a status outside 200 to 299.
    static HttpError errorResponse(HttpResponse response);

    HttpErrorKind kind() const { return m_kind; }
    const HttpRequest &request() const { return m_request; }
    const std::optional<HttpResponse> &response() const { return m_response; }
    std::optional<HttpResponse> &response() { return m_response; }
    const std::optional<QString> &message() const { return m_message; }
    // The status of the answer; absent without one.
    std::optional<int> status() const;
    // Marks on the error (see AppBuildInterceptor).
    QVariantHash extra;

    // The same error, as the failure of another request.
    HttpError pointedAt(HttpRequest request) const;

    const char *what() const noexcept override { return m_what.constData(); }

private:
    HttpErrorKind m_kind;
    HttpRequest m_request;
    std::optional<QString> m_message;
    std::optional<HttpResponse> m_response;
    QByteArray m_what;
};

} // namespace velmora
