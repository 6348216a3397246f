/*
 * Runs a save as two callbacks handed to `execute`: the call itself, and the step after a success
 * that bumps the revision. The rest needs no widget or provider: it works out stale errors, field
 * errors, the landing and the discount text from its arguments and the fields of `DiscountAmount`.
 */
#include "features/bookings/presentation/booking_editor.h"

#include "features/bookings/providers/booking_providers.h"
#include "i18n/localization/failure_text.h"
#include "kit/design_system/app_money_field.h"
#include "shared/navigation/routes.h"
#include "shared/state/revision.h"

namespace velmora {

const NotifierProvider<BookingEditor> bookingEditorProvider{{.name = "bookingEditorProvider", .autoDispose = true}};

QCoro::Task<Outcome<Booking>> BookingEditor::save(BookingRequest draft, bool commit, std::optional<QString> bookingId,
                                                  std::optional<BookableSpace> space)
{
    const SaveBooking saveBooking = ref().read(saveBookingProvider);
    const Ref ref = this->ref();
    auto action = [saveBooking, draft = std::move(draft), commit, bookingId = std::move(bookingId),
                   space = std::move(space)]() { return saveBooking.call(draft, commit, bookingId, space); };
    // The save can finish after the controller has been released, so the ref is checked before it
    // is read; the booking is then saved without a bump from here.
    auto bump = [ref](const Booking &) {
        if (ref.mounted())
            ref.read(bookingsRevisionProvider.notifier()).bump();
    };
    Outcome<Booking> outcome = co_await execute(std::move(action), std::move(bump));
    co_return outcome;
}

StaleKeys staleKeys(const BookingRequest &before, const BookingRequest &after)
{
    StaleKeys stale;
    for (const BookingFields::Row &row : BookingFields::rows()) {
        if (!row.changed(before, after))
            continue;
        // Keys add up over the changed rows, and a flag once set stays set: if one changed row has
        // only `conflict` and another only `priced`, both end true.
        stale.keys << row.keys;
        stale.conflict = stale.conflict || row.conflict;
        stale.priced = stale.priced || row.priced;
    }
    return stale;
}

std::optional<QString> bookingFieldError(const VelmoraKitLocalizations &kit, const FailurePtr &saveFailure,
                                         const FailurePtr &quoteFailure, const QString &key,
                                         const ReasonMessages &messages)
{
    if (std::optional<QString> error = FailureText::fieldError(kit, saveFailure, key, messages))
        return error;
    return FailureText::fieldError(kit, quoteFailure, key, messages);
}

BookingLanding bookingLanding(const AppLocalizations &texts, const Booking &saved, bool editing)
{
    QString message;
    // Tested before the status, so an edited hold reads as updated, not as placed again.
    if (editing)
        message = texts.bookingUpdated();
    else if (saved.status == BookingStatus::hold)
        message = texts.bookingHoldPlaced(saved.reference);
    else
        message = texts.bookingBookedAwaitingDeposit(saved.reference);
    return {Routes::booking(saved.id), message};
}

void DiscountAmount::quoteArrived(const Quote &quote)
{
    if (typedAsAmount)
        return;
    // A zero discount empties the field instead of showing a formatted zero.
    const Money amount = quote.totals.discountAmount;
    text = amount.isZero() ? QString() : AppMoneyField::format(amount);
}

void DiscountAmount::amountTyped(const QString &typed)
{
    // Clearing the field counts as typing too: it then stays empty through later quotes until a
    // percent is typed.
    text = typed;
    typedAsAmount = true;
}

void DiscountAmount::percentTyped()
{
    typedAsAmount = false;
}

} // namespace velmora
