#pragma once

// A clock for the offline synchroniser that moves only when the test says: `advance(by)` fires,
// in the order they fall due, every timer due by then, and lets the event loop run the work each
// one started (the scripted transport answers in later steps) before the next. The clock must
// outlive the timers it made.

#include "network/offline/sync_clock.h"

#include <QCoreApplication>
#include <QList>
#include <QTimeZone>

#include <algorithm>
#include <memory>
#include <optional>

namespace velmora::test {

class ManualSyncClock final : public SyncClock {
public:
    ManualSyncClock() = default;
    ManualSyncClock(const ManualSyncClock &) = delete;
    ManualSyncClock &operator=(const ManualSyncClock &) = delete;

    QDateTime origin = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    // Milliseconds since `origin`.
    qint64 elapsed = 0;

    QDateTime now() const override { return origin.addMSecs(elapsed); }
    std::unique_ptr<OneShotTimer> makeTimer() override { return std::make_unique<Timer>(this); }

    // Due times (seconds since the origin) of the timers that wait, earliest first.
    QList<double> waiting() const
    {
        QList<double> due;
        for (const Timer *timer : m_timers) {
            if (timer->due)
                due << double(*timer->due) / 1000.0;
        }
        std::sort(due.begin(), due.end());
        return due;
    }

    void advance(std::chrono::milliseconds by)
    {
        const qint64 target = elapsed + by.count();
        while (true) {
            Timer *next = nullptr;
            for (Timer *timer : std::as_const(m_timers)) {
                if (timer->due && *timer->due <= target && (!next || *timer->due < *next->due))
                    next = timer;
            }
            if (!next)
                break;
            elapsed = *next->due;
            next->due.reset();
            const std::function<void()> fire = std::exchange(next->fire, nullptr);
            fire();
            runEvents();
        }
        elapsed = target;
    }
    void advanceSeconds(double seconds) { advance(std::chrono::milliseconds(qint64(seconds * 1000))); }

    // Runs the event loop's waiting steps, and the steps they post, a bounded number of times.
    static void runEvents()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

private:
    struct Timer final : OneShotTimer {
        explicit Timer(ManualSyncClock *owner) : clock(owner) { clock->m_timers.append(this); }
        ~Timer() override { clock->m_timers.removeOne(this); }

        void start(std::chrono::milliseconds wait, std::function<void()> call) override
        {
            due = clock->elapsed + wait.count();
            fire = std::move(call);
        }
        void cancel() override
        {
            due.reset();
            fire = nullptr;
        }
        bool isActive() const override { return due.has_value(); }

        ManualSyncClock *clock;
        std::optional<qint64> due;
        std::function<void()> fire;
    };

    QList<Timer *> m_timers;
};

} // namespace velmora::test
