#pragma once

#include "core/calendar_dates.h"

#include <QDate>
#include <QDateTime>

#include <chrono>

namespace velmora {

// The longest wait the program keeps (a year): a server's cooldown or retry time, and a wait
// written in an address, are cut to it, so that no wait overflows when it becomes milliseconds
// or is added to a date.
inline constexpr std::chrono::seconds longestWait{86400LL * 365};

// The source of the current time. Pages and use cases ask a clock, never QDateTime directly, so
// that "today" follows the organization's zone and tests can fix the time.
class Clock {
public:
    virtual ~Clock() = default;
    // The current instant, as a device-local date-time.
    virtual QDateTime now() const = 0;
    // The current calendar day.
    virtual QDate today() const = 0;
    // What the clock on the wall shows now: the device-local time, or the organization's clock for
    // a clock that knows the organization (finance times are written on that clock).
    virtual WallClock wallNow() const
    {
        const QDateTime local = now();
        return WallClock(local.date(), local.time());
    }
};

// The device clock: today is the date part of the device-local now.
class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    QDate today() const override { return now().date(); }
};

// A clock stopped at one instant, for tests. Today is the date part of that instant in device
// local time, as for the device clock.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime now) : m_now(std::move(now)) {}
    QDateTime now() const override { return m_now.toLocalTime(); }
    QDate today() const override { return now().date(); }
    void set(QDateTime now) { m_now = std::move(now); }

private:
    QDateTime m_now;
};

} // namespace velmora
