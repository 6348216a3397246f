#pragma once

// A write that needs a reason (declining a request, voiding an invoice, cancelling a booking):
//
//     const AppLocalizations &texts = AppLocalizations::of(this);
//     const ReasonTexts question{.title = texts.voidInvoiceTitle(), .message = texts.voidInvoiceMessage(),
//                                .submitLabel = texts.voidInvoice(), .destructive = true};
//     const std::optional<Invoice> voided = co_await showReasonSheet(
//         this, question, voidInvoiceControllerProvider, [id](ProviderContainer &container, QString reason) {
//             return container.read(voidInvoiceControllerProvider.notifier()).voidInvoice(id, reason);
//         });
//
// `save` runs the write through the controller (a `SubmitController`), whose busy flag and failure
// the sheet shows: a validation failure of "reason" under the field, any other failure in the
// banner. A successful write closes the sheet with its value; any other outcome leaves it open. `save` gets the container
// of the sheet's scope (the page's) when the member saves; it must not keep it.
//
// The sheet belongs to the page it was opened from: it sees the page's scope and ends, with none,
// when the page goes away; nothing in it holds on to the page's container.

#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"
#include "kit/widgets/async_views.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>
#include <type_traits>

namespace velmora {

class AppText;
class AppTextField;

// What a reason sheet says, in the order of `ConfirmTexts`: its title, its message, the label of
// its submit button, and whether that button is drawn as destructive.
struct ReasonTexts {
    QString title;
    QString message;
    QString submitLabel;
    bool destructive = false;
};

// The sheet of `showReasonSheet`: the message (body, muted), 16, and the "Reason" field (3 lines,
// focused when shown).
class ReasonSheet final : public AppFormSheet {
    Q_OBJECT
public:
    explicit ReasonSheet(const ReasonTexts &texts, QWidget *parent = nullptr);

    // The field key of the reason in validation failures.
    static QString fieldKey() { return QStringLiteral("reason"); }

    void showState(const SubmitState &state);
    QString reason() const;

    AppText *messageText() const { return m_message; }
    AppTextField *reasonField() const { return m_field; }

Q_SIGNALS:
    // The member asked to save with the reason as typed.
    void saveRequested(const QString &reason);
    // The member edited the reason.
    void reasonEdited();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    AppText *m_message;
    AppTextField *m_field;
    SubmitState m_state;
};

namespace detail {
// Saves with the reason as typed, through the container of the sheet's scope as it is now, and
// closes the sheet with the result when it is still open.
template <typename R, typename Save>
QCoro::Task<void> saveReason(QPointer<ReasonSheet> sheet, Save save, QString reason)
{
    ProviderContainer *container = sheet ? findContainer(sheet) : nullptr;
    if (!container)
        co_return; // the page's scope has closed: the sheet is going
    QCoro::Task<Outcome<R>> saving = save(*container, std::move(reason));
    Outcome<R> result = co_await std::move(saving);
    if (!result.isOk() || !sheet)
        co_return;
    if (AppOverlayRoute *route = AppOverlayRoute::of(sheet))
        route->close(std::move(result).value());
}
} // namespace detail

// Opens the reason sheet over the page of `context` and gives what it was closed with: the result
// of `save` (a callable (ProviderContainer &, QString reason) → `QCoro::Task<Outcome<R>>`, a
// controller's action), or none when the member closed it or its page went away. `controller` is
// the provider of the `SubmitController` that `save` runs the write through.
//
// Not a coroutine itself (its parameters are references): the sheet is open and wired when it
// returns, and only the wait for its value is a coroutine.
template <typename P, typename Save,
          typename R = detail::WriteValue<std::invoke_result_t<Save &, ProviderContainer &, QString>>>
QCoro::Task<std::optional<R>> showReasonSheet(QWidget *context, const ReasonTexts &texts, const P &controller, Save save)
{
    auto *sheet = new ReasonSheet(texts);
    QCoro::Task<std::optional<R>> closing = showAppSheet<R>(context, sheet);
    // Inside its overlay the sheet finds the scope of `context`; callbacks look it up when they
    // run, so none of them can reach a scope that has closed.
    observe(sheet, containerOf(sheet), controller, [sheet](const SubmitState &state) { sheet->showState(state); });
    QObject::connect(sheet, &ReasonSheet::reasonEdited, sheet, [sheet, held = HeldProvider<P>(controller)] {
        if (ProviderContainer *container = findContainer(sheet))
            container->read(held.get().notifier()).edited({ReasonSheet::fieldKey()});
    });
    QObject::connect(sheet, &ReasonSheet::saveRequested, sheet, [sheet, save](const QString &reason) {
        fireAndForget(detail::saveReason<R>(QPointer<ReasonSheet>(sheet), save, reason), "saving a reason");
    });
    return closing;
}

} // namespace velmora
