// Staff sign-in: the role presets ("/staff-roles") and the accounts of team members
// ("/accounts"). Like a server, a grant links a new account to the member and answers its
// one-time password once (the member must choose their own at the first sign-in); a reset issues a
// new one and ends the member's sessions; a removal ends them too. Privilege is the server's:
// only owners and admins give admin, a member never changes their own access, an owner's account
// is never given nor changed here, and anyone else gives only the permissions they hold.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/staff_rules.h"
#include "demo_backend/venue_records.h"
#include "network/wire_tables.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace velmora::demo {

namespace {

using P = PermissionKey;

// The same "id" key is read from users, roles, permissions and staff records, so changing it here
// changes all four shapes at once.
const QString accountIdKey = QStringLiteral("id");
// Set on a staff record to the user id of the account that member signs in with. A missing or
// empty value means the member has no account: grant tests for that, accountToChange looks records
// up by it, and revoke removes it.
const QString linkKey = QStringLiteral("member_id");

// The role names an account carries, by wire position.
constexpr struct {
    // Rows are picked with int(role), so their order has to follow the values of UserRole. A role
    // added to the enum needs its row at the same position, or later roles show the wrong name.
    const char16_t *english;
    const char16_t *arabic;
} roleNames[] = {{u"Owner", u"مالك"},     {u"Admin", u"مدير"},         {u"Sales", u"مبيعات"},
                 {u"Finance", u"مالية"}, {u"Operations", u"عمليات"}, {u"Staff", u"موظف"}};

// The roles the server offers, in its order, with what each starts with. Admins open everything
// whatever their permissions.
struct Preset {
    UserRole role;
    // What the role is offered with in the answer of /staff-roles. readAccess does not consult it,
    // so a grant may carry a different set.
    QList<PermissionKey> permissions;
};

// The list is built on the first call and shared afterwards. Its order is the order in which
// roles() answers, and it holds no owner because readAccess refuses that role to everyone.
const QList<Preset> &presets()
{
    static const QList<Preset> table{
        {UserRole::admin, allPermissionKeys()},
        {UserRole::sales,
         {P::dashboard, P::calendar, P::bookings, P::customers, P::contracts, P::events, P::quotations}},
        {UserRole::finance,
         {P::dashboard, P::bookings, P::customers, P::contracts, P::payments, P::expenses, P::reports,
          P::staffCompensation, P::payroll}},
        {UserRole::operations,
         {P::dashboard, P::calendar, P::venues, P::catalog, P::events, P::tasks, P::resources, P::inventory,
          P::staff}},
        {UserRole::staff, {P::dashboard, P::calendar, P::tasks}},
    };
    return table;
}

// One sure letter, one sure digit and ten characters from the mixed alphabet make up the 12.
constexpr qsizetype oneTimePasswordLength = 12;

// A password the member types once: letters and digits that cannot be mistaken for one another,
// always with a letter and a digit (the sign-in's password rule).
QString oneTimePassword()
{
    // I, O, l and o are left out here, and 0 and 1 below. That leaves 48 letters and 8 digits, an
    // alphabet of 56.
    static const QString letters = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz");
    static const QString digits = QStringLiteral("23456789");
    const QString alphabet = letters + digits;
    // This generator draws on the operating system's random source and needs no seed. It is a
    // shared object that Qt owns, so it must not be deleted.
    QRandomGenerator *random = QRandomGenerator::system();
    QString password;
    // bounded() excludes its upper limit, so 48 letters give an index from 0 to 47. Drawing one
    // letter and one digit first is what guarantees both kinds, since the loop below could happen
    // to pick only letters.
    password.append(letters.at(random->bounded(int(letters.size()))));
    password.append(digits.at(random->bounded(int(digits.size()))));
    while (password.size() < oneTimePasswordLength)
        password.append(alphabet.at(random->bounded(int(alphabet.size()))));
    // Without the shuffle the first character would always be a letter and the second always a
    // digit.
    std::shuffle(password.begin(), password.end(), *random);
    return password;
}

// Gives a copy, empty when the identity has no user object. Changes to it must be inserted back
// into the identity, as apply does.
QJsonObject userOf(const QJsonObject &identity)
{
    return identity.value(QStringLiteral("user")).toObject();
}

// Empty when the role is missing, its id is not a number, or the wire table does not know the
// number. Callers then treat the account as neither owner nor admin.
std::optional<UserRole> roleOf(const QJsonObject &identity)
{
    const QJsonValue id = userOf(identity).value(QStringLiteral("role")).toObject().value(accountIdKey);
    return id.isDouble() ? userRoleWire().at(id.toInteger()) : std::nullopt;
}

// An empty role compares unequal to both values, so an account without a readable role falls back
// to the check of each single permission.
bool opensEverything(const std::optional<UserRole> &role)
{
    return role == UserRole::owner || role == UserRole::admin;
}

// For requests that are well formed but not the asking member's to make; faults in the body go
// through invalid instead.
DemoReply refused(const DemoRequest &request, const char16_t *english, const char16_t *arabic)
{
    return DemoReply::error(403, QStringLiteral("FORBIDDEN"), say(request, english, arabic));
}

bool isAddress(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    return pattern.match(text).hasMatch();
}

// An account lives in two places that must agree: the identity held by the sign-ins, and the link
// on the staff record. grant creates both and revoke removes both. change, revoke and
// resetPassword first pass accountToChange, which decides whether the asker may touch the account,
// while grant and change pass readAccess, which decides what may be given. Each returns a refusal
// to send back, or nothing to go on.
class StaffAccessRules {
public:
    explicit StaffAccessRules(DemoBackend &backend) : m_backend(backend) {}

