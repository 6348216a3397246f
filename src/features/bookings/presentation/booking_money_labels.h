#pragma once

// The labels and tones of a booking's money: installment statuses (the plan card, the payments
// views), payment types (payment rows, receipts) and a booking's payment status (cards, badges).
// A value the client does not know shows the server's name (the kit's unknown-value label) with
// the neutral tone.

#include "features/bookings/domain/booking.h"
#include "kit/design_system/app_tone.h"

#include <QString>

#include <optional>

namespace velmora {

class AppLocalizations;
class VelmoraKitLocalizations;

struct BookingMoneyLabels {
    static QString installmentStatus(const AppLocalizations &texts, const VelmoraKitLocalizations &kit,
                                     InstallmentStatus status, const std::optional<QString> &unknownName = std::nullopt);
    static AppTone installmentTone(InstallmentStatus status);

    static QString paymentType(const AppLocalizations &texts, const VelmoraKitLocalizations &kit, PaymentType type,
                               const std::optional<QString> &unknownName = std::nullopt);

    static QString paymentStatus(const AppLocalizations &texts, const VelmoraKitLocalizations &kit,
                                 PaymentStatus status, const std::optional<QString> &unknownName = std::nullopt);
    static AppTone paymentStatusTone(PaymentStatus status);
};

} // namespace velmora
