#pragma once

#include "core/failure.h"

#include <QString>

#include <typeinfo>

#include <type_traits>
#include <utility>
#include <variant>

namespace velmora {

// The value of a call that succeeds with nothing to return.
struct Unit {
    friend bool operator==(Unit, Unit) { return true; }
};

template <typename T>
struct Ok {
    T value;
};
template <typename T>
Ok(T) -> Ok<T>;

// A failed call: converts to a `Result` of any value type.
struct Err {
    FailurePtr failure;
};

namespace detail {
// The name of a type as the compiler spells it ("velmora::Venue", "QList<velmora::Lookup>").
template <typename T>
QString typeName()
{
#if defined(__clang__) || defined(__GNUC__)
    // "QString velmora::detail::typeName() [with T = velmora::Venue]" (GCC), "... [T = ...]" (Clang)
    const QString signature = QString::fromLatin1(__PRETTY_FUNCTION__);
    const qsizetype equals = signature.indexOf(QLatin1String("T = "));
    if (equals >= 0) {
        qsizetype end = signature.indexOf(QLatin1Char(';'), equals);
        if (end < 0)
            end = signature.lastIndexOf(QLatin1Char(']'));
        return signature.mid(equals + 4, end - equals - 4);
    }
#endif
    return QString::fromLatin1(typeid(T).name());
}

// What a log may say of a result's value: its type, never the value itself (a value may be a
// token, a code or a person's details).
template <typename T>
QString describeValue()
{
    if constexpr (std::is_same_v<T, Unit>)
        return QString();
    else
        return typeName<T>();
}
} // namespace detail

// The outcome of every repository call and use case: `Ok` with a value or `Err` with a failure.
template <typename T>
class [[nodiscard]] Result {
public:
    using ValueType = T;

    // A placeholder that holds an `UnknownFailure`; it exists because some awaiting helpers need
    // a default value before the real result arrives. Never return it as an answer.
    Result() : m_state(std::in_place_index<1>, UnknownFailure::make()) {}

    template <typename U>
        requires std::is_constructible_v<T, U &&>
    Result(Ok<U> ok) : m_state(std::in_place_index<0>, std::move(ok.value)) {}

    Result(Err err) : m_state(std::in_place_index<1>, std::move(err.failure))
    {
        Q_ASSERT_X(std::get<1>(m_state) != nullptr, "Result", "Err needs a failure");
    }

    bool isOk() const { return m_state.index() == 0; }
    bool isErr() const { return m_state.index() == 1; }

    // The value of an `Ok`; asking an `Err` for its value is a programming error.
    const T &value() const &
    {
        Q_ASSERT_X(isOk(), "Result::value", "called on Err");
        return std::get<0>(m_state);
    }
    T &&value() &&
    {
        Q_ASSERT_X(isOk(), "Result::value", "called on Err");
        return std::get<0>(std::move(m_state));
    }
    // The failure of an `Err`; null for an `Ok`.
    FailurePtr failure() const { return isErr() ? std::get<1>(m_state) : nullptr; }

    // An `Ok` of `fn(value)`, or an `Err` with the same failure; `fn` is not called for an `Err`.
    template <typename F>
    auto map(F &&fn) const & -> Result<std::invoke_result_t<F, const T &>>
    {
        if (isErr())
            return Err{std::get<1>(m_state)};
        return Ok<std::invoke_result_t<F, const T &>>{fn(std::get<0>(m_state))};
    }
    template <typename F>
    auto map(F &&fn) && -> Result<std::invoke_result_t<F, T &&>>
    {
        if (isErr())
            return Err{std::get<1>(m_state)};
        return Ok<std::invoke_result_t<F, T &&>>{fn(std::get<0>(std::move(m_state)))};
    }

    // "Ok(<type of the value>)" ("Ok()" for `Unit`) or "Err(failure)", for logs: the value itself
    // is never written out.
    QString toString() const
    {
        if (isErr())
            return QStringLiteral("Err(") + std::get<1>(m_state)->toString() + QLatin1Char(')');
        return QStringLiteral("Ok(") + detail::describeValue<T>() + QLatin1Char(')');
    }

private:
    std::variant<T, FailurePtr> m_state;
};

inline Ok<Unit> ok() { return Ok<Unit>{Unit{}}; }

} // namespace velmora