    // The presets the asking member may give: admin only to owners and admins; anyone else's
    // presets start with only the permissions they hold.
    DemoReply roles(const DemoRequest &request)
    {
        const bool everything = opensEverything(roleOf(asker(request)));
        QJsonArray answer;
        for (const Preset &preset : presets()) {
            if (preset.role == UserRole::admin && !everything)
                continue;
            QJsonArray permissions;
            for (PermissionKey key : preset.permissions) {
                // For example, an asker who holds only dashboard, calendar and staff gets the
                // operations preset with those three and the finance preset with dashboard alone.
                // A preset left with no permissions is still answered, with an empty list.
                if (everything || memberHolds(m_backend, request.memberId, key))
                    permissions.append(QJsonObject{{accountIdKey, permissionWire().toWire(key)},
                                                   {QStringLiteral("name"), permissionKeyName(key)}});
            }
            answer.append(QJsonObject{{accountIdKey, userRoleWire().toWire(preset.role)},
                                      {QStringLiteral("name"), roleName(preset.role, request)},
                                      {QStringLiteral("default_permissions"), permissions}});
        }
        return DemoReply::ok(answer);
    }

    // All checks come before the first write, so a refused grant leaves no account, no link and no
    // used-up number. The first failing check decides the answer: member, existing account,
    // access, then email.
    DemoReply grant(const DemoRequest &request)
    {
        const QJsonObject body = request.body();
        const QJsonValue staffId = body.value(QStringLiteral("staff_id"));
        // The lookup covers only the staff of the request's organization, so a member of another
        // one is reported as not chosen. An id that is not a string is never looked up.
        std::optional<QJsonObject> member = staffId.isString() ? records(request).find(staffId.toString()) : std::nullopt;
        if (!member)
            return invalid(request, QStringLiteral("staff_id"), u"Choose a team member.", u"اختر عضوًا من الفريق.");
        if (!member->value(linkKey).toString().isEmpty())
            return DemoReply::error(409, QStringLiteral("ACCOUNT_EXISTS"),
                                    say(request, u"This team member already signs in.", u"عضو الفريق هذا يسجل الدخول بالفعل."),
                                    QStringLiteral("staff_id"));
        Access access;
        if (std::optional<DemoReply> refusal = readAccess(body, request, access))
            return *refusal;

        // A missing, null or blank email falls back to the one on the staff record. Other values
        // that are not strings are refused rather than ignored.
        const QJsonValue typed = body.value(QStringLiteral("email"));
        if (!typed.isUndefined() && !typed.isNull() && !typed.isString())
            return invalid(request, QStringLiteral("email"), u"Enter a valid email.", u"أدخل بريدًا إلكترونيًا صحيحًا.");
        const QString email = (typed.isString() && !typed.toString().trimmed().isEmpty())
            ? typed.toString().trimmed()
            : member->value(QStringLiteral("email")).toString().trimmed();
        if (email.isEmpty())
            return invalid(request, QStringLiteral("email"), u"Enter the email they sign in with.",
                           u"أدخل البريد الإلكتروني الذي يسجل به الدخول.");
        if (!isAddress(email) || email.size() > 200)
            return invalid(request, QStringLiteral("email"), u"Enter a valid email.", u"أدخل بريدًا إلكترونيًا صحيحًا.");
        // Asked only once the address is trimmed and well formed, and it has to precede open
        // below, which registers the account under this email.
        if (signIns().emailTaken(email))
            return DemoReply::error(409, QStringLiteral("EMAIL_TAKEN"),
                                    say(request, u"This email is already used.", u"هذا البريد الإلكتروني مستخدم بالفعل."),
                                    QStringLiteral("email"));

        // Gives usr-team-1, then usr-team-2. The counter never goes back, so an id freed by revoke
        // is not handed to a later account.
        const QString userId = QStringLiteral("usr-team-") + QString::number(m_nextAccount++);
        // Name and phone are copied from the staff record at this moment, and the organization
        // from the asker. Role and permissions are still missing here; apply adds them, so it must
        // run before the identity is opened.
        QJsonObject identity{
            {QStringLiteral("user"),
             QJsonObject{{accountIdKey, userId},
                         {QStringLiteral("first_name"), member->value(QStringLiteral("first_name"))},
                         {QStringLiteral("last_name"), member->value(QStringLiteral("last_name"))},
                         {QStringLiteral("email"), email},
                         {QStringLiteral("phone"), member->value(QStringLiteral("phone"))},
                         {QStringLiteral("photo_url"), QJsonValue()},
                         {QStringLiteral("email_verified"), true},
                         {QStringLiteral("must_change_password"), true},
                         {QStringLiteral("staff_id"), member->value(accountIdKey)},
                         {QStringLiteral("is_platform_admin"), false}}},
            {QStringLiteral("organization"), asker(request).value(QStringLiteral("organization"))},
        };
        apply(identity, access);
        const QString password = oneTimePassword();
        signIns().open(email, identity, password);
        // member is a local copy, so the link takes effect only through the replace that follows.
        member->insert(linkKey, userId);
        records(request).replace(*member);
        return DemoReply::created(withPassword(identity, password, request));
    }

