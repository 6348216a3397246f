#pragma once

// The frame of the signed-in area: the bottom bar below 600 pixels, the sidebar (collapsed from
// 600, full from 1100) beside the page otherwise, the offline banner above the page, and the
// refresh of the notification and request counts.
//
// The counts are asked again ("news check") when the location changes and at least 30 seconds
// have passed since the last check (the first change always checks; creating the frame does
// not), and when the program returns to the foreground, at most once per
// `foregroundRefreshInterval`, so switching between windows does not ask each time.

#include "shared/navigation/app_module.h"
#include "shell/shell_navigation.h"
#include "platform/routing/route_shell_frame.h"

#include <QDateTime>
#include <QList>
#include <QPointer>

#include <chrono>
#include <optional>

class QVBoxLayout;

namespace velmora {

class OfflineBannerFrame;
class ProviderContainer;

class AppShell final : public RouteShellFrame {
    Q_OBJECT
public:
    explicit AppShell(QWidget *parent = nullptr);

    static constexpr std::chrono::seconds newsCheckInterval{30};
    static constexpr std::chrono::seconds foregroundRefreshInterval{120};

    // The given modules without settings, at most the first three.
    static QList<AppModule> primaryModules(const QList<AppModule> &modules);
    // True for "/notifications" and "/my-work", and for exactly the path of a module that is not
    // primary among `modules`; false for every other path (detail paths included).
    static bool reachedFromMore(const QString &path, const QList<AppModule> &modules);

    void showPage(QWidget *page, const RouteMatch &match) override;

    // The program came back to the foreground (the application state's signal calls it).
    void returnedToForeground();

    const QString &location() const { return m_location; }
    ShellBottomBar *bottomBar() const { return m_bottomBar; }
    ShellSidebar *sidebar() const { return m_sidebar; }
    // Where pages are placed.
    QWidget *pageArea() const { return m_pageArea; }
    OfflineBannerFrame *offlineFrame() const { return m_offline; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTexts();
    void locationChanged();
    void runNewsCheck();
    void refresh();
    QDateTime now() const;

    ShellSidebar *m_sidebar;
    QWidget *m_divider;
    QWidget *m_main;
    OfflineBannerFrame *m_offline;
    QWidget *m_pageArea;
    QVBoxLayout *m_pageLayout;
    ShellBottomBar *m_bottomBar;
    QPointer<QWidget> m_page;
    QString m_location;
    ShellNavState m_state;
    bool m_hasSession = false;
    std::optional<QDateTime> m_lastCheck;
    std::optional<QDateTime> m_lastForeground;
};

} // namespace velmora
