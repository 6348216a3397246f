#pragma once

// The two outcomes a test expects of a repository call or a use case, run to their end by
// `settle`.

#include "core/result.h"
#include "support/network/settle.h"

namespace velmora::test {

// The value of a call that must succeed; a failure, an exception or a time-out stops the test run
// and says which.
template <typename T>
T valueOf(QCoro::Task<Result<T>> task)
{
    auto settled = settle(std::move(task));
    if (!settled.ok() || settled.value->isErr())
        qFatal("%s", qPrintable(settled.ok() ? settled.value->toString() : QStringLiteral("the call threw")));
    return std::move(*settled.value).value();
}

// The failure of a call that must fail; a success gives an `UnknownFailure` "NO_FAILURE", an
// exception or a time-out one with "THREW", so that the test's comparisons fail.
template <typename T>
FailurePtr failureOf(QCoro::Task<Result<T>> task)
{
    auto settled = settle(std::move(task));
    if (!settled.ok())
        return UnknownFailure::make(QStringLiteral("THREW"));
    return settled.value->isErr() ? settled.value->failure() : UnknownFailure::make(QStringLiteral("NO_FAILURE"));
}

} // namespace velmora::test
