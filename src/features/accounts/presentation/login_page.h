#pragma once

#include <QWidget>

namespace velmora {

class AuthLayout;
class AuthSwitchLink;
class LoginForm;
struct RouteMatch;

// "/login": "Welcome back" in the account frame, the sign-in form (with the reset notice when the
// location's query has the key "reset", whatever its value) and "New to Velmora Events? Create an
// account".
class LoginPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxFormWidth = 400;

    explicit LoginPage(bool passwordReset, QWidget *parent = nullptr);

    // Whether a sign-in location asks for the reset notice.
    static bool asksResetNotice(const RouteMatch &match);

    AuthLayout *frame() const { return m_layout; }
    LoginForm *form() const { return m_form; }
    AuthSwitchLink *switchLink() const { return m_switch; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    LoginForm *m_form;
    AuthSwitchLink *m_switch;
    AuthLayout *m_layout;
};

} // namespace velmora