    // The new role and permissions replace the old ones as a whole. readAccess requires both, so a
    // body with only a role is refused. The password and running sessions are not touched here.
    DemoReply change(const DemoRequest &request)
    {
        QJsonObject identity;
        if (std::optional<DemoReply> refusal = accountToChange(request, identity))
            return *refusal;
        Access access;
        if (std::optional<DemoReply> refusal = readAccess(request.body(), request, access))
            return *refusal;
        apply(identity, access);
        signIns().setIdentity(userOf(identity).value(accountIdKey).toString(), identity);
        return DemoReply::ok(QJsonObject{{QStringLiteral("account"), request.localized(staff::accountAnswer(identity))}});
    }

    DemoReply revoke(const DemoRequest &request)
    {
        QJsonObject identity;
        if (std::optional<DemoReply> refusal = accountToChange(request, identity))
            return *refusal;
        const QString userId = userOf(identity).value(accountIdKey).toString();
        // identity is a copy taken earlier, so the user id remains usable after the account is
        // closed. Sessions are ended separately, by the next call.
        signIns().close(userId);
        m_backend.sessions().endMemberSessions(userId);
        // The staff record itself stays. Without its link, grant accepts the member again, and
        // accountToChange no longer finds the old id.
        records(request).update([&userId](QJsonObject &member) {
            if (member.value(linkKey).toString() == userId)
                member.remove(linkKey);
        });
        return DemoReply::ok();
    }

