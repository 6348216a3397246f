#pragma once

// The one path of an action a page runs on the member's word: ask (`confirmAndRun`), run it
// through its controller, and report what it came to (`reportResult`):
//
//     const AppLocalizations &texts = AppLocalizations::of(this);
//     fireAndForget(confirmAndRun(this, [this, id] {
//                       return containerOf(this).read(bookingActionsProvider.notifier()).cancel(id);
//                   },
//                   ConfirmTexts{.title = texts.cancelBookingTitle(), .message = texts.cancelBookingMessage(),
//                                .confirmLabel = texts.cancelBooking(), .destructive = true},
//                   {.done = [this](const Booking &) { return AppLocalizations::of(this).bookingCancelled(); }}),
//                   "cancelling a booking");
//
// An action gives `QCoro::Task<Outcome<T>>` (a controller's write) or `QCoro::Task<Result<T>>`.
// Nothing is shown, and `onSuccess` is not called, once the view that started the action is gone,
// nor for a write that did not run (another one of its controller was running); the action runs
// only while the view is there, so its callbacks may use the view (`this`) but keep no reference
// to a container or a text set.

#include "core/result.h"
#include "kit/design_system/app_sheet.h"
#include "i18n/localization/kit_localizations.h"
#include "platform/state/submit_controller.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace velmora {

// The question of a confirmed action: the dialog's title and message, the confirming button's
// label (the other one is the kit's "Cancel") and whether it is drawn as destructive.
struct ConfirmTexts {
    QString title;
    QString message;
    QString confirmLabel;
    bool destructive = false;
};

// How an action's outcome is reported.
template <typename T>
struct ActionReport {
    // The snack bar of a success; none: a success is silent (the page shows the change).
    std::function<QString(const T &)> done{};
    // Runs after a success while the view is there: closing a sheet, leaving a page.
    std::function<void(const T &)> onSuccess{};
    // A failure's sentence in a snack bar on the view. Off for a write whose form shows its
    // controller's failure in its own banner.
    bool showFailure = true;
    // Whether another action of the same controller is running; `confirmAndRun` then neither asks
    // nor runs (the question would be about a record that is about to change).
    std::function<bool()> busy{};
};

namespace detail {
// The value type T of an action giving `QCoro::Task<Result<T>>` or `QCoro::Task<Outcome<T>>`.
template <typename Action>
using ActionValue = WriteValue<std::invoke_result_t<Action &>>;

template <typename T, typename Write>
QCoro::Task<void> report(QPointer<QWidget> view, QCoro::Task<Write> task, ActionReport<T> how)
{
    const Outcome<T> outcome = co_await std::move(task);
    if (!view || !outcome.ran())
        co_return;
    if (outcome.isErr()) {
        if (how.showFailure)
            showAppSnackBar(view, failureTextFor(view, outcome.failure()));
        co_return;
    }
    if (how.done)
        showAppSnackBar(view, how.done(outcome.value()));
    if (how.onSuccess && view)
        how.onSuccess(outcome.value());
}
} // namespace detail

// Awaits `task`; then, when `context` is still there and the write ran: for a success the snack
// bar of `done` (when given) and `onSuccess` (when given); for a failure the snack bar of its
// sentence (unless the report says a form shows it).
template <typename T>
QCoro::Task<void> reportResult(QWidget *context, QCoro::Task<Outcome<T>> task,
                               std::type_identity_t<ActionReport<T>> how = {})
{
    return detail::report<T>(QPointer<QWidget>(context), std::move(task), std::move(how));
}
template <typename T>
QCoro::Task<void> reportResult(QWidget *context, QCoro::Task<Result<T>> task,
                               std::type_identity_t<ActionReport<T>> how = {})
{
    return detail::report<T>(QPointer<QWidget>(context), std::move(task), std::move(how));
}

// What a form closes with once its write succeeded: the written value, `true` (a sheet awaited as
// `showAppSheet<bool>`: "it was written"), or none (a delete).
enum class FormCloses { withValue, withTrue, withNone };

// The report of a write made from a form, for `reportResult` and `confirmAndRun`: on a success
// the form closes (as `closes` says), `done` is shown in the snack bar of the page that opened
// it, and then `how.onSuccess` runs. A failure is left to the form, whose banner shows its
// controller's failure (`FormBinder::follow`); nothing happens when the form was closed meanwhile.
//
//     ActionReport<StockItem> closing = closingForm<StockItem>(this, {.done = [this](const StockItem &) {
//         return AppLocalizations::of(this).inventoryItemSaved(); }});
//     co_await reportResult(this, std::move(saving), std::move(closing));
//
// Keep the report in a local before the `co_await`, as above: GCC 12 destroys a temporary with a
// destructor made inside the arguments of an awaited call twice (its captures crash then).
template <typename T>
ActionReport<T> closingForm(AppFormSheet *form, ActionReport<T> how = {}, FormCloses closes = FormCloses::withValue)
{
    const QPointer<AppFormSheet> sheet(form);
    return ActionReport<T>{
        .done = {},
        .onSuccess =
            [sheet, how = std::move(how), closes](const T &value) {
                AppOverlayRoute *route = sheet ? AppOverlayRoute::of(sheet) : nullptr;
                if (!route || !route->isOpen())
                    return;
                // The message is made while the form is there, in the language the page shows too.
                const QString message = how.done ? how.done(value) : QString();
                const QPointer<QWidget> page = sheet->opener();
                switch (closes) {
                case FormCloses::withValue: route->close(std::any(value)); break;
                case FormCloses::withTrue: route->close(std::any(true)); break;
                case FormCloses::withNone: route->dismiss(); break;
                }
                if (page && how.done)
                    showAppSnackBar(page, message);
                if (how.onSuccess)
                    how.onSuccess(value);
            },
        .showFailure = false};
}

// Asks with the kit's confirmation dialog, unless the report says another action is busy; when the
// member confirms, `context` is still there and nothing else has started, runs `action` and reports its outcome as `reportResult` does. `action` (a callable giving
// `QCoro::Task<Outcome<T>>` or `QCoro::Task<Result<T>>`) is kept until its task ends, so it may
// itself be a coroutine lambda with captures.
template <typename Action, typename T = detail::ActionValue<Action>>
QCoro::Task<void> confirmAndRun(QWidget *context, Action action, ConfirmTexts question,
                                std::type_identity_t<ActionReport<T>> how = {})
{
    const QPointer<QWidget> view(context);
    if (how.busy && how.busy())
        co_return;
    const QString cancel = VelmoraKitLocalizations::of(context).cancel();
    const bool confirmed = co_await showAppConfirmDialog(context, question.title, question.message,
                                                         question.confirmLabel, cancel, question.destructive);
    if (!confirmed || !view || (how.busy && how.busy()))
        co_return;
    co_await detail::report<T>(view, action(), std::move(how));
}

} // namespace velmora
