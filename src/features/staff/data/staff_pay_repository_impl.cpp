/*
 * Carries out the schedule, time-off and pay operations of two repositories: domain input becomes
 * JSON or a query, the data source is awaited, and its models become domain values. A repository
 * method copies its shared pointers and mapper into one of the free coroutines and hands the
 * resulting task to guard, so an exception from building the request, from the network or from
 * mapping travels inside the task. The two repositories can share one data source, which they hold
 * as const. Coroutines that return money also take the organization context and ask it for the
 * currency after the answer is in.
 */
#include "features/staff/data/staff_pay_repository_impl.h"

#include "network/guard.h"

namespace velmora {

namespace {

using PayRemote = std::shared_ptr<const RestStaffPayRemoteDataSource>;
using PayContext = std::shared_ptr<const OrganizationContext>;

// Each request is a free coroutine holding what it uses by value, so it outlives the repository
// object that started it. Every awaited task is a named local first.
QCoro::Task<WorkSchedule> scheduleRead(PayRemote remote, StaffPayMapper mapper, QString staffId)
{
    // The remote pointer in the coroutine frame keeps the data source alive while the task it
    // returned is pending; a plain reference here would lose that.
    QCoro::Task<StaffScheduleModel> reading = remote->schedule(std::move(staffId));
    const StaffScheduleModel model = co_await std::move(reading);
    co_return mapper.scheduleToDomain(model);
}

// Returns what the server answers to the PUT, not the schedule that was passed in, so a value the
// server changed shows up in the result.
QCoro::Task<WorkSchedule> scheduleSaved(PayRemote remote, StaffPayMapper mapper, QString staffId, WorkSchedule schedule)
{
    const QJsonObject body = mapper.scheduleToJson(schedule);
    QCoro::Task<StaffScheduleModel> writing = remote->saveSchedule(std::move(staffId), body);
    const StaffScheduleModel model = co_await std::move(writing);
    co_return mapper.scheduleToDomain(model);
}

// Both time-off lists end here, so their records are mapped alike. The order of the answer is
// kept, and an empty answer gives an empty list that still carries the page meta.
Paged<TimeOff> timeOffRecords(const StaffPayMapper &mapper, const RestStaffPayRemoteDataSource::TimeOffPage &answer)
{
    Paged<TimeOff> records;
    records.meta = answer.second;
    records.items.reserve(answer.first.size());
    for (const TimeOffModel &model : answer.first)
        records.items.append(mapper.timeOffToDomain(model));
    return records;
}

QCoro::Task<Paged<TimeOff>> timeOffPage(PayRemote remote, StaffPayMapper mapper, TimeOffFilter filter, PageRequest page)
{
    // The filter becomes the query here, while the page travels separately because the data source
    // adds the paging values itself.
    QCoro::Task<RestStaffPayRemoteDataSource::TimeOffPage> reading =
        remote->timeOff(mapper.timeOffFilterToQuery(filter), page);
    const RestStaffPayRemoteDataSource::TimeOffPage answer = co_await std::move(reading);
    co_return timeOffRecords(mapper, answer);
}

QCoro::Task<WorkSchedule> myScheduleRead(PayRemote remote, StaffPayMapper mapper)
{
    QCoro::Task<StaffScheduleModel> reading = remote->mySchedule();
    const StaffScheduleModel model = co_await std::move(reading);
    co_return mapper.scheduleToDomain(model);
}

// An absent end day is handed to daysToQuery as it is, so an open range is settled there and no
// date is made up here.
QCoro::Task<Paged<TimeOff>> myTimeOffPage(PayRemote remote, StaffPayMapper mapper, QDate from, std::optional<QDate> to,
                                          PageRequest page)
{
    QCoro::Task<RestStaffPayRemoteDataSource::TimeOffPage> reading = remote->myTimeOff(mapper.daysToQuery(from, to), page);
    const RestStaffPayRemoteDataSource::TimeOffPage answer = co_await std::move(reading);
    co_return timeOffRecords(mapper, answer);
}

// Create and update share this path. Whether id is present, not what it holds, makes the choice:
// nullopt leads to createTimeOff, an id such as "t7" to updateTimeOff, and an empty string still
// counts as present.
QCoro::Task<TimeOff> timeOffSaved(PayRemote remote, StaffPayMapper mapper, std::optional<QString> id, TimeOffInput input)
{
    // The body and the request must agree on whether this is an update, so both depend on the same
    // optional.
    const QJsonObject body = mapper.timeOffToJson(input, id.has_value());
    QCoro::Task<TimeOffModel> writing = id ? remote->updateTimeOff(*id, body) : remote->createTimeOff(body);
    const TimeOffModel model = co_await std::move(writing);
    co_return mapper.timeOffToDomain(model);
}

// The answer holds the member's whole pay, so the result is the full history and not just the
// entry that was added.
QCoro::Task<CompensationHistory> payAdded(PayRemote remote, PayContext context, StaffPayMapper mapper, QString staffId,
                                          CompensationInput input)
{
    const QJsonObject body = mapper.compensationToJson(input);
    QCoro::Task<StaffCompensationModel> writing = remote->addCompensation(std::move(staffId), body);
    const StaffCompensationModel model = co_await std::move(writing);
    // The context is asked after the wait, not before: if the currency changed from EUR to USD
    // while the request was under way, the amounts are read as USD.
    co_return mapper.historyToDomain(model, context->requireCurrency());
}

QCoro::Task<Bonus> bonusAdded(PayRemote remote, PayContext context, StaffPayMapper mapper, QString staffId, BonusInput input)
{
    // Bonuses and deductions use the same mapper call; the wire table passed in tells it how to
    // write the type, so it has to match the kind of input.
    const QJsonObject body = mapper.adjustmentToJson(input, bonusTypeWire());
    QCoro::Task<BonusModel> writing = remote->addBonus(std::move(staffId), body);
    const BonusModel model = co_await std::move(writing);
    co_return mapper.adjustmentToDomain(model, context->requireCurrency());
}

// Follows the steps of bonusAdded with the deduction types and endpoint, so a change to the order
// of steps in one has to be weighed for the other.
QCoro::Task<Deduction> deductionAdded(PayRemote remote, PayContext context, StaffPayMapper mapper, QString staffId,
                                      DeductionInput input)
{
    const QJsonObject body = mapper.adjustmentToJson(input, deductionTypeWire());
    QCoro::Task<DeductionModel> writing = remote->addDeduction(std::move(staffId), body);
    const DeductionModel model = co_await std::move(writing);
    co_return mapper.adjustmentToDomain(model, context->requireCurrency());
}

// There is no answer to map, but the await still matters: through it the task ends only after the
// request has, and an exception from the request gets into this task.
QCoro::Task<void> timeOffRemoved(PayRemote remote, QString id)
{
    QCoro::Task<void> removing = remote->deleteTimeOff(std::move(id));
    co_await std::move(removing);
}

// Both ids are plain strings, so the compiler can't notice a swap; the member's id comes first, as
// in the path.
QCoro::Task<void> deductionRemoved(PayRemote remote, QString staffId, QString deductionId)
{
    QCoro::Task<void> removing = remote->deleteDeduction(std::move(staffId), std::move(deductionId));
    co_await std::move(removing);
}

QCoro::Task<void> bonusRemoved(PayRemote remote, QString staffId, QString bonusId)
{
    QCoro::Task<void> removing = remote->deleteBonus(std::move(staffId), std::move(bonusId));
    co_await std::move(removing);
}

// Maps the same model as payAdded in the same way, so a history looks alike whether it was just
// read or just extended.
QCoro::Task<CompensationHistory> payRead(PayRemote remote, PayContext context, StaffPayMapper mapper, QString staffId)
{
    QCoro::Task<StaffCompensationModel> reading = remote->compensation(std::move(staffId));
    const StaffCompensationModel model = co_await std::move(reading);
    co_return mapper.historyToDomain(model, context->requireCurrency());
}

QCoro::Task<BonusPage> bonusPage(PayRemote remote, PayContext context, StaffPayMapper mapper, QString staffId,
                                 QDate from, PageRequest page, QDate to)
{
    QCoro::Task<RestStaffPayRemoteDataSource::BonusAnswer> reading =
        remote->bonuses(std::move(staffId), mapper.daysToQuery(from, to), page);
    const RestStaffPayRemoteDataSource::BonusAnswer answer = co_await std::move(reading);
    // The currency is asked for whether or not the page has items, so an empty page also fails
    // without one. The summary belongs to the whole range and is passed on, not added up from this
    // page's items.
    co_return mapper.adjustmentPageToDomain(answer.items, answer.meta, answer.summary, context->requireCurrency());
}

QCoro::Task<DeductionPage> deductionPage(PayRemote remote, PayContext context, StaffPayMapper mapper, QString staffId,
                                         QDate from, PageRequest page, QDate to)
{
    QCoro::Task<RestStaffPayRemoteDataSource::DeductionAnswer> reading =
        remote->deductions(std::move(staffId), mapper.daysToQuery(from, to), page);
    const RestStaffPayRemoteDataSource::DeductionAnswer answer = co_await std::move(reading);
    co_return mapper.adjustmentPageToDomain(answer.items, answer.meta, answer.summary, context->requireCurrency());
}

} // namespace

// Takes no organization context, as none of the schedule and time-off coroutines reads a currency;
// a missing one can't fail them.
WorkScheduleRepositoryImpl::WorkScheduleRepositoryImpl(std::shared_ptr<const RestStaffPayRemoteDataSource> remote,
                                                       StaffPayMapper mapper)
    : m_remote(std::move(remote)), m_mapper(mapper)
{
}

QCoro::Task<Result<WorkSchedule>> WorkScheduleRepositoryImpl::schedule(QString staffId)
{
    // The coroutine runs up to its first real wait before guard receives the task. A throw in its
    // body is stored in the task and doesn't leave this method directly.
    return guard(scheduleRead(m_remote, m_mapper, std::move(staffId)));
}

QCoro::Task<Result<WorkSchedule>> WorkScheduleRepositoryImpl::saveSchedule(QString staffId, WorkSchedule schedule)
{
    return guard(scheduleSaved(m_remote, m_mapper, std::move(staffId), std::move(schedule)));
}

QCoro::Task<Result<Paged<TimeOff>>> WorkScheduleRepositoryImpl::listTimeOff(TimeOffFilter filter, PageRequest page)
{
    return guard(timeOffPage(m_remote, m_mapper, std::move(filter), page));
}

QCoro::Task<Result<TimeOff>> WorkScheduleRepositoryImpl::createTimeOff(TimeOffInput input)
{
    return guard(timeOffSaved(m_remote, m_mapper, std::nullopt, std::move(input)));
}

QCoro::Task<Result<TimeOff>> WorkScheduleRepositoryImpl::updateTimeOff(QString id, TimeOffInput input)
{
    // The QString becomes a filled optional, which selects the update branch of timeOffSaved.
    return guard(timeOffSaved(m_remote, m_mapper, std::move(id), std::move(input)));
}

QCoro::Task<Result<Unit>> WorkScheduleRepositoryImpl::deleteTimeOff(QString id)
{
    // The coroutine yields nothing; guard supplies the Unit of the result.
    return guard(timeOffRemoved(m_remote, std::move(id)));
}

QCoro::Task<Result<WorkSchedule>> WorkScheduleRepositoryImpl::mySchedule()
{
    return guard(myScheduleRead(m_remote, m_mapper));
}

QCoro::Task<Result<Paged<TimeOff>>> WorkScheduleRepositoryImpl::myTimeOff(QDate from, PageRequest page,
                                                                          std::optional<QDate> to)
{
    // The end day moves ahead of the page here, since the helper keeps the two days together while
    // the interface puts the optional one last.
    return guard(myTimeOffPage(m_remote, m_mapper, from, to, page));
}

// The context is held by pointer and not reduced to a currency here, so each operation sees its
// state at that time.
CompensationRepositoryImpl::CompensationRepositoryImpl(std::shared_ptr<const RestStaffPayRemoteDataSource> remote,
                                                       std::shared_ptr<const OrganizationContext> context,
                                                       StaffPayMapper mapper)
    : m_remote(std::move(remote)), m_context(std::move(context)), m_mapper(mapper)
{
}

QCoro::Task<Result<CompensationHistory>> CompensationRepositoryImpl::addCompensation(QString staffId,
                                                                                     CompensationInput input)
{
    return guard(payAdded(m_remote, m_context, m_mapper, std::move(staffId), std::move(input)));
}

QCoro::Task<Result<Bonus>> CompensationRepositoryImpl::addBonus(QString staffId, BonusInput input)
{
    return guard(bonusAdded(m_remote, m_context, m_mapper, std::move(staffId), std::move(input)));
}

QCoro::Task<Result<Deduction>> CompensationRepositoryImpl::addDeduction(QString staffId, DeductionInput input)
{
    return guard(deductionAdded(m_remote, m_context, m_mapper, std::move(staffId), std::move(input)));
}

QCoro::Task<Result<Unit>> CompensationRepositoryImpl::deleteDeduction(QString staffId, QString deductionId)
{
    return guard(deductionRemoved(m_remote, std::move(staffId), std::move(deductionId)));
}

QCoro::Task<Result<CompensationHistory>> CompensationRepositoryImpl::compensation(QString staffId)
{
    return guard(payRead(m_remote, m_context, m_mapper, std::move(staffId)));
}

QCoro::Task<Result<BonusPage>> CompensationRepositoryImpl::listBonuses(QString staffId, QDate from, PageRequest page,
                                                                       QDate to)
{
    return guard(bonusPage(m_remote, m_context, m_mapper, std::move(staffId), from, page, to));
}

QCoro::Task<Result<DeductionPage>> CompensationRepositoryImpl::listDeductions(QString staffId, QDate from,
                                                                              PageRequest page, QDate to)
{
    return guard(deductionPage(m_remote, m_context, m_mapper, std::move(staffId), from, page, to));
}

QCoro::Task<Result<Unit>> CompensationRepositoryImpl::deleteBonus(QString staffId, QString bonusId)
{
    // Like deleteDeduction, this passes no context, so removing a bonus needs no currency.
    return guard(bonusRemoved(m_remote, std::move(staffId), std::move(bonusId)));
}

} // namespace velmora
