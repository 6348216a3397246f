#pragma once

// Schedules, time off, pay records and adjustments between their wire forms and the domain
// records, and the bodies and queries of their requests. Stateless: money comes in the currency
// each call is given.

#include "features/staff/data/staff_pay_models.h"
#include "features/staff/domain/staff_pay.h"
#include "network/api_client.h"

#include <QJsonObject>

namespace velmora {

struct StaffPayMapper {
    // A working item with both times becomes that weekday's hours (a later item for the same day
    // replaces an earlier one); a working item missing a time is an off day. A malformed time fails
    // the whole read with "Expected a working day’s times as HH:mm.".
    WorkSchedule scheduleToDomain(const StaffScheduleModel &model) const;
    // {"days": seven days, wire day 0 (Sunday) to 6}: an off day {day, is_working false}, a working
    // day also with "start_time" and "end_time" as "HH:mm".
    QJsonObject scheduleToJson(const WorkSchedule &schedule) const;

    // "staff_id", "venue_id", "type" (the sorted positions joined by ","; left out when no type),
    // "date_from", "date_to"; absent entries are dropped by the API client.
    ApiQuery timeOffFilterToQuery(const TimeOffFilter &filter) const;
    // {"date_from": from, "date_to": to} as YYYY-MM-DD, both inclusive; no "date_to" when there is no
    // last day. One query for a member's own time off and for the bonus and deduction lists.
    ApiQuery daysToQuery(QDate from, std::optional<QDate> to = std::nullopt) const;
    TimeOff timeOffToDomain(const TimeOffModel &model) const;
    // A create: "staff_id", "type" (when given and sendable), "start_date", "end_date", "note"
    // (trimmed, only when not empty). An update: no "staff_id", and "note" always ("" clears it).
    QJsonObject timeOffToJson(const TimeOffInput &input, bool update = false) const;

    Compensation compensationToDomain(const CompensationModel &model, const Currency &currency) const;
    CompensationHistory historyToDomain(const StaffCompensationModel &model, const Currency &currency) const;
    // "effective_from", "pay_type" (when given), "rate", "commission_pct" (percent), "allowances",
    // "bonus_target", "bonus_amount" (each when given), "note" (trimmed, when not empty).
    QJsonObject compensationToJson(const CompensationInput &input) const;

    template <typename Type>
    PayAdjustment<Type> adjustmentToDomain(const AdjustmentModel<Type> &model, const Currency &currency) const
    {
        PayAdjustment<Type> adjustment;
        adjustment.id = model.id;
        adjustment.staffId = model.staffId;
        adjustment.type = model.type;
        adjustment.typeName = model.typeName;
        adjustment.amount = WireValues::priceFromMajor(model.amount, "amount", currency);
        adjustment.date = model.date;
        adjustment.note = model.note;
        adjustment.payslipId = model.payslipId;
        adjustment.payslipNumber = model.payslipNumber;
        adjustment.recordedBy = model.recordedByName;
        return adjustment;
    }
    // Each item in list order, the page meta kept; the total and count from the summary.
    template <typename Type>
    AdjustmentPage<Type> adjustmentPageToDomain(const QList<AdjustmentModel<Type>> &items, const PageMeta &meta,
                                                const AdjustmentSummaryModel &summary, const Currency &currency) const
    {
        AdjustmentPage<Type> page;
        page.page.meta = meta;
        page.page.items.reserve(items.size());
        for (const AdjustmentModel<Type> &item : items)
            page.page.items.append(adjustmentToDomain(item, currency));
        page.total = WireValues::priceFromMajor(summary.total, "total", currency);
        page.count = summary.count;
        return page;
    }
    // "type" (its position, when given and sendable), "amount", "date", "note" (trimmed, when not empty).
    template <typename Type>
    QJsonObject adjustmentToJson(const PayAdjustmentInput<Type> &input, const WireEnum<Type> &types) const
    {
        QJsonObject body;
        if (input.type && types.canSend(*input.type))
            body.insert(QStringLiteral("type"), types.toWire(*input.type));
        writeAdjustmentRest(body, input.amount, input.date, input.note);
        return body;
    }

private:
    static void writeAdjustmentRest(QJsonObject &body, const Money &amount, QDate date, const QString &note);
};

} // namespace velmora
