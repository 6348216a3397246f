/*
 * Reads payroll JSON into plain wire models, leaving amounts as numbers in major units for the
 * mapper to turn into money. The enum tables come first, and the readers use them to translate
 * statuses, actions and line kinds. Larger models are put together from smaller ones: a slip from
 * its summary, lines and payments, and a report from repeated totals. Fields that may be missing
 * go through the "OrNull" readers and end up as empty optionals.
 */
#include "features/payroll/data/payroll_models.h"

#include "features/staff/data/staff_pay_models.h"
#include "network/json_read.h"
#include "network/wire_values.h"
#include "network/data_exception.h"

#include <QRegularExpression>

namespace velmora {

// Names and values pair up by position, so the third name, "partiallyPaid", belongs to the third
// value. The last name, "unknown", has no partner in the value list and stands for the fallback
// given after it. Since statuses travel as positions, a new one has to take the same place in both
// lists, and reordering them would change what existing numbers mean. The table is built once, on
// the first call.
const WireEnum<PayslipStatus> &payslipStatusWire()
{
    static const WireEnum<PayslipStatus> table(
        QStringLiteral("PayslipStatus"), QStringLiteral("PayslipStatus"),
        {QStringLiteral("draft"), QStringLiteral("approved"), QStringLiteral("partiallyPaid"), QStringLiteral("paid"),
         QStringLiteral("cancelled"), QStringLiteral("unknown")},
        {PayslipStatus::draft, PayslipStatus::approved, PayslipStatus::partiallyPaid, PayslipStatus::paid,
         PayslipStatus::cancelled},
        PayslipStatus::unknown);
    return table;
}

// Unlike the status and line kind tables, this one has neither an "unknown" name nor a fallback
// value: five names stand against five actions.
const WireEnum<PayslipAction> &payslipActionWire()
{
    static const WireEnum<PayslipAction> table(
        QStringLiteral("PayslipAction"), QStringLiteral("PayslipAction"),
        {QStringLiteral("edit"), QStringLiteral("approve"), QStringLiteral("cancel"), QStringLiteral("recordPayment"),
         QStringLiteral("voidPayment")},
        {PayslipAction::edit, PayslipAction::approve, PayslipAction::cancel, PayslipAction::recordPayment,
         PayslipAction::voidPayment});
    return table;
}

// Built like the status table: six kinds paired by position, then "unknown" as the fallback. Keep
// both lists in step when adding a kind.
const WireEnum<PayslipLineKind> &payslipLineKindWire()
{
    static const WireEnum<PayslipLineKind> table(
        QStringLiteral("PayslipLineKind"), QStringLiteral("PayslipLineKind"),
        {QStringLiteral("base"), QStringLiteral("commission"), QStringLiteral("allowances"),
         QStringLiteral("productivityBonus"), QStringLiteral("bonus"), QStringLiteral("deduction"),
         QStringLiteral("unknown")},
        {PayslipLineKind::base, PayslipLineKind::commission, PayslipLineKind::allowances,
         PayslipLineKind::productivityBonus, PayslipLineKind::bonus, PayslipLineKind::deduction},
        PayslipLineKind::unknown);
    return table;
}

PayslipSummaryModel PayslipSummaryModel::fromJson(const QJsonObject &json)
{
    PayslipSummaryModel model;
    model.id = JsonRead::str(json, "id");
    model.number = JsonRead::str(json, "number");
    model.staffId = JsonRead::str(json, "staff_id");
    model.staffName = JsonRead::str(json, "staff_name");
    model.position = JsonRead::lookup(json, "position");
    model.venueId = JsonRead::strOrNull(json, "venue_id");
    model.venueName = JsonRead::strOrNull(json, "venue_name");
    model.periodStart = WireValues::date(json, "period_start");
    model.periodEnd = WireValues::date(json, "period_end");
    // The status and its name are read from the same key with the same table, so the two readings
    // cannot disagree on which statuses are known.
    model.status = JsonRead::wire(json, "status", payslipStatusWire());
    model.statusName = JsonRead::unknownName(json, "status", payslipStatusWire());
    model.isLive = JsonRead::boolean(json, "is_live");
    model.gross = JsonRead::number(json, "gross");
    model.deductions = JsonRead::number(json, "deductions");
    model.net = JsonRead::number(json, "net");
    model.paid = JsonRead::number(json, "paid");
    model.outstanding = JsonRead::number(json, "outstanding");
    // A slip that has had no payment has neither a last payment time nor a name, so both are
    // optional; the creation time is always expected.
    model.lastPaidAt = JsonRead::dateTimeOrNull(json, "last_paid_at");
    model.lastPaidByName = JsonRead::strOrNull(json, "last_paid_by_name");
    model.createdAt = JsonRead::dateTime(json, "created_at");
    return model;
}

PayslipLineModel PayslipLineModel::fromJson(const QJsonObject &json)
{
    PayslipLineModel model;
    model.kind = JsonRead::wire(json, "kind", payslipLineKindWire());
    model.label = JsonRead::str(json, "label");
    // Which of these four are present depends on the line: one may have a quantity and a rate,
    // another a base and a percent, and a third none of them. The amount is always read as sent
    // and never calculated from them.
    model.quantity = JsonRead::numberOrNull(json, "quantity");
    model.rate = JsonRead::numberOrNull(json, "rate");
    model.base = JsonRead::numberOrNull(json, "base");
    model.ratePct = JsonRead::numberOrNull(json, "rate_pct");
    model.amount = JsonRead::number(json, "amount");
    model.date = WireValues::dateOrNull(json, "date");
    model.referenceId = JsonRead::strOrNull(json, "reference_id");
    model.note = JsonRead::strOrNull(json, "note");
    return model;
}

PayslipPaymentModel PayslipPaymentModel::fromJson(const QJsonObject &json)
{
    PayslipPaymentModel model;
    model.id = JsonRead::str(json, "id");
    model.amount = JsonRead::number(json, "amount");
    model.paymentMethod = JsonRead::lookup(json, "payment_method");
    // `paid_at` is when the money was handed over and `recorded_at` when the payment was entered;
    // the two may differ.
    model.paidAt = JsonRead::dateTime(json, "paid_at");
    model.paidByName = JsonRead::strOrNull(json, "paid_by_name");
    model.paidTo = JsonRead::strOrNull(json, "paid_to");
    model.reference = JsonRead::strOrNull(json, "reference");
    model.note = JsonRead::strOrNull(json, "note");
    model.expenseId = JsonRead::strOrNull(json, "expense_id");
    model.recordedAt = JsonRead::dateTime(json, "recorded_at");
    // The three voiding fields are optional because a payment that still stands has none of them.
    model.voidedAt = JsonRead::dateTimeOrNull(json, "voided_at");
    model.voidedByName = JsonRead::strOrNull(json, "voided_by_name");
    model.voidReason = JsonRead::strOrNull(json, "void_reason");
    model.receipts = WireValues::media(json, "receipts");
    return model;
}

PayslipModel PayslipModel::fromJson(const QJsonObject &json)
{
    PayslipModel model;
    // The summary's fields lie at the top level of the slip, not in an object of their own, so the
    // same JSON is passed on whole.
    model.summary = PayslipSummaryModel::fromJson(json);
    model.payType = JsonRead::wireIfKnown(json, "pay_type", payTypeWire());
    // Lines, and the payments below, are appended in the order the array gives them, and the
    // mapper keeps that order.
    JsonRead::forEachObject(json, "lines",
                            [&model](const QJsonObject &item) { model.lines.append(PayslipLineModel::fromJson(item)); });
    model.note = JsonRead::strOrNull(json, "note");
    JsonRead::forEachObject(json, "payments", [&model](const QJsonObject &item) {
        model.payments.append(PayslipPaymentModel::fromJson(item));
    });
    model.allowedActions = JsonRead::wireList(json, "allowed_actions", payslipActionWire());
    model.createdByName = JsonRead::strOrNull(json, "created_by_name");
    model.approvedByName = JsonRead::strOrNull(json, "approved_by_name");
    model.approvedAt = JsonRead::dateTimeOrNull(json, "approved_at");
    model.cancelledByName = JsonRead::strOrNull(json, "cancelled_by_name");
    model.cancelledAt = JsonRead::dateTimeOrNull(json, "cancelled_at");
    model.cancelReason = JsonRead::strOrNull(json, "cancel_reason");
    return model;
}

PayrollTotalsModel PayrollTotalsModel::fromJson(const QJsonObject &json)
{
    PayrollTotalsModel model;
    model.gross = JsonRead::number(json, "gross");
    model.deductions = JsonRead::number(json, "deductions");
    model.net = JsonRead::number(json, "net");
    model.paid = JsonRead::number(json, "paid");
    model.outstanding = JsonRead::number(json, "outstanding");
    // The number of slips may come under "slips" or "count", and "slips" wins: {"slips": 4,
    // "count": 9} gives 4 and {"count": 9} gives 9. The test is on presence, not on the value, so
    // "slips": 0 gives 0 without looking at "count".
    const std::optional<int> slips = JsonRead::countOrNull(json, "slips");
    model.slips = slips ? *slips : JsonRead::count(json, "count");
    return model;
}

// Maps the wire number by hand; anything besides 0 and 1, such as 7 or a negative number, becomes
// unknown instead of raising.
PayslipSkipReason payslipSkipReasonOf(qint64 position)
{
    switch (position) {
    case 0: return PayslipSkipReason::noPay;
    case 1: return PayslipSkipReason::hasPayslip;
    default: return PayslipSkipReason::unknown;
    }
}

GeneratedPayslipsModel GeneratedPayslipsModel::fromJson(const QJsonObject &json)
{
    GeneratedPayslipsModel model;
    JsonRead::forEachObject(json, "payslips", [&model](const QJsonObject &item) {
        model.payslips.append(PayslipSummaryModel::fromJson(item));
    });
    // A member who got no slip is listed with the reason, in an array separate from the created
    // slips.
    JsonRead::forEachObject(json, "skipped", [&model](const QJsonObject &item) {
        SkippedPayslipMember member;
        member.staffId = JsonRead::str(item, "staff_id");
        member.staffName = JsonRead::str(item, "staff_name");
        const QJsonObject reason = JsonRead::object(item, "reason");
        member.reason = payslipSkipReasonOf(JsonRead::integer(reason, "id"));
        // The server's own wording is kept only for a reason the code cannot name. With id 1 the
        // reason is `hasPayslip` and the name is ignored; with id 5 it is unknown and the name is
        // all there is to show.
        if (member.reason == PayslipSkipReason::unknown)
            member.reasonName = JsonRead::strOrNull(reason, "name");
        model.skipped.append(member);
    });
    return model;
}

namespace {

// The first day of the month of a text of exactly four digits, a hyphen and two digits.
QDate payrollReportMonthOf(const QJsonObject &json)
{
    const QJsonValue value = JsonRead::value(json, "month");
    const QString text = JsonRead::strValue(value, "month");
    // Static, so the pattern is compiled once and not again for every row.
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}$"));
    if (!shape.match(text).hasMatch())
        throw ContractException(QStringLiteral("Expected a month as YYYY-MM, got \"%1\".").arg(text));
    // The shape is already checked, so both cuts hold digits only: "2025-03" gives 2025 from the
    // first four characters and 3 from the two after the hyphen, hence 1 March 2025.
    return QDate(text.left(4).toInt(), text.mid(5, 2).toInt(), 1);
}

} // namespace

