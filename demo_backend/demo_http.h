#pragma once

// What a demo backend handler sees and answers: the request as the server would read it, and an
// answer in the backend's envelope (or its error shape).

#include "network/http_types.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velmora::demo {

struct DemoRequest {
    QByteArray method;
    QString path;                   // relative to the API's base URL, without the query
    QHash<QString, QString> params; // the "{name}" segments of the route, percent-decoded
    QueryItems query;
    HttpHeaders headers;
    QJsonValue json = QJsonValue(QJsonValue::Undefined); // a JSON body
    std::optional<MultipartForm> form;                   // a multipart body
    // The signed-in member's id on a member route, and the member's organization: every
    // organization collection is read through it (DemoStore::records).
    QString memberId;
    QString organizationId;
    // A read the server makes of its own list (DemoBackend::answerWithin): every row on one page.
    bool wholePages = false;

    // The JSON body as an object (empty when it is not one).
    QJsonObject body() const { return json.toObject(); }
    // The first query value of `key`; absent when not sent.
    std::optional<QString> queryValue(const QString &key) const;
    QString param(const QString &name) const { return params.value(name); }

    // "ar" for an Arabic request ("Accept-Language: ar", "ar-EG", "ar;q=0.9"…), else "en".
    QString language() const;
    // `value` as this request's language reads it: every object of exactly the two keys "en" and
    // "ar" (a text the demo data holds in both languages) becomes the text of that language, at
    // any depth. Texts written by the client are plain and stay as they are.
    QJsonValue localized(const QJsonValue &value) const;
    QJsonObject localized(const QJsonObject &record) const { return localized(QJsonValue(record)).toObject(); }
};

// The page a list request asks of `total` rows: "page" and "per_page" from the query (1 and 30 by
// default, at most 100 a page), or every row on page 1 for a request with `wholePages`.
struct DemoPageSpan {
    int page = 1;
    int perPage = 30;
    int totalPages = 1;
    qsizetype total = 0;
    qsizetype first = 0; // the first row of the page
    qsizetype end = 0;   // past its last row

    static DemoPageSpan of(qsizetype total, const DemoRequest &request);
    // The answer's "meta".
    QJsonObject meta() const;
};

// One answer. The builders write the envelope {"success", "data", "message", "meta"} and the
// error shape {"success": false, "data": null, "message", "error": {"code", "message", "field",
// …details}}.
struct DemoReply {
    int status = 200;
    HttpHeaders headers;
    QByteArray body;

    static DemoReply ok(QJsonValue data = QJsonValue(), std::optional<QJsonObject> meta = std::nullopt);
    static DemoReply created(QJsonValue data);
    // One page of `items` under `key`, with the page meta; "page" and "per_page" come from the
    // query (1 and 30 by default, at most 100 a page), or every item on page 1 for a request
    // with `wholePages`.
    static DemoReply page(const QString &key, const QList<QJsonObject> &items, const DemoRequest &request);
    // The same page of a list of `total` items whose rows cost more to make: `rowAt(i)` makes the
    // row of item i, and only the page's rows are made.
    static DemoReply page(const QString &key, qsizetype total, const std::function<QJsonObject(qsizetype)> &rowAt,
                          const DemoRequest &request);
    static DemoReply error(int status, const QString &code, const QString &message,
                           std::optional<QString> field = std::nullopt, QJsonObject details = {});
    // 422 "VALIDATION_ERROR" on a field (snake_case, as the server names it).
    static DemoReply invalid(const QString &field, const QString &message);
    // 404 "NOT_FOUND".
    static DemoReply notFound(const QString &message = QStringLiteral("Not found."));
    // Any bytes with their content type (files, or a body that is not JSON).
    static DemoReply raw(int status, QByteArray body, const QString &contentType);
};

// The server's own messages, in the request's language.
QString say(const DemoRequest &request, const char16_t *english, const char16_t *arabic);
// 422 "VALIDATION_ERROR" on `field` with a message in the request's language.
DemoReply invalid(const DemoRequest &request, const QString &field, const char16_t *english, const char16_t *arabic);
// 404 "NOT_FOUND" with a message in the request's language.
DemoReply notFound(const DemoRequest &request, const char16_t *english, const char16_t *arabic);
// A count inside an Arabic message, in the digits the program writes Arabic with.
QString arabicCount(qint64 count);

// An instant as the server writes it: UTC, whole seconds, "Z".
QString wireInstant(const QDateTime &instant);

} // namespace velmora::demo
