#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

namespace velmora {

class AppButton;
class AppText;
class UpdateGateState;

// The page of "/update-required": this build is refused. It offers the store ("Update now") and a
// re-check ("Check again", busy while any check runs), and shows the server's note in the current
// language (or the default text), the installed version and what the policy requires. There is
// no way back from it: the router leaves it when the gate opens.
class UpdateRequiredPage final : public QWidget {
    Q_OBJECT
public:
    explicit UpdateRequiredPage(QWidget *parent = nullptr);

    AppButton *updateButton() const { return m_update; }
    AppButton *checkAgainButton() const { return m_checkAgain; }
    AppText *messageText() const { return m_message; }
    AppText *versionText() const { return m_version; }
    AppText *policyText() const { return m_policy; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showGate(const UpdateGateState &state);
    void retranslate();
    QCoro::Task<void> checkAgain();

    AppText *m_title;
    AppText *m_message;
    AppButton *m_update;
    AppButton *m_checkAgain;
    AppText *m_version;
    AppText *m_policy;
};

} // namespace velmora
