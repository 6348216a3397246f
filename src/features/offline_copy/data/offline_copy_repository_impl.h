#pragma once

#include "features/offline_copy/domain/offline_copy_repository.h"
#include "network/offline/offline_return.h"
#include "network/offline/offline_status.h"
#include "network/offline/offline_sync.h"

#include <memory>
#include <optional>

namespace velmora {

// The program's offline copy: the synchroniser keeps it, the status says whether it is in use.
// Returns are damped (`OfflineReturn`), so a backend failing on and off makes pages reload at most
// now and then.
class OfflineCopyRepositoryImpl final : public OfflineCopyRepository {
    Q_OBJECT
public:
    OfflineCopyRepositoryImpl(std::shared_ptr<OfflineSync> sync, std::shared_ptr<OfflineStatus> status,
                              std::shared_ptr<SyncClock> clock = std::make_shared<EventLoopSyncClock>(),
                              OfflineReturn::Options returns = {});

    // Nothing for the owner already followed. Otherwise that owner becomes the current one (also
    // when the start then fails: the same owner is not started again until a wipe), and the
    // synchroniser starts for it, keeping a stored copy only when its snapshot is that user's; its
    // first pass waits for `passAfter`.
    QCoro::Task<Result<Unit>> start(OfflineCopyOwner owner,
                                    std::optional<SharedFuture<Unit>> passAfter = std::nullopt) override;
    // No owner, then the synchroniser's wipe: no copy in use, no timers, no vault.
    QCoro::Task<Result<Unit>> wipe() override;
    OfflineCopyState state() const override;

    const std::optional<OfflineCopyOwner> &owner() const { return m_owner; }

private:
    std::shared_ptr<OfflineSync> m_sync;
    std::shared_ptr<OfflineStatus> m_status;
    std::optional<OfflineCopyOwner> m_owner;
    OfflineReturn m_returns;
};

} // namespace velmora
