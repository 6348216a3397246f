#pragma once

#include "core/failure.h"
#include "kit/widgets/form_binder.h"

#include <QString>
#include <QWidget>

namespace velmora {

class AppTextField;

// What the three password inputs hold when a change is asked for.
struct PasswordChangeInputs {
    QString current;
    QString newPassword;
    QString confirm;
    friend bool operator==(const PasswordChangeInputs &, const PasswordChangeInputs &) = default;
};

// The three inputs of every password change, 16 apart: "Current password", "New password" (with the
// rule line under it) and "Confirm new password", each with the lock icon, hidden until revealed,
// declared to the view's `FormBinder` under `AccountFields` keys: under each, the field error of
// the change controller's failure; a new password's edit clears the confirmation's error too. The
// keyboard action moves to the next input; on the last it asks for the change
// (`submitRequested`). The inputs live as long as the view.
class PasswordChangeFields : public QWidget {
    Q_OBJECT
public:
    explicit PasswordChangeFields(QWidget *parent = nullptr);

    PasswordChangeInputs inputs() const;
    // The failure and busy flag of the change controller; null: none.
    void showFailure(const FailurePtr &failure, bool busy = false) { m_binder->show(failure, busy); }
    // The binder of the three inputs: the owner tells it how edits reach its controller.
    FormBinder *binder() const { return m_binder; }

    AppTextField *currentField() const { return m_current; }
    AppTextField *newPasswordField() const { return m_new; }
    AppTextField *confirmField() const { return m_confirm; }

Q_SIGNALS:
    void submitRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    AppTextField *m_current;
    AppTextField *m_new;
    AppTextField *m_confirm;
    FormBinder *m_binder;
};

// Makes a password field of the account pages: the lock icon, hidden with the kit's reveal
// tooltips, one line, written left to right in both languages. (The sign-in, sign-up and reset
// pages use it too.)
void makePasswordField(AppTextField *field);

} // namespace velmora
