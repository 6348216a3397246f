/*
 * Runs a callback once after a wait on Qt's event loop. `start` stores the callback and arms a
 * single-shot `QTimer`, whose timeout runs it.
 */
#include "network/offline/sync_clock.h"

#include <QTimer>

namespace velmora {

namespace {

class EventLoopSyncTimer final : public SyncTimer {
public:
    EventLoopSyncTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The call may start this timer again: it runs from a copy.
            const std::function<void()> fire = m_fire;
            if (fire)
                fire();
        });
    }

    // Starting again during a wait replaces the callback and begins the wait anew, so the earlier
    // callback does not run.
    void start(std::chrono::milliseconds wait, std::function<void()> fire) override
    {
        m_fire = std::move(fire);
        m_timer.start(wait);
    }
    void cancel() override
    {
        m_timer.stop();
        // Also releases whatever the callback captured.
        m_fire = nullptr;
    }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_fire;
};

} // namespace

std::unique_ptr<SyncTimer> EventLoopSyncClock::makeTimer()
{
    return std::make_unique<EventLoopSyncTimer>();
}

} // namespace velmora
