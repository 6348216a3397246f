/*
 * Reads what a handler needs out of a parsed request and builds the reply it sends back. JSON
 * answers are written by one local builder: successes reach it through ok and refusals through
 * error, and the shorter forms (created, page, invalid, notFound) each end in one of those two.
 * The language is worked out from the headers on each call and picks both the stored texts and the
 * server's messages. Nothing is kept between requests.
 */
#include "demo_backend/demo_http.h"

#include "i18n/localization/app_formatters.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace velmora::demo {

// Scans in the order sent, so a key that appears twice answers with its first value.
std::optional<QString> DemoRequest::queryValue(const QString &key) const
{
    for (const auto &[name, value] : query) {
        if (name == key)
            return value;
    }
    return std::nullopt;
}

QString DemoRequest::language() const
{
    // Only the start of the header counts, not the quality weights: "en, ar;q=0.9" reads as
    // English, and so does a missing header.
    const QString accepted = headers.value(QStringLiteral("Accept-Language")).value_or(QString());
    return accepted.trimmed().startsWith(QStringLiteral("ar"), Qt::CaseInsensitive) ? QStringLiteral("ar")
                                                                                    : QStringLiteral("en");
}

// Walks arrays and objects recursively and returns a changed copy, so the caller's record keeps
// both languages.
QJsonValue DemoRequest::localized(const QJsonValue &value) const
{
    if (value.isArray()) {
        QJsonArray items = value.toArray();
        for (qsizetype i = 0; i < items.size(); ++i)
            items[i] = localized(items.at(i));
        return items;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    // Both values must be strings and no third key may be present; {"en": "Hall", "ar": null} is
    // walked as an ordinary object instead.
    if (object.size() == 2 && object.value(QStringLiteral("en")).isString()
        && object.value(QStringLiteral("ar")).isString())
        return object.value(language());
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = localized(it.value());
    return object;
}

namespace {

DemoReply json(int status, const QJsonObject &body)
{
    DemoReply reply;
    reply.status = status;
    reply.headers.set(QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8"));
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return reply;
}

// Missing, non-numeric, zero, negative and too large numbers all give the fallback: "0" or "abc"
// with fallback 30 gives 30.
int positiveNumber(const std::optional<QString> &text, int fallback)
{
    bool ok = false;
    const int number = text ? text->toInt(&ok) : 0;
    return ok && number > 0 ? number : fallback;
}

} // namespace

DemoReply DemoReply::ok(QJsonValue data, std::optional<QJsonObject> meta)
{
    // An absent meta is written as null, so the envelope has the same four keys either way.
    return json(200,
                QJsonObject{{QStringLiteral("success"), true},
                            {QStringLiteral("data"), data},
                            {QStringLiteral("message"), QJsonValue()},
                            {QStringLiteral("meta"), meta ? QJsonValue(*meta) : QJsonValue()}});
}

DemoReply DemoReply::created(QJsonValue data)
{
    DemoReply reply = ok(std::move(data));
    reply.status = 201;
    return reply;
}

DemoReply DemoReply::page(const QString &key, const QList<QJsonObject> &items, const DemoRequest &request)
{
    // The rows are made before this call returns, so the lambda's reference to the list does not
    // outlive it.
    return page(key, items.size(), [&items](qsizetype i) { return items.at(i); }, request);
}

DemoPageSpan DemoPageSpan::of(qsizetype total, const DemoRequest &request)
{
    DemoPageSpan span;
    span.total = total;
    // per_page=500 becomes 100 and per_page=0 becomes 30. With whole pages an empty list still
    // gets a page size of 1, which keeps the division below from dividing by zero.
    span.perPage = request.wholePages ? std::max(1, int(total))
                                      : std::min(positiveNumber(request.queryValue(QStringLiteral("per_page")), 30), 100);
    span.page = request.wholePages ? 1 : positiveNumber(request.queryValue(QStringLiteral("page")), 1);
    // Rounds up: 61 rows at 30 a page give (61 + 29) / 30 = 3 pages. An empty list still counts as
    // one page.
    span.totalPages = std::max(1, int((total + span.perPage - 1) / span.perPage));
    // Widened before multiplying, so a very large page number is not multiplied as an int.
    span.first = qsizetype(span.page - 1) * span.perPage;
    // A page past the last one is empty: page 5 of 61 rows at 30 starts at 120, and the end is
    // raised from 61 to 120.
    span.end = std::max(span.first, std::min<qsizetype>(span.first + span.perPage, total));
    return span;
}

QJsonObject DemoPageSpan::meta() const
{
    return QJsonObject{{QStringLiteral("page"), page},
                       {QStringLiteral("per_page"), perPage},
                       {QStringLiteral("total"), int(total)},
                       {QStringLiteral("total_pages"), totalPages}};
}

DemoReply DemoReply::page(const QString &key, qsizetype total, const std::function<QJsonObject(qsizetype)> &rowAt,
                          const DemoRequest &request)
{
    const DemoPageSpan span = DemoPageSpan::of(total, request);
    QJsonArray slice;
    for (qsizetype i = span.first; i < span.end; ++i)
        slice.append(rowAt(i));
    return ok(QJsonObject{{key, slice}}, span.meta());
}

DemoReply DemoReply::error(int status, const QString &code, const QString &message, std::optional<QString> field,
                           QJsonObject details)
{
    // The details go in first, so a detail named "code", "message" or "field" is overwritten by
    // the real one.
    QJsonObject error = std::move(details);
    error.insert(QStringLiteral("code"), code);
    error.insert(QStringLiteral("message"), message);
    error.insert(QStringLiteral("field"), field ? QJsonValue(*field) : QJsonValue());
    return json(status,
                QJsonObject{{QStringLiteral("success"), false},
                            {QStringLiteral("data"), QJsonValue()},
                            {QStringLiteral("message"), message},
                            {QStringLiteral("error"), error}});
}

DemoReply DemoReply::invalid(const QString &field, const QString &message)
{
    return error(422, QStringLiteral("VALIDATION_ERROR"), message, field);
}

DemoReply DemoReply::notFound(const QString &message)
{
    return error(404, QStringLiteral("NOT_FOUND"), message);
}

DemoReply DemoReply::raw(int status, QByteArray body, const QString &contentType)
{
    DemoReply reply;
    reply.status = status;
    reply.headers.set(QStringLiteral("Content-Type"), contentType);
    reply.body = std::move(body);
    return reply;
}

QString say(const DemoRequest &request, const char16_t *english, const char16_t *arabic)
{
    // Both texts must end in a null character, since no length is passed.
    return QString::fromUtf16(request.language() == QStringLiteral("ar") ? arabic : english);
}

QString arabicCount(qint64 count)
{
    return AppFormatters::forLanguage(QStringLiteral("ar")).integer(count);
}

DemoReply invalid(const DemoRequest &request, const QString &field, const char16_t *english, const char16_t *arabic)
{
    return DemoReply::invalid(field, say(request, english, arabic));
}

DemoReply notFound(const DemoRequest &request, const char16_t *english, const char16_t *arabic)
{
    return DemoReply::notFound(say(request, english, arabic));
}

QString wireInstant(const QDateTime &instant)
{
    // The "Z" is literal text in the format, so the conversion to UTC has to come first:
    // 14:30:15.900 at +03:00 is written as 11:30:15Z.
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

} // namespace velmora::demo
