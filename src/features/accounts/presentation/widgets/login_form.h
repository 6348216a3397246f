#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

namespace velmora {

class AppButton;
class AppSwitchTile;
class AppTextField;
class FormBinder;
class AuthNotice;
class LegalLinks;
class PendingApprovalButton;

// The sign-in form: at most one notice (the form's failure, else the account deleted, else why the
// session ended, else the password just reset), the work e-mail, the password, "Forgot
// password?", "Keep me signed in" (on at first), "Sign in" and the legal links. It shows the sign-in form
// controller and the sign-in state of the container above it and hands them what was typed; it
// never leaves the page after a sign-in (the router's redirect does). Typed text, the switch and
// the focus stay through a language change and a new notice.
class LoginForm : public QWidget {
    Q_OBJECT
public:
    explicit LoginForm(bool passwordReset, QWidget *parent = nullptr);

    bool rememberMe() const { return m_rememberMe; }

    AuthNotice *notice() const { return m_notice; }
    // The notice with its gap (hidden when there is no notice).
    QWidget *noticeBox() const { return m_noticeBox; }
    AppButton *sendCodeButton() const { return m_sendCode; }
    PendingApprovalButton *pendingApprovalButton() const { return m_pending; }
    AppTextField *emailField() const { return m_email; }
    AppTextField *passwordField() const { return m_password; }
    AppButton *forgotPasswordButton() const { return m_forgot; }
    AppSwitchTile *rememberMeSwitch() const { return m_remember; }
    AppButton *signInButton() const { return m_signIn; }
    LegalLinks *legalLinks() const { return m_legal; }

    // Signs in with what was typed (the button and the password field's done key).
    void signIn();
    // Asks for a verification code for the trimmed e-mail and, when one was sent or is on its way,
    // opens the verification page with the wait.
    QCoro::Task<void> sendVerificationCode();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showState();

    bool m_passwordReset;
    bool m_rememberMe = true;
    QWidget *m_noticeBox;
    AuthNotice *m_notice;
    AppButton *m_sendCode;
    PendingApprovalButton *m_pending;
    AppTextField *m_email;
    AppTextField *m_password;
    AppButton *m_forgot;
    AppSwitchTile *m_remember;
    AppButton *m_signIn;
    LegalLinks *m_legal;
    FormBinder *m_fields;
};

} // namespace velmora
