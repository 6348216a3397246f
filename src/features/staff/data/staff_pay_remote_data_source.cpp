/*
 * Sends the requests for schedules, time off, pay records, bonuses and deductions, and reads the
 * answers into models. A call builds its path, awaits the API client and hands the object or list
 * under the expected key to the model's reader. The paged lists run through two shared helpers,
 * which add the paging entries and collect the page details. Nothing is caught here, so a failed
 * request or an unreadable answer reaches the awaiting caller as an exception. Parameters are
 * taken by value so that they live in the coroutine while it is suspended.
 */
#include "features/staff/data/staff_pay_remote_data_source.h"

namespace velmora {

namespace {

const QString timeOffPath = QStringLiteral("/time-off");

// Only the id passes through pathSegment; the tail is appended as it stands and must bring its own
// leading slash. Id 42 with "/schedule" gives "/staff/42/schedule".
QString staffPayPath(const QString &staffId, const QString &tail)
{
    return QStringLiteral("/staff/") + pathSegment(staffId) + tail;
}

// Reading, saving and the signed-in user's own schedule answer with the same object, so they share
// this reader.
StaffScheduleModel scheduleOf(const ApiResponse &response)
{
    return StaffScheduleModel::fromJson(response.one("schedule"));
}

// For the answers to a create or an update, where "time_off" holds a single object. In the list
// answers the same key holds an array, which readTimeOff walks instead.
TimeOffModel timeOffOf(const ApiResponse &response)
{
    return TimeOffModel::fromJson(response.one("time_off"));
}

} // namespace

// Shares ownership of the client, so it lives at least as long as this object. The pointer must
// not be null, since the methods use it without checking.
RestStaffPayRemoteDataSource::RestStaffPayRemoteDataSource(std::shared_ptr<const ApiClient> api)
    : m_api(std::move(api))
{
}

QCoro::Task<StaffScheduleModel> RestStaffPayRemoteDataSource::schedule(QString staffId) const
{
    const ApiResponse response = co_await m_api->get(staffPayPath(staffId, QStringLiteral("/schedule")));
    co_return scheduleOf(response);
}

// Returns the schedule from the server's answer and not the body that was sent, so the caller also
// gets the fresh updated_by_name and updated_at.
QCoro::Task<StaffScheduleModel> RestStaffPayRemoteDataSource::saveSchedule(QString staffId, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->put(staffPayPath(staffId, QStringLiteral("/schedule")), body);
    co_return scheduleOf(response);
}

// Serves both the general list and the user's own; they differ in the path alone. The query is
// this coroutine's own copy, so appending the paging entries does not touch the caller's.
QCoro::Task<RestStaffPayRemoteDataSource::TimeOffPage> RestStaffPayRemoteDataSource::readTimeOff(QString path,
                                                                                                 ApiQuery query,
                                                                                                 PageRequest page) const
{
    query.append({QStringLiteral("page"), page.page});
    query.append({QStringLiteral("per_page"), page.perPage});
    const ApiResponse response = co_await m_api->get(path, query);
    QList<TimeOffModel> records;
    // A record that cannot be read ends the loop with an exception, so the caller gets a complete
    // page or none.
    for (const QJsonObject &item : response.items(QStringLiteral("time_off")))
        records.append(TimeOffModel::fromJson(item));
    co_return TimeOffPage{records, response.pageMeta()};
}

QCoro::Task<RestStaffPayRemoteDataSource::TimeOffPage> RestStaffPayRemoteDataSource::timeOff(ApiQuery query,
                                                                                             PageRequest page) const
{
    // The task can be moved but not copied, so it is handed to the await with std::move. The query
    // has been moved into the helper by then and must not be used again here.
    QCoro::Task<TimeOffPage> reading = readTimeOff(timeOffPath, std::move(query), page);
    co_return co_await std::move(reading);
}

QCoro::Task<TimeOffModel> RestStaffPayRemoteDataSource::createTimeOff(QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(timeOffPath, body);
    co_return timeOffOf(response);
}

// The record is named by the path, which is why the mapper's update body carries no member id. The
// result is the record as the server answers it.
QCoro::Task<TimeOffModel> RestStaffPayRemoteDataSource::updateTimeOff(QString id, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->patch(timeOffPath + QLatin1Char('/') + pathSegment(id), body);
    co_return timeOffOf(response);
}

// The answer's content is not needed, but the await is: the task finishes after the server has
// replied, and an exception is the one way a failure can show.
QCoro::Task<void> RestStaffPayRemoteDataSource::deleteTimeOff(QString id) const
{
    const ApiResponse response = co_await m_api->del(timeOffPath + QLatin1Char('/') + pathSegment(id));
    Q_UNUSED(response);
}

// No member id is sent; the path refers to the user making the request.
QCoro::Task<StaffScheduleModel> RestStaffPayRemoteDataSource::mySchedule() const
{
    const ApiResponse response = co_await m_api->get(QStringLiteral("/me/schedule"));
    co_return scheduleOf(response);
}

QCoro::Task<RestStaffPayRemoteDataSource::TimeOffPage> RestStaffPayRemoteDataSource::myTimeOff(ApiQuery query,
                                                                                               PageRequest page) const
{
    QCoro::Task<TimeOffPage> reading = readTimeOff(QStringLiteral("/me/time-off"), std::move(query), page);
    co_return co_await std::move(reading);
}

// The answer holds the current record and the history, not just the added one, so the caller can
// replace what it shows without a second read.
QCoro::Task<StaffCompensationModel> RestStaffPayRemoteDataSource::addCompensation(QString staffId, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(staffPayPath(staffId, QStringLiteral("/compensation")), body);
    co_return StaffCompensationModel::fromJson(response.one("compensation"));
}

// The single answer sits under "bonus", while the list uses "bonuses". The table passed along must
// be the bonus one, because the numbers mean other types for deductions.
QCoro::Task<BonusModel> RestStaffPayRemoteDataSource::addBonus(QString staffId, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(staffPayPath(staffId, QStringLiteral("/bonuses")), body);
    co_return BonusModel::fromJson(response.one("bonus"), bonusTypeWire());
}

QCoro::Task<DeductionModel> RestStaffPayRemoteDataSource::addDeduction(QString staffId, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(staffPayPath(staffId, QStringLiteral("/deductions")), body);
    co_return DeductionModel::fromJson(response.one("deduction"), deductionTypeWire());
}

// The tail ends with a slash so that the second id can follow it, and each id goes through
// pathSegment separately.
QCoro::Task<void> RestStaffPayRemoteDataSource::deleteDeduction(QString staffId, QString deductionId) const
{
    const QString path = staffPayPath(staffId, QStringLiteral("/deductions/")) + pathSegment(deductionId);
    const ApiResponse response = co_await m_api->del(path);
    Q_UNUSED(response);
}

// The table comes as a pointer, which is copied into the coroutine; it stays valid through the
// await because the tables are function-local statics. The template is defined in this source
// file, ahead of the two methods below that instantiate it, so code elsewhere has to go through
// those.
template <typename Type>
QCoro::Task<RestStaffPayRemoteDataSource::AdjustmentAnswer<Type>> RestStaffPayRemoteDataSource::adjustments(
    QString path, QString listKey, const WireEnum<Type> *types, ApiQuery range, PageRequest page) const
{
    range.append({QStringLiteral("page"), page.page});
    range.append({QStringLiteral("per_page"), page.perPage});
    const ApiResponse response = co_await m_api->get(path, range);
    AdjustmentAnswer<Type> answer;
    // Items, page details and summary are taken from one response, so they describe the same state
    // of the list. If one of them cannot be read, none is returned.
    for (const QJsonObject &item : response.items(listKey))
        answer.items.append(AdjustmentModel<Type>::fromJson(item, *types));
    answer.meta = response.pageMeta();
    answer.summary = AdjustmentSummaryModel::fromJson(response.summary());
    co_return answer;
}

QCoro::Task<StaffCompensationModel> RestStaffPayRemoteDataSource::compensation(QString staffId) const
{
    const ApiResponse response = co_await m_api->get(staffPayPath(staffId, QStringLiteral("/compensation")));
    co_return StaffCompensationModel::fromJson(response.one("compensation"));
}

QCoro::Task<RestStaffPayRemoteDataSource::BonusAnswer> RestStaffPayRemoteDataSource::bonuses(QString staffId,
                                                                                             ApiQuery range,
                                                                                             PageRequest page) const
{
    // Path, list key and table must belong to the same kind. The compiler matches the table with
    // the type argument, but the two texts are unchecked.
    QCoro::Task<BonusAnswer> reading = adjustments<BonusType>(staffPayPath(staffId, QStringLiteral("/bonuses")),
                                                              QStringLiteral("bonuses"), &bonusTypeWire(),
                                                              std::move(range), page);
    co_return co_await std::move(reading);
}

QCoro::Task<RestStaffPayRemoteDataSource::DeductionAnswer> RestStaffPayRemoteDataSource::deductions(
    QString staffId, ApiQuery range, PageRequest page) const
{
    // The same read as for bonuses with the deduction path, key and table, so a change to paging
    // or the summary belongs in the shared helper.
    QCoro::Task<DeductionAnswer> reading = adjustments<DeductionType>(
        staffPayPath(staffId, QStringLiteral("/deductions")), QStringLiteral("deductions"), &deductionTypeWire(),
        std::move(range), page);
    co_return co_await std::move(reading);
}

// Needs the member's id as well as the bonus's, since bonuses are addressed beneath their member.
QCoro::Task<void> RestStaffPayRemoteDataSource::deleteBonus(QString staffId, QString bonusId) const
{
    const QString path = staffPayPath(staffId, QStringLiteral("/bonuses/")) + pathSegment(bonusId);
    const ApiResponse response = co_await m_api->del(path);
    Q_UNUSED(response);
}

} // namespace velmora
