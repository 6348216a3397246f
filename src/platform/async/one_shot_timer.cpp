/*
 * Runs a stored callback once from a single-shot `QTimer`; the two factories differ only in the
 * timer type they pass.
 */
#include "platform/async/one_shot_timer.h"

#include <QTimer>

#include <utility>

namespace velmora {

namespace {

class EventLoopTimer final : public OneShotTimer {
public:
    explicit EventLoopTimer(Qt::TimerType type)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(type);
        // The timer is a member, so this connection ends with the object and the captured `this`
        // cannot outlive it.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Taken out first: the call may start this timer again, or destroy it.
            std::function<void()> fire = std::exchange(m_fire, nullptr);
            if (fire)
                fire();
        });
    }

    void start(std::chrono::milliseconds wait, std::function<void()> fire) override
    {
        // Starting a `QTimer` that is already running restarts it, so both the earlier callback
        // and its remaining wait are replaced.
        m_fire = std::move(fire);
        m_timer.start(wait);
    }
    void cancel() override
    {
        m_timer.stop();
        // Frees whatever the callback captured now, not at the next start.
        m_fire = nullptr;
    }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_fire;
};

} // namespace

std::unique_ptr<OneShotTimer> makeEventLoopTimer()
{
    return std::make_unique<EventLoopTimer>(Qt::CoarseTimer);
}

std::unique_ptr<OneShotTimer> makePreciseEventLoopTimer()
{
    return std::make_unique<EventLoopTimer>(Qt::PreciseTimer);
}

} // namespace velmora
