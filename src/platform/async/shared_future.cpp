/*
 * Settles a shared result once and resumes the coroutines waiting for it. Waiters register while
 * the result is pending; settling detaches each one and resumes it directly, inside the settling
 * call.
 */
#include "platform/async/shared_future.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace velmora {

AbandonedResultError::AbandonedResultError()
    : std::runtime_error("The result was abandoned before it was given")
{
}

namespace detail {

SharedStateBase::~SharedStateBase()
{
    // Waiters hold the state through their awaiter, so none can be left here.
    Q_ASSERT(m_waiters.empty());
}

void SharedStateBase::addWaiter(Waiter *waiter)
{
    // A waiter added after settling would never be resumed; `await_ready` lets such coroutines go
    // on without suspending.
    Q_ASSERT(!m_ready);
    waiter->state = this;
    m_waiters.push_back(waiter);
}

void SharedStateBase::removeWaiter(Waiter *waiter)
{
    waiter->state = nullptr;
    std::erase(m_waiters, waiter);
    // While `settle` runs, its waiters are in the swapped-out list; nulling the slot instead of
    // erasing it keeps that loop's iterators valid.
    if (m_resuming)
        std::replace(m_resuming->begin(), m_resuming->end(), waiter, static_cast<Waiter *>(nullptr));
}

void SharedStateBase::rethrowIfFailed() const
{
    if (m_error)
        std::rethrow_exception(m_error);
}

void SharedStateBase::settle(std::exception_ptr error)
{
    Q_ASSERT(!m_ready);
    m_error = std::move(error);
    m_ready = true;
    std::vector<Waiter *> waiters;
    waiters.swap(m_waiters);
    m_resuming = &waiters;
    // A resumed waiter may destroy another waiter's coroutine; `removeWaiter` then clears its slot.
    for (Waiter *&slot : waiters) {
        Waiter *waiter = slot;
        if (!waiter)
            continue;
        slot = nullptr;
        // Cleared before resuming, so the awaiter's destructor does not try to unregister it.
        waiter->state = nullptr;
        waiter->handle.resume();
    }
    m_resuming = nullptr;
}

void SharedStateBase::abandonLater(std::shared_ptr<SharedStateBase> state)
{
    auto fail = [state] {
        if (!state->isReady())
            state->settle(std::make_exception_ptr(AbandonedResultError()));
    };
    // Without an application there is no event loop to post to, so the waiters fail immediately.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fail), Qt::QueuedConnection);
    else
        fail();
}

} // namespace detail
} // namespace velmora
