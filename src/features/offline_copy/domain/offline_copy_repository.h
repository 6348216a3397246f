#pragma once

// The offline copy as the rest of the program sees it: keep it for the member who signs in, forget
// it at sign-out, and watch whether pages are shown from it and since when it is current.

#include "core/result.h"
#include "platform/async/shared_future.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

// Whether the backend is out of reach (pages are answered from the copy), and when the copy was
// last confirmed current by the server.
struct OfflineCopyState {
    bool offline = false;
    std::optional<QDateTime> savedAt;
    friend bool operator==(const OfflineCopyState &, const OfflineCopyState &) = default;
};

// Who the copy is kept for: a member in one organization. Another member, or the same member in
// another organization, never sees this one's copy.
struct OfflineCopyOwner {
    QString userId;
    QString organizationId;
    friend bool operator==(const OfflineCopyOwner &, const OfflineCopyOwner &) = default;
};

class OfflineCopyRepository : public QObject {
    Q_OBJECT
public:
    ~OfflineCopyRepository() override = default;

    // Keeps a copy for `owner`; nothing happens when the copy already follows that owner.
    // Completes after the first synchronisation pass, which waits for `passAfter` when given (the
    // member's first page shown): a stored copy that is not the owner's still goes at once.
    virtual QCoro::Task<Result<Unit>> start(OfflineCopyOwner owner,
                                            std::optional<SharedFuture<Unit>> passAfter = std::nullopt) = 0;
    // Forgets the copy; completes when the stored copy is gone.
    virtual QCoro::Task<Result<Unit>> wipe() = 0;
    // The state now; `changes` announces each change.
    virtual OfflineCopyState state() const = 0;

Q_SIGNALS:
    void changes(const velmora::OfflineCopyState &state);
    // The backend is reachable again after a real outage: the moment for pages to read again. A
    // backend failing on and off is announced at most now and then, never at every answer.
    void returned();
};

// Keeps no copy: start and wipe complete at once, the state stays online without a saved time and
// nothing is ever announced. Bound where no offline copy is wanted.
class NoOfflineCopy final : public OfflineCopyRepository {
    Q_OBJECT
public:
    QCoro::Task<Result<Unit>> start(OfflineCopyOwner owner, std::optional<SharedFuture<Unit>> passAfter) override;
    QCoro::Task<Result<Unit>> wipe() override;
    OfflineCopyState state() const override { return {}; }
};

class StartOfflineCopy {
public:
    explicit StartOfflineCopy(std::shared_ptr<OfflineCopyRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Unit>> call(OfflineCopyOwner owner,
                                   std::optional<SharedFuture<Unit>> passAfter = std::nullopt) const
    {
        return m_repository->start(std::move(owner), std::move(passAfter));
    }

private:
    std::shared_ptr<OfflineCopyRepository> m_repository;
};

class WipeOfflineCopy {
public:
    explicit WipeOfflineCopy(std::shared_ptr<OfflineCopyRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Unit>> call() const { return m_repository->wipe(); }

private:
    std::shared_ptr<OfflineCopyRepository> m_repository;
};

class WatchOfflineCopy {
public:
    explicit WatchOfflineCopy(std::shared_ptr<OfflineCopyRepository> repository) : m_repository(std::move(repository)) {}

    OfflineCopyState current() const { return m_repository->state(); }
    // Calls `onChange` with each new state and `onReturn` at each return, until the returned
    // connections are disconnected or the repository goes.
    QList<QMetaObject::Connection> call(std::function<void(const OfflineCopyState &)> onChange,
                                        std::function<void()> onReturn) const;

private:
    std::shared_ptr<OfflineCopyRepository> m_repository;
};

} // namespace velmora
