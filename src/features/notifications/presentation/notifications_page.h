#pragma once

#include "features/notifications/domain/notification.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_tap_area.h"
#include "kit/widgets/list_page.h"

namespace velmora {

class AppButton;
class AppIconView;
class AppText;
class AppTextBlock;
class AppTextRun;
class AppFilledBox;
template <typename T>
class PagedSliverList;

// One notification: the kind's icon in a rounded square of the kind's tone (the neutral bell for
// an unknown kind), the title (bold and followed by a brand dot labelled "Unread" while unread),
// the body and the creation time. Server text is plain text.
class NotificationTile final : public AppTapArea {
    Q_OBJECT
public:
    explicit NotificationTile(const AppNotification &notification, QWidget *parent = nullptr);

    const AppNotification &notification() const { return m_notification; }
    AppText *titleText() const { return m_title; }
    // The body and the time: the runs of one text block under the title.
    AppTextBlock *lines() const { return m_lines; }
    const AppTextRun *bodyText() const;
    const AppTextRun *timeText() const;
    AppIconView *kindIcon() const { return m_icon; }
    QWidget *unreadDot() const { return m_dot; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    AppNotification m_notification;
    AppFilledBox *m_box;
    AppIconView *m_icon;
    AppText *m_title;
    QWidget *m_dot;
    AppTextBlock *m_lines;
};

// "/notifications": the unread count as subtitle ("You’re all caught up" at 0), "Mark all read"
// while there are unread ones, and the feed as a grouped paged list. A tap on an unread
// notification marks it read (not awaited) and, when it points to a record, goes there at once.
// F5 or a pull past the top reloads the feed from page 1.
class NotificationsPage final : public AppPage {
    Q_OBJECT
public:
    explicit NotificationsPage(QWidget *parent = nullptr);

    AppButton *markAllButton() const { return m_markAll; }
    PagedSliverList<AppNotification> *list() const { return m_control->listOf<AppNotification>(); }
    // What a tap on `notification` does.
    void open(const AppNotification &notification);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showCount(int count);
    void retranslate();
    QCoro::Task<void> markAllRead();

    AppButton *m_markAll;
    ListPageControl *m_control;
    int m_count = 0;
};

} // namespace velmora
