#pragma once

// Actions a page runs on the member's word and reports in a snack bar:
//
//     const AppLocalizations &texts = AppLocalizations::of(this);
//     fireAndForget(confirmAndRun(this, [this, id] {
//                       return containerOf(this).read(bookingActionsProvider.notifier()).cancel(id);
//                   }, texts.cancelBooking(), texts.cancelBookingMessage(), texts.cancelBookingTitle(),
//                   /*destructive*/ true, [this](const Booking &) {
//                       return AppLocalizations::of(this).bookingCancelled();
//                   }),
//                   "cancelling a booking");
//
// Nothing is shown, and `onSuccess` is not called, once the view that started the action is gone;
// the action runs only while it is there, so its callbacks may use the view (`this`) but keep no
// reference to a container or a text set.

#include "core/result.h"
#include "kit/design_system/app_sheet.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace velmora {

namespace detail {
template <typename>
struct ResultOf;
template <typename T>
struct ResultOf<QCoro::Task<Result<T>>> {
    using type = T;
};
// The value type T of an action giving `QCoro::Task<Result<T>>`.
template <typename Action>
using ActionValue = typename ResultOf<std::invoke_result_t<Action &>>::type;
} // namespace detail

// Awaits `task`; then, when `context` is still there: for a success the snack bar of `done` (when
// given) and `onSuccess` (when given); for a failure the snack bar of its sentence.
template <typename T>
QCoro::Task<void> reportResult(QWidget *context, QCoro::Task<Result<T>> task,
                               std::type_identity_t<std::function<QString(const T &)>> done = {},
                               std::type_identity_t<std::function<void(const T &)>> onSuccess = {})
{
    const QPointer<QWidget> view(context);
    Result<T> result = co_await std::move(task);
    if (!view)
        co_return;
    if (result.isErr()) {
        showAppSnackBar(view, failureTextFor(view, result.failure()));
        co_return;
    }
    if (done)
        showAppSnackBar(view, done(result.value()));
    if (onSuccess && view)
        onSuccess(result.value());
}

// Asks with the kit's confirmation dialog (`title`, `message`, `confirmLabel`, "Cancel"); when the
// member confirms and `context` is still there, runs `action` and reports its result as
// `reportResult` does. `action` (a callable giving `QCoro::Task<Result<T>>`) is kept until its task
// ends, so it may itself be a coroutine lambda with captures.
template <typename Action, typename T = detail::ActionValue<Action>>
QCoro::Task<void> confirmAndRun(QWidget *context, Action action, QString confirmLabel, QString message, QString title,
                                bool destructive = false,
                                std::type_identity_t<std::function<QString(const T &)>> done = {},
                                std::type_identity_t<std::function<void(const T &)>> onSuccess = {})
{
    const QPointer<QWidget> view(context);
    const QString cancel = VelmoraKitLocalizations::of(context).cancel();
    const bool confirmed = co_await showAppConfirmDialog(context, title, message, confirmLabel, cancel, destructive);
    if (!confirmed || !view)
        co_return;
    co_await reportResult<T>(view, action(), std::move(done), std::move(onSuccess));
}

} // namespace velmora
