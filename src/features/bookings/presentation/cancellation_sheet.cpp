/*
 * Shows what cancelling a booking would refund, takes a reason and carries the cancellation out.
 * Opening the sheet requests a fresh preview, and showPreview() switches between the loading view
 * and the sentence about the money. Submitting goes through save() to a coroutine that holds the
 * form weakly, because the sheet may be gone before the answer comes. Success closes the sheet
 * with the cancelled booking; an error leaves it open and reloads the preview.
 */
#include "features/bookings/presentation/cancellation_sheet.h"

#include "features/bookings/domain/booking_money_fields.h"
#include "features/bookings/presentation/booking_actions.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_tone.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/form_binder.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QEvent>
#include <QPointer>

namespace velmora {

namespace {

// Awaits the cancellation; closes the sheet with the cancelled booking while it is open. After a
// failure the preview is asked again: what the server refused may have been a change of the money.
QCoro::Task<void> cancelBookingFrom(QPointer<CancellationForm> form, Booking booking, QString reason)
{
    // The form pointer turns null when the form is destroyed, and a form without a container has
    // no actions to call.
    ProviderContainer *container = form ? findContainer(form) : nullptr;
    if (!container)
        co_return;
    // Copied first, because the booking is moved into the call below and the id is still needed
    // after a failure.
    const QString id = booking.id;
    QCoro::Task<Outcome<Booking>> cancelling =
        container->read(bookingActionsProvider.notifier()).cancel(std::move(booking), std::move(reason));
    Outcome<Booking> cancelled = co_await std::move(cancelling);
    // The form may have been destroyed during the wait. The request has run by then; what is
    // skipped is the work on the sheet.
    if (!form)
        co_return;
    if (cancelled.isErr()) {
        // The container is looked up again instead of reusing the pointer from before the wait,
        // which may no longer be valid.
        if (ProviderContainer *still = findContainer(form))
            still->invalidate(cancellationPreviewProvider(id));
        co_return;
    }
    // An outcome can be neither an error nor a success; then there is no booking to hand back and
    // the sheet stays as it is.
    if (!cancelled.isOk())
        co_return;
    // The sheet may have been closed while the request ran, so the route is checked before it is
    // given a result.
    AppOverlayRoute *route = AppOverlayRoute::of(form);
    if (route && route->isOpen())
        route->close(cancelled.value());
}

} // namespace

CancellationForm::CancellationForm(Booking booking, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_booking(std::move(booking)), m_loading(new LoadingView),
      m_previewCard(new AppCard), m_previewText(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_reason(new AppTextField(QString())), m_fields(new FormBinder(this))
{
    m_loading->setFixedHeight(48);
    m_previewText->setObjectName(QStringLiteral("cancellationPreview"));
    m_previewCard->setChild(m_previewText);
    m_previewCard->setElevated(false);
    m_previewCard->setInset(16);
    m_previewCard->hide();
    m_reason->setMinLines(2);
    m_reason->setMaxLines(2);
    m_reason->setAutofocus(true);
    // Cancelling ends the booking: the button says so in the error colour (and Enter in the reason
    // never presses it).
    setSubmitVariant(AppButtonVariant::destructive);

    // The loading view and the preview card take turns in the same place above the reason:
    // showPreview() shows one, the other or neither.
    addField(m_loading);
    addField(m_previewCard);
    addField(m_reason);

    m_fields->bind(BookingMoneyFields::reason, m_reason, &AppLocalizations::bookingReason);
    connect(this, &AppFormSheet::submitRequested, this, &CancellationForm::save);
    retranslate();
}

QWidget *CancellationForm::previewLoading() const
{
    return m_loading;
}

void CancellationForm::opened(ProviderContainer &container)
{
    // A preview kept from an earlier opening may be out of date (the policy's tier moved with the
    // day): ask again each time.
    container.invalidate(cancellationPreviewProvider(m_booking.id));
    // Observed after the invalidation, so the form does not start from the old preview. The same
    // observer receives the preview that is loaded again after a failed cancellation.
    observe(this, container, cancellationPreviewProvider(m_booking.id), &CancellationForm::showPreview);
    m_fields->follow(this, container, bookingActionsProvider);
}

// With nothing paid, one sentence says so and no refund is mentioned. Otherwise two sentences are
// joined by a space: with 1000 paid, a refund of 50 percent and 500 due, the first names the 1000
// and the second the 50 percent and the 500. The amount due comes from the preview and is not
// computed here.
QString CancellationForm::previewSentence(const QWidget *context, const CancellationPreview &preview)
{
    const AppLocalizations &texts = AppLocalizations::of(context);
    if (preview.paid.isZero())
        return texts.bookingNothingPaid();
    const AppFormatters &formatters = AppFormatters::of(context);
    return texts.bookingCancelPreviewPaid(formatters.money(preview.paid)) + QLatin1Char(' ')
        + texts.bookingCancelPreviewRefund(formatters.percent(preview.refund), formatters.money(preview.refundDue));
}

void CancellationForm::showPreview(const AsyncValue<CancellationPreview> &preview)
{
    // A state can hold an older value while it is loading or has failed. Such a value is dropped,
    // so amounts that may have changed are not shown: during a reload the card gives way to the
    // loading view, and after a failed load both are hidden.
    if (preview.hasValue() && !preview.isLoading() && !preview.hasError())
        m_preview = preview.value();
    else
        m_preview.reset();
    m_loading->setVisible(preview.isLoading());
    m_previewCard->setVisible(m_preview.has_value());
    if (m_preview)
        m_previewText->setText(previewSentence(this, *m_preview));
}

void CancellationForm::save()
{
    // The booking is passed as a copy, because the form still needs its own for the title and for
    // another attempt after a failure.
    fireAndForget(cancelBookingFrom(QPointer<CancellationForm>(this), m_booking, m_reason->text()), "cancelling a booking");
}

void CancellationForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.bookingCancelTitle(m_booking.reference));
    setSubmitLabel(texts.bookingCancelBooking());
    setCancelLabel(texts.bookingKeepBooking());
    m_reason->setHint(texts.bookingCancelReasonHint());
    m_previewCard->setColor(AppTones::backgroundOf(AppTone::info, this));
    // The preview is kept as data, not as text, so the sentence can be rebuilt in the new language
    // without asking again.
    if (m_preview)
        m_previewText->setText(previewSentence(this, *m_preview));
    m_fields->retranslate();
}

void CancellationForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The result carries a booking when cancelBookingFrom() closes the route with the cancelled one.
QCoro::Task<std::optional<Booking>> showCancelForm(QWidget *context, Booking booking)
{
    return showAppSheet<Booking>(context, new CancellationForm(std::move(booking)));
}

} // namespace velmora
