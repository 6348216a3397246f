#pragma once

#include "core/failure.h"

#include <concepts>
#include <exception>
#include <optional>
#include <utility>

namespace velmora {

// The state of an asynchronous provider: loading, a value, or an error (always a `Failure`).
// A reload keeps the value shown before (`isLoading()` and `hasValue()` together), and so does a
// later error (`hasError()` and `hasValue()` together), so a view can keep its content on screen.
//
// Default-constructed it is loading with no value (so `QCoro::waitFor` can hold one).
template <typename T>
class AsyncValue {
public:
    AsyncValue() = default;

    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value)
    {
        AsyncValue v;
        v.m_value.emplace(std::move(value));
        v.m_loading = false;
        return v;
    }
    static AsyncValue error(FailurePtr failure)
    {
        Q_ASSERT(failure);
        AsyncValue v;
        v.m_error = std::move(failure);
        v.m_loading = false;
        return v;
    }

    bool isLoading() const { return m_loading; }
    bool hasValue() const { return m_value.has_value(); }
    bool hasError() const { return m_error != nullptr; }
    // Loading again while showing an earlier value.
    bool isReloading() const { return m_loading && m_value.has_value(); }

    // The value (the current one, or the one kept through a reload or a later error).
    const T &value() const
    {
        Q_ASSERT_X(hasValue(), "AsyncValue::value", "no value");
        return *m_value;
    }
    const T *valueOrNull() const { return m_value ? &*m_value : nullptr; }
    const FailurePtr &error() const { return m_error; }

    // This state, keeping `previous`'s value when this one has none.
    AsyncValue withPreviousValue(const AsyncValue &previous) const
    {
        AsyncValue v = *this;
        if (!v.m_value && previous.m_value)
            v.m_value = previous.m_value;
        return v;
    }

    friend bool operator==(const AsyncValue &a, const AsyncValue &b)
        requires std::equality_comparable<T>
    {
        return a.m_loading == b.m_loading && a.m_error == b.m_error && a.m_value == b.m_value;
    }

private:
    std::optional<T> m_value;
    FailurePtr m_error;
    bool m_loading = true;
};

// The failure an asynchronous provider holds for an exception: a `FailureError`'s own failure, or
// an `UnknownFailure` carrying the text of any other exception (which is also logged, being a
// programming error rather than a data error).
FailurePtr failureFromException(const std::exception_ptr &error);

// The value of an `Ok`; raises the failure of an `Err` (as `FailureError`). For asynchronous
// providers, whose errors are exceptions:
//     co_return valueOrRaise(co_await repository->booking(id));
template <typename R>
auto valueOrRaise(R &&result) -> std::remove_cvref_t<decltype(std::forward<R>(result).value())>
{
    if (result.isErr())
        result.failure()->raise();
    return std::forward<R>(result).value();
}

} // namespace velmora
