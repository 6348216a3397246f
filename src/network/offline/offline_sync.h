#pragma once

// The offline synchroniser keeps the offline copy: it loads the stored copy once at start, starts
// for the member who signs in, fetches a new snapshot from the backend (one pass: one snapshot
// request and its handling) at fixed times and shortly after every write, saves the copy to the
// vault, and forgets everything when the session ends.
//
// Timers (all one-shot, on the injected `SyncClock`):
//   pass timer    after every pass    600 s, 60 s while the status says offline   runs `sync`
//   change timer  `changed`           60 s after the last call                      runs `sync`
//   save timer    `seenChanged`       5 s after the last call                       saves the copy
// `stop` and `wipe` cancel all three. One pass at a time: `sync` joins the pass in flight.
//
// Sign-out safety: `wipe` starts a new copy generation. A pass, a load or a save begun under an
// older generation neither puts its answer in use, nor saves, nor plans the next pass, so a slow
// pass that ends after a sign-out leaves nothing behind.

#include "core/result.h"
#include "network/http_client.h"
#include "network/offline/encrypted_file_vault.h"
#include "network/offline/offline_copy.h"
#include "network/offline/offline_interceptor.h"
#include "network/offline/offline_status.h"
#include "network/offline/sync_clock.h"
#include "platform/async/generation.h"
#include "platform/async/shared_future.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

struct OfflineSyncOptions {
    QString snapshotPath = QStringLiteral("/offline/snapshot");
    std::chrono::seconds period{600};
    std::chrono::seconds offlinePeriod{60};
    std::chrono::seconds changeDelay{60};
    std::chrono::seconds saveDelay{5};
};

class OfflineSync {
public:
    // Hands a copy to whoever answers reads from it (the snapshot answers).
    using Use = std::function<void(const OfflineCopy &copy)>;
    // Whether a stored copy is the signing-in member's, judged from its snapshot.
    using BelongsToUser = std::function<bool(const OfflineCopy &copy)>;

    // `http` is the main HTTP client: the snapshot request passes its interceptors like any read.
    OfflineSync(std::shared_ptr<const HttpClient> http, std::shared_ptr<EncryptedFileVault> vault,
                std::shared_ptr<OfflineStatus> status, Use use,
                std::shared_ptr<SyncClock> clock = std::make_shared<EventLoopSyncClock>(),
                OfflineSyncOptions options = {});
    ~OfflineSync();
    OfflineSync(const OfflineSync &) = delete;
    OfflineSync &operator=(const OfflineSync &) = delete;

    // Reads the stored copy, once per process, and puts it in use. Never fails: a vault that
    // cannot be read (a locked credential store, an unreadable file) or a copy that cannot be
    // understood is logged, without data, and the copy stays empty. Later calls wait for the first.
    QCoro::Task<void> load();

    // Keeps the copy for `owner`, then runs a pass; completes when that pass ends. A copy with
    // anything in it that belongs to nobody or to someone else is wiped first, as is one with a
    // saved snapshot that `belongsToUser` (when given) refuses. Those checks run at once; only the
    // pass waits for `passAfter` when given (the first page of a sign-in shown, so that its reads
    // are not queued behind the snapshot). A wipe while it waits ends the start without a pass.
    QCoro::Task<Result<Unit>> start(OfflineOwner owner, BelongsToUser belongsToUser = {},
                                    std::optional<SharedFuture<Unit>> passAfter = std::nullopt);

    // Runs one pass, or joins the one in flight; completes when that pass ends. A transport
    // failure or an error status ends the pass quietly with the copy unchanged; an answer that is
    // not a snapshot, or a save that fails, gives a failure. Every pass plans the next one.
    QCoro::Task<Result<Unit>> sync();

    // After every successful write: a pass 60 seconds after the last call.
    void changed();
    // After the remembered answers changed: a save 5 seconds after the last call. Ignored while
    // nobody is started: nothing is kept for no one.
    void seenChanged();
    // Cancels the three timers; a pass in flight goes on.
    void stop();
    // Forgets the copy (a new empty one is put in use), resets the status and deletes the vault;
    // completes when the vault is gone. A pass or save still running is thrown away when it ends.
    QCoro::Task<Result<Unit>> wipe();

    const OfflineCopy &copy() const { return m_copy; }
    // The member `start` last ran for; none before the first start and after a wipe. Answers are
    // worth remembering only while there is one.
    const std::optional<OfflineOwner> &startedFor() const { return m_owner; }
    const OfflineSyncOptions &options() const { return m_options; }

private:
    QCoro::Task<Unit> loadOnce(Generation::Token token);
    QCoro::Task<Result<Unit>> runPass();
    QCoro::Task<Result<Unit>> pass(Generation::Token token);
    QCoro::Task<Result<Unit>> save(Generation::Token token);
    QCoro::Task<void> saveWhenDue();
    void putInUse(OfflineCopy copy);
    void scheduleNextPass();

    std::shared_ptr<const HttpClient> m_http;
    std::shared_ptr<EncryptedFileVault> m_vault;
    std::shared_ptr<OfflineStatus> m_status;
    Use m_use;
    std::shared_ptr<SyncClock> m_clock;
    OfflineSyncOptions m_options;

    OfflineCopy m_copy;
    std::optional<OfflineOwner> m_owner;
    std::optional<SharedFuture<Unit>> m_loading;
    SingleFlight<Result<Unit>> m_flight;
    std::unique_ptr<OneShotTimer> m_passTimer;
    std::unique_ptr<OneShotTimer> m_changeTimer;
    std::unique_ptr<OneShotTimer> m_saveTimer;
    // Raised by every wipe (and made stale by destruction): work begun before checks it.
    Generation m_generation;
};

} // namespace velmora