// The overall figures sit in their own "summary" object, whereas a row carries its totals beside
// its key, which is why the rows below pass the whole item to the totals reader.
PayrollReportModel PayrollReportModel::fromJson(const QJsonObject &json)
{
    PayrollReportModel model;
    model.from = WireValues::date(json, "date_from");
    model.to = WireValues::date(json, "date_to");
    model.summary = PayrollTotalsModel::fromJson(JsonRead::object(json, "summary"));
    JsonRead::forEachObject(json, "months", [&model](const QJsonObject &item) {
        // Read before the append, so a malformed month raises before its row is added.
        const QDate month = payrollReportMonthOf(item);
        model.months.append({month, PayrollTotalsModel::fromJson(item)});
    });
    JsonRead::forEachObject(json, "venues", [&model](const QJsonObject &item) {
        Venue venue;
        // Id and name are both optional, so a row for pay that belongs to no venue can still be
        // read.
        venue.venueId = JsonRead::strOrNull(item, "venue_id");
        venue.venueName = JsonRead::strOrNull(item, "venue_name");
        venue.totals = PayrollTotalsModel::fromJson(item);
        model.venues.append(venue);
    });
    JsonRead::forEachObject(json, "positions", [&model](const QJsonObject &item) {
        const Lookup position = JsonRead::lookup(item, "position");
        model.positions.append({position, PayrollTotalsModel::fromJson(item)});
    });
    return model;
}

} // namespace velmora
