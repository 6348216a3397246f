#pragma once

#include "network/offline/offline_status.h"
#include "network/offline/sync_clock.h"

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace velmora {

// When the backend is back after a real outage: the moment for pages to read again. A server that
// answers 500 and then 200 in turn would otherwise make every page reload at each turn. So a return
// counts only after an offline spell longer than `minimumSpell`, and `returned` is announced at most
// once per `minimumGap`: a return that comes sooner is announced when the gap has passed, if the
// backend is still reachable then (otherwise at the next return).
class OfflineReturn final : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds minimumSpell{std::chrono::seconds(5)};
        std::chrono::milliseconds minimumGap{std::chrono::seconds(30)};
    };

    OfflineReturn(std::shared_ptr<OfflineStatus> status, std::shared_ptr<SyncClock> clock, Options options);
    OfflineReturn(std::shared_ptr<OfflineStatus> status, std::shared_ptr<SyncClock> clock)
        : OfflineReturn(std::move(status), std::move(clock), Options{})
    {
    }

Q_SIGNALS:
    void returned();

private:
    void follow(const OfflineState &state);
    void announce();

    std::shared_ptr<OfflineStatus> m_status;
    std::shared_ptr<SyncClock> m_clock;
    Options m_options;
    std::unique_ptr<OneShotTimer> m_timer;
    bool m_offline = false;
    QDateTime m_wentOfflineAt;
    // A return long enough to announce that has not been announced yet.
    bool m_owed = false;
    std::optional<QDateTime> m_lastAnnounced;
};

} // namespace velmora
