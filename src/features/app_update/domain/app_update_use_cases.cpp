/*
 * Checks the installed build against the backend's policy, puts offers off, and passes on
 * refusals. A check fetches the policy, optionally within a time limit, and derives the status
 * from it; an offer is then compared with the stored snooze. If the fetch fails, the kept policy
 * is consulted, but only to find out whether the build is barred.
 */
#include "features/app_update/domain/app_update_use_cases.h"

#include "platform/async/fire_and_forget.h"
#include "platform/async/shared_future.h"

#include <QTimer>

namespace velmora {

namespace {

using PolicyResult = Result<AppVersionPolicy>;

// Settles `answer` with the fetch's outcome, unless the time-out settled it first; the fetch runs
// to its end either way, so a late policy is still kept.
QCoro::Task<void> fetchInto(std::shared_ptr<AppUpdateRepository> repository, StorePlatform platform,
                            std::shared_ptr<Completer<PolicyResult>> answer)
{
    PolicyResult fetched = co_await repository->policy(platform);
    answer->complete(std::move(fetched));
}

QCoro::Task<PolicyResult> fetchPolicy(std::shared_ptr<AppUpdateRepository> repository, StorePlatform platform,
                                      std::optional<std::chrono::milliseconds> timeout)
{
    if (!timeout) {
        PolicyResult fetched = co_await repository->policy(platform);
        co_return fetched;
    }
    // Shared by the fetch, the timer and this frame, because the fetch may finish long after this
    // coroutine has returned.
    auto answer = std::make_shared<Completer<PolicyResult>>();
    const SharedFuture<PolicyResult> future = answer->future();
    fireAndForget(fetchInto(repository, platform, answer), QStringLiteral("fetching the update policy"));
    // The timer lives in this frame: once the answer is in, a later time-out has nothing to do.
    QTimer timer;
    timer.setSingleShot(true);
    // A time-out is reported as a network failure, so the caller handles it like any other failed
    // fetch and turns to the kept policy.
    QObject::connect(&timer, &QTimer::timeout, [answer] { answer->complete(Err{NetworkFailure::instance()}); });
    timer.start(*timeout);
    PolicyResult outcome = co_await future;
    co_return outcome;
}

} // namespace

CheckForUpdate::CheckForUpdate(std::shared_ptr<AppUpdateRepository> repository, InstalledApp installed,
                               std::shared_ptr<const Clock> clock)
    : m_repository(std::move(repository)), m_installed(std::move(installed)), m_clock(std::move(clock))
{
}

QCoro::Task<std::optional<Result<UpdateCheck>>>
CheckForUpdate::operator()(std::optional<std::chrono::milliseconds> timeout) const
{
    // Without a platform there is no policy to ask for, and without a build number nothing to
    // compare, so no request is made.
    if (!m_installed.platform || !m_installed.buildNumber)
        co_return std::nullopt;
    const StorePlatform platform = *m_installed.platform;
    const qint64 build = *m_installed.buildNumber;
    // Local copies, like the platform and build above, so that nothing after the wait reads the
    // members of this object.
    const std::shared_ptr<AppUpdateRepository> repository = m_repository;
    const std::shared_ptr<const Clock> clock = m_clock;

    const PolicyResult fetched = co_await fetchPolicy(repository, platform, timeout);
    if (fetched.isOk()) {
        const AppVersionPolicy &policy = fetched.value();
        const UpdateStatus status = UpdateStatus::of(policy, build);
        bool snoozed = false;
        // Only an offer can be snoozed: for a required update `available()` is null and the flag
        // stays false.
        if (const UpdateAvailable *offer = status.available()) {
            const std::optional<UpdateSnooze> snooze = repository->snooze();
            snoozed = snooze && snooze->silences(*offer, clock->now());
        }
        co_return Result<UpdateCheck>(Ok<UpdateCheck>{UpdateCheck{policy, status, snoozed, false}});
    }
    // A kept policy may block but not reassure. With a kept minimum of 12, build 11 is reported as
    // required even offline, while build 12 gets the fetch's failure, because the kept data may be
    // out of date.
    if (const std::optional<AppVersionPolicy> kept = repository->keptPolicy(platform)) {
        if (UpdateStatus::of(*kept, build).isRequired())
            co_return Result<UpdateCheck>(Ok<UpdateCheck>{UpdateCheck{*kept, UpdateStatus(UpdateRequired{}), false, true}});
    }
    co_return Result<UpdateCheck>(Err{fetched.failure()});
}

SnoozeUpdate::SnoozeUpdate(std::shared_ptr<AppUpdateRepository> repository, std::shared_ptr<const Clock> clock)
    : m_repository(std::move(repository)), m_clock(std::move(clock))
{
}

void SnoozeUpdate::operator()(const UpdateAvailable &offer) const
{
    // The count is passed as seconds, so `duration` has to be in that unit. The snooze is tied to
    // the offered build, so a later build is offered at once.
    m_repository->saveSnooze(UpdateSnooze{offer.build, m_clock->now().addSecs(duration.count())});
}

WatchUpdateRequired::WatchUpdateRequired(std::shared_ptr<AppUpdateRepository> repository)
    : m_repository(std::move(repository))
{
}

QMetaObject::Connection WatchUpdateRequired::operator()(const QObject *context, std::function<void()> onRefused) const
{
    // The caller owns the subscription through `context` and the returned connection; this object
    // keeps no record of it.
    return m_repository->updateRequired(context, std::move(onRefused));
}

} // namespace velmora
