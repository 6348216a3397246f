/*
 * Checks pay slip input on the client and forwards what passes to the repository. The
 * RecordPayslipPayment, VoidPayslipPayment and UpdatePayslipNote calls are plain functions: they
 * copy the repository pointer and the ids out of their arguments, then return a free coroutine's
 * task. A failed check ends that task with the failure and sends no request. The remaining methods
 * answer questions about a slip from its own fields.
 */
#include "features/payroll/domain/payslip.h"

#include "core/validator.h"

namespace velmora {

namespace {

// How far back the payment form lets a member date a payment.
constexpr int payslipPaymentMaxDaysBack = 730;

// Free coroutines holding the repository and their inputs by value, so a use case that was a
// temporary when called cannot dangle while its request runs.
QCoro::Task<Result<Payslip>> checkedPayslipPayment(std::shared_ptr<PayrollRepository> repository, QString id,
                                                   PayslipPaymentInput input, ValidationFailurePtr failure)
{
    if (failure)
        co_return Err{std::move(failure)};
    QCoro::Task<Result<Payslip>> writing = repository->recordPayment(std::move(id), std::move(input));
    co_return co_await std::move(writing);
}

QCoro::Task<Result<Payslip>> checkedPayslipVoid(std::shared_ptr<PayrollRepository> repository, QString id,
                                                QString paymentId, QString reason)
{
    // The caller has already trimmed the reason, so the text measured against the 300 characters
    // is exactly the text sent.
    Validator validator;
    validator.required(reason, PayslipFields::reason);
    validator.maxLength(reason, payslipVoidReasonMaxLength, PayslipFields::reason);
    if (ValidationFailurePtr failure = validator.failure())
        co_return Err{std::move(failure)};
    QCoro::Task<Result<Payslip>> writing = repository->voidPayment(std::move(id), std::move(paymentId), std::move(reason));
    co_return co_await std::move(writing);
}

QCoro::Task<Result<Payslip>> checkedPayslipNote(std::shared_ptr<PayrollRepository> repository, QString id, QString note)
{
    Validator validator;
    // Only the measured copy is trimmed: 500 characters followed by two spaces pass, and the note
    // goes on with its spaces.
    validator.maxLength(note.trimmed(), payslipNoteMaxLength, PayslipFields::note);
    if (ValidationFailurePtr failure = validator.failure())
        co_return Err{std::move(failure)};
    QCoro::Task<Result<Payslip>> writing = repository->updateNote(std::move(id), std::move(note));
    co_return co_await std::move(writing);
}

} // namespace

bool PayslipSummary::isWholeMonth() const
{
    // Starting on the 1st matters for the step below: every month has a 1st, so addMonths never
    // has to clamp the day.
    if (!periodStart.isValid() || !periodEnd.isValid() || periodStart.day() != 1)
        return false;
    // For a start of 1 February 2024 this gives 1 March, then 29 February, so leap years need no
    // case of their own.
    const QDate lastOfMonth = periodStart.addMonths(1).addDays(-1);
    return periodEnd == lastOfMonth;
}

bool Payslip::can(PayslipAction action) const
{
    return summary.status != PayslipStatus::unknown && allowedActions.contains(action);
}

std::optional<PayslipPayment> Payslip::latestPayment() const
{
    // Walks from the back because the list keeps the most recent payment last. An empty list gives
    // none as well.
    for (auto it = payments.crbegin(); it != payments.crend(); ++it) {
        if (!it->isVoided())
            return *it;
    }
    return std::nullopt;
}

ValidationFailurePtr PayslipPaymentInput::validate(const WallClock &now, const Money &outstanding) const
{
    Validator validator;
    validator.check(amount.amount() > 0, PayslipFields::amount, ValidationReason::outOfRange);
    validator.check(amount.amount() <= outstanding.amount(), PayslipFields::amount, ValidationReason::outOfRange);
    validator.check(paymentMethodId.has_value() && !paymentMethodId->trimmed().isEmpty(), PayslipFields::paymentMethod,
                    ValidationReason::required);
    validator.check(paidAt.isValid(), PayslipFields::paidAt, ValidationReason::required);
    // Without a valid time only the required failure is reported; the range checks need a real
    // date.
    if (paidAt.isValid()) {
        // Comparing whole minutes lets a payment dated in the current minute pass, whatever its
        // seconds.
        validator.check(CalendarDates::wallClockMinute(paidAt) <= CalendarDates::wallClockMinute(now), PayslipFields::paidAt,
                        ValidationReason::outOfRange);
        // Exactly 730 days back still passes; 731 is out of range.
        validator.check(CalendarDates::daysSince(now.date(), paidAt.date()) <= payslipPaymentMaxDaysBack, PayslipFields::paidAt,
                        ValidationReason::outOfRange);
    }
    validator.maxLength(paidTo.trimmed(), payslipPaidToMaxLength, PayslipFields::paidTo);
    validator.maxLength(reference.trimmed(), payslipReferenceMaxLength, PayslipFields::reference);
    validator.maxLength(note.trimmed(), payslipNoteMaxLength, PayslipFields::note);
    validator.check(receipts.size() <= payslipReceiptsMax, PayslipFields::mediaIds, ValidationReason::tooMany);
    return validator.failure();
}

QCoro::Task<Result<Payslip>> RecordPayslipPayment::call(Payslip payslip, PayslipPaymentInput input) const
{
    // Must run before the input is moved into the task on the next line. The clock is read here,
    // at the moment of the call.
    ValidationFailurePtr failure = input.validate(m_clock->wallNow(), payslip.summary.outstanding);
    return checkedPayslipPayment(m_repository, payslip.summary.id, std::move(input), std::move(failure));
}

QCoro::Task<Result<Payslip>> VoidPayslipPayment::call(Payslip payslip, PayslipPayment payment, QString reason) const
{
    return checkedPayslipVoid(m_repository, payslip.summary.id, payment.id, reason.trimmed());
}

QCoro::Task<Result<Payslip>> UpdatePayslipNote::call(Payslip payslip, QString note) const
{
    return checkedPayslipNote(m_repository, payslip.summary.id, std::move(note));
}

} // namespace velmora
