#pragma once

#include "features/accounts/domain/auth_records.h"

#include <QWidget>

class QTimer;

namespace velmora {

class AppButton;
class AppText;
struct ResendState;

// "Send a new code" under a code field, with its message above it: the too-many-attempts sentence
// (in minutes) when the server locked resending, "You can ask for a new code in N seconds." while
// the wait runs, any other failure's sentence, or "We sent you a new code." after a resend. The
// button is disabled while the wait runs and while a request is out. The state and the wait belong
// to the resend controller of the container above the link; the time comes from `clockProvider`.
//
// The message is worked out when the state changes and on a one-shot timer that lives with the
// link: while the seconds are shown, each time the number shown drops by one, so it counts down;
// while resending is locked, when the wait ends.
class ResendCodeLink : public QWidget {
    Q_OBJECT
public:
    ResendCodeLink(QString email, CodePurpose purpose, QWidget *parent = nullptr);

    // The address the next code goes to.
    void setEmail(const QString &email) { m_email = email; }
    const QString &email() const { return m_email; }

    AppText *messageText() const { return m_message; }
    AppButton *button() const { return m_button; }
    // Rings when the number of seconds shown drops (or, while locked, when the wait ends); stopped
    // when there is no wait.
    QTimer *wakeTimer() const { return m_wake; }
    // Whether the message is shown in the error colour.
    bool showsError() const { return m_error; }

public Q_SLOTS:
    // Works the message and the button out again from the state and the clock.
    void refresh();

protected:
    void changeEvent(QEvent *event) override;

private:
    void resend();

    QString m_email;
    CodePurpose m_purpose;
    AppText *m_message;
    AppButton *m_button;
    QTimer *m_wake;
    bool m_error = false;
};

} // namespace velmora
