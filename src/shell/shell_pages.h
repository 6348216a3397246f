#pragma once

// The pages that stand outside any module, and the frame that puts the offline banner above a
// page.

#include <QDateTime>
#include <QWidget>

class QVBoxLayout;

namespace velmora {

class AppButton;
class AppMessageView;
class AppText;
class OfflineBanner;
class ProviderContainer;

// Shows `child` unchanged while the offline copy is not in use; while it is, a banner above it
// (announced as a live region) says what is shown: nothing saved yet, or what was saved when.
class OfflineBannerFrame final : public QWidget {
    Q_OBJECT
public:
    OfflineBannerFrame(ProviderContainer &container, QWidget *child, QWidget *parent = nullptr);

    OfflineBanner *banner() const { return m_banner; }
    AppText *bannerText() const;

private:
    OfflineBanner *m_banner;
};

// "/": the brand (logo and a spinner that fades in after 648 ms) while the session is restored;
// after a failed restore, the failure with "Try again" and "Sign out".
class SplashPage final : public QWidget {
    Q_OBJECT
public:
    explicit SplashPage(QWidget *parent = nullptr);

    // The failure's view and its sign-out button: null until a restore has failed.
    AppMessageView *failureView() const { return m_failure; }
    AppButton *signOutButton() const { return m_signOut; }
    bool showsFailure() const;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void makeFailureView();
    void retranslate();

    QVBoxLayout *m_layout;
    QWidget *m_starting;
    QWidget *m_failed = nullptr;
    AppMessageView *m_failure = nullptr;
    AppButton *m_signOut = nullptr;
    class AppSpinner *m_spinner;
    QString m_failureText;
};

// A page of one message view on the page surface; its texts follow the language.
class ShellMessagePage : public QWidget {
    Q_OBJECT
public:
    AppMessageView *message() const { return m_message; }

protected:
    ShellMessagePage(const QString &iconName, QWidget *parent);
    void changeEvent(QEvent *event) override;
    virtual void retranslate() = 0;

    AppMessageView *m_message;
};

// "/no-access": the member's role does not open the area; "Go to dashboard" leads home.
class NoAccessPage final : public ShellMessagePage {
    Q_OBJECT
public:
    explicit NoAccessPage(QWidget *parent = nullptr);

protected:
    void retranslate() override;

private:
    bool m_hasSession = false;
};

// A path that matches no route; "Go to dashboard" goes to "/" (the redirect sends the member home).
class NotFoundPage final : public ShellMessagePage {
    Q_OBJECT
public:
    explicit NotFoundPage(QWidget *parent = nullptr);

protected:
    void retranslate() override;
};

} // namespace velmora
