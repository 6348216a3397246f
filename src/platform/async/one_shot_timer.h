#pragma once

// A one-shot timer behind an interface, for code that waits (a debounce, a periodic pass) and whose
// tests move time by hand instead of waiting: the program's runs on the event loop.

#include <chrono>
#include <functional>
#include <memory>

namespace velmora {

class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    // Calls `fire` once after `wait`, replacing any pending call. `fire` may start the timer again.
    virtual void start(std::chrono::milliseconds wait, std::function<void()> fire) = 0;
    // Drops the pending call, if any.
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

// A `QTimer` on the event loop of the calling thread; destroying it cancels it.
std::unique_ptr<OneShotTimer> makeEventLoopTimer();

} // namespace velmora
