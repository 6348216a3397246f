#include "features/bookings/domain/booking.h"

#include "core/validator.h"

namespace velmora {

bool blocksSlot(BookingStatus status)
{
    switch (status) {
    case BookingStatus::completed:
    case BookingStatus::cancelled:
    case BookingStatus::expired:
        return false;
    case BookingStatus::hold:
    case BookingStatus::pendingDeposit:
    case BookingStatus::confirmed:
    case BookingStatus::inProgress:
    case BookingStatus::unknown:
        return true;
    }
    return true;
}

Money Installment::remaining() const
{
    const Money left = amount - paid;
    return left.isNegative() ? Money::zero(amount.currency()) : left;
}

std::optional<Installment> PaymentPlan::next() const
{
    for (const Installment &installment : installments) {
        if (installment.status != InstallmentStatus::paid)
            return installment;
    }
    return std::nullopt;
}

Money PaymentPlan::nextPayment(const Money &balance) const
{
    const std::optional<Installment> upcoming = next();
    if (upcoming) {
        const Money remaining = upcoming->remaining();
        if (remaining <= balance)
            return remaining;
    }
    return balance;
}

bool Booking::can(BookingAction action) const
{
    if (status == BookingStatus::unknown)
        return false;
    if (action == BookingAction::edit && space.ref.kind == SpaceKind::unknown)
        return false;
    return allowedActions.contains(action);
}

BookingRequest Booking::toRequest() const
{
    BookingRequest request;
    request.venueId = venueId;
    request.space = space.ref;
    request.date = window.date;
    if (sessionId)
        request.slot = SessionSlot{*sessionId, sessionName.value_or(QString()), window.range};
    else
        request.slot = HourlySlot{window.range};
    request.guests = guests;
    request.customerId = customer.id;
    request.couple = couple;
    request.eventTypeId = eventType.id;
    request.title = title;
    if (source)
        request.sourceId = source->id;
    request.notes = notes;
    request.salespersonId = salespersonStaffId;
    for (const BookedItem &item : items)
        request.items.append(item.selection);
    request.outsideVendors = outsideVendors;
    request.customAdditions = customAdditions;
    request.discount = totals.discount;
    request.discountReason = discountReason;
    return request;
}

ValidationFailurePtr validateCancellationReason(const QString &reason)
{
    Validator v;
    const QString sent = reason.trimmed();
    v.required(sent, QStringLiteral("reason"));
    v.maxLength(sent, cancellationReasonMaxLength, QStringLiteral("reason"));
    return v.failure();
}

} // namespace velmora
