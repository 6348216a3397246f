#pragma once

// The network guard: the one place where the data layer's exceptions become typed failures.
// Repositories run every call inside `guard` and so return a `Result` and never throw for data
// errors.

#include "core/failure.h"
#include "core/result.h"
#include "network/data_exception.h"
#include "network/http_types.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QVariant>

#include <functional>
#include <optional>
#include <variant>

namespace velmora {

// Reads a feature's typed details out of a 409 answer's error details (e.g. slot conflicts);
// an invalid QVariant means "nothing".
using ConflictDetails = std::function<QVariant(const QJsonObject &details)>;

// The data exception of a transport error: an `ApiException` for an error response that carries
// its answer (code, message and field taken from the body's "error" object when they are texts,
// the rest of that object as details; "Request failed (<status>)." when there is no message), a
// `NetworkException` for every other error (the transport's message, or its kind's name).
std::variant<ApiException, NetworkException> dataExceptionFrom(const HttpError &error);
// Throws what `dataExceptionFrom` gives.
[[noreturn]] void throwDataException(const HttpError &error);

// The failure of a data exception: `NetworkFailure`, `UnknownFailure` (with the contract error as
// its cause), or by the status of an `ApiException`: 401 unauthorized, 403 forbidden, 404 not
// found, 409 conflict (details through `conflictDetails`), 426 update required, 429 rate limited
// (retry_after rounded up to whole seconds), 400 and 422 validation (field in camelCase), any
// other server. The failure carries the server's code and message; no message when the server
// sent none.
FailurePtr failureFrom(const DataException &exception, const ConflictDetails &conflictDetails = {});

// "hall_prices" → "hallPrices": every "_" followed by a lower-case letter or a digit becomes
// that character upper-cased. Dots and indexes of a dotted path stay as they are.
std::optional<QString> fieldKey(const std::optional<QString> &field);

// Inside a `catch (...)` of a guarded call: the failure of the exception being handled. A
// `DataException` gives `failureFrom`'s; a value out of range that reading or adding up an answer
// met — a number too large for Money or a Rate (std::out_of_range), a sum of amounts past 64 bits
// (std::overflow_error), a text a core parser refused (FormatError) — gives an `UnknownFailure`
// whose cause is a contract error holding the exception's message, as a broken answer does. Any
// other exception (a programming error) is thrown on unchanged.
FailurePtr failureOfCaught(const ConflictDetails &conflictDetails);

// Runs `action` and gives `Ok` with its value, or `Err` with the failure of the data exception or
// the value out of range it threw (`failureOfCaught`): nothing that data can cause leaves a
// repository. Any other exception passes through unchanged.
template <typename T>
QCoro::Task<Result<T>> guard(QCoro::Task<T> action, ConflictDetails conflictDetails = {})
{
    FailurePtr failure;
    try {
        // Not `Ok<T>{co_await action}`: GCC 12 destroys a value awaited inside braces twice.
        T value = co_await action;
        co_return Ok<T>{std::move(value)};
    } catch (...) {
        failure = failureOfCaught(conflictDetails);
    }
    co_return Err{std::move(failure)};
}

// For an action without a value: `Ok(Unit)` on success.
QCoro::Task<Result<Unit>> guard(QCoro::Task<void> action, ConflictDetails conflictDetails = {});

} // namespace velmora