    // Ending the sessions makes the member sign in again with the new password, which this answer
    // carries.
    DemoReply resetPassword(const DemoRequest &request)
    {
        QJsonObject identity;
        if (std::optional<DemoReply> refusal = accountToChange(request, identity))
            return *refusal;
        const QString userId = userOf(identity).value(accountIdKey).toString();
        const QString password = oneTimePassword();
        signIns().setOneTimePassword(userId, password);
        m_backend.sessions().endMemberSessions(userId);
        // The identity is read again instead of reusing the copy from before, so whatever
        // setOneTimePassword changed in it reaches the answer.
        return DemoReply::ok(withPassword(memberIdentity(m_backend, userId), password, request));
    }

private:
    struct Access {
        UserRole role = UserRole::staff;
        // Wire numbers rather than PermissionKey values, sorted and without duplicates once
        // readAccess has filled them.
        QList<int> permissions;
    };

    // The sign-ins belong to the backend and must be set by the time a request arrives, because
    // the pointer is dereferenced unchecked.
    DemoSignIns &signIns() { return *m_backend.signIns(); }
    DemoRecords records(const DemoRequest &request)
    {
        return m_backend.store().records(collections::staff, request.organizationId);
    }
    // Looked up afresh from the member id on every use, so the asker's role comes from the backend
    // and not from the request body.
    QJsonObject asker(const DemoRequest &request) const { return memberIdentity(m_backend, request.memberId); }

    // Gives one text for the request, whereas apply stores both languages in the identity.
    static QJsonValue roleName(UserRole role, const DemoRequest &request)
    {
        const auto &names = roleNames[int(role)];
        return say(request, names.english, names.arabic);
    }

    // The role and permissions of a grant or change, checked and refused as the server does.
    std::optional<DemoReply> readAccess(const QJsonObject &body, const DemoRequest &request, Access &access)
    {
        const QJsonValue role = body.value(QStringLiteral("role"));
        const std::optional<UserRole> chosen =
            venues::isWholeNumber(role) ? userRoleWire().at(role.toInteger()) : std::nullopt;
        // Refusing unknown here also keeps int(role) within roleNames when apply looks up the
        // name.
        if (!chosen || *chosen == UserRole::unknown)
            return invalid(request, QStringLiteral("role"), u"Choose a role.", u"اختر دورًا.");
        const QJsonValue permissions = body.value(QStringLiteral("permissions"));
        if (!permissions.isArray())
            return invalid(request, QStringLiteral("permissions"), u"Choose what they can open.", u"اختر ما يمكنه فتحه.");
        QList<int> numbers;
        for (const QJsonValue &number : permissions.toArray()) {
            if (!venues::isWholeNumber(number) || !permissionWire().at(number.toInteger()))
                return invalid(request, QStringLiteral("permissions"), u"Choose what they can open.",
                               u"اختر ما يمكنه فتحه.");
            // With known numbers, a body of [7, 3, 7] ends as [3, 7] after the sort.
            if (!numbers.contains(int(number.toInteger())))
                numbers.append(int(number.toInteger()));
        }
        std::sort(numbers.begin(), numbers.end());
        // Comes before the asker's role is read, so even an owner cannot make another owner here.
        if (*chosen == UserRole::owner)
            return refused(request, u"An owner can’t be made here.", u"لا يمكن تعيين مالك من هنا.");
        const bool everything = opensEverything(roleOf(asker(request)));
        if (*chosen == UserRole::admin && !everything)
            return refused(request, u"Only an owner or an admin can make an admin.", u"يعيّن المديرَ المالكُ أو مدير فقط.");
        if (!everything) {
            for (int number : numbers) {
                // The dereference relies on the loop above, which has already refused numbers the
                // wire table does not know.
                if (!memberHolds(m_backend, request.memberId, *permissionWire().at(number)))
                    return refused(request, u"You can only give access you have yourself.",
                                   u"يمكنك منح الصلاحيات التي لديك فقط.");
            }
        }
        // Only an admin may be saved with no permissions, because that role opens everything
        // without them.
        if (numbers.isEmpty() && *chosen != UserRole::admin)
            return invalid(request, QStringLiteral("permissions"), u"Choose what they can open.", u"اختر ما يمكنه فتحه.");
        // Written only on success; after a refusal the caller's Access still holds its defaults
        // and must not be used.
        access = Access{*chosen, numbers};
        return std::nullopt;
    }

