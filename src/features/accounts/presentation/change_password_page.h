#pragma once

#include <QWidget>

namespace velmora {

class AppButton;
class AuthLayout;
class AuthNotice;
class PasswordChangeFields;

// "/change-password": a member set up with a temporary password chooses their own before going on.
// The page never leaves by itself: once the reloaded session no longer asks for a change, the
// router's redirect takes the member home. "Sign out" is the footer.
class ChangePasswordPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxFormWidth = 400;

    explicit ChangePasswordPage(QWidget *parent = nullptr);

    AuthLayout *frame() const { return m_layout; }
    AuthNotice *notice() const { return m_notice; }
    QWidget *noticeBox() const { return m_noticeBox; }
    PasswordChangeFields *fields() const { return m_fields; }
    AppButton *changeButton() const { return m_change; }
    AppButton *signOutButton() const { return m_signOut; }

    void change();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showState();

    QWidget *m_form;
    QWidget *m_noticeBox;
    AuthNotice *m_notice;
    PasswordChangeFields *m_fields;
    AppButton *m_change;
    AppButton *m_signOut;
    AuthLayout *m_layout;
};

} // namespace velmora
