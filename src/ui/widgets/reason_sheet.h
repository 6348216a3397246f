#pragma once

// A write that needs a reason (declining a request, voiding an invoice, cancelling a booking):
//
//     const std::optional<Invoice> voided = co_await showReasonSheet(
//         this, texts.voidInvoiceMessage(), voidInvoiceControllerProvider,
//         [id](ProviderContainer &container, QString reason) {
//             return container.read(voidInvoiceControllerProvider.notifier()).voidInvoice(id, reason);
//         },
//         texts.voidInvoice(), texts.voidInvoiceTitle(), /*destructive*/ true);
//
// `save` runs the write through the controller (a `SubmitController`), whose busy flag and failure
// the sheet shows: a validation failure of "reason" under the field, any other failure in the
// banner. A result closes the sheet with it; none leaves the sheet open.

#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "ui/design_system/app_sheet.h"
#include "ui/state/submit_controller.h"
#include "ui/widgets/async_views.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>
#include <type_traits>

namespace velmora {

class AppText;
class AppTextField;

// The sheet of `showReasonSheet`: the message (body, muted), 16, and the "Reason" field (3 lines,
// focused when shown).
class ReasonSheet final : public AppFormSheet {
    Q_OBJECT
public:
    ReasonSheet(const QString &title, const QString &message, const QString &submitLabel, bool destructive,
                QWidget *parent = nullptr);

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
    void refreshTexts();

    AppText *m_message;
    AppTextField *m_field;
    SubmitState m_state;
};

namespace detail {
template <typename>
struct OptionalTaskValue;
template <typename R>
struct OptionalTaskValue<QCoro::Task<std::optional<R>>> {
    using type = R;
};

template <typename R, typename Save>
QCoro::Task<void> saveReason(QPointer<ReasonSheet> sheet, ProviderContainer *container, Save save, QString reason)
{
    std::optional<R> result = co_await save(*container, std::move(reason));
    if (!result || !sheet)
        co_return;
    if (AppOverlayRoute *route = AppOverlayRoute::of(sheet))
        route->close(std::move(*result));
}
} // namespace detail

// Opens the reason sheet over the page of `context` and gives what it was closed with: the result
// of `save` (a callable (ProviderContainer &, QString reason) → `QCoro::Task<std::optional<R>>`),
// or none when the member closed it. `controller` is the provider of the `SubmitController` that
// `save` runs the write through.
template <typename P, typename Save,
          typename R = typename detail::OptionalTaskValue<std::invoke_result_t<Save &, ProviderContainer &, QString>>::type>
QCoro::Task<std::optional<R>> showReasonSheet(QWidget *context, QString message, const P &controller, Save save,
                                              QString submitLabel, QString title, bool destructive = false)
{
    ProviderContainer &container = containerOf(context);
    auto *sheet = new ReasonSheet(title, message, submitLabel, destructive);
    observe(sheet, container, controller, [sheet](const SubmitState &state) { sheet->showState(state); });
    QObject::connect(sheet, &ReasonSheet::reasonEdited, sheet, [&container, held = HeldProvider<P>(controller)] {
        container.read(held.get().notifier()).edited({ReasonSheet::fieldKey()});
    });
    QObject::connect(sheet, &ReasonSheet::saveRequested, sheet, [sheet, &container, save](const QString &reason) {
        fireAndForget(detail::saveReason<R>(QPointer<ReasonSheet>(sheet), &container, save, reason), "saving a reason");
    });
    co_return co_await showAppSheet<R>(context, sheet);
}

} // namespace velmora
