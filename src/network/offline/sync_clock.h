#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace velmora {

// A one-shot timer of the offline synchroniser.
class SyncTimer {
public:
    virtual ~SyncTimer() = default;
    // Calls `fire` once after `wait`, replacing any pending call.
    virtual void start(std::chrono::milliseconds wait, std::function<void()> fire) = 0;
    // Drops the pending call, if any.
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

// What the offline synchroniser reads the time from and waits on. The program's runs on the
// system clock and the event loop; tests move one of their own by hand.
class SyncClock {
public:
    virtual ~SyncClock() = default;
    // The current instant.
    virtual QDateTime now() const = 0;
    // A new timer; destroying it cancels it.
    virtual std::unique_ptr<SyncTimer> makeTimer() = 0;
};

// The system clock, with `QTimer`s on the event loop.
class EventLoopSyncClock final : public SyncClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    std::unique_ptr<SyncTimer> makeTimer() override;
};

} // namespace velmora
