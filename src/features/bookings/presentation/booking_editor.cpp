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
    auto bump = [ref](const Booking &) {
        if (ref.mounted())
            ref.read(bookingsRevisionProvider.notifier()).bump();
    };
    Outcome<Booking> outcome = co_await execute(std::move(action), std::move(bump));
    co_return outcome;
}

const QStringList &bookingEditorFieldKeys()
{
    return BookingFields::editorKeys();
}

StaleKeys staleKeys(const BookingRequest &before, const BookingRequest &after)
{
    namespace F = BookingFields;
    StaleKeys stale;
    QStringList &keys = stale.keys;
    const auto touch = [&keys](bool changed, std::initializer_list<QString> names) {
        if (changed)
            keys << names;
    };
    const bool space = before.space != after.space;
    const bool date = before.date != after.date;
    const bool slot = before.slot != after.slot;
    const bool items = before.items != after.items;
    touch(space, {F::spaceId, F::spaceType});
    touch(date, {F::eventDate});
    touch(space || date || slot, {F::sessionId, F::startsAt, F::endsAt});
    touch(before.guests != after.guests, {F::guests});
    touch(before.customerId != after.customerId, {F::customerId});
    touch(before.eventTypeId != after.eventTypeId, {F::eventType});
    touch(before.title != after.title, {F::title});
    touch(before.sourceId != after.sourceId, {F::source});
    touch(before.salespersonId != after.salespersonId, {F::salespersonStaffId});
    touch(before.notes != after.notes, {F::notes});
    touch(before.couple.groomName != after.couple.groomName, {F::groomName});
    touch(before.couple.groomPhone != after.couple.groomPhone, {F::groomPhone});
    touch(before.couple.brideName != after.couple.brideName, {F::brideName});
    touch(before.couple.bridePhone != after.couple.bridePhone, {F::bridePhone});
    touch(items, {F::items});
    touch(before.outsideVendors != after.outsideVendors, {F::outsideVendors});
    touch(before.customAdditions != after.customAdditions, {F::customAdditions});
    touch(before.discount != after.discount, {F::discountPct, F::discountReason});
    touch(before.discountReason != after.discountReason && before.discount == after.discount, {F::discountReason});
    stale.conflict = space || date || slot || items;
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
    const Money amount = quote.totals.discountAmount;
    text = amount.isZero() ? QString() : AppMoneyField::format(amount);
}

void DiscountAmount::amountTyped(const QString &typed)
{
    text = typed;
    typedAsAmount = true;
}

void DiscountAmount::percentTyped()
{
    typedAsAmount = false;
}

} // namespace velmora
