#pragma once

// The sheet that hands a team member's one-time password over, once: after a sign-in is given or
// its password reset.

#include "features/staff/domain/staff.h"
#include "kit/design_system/app_sheet.h"

#include <QCoro/QCoroTask>

class QLabel;

namespace velmora {

class AppText;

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
