/*
 * Watches the offline status and emits `returned` for outages that lasted long enough, spaced by a
 * minimum gap. A qualifying return leaves `m_owed` set until `announce` clears it, at once or from
 * the timer.
 */
#include "network/offline/offline_return.h"

namespace velmora {

OfflineReturn::OfflineReturn(std::shared_ptr<OfflineStatus> status, std::shared_ptr<SyncClock> clock, Options options)
    : m_status(std::move(status)), m_clock(std::move(clock)), m_options(options), m_timer(m_clock->makeTimer()),
      m_offline(m_status->state().offline)
{
    if (m_offline)
        m_wentOfflineAt = m_clock->now();
    connect(m_status.get(), &OfflineStatus::changes, this, &OfflineReturn::follow);
}

void OfflineReturn::follow(const OfflineState &state)
{
    if (state.offline == m_offline)
        return; // only the saved time moved
    m_offline = state.offline;
    const QDateTime now = m_clock->now();
    if (m_offline) {
        m_wentOfflineAt = now;
        // Announced at the next return instead, which finds the backend reachable.
        m_timer->cancel();
        return;
    }
    // A spell of exactly `minimumSpell` does not count. A short one leaves an earlier debt
    // standing, so it may still be announced.
    if (m_wentOfflineAt.msecsTo(now) > m_options.minimumSpell.count())
        m_owed = true;
    if (!m_owed)
        return;
    // With a 30 s gap and the last announcement 12 s ago, the timer waits 18 s; a first
    // announcement never waits.
    const qint64 sinceLast = m_lastAnnounced ? m_lastAnnounced->msecsTo(now) : m_options.minimumGap.count();
    if (sinceLast >= m_options.minimumGap.count()) {
        announce();
        return;
    }
    m_timer->start(std::chrono::milliseconds(m_options.minimumGap.count() - sinceLast), [this] {
        if (!m_offline && m_owed)
            announce();
    });
}

void OfflineReturn::announce()
{
    m_owed = false;
    m_lastAnnounced = m_clock->now();
    Q_EMIT returned();
}

} // namespace velmora
