#include "features/staff/data/staff_remote_data_source.h"

namespace velmora {

namespace {

const QString staffPath = QStringLiteral("/staff");

QString memberPath(const QString &id)
{
    return staffPath + QLatin1Char('/') + pathSegment(id);
}

StaffMemberModel memberOf(const ApiResponse &response)
{
    return StaffMemberModel::fromJson(response.one("staff"));
}

} // namespace

RestStaffRemoteDataSource::RestStaffRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api)) {}

QCoro::Task<RestStaffRemoteDataSource::MemberPage> RestStaffRemoteDataSource::list(ApiQuery query, PageRequest page) const
{
    query.append({QStringLiteral("page"), page.page});
    query.append({QStringLiteral("per_page"), page.perPage});
    const ApiResponse response = co_await m_api->get(staffPath, query);
    QList<StaffMemberModel> members;
    for (const QJsonObject &item : response.items(QStringLiteral("staff")))
        members.append(StaffMemberModel::fromJson(item));
    co_return MemberPage{members, response.pageMeta()};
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

} // namespace velmora
