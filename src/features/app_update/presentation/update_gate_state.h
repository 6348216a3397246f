#pragma once

// The update gate: whether the program may be used, from the version policy. It holds the program
// on the splash page until the first check answers (at most the start-up time-out), blocks every
// page behind "/update-required" while the installed build is refused, and otherwise lets the
// member work while it offers an available update.

#include "features/app_update/domain/app_update.h"
#include "platform/state/providers.h"

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

namespace velmora {

// The first check has not answered yet.
struct UpdateGateChecking {
    friend bool operator==(const UpdateGateChecking &, const UpdateGateChecking &) = default;
};
// The program may be used; `offer` is an update to propose now.
struct UpdateGateOpen {
    std::optional<UpdateAvailable> offer;
    std::optional<AppVersionPolicy> policy;
    friend bool operator==(const UpdateGateOpen &, const UpdateGateOpen &) = default;
};
// The installed build may not be used; `checking` while a check runs.
struct UpdateGateBlocked {
    std::optional<AppVersionPolicy> policy;
    bool checking = false;
    friend bool operator==(const UpdateGateBlocked &, const UpdateGateBlocked &) = default;
};

class UpdateGateState {
public:
    UpdateGateState(UpdateGateChecking value = {}) : m_value(value) {} // NOLINT(google-explicit-constructor)
    UpdateGateState(UpdateGateOpen value) : m_value(std::move(value)) {} // NOLINT(google-explicit-constructor)
    UpdateGateState(UpdateGateBlocked value) : m_value(std::move(value)) {} // NOLINT(google-explicit-constructor)

    template <typename T>
    const T *as() const { return std::get_if<T>(&m_value); }
    template <typename T>
    bool is() const { return std::holds_alternative<T>(m_value); }
    // The policy the state holds (none while checking).
    std::optional<AppVersionPolicy> policy() const;

    friend bool operator==(const UpdateGateState &, const UpdateGateState &) = default;

private:
    std::variant<UpdateGateChecking, UpdateGateOpen, UpdateGateBlocked> m_value;
};

// The gate as the router sees it.
enum class UpdateGate { checking, open, blocked };

// The outcome of a manual re-check from the update-required page.
enum class CheckAgain { stillRequired, cleared, failed };

// Holds the gate's state and moves it: the first check (with the start-up time-out), the
// refusals of any request (HTTP 426), the manual re-check, the re-check on return to the
// foreground, and the member's answer to an offer. Lives as long as the program.
//
// A check whose controller was disposed or rebuilt while it ran changes nothing. `checking` of a
// blocked gate is true while any check runs, so "Check again" is never offered during one.
class UpdateGateController final : public Notifier<UpdateGateState> {
public:
    UpdateGateController();
    ~UpdateGateController() override;

    UpdateGateState build(Ref ref) override;

    // Drops the offer and puts it off for a day.
    void later();
    // Drops the offer without putting it off: the next check that finds it offers it again.
    void dismissed();
    // Absent unless the gate is blocked and no check runs.
    QCoro::Task<std::optional<CheckAgain>> checkAgain();
    // The program came back to the foreground: checks again when the last check started at least
    // the check interval ago.
    QCoro::Task<void> resumed();

    const std::optional<QDateTime> &lastCheck() const { return m_lastCheck; }

private:
    // Runs one check and applies it; true when the server answered (not the kept policy).
    QCoro::Task<bool> check(std::optional<std::chrono::milliseconds> timeout);
    void refused();
    bool canCheck() const;

    std::unique_ptr<QObject> m_context; // the refusal subscription and the scheduled first check
    std::optional<QDateTime> m_lastCheck;
    int m_running = 0;  // checks under way
    int m_refusals = 0; // refusals heard (HTTP 426)
};

extern const NotifierProvider<UpdateGateController> updateGateProvider;
extern const Provider<UpdateGate> updateGateKindProvider;
// The longest the first check holds the program on the splash page.
extern const Provider<std::chrono::milliseconds> updateStartupTimeoutProvider;
// The least time between the start of the last check and a re-check on return to the foreground.
extern const Provider<std::chrono::seconds> updateCheckIntervalProvider;

} // namespace velmora
