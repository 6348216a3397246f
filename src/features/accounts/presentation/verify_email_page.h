#pragma once

#include <QWidget>

#include <chrono>
#include <optional>

namespace velmora {

class AppButton;
class AuthLayout;
class AuthNotice;
class FormBinder;
class PendingApprovalButton;
class ResendCodeLink;
class VerificationCodeField;
struct RouteMatch;

// "/verify-email": "Check your email", the six-digit code, "Verify and continue" and the resend
// link for the page's e-mail, with "Use a different email" (to the sign-up page) as footer. A
// correct code signs the member in (the router's redirect then leaves the page). With a wait, the
// resend link counts down from it.
class VerifyEmailPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxFormWidth = 400;

    VerifyEmailPage(QString email, std::optional<std::chrono::seconds> resendWait, QWidget *parent = nullptr);

    // The e-mail of a verification location (the query "email", empty when absent) and its wait
    // (the query "resend" in whole seconds; none when absent or not a whole number).
    static QString emailOf(const RouteMatch &match);
    static std::optional<std::chrono::seconds> resendWaitOf(const RouteMatch &match);

    AuthLayout *frame() const { return m_layout; }
    AuthNotice *notice() const { return m_notice; }
    QWidget *noticeBox() const { return m_noticeBox; }
    PendingApprovalButton *pendingApprovalButton() const { return m_pending; }
    VerificationCodeField *codeField() const { return m_code; }
    AppButton *verifyButton() const { return m_verify; }
    ResendCodeLink *resendLink() const { return m_resend; }
    AppButton *differentEmailButton() const { return m_differentEmail; }

    void verify();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showState();
    void codeEdited(const QString &text);

    QString m_email;
    QString m_lastCode;
    QWidget *m_form;
    QWidget *m_noticeBox;
    AuthNotice *m_notice;
    PendingApprovalButton *m_pending;
    VerificationCodeField *m_code;
    AppButton *m_verify;
    ResendCodeLink *m_resend;
    AppButton *m_differentEmail;
    AuthLayout *m_layout;
    FormBinder *m_fields;
};

} // namespace velmora
