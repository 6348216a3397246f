#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmora {

// Raised to the waiters of a result whose `Completer` was destroyed before it gave one (for
// example an asynchronous provider released while it was loading).
class AbandonedResultError : public std::runtime_error {
public:
    AbandonedResultError();
};

namespace detail {

// What a shared result needs that does not depend on its type: whether it has settled, the
// exception it failed with, and the coroutines waiting for it.
class SharedStateBase {
public:
    struct Waiter {
        std::coroutine_handle<> handle;
        SharedStateBase *state = nullptr; // set while registered
    };

    SharedStateBase() = default;
    SharedStateBase(const SharedStateBase &) = delete;
    SharedStateBase &operator=(const SharedStateBase &) = delete;
    ~SharedStateBase();

    bool isReady() const { return m_ready; }
    void addWaiter(Waiter *waiter);
    void removeWaiter(Waiter *waiter);
    void rethrowIfFailed() const;

    // Marks the result ready and resumes every waiter in the order they came. Call through a
    // shared pointer the caller holds: a waiter may drop the last other reference.
    void settle(std::exception_ptr error);
    // Fails the result with `AbandonedResultError` in a later event-loop step, so no waiter runs
    // inside the destructor that abandoned it.
    static void abandonLater(std::shared_ptr<SharedStateBase> state);

private:
    std::vector<Waiter *> m_waiters;
    std::vector<Waiter *> *m_resuming = nullptr;
    std::exception_ptr m_error;
    bool m_ready = false;
};

template <typename T>
class SharedState final : public SharedStateBase {
public:
    std::optional<T> value;
};

template <typename T>
class SharedAwaiter : private SharedStateBase::Waiter {
public:
    explicit SharedAwaiter(std::shared_ptr<SharedState<T>> state) : m_state(std::move(state)) {}
    SharedAwaiter(const SharedAwaiter &) = delete;
    SharedAwaiter &operator=(const SharedAwaiter &) = delete;
    ~SharedAwaiter()
    {
        if (this->state)
            m_state->removeWaiter(this);
    }

    bool await_ready() const noexcept { return m_state->isReady(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        this->handle = handle;
        m_state->addWaiter(this);
    }
    T await_resume() const
    {
        m_state->rethrowIfFailed();
        return *m_state->value;
    }

private:
    std::shared_ptr<SharedState<T>> m_state;
};

} // namespace detail

// A result that any number of coroutines can await; each gets its own copy of the value (or the
// same exception). Unlike `QCoro::Task`, which can be awaited once, a `SharedFuture` is a cheap
// handle that may be copied and awaited again, also after it has settled.
template <typename T>
class SharedFuture {
    static_assert(std::is_copy_constructible_v<T>, "every waiter gets a copy of a shared result");

public:
    bool isReady() const { return m_state->isReady(); }
    // The value of a ready, successful result; null otherwise.
    const T *valueIfReady() const
    {
        return m_state->isReady() && m_state->value ? &*m_state->value : nullptr;
    }
    detail::SharedAwaiter<T> operator co_await() const { return detail::SharedAwaiter<T>(m_state); }

private:
    template <typename>
    friend class Completer;
    explicit SharedFuture(std::shared_ptr<detail::SharedState<T>> state) : m_state(std::move(state)) {}
    std::shared_ptr<detail::SharedState<T>> m_state;
};

// The writing end of a `SharedFuture`: gives the value or the exception once. Destroying it
// before that fails the waiters with `AbandonedResultError` (in a later event-loop step).
template <typename T>
class Completer {
public:
    Completer() : m_state(std::make_shared<detail::SharedState<T>>()) {}
    Completer(Completer &&) noexcept = default;
    Completer &operator=(Completer &&other) noexcept
    {
        if (this != &other) {
            abandon();
            m_state = std::move(other.m_state);
        }
        return *this;
    }
    ~Completer() { abandon(); }

    SharedFuture<T> future() const { return SharedFuture<T>(m_state); }
    bool isCompleted() const { return !m_state || m_state->isReady(); }

    // The first call settles the result; later calls change nothing and return false.
    bool complete(T value)
    {
        if (isCompleted())
            return false;
        auto state = m_state;
        state->value.emplace(std::move(value));
        state->settle(nullptr);
        return true;
    }
    bool fail(std::exception_ptr error)
    {
        Q_ASSERT(error);
        if (isCompleted())
            return false;
        auto state = m_state;
        state->settle(std::move(error));
        return true;
    }

private:
    void abandon()
    {
        if (m_state && !m_state->isReady())
            detail::SharedStateBase::abandonLater(m_state);
    }
    std::shared_ptr<detail::SharedState<T>> m_state;
};

namespace detail {
template <typename T>
QCoro::Task<void> settleFrom(QCoro::Task<T> task, Completer<T> completer)
{
    try {
        completer.complete(co_await task);
    } catch (...) {
        completer.fail(std::current_exception());
    }
}
} // namespace detail

// Shares the result of a running task with any number of waiters.
template <typename T>
SharedFuture<T> shareTask(QCoro::Task<T> task)
{
    Completer<T> completer;
    SharedFuture<T> future = completer.future();
    detail::settleFrom<T>(std::move(task), std::move(completer));
    return future;
}

// Single-flight work: while one run is in flight, every caller gets that run's future and awaits
// its result; the next call after it settled starts a new run.
//
//     SharedFuture<Result<Unit>> refresh() { return m_refresh.run([this] { return doRefresh(); }); }
//
// `start` is called only when nothing is in flight, so the work does not begin twice. A flight
// keeps running, and its waiters get its result, when the `SingleFlight` is destroyed first.
template <typename T>
class SingleFlight {
public:
    template <typename Start>
    SharedFuture<T> run(Start &&start)
    {
        if (!m_flight || m_flight->isReady())
            m_flight.emplace(shareTask<T>(std::forward<Start>(start)()));
        return *m_flight;
    }
    bool isRunning() const { return m_flight && !m_flight->isReady(); }

private:
    std::optional<SharedFuture<T>> m_flight;
};

} // namespace velmora
