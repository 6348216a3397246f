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
    // GET "/staff/{id}": the member's profile under "staff".
    QCoro::Task<StaffProfileModel> get(QString id) const;
    // POST "/staff": the member under "staff".
    QCoro::Task<StaffMemberModel> create(QJsonObject body) const;
    // PATCH "/staff/{id}".
    QCoro::Task<StaffMemberModel> update(QString id, QJsonObject body) const;
    // PATCH "/staff/{id}/status" with {"is_active": active}.
    QCoro::Task<StaffMemberModel> setStatus(QString id, bool active) const;

    // A new or reset sign-in: the account under "account" and the one-time password under
    // "password" of an object "data".
    using AccountWithPassword = std::pair<StaffAccessModel, QString>;

    // GET "/staff-roles": the presets in the server's order, those outside the role list skipped.
    QCoro::Task<QList<RolePresetModel>> roles() const;
    // POST "/accounts" with the grant body.
    QCoro::Task<AccountWithPassword> createAccount(QJsonObject body) const;
    // PATCH "/accounts/{id}" with the change body: the account under "account".
    QCoro::Task<StaffAccessModel> updateAccount(QString accountId, QJsonObject body) const;
    // DELETE "/accounts/{id}"; the answer's data is not read.
    QCoro::Task<void> deleteAccount(QString accountId) const;
    // POST "/accounts/{id}/reset-password" without a body.
    QCoro::Task<AccountWithPassword> resetPassword(QString accountId) const;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
