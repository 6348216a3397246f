#pragma once

// Who is asking: the demo members (data/members.json and those who signed up) as the backend's
// rules read them — the member's identity, organization, permissions and name — and the refusal
// of a member who lacks a permission.

#include "core/access_keys.h"
#include "demo_backend/demo_http.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTimeZone>

namespace velmora::demo {

class DemoBackend;

// The member's identity {"user", "organization", "permissions"} as the member list holds it;
// empty when the member is unknown.
QJsonObject memberIdentity(const DemoBackend &backend, const QString &memberId);
// The id of the member's organization; empty when the member has none. A member the list does
// not hold (a session opened directly for an id of its own, as tests do) acts in the demo
// organization, without a role or permissions.
QString memberOrganization(const DemoBackend &backend, const QString &memberId);
// Whether the member holds `permission`: owners and admins hold every one, anyone else the ones
// the identity lists.
bool memberHolds(const DemoBackend &backend, const QString &memberId, PermissionKey permission);
// A member's first and last name, as records show who made them; null when the member is unknown.
QJsonValue memberFullName(const DemoBackend &backend, const QString &memberId);

// The zone of the request's organization: its saved settings, else the one its members' identity
// names, else the demo's.
QTimeZone organizationZone(DemoBackend &backend, const DemoRequest &request);
// The decimal places of the currency of the request member's organization (2 when unknown).
int organizationDecimals(const DemoBackend &backend, const DemoRequest &request);

// 403 "FORBIDDEN" in the request's language, naming the module the permission opens.
DemoReply forbidden(const DemoRequest &request, PermissionKey permission);

} // namespace velmora::demo
