/*
 * Converts pay slip wire models into domain records, and payment input and list filters into what
 * the API takes. The summary conversion is the common base: the whole slip and the generated slips
 * both go through it, as the report's overall figures and rows all go through the totals
 * conversion. The caller supplies the currency, and one call uses it for every amount, so it must
 * be the currency the figures were sent in. Amounts are converted one by one as received; none is
 * calculated from the others.
 */
#include "features/payroll/data/payroll_mapper.h"

#include "network/data_exception.h"
#include "network/wire_values.h"

#include <QJsonArray>

namespace velmora {

namespace {

// The instant stays the same and only its representation changes. An absent time stays absent,
// which is how an unpaid or unapproved slip is told apart.
std::optional<QDateTime> payslipLocalTime(const std::optional<QDateTime> &instant)
{
    return instant ? std::optional<QDateTime>(instant->toLocalTime()) : std::nullopt;
}

// An absent amount stays absent instead of turning into zero money, so "no rate" and "a rate of 0"
// remain different.
std::optional<Money> payslipMoneyOrNone(const std::optional<double> &major, QAnyStringView key,
                                        const Currency &currency)
{
    return major ? std::optional<Money>(WireValues::moneyFromMajor(*major, key, currency)) : std::nullopt;
}

// Leaves the key out instead of sending an empty text: " 12A " is sent as "12A", and three spaces
// add nothing.
void putPayslipText(QJsonObject &body, const QString &key, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty())
        body.insert(key, trimmed);
}

} // namespace

// Net and outstanding are taken as sent, not worked out from gross, deductions and paid, so
// rounding here cannot make them differ from the server's own figures by a recalculation.
PayslipSummary PayrollMapper::summaryToDomain(const PayslipSummaryModel &model, const Currency &currency) const
{
    PayslipSummary summary;
    summary.id = model.id;
    summary.number = model.number;
    summary.staffId = model.staffId;
    summary.staffName = model.staffName;
    summary.position = model.position;
    summary.venueId = model.venueId;
    summary.venueName = model.venueName;
    summary.periodStart = model.periodStart;
    summary.periodEnd = model.periodEnd;
    summary.status = model.status;
    summary.statusName = model.statusName;
    summary.live = model.isLive;
    summary.gross = WireValues::moneyFromMajor(model.gross, u"gross", currency);
    summary.deductions = WireValues::moneyFromMajor(model.deductions, u"deductions", currency);
    summary.net = WireValues::moneyFromMajor(model.net, u"net", currency);
    summary.paid = WireValues::moneyFromMajor(model.paid, u"paid", currency);
    summary.outstanding = WireValues::moneyFromMajor(model.outstanding, u"outstanding", currency);
    summary.lastPaidAt = payslipLocalTime(model.lastPaidAt);
    summary.lastPaidBy = model.lastPaidByName;
    return summary;
}

Payslip PayrollMapper::toDomain(const PayslipModel &model, const Currency &currency) const
{
    Payslip payslip;
    payslip.summary = summaryToDomain(model.summary, currency);
    payslip.payType = model.payType;
    payslip.lines.reserve(model.lines.size());
    // Lines keep their order. The wire line's reference id has no counterpart in the record and is
    // dropped here.
    for (const PayslipLineModel &line : model.lines) {
        PayslipLine mapped;
        mapped.kind = line.kind;
        mapped.label = line.label;
        mapped.quantity = line.quantity;
        mapped.rate = payslipMoneyOrNone(line.rate, u"rate", currency);
        mapped.base = payslipMoneyOrNone(line.base, u"base", currency);
        // The percent is set only when the wire gives one; otherwise it keeps the value a new line
        // starts with.
        if (line.ratePct)
            mapped.ratePercent = WireValues::percentFromNumber(*line.ratePct, u"rate_pct");
        mapped.amount = WireValues::moneyFromMajor(line.amount, u"amount", currency);
        mapped.date = line.date;
        mapped.note = line.note;
        payslip.lines.append(mapped);
    }
    payslip.note = model.note;
    payslip.payments.reserve(model.payments.size());
    // Voided payments are mapped along with the rest and keep their amount, so code that adds up
    // this list has to look at `voidedAt`. The time a payment was recorded is not carried over;
    // `paidAt` is the time it was made.
    for (const PayslipPaymentModel &payment : model.payments) {
        PayslipPayment mapped;
        mapped.id = payment.id;
        mapped.amount = WireValues::moneyFromMajor(payment.amount, u"amount", currency);
        mapped.paymentMethod = payment.paymentMethod;
        mapped.paidAt = payment.paidAt.toLocalTime();
        mapped.paidBy = payment.paidByName;
        mapped.paidTo = payment.paidTo;
        mapped.reference = payment.reference;
        mapped.note = payment.note;
        mapped.expenseId = payment.expenseId;
        mapped.voidedAt = payslipLocalTime(payment.voidedAt);
        mapped.voidedBy = payment.voidedByName;
        mapped.voidReason = payment.voidReason;
        mapped.receipts = payment.receipts;
        payslip.payments.append(mapped);
    }
    // Becoming a set drops repeats and order, leaving a plain test of whether an action is
    // allowed.
    payslip.allowedActions = QSet<PayslipAction>(model.allowedActions.cbegin(), model.allowedActions.cend());
    payslip.createdBy = model.createdByName;
    payslip.approvedBy = model.approvedByName;
    payslip.approvedAt = payslipLocalTime(model.approvedAt);
    payslip.cancelledBy = model.cancelledByName;
    payslip.cancelledAt = payslipLocalTime(model.cancelledAt);
    payslip.cancelReason = model.cancelReason;
    return payslip;
}

