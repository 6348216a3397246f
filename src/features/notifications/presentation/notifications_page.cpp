#include "features/notifications/presentation/notifications_page.h"

#include "shared/widgets/count_badge.h"
#include "platform/routing/navigation.h"
#include "features/notifications/presentation/notification_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_start_end_margins.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"
#include "kit/design_system/app_tone.h"
#include "kit/design_system/velmora_brand.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/paged_sliver_list.h"
#include "kit/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

struct NotificationKindLook {
    AppIcon icon;
    AppTone tone;
};

NotificationKindLook notificationLookOf(const std::optional<NotificationKind> &kind)
{
    if (!kind)
        return {AppIcon::named(QStringLiteral("notifications_none")), AppTone::neutral};
    switch (*kind) {
    case NotificationKind::eventConfirmed:
        return {AppIcon::named(QStringLiteral("celebration")), AppTone::success};
    case NotificationKind::eventCancelled:
        return {AppIcon::named(QStringLiteral("event_busy")), AppTone::error};
    case NotificationKind::crewAssigned:
        return {AppIcon::groups(), AppTone::brand};
    case NotificationKind::taskAssigned:
        return {AppIcon::named(QStringLiteral("task_alt")), AppTone::info};
    case NotificationKind::stockLow:
        return {AppIcon::named(QStringLiteral("production_quantity_limits")), AppTone::warning};
    case NotificationKind::bookingRequest:
        return {AppIcon::named(QStringLiteral("move_to_inbox")), AppTone::accent};
    }
    return {AppIcon::named(QStringLiteral("notifications_none")), AppTone::neutral};
}

// The small brand dot after an unread title.
class NotificationUnreadDot final : public QWidget {
public:
    explicit NotificationUnreadDot(QWidget *parent = nullptr) : QWidget(parent)
    {
        setFixedSize(8, 8);
        setAccessibleName(AppLocalizations::of(this).notificationsUnreadDot());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(VelmoraBrand::of(this).brand);
        painter.drawEllipse(QRectF(rect()));
    }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
            setAccessibleName(AppLocalizations::of(this).notificationsUnreadDot());
    }
};

} // namespace

namespace {
// The runs of a notification tile's text block under its title.
enum NotificationTileRun { notificationBodyRun, notificationTimeRun };
} // namespace

NotificationTile::NotificationTile(const AppNotification &notification, QWidget *parent)
    : AppTapArea(parent), m_notification(notification)
{
    const NotificationKindLook look = notificationLookOf(notification.kind);
    m_box = new AppFilledBox(AppRadii::control, this);
    m_box->setFixedSize(40, 40);
    m_box->setColor(AppTones::backgroundOf(look.tone, this));
    m_icon = new AppIconView(look.icon, 20, AppTones::foregroundOf(look.tone, this), m_box);
    auto *boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(m_icon, 0, Qt::AlignCenter);

    m_title = new AppText(notification.title, AppTextStyle::titleSmall, this);
    m_title->setWeight(notification.isRead ? 500 : 700);
    m_title->setMaxLines(1);
    m_dot = new NotificationUnreadDot(this);
    m_dot->setVisible(!notification.isRead);
    // The body and the time in one text block.
    m_lines = new AppTextBlock(AppGaps::xxs, this);
    m_lines->addRun(AppTextStyle::bodySmall, notification.body);
    m_lines->setColor(notificationBodyRun, QColor::fromRgba(AppColors::mutedInk));
    m_lines->setMaxLines(notificationBodyRun, 2);
    m_lines->addRun(AppTextStyle::bodySmall);
    m_lines->setColor(notificationTimeRun, QColor::fromRgba(AppColors::mutedInk));
    m_lines->setMaxLines(notificationTimeRun, 1);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(AppGaps::s);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_dot, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(AppGaps::xxs);
    column->addLayout(titleRow);
    column->addWidget(m_lines);
    auto *row = new QHBoxLayout(this);
    setStartEndMargins(row, QMargins(AppGaps::xl, AppGaps::l, AppGaps::xl, AppGaps::l));
    row->setSpacing(AppGaps::l);
    row->addWidget(m_box, 0, Qt::AlignTop);
    row->addLayout(column, 1);

    setAccessibleName(notification.title);
    retranslate();
}

const AppTextRun *NotificationTile::bodyText() const
{
    return &m_lines->run(notificationBodyRun);
}

const AppTextRun *NotificationTile::timeText() const
{
    return &m_lines->run(notificationTimeRun);
}

void NotificationTile::retranslate()
{
    const QString when = m_notification.createdAt.isValid()
        ? AppFormatters::of(this).dateTime(m_notification.createdAt)
        : QString();
    m_lines->setText(notificationTimeRun, when);
    const QString details = m_notification.body + QLatin1Char('\n') + when;
    setAccessibleDescription(m_notification.isRead
                                 ? details
                                 : AppLocalizations::of(this).notificationsUnreadDot() + QStringLiteral(". ") + details);
}

void NotificationTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTapMarks(painter, QRectF(rect()), AppRadii::small);
}

void NotificationTile::changeEvent(QEvent *event)
{
    AppTapArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

NotificationsPage::NotificationsPage(QWidget *parent) : AppPage(QString(), parent)
{
    ProviderContainer &container = containerOf(this);
    m_markAll = new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::medium);
    m_markAll->setLeadingIcon(AppIcon::named(QStringLiteral("done_all")));
    m_markAll->hide();
    setActions({m_markAll});
    connect(m_markAll, &AppButton::clicked, this, [this] { fireAndForget(markAllRead(), "marking every notification read"); });

    m_control = ListPageControl::build<AppNotification>(this, notificationFeedProvider, PagedListStyle::grouped)
                    .items([this](const AppNotification &notification) {
                        auto *tile = new NotificationTile(notification);
                        connect(tile, &NotificationTile::tapped, this, [this, notification] { open(notification); });
                        return tile;
                    })
                    .empty([this] {
                        const AppLocalizations &texts = AppLocalizations::of(this);
                        return ListEmpty{AppIcon::named(QStringLiteral("notifications_none")),
                                         texts.notificationsEmptyTitle(), texts.notificationsEmptyText()};
                    })
                    .create();

    // The page holds the actions while it is shown; it does not react to their state.
    keepAliveWhile(this, container, notificationActionsProvider);
    observe(this, container, unreadNotificationsProvider,
            [this](const AsyncValue<int> &count) { showCount(shownCount(count)); });
    retranslate();
}

void NotificationsPage::open(const AppNotification &notification)
{
    ProviderContainer &container = containerOf(this);
    if (!notification.isRead) {
        // Not awaited: a failure stays in the actions' state and the item stays unread.
        fireAndForget(container.read(notificationActionsProvider.notifier()).markRead(notification),
                      "marking a notification read");
    }
    if (notification.link)
        goToLocation(this, routeFor(*notification.link));
}

QCoro::Task<void> NotificationsPage::markAllRead()
{
    // Success is silent: the items turn read.
    QCoro::Task<void> reporting =
        reportResult(this, containerOf(this).read(notificationActionsProvider.notifier()).markAllRead());
    co_await std::move(reporting);
}

void NotificationsPage::showCount(int count)
{
    m_count = count;
    retranslate();
}

void NotificationsPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.notificationsTitle());
    setSubtitle(m_count != 0 ? unreadNotificationsText(texts, AppFormatters::of(this), m_count)
                             : texts.notificationsAllCaughtUp());
    m_markAll->setLabel(texts.notificationsMarkAllRead());
    m_markAll->setVisible(m_count > 0);
}

void NotificationsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
