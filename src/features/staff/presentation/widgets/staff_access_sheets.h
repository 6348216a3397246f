#pragma once

// The sheets of a team member's sign-in: the access form (give sign-in, or change the role and
// the areas), the confirmations of removing sign-in and of resetting the password, and the sheet
// that hands a one-time password over, once.

#include "features/staff/domain/staff.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"
#include "platform/state/async_value.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>

#include <optional>

class QLabel;

namespace velmora {

class AppSwitchTile;
class AppText;
class AppTextField;
class AsyncDropdownField;
class FormBinder;

// "Give sign-in" for a member without an account, "Change access" for one with: the sign-in e-mail
// (giving only, starting at the member's own), the role from the server's presets (the current one
// added last when no preset has it; picking one with a preset takes its permissions), and one
// switch per area, all on and fixed while the role opens everything. Saves through
// `StaffActions`; giving closes with the `AccessGranted`, changing says "<name> can sign in with
// these permissions." and closes. Validation errors show under their fields, others in the banner.
class AccessForm final : public AppFormSheet {
    Q_OBJECT
public:
    AccessForm(StaffMember member, QWidget *parent = nullptr);

    bool isGranting() const { return !m_member.access.has_value(); }
    // Owner and admin open everything; no role chosen does not.
    bool isAllOpen() const;
    std::optional<UserRole> role() const { return m_role; }
    const QSet<PermissionKey> &permissions() const { return m_permissions; }
    // What Save sends now (no role chosen: none).
    std::optional<AccessInput> input() const;

    AppText *note() const { return m_note; }
    // Null when changing.
    AppTextField *emailField() const { return m_email; }
    AsyncDropdownField *roleField() const { return m_roleField; }
    // The roles the drop-down offers, in its order.
    const QList<UserRole> &roleOptions() const { return m_roleOptions; }
    AppText *areasHeading() const { return m_heading; }
    AppText *permissionsError() const { return m_permissionsError; }
    // One per area, in the areas' order; `areaPermissions()` says whose.
    const QList<AppSwitchTile *> &areaSwitches() const { return m_areaSwitches; }
    const QList<PermissionKey> &areaPermissions() const { return m_areaPermissions; }

    // The form's own moves, as its fields make them.
    void chooseRole(UserRole role);
    void toggleArea(PermissionKey permission, bool on);

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void refreshRoles();
    void refreshAreas();
    QCoro::Task<void> save();

    StaffMember m_member;
    std::optional<UserRole> m_role;
    QSet<PermissionKey> m_permissions;
    AsyncValue<QList<RolePreset>> m_presets;
    QList<UserRole> m_roleOptions;
    bool m_marketplace = true;

    AppText *m_note;
    AppTextField *m_email = nullptr;
    AsyncDropdownField *m_roleField;
    AppText *m_heading;
    AppText *m_permissionsError;
    QList<AppSwitchTile *> m_areaSwitches;
    QList<PermissionKey> m_areaPermissions;
    FormBinder *m_fields;
};

// Opens the access form over the page of `context` and waits for it; when it gave sign-in, the
// one-time password sheet follows (over the page, or over its window when the page has gone, so
// that no password is made that nobody saw) and is waited for too.
QCoro::Task<void> showAccessForm(QWidget *context, StaffMember member);

// "Remove sign-in?" and, when confirmed, `StaffActions::revokeAccess`: "<name> can no longer sign
// in." or the failure's sentence.
QCoro::Task<void> confirmRevokeAccess(QWidget *context, StaffMember member);
// "Reset the password?" and, when confirmed, `StaffActions::resetPassword`: the new one-time
// password's sheet (over the page, or over its window when the page was left meanwhile), or the
// failure's sentence.
QCoro::Task<void> confirmResetPassword(QWidget *context, StaffMember member);

// "One-time password": who to give it to and the address they sign in with, the password in a
// card (selectable, left to right in every language), "Copy password" (copied as a secret: out of
// clipboard history, cleared after a minute if still there; the sheet stays) and "Done". The
// password lives only in this sheet and is wiped when it goes.
class OneTimePasswordSheet final : public AppFormSheet {
    Q_OBJECT
public:
    OneTimePasswordSheet(StaffMember member, AccessGranted granted, QWidget *parent = nullptr);
    ~OneTimePasswordSheet() override;

    AppText *message() const { return m_message; }
    QLabel *passwordText() const { return m_password; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void copy();

    QString m_name;
    QString m_email;
    QString m_secret;
    AppText *m_message;
    QLabel *m_password;
};

// Opens the sheet over the page of `context`; completes when it closes.
QCoro::Task<void> showOneTimePassword(QWidget *context, StaffMember member, AccessGranted granted);

} // namespace velmora
