#pragma once

// The wire forms of schedules, time off, pay records and adjustments, as read from the backend's
// answers. Amounts stay numbers until the mapper knows the organization's currency.

#include "core/local_time.h"
#include "features/staff/domain/staff_pay.h"
#include "network/json_read.h"
#include "network/wire_enum.h"
#include "network/wire_values.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// "TimeOffType": annual 0 … other 4; any other number reads as `unknown`.
const WireEnum<TimeOffType> &timeOffTypeWire();
// "PayType": monthly 0, daily 1, hourly 2, perEvent 3; any other number reads as `unknown`.
const WireEnum<PayType> &payTypeWire();
// "BonusType": performance 0 … other 4; any other number reads as `unknown`.
const WireEnum<BonusType> &bonusTypeWire();
// "DeductionType": absence 0, late 1, damage 2, advance 3, other 4; any other number reads as `unknown`.
const WireEnum<DeductionType> &deductionTypeWire();

// One item of a schedule's "days". The day is a lookup whose id is the wire day (0 Sunday …
// 6 Saturday); times are read only on a working day.
struct WorkDayModel {
    // 1 Monday … 7 Sunday.
    int weekday = 0;
    bool isWorking = false;
    // Kept as texts: the mapper parses them and fails the whole read on a malformed one.
    std::optional<QString> startTime;
    std::optional<QString> endTime;

    // None for a day outside 0..6 (the item is dropped); a missing day or a wrong type fails.
    static std::optional<WorkDayModel> fromJson(const QJsonObject &json);
};

// The object under "schedule".
struct StaffScheduleModel {
    bool isSet = false;
    QList<WorkDayModel> days;
    std::optional<QString> updatedByName;
    std::optional<QDateTime> updatedAt;

    static StaffScheduleModel fromJson(const QJsonObject &json);
};

struct TimeOffModel {
    QString id;
    QString staffId;
    // Null reads as empty; not kept in the domain record.
    QString staffName;
    TimeOffType type = TimeOffType::unknown;
    std::optional<QString> typeName;
    QDate startDate;
    QDate endDate;
    std::optional<QString> note;
    std::optional<QString> recordedByName;
    // Checked, not kept.
    QDateTime createdAt;

    static TimeOffModel fromJson(const QJsonObject &json);
};

// One pay record; also a member's "compensation". Amounts in major units.
struct CompensationModel {
    QString id;
    // Checked, not kept.
    QString staffId;
    QDate effectiveFrom;
    PayType payType = PayType::unknown;
    std::optional<QString> payTypeName;
    double rate = 0;
    double commissionPct = 0;
    double allowances = 0;
    std::optional<double> bonusTarget;
    std::optional<double> bonusAmount;
    std::optional<QString> note;
    bool isCurrent = false;
    std::optional<QString> changedByName;
    QDateTime createdAt;

    static CompensationModel fromJson(const QJsonObject &json);
};

// The object under "compensation": the current record (or null) and the history (null reads as empty).
struct StaffCompensationModel {
    std::optional<CompensationModel> current;
    QList<CompensationModel> history;

    static StaffCompensationModel fromJson(const QJsonObject &json);
};

// One bonus (`BonusType`) or deduction (`DeductionType`), read with that kind's table.
template <typename Type>
struct AdjustmentModel {
    QString id;
    QString staffId;
    Type type = Type::unknown;
    std::optional<QString> typeName;
    double amount = 0;
    QDate date;
    std::optional<QString> note;
    std::optional<QString> payslipId;
    std::optional<QString> payslipNumber;
    std::optional<QString> recordedByName;
    // Checked, not kept.
    QDateTime recordedAt;

    static AdjustmentModel fromJson(const QJsonObject &json, const WireEnum<Type> &types)
    {
        AdjustmentModel model;
        model.id = JsonRead::str(json, "id");
        model.staffId = JsonRead::str(json, "staff_id");
        model.type = JsonRead::wire(json, "type", types);
        model.typeName = JsonRead::unknownName(json, "type", types);
        model.amount = JsonRead::number(json, "amount");
        model.date = WireValues::date(json, "date");
        model.note = JsonRead::strOrNull(json, "note");
        model.payslipId = JsonRead::strOrNull(json, "payslip_id");
        model.payslipNumber = JsonRead::strOrNull(json, "payslip_number");
        model.recordedByName = JsonRead::strOrNull(json, "recorded_by_name");
        model.recordedAt = JsonRead::dateTime(json, "recorded_at");
        return model;
    }
};
using BonusModel = AdjustmentModel<BonusType>;

// The "summary" beside a list of bonuses or deductions: the total (major units) and the count of
// every entry of the asked range.
struct AdjustmentSummaryModel {
    double total = 0;
    int count = 0;

    static AdjustmentSummaryModel fromJson(const QJsonObject &json);
};
using DeductionModel = AdjustmentModel<DeductionType>;

} // namespace velmora
