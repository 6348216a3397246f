#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>

namespace velmora {

// Receives the exception of a task started with `fireAndForget`.
using BackgroundErrorHandler = std::function<void(const QString &what, std::exception_ptr error)>;

// Replaces the handler (tests record errors; the default writes them to the log with qCritical)
// and returns the one it replaced. An empty handler restores the default.
BackgroundErrorHandler setBackgroundErrorHandler(BackgroundErrorHandler handler);
// Hands an exception of background work to the handler.
void reportBackgroundError(const QString &what, std::exception_ptr error);

namespace detail {
template <typename T>
QCoro::Task<void> runDetached(QCoro::Task<T> task, QString what)
{
    try {
        co_await task;
    } catch (...) {
        reportBackgroundError(what, std::current_exception());
    }
}
} // namespace detail

// Lets `task` run to its end without anyone awaiting it; an exception it ends with is reported
// (with `what`, a few words naming the work) instead of being lost. This is the one way to start
// a task nobody awaits: a dropped `QCoro::Task` would swallow its exception.
template <typename T>
void fireAndForget(QCoro::Task<T> task, QString what)
{
    detail::runDetached<T>(std::move(task), std::move(what));
}

} // namespace velmora
