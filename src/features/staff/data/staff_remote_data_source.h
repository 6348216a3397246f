#pragma once

#include "features/staff/data/staff_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <utility>

namespace velmora {

// The member endpoints under "/staff", every request signed in; a member's id goes into a path as
// one percent-encoded segment. Answers are read strictly: a missing key or a value of the wrong
// type fails the whole answer with a ContractException.
class RestStaffRemoteDataSource {
public:
    using MemberPage = std::pair<QList<StaffMemberModel>, PageMeta>;

    explicit RestStaffRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/staff" with the query and "page", "per_page": the list under "staff" and the page meta.
    QCoro::Task<MemberPage> list(ApiQuery query, PageRequest page) const;
    // POST "/staff": the member under "staff".
    QCoro::Task<StaffMemberModel> create(QJsonObject body) const;
    // PATCH "/staff/{id}".
    QCoro::Task<StaffMemberModel> update(QString id, QJsonObject body) const;
    // PATCH "/staff/{id}/status" with {"is_active": active}.
    QCoro::Task<StaffMemberModel> setStatus(QString id, bool active) const;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
