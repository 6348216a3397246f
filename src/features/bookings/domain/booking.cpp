/*
 * Holds the rules that work on booking data alone, without network or stored state: which statuses
 * occupy a slot, which payment comes next, which actions may be offered, how a booking turns back
 * into a draft, and whether a member's input is acceptable. The payment rules build on each other,
 * from an installment's remainder through the plan's next open row to the amount capped by the
 * balance. Each validator runs its checks on a fresh Validator in the order the header documents,
 * so moving a check can change what the member is told.
 */
#include "features/bookings/domain/booking.h"

#include "features/bookings/domain/booking_money_fields.h"

#include "core/validator.h"

namespace velmora {

bool blocksSlot(BookingStatus status)
{
    // There is no default case, so compilers that warn about unhandled enumerators point here when
    // a status is added.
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
    // Reached only by a value outside the enumerators, which then counts as blocking, like
    // unknown.
    return true;
}

// With an amount of 500, paid 200 leaves 300, while paid 600 would leave -100 and gives zero. The
// zero is made in the amount's currency so that it stays comparable with other sums of the
// booking.
Money Installment::remaining() const
{
    const Money left = amount - paid;
    return left.isNegative() ? Money::zero(amount.currency()) : left;
}

std::optional<Installment> PaymentPlan::next() const
{
    // Goes by list order and status, not by due dates or amounts: paid, overdue, due returns the
    // overdue one.
    for (const Installment &installment : installments) {
        if (installment.status != InstallmentStatus::paid)
            return installment;
    }
    return std::nullopt;
}

// With 300 remaining on the next installment, a balance of 800 gives 300 and a balance of 200
// gives 200, so the result never exceeds the balance.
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
    // Comes before the server's list is consulted, so an action listed there is still refused
    // while the status is unknown.
    if (status == BookingStatus::unknown)
        return false;
    // Editing starts from toRequest, which copies space.ref, so the draft would carry a space kind
    // this client does not know.
    if (action == BookingAction::edit && space.ref.kind == SpaceKind::unknown)
        return false;
    return allowedActions.contains(action);
}

// Copies only what a member can choose. Figures such as lines, paid and balance stay behind
// because the server computes them.
BookingRequest Booking::toRequest() const
{
    BookingRequest request;
    request.venueId = venueId;
    request.space = space.ref;
    request.date = window.date;
    // The session id alone decides the kind of slot; a session without a name gets an empty one.
    // Both kinds keep the booked time range.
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
    // Only the selection of each item is taken over, not the rest of the booked item.
    for (const BookedItem &item : items)
        request.items.append(item.selection);
    request.outsideVendors = outsideVendors;
    request.customAdditions = customAdditions;
    request.discount = totals.discount;
    request.discountReason = discountReason;
    return request;
}

namespace {

// Both limits serve deposits as well as payments and refunds, and the header's comments repeat the
// numbers, so change them together.
constexpr int paymentReferenceMaxLength = 80;
constexpr int paymentNoteMaxLength = 500;

// Missing, empty and whitespace-only text all count as blank. A plain QString, such as a note,
// converts to the optional parameter.
bool isBlankInput(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

} // namespace

ValidationFailurePtr validateDeposit(const DepositInput &input, const Money &balance, const Money &depositOutstanding,
                                     const QDate &today)
{
    Validator v;
    const QString &amount = BookingMoneyFields::amount;
    v.check(input.amount.isPositive(), amount, ValidationReason::required);
    // Both bounds are inclusive. With 300 outstanding and a balance of 1000, an amount of 200
    // fails here and 1200 fails the next check, while 300 and 1000 pass.
    v.check(!(input.amount < depositOutstanding), amount, ValidationReason::outOfRange);
    v.check(!(input.amount > balance), amount, ValidationReason::tooMany);
    v.check(!isBlankInput(input.paymentMethodId), BookingMoneyFields::paymentMethod, ValidationReason::required);
    v.maxLength(input.reference, paymentReferenceMaxLength, BookingMoneyFields::reference);
    v.maxLength(input.note, paymentNoteMaxLength, BookingMoneyFields::note);
    // A payment dated today passes; only later days fail.
    v.check(!(input.paidAt > today), BookingMoneyFields::paidAt, ValidationReason::outOfRange);
    return v.failure();
}

ValidationFailurePtr validatePayment(const PaymentInput &input, const Money &ceiling, const QDate &today,
                                     bool requireNote)
{
    Validator v;
    const QString &amount = BookingMoneyFields::amount;
    v.check(input.amount.isPositive(), amount, ValidationReason::required);
    // The caller chooses the ceiling, and an amount equal to it passes. Going over it is
    // outOfRange here, whereas validateDeposit reports tooMany for going over the balance.
    v.check(!(input.amount > ceiling), amount, ValidationReason::outOfRange);
    v.check(!isBlankInput(input.paymentMethodId), BookingMoneyFields::paymentMethod, ValidationReason::required);
    v.check(!(input.paidAt > today), BookingMoneyFields::paidAt, ValidationReason::outOfRange);
    v.maxLength(input.reference, paymentReferenceMaxLength, BookingMoneyFields::reference);
    v.maxLength(input.note, paymentNoteMaxLength, BookingMoneyFields::note);
    if (requireNote)
        v.check(!isBlankInput(input.note), BookingMoneyFields::note, ValidationReason::required);
    return v.failure();
}

ValidationFailurePtr validatePlan(const QList<PlanItem> &rows, const QDate &eventDay, const Money &total)
{
    Validator v;
    const QString &list = BookingMoneyFields::installments;
    // Too many rows do not end the validation; the row and sum checks below still run.
    v.check(!rows.isEmpty() && rows.size() <= paymentPlanMaxRows, list, ValidationReason::outOfRange);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const PlanItem &row = rows.at(i);
        v.check(row.amount.isPositive(), BookingMoneyFields::installmentAmount(int(i)), ValidationReason::outOfRange);
        const QString due = BookingMoneyFields::installmentDueDate(int(i));
        v.check(!(row.dueDate > eventDay), due, ValidationReason::outOfRange);
        // Each row is compared only with the one before it, and equal days pass. For 1 May, 10
        // May, 5 May the row at index 2 fails; the first row has nothing to compare with.
        if (i > 0)
            v.check(!(row.dueDate < rows.at(i - 1).dueDate), due, ValidationReason::invalidRange);
    }
    // An empty list has already failed the row count, so it gets no second complaint about the
    // sum.
    if (!rows.isEmpty()) {
        Money sum = Money::zero(total.currency());
        for (const PlanItem &row : rows)
            sum += row.amount;
        // The match must be exact: for a total of 1000, rows of 300, 300 and 400 pass, while 300,
        // 300 and 399 fail.
        v.check(sum == total, list, ValidationReason::invalidRange);
    }
    return v.failure();
}

ValidationFailurePtr validateCancellationReason(const QString &reason)
{
    Validator v;
    // Trimming first makes a reason of only spaces count as missing, and keeps surrounding spaces
    // from using up the length limit.
    const QString sent = reason.trimmed();
    v.required(sent, BookingMoneyFields::reason);
    v.maxLength(sent, cancellationReasonMaxLength, BookingMoneyFields::reason);
    return v.failure();
}

} // namespace velmora
