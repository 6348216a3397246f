#pragma once

#include "features/staff/data/staff_pay_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <utility>

namespace velmora {

// The endpoints of schedules, time off and pay, every request signed in; ids go into paths as one
// percent-encoded segment each. Answers are read strictly.
class RestStaffPayRemoteDataSource {
public:
    using TimeOffPage = std::pair<QList<TimeOffModel>, PageMeta>;
    // One page of bonuses or deductions: the items, the page meta and the range's summary.
    template <typename Type>
    struct AdjustmentAnswer {
        QList<AdjustmentModel<Type>> items;
        PageMeta meta;
        AdjustmentSummaryModel summary;
    };
    using BonusAnswer = AdjustmentAnswer<BonusType>;
    using DeductionAnswer = AdjustmentAnswer<DeductionType>;

    explicit RestStaffPayRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/staff/{id}/schedule": the object under "schedule".
    QCoro::Task<StaffScheduleModel> schedule(QString staffId) const;
    // PUT "/staff/{id}/schedule" with the body; the answer read as above.
    QCoro::Task<StaffScheduleModel> saveSchedule(QString staffId, QJsonObject body) const;

    // GET "/time-off" with the query and "page", "per_page": the list under "time_off" and the page meta.
    QCoro::Task<TimeOffPage> timeOff(ApiQuery query, PageRequest page) const;
    // POST "/time-off": the record under "time_off".
    QCoro::Task<TimeOffModel> createTimeOff(QJsonObject body) const;
    // PATCH "/time-off/{id}".
    QCoro::Task<TimeOffModel> updateTimeOff(QString id, QJsonObject body) const;
    // DELETE "/time-off/{id}"; the answer's data is not read.
    QCoro::Task<void> deleteTimeOff(QString id) const;

    // GET "/me/schedule": the signed-in member's own schedule, read as above.
    QCoro::Task<StaffScheduleModel> mySchedule() const;
    // GET "/me/time-off" with the query (the days query) and "page", "per_page": read as above.
    QCoro::Task<TimeOffPage> myTimeOff(ApiQuery query, PageRequest page) const;

    // POST "/staff/{id}/compensation": the member's whole pay under "compensation".
    QCoro::Task<StaffCompensationModel> addCompensation(QString staffId, QJsonObject body) const;
    // POST "/staff/{id}/bonuses": the bonus under "bonus".
    QCoro::Task<BonusModel> addBonus(QString staffId, QJsonObject body) const;
    // POST "/staff/{id}/deductions": the deduction under "deduction".
    QCoro::Task<DeductionModel> addDeduction(QString staffId, QJsonObject body) const;
    // DELETE "/staff/{id}/deductions/{deductionId}"; the answer's data is not read.
    QCoro::Task<void> deleteDeduction(QString staffId, QString deductionId) const;

    // GET "/staff/{id}/compensation": the member's whole pay under "compensation".
    QCoro::Task<StaffCompensationModel> compensation(QString staffId) const;
    // GET "/staff/{id}/bonuses" (or "/deductions") with the range query and "page", "per_page": the
    // list under "bonuses" (or "deductions"), the page meta and the "summary".
    QCoro::Task<BonusAnswer> bonuses(QString staffId, ApiQuery range, PageRequest page) const;
    QCoro::Task<DeductionAnswer> deductions(QString staffId, ApiQuery range, PageRequest page) const;
    // DELETE "/staff/{id}/bonuses/{bonusId}"; the answer's data is not read.
    QCoro::Task<void> deleteBonus(QString staffId, QString bonusId) const;

private:
    // The shared time-off reader on `path`.
    QCoro::Task<TimeOffPage> readTimeOff(QString path, ApiQuery query, PageRequest page) const;
    // The shared reader of both adjustment lists.
    template <typename Type>
    QCoro::Task<AdjustmentAnswer<Type>> adjustments(QString path, QString listKey, const WireEnum<Type> *types,
                                                    ApiQuery range, PageRequest page) const;

    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
