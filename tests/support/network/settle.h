#pragma once

// Runs a task to its end in a test and keeps its value or its exception. QCoro::waitFor never
// returns when the awaited task throws; this does, and it gives up after a time-out.

#include "support/test_support.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace velmora::test {

struct Nothing {};

template <typename T>
struct Settled {
    std::optional<T> value;
    std::exception_ptr error;
    bool finished = false;

    bool ok() const { return finished && !error; }
    // The exception of type E the task ended with; absent for another outcome.
    template <typename E>
    std::optional<E> errorAs() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E &e) {
            return e;
        } catch (...) {
            return std::nullopt;
        }
    }
};

namespace detail {
template <typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<Settled<T>> state)
{
    try {
        state->value.emplace(co_await task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->finished = true;
}
inline QCoro::Task<void> captureVoid(QCoro::Task<void> task, std::shared_ptr<Settled<Nothing>> state)
{
    try {
        co_await task;
        state->value.emplace();
    } catch (...) {
        state->error = std::current_exception();
    }
    state->finished = true;
}
} // namespace detail

// Waits (running the event loop) until `task` ends or `timeout` passes.
template <typename T>
Settled<T> settle(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    auto state = std::make_shared<Settled<T>>();
    detail::capture<T>(std::move(task), state);
    if (!QTest::qWaitFor([&] { return state->finished; }, patience(int(timeout.count()))))
        state->error = std::make_exception_ptr(std::runtime_error("The task did not end in time."));
    return *state;
}

inline Settled<Nothing> settle(QCoro::Task<void> task, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    auto state = std::make_shared<Settled<Nothing>>();
    detail::captureVoid(std::move(task), state);
    if (!QTest::qWaitFor([&] { return state->finished; }, patience(int(timeout.count()))))
        state->error = std::make_exception_ptr(std::runtime_error("The task did not end in time."));
    return *state;
}

} // namespace velmora::test
