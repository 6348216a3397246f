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

// A `QTimer` on the event loop of the calling thread; destroying it cancels it. Coarse: it may fire
// up to 5% of the wait early or late, which suits waits of seconds and minutes.
std::unique_ptr<OneShotTimer> makeEventLoopTimer();

// The same with a precise `QTimer` (never early, late only by what the event loop is busy with),
// for a short wait a person feels: the pause after typing before a price is asked.
std::unique_ptr<OneShotTimer> makePreciseEventLoopTimer();

} // namespace velmora
