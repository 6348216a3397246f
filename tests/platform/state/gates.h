#pragma once

#include "platform/async/shared_future.h"
#include "core/failure.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

namespace velmora::test {

// Asynchronous work a test finishes by hand: every `open()` is one piece of work that waits until
// the test completes or fails it, in any order.
template <typename T>
class Gates {
public:
    SharedFuture<T> open()
    {
        m_pending.push_back(std::make_shared<Completer<T>>());
        return m_pending.back()->future();
    }
    int opened() const { return int(m_pending.size()); }
    void complete(int index, T value) { m_pending.at(size_t(index))->complete(std::move(value)); }
    void fail(int index, FailurePtr failure)
    {
        m_pending.at(size_t(index))->fail(std::make_exception_ptr(FailureError(std::move(failure))));
    }
    void failWith(int index, std::exception_ptr error) { m_pending.at(size_t(index))->fail(std::move(error)); }

private:
    std::vector<std::shared_ptr<Completer<T>>> m_pending;
};

template <typename T>
QCoro::Task<T> waitOn(SharedFuture<T> future)
{
    co_return co_await future;
}

} // namespace velmora::test
