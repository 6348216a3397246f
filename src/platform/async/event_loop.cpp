#include "platform/async/event_loop.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace velmora {

void runAfterCurrentStep(QObject *context, std::function<void()> fn)
{
    Q_ASSERT(context);
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

namespace detail {

void AfterCurrentStep::await_suspend(std::coroutine_handle<> handle) const
{
    QCoreApplication *app = QCoreApplication::instance();
    Q_ASSERT_X(app, "afterCurrentStep", "needs a running application");
    QMetaObject::invokeMethod(app, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace detail
} // namespace velmora
