#pragma once

#include "features/payroll/data/payroll_models.h"
#include "network/wire_zone.h"

#include <QJsonObject>

namespace velmora {

// Pay slip wire models to records, and the payment body back; no state. Amounts travel in major
// units and become Money in the organization's currency; instants are held in local time.
class PayrollMapper {
public:
    // The whole slip: the summary as `summaryToDomain`, each line's amount (rate and base when
    // given) as Money and its percent as a Rate, each payment's amount as Money.
    Payslip toDomain(const PayslipModel &model, const Currency &currency) const;
    // The five amounts as Money; the staff id and venue id kept, the creation time not.
    PayslipSummary summaryToDomain(const PayslipSummaryModel &model, const Currency &currency) const;
    // The body of a payment, keys in this order: "amount" (major units), "payment_method" (a
    // number when the id is an integer; left out without a method), "paid_at" (the time on the
    // organization's clock, `zone`, as a UTC instant), "paid_to", "reference" and "note" (trimmed,
    // left out when empty), "record_as_expense" (always), "media_ids" (the receipts' ids in order,
    // left out without receipts).
    QJsonObject paymentToJson(const PayslipPaymentInput &input, const WireZone &zone) const;
};

} // namespace velmora