    // The identity of the account in the path, when the asking member may change it.
    std::optional<DemoReply> accountToChange(const DemoRequest &request, QJsonObject &identity)
    {
        const QString userId = request.param(QStringLiteral("id"));
        // Requiring a linked staff record in the request's organization keeps accounts of other
        // organizations, and accounts linked to no member, out of reach.
        const QList<QJsonObject> linked = records(request).where(linkKey, userId);
        // identity is filled before the checks below, so callers may use it only when no refusal
        // comes back.
        identity = memberIdentity(m_backend, userId);
        if (userId.isEmpty() || linked.isEmpty() || identity.isEmpty())
            return notFound(request, u"This sign-in doesn’t exist.", u"حساب الدخول هذا غير موجود.");
        if (userId == request.memberId)
            return refused(request, u"You can’t change your own access.", u"لا يمكنك تغيير صلاحياتك بنفسك.");
        const std::optional<UserRole> role = roleOf(identity);
        if (role == UserRole::owner)
            return refused(request, u"The owner’s sign-in can’t be changed here.", u"لا يمكن تغيير دخول المالك من هنا.");
        // Accounts with other roles may be changed by anyone the route lets in; readAccess still
        // limits what change can give them.
        if (role == UserRole::admin && !opensEverything(roleOf(asker(request))))
            return refused(request, u"Only an owner or an admin can change an admin.", u"يغيّر المديرَ المالكُ أو مدير فقط.");
        return std::nullopt;
    }

    // Replaces the role and permissions and leaves the rest of the identity alone. It edits only
    // the object passed in, so the caller has to hand that to the sign-ins. Permissions 3 and 7
    // become two objects, with id 3 and id 7.
    static void apply(QJsonObject &identity, const Access &access)
    {
        QJsonObject user = userOf(identity);
        const auto &names = roleNames[int(access.role)];
        user.insert(QStringLiteral("role"),
                    QJsonObject{{accountIdKey, userRoleWire().toWire(access.role)},
                                {QStringLiteral("name"),
                                 QJsonObject{{QStringLiteral("en"), QString::fromUtf16(names.english)},
                                             {QStringLiteral("ar"), QString::fromUtf16(names.arabic)}}}});
        // user is a copy, so without this insert the new role would be lost.
        identity.insert(QStringLiteral("user"), user);
        QJsonArray permissions;
        for (int number : access.permissions)
            permissions.append(QJsonObject{{accountIdKey, number}});
        identity.insert(QStringLiteral("permissions"), permissions);
    }

    // The shared answer of grant and resetPassword. Only the account part is localized; the
    // password goes out exactly as generated.
    static QJsonObject withPassword(const QJsonObject &identity, const QString &password, const DemoRequest &request)
    {
        return QJsonObject{{QStringLiteral("account"), request.localized(staff::accountAnswer(identity))},
                           {QStringLiteral("password"), password}};
    }

    // Held by reference, so the backend must outlive these rules.
    DemoBackend &m_backend;
    int m_nextAccount = 1;
};

} // namespace

// All five routes share one rules object, and with it the account counter. The staff permission
// only opens the route; the finer limits on whom and what are checked inside the handlers. The
// {id} in the paths is the user id of the account, which accountToChange reads under that same
// name, not the id of the staff record.
void registerStaffAccessRoutes(DemoBackend &backend)
{
    auto rules = std::make_shared<StaffAccessRules>(backend);
    backend.route("GET", QStringLiteral("/staff-roles"), PermissionKey::staff, handledBy(rules, &StaffAccessRules::roles));
    backend.route("POST", QStringLiteral("/accounts"), PermissionKey::staff, handledBy(rules, &StaffAccessRules::grant));
    backend.route("PATCH", QStringLiteral("/accounts/{id}"), PermissionKey::staff,
                  handledBy(rules, &StaffAccessRules::change));
    backend.route("DELETE", QStringLiteral("/accounts/{id}"), PermissionKey::staff,
                  handledBy(rules, &StaffAccessRules::revoke));
    backend.route("POST", QStringLiteral("/accounts/{id}/reset-password"), PermissionKey::staff,
                  handledBy(rules, &StaffAccessRules::resetPassword));
}

} // namespace velmora::demo
