#pragma once

// Waiting for several tasks that run at the same time.
//
//     std::pair<Venue, Rows> read = co_await whenBoth(remote->get(id), remote->openingHours(id));
//     QList<Row> saved = co_await whenAll(std::move(dayRequests));
//
// The tasks already run when they are handed over (QCoro tasks start at once). The result is
// their values once every one has succeeded, or the first exception as soon as one fails: the
// others are not cancelled, they run to their end and what they give is dropped.

#include "platform/async/shared_future.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

namespace detail {

template <typename T>
struct AllOf {
    QList<std::optional<T>> values;
    qsizetype remaining = 0;
    Completer<QList<T>> done;
};

template <typename T>
QCoro::Task<void> feedAllOf(QCoro::Task<T> task, std::shared_ptr<AllOf<T>> state, qsizetype index)
{
    std::exception_ptr error;
    try {
        T value = co_await task;
        state->values[index] = std::move(value);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        state->done.fail(error); // only the first failure counts
        co_return;
    }
    if (--state->remaining == 0 && !state->done.isCompleted()) {
        QList<T> values;
        values.reserve(state->values.size());
        for (std::optional<T> &value : state->values)
            values.append(std::move(*value));
        state->done.complete(std::move(values));
    }
}

template <typename A, typename B>
struct BothOf {
    std::optional<A> first;
    std::optional<B> second;
    int remaining = 2;
    Completer<std::pair<A, B>> done;

    void finishIfComplete()
    {
        if (--remaining == 0 && !done.isCompleted())
            done.complete(std::pair<A, B>(std::move(*first), std::move(*second)));
    }
};

template <typename A, typename B, typename T, bool isFirst>
QCoro::Task<void> feedBothOf(QCoro::Task<T> task, std::shared_ptr<BothOf<A, B>> state)
{
    std::exception_ptr error;
    try {
        T value = co_await task;
        if constexpr (isFirst)
            state->first = std::move(value);
        else
            state->second = std::move(value);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        state->done.fail(error);
        co_return;
    }
    state->finishIfComplete();
}

} // namespace detail

// Every task's value in the tasks' order, or the first failure (see above). No tasks: none.
// (A `std::vector`, since a task can only be moved.)
template <typename T>
QCoro::Task<QList<T>> whenAll(std::vector<QCoro::Task<T>> tasks)
{
    if (tasks.empty())
        co_return QList<T>();
    auto state = std::make_shared<detail::AllOf<T>>();
    state->values.resize(qsizetype(tasks.size()));
    state->remaining = qsizetype(tasks.size());
    const SharedFuture<QList<T>> future = state->done.future();
    for (std::size_t i = 0; i < tasks.size(); ++i)
        detail::feedAllOf<T>(std::move(tasks[i]), state, qsizetype(i));
    QList<T> values = co_await future;
    co_return values;
}

// Both values, or the first failure of the two (see above).
template <typename A, typename B>
QCoro::Task<std::pair<A, B>> whenBoth(QCoro::Task<A> first, QCoro::Task<B> second)
{
    auto state = std::make_shared<detail::BothOf<A, B>>();
    const SharedFuture<std::pair<A, B>> future = state->done.future();
    detail::feedBothOf<A, B, A, true>(std::move(first), state);
    detail::feedBothOf<A, B, B, false>(std::move(second), state);
    std::pair<A, B> values = co_await future;
    co_return values;
}

} // namespace velmora
