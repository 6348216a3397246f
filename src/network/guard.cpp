/*
 * Turns what goes wrong in a data call into a typed failure, in two steps. `dataExceptionFrom`
 * sorts a transport error into an API or a network exception, which `throwDataException` throws;
 * `guard` awaits the action, catches what it throws and has `failureOfCaught` and `failureFrom`
 * choose the failure. Exceptions outside the handled types are not converted and pass on to
 * whoever awaits `guard`.
 */
#include "network/guard.h"

#include "core/format_error.h"
#include "network/wire_values.h"

#include <QJsonValue>
#include <QRegularExpression>

#include <stdexcept>

namespace velmora {

namespace {

std::optional<QString> textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// retry_after seconds, rounded up and kept as `WireValues::waitOf` keeps a wait; absent unless
// the value is a number.
std::optional<std::chrono::seconds> retryAfterOf(const QJsonObject &details)
{
    const QJsonValue value = details.value(QStringLiteral("retry_after"));
    if (!value.isDouble())
        return std::nullopt;
    return WireValues::waitOf(value.toDouble());
}

} // namespace

std::variant<ApiException, NetworkException> dataExceptionFrom(const HttpError &error)
{
    // Both the kind and a present response are needed; everything else counts as no answer and
    // becomes a `NetworkException`.
    if (error.kind() == HttpErrorKind::errorResponse && error.response()) {
        const HttpResponse &response = *error.response();
        // Stays empty when the body has no "error" object. Code, message and field are then absent
        // and only the status is left to describe the error.
        QJsonObject object;
        if (response.data.isObject()) {
            const QJsonValue inner = response.data.toObject().value(QStringLiteral("error"));
            if (inner.isObject())
                object = inner.toObject();
        }
        const std::optional<QString> code = textOf(object, QStringLiteral("code"));
        const std::optional<QString> message = textOf(object, QStringLiteral("message"));
        const std::optional<QString> field = textOf(object, QStringLiteral("field"));
        // What remains after the three known keys: {"code": "x", "message": "m", "retry_after":
        // 30} leaves {"retry_after": 30}, which `retryAfterOf` reads later.
        QJsonObject details = object;
        details.remove(QStringLiteral("code"));
        details.remove(QStringLiteral("message"));
        details.remove(QStringLiteral("field"));
        if (message)
            return ApiException(response.statusCode, *message, code, field, std::move(details));
        return ApiException::withoutServerMessage(response.statusCode, code, field, std::move(details));
    }
    return NetworkException(error.message().value_or(httpErrorKindName(error.kind())));
}

void throwDataException(const HttpError &error)
{
    // The variant keeps the concrete type, so each alternative is thrown as itself and can be
    // caught as `ApiException` or `NetworkException`. Both branches throw, so the line after is
    // not reached.
    std::visit([](auto &&exception) { throw exception; }, dataExceptionFrom(error));
    Q_UNREACHABLE();
}

FailurePtr failureFrom(const DataException &exception, const ConflictDetails &conflictDetails)
{
    if (dynamic_cast<const NetworkException *>(&exception))
        return NetworkFailure::instance();
    // The exception is copied into the failure as its cause, because the caught one ends with its
    // handler.
    if (const auto *contract = dynamic_cast<const ContractException *>(&exception))
        return UnknownFailure::make(std::nullopt, std::nullopt, std::make_shared<const ContractException>(*contract));

    const auto *api = dynamic_cast<const ApiException *>(&exception);
    if (!api)
        return UnknownFailure::make();
    const std::optional<QString> code = api->code();
    // Absent when the server sent no message, so the "Request failed" diagnostic does not reach
    // the failure.
    const std::optional<QString> message = api->serverMessage();
    switch (api->statusCode()) {
    case 401: return UnauthorizedFailure::make(code, message);
    case 403: return ForbiddenFailure::make(code, message);
    case 404: return NotFoundFailure::make(code, message);
    case 409: {
        QVariant details;
        // The callback is optional; without it the details stay an invalid `QVariant`.
        if (conflictDetails)
            details = conflictDetails(api->details());
        return ConflictFailure::make(code, message, details);
    }
    case 426: return UpdateRequiredFailure::make(code, message);
    case 429: return RateLimitedFailure::make(code, message, retryAfterOf(api->details()));
    case 400:
    case 422: return ValidationFailure::make(fieldKey(api->field()), std::nullopt, code, message);
    // Takes every status not listed above, including 0 for an answer without one.
    default: return ServerFailure::make(code, message);
    }
}

std::optional<QString> fieldKey(const std::optional<QString> &field)
{
    if (!field)
        return std::nullopt;
    // Matches an underscore only before a lowercase letter or a digit; other underscores are kept.
    static const QRegularExpression underscore(QStringLiteral("_([a-z0-9])"));
    QString key;
    key.reserve(field->size());
    qsizetype last = 0;
    for (auto it = underscore.globalMatch(*field); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Copies the text between matches, then the captured character in upper case. "birth_date"
        // matches "_d": "birth" and "D" are added here and "ate" after the loop, which gives
        // "birthDate". "line_2" becomes "line2".
        key += QStringView(*field).mid(last, match.capturedStart() - last);
        key += match.captured(1).toUpper();
        last = match.capturedEnd();
    }
    key += QStringView(*field).mid(last);
    return key;
}

FailurePtr failureOfCaught(const ConflictDetails &conflictDetails)
{
    try {
        // Rethrows the exception being handled to sort it by type, so this may only be called from
        // inside a catch block; with none in flight the program terminates.
        throw;
    } catch (const DataException &exception) {
        return failureFrom(exception, conflictDetails);
    } catch (const std::out_of_range &exception) {
        // Range, overflow and format errors are treated as a broken contract and become an
        // `UnknownFailure` that carries the original text. Other standard exceptions match no
        // handler and leave this function.
        return failureFrom(ContractException(QString::fromUtf8(exception.what())));
    } catch (const std::overflow_error &exception) {
        return failureFrom(ContractException(QString::fromUtf8(exception.what())));
    } catch (const FormatError &exception) {
        return failureFrom(ContractException(exception.message()));
    }
}

// Both parameters are taken by value, so they live in the coroutine while the action is suspended.
QCoro::Task<Result<Unit>> guard(QCoro::Task<void> action, ConflictDetails conflictDetails)
{
    FailurePtr failure;
    try {
        co_await action;
        co_return ok();
    } catch (...) {
        // Must stay inside the handler, since `failureOfCaught` rethrows the current exception.
        failure = failureOfCaught(conflictDetails);
    }
    co_return Err{std::move(failure)};
}

} // namespace velmora
