#pragma once

#include "core/failure.h"
#include "core/result.h"
#include "platform/state/providers.h"

#include <QStringList>

#include <concepts>
#include <optional>
#include <type_traits>

namespace velmora {

// The busy and failure state of a write.
struct SubmitState {
    bool busy = false;
    FailurePtr failure;
    friend bool operator==(const SubmitState &, const SubmitState &) = default;
};

namespace detail {
template <typename>
struct TaskValue;
template <typename T>
struct TaskValue<QCoro::Task<T>> {
    using type = T;
};
// The `Result<T>` an action's task gives.
template <typename A>
using ActionResult = typename TaskValue<std::invoke_result_t<A &>>::type;

// What `execute` passes when there is no success step.
struct NoSuccessStep {};

// The failure of a step that threw: a `FailureError`'s own, else an unknown failure.
FailurePtr submitFailureOf(std::exception_ptr error);
} // namespace detail

// What a controller's write came to: not run (another write of the same controller was running,
// so the press was ignored and there is nothing to report), or run, with its `Result`. Every
// controller action gives one; a view reports it with `reportResult` (a snack bar) or, for a form
// whose controller it shows, reads `isOk()` and `value()` (the form's banner shows the failure).
template <typename T>
class [[nodiscard]] Outcome {
public:
    using ValueType = T;

    // Not run.
    Outcome() = default;
    // Run, with this result (a `Result`, an `Ok` or an `Err`).
    Outcome(Result<T> result) : m_result(std::move(result)) {}
    template <typename U>
        requires std::is_constructible_v<T, U &&>
    Outcome(Ok<U> ok) : m_result(Result<T>(std::move(ok))) {}
    Outcome(Err err) : m_result(Result<T>(std::move(err))) {}

    bool ran() const { return m_result.has_value(); }
    bool isOk() const { return m_result && m_result->isOk(); }
    bool isErr() const { return m_result && m_result->isErr(); }

    // The value of a successful write; asking any other outcome for it is a programming error.
    const T &value() const &
    {
        Q_ASSERT_X(isOk(), "Outcome::value", "not a success");
        return m_result->value();
    }
    T &&value() &&
    {
        Q_ASSERT_X(isOk(), "Outcome::value", "not a success");
        return std::move(*m_result).value();
    }
    // The failure of a write that ran and failed; null otherwise.
    FailurePtr failure() const { return m_result ? m_result->failure() : nullptr; }

private:
    std::optional<Result<T>> m_result;
};

namespace detail {
template <typename>
struct OutcomeValue;
template <typename T>
struct OutcomeValue<Result<T>> {
    using type = T;
};
template <typename T>
struct OutcomeValue<Outcome<T>> {
    using type = T;
};
// The value type T of a task giving `Result<T>` or `Outcome<T>`.
template <typename Task>
using WriteValue = typename OutcomeValue<typename TaskValue<Task>::type>::type;
} // namespace detail

// Runs writes one at a time and reports them: busy while one runs, then the failure of the last
// one (or none). Feature controllers derive from it and add one method per action, each running
// its use case through `execute` and giving its `Outcome`. A form shows `state().failure` through
// `FailureText` and calls `edited` when the user changes a field.
class SubmitController : public Notifier<SubmitState> {
public:
    SubmitState build(Ref) override { return {}; }

    // Runs `action` (a callable returning `QCoro::Task<Result<T>>`) unless a write is already
    // running (then: not run, and the action is not called). On `Ok`, `onSuccess` (a callable
    // taking the value and returning nothing or a `QCoro::Task<void>`) runs and is awaited before
    // the busy flag falls: closing a sheet, bumping revisions, a message. The controller is kept
    // alive throughout, so closing the page that started the write does not release it half-way.
    // An exception of the action or of the success step ends the write as a failure (`Err`) shown
    // like any other; the busy flag always falls.
    template <typename Action, typename OnSuccess = detail::NoSuccessStep,
              typename T = typename detail::ActionResult<Action>::ValueType>
    QCoro::Task<Outcome<T>> execute(Action action, OnSuccess onSuccess = {})
    {
        if (state().busy)
            co_return Outcome<T>();
        KeepAlive alive = keepAlive();
        const Ref ref = this->ref();
        setState({true, nullptr});

        std::optional<Result<T>> result;
        std::exception_ptr error;
        try {
            result.emplace(co_await action());
            if (result->isOk()) {
                if constexpr (!std::is_same_v<OnSuccess, detail::NoSuccessStep>) {
                    using Step = decltype(onSuccess(result->value()));
                    if constexpr (std::is_void_v<Step>)
                        onSuccess(result->value());
                    else
                        co_await onSuccess(result->value());
                }
            }
        } catch (...) {
            error = std::current_exception();
        }
        if (error)
            result.emplace(Err{detail::submitFailureOf(error)});
        if (ref.mounted())
            setState({false, result->failure()});
        co_return Outcome<T>(std::move(*result));
    }

    // The user changed `fields`: their validation errors go (a list key takes its items' errors
    // with it), and with `conflict` a conflict goes too. Other failures stay.
    void edited(const QStringList &fields, bool conflict = false);
};

// A counter that writes bump so that the lists and details watching it reload.
class Revision : public Notifier<int> {
public:
    int build(Ref) override { return 0; }
    // Adds one; returns the value before.
    int bump();
};

// One selected value: a tab, a filter, a switch.
template <typename T>
class Choice : public Notifier<T> {
public:
    explicit Choice(T initial) : m_initial(std::move(initial)) {}
    T build(Ref) override { return m_initial; }
    T set(T value)
    {
        this->setState(value);
        return value;
    }

private:
    T m_initial;
};

// The current search words, without surrounding white space.
class SearchText : public Notifier<QString> {
public:
    QString build(Ref) override { return {}; }
    QString set(const QString &text);
};

} // namespace velmora
