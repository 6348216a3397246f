/*
 * Gives the words for instalment statuses, payment types and payment statuses, and the tones for
 * the two kinds of status. Each function is a plain switch without state; an unknown value leaves
 * it and gets the kit's label or the neutral tone. The app's texts and the kit's strings come in
 * separately, so the caller has to pass both in the same language.
 */
#include "features/bookings/presentation/booking_money_labels.h"

#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/failure_text.h"

namespace velmora {

QString BookingMoneyLabels::installmentStatus(const AppLocalizations &texts, const VelmoraKitLocalizations &kit,
                                              InstallmentStatus status, const std::optional<QString> &unknownName)
{
    // The kit's strings and `unknownName` are used only after the switch, for an unknown status;
    // for the others they have no effect.
    switch (status) {
    case InstallmentStatus::paid: return texts.installmentStatusPaid();
    case InstallmentStatus::partiallyPaid: return texts.installmentStatusPartlyPaid();
    case InstallmentStatus::due: return texts.installmentStatusDue();
    case InstallmentStatus::overdue: return texts.installmentStatusOverdue();
    case InstallmentStatus::unknown: break;
    }
    return UnknownValueLabels::unknownLabel(kit, unknownName);
}

AppTone BookingMoneyLabels::installmentTone(InstallmentStatus status)
{
    // A due instalment has the same neutral tone as an unknown one and turns to the error tone
    // only as overdue, so the label has to tell due and unknown apart.
    switch (status) {
    case InstallmentStatus::paid: return AppTone::success;
    case InstallmentStatus::partiallyPaid: return AppTone::accent;
    case InstallmentStatus::overdue: return AppTone::error;
    case InstallmentStatus::due:
    case InstallmentStatus::unknown: break;
    }
    return AppTone::neutral;
}

QString BookingMoneyLabels::paymentType(const AppLocalizations &texts, const VelmoraKitLocalizations &kit,
                                        PaymentType type, const std::optional<QString> &unknownName)
{
    switch (type) {
    case PaymentType::deposit: return texts.bookingPaymentTypeDeposit();
    case PaymentType::installment: return texts.bookingPaymentTypeInstallment();
    case PaymentType::finalPayment: return texts.bookingPaymentTypeFinal();
    case PaymentType::refund: return texts.bookingPaymentTypeRefund();
    case PaymentType::unknown: break;
    }
    return UnknownValueLabels::unknownLabel(kit, unknownName);
}

QString BookingMoneyLabels::paymentStatus(const AppLocalizations &texts, const VelmoraKitLocalizations &kit,
                                          PaymentStatus status, const std::optional<QString> &unknownName)
{
    switch (status) {
    case PaymentStatus::unpaid: return texts.bookingPaymentStatusUnpaid();
    case PaymentStatus::depositPaid: return texts.bookingPaymentStatusDepositPaid();
    case PaymentStatus::partiallyPaid: return texts.bookingPaymentStatusPartlyPaid();
    case PaymentStatus::paid: return texts.bookingPaymentStatusPaid();
    case PaymentStatus::overdue: return texts.bookingPaymentStatusOverdue();
    case PaymentStatus::refunded: return texts.bookingPaymentStatusRefunded();
    case PaymentStatus::partiallyRefunded: return texts.bookingPaymentStatusPartlyRefunded();
    case PaymentStatus::unknown: break;
    }
    return UnknownValueLabels::unknownLabel(kit, unknownName);
}

AppTone BookingMoneyLabels::paymentStatusTone(PaymentStatus status)
{
    // Paid, partly paid and overdue have the same tones as in installmentTone(). Change them in
    // both places, or a booking and its instalments will show the same state in different colours.
    // Full and partial refunds share the warning tone, and only their labels differ.
    switch (status) {
    case PaymentStatus::depositPaid: return AppTone::info;
    case PaymentStatus::partiallyPaid: return AppTone::accent;
    case PaymentStatus::paid: return AppTone::success;
    case PaymentStatus::overdue: return AppTone::error;
    case PaymentStatus::refunded:
    case PaymentStatus::partiallyRefunded: return AppTone::warning;
    case PaymentStatus::unpaid:
    case PaymentStatus::unknown: break;
    }
    return AppTone::neutral;
}

} // namespace velmora