QJsonObject PayrollMapper::paymentToJson(const PayslipPaymentInput &input, const WireZone &zone) const
{
    // Checked before the body is begun, so a payment without a usable time raises and never yields
    // a partial body.
    if (!input.paidAt.isValid())
        throw ContractException(QStringLiteral("A pay slip payment's time is missing."));
    QJsonObject body{{QStringLiteral("amount"), WireValues::moneyToWire(input.amount)}};
    // An unset method and a blank one are treated alike. The id is trimmed before conversion too,
    // so " 3 " is sent as the number 3.
    if (input.paymentMethodId && !input.paymentMethodId->trimmed().isEmpty())
        body.insert(QStringLiteral("payment_method"), WireValues::lookupToWire(input.paymentMethodId->trimmed()));
    body.insert(QStringLiteral("paid_at"), zone.toWire(input.paidAt));
    putPayslipText(body, QStringLiteral("paid_to"), input.paidTo);
    putPayslipText(body, QStringLiteral("reference"), input.reference);
    putPayslipText(body, QStringLiteral("note"), input.note);
    body.insert(QStringLiteral("record_as_expense"), input.recordAsExpense);
    // Only the ids travel in this body, so each receipt must already have the id the server knows
    // it by.
    if (!input.receipts.isEmpty()) {
        QJsonArray ids;
        for (const MediaItem &receipt : input.receipts)
            ids.append(receipt.id);
        body.insert(QStringLiteral("media_ids"), ids);
    }
    return body;
}

ApiQuery PayrollMapper::filterToQuery(const PayslipFilter &filter) const
{
    const auto text = [](const std::optional<QString> &value) { return value ? QVariant(*value) : QVariant(); };
    // An unset day and an invalid one both become a null value, leaving that end of the range
    // open; 5 March 2025 becomes "2025-03-05".
    const auto day = [](const std::optional<QDate> &value) {
        return value && value->isValid() ? QVariant(value->toString(Qt::ISODate)) : QVariant();
    };
    // A QSet has no fixed order, but the wire text is sorted, so the same choice of statuses gives
    // the same query each time. No statuses give an empty text, sent below as null: no status
    // filter at all.
    const QString statuses = payslipStatusWire().toWireSet(QList<PayslipStatus>(filter.statuses.cbegin(), filter.statuses.cend()));
    const QString search = filter.search.value_or(QString()).trimmed();
    return ApiQuery{
        {QStringLiteral("staff_id"), text(filter.staffId)},
        {QStringLiteral("venue_id"), text(filter.venueId)},
        {QStringLiteral("status"), statuses.isEmpty() ? QVariant() : QVariant(statuses)},
        {QStringLiteral("date_from"), day(filter.from)},
        {QStringLiteral("date_to"), day(filter.to)},
        {QStringLiteral("starts_in_range"), filter.startingInRange ? QVariant(true) : QVariant()},
        {QStringLiteral("search"), search.isEmpty() ? QVariant() : QVariant(search)},
    };
}

PayrollTotals PayrollMapper::totalsToDomain(const PayrollTotalsModel &model, const Currency &currency) const
{
    PayrollTotals totals;
    totals.gross = WireValues::moneyFromMajor(model.gross, u"gross", currency);
    totals.deductions = WireValues::moneyFromMajor(model.deductions, u"deductions", currency);
    totals.net = WireValues::moneyFromMajor(model.net, u"net", currency);
    totals.paid = WireValues::moneyFromMajor(model.paid, u"paid", currency);
    totals.outstanding = WireValues::moneyFromMajor(model.outstanding, u"outstanding", currency);
    totals.slips = model.slips;
    return totals;
}

QString PayrollMapper::monthToWire(QDate month)
{
    // Zeros pad the year to four digits and the month to two, so any day of March 2025 gives
    // "2025-03". An invalid date has year 0 and month 0 in Qt and would give "0000-00", so callers
    // must pass a valid one.
    return QStringLiteral("%1-%2").arg(month.year(), 4, 10, QLatin1Char('0')).arg(month.month(), 2, 10, QLatin1Char('0'));
}

GeneratedPayslips PayrollMapper::generatedToDomain(const GeneratedPayslipsModel &model, const Currency &currency) const
{
    GeneratedPayslips generated;
    generated.payslips.reserve(model.payslips.size());
    for (const PayslipSummaryModel &slip : model.payslips)
        generated.payslips.append(summaryToDomain(slip, currency));
    // Skipped members have no amounts, so they need no currency and are copied unchanged.
    generated.skipped = model.skipped;
    return generated;
}

PayrollReport PayrollMapper::reportToDomain(const PayrollReportModel &model, const Currency &currency) const
{
    PayrollReport report;
    report.from = model.from;
    report.to = model.to;
    // The overall totals come from the report's own summary and are not added up from the rows
    // below.
    report.totals = totalsToDomain(model.summary, currency);
    for (const PayrollReportModel::Month &month : model.months)
        report.months.append({month.month, totalsToDomain(month.totals, currency)});
    // The braces fill members by position: here the totals come first, then the id and the name,
    // while months and positions put their key before the totals. Reordering a record's members
    // means changing these lines too.
    for (const PayrollReportModel::Venue &venue : model.venues)
        report.venues.append({totalsToDomain(venue.totals, currency), venue.venueId, venue.venueName});
    for (const PayrollReportModel::Position &position : model.positions)
        report.positions.append({position.position, totalsToDomain(position.totals, currency)});
    return report;
}

} // namespace velmora
