#include "features/offline_copy/data/offline_copy_repository_impl.h"

#include "network/offline/snapshot_answers.h"

namespace velmora {
namespace {

OfflineCopyState copyStateOf(const OfflineState &state)
{
    return OfflineCopyState{state.offline, state.savedAt};
}

} // namespace

OfflineCopyRepositoryImpl::OfflineCopyRepositoryImpl(std::shared_ptr<OfflineSync> sync,
                                                     std::shared_ptr<OfflineStatus> status,
                                                     std::shared_ptr<SyncClock> clock, OfflineReturn::Options returns)
    : m_sync(std::move(sync)), m_status(std::move(status)), m_returns(m_status, std::move(clock), returns)
{
    connect(m_status.get(), &OfflineStatus::changes, this,
            [this](const OfflineState &state) { Q_EMIT changes(copyStateOf(state)); });
    connect(&m_returns, &OfflineReturn::returned, this, &OfflineCopyRepository::returned);
}

QCoro::Task<Result<Unit>> OfflineCopyRepositoryImpl::start(OfflineCopyOwner owner,
                                                           std::optional<SharedFuture<Unit>> passAfter)
{
    if (m_owner == owner)
        co_return ok();
    m_owner = owner;
    const QString userId = owner.userId;
    OfflineSync::BelongsToUser belongs = [userId](const OfflineCopy &copy) {
        return SnapshotAnswers::userOf(copy.snapshot) == std::optional<QString>(userId);
    };
    // Held here: the synchroniser is shared, and this object may go while the pass runs.
    const std::shared_ptr<OfflineSync> sync = m_sync;
    QCoro::Task<Result<Unit>> starting = sync->start(OfflineOwner{owner.userId, owner.organizationId}, std::move(belongs),
                                                      std::move(passAfter));
    co_return co_await std::move(starting);
}

QCoro::Task<Result<Unit>> OfflineCopyRepositoryImpl::wipe()
{
    m_owner.reset();
    const std::shared_ptr<OfflineSync> sync = m_sync;
    QCoro::Task<Result<Unit>> wiping = sync->wipe();
    co_return co_await std::move(wiping);
}

OfflineCopyState OfflineCopyRepositoryImpl::state() const
{
    return copyStateOf(m_status->state());
}

} // namespace velmora
