/*
 * Carries staff pay data across the border between wire models and domain records, in both
 * directions. On the way in, the models bring raw time texts and plain numbers; times are parsed
 * here, and amounts become money in the currency passed along. On the way out, domain inputs
 * become request bodies and query entries, where a value that is not set mostly shows as a missing
 * key. The type tables that turn enum values into wire positions come from the models' side, so
 * reading and writing share one numbering.
 */
#include "features/staff/data/staff_pay_mapper.h"

#include "core/calendar_dates.h"
#include "core/day_of_week.h"
#include "network/data_exception.h"

#include <QJsonArray>

namespace velmora {

namespace {

// Throws instead of returning an empty optional, so the caller can build a time range in one
// expression. The exception leaves scheduleToDomain before its return, so no half-filled schedule
// gets out.
LocalTime workTime(const QString &text)
{
    if (const std::optional<LocalTime> time = LocalTime::tryParse(text))
        return *time;
    throw ContractException(QStringLiteral("Expected a working day\u2019s times as HH:mm."));
}

// A note of "  late  " goes out as "late", and one of blanks adds no key. That suits requests that
// create something; the time-off update writes its note itself, because a missing key could not
// clear a stored note.
void insertTrimmedNote(QJsonObject &body, const QString &note)
{
    const QString trimmed = note.trimmed();
    if (!trimmed.isEmpty())
        body.insert(QStringLiteral("note"), trimmed);
}

} // namespace

// Only working days end up in the hours, so a weekday without an entry is an off day. Items are
// applied in list order and the last one for a weekday wins, even when it is an off day: Monday
// 09:00 to 17:00 followed by Monday off leaves Monday without hours.
WorkSchedule StaffPayMapper::scheduleToDomain(const StaffScheduleModel &model) const
{
    WorkSchedule schedule;
    for (const WorkDayModel &day : model.days) {
        // Both times are checked here because the insert below dereferences them. The removal
        // matters when an earlier item already gave this weekday hours.
        if (!day.isWorking || !day.startTime || !day.endTime) {
            schedule.hours.remove(day.weekday);
            continue;
        }
        schedule.hours.insert(day.weekday, DailyTimeRange{workTime(*day.startTime), workTime(*day.endTime)});
    }
    // Copied rather than derived from the hours, so a set schedule whose days are all off stays
    // distinct from one that is not set.
    schedule.set = model.isSet;
    schedule.updatedBy = model.updatedByName;
    schedule.updatedAt = model.updatedAt;
    return schedule;
}

// The loop index is the wire day, and the table entry at that index is the domain weekday: wire
// day 0 looks up weekday 7 (Sunday), wire day 1 weekday 1 (Monday). Reordering the table would
// shift the hours to other days.
QJsonObject StaffPayMapper::scheduleToJson(const WorkSchedule &schedule) const
{
    QJsonArray days;
    for (std::size_t wireDay = 0; wireDay < DayOfWeek::weekdays.size(); ++wireDay) {
        // The cast picks QJsonValue's int constructor; a std::size_t would fit several of its
        // constructors equally well.
        QJsonObject day{{QStringLiteral("day"), int(wireDay)}};
        const std::optional<DailyTimeRange> hours = schedule.on(DayOfWeek::weekdays[wireDay]);
        day.insert(QStringLiteral("is_working"), hours.has_value());
        if (hours) {
            day.insert(QStringLiteral("start_time"), hours->start.hhmm());
            day.insert(QStringLiteral("end_time"), hours->end.hhmm());
        }
        days.append(day);
    }
    return QJsonObject{{QStringLiteral("days"), days}};
}

ApiQuery StaffPayMapper::timeOffFilterToQuery(const TimeOffFilter &filter) const
{
    // An invalid QVariant marks an entry as absent. A set but empty text is still a valid variant,
    // so it does not count as absent here.
    const auto optionalText = [](const std::optional<QString> &value) { return value ? QVariant(*value) : QVariant(); };
    const auto day = [](const std::optional<QDate> &value) {
        return value ? QVariant(CalendarDates::isoDate(*value)) : QVariant();
    };
    // An empty selection means no restriction by type, so it must become an absent entry and not
    // an empty text. Sick and annual together give "0,1".
    const QList<TimeOffType> types(filter.types.cbegin(), filter.types.cend());
    return ApiQuery{
        {QStringLiteral("staff_id"), optionalText(filter.staffId)},
        {QStringLiteral("venue_id"), optionalText(filter.venueId)},
        {QStringLiteral("type"), types.isEmpty() ? QVariant() : QVariant(timeOffTypeWire().toWireSet(types))},
        {QStringLiteral("date_from"), day(filter.from)},
        {QStringLiteral("date_to"), day(filter.to)},
    };
}

// Holds the date range alone; the data source appends "page" and "per_page" to the query it
// receives.
ApiQuery StaffPayMapper::daysToQuery(QDate from, std::optional<QDate> to) const
{
    return ApiQuery{
        {QStringLiteral("date_from"), CalendarDates::isoDate(from)},
        {QStringLiteral("date_to"), to ? QVariant(CalendarDates::isoDate(*to)) : QVariant()},
    };
}

TimeOff StaffPayMapper::timeOffToDomain(const TimeOffModel &model) const
{
    TimeOff timeOff;
    timeOff.id = model.id;
    timeOff.staffId = model.staffId;
    timeOff.type = model.type;
    timeOff.typeName = model.typeName;
    timeOff.firstDay = model.startDate;
    timeOff.lastDay = model.endDate;
    timeOff.note = model.note;
    timeOff.recordedBy = model.recordedByName;
    return timeOff;
}

QJsonObject StaffPayMapper::timeOffToJson(const TimeOffInput &input, bool update) const
{
    QJsonObject body;
    if (!update)
        body.insert(QStringLiteral("staff_id"), input.staffId);
    // The fallback `unknown` has no position in the table, so canSend is asked before toWire and
    // the key is left out when it refuses. The pay type below follows the same rule.
    if (input.type && timeOffTypeWire().canSend(*input.type))
        body.insert(QStringLiteral("type"), timeOffTypeWire().toWire(*input.type));
    body.insert(QStringLiteral("start_date"), CalendarDates::isoDate(input.firstDay));
    body.insert(QStringLiteral("end_date"), CalendarDates::isoDate(input.lastDay));
    if (update)
        body.insert(QStringLiteral("note"), input.note.trimmed());
    else
        insertTrimmedNote(body, input.note);
    return body;
}

// The model's amounts carry no currency, so the caller must pass the one they were recorded in;
// the same currency applies to each amount of the record.
Compensation StaffPayMapper::compensationToDomain(const CompensationModel &model, const Currency &currency) const
{
    Compensation pay;
    pay.id = model.id;
    pay.effectiveFrom = model.effectiveFrom;
    pay.payType = model.payType;
    pay.payTypeName = model.payTypeName;
    pay.rate = WireValues::priceFromMajor(model.rate, "rate", currency);
    pay.commission = WireValues::percentFromNumber(model.commissionPct, "commission_pct");
    pay.allowances = WireValues::priceFromMajor(model.allowances, "allowances", currency);
    // An absent target stays unset instead of turning into a zero amount, and the bonus amount
    // below is decided independently of it.
    if (model.bonusTarget)
        pay.bonusTarget = WireValues::priceFromMajor(*model.bonusTarget, "bonus_target", currency);
    if (model.bonusAmount)
        pay.bonusAmount = WireValues::priceFromMajor(*model.bonusAmount, "bonus_amount", currency);
    pay.note = model.note;
    pay.current = model.isCurrent;
    pay.changedBy = model.changedByName;
    pay.createdAt = model.createdAt;
    return pay;
}

// The current record is converted on its own, neither searched for in the history nor taken out of
// it. The history keeps the order of the answer.
CompensationHistory StaffPayMapper::historyToDomain(const StaffCompensationModel &model, const Currency &currency) const
{
    CompensationHistory history;
    if (model.current)
        history.current = compensationToDomain(*model.current, currency);
    history.history.reserve(model.history.size());
    for (const CompensationModel &record : model.history)
        history.history.append(compensationToDomain(record, currency));
    return history;
}

// The member is not part of the body; the id travels in the request path. Rate and commission are
// sent even when zero, while an unset optional amount leaves its key out, so an allowance of zero
// and no allowance differ.
QJsonObject StaffPayMapper::compensationToJson(const CompensationInput &input) const
{
    QJsonObject body;
    body.insert(QStringLiteral("effective_from"), CalendarDates::isoDate(input.effectiveFrom));
    if (input.payType && payTypeWire().canSend(*input.payType))
        body.insert(QStringLiteral("pay_type"), payTypeWire().toWire(*input.payType));
    body.insert(QStringLiteral("rate"), WireValues::moneyToWire(input.rate));
    body.insert(QStringLiteral("commission_pct"), input.commission.percent());
    if (input.allowances)
        body.insert(QStringLiteral("allowances"), WireValues::moneyToWire(*input.allowances));
    if (input.bonusTarget)
        body.insert(QStringLiteral("bonus_target"), WireValues::moneyToWire(*input.bonusTarget));
    if (input.bonusAmount)
        body.insert(QStringLiteral("bonus_amount"), WireValues::moneyToWire(*input.bonusAmount));
    insertTrimmedNote(body, input.note);
    return body;
}

// The part of adjustmentToJson that does not depend on the adjustment type, which lets it live
// outside the header's template. It adds to the caller's body and keeps a "type" already there.
void StaffPayMapper::writeAdjustmentRest(QJsonObject &body, const Money &amount, QDate date, const QString &note)
{
    body.insert(QStringLiteral("amount"), WireValues::moneyToWire(amount));
    body.insert(QStringLiteral("date"), CalendarDates::isoDate(date));
    insertTrimmedNote(body, note);
}

} // namespace velmora
