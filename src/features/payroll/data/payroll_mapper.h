#pragma once

#include "features/payroll/data/payroll_models.h"
#include "network/api_client.h"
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
    // The list query, keys in this order: "staff_id", "venue_id", "status" (the wire positions of
    // the statuses, sorted and joined by ","), "date_from" and "date_to" (YYYY-MM-DD),
    // "starts_in_range" (true, only when asked), "search" (trimmed). A part the filter leaves open
    // is null, which the API client does not send.
    ApiQuery filterToQuery(const PayslipFilter &filter) const;
    // Each amount as Money in `currency` (major units times ten to its decimals, rounded); the
    // count kept.
    PayrollTotals totalsToDomain(const PayrollTotalsModel &model, const Currency &currency) const;
    // "YYYY-MM" of the month of `month` (the year in four digits).
    static QString monthToWire(QDate month);
    // The slips as `summaryToDomain` in `currency`; the skipped members as they came.
    GeneratedPayslips generatedToDomain(const GeneratedPayslipsModel &model, const Currency &currency) const;
    // The report's overall totals and every row's totals as `totalsToDomain` in `currency`; the
    // days and the rows' order kept.
    PayrollReport reportToDomain(const PayrollReportModel &model, const Currency &currency) const;
};

} // namespace velmora
