/*
 * Completes the no-copy repository's tasks at once with success, and ties a caller's two callbacks
 * to the repository's two signals.
 */
#include "features/offline_copy/domain/offline_copy_repository.h"

namespace velmora {

QCoro::Task<Result<Unit>> NoOfflineCopy::start(OfflineCopyOwner, std::optional<SharedFuture<Unit>>)
{
    co_return ok();
}

QCoro::Task<Result<Unit>> NoOfflineCopy::wipe()
{
    co_return ok();
}

QList<QMetaObject::Connection> WatchOfflineCopy::call(std::function<void(const OfflineCopyState &)> onChange,
                                                      std::function<void()> onReturn) const
{
    const OfflineCopyRepository *repository = m_repository.get();
    // No context object is given, so whatever the callbacks capture must stay alive until the
    // caller disconnects them.
    return {QObject::connect(repository, &OfflineCopyRepository::changes, std::move(onChange)),
            QObject::connect(repository, &OfflineCopyRepository::returned, std::move(onReturn))};
}

} // namespace velmora
