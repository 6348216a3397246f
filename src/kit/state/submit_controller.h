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

// Runs writes one at a time and reports them: busy while one runs, then the failure of the last
// one (or none). Feature controllers derive from it and add one method per action, each running
// its use case through `execute` or `run`. A form shows `state().failure` through `FailureText`
// and calls `edited` when the user changes a field.
class SubmitController : public Notifier<SubmitState> {
public:
    SubmitState build(Ref) override { return {}; }

    // Runs `action` (a callable returning `QCoro::Task<Result<T>>`) unless a write is already
    // running (then: none, and the action is not run). On `Ok`, `onSuccess` (a callable taking the
    // value and returning nothing or a `QCoro::Task<void>`) runs and is awaited before the busy
    // flag falls: closing a sheet, bumping revisions, a message. The controller is kept alive
    // throughout, so closing the page that started the write does not release it half-way. An
    // exception of the action or of the success step ends the write as a failure (`Err`) shown
    // like any other; the busy flag always falls.
    template <typename Action, typename OnSuccess = detail::NoSuccessStep>
    QCoro::Task<std::optional<detail::ActionResult<Action>>> execute(Action action, OnSuccess onSuccess = {})
    {
        using R = detail::ActionResult<Action>;
        if (state().busy)
            co_return std::nullopt;
        KeepAlive alive = keepAlive();
        const Ref ref = this->ref();
        setState({true, nullptr});

        std::optional<R> result;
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
        co_return std::move(result);
    }

    // `execute`, giving the value of a successful write; none when it failed or did not start.
    template <typename Action, typename OnSuccess = detail::NoSuccessStep>
    auto run(Action action, OnSuccess onSuccess = {})
        -> QCoro::Task<std::optional<std::remove_cvref_t<decltype(std::declval<detail::ActionResult<Action>>().value())>>>
    {
        auto result = co_await execute(std::move(action), std::move(onSuccess));
        if (!result || result->isErr())
            co_return std::nullopt;
        co_return std::move(*result).value();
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
