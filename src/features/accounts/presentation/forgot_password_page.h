#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

namespace velmora {

class AppButton;
class AppTextField;
class AuthLayout;
class AuthNotice;
class FormBinder;
class ResendCodeLink;
class VerificationCodeField;

// "/forgot-password": three steps in the account frame — the work e-mail ("Send code"), the
// six-digit code ("Continue", the resend link, "Use a different email") and the new password with
// its confirmation ("Set password") — then back to "/login?reset=1". The steps and their failures
// belong to the password reset controller; the four inputs live as long as the page, across the
// steps. "Back to sign in" is the footer.
class ForgotPasswordPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxFormWidth = 400;

    explicit ForgotPasswordPage(QWidget *parent = nullptr);

    AuthLayout *frame() const { return m_layout; }
    AuthNotice *notice() const { return m_notice; }
    QWidget *noticeBox() const { return m_noticeBox; }
    // The step shown: 0 e-mail, 1 code, 2 password.
    int shownStep() const;
    AppTextField *emailField() const { return m_email; }
    AppButton *sendCodeButton() const { return m_sendCode; }
    VerificationCodeField *codeField() const { return m_code; }
    AppButton *continueButton() const { return m_continue; }
    ResendCodeLink *resendLink() const { return m_resend; }
    AppButton *differentEmailButton() const { return m_differentEmail; }
    AppTextField *newPasswordField() const { return m_newPassword; }
    AppTextField *confirmField() const { return m_confirm; }
    AppButton *setPasswordButton() const { return m_setPassword; }
    AppButton *backButton() const { return m_back; }

    void sendCode();
    void verify();
    QCoro::Task<void> setPassword();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showState();

    QWidget *m_form;
    QWidget *m_noticeBox;
    AuthNotice *m_notice;
    QWidget *m_emailStep;
    QWidget *m_codeStep;
    QWidget *m_passwordStep;
    AppTextField *m_email;
    AppButton *m_sendCode;
    VerificationCodeField *m_code;
    AppButton *m_continue;
    ResendCodeLink *m_resend;
    AppButton *m_differentEmail;
    AppTextField *m_newPassword;
    AppTextField *m_confirm;
    AppButton *m_setPassword;
    AppButton *m_back;
    AuthLayout *m_layout;
    FormBinder *m_fields;
};

} // namespace velmora
