#pragma once

// The signed-in member's own account block, shown in the "Account" section of the settings page:
// who is signed in, the profile form, the password change and the account deletion. Signing out
// is the account menu's. The block reads the session itself and shows nothing without one; the
// logic is the account controllers' (profile, password change, deletion), the block renders their
// state and hands over what was typed.

#include "features/accounts/domain/auth_records.h"
#include "features/accounts/domain/auth_session.h"
#include "platform/state/provider_container.h"
#include "platform/state/providers.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace velmora {

class FormBinder;

class AppAvatar;
class AppButton;
class AppCard;
class AppErrorBanner;
class AppSection;
class AppText;
class AppTextField;
class AuthNotice;
class PasswordChangeFields;

// The profile form: first and last name, work e-mail and mobile number, filled from the user it
// is made for and again from a changed user while nothing is typed in it (a change never
// overwrites what is typed), and "Save".
class AccountProfileForm final : public QWidget {
    Q_OBJECT
public:
    AccountProfileForm(ProviderContainer &container, const SessionUser &user, QWidget *parent = nullptr);

    AppTextField *firstNameField() const { return m_first; }
    AppTextField *lastNameField() const { return m_last; }
    AppTextField *emailField() const { return m_email; }
    AppTextField *phoneField() const { return m_phone; }
    AppButton *saveButton() const { return m_save; }
    AppErrorBanner *banner() const { return m_banner; }

    void save();
    // Shows `user` unless something is typed in the form.
    void showUser(const SessionUser &user);
    // Whether something was typed in the form since it was last filled.
    bool hasUnsavedChanges() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    // A save of `sent` succeeded.
    void saved(const ProfileChanges &sent);
    void retranslate();
    void showState(const SubmitState &state);

    AppErrorBanner *m_banner;
    QWidget *m_bannerGap;
    AppTextField *m_first;
    AppTextField *m_last;
    AppTextField *m_email;
    AppTextField *m_phone;
    AppButton *m_save;
    FormBinder *m_fields;
    SubmitState m_state;
    std::optional<ProfileChanges> m_shown;
    // Something was typed since the form was filled.
    bool m_edited = false;
};

// "Change password": the current, new and confirmation passwords; closes itself with true after a
// successful change. Its inputs live and go with the sheet.
class ChangePasswordSheet final : public AppFormSheet {
    Q_OBJECT
public:
    explicit ChangePasswordSheet(QWidget *parent = nullptr);

    PasswordChangeFields *fields() const { return m_fields; }
    void change();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    PasswordChangeFields *m_fields;
    bool m_observing = false;
};

// "Delete your account?": the notice for an owner (the organization goes, error tone) or another
// member (the sign-in goes, warning tone), the current password and the destructive "Delete
// account". On success the sign-in state ends as a deleted account and the redirect leads to the
// sign-in page, which says so; the sheet takes no step of its own.
class DeleteAccountSheet final : public AppFormSheet {
    Q_OBJECT
public:
    explicit DeleteAccountSheet(bool isOwner, QWidget *parent = nullptr);

    AuthNotice *notice() const { return m_notice; }
    AppTextField *passwordField() const { return m_password; }
    void deleteAccount();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    bool m_isOwner;
    AuthNotice *m_notice;
    AppTextField *m_password;
    FormBinder *m_fields;
    bool m_observing = false;
};

class AccountSettings final : public QWidget {
    Q_OBJECT
public:
    explicit AccountSettings(ProviderContainer &container, QWidget *parent = nullptr);

    AppText *nameText() const { return m_name; }
    AppText *detailsText() const { return m_details; }
    AccountProfileForm *profileForm() const { return m_profile; }
    AppCard *passwordRow() const { return m_passwordRow; }
    AppCard *deleteRow() const { return m_deleteRow; }
    AppSection *deleteSection() const { return m_deleteSection; }

    // Whether the profile form holds input not saved.
    bool hasUnsavedChanges() const;

    // What tapping the rows does.
    void openChangePassword();
    void openDeleteAccount();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showSession(const std::optional<AuthSession> &session);
    void retranslate();
    bool isOwner() const;

    QWidget *m_content;
    AppAvatar *m_avatar;
    AppText *m_name;
    AppText *m_details;
    AppSection *m_profileSection;
    AppCard *m_profileCard;
    QPointer<AccountProfileForm> m_profile;
    AppSection *m_passwordSection;
    AppCard *m_passwordRow;
    AppText *m_passwordTitle;
    AppSection *m_deleteSection;
    AppCard *m_deleteRow;
    AppText *m_deleteTitle;
    std::optional<AuthSession> m_session;
    // The container the block was made with: the profile form is made once a session shows, which
    // may be before the block has a parent to find it through.
    WeakContainer m_container;
};

} // namespace velmora
