/*
 * Holds the rules by which headers, forms, bodies, requests and errors become text and bytes. A
 * request copies its defaults from `BaseOptions`, then `url()` and the body's `encode()` and
 * `contentType()` give what is sent. `describe()` gives the shortened form of a request for logs,
 * and `HttpError` builds its `what()` text from it. A form's boundary is fixed when the form is
 * made, because its content type and its encoded body must name the same one.
 */
#include "network/http_types.h"

#include "core/uri_component.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <stdexcept>

namespace velmora {

// ---------------------------------------------------------------------------------------------
// Headers

HttpHeaders::HttpHeaders(std::initializer_list<Entry> entries)
{
    // Going through `set` keeps names unique: {"Accept", "a"} followed by {"accept", "b"} leaves
    // one entry, "Accept" with "b".
    for (const Entry &entry : entries)
        set(entry.first, entry.second);
}

void HttpHeaders::set(const QString &name, const QString &value)
{
    // A replaced entry keeps its position and the spelling of its first name. As entries are added
    // only here, there is at most one per name.
    for (Entry &entry : m_entries) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({name, value});
}

void HttpHeaders::remove(const QString &name)
{
    m_entries.removeIf([&](const Entry &entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
}

bool HttpHeaders::contains(const QString &name) const
{
    return value(name).has_value();
}

// An absent header gives `nullopt` while one set to an empty text gives that text, so `contains`
// is true for the latter.
std::optional<QString> HttpHeaders::value(const QString &name) const
{
    for (const Entry &entry : m_entries) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return std::nullopt;
}

void HttpHeaders::merge(const HttpHeaders &other)
{
    // On a clash the value of `other` wins in the old position; new names go to the end in their
    // own order.
    for (const Entry &entry : other.m_entries)
        set(entry.first, entry.second);
}

// ---------------------------------------------------------------------------------------------
// Multipart forms

namespace {

QByteArray newBoundary()
{
    // The buffer starts uninitialized and is filled as 12 / 4 = 3 whole `quint32` values, so its
    // size must stay a multiple of 4. In hex that makes 24 characters, 41 with the prefix, within
    // the 70 that multipart allows.
    QByteArray random(12, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    return QByteArrayLiteral("velmora-boundary-") + random.toHex();
}

// A name or file name inside a Content-Disposition header: quotes and line breaks are escaped so
// that a file name cannot end the header or add another one.
QByteArray dispositionText(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return bytes;
}

} // namespace

MultipartForm::MultipartForm() : m_boundary(newBoundary()) {}

void MultipartForm::addField(const QString &name, const QString &value)
{
    // The null file name is what marks this part as a text field for `isFile`.
    m_parts.append(Part{name, value, QString(), QString(), QByteArray()});
}

void MultipartForm::addFile(const QString &name, const QString &fileName, const QByteArray &bytes,
                            const QString &contentType)
{
    // A file part always has a file name (possibly empty, never null).
    m_parts.append(Part{name, QString(), fileName.isNull() ? QStringLiteral("") : fileName, contentType, bytes});
}

// The pointer leads into the form's own list, so do not keep it past a later `addField` or
// `addFile`, or past the form itself.
const MultipartForm::Part *MultipartForm::part(const QString &name) const
{
    for (const Part &part : m_parts) {
        if (part.name == name)
            return &part;
    }
    return nullptr;
}

QString MultipartForm::contentType() const
{
    return QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(m_boundary);
}

QByteArray MultipartForm::encode() const
{
    QByteArray out;
    for (const Part &part : m_parts) {
        // Each part is a boundary line, its headers, an empty line and the content. Multipart
        // needs CRLF here, not a bare line feed.
        out += "--" + m_boundary + "\r\n";
        out += "Content-Disposition: form-data; name=\"" + dispositionText(part.name) + '"';
        if (part.isFile()) {
            out += "; filename=\"" + dispositionText(part.fileName) + "\"\r\n";
            QByteArray type = part.contentType.toLatin1();
            // Line breaks become spaces, so a content type cannot start another header line.
            type.replace('\r', ' ').replace('\n', ' ');
            out += "Content-Type: " + type + "\r\n\r\n";
            out += part.bytes;
        } else {
            out += "\r\n\r\n";
            out += part.value.toUtf8();
        }
        // This CRLF belongs to the next boundary, not to the content, so a file's bytes arrive
        // without an added line end.
        out += "\r\n";
    }
    // The two closing dashes end the form; a form without parts consists of this line alone.
    out += "--" + m_boundary + "--\r\n";
    return out;
}

MultipartForm MultipartForm::freshCopy() const
{
    // The default constructor draws the new boundary. Copying the whole form instead of just its
    // parts would carry the old one along.
    MultipartForm copy;
    copy.m_parts = m_parts;
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Bodies

QByteArray HttpBody::encode() const
{
    if (const QJsonValue *value = json()) {
        if (value->isObject())
            return QJsonDocument(value->toObject()).toJson(QJsonDocument::Compact);
        if (value->isArray())
            return QJsonDocument(value->toArray()).toJson(QJsonDocument::Compact);
        // A lone value: written as the single item of a list, without the brackets.
        const QByteArray list = QJsonDocument(QJsonArray{*value}).toJson(QJsonDocument::Compact);
        // `QJsonDocument` holds only an object or an array, hence the detour: the text "hi"
        // becomes the 6 bytes ["hi"], and the 4 bytes from index 1 are "hi" with its quotes.
        return list.mid(1, list.size() - 2);
    }
    if (const MultipartForm *multipart = form())
        return multipart->encode();
    return {};
}

QString HttpBody::contentType() const
{
    if (json())
        return QStringLiteral("application/json");
    if (const MultipartForm *multipart = form())
        return multipart->contentType();
    return {};
}

// ---------------------------------------------------------------------------------------------
// Options and requests

BaseOptions apiBaseOptions(const QString &baseUrl, const QString &region)
{
    BaseOptions options;
    options.baseUrl = baseUrl;
    // Without a region the parameter is left out altogether, not sent empty.
    if (!region.isEmpty())
        options.queryParameters.append({QStringLiteral("forceFunctionRegion"), region});
    options.headers.set(QStringLiteral("Accept"), QStringLiteral("application/json"));
    options.responseType = ResponseType::json;
    options.connectTimeout = std::chrono::seconds(15);
    options.inactivityTimeout = std::chrono::seconds(60);
    return options;
}

// The check reads `this->path` because the parameter of the same name has already been moved from.
HttpRequest::HttpRequest(QByteArray method, QString path, const BaseOptions &options)
    : method(std::move(method)), path(std::move(path)), baseUrl(options.baseUrl),
      query(options.queryParameters), headers(options.headers), responseType(options.responseType),
      connectTimeout(options.connectTimeout), inactivityTimeout(options.inactivityTimeout)
{
    // Requests only ever go to the backend: an absolute address here would be a programming error
    // (and would carry the member's token elsewhere).
    if (!this->path.startsWith(QLatin1Char('/')))
        throw std::invalid_argument("A request path starts with \"/\" and is relative to the base URL.");
}

QUrl HttpRequest::url() const
{
    QByteArray text = baseUrl.toUtf8();
    QByteArray tail = path.toUtf8();
    // Drops one of two meeting slashes: a base ending in "/v1/" and the path "/venues" give
    // "/v1/venues".
    if (text.endsWith('/') && tail.startsWith('/'))
        text.chop(1);
    text += tail;
    if (!query.isEmpty()) {
        text += '?';
        bool first = true;
        for (const auto &[key, value] : query) {
            if (!first)
                text += '&';
            first = false;
            // Only keys and values are encoded here. The path is appended as it stands, so whoever
            // builds it must already have encoded the values in it.
            text += encodeUriComponent(key).toLatin1() + '=' + encodeUriComponent(value).toLatin1();
        }
    }
    // Strict mode repairs nothing: a path with a raw space gives an invalid `QUrl`.
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

namespace {
// A segment of the API's own vocabulary ("venues", "auth", "time-off"), as opposed to a value put
// into the path (an id, a code, an e-mail address, a number).
bool isPathWord(QStringView segment)
{
    // "time-off" passes; "42", "h2" and "Halls" do not, as one digit or capital is enough to hide
    // the segment.
    if (segment.isEmpty())
        return false;
    for (QChar c : segment) {
        if (!((c >= u'a' && c <= u'z') || c == u'-' || c == u'_'))
            return false;
    }
    return true;
}
} // namespace

QString HttpRequest::describe() const
{
    QString shown;
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    const QStringView withoutQuery = QStringView(path).left(query < 0 ? path.size() : query);
    for (QStringView segment : withoutQuery.split(QLatin1Char('/'))) {
        // The empty piece before the leading slash adds nothing, while a later empty one keeps its
        // slash. "/venues/42/" splits into "", "venues", "42", "" and shows as "/venues/{…}/".
        if (!shown.isEmpty() || !segment.isEmpty())
            shown += QLatin1Char('/');
        if (segment.isEmpty())
            continue;
        shown += isPathWord(segment) ? segment.toString() : QStringLiteral("{…}");
    }
    // The path "/" splits into two empty pieces, both skipped above.
    if (shown.isEmpty())
        shown = QStringLiteral("/");
    return QString::fromLatin1(method) + QLatin1Char(' ') + shown;
}

// ---------------------------------------------------------------------------------------------
// Errors

QString httpErrorKindName(HttpErrorKind kind)
{
    // There is no `default`, so a compiler can warn about a kind without a case; the return after
    // the switch covers values outside the enumeration.
    switch (kind) {
    case HttpErrorKind::connectionTimeout: return QStringLiteral("connectionTimeout");
    case HttpErrorKind::sendTimeout: return QStringLiteral("sendTimeout");
    case HttpErrorKind::receiveTimeout: return QStringLiteral("receiveTimeout");
    case HttpErrorKind::badCertificate: return QStringLiteral("badCertificate");
    case HttpErrorKind::errorResponse: return QStringLiteral("errorResponse");
    case HttpErrorKind::cancel: return QStringLiteral("cancel");
    case HttpErrorKind::connectionError: return QStringLiteral("connectionError");
    case HttpErrorKind::unknown: return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

// The text is built once and stored, because `what()` returns a pointer into it that must last as
// long as the error. It leaves out `m_message`, giving for example "cancel on GET /venues".
HttpError::HttpError(HttpErrorKind kind, HttpRequest request, std::optional<QString> message,
                     std::optional<HttpResponse> response)
    : m_kind(kind), m_request(std::move(request)), m_message(std::move(message)),
      m_response(std::move(response))
{
    // Only the kind, the method and the path: never headers or bodies, which hold tokens.
    m_what = (httpErrorKindName(m_kind) + QStringLiteral(" on ") + m_request.describe()).toUtf8();
}

HttpError HttpError::errorResponse(HttpResponse response)
{
    // Request and message are taken out first, because the call below moves `response` away.
    HttpRequest request = response.request;
    const QString message = QStringLiteral("The server answered with status %1.").arg(response.statusCode);
    return HttpError(HttpErrorKind::errorResponse, std::move(request), message, std::move(response));
}

std::optional<int> HttpError::status() const
{
    if (!m_response)
        return std::nullopt;
    return m_response->statusCode;
}

HttpError HttpError::pointedAt(HttpRequest request) const
{
    // The constructor builds a new `what()` text from the new request, while the answer inside
    // still names the request it came from. `extra` is no constructor argument, so it is copied by
    // hand.
    HttpError copy(m_kind, std::move(request), m_message, m_response);
    copy.extra = extra;
    return copy;
}

} // namespace velmora
