/*
 * Turns the answers of version checks and refused requests into one gate state that is checking,
 * open or blocked. build() subscribes to refusals and schedules the first check; later checks come
 * from a refusal, a manual re-check or a return to the foreground, and all of them pass through
 * check(). Checks may overlap, so m_running counts those under way and m_refusals lets a check
 * notice a refusal that arrived while it waited. After each await the ref is tested before the
 * controller is touched again.
 */
#include "features/app_update/presentation/update_gate_state.h"

#include "features/app_update/presentation/app_update_providers.h"
#include "platform/async/event_loop.h"
#include "platform/async/fire_and_forget.h"
#include "kit/di/kit_providers.h"

namespace velmora {

// Open and blocked both carry the policy, which lets refused() and a failed check set a new state
// without losing what is known.
std::optional<AppVersionPolicy> UpdateGateState::policy() const
{
    if (const auto *open = as<UpdateGateOpen>())
        return open->policy;
    if (const auto *blocked = as<UpdateGateBlocked>())
        return blocked->policy;
    return std::nullopt;
}

UpdateGateController::UpdateGateController() : m_context(std::make_unique<QObject>()) {}

UpdateGateController::~UpdateGateController() = default;

// Must agree with the condition in build(): a gate opened there for want of a platform or build
// number would otherwise start checks on resume.
bool UpdateGateController::canCheck() const
{
    const InstalledApp installed = ref().read(installedAppProvider);
    return installed.platform && installed.buildNumber;
}

UpdateGateState UpdateGateController::build(Ref ref)
{
    // A rebuild starts afresh: checks of the previous build apply nothing (their ref is gone).
    m_context = std::make_unique<QObject>();
    // The counters restart at zero because a check of the earlier build returns before it lowers
    // m_running; an old count left here would keep `checking` true for good.
    m_lastCheck.reset();
    m_running = 0;
    m_refusals = 0;
    const InstalledApp installed = ref.watch(installedAppProvider);
    if (!installed.platform || !installed.buildNumber)
        return UpdateGateOpen{};

    // Subscribed before the first check is scheduled, so that a refusal of that check's own
    // request is counted too.
    const WatchUpdateRequired watch = ref.watch(watchUpdateRequiredProvider);
    const QMetaObject::Connection subscription = watch(m_context.get(), [this] { refused(); });
    ref.onDispose([subscription] { QObject::disconnect(subscription); });

    const std::chrono::milliseconds timeout = ref.watch(updateStartupTimeoutProvider);
    // Deferred because check() reads and sets the state, which build() has yet to return.
    runAfterCurrentStep(m_context.get(), [this, ref, timeout] {
        if (ref.mounted())
            fireAndForget(check(timeout), QStringLiteral("checking for an update at start"));
    });
    return UpdateGateChecking{};
}

QCoro::Task<bool> UpdateGateController::check(std::optional<std::chrono::milliseconds> timeout)
{
    const Ref ref = this->ref();
    // Taken at the start and not on the answer, so a failed check also holds off the next one in
    // resumed().
    m_lastCheck = ref.read(clockProvider)->now();
    ++m_running;
    // After refused() the flag is already set, and the state is left as it is.
    if (const auto *blocked = state().as<UpdateGateBlocked>(); blocked && !blocked->checking)
        setState(UpdateGateBlocked{blocked->policy, true});

    // Compared by count after the await: 2 before and 3 after means that one refusal came during
    // this check.
    const int refusalsBefore = m_refusals;
    const CheckForUpdate checkForUpdate = ref.read(checkForUpdateProvider);
    const std::optional<Result<UpdateCheck>> outcome = co_await checkForUpdate(timeout);
    if (!ref.mounted())
        co_return false;
    --m_running;
    // With two checks under way the first to end takes m_running from 2 to 1 and leaves the gate
    // marked as checking; the last one clears the mark.
    const bool stillChecking = m_running > 0;

    // The server refused this build while the check ran (HTTP 426, on the policy request itself
    // or another): that is an answer, not a failure to reach the server, even when the check fell
    // back on the kept policy.
    const bool refusedMeanwhile = m_refusals != refusalsBefore;
    // A fresh successful answer skips this branch, so it can open the gate even after a refusal.
    if (refusedMeanwhile && (!outcome || outcome->isErr() || outcome->value().fromCache)) {
        setState(UpdateGateBlocked{state().policy(), stillChecking});
        co_return true;
    }

    if (outcome && outcome->isOk()) {
        const UpdateCheck &found = outcome->value();
        if (found.status.isRequired()) {
            setState(UpdateGateBlocked{found.policy, stillChecking});
        } else {
            // A snoozed build leaves the offer empty, while the policy is still stored with the
            // open state.
            std::optional<UpdateAvailable> offer;
            if (const UpdateAvailable *available = found.status.available(); available && !found.snoozed)
                offer = *available;
            setState(UpdateGateOpen{offer, found.policy});
        }
        // A kept policy may have set the state above, yet it counts as unanswered, so checkAgain()
        // reports a failure.
        co_return !found.fromCache;
    }
    // A failed check keeps the gate's side: it never blocks an open gate nor opens a blocked one.
    if (const auto *blocked = state().as<UpdateGateBlocked>())
        setState(UpdateGateBlocked{blocked->policy, stillChecking});
    else
        setState(UpdateGateOpen{std::nullopt, state().policy()});
    co_return false;
}

// Counts the refusal before the early return, so a check already running sees it. Only a refusal
// that finds the gate not yet blocked starts a check; otherwise a policy request that is itself
// refused would start the next one without end.
void UpdateGateController::refused()
{
    ++m_refusals;
    if (state().is<UpdateGateBlocked>())
        return;
    setState(UpdateGateBlocked{state().policy(), true});
    fireAndForget(check(std::nullopt), QStringLiteral("checking the update policy after a refusal"));
}

void UpdateGateController::later()
{
    const auto *open = state().as<UpdateGateOpen>();
    if (!open || !open->offer)
        return;
    // Copied first, since `open` points into the state that setState() replaces.
    const UpdateAvailable offer = *open->offer;
    setState(UpdateGateOpen{std::nullopt, open->policy});
    ref().read(snoozeUpdateProvider)(offer);
}

void UpdateGateController::dismissed()
{
    const auto *open = state().as<UpdateGateOpen>();
    if (!open || !open->offer)
        return;
    setState(UpdateGateOpen{std::nullopt, open->policy});
}

QCoro::Task<std::optional<CheckAgain>> UpdateGateController::checkAgain()
{
    const auto *blocked = state().as<UpdateGateBlocked>();
    if (!blocked || blocked->checking)
        co_return std::nullopt;
    const Ref ref = this->ref();
    const bool answered = co_await check(std::nullopt);
    if (!ref.mounted())
        co_return std::nullopt;
    if (!answered)
        co_return CheckAgain::failed;
    // Reads the state again, as `blocked` dates from before the await.
    co_return state().is<UpdateGateBlocked>() ? CheckAgain::stillRequired : CheckAgain::cleared;
}

QCoro::Task<void> UpdateGateController::resumed()
{
    if (!canCheck() || state().is<UpdateGateChecking>())
        co_return;
    const Ref ref = this->ref();
    const std::chrono::seconds interval = ref.read(updateCheckIntervalProvider);
    // With an interval of 1800 seconds, a return 1799 seconds after the last start is skipped and
    // one at 1800 checks. Without an earlier check the test is passed over.
    if (m_lastCheck && m_lastCheck->secsTo(ref.read(clockProvider)->now()) < interval.count())
        co_return;
    co_await check(std::nullopt);
}

const NotifierProvider<UpdateGateController> updateGateProvider{{.name = "updateGateProvider"}};

// Reduces the state to its kind: a new offer, policy or `checking` flag gives the same value here.
const Provider<UpdateGate> updateGateKindProvider{
    [](Ref ref) {
        const UpdateGateState state = ref.watch(updateGateProvider);
        if (state.is<UpdateGateBlocked>())
            return UpdateGate::blocked;
        if (state.is<UpdateGateOpen>())
            return UpdateGate::open;
        return UpdateGate::checking;
    },
    {.name = "updateGateKindProvider"}};

const Provider<std::chrono::milliseconds> updateStartupTimeoutProvider{
    [](Ref) { return std::chrono::milliseconds(6000); }, {.name = "updateStartupTimeoutProvider"}};

const Provider<std::chrono::seconds> updateCheckIntervalProvider{
    [](Ref) { return std::chrono::seconds(1800); }, {.name = "updateCheckIntervalProvider"}};

} // namespace velmora
