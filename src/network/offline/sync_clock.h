#pragma once

#include "platform/async/one_shot_timer.h"

#include <QDateTime>

#include <memory>

namespace velmora {

// What the offline synchroniser reads the time from and waits on. The program's runs on the
// system clock and the event loop; tests move one of their own by hand.
class SyncClock {
public:
    virtual ~SyncClock() = default;
    // The current instant.
    virtual QDateTime now() const = 0;
    // A new timer; destroying it cancels it.
    virtual std::unique_ptr<OneShotTimer> makeTimer() = 0;
};

// The system clock, with `QTimer`s on the event loop.
class EventLoopSyncClock final : public SyncClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    std::unique_ptr<OneShotTimer> makeTimer() override { return makeEventLoopTimer(); }
};

} // namespace velmora
