/*
 * Reads the backend's pay and schedule objects into plain structs and holds the tables that number
 * their enum types. Each reader takes its keys one by one, so a required value that cannot be read
 * stops the whole object, while nullable ones stay unset. Times of day and amounts are left raw
 * for the mapper, and moments are shifted to local time here. The same tables serve the mapper
 * when it writes requests.
 */
#include "features/staff/data/staff_pay_models.h"

#include "core/day_of_week.h"

namespace velmora {

// The place in the value list is the wire number, so a new type belongs after `other`; put in the
// middle, it would renumber those behind it. The name list is one longer, since its last name
// belongs to the fallback, which is passed separately.
const WireEnum<TimeOffType> &timeOffTypeWire()
{
    // Built on the first call and kept until the program ends, so references and pointers to it
    // stay valid, even across a suspended coroutine.
    static const WireEnum<TimeOffType> table(
        QStringLiteral("TimeOffType"), QStringLiteral("TimeOffType"),
        {QStringLiteral("annual"), QStringLiteral("sick"), QStringLiteral("emergency"), QStringLiteral("unpaid"),
         QStringLiteral("other"), QStringLiteral("unknown")},
        {TimeOffType::annual, TimeOffType::sick, TimeOffType::emergency, TimeOffType::unpaid, TimeOffType::other},
        TimeOffType::unknown);
    return table;
}

const WireEnum<PayType> &payTypeWire()
{
    // Names and values must stay in step: perEvent is the fourth in both lists and so has position
    // 3.
    static const WireEnum<PayType> table(
        QStringLiteral("PayType"), QStringLiteral("PayType"),
        {QStringLiteral("monthly"), QStringLiteral("daily"), QStringLiteral("hourly"), QStringLiteral("perEvent"),
         QStringLiteral("unknown")},
        {PayType::monthly, PayType::daily, PayType::hourly, PayType::perEvent}, PayType::unknown);
    return table;
}

const WireEnum<BonusType> &bonusTypeWire()
{
    // Numbered apart from the deduction types: position 1 is attendance here but late there, so an
    // item has to be read with the table of its own kind.
    static const WireEnum<BonusType> table(
        QStringLiteral("BonusType"), QStringLiteral("BonusType"),
        {QStringLiteral("performance"), QStringLiteral("attendance"), QStringLiteral("achievement"),
         QStringLiteral("overtime"), QStringLiteral("other"), QStringLiteral("unknown")},
        {BonusType::performance, BonusType::attendance, BonusType::achievement, BonusType::overtime, BonusType::other},
        BonusType::unknown);
    return table;
}

const WireEnum<DeductionType> &deductionTypeWire()
{
    static const WireEnum<DeductionType> table(
        QStringLiteral("DeductionType"), QStringLiteral("DeductionType"),
        {QStringLiteral("absence"), QStringLiteral("late"), QStringLiteral("damage"), QStringLiteral("advance"),
         QStringLiteral("other"), QStringLiteral("unknown")},
        {DeductionType::absence, DeductionType::late, DeductionType::damage, DeductionType::advance,
         DeductionType::other},
        DeductionType::unknown);
    return table;
}

// The day is judged first, and an item with an unusable day is dropped before its other keys are
// looked at. Wire day 0 becomes weekday 7 and wire day 6 stays 6, while a 7 gives none.
std::optional<WorkDayModel> WorkDayModel::fromJson(const QJsonObject &json)
{
    const std::optional<int> weekday = DayOfWeek::weekdayOf(JsonRead::lookupNumber(json, "day"));
    if (!weekday)
        return std::nullopt;
    WorkDayModel model;
    model.weekday = *weekday;
    model.isWorking = JsonRead::boolean(json, "is_working");
    // An off day's times are not looked at, so whatever stands there cannot fail the read. On a
    // working day either may be null, and the mapper then treats the day as off.
    if (model.isWorking) {
        model.startTime = JsonRead::strOrNull(json, "start_time");
        model.endTime = JsonRead::strOrNull(json, "end_time");
    }
    return model;
}

StaffScheduleModel StaffScheduleModel::fromJson(const QJsonObject &json)
{
    StaffScheduleModel model;
    model.isSet = JsonRead::boolean(json, "is_set");
    // Items keep their order and duplicates of a day are kept too; the mapper relies on that order
    // to let the later one win.
    JsonRead::forEachObject(json, "days", [&model](const QJsonObject &item) {
        if (std::optional<WorkDayModel> day = WorkDayModel::fromJson(item))
            model.days.append(std::move(*day));
    });
    model.updatedByName = JsonRead::strOrNull(json, "updated_by_name");
    if (const std::optional<QDateTime> at = JsonRead::dateTimeOrNull(json, "updated_at"))
        model.updatedAt = at->toLocalTime();
    return model;
}

TimeOffModel TimeOffModel::fromJson(const QJsonObject &json)
{
    TimeOffModel model;
    model.id = JsonRead::str(json, "id");
    model.staffId = JsonRead::str(json, "staff_id");
    model.staffName = JsonRead::strOrNull(json, "staff_name").value_or(QString());
    // The "type" key is read twice against the same table, once for the enum value and once for
    // the name that goes with it; both calls must be given the same table.
    model.type = JsonRead::wire(json, "type", timeOffTypeWire());
    model.typeName = JsonRead::unknownName(json, "type", timeOffTypeWire());
    // Plain calendar days get no zone conversion, which could move them to a neighbouring day. The
    // creation moment below is a point in time and is converted.
    model.startDate = WireValues::date(json, "start_date");
    model.endDate = WireValues::date(json, "end_date");
    model.note = JsonRead::strOrNull(json, "note");
    model.recordedByName = JsonRead::strOrNull(json, "recorded_by_name");
    model.createdAt = JsonRead::dateTime(json, "created_at").toLocalTime();
    return model;
}

// Allowances must be present as a number, whereas the bonus target and amount may be null. The
// commission is in percent, so 12.5 stands for 12.5 percent and not for a fraction.
CompensationModel CompensationModel::fromJson(const QJsonObject &json)
{
    CompensationModel model;
    model.id = JsonRead::str(json, "id");
    model.staffId = JsonRead::str(json, "staff_id");
    model.effectiveFrom = WireValues::date(json, "effective_from");
    model.payType = JsonRead::wire(json, "pay_type", payTypeWire());
    model.payTypeName = JsonRead::unknownName(json, "pay_type", payTypeWire());
    model.rate = JsonRead::number(json, "rate");
    model.commissionPct = JsonRead::number(json, "commission_pct");
    model.allowances = JsonRead::number(json, "allowances");
    model.bonusTarget = JsonRead::numberOrNull(json, "bonus_target");
    model.bonusAmount = JsonRead::numberOrNull(json, "bonus_amount");
    model.note = JsonRead::strOrNull(json, "note");
    model.isCurrent = JsonRead::boolean(json, "is_current");
    model.changedByName = JsonRead::strOrNull(json, "changed_by_name");
    model.createdAt = JsonRead::dateTime(json, "created_at").toLocalTime();
    return model;
}

// Both parts use the same record reader. The current record comes from its own key and is not
// worked out from the is_current flags in the history.
StaffCompensationModel StaffCompensationModel::fromJson(const QJsonObject &json)
{
    StaffCompensationModel model;
    if (const std::optional<QJsonObject> current = JsonRead::objectOrNull(json, "current"))
        model.current = CompensationModel::fromJson(*current);
    JsonRead::forEachObject(json, "history",
                            [&model](const QJsonObject &item) { model.history.append(CompensationModel::fromJson(item)); });
    return model;
}

// Not computed from the listed items: when 45 entries match and a page shows 20, the count is 45.
// The total is still a bare number, and the mapper adds the currency.
AdjustmentSummaryModel AdjustmentSummaryModel::fromJson(const QJsonObject &json)
{
    AdjustmentSummaryModel model;
    model.total = JsonRead::number(json, "total");
    model.count = JsonRead::count(json, "count");
    return model;
}

} // namespace velmora
