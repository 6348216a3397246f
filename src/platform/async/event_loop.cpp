/*
 * Moves callbacks and coroutine resumptions out of the current call stack by posting them to the
 * event loop as queued calls.
 */
#include "platform/async/event_loop.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>

namespace velmora {

void runAfterCurrentStep(QObject *context, std::function<void()> fn)
{
    Q_ASSERT(context);
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

namespace {
std::atomic<int> waitingSteps{0};
} // namespace

int stepsWaiting()
{
    return waitingSteps.load();
}

namespace detail {

void AfterCurrentStep::await_suspend(std::coroutine_handle<> handle) const
{
    QCoreApplication *app = QCoreApplication::instance();
    Q_ASSERT_X(app, "afterCurrentStep", "needs a running application");
    ++waitingSteps;
    QMetaObject::invokeMethod(
        app,
        [handle] {
            // Lowered before the resume, so the running coroutine no longer counts as waiting;
            // awaiting `afterCurrentStep` again raises the count anew.
            --waitingSteps;
            handle.resume();
        },
        Qt::QueuedConnection);
}

} // namespace detail
} // namespace velmora
