/*
 * Sends the member and account requests and turns the answers into models. Member paths start from
 * "/staff" and account paths from "/accounts", with ids going through pathSegment. The methods are
 * coroutines that reach the client through this object, so it has to stay alive while a request is
 * started; callers that hold it by shared_ptr in their own frame ensure that. No state is kept
 * between calls.
 */
#include "features/staff/data/staff_remote_data_source.h"

#include "network/json_read.h"

namespace velmora {

namespace {

const QString staffPath = QStringLiteral("/staff");

// Encoding keeps the id a single segment: "a/b" gives "/staff/a%2Fb" and so can't reach into a
// deeper path.
QString memberPath(const QString &id)
{
    return staffPath + QLatin1Char('/') + pathSegment(id);
}

// Create, update and status answers share this shape; get() reads the same key as a fuller profile
// instead.
StaffMemberModel memberOf(const ApiResponse &response)
{
    return StaffMemberModel::fromJson(response.one("staff"));
}

const QString accountsPath = QStringLiteral("/accounts");

QString accountPath(const QString &id)
{
    return accountsPath + QLatin1Char('/') + pathSegment(id);
}

// The password is read only as a text: no message of a failed read carries it.
RestStaffRemoteDataSource::AccountWithPassword withPassword(const ApiResponse &response)
{
    const StaffAccessModel account = StaffAccessModel::fromJson(response.one("account"));
    // The password lies beside the account object, not inside it, so it is read from the data
    // object itself.
    return {account, JsonRead::str(response.data().toObject(), "password")};
}

} // namespace

RestStaffRemoteDataSource::RestStaffRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api)) {}

QCoro::Task<RestStaffRemoteDataSource::MemberPage> RestStaffRemoteDataSource::list(ApiQuery query, PageRequest page) const
{
    // The query is this coroutine's own copy, so the caller's stays unchanged. Page 2 with 20 per
    // page adds page=2 and per_page=20 after the filter's entries.
    query.append({QStringLiteral("page"), page.page});
    query.append({QStringLiteral("per_page"), page.perPage});
    const ApiResponse response = co_await m_api->get(staffPath, query);
    QList<StaffMemberModel> members;
    for (const QJsonObject &item : response.items(QStringLiteral("staff")))
        members.append(StaffMemberModel::fromJson(item));
    co_return MemberPage{members, response.pageMeta()};
}

QCoro::Task<StaffProfileModel> RestStaffRemoteDataSource::get(QString id) const
{
    const ApiResponse response = co_await m_api->get(memberPath(id));
    co_return StaffProfileModel::fromJson(response.one("staff"));
}

QCoro::Task<StaffMemberModel> RestStaffRemoteDataSource::create(QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(staffPath, body);
    co_return memberOf(response);
}

QCoro::Task<StaffMemberModel> RestStaffRemoteDataSource::update(QString id, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->patch(memberPath(id), body);
    co_return memberOf(response);
}

QCoro::Task<StaffMemberModel> RestStaffRemoteDataSource::setStatus(QString id, bool active) const
{
    const QJsonObject body{{QStringLiteral("is_active"), active}};
    const ApiResponse response = co_await m_api->patch(memberPath(id) + QStringLiteral("/status"), body);
    co_return memberOf(response);
}

QCoro::Task<QList<RolePresetModel>> RestStaffRemoteDataSource::roles() const
{
    const ApiResponse response = co_await m_api->get(QStringLiteral("/staff-roles"));
    QList<RolePresetModel> presets;
    for (const QJsonObject &item : response.list()) {
        // An item without a preset is left out without failing the rest: if the second of three
        // gives none, the first and third are returned in that order.
        if (std::optional<RolePresetModel> preset = RolePresetModel::fromJson(item))
            presets.append(std::move(*preset));
    }
    co_return presets;
}

QCoro::Task<RestStaffRemoteDataSource::AccountWithPassword> RestStaffRemoteDataSource::createAccount(QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(accountsPath, body);
    co_return withPassword(response);
}

QCoro::Task<StaffAccessModel> RestStaffRemoteDataSource::updateAccount(QString accountId, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->patch(accountPath(accountId), body);
    co_return StaffAccessModel::fromJson(response.one("account"));
}

QCoro::Task<void> RestStaffRemoteDataSource::deleteAccount(QString accountId) const
{
    // The answer is awaited although unused, so that the task ends after the request and passes on
    // its exception.
    const ApiResponse response = co_await m_api->del(accountPath(accountId));
    Q_UNUSED(response);
}

QCoro::Task<RestStaffRemoteDataSource::AccountWithPassword> RestStaffRemoteDataSource::resetPassword(QString accountId) const
{
    const ApiResponse response = co_await m_api->post(accountPath(accountId) + QStringLiteral("/reset-password"));
    // Creating an account and resetting its password answer alike, so both use this reader.
    co_return withPassword(response);
}

} // namespace velmora
