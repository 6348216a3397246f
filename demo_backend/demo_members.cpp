/*
 * Looks a member up in the backend's member list and derives from that one identity what the rules
 * ask: organization, permissions, full name and currency decimals. Each of those answers goes
 * through `memberIdentity`, so an unknown member reaches them as an empty object and each function
 * picks its own fallback. The time zone also reads the organization's saved settings from the
 * store. A refusal is built apart from this, from the request's language and the permission alone.
 */
#include "demo_backend/demo_members.h"

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_store.h"
#include "network/wire_tables.h"

#include <QJsonArray>

#include <algorithm>

namespace velmora::demo {

// A linear scan that stops at the first match. The result is a copy of the stored object, so a
// caller that changes it does not change the member list.
QJsonObject memberIdentity(const DemoBackend &backend, const QString &memberId)
{
    for (const QJsonObject &member : backend.members()) {
        const QJsonObject identity = member.value(QStringLiteral("identity")).toObject();
        if (identity.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString() == memberId)
            return identity;
    }
    return {};
}

QString memberOrganization(const DemoBackend &backend, const QString &memberId)
{
    const QJsonObject identity = memberIdentity(backend, memberId);
    // An empty identity means an unknown member, who gets the seed organization. A known member
    // without an organization falls through to the last line and gets an empty id instead.
    if (identity.isEmpty())
        return DemoStore::seedOrganization();
    return identity.value(QStringLiteral("organization")).toObject().value(QStringLiteral("id")).toString();
}

bool memberHolds(const DemoBackend &backend, const QString &memberId, PermissionKey permission)
{
    const QJsonObject identity = memberIdentity(backend, memberId);
    if (identity.isEmpty())
        return false;
    const QJsonValue roleId = identity.value(QStringLiteral("user"))
                                  .toObject()
                                  .value(QStringLiteral("role"))
                                  .toObject()
                                  .value(QStringLiteral("id"));
    // A role id that is missing or not a number gives no role rather than role 0, so such a member
    // is judged by the listed permissions alone.
    const std::optional<UserRole> role = roleId.isDouble() ? userRoleWire().at(roleId.toInteger()) : std::nullopt;
    if (role == UserRole::owner || role == UserRole::admin)
        return true;
    const int wanted = permissionWire().toWire(permission);
    const QJsonArray held = identity.value(QStringLiteral("permissions")).toArray();
    return std::any_of(held.cbegin(), held.cend(), [wanted](const QJsonValue &entry) {
        // An entry without a numeric id reads as -1 rather than 0, so it is not mistaken for a
        // permission numbered 0.
        return entry.toObject().value(QStringLiteral("id")).toInt(-1) == wanted;
    });
}

QJsonValue memberFullName(const DemoBackend &backend, const QString &memberId)
{
    const QJsonObject user = memberIdentity(backend, memberId).value(QStringLiteral("user")).toObject();
    if (user.isEmpty())
        return QJsonValue();
    return user.value(QStringLiteral("first_name")).toString() + QLatin1Char(' ')
        + user.value(QStringLiteral("last_name")).toString();
}

QTimeZone organizationZone(DemoBackend &backend, const DemoRequest &request)
{
    const std::optional<QJsonObject> settings =
        backend.store().records(collections::organizationSettings, request.organizationId).find(request.organizationId);
    QString name = settings ? settings->value(QStringLiteral("timezone")).toString() : QString();
    // The identity's zone is consulted only when the saved name is missing or empty. A saved name
    // that Qt does not know is not retried here: it gives an invalid zone below and ends at the
    // demo's zone.
    if (name.isEmpty())
        name = memberIdentity(backend, request.memberId)
                   .value(QStringLiteral("organization"))
                   .toObject()
                   .value(QStringLiteral("default_timezone"))
                   .toString();
    const QTimeZone zone(name.toUtf8());
    return zone.isValid() ? zone : demoZone();
}

int organizationDecimals(const DemoBackend &backend, const DemoRequest &request)
{
    // Each lookup on a missing object yields another empty value, so an unknown member, a missing
    // currency and a missing number all arrive at the 2.
    return memberIdentity(backend, request.memberId)
        .value(QStringLiteral("organization"))
        .toObject()
        .value(QStringLiteral("currency"))
        .toObject()
        .value(QStringLiteral("decimal_places"))
        .toInt(2);
}

DemoReply forbidden(const DemoRequest &request, PermissionKey permission)
{
    // The module each permission opens, as the refusal names it.
    static const struct {
        PermissionKey permission;
        const char16_t *english;
        const char16_t *arabic;
    } modules[] = {
        {PermissionKey::customers, u"You don’t have access to contractors.", u"ليست لديك صلاحية على المتعاقدين."},
        {PermissionKey::venues, u"You don’t have access to venues.", u"ليست لديك صلاحية على الأماكن."},
        {PermissionKey::catalog, u"You don’t have access to the catalog.", u"ليست لديك صلاحية على الكتالوج."},
        {PermissionKey::resources, u"You don’t have access to resources.", u"ليست لديك صلاحية على الموارد."},
        {PermissionKey::inventory, u"You don’t have access to stock.", u"ليست لديك صلاحية على المخزون."},
        {PermissionKey::settings, u"You don’t have access to the settings.", u"ليست لديك صلاحية على الإعدادات."},
        // Staff.
        {PermissionKey::staff, u"You don’t have access to the team.", u"ليست لديك صلاحية على الفريق."},
        {PermissionKey::staffCompensation, u"You don’t have access to staff pay.",
         u"ليست لديك صلاحية على رواتب الفريق."},
        // Expenses.
        {PermissionKey::expenses, u"You don’t have access to expenses.", u"ليست لديك صلاحية على المصروفات."},
        // Payroll.
        {PermissionKey::payroll, u"You don’t have access to payroll.", u"ليست لديك صلاحية على الرواتب."},
        // Reports.
        {PermissionKey::reports, u"You don’t have access to reports.", u"ليست لديك صلاحية على التقارير."},
    };
    // A permission without a row in the table gets the general sentence below; the status and code
    // stay the same.
    for (const auto &module : modules) {
        if (module.permission == permission)
            return DemoReply::error(403, QStringLiteral("FORBIDDEN"), say(request, module.english, module.arabic));
    }
    return DemoReply::error(403, QStringLiteral("FORBIDDEN"),
                            say(request, u"You don’t have access to this.", u"ليست لديك صلاحية على هذا."));
}

} // namespace velmora::demo
