#pragma once

#include "core/clock.h"
#include "features/app_update/domain/app_update_repository.h"
#include "network/installed_app.h"

#include <chrono>
#include <memory>

namespace velmora {

// Asks the backend which builds it serves and what that means for the installed one.
class CheckForUpdate {
public:
    CheckForUpdate(std::shared_ptr<AppUpdateRepository> repository, InstalledApp installed,
                   std::shared_ptr<const Clock> clock);

    // Absent without a platform or a build number (nothing is asked). With a time-out that runs
    // out first the check fails with a network failure while the fetch goes on (and still keeps
    // the policy it gets). A failed fetch is answered from the kept policy only when that policy
    // refuses this build: a refused build stays refused while the backend cannot be reached.
    QCoro::Task<std::optional<Result<UpdateCheck>>>
    operator()(std::optional<std::chrono::milliseconds> timeout = std::nullopt) const;

private:
    std::shared_ptr<AppUpdateRepository> m_repository;
    InstalledApp m_installed;
    std::shared_ptr<const Clock> m_clock;
};

// Puts an offer off for a day: that very build is not offered again before then.
class SnoozeUpdate {
public:
    static constexpr std::chrono::seconds duration{86400};

    SnoozeUpdate(std::shared_ptr<AppUpdateRepository> repository, std::shared_ptr<const Clock> clock);
    void operator()(const UpdateAvailable &offer) const;

private:
    std::shared_ptr<AppUpdateRepository> m_repository;
    std::shared_ptr<const Clock> m_clock;
};

// The backend's refusals of this build (HTTP 426 on any request).
class WatchUpdateRequired {
public:
    explicit WatchUpdateRequired(std::shared_ptr<AppUpdateRepository> repository);
    QMetaObject::Connection operator()(const QObject *context, std::function<void()> onRefused) const;

private:
    std::shared_ptr<AppUpdateRepository> m_repository;
};

} // namespace velmora
