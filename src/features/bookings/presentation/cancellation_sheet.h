#pragma once

// The cancellation sheet: what the organization's policy refunds if the booking is cancelled now
// (asked of the server at every opening, and again after a failed cancellation), and the reason.
// Saving cancels through the shared `BookingActions` and closes with the cancelled booking.
//
//     const std::optional<Booking> cancelled = co_await showCancelForm(this, booking);

#include "features/bookings/domain/booking.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"
#include "platform/state/async_value.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace velmora {

class AppCard;
class AppLoadingView;
class AppText;
class AppTextField;
class FormBinder;

class CancellationForm final : public AppFormSheet {
    Q_OBJECT
public:
    explicit CancellationForm(Booking booking, QWidget *parent = nullptr);

    // The preview as shown: a spinner while it loads, nothing after a failure, else the card.
    QWidget *previewLoading() const;
    AppCard *previewCard() const { return m_previewCard; }
    AppText *previewText() const { return m_previewText; }
    AppTextField *reasonField() const { return m_reason; }
    FormBinder *fields() const { return m_fields; }

    // The preview's sentence.
    static QString previewSentence(const QWidget *context, const CancellationPreview &preview);

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showPreview(const AsyncValue<CancellationPreview> &preview);
    void save();

    Booking m_booking;
    std::optional<CancellationPreview> m_preview;

    QWidget *m_loading;
    AppCard *m_previewCard;
    AppText *m_previewText;
    AppTextField *m_reason;
    FormBinder *m_fields;
};

// The cancellation sheet over the page of `context`: the cancelled booking, none when the sheet was
// closed without cancelling.
QCoro::Task<std::optional<Booking>> showCancelForm(QWidget *context, Booking booking);

} // namespace velmora
