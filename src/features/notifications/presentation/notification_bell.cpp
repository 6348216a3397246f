#include "features/notifications/presentation/notification_bell.h"

#include "shared/navigation/routes.h"
#include "shared/widgets/count_badge.h"
#include "platform/routing/navigation.h"
#include "features/notifications/presentation/notification_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/state/view_binding.h"
#include "i18n/localization/app_formatters.h"

#include <QEvent>

namespace velmora {

NotificationBell::NotificationBell(ProviderContainer &container, QWidget *parent)
    : AppNavTile(QString(), AppIcon::named(QStringLiteral("notifications_none")), AppIcon::notifications(), parent),
      m_badge(new CountBadge(0))
{
    setIconBadge(m_badge);
    connect(this, &AppNavTile::tapped, this, [this] { goToLocation(this, Routes::notifications); });
    observe(this, container, unreadNotificationsProvider, [this](const AsyncValue<int> &count) {
        showCount(shownCount(count));
    });
    retranslate();
}

void NotificationBell::showCount(int count)
{
    m_count = count;
    m_badge->setCount(count);
    retranslate();
}

void NotificationBell::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setLabel(texts.notificationsTitle());
    setSemanticLabel(m_count > 0 ? unreadNotificationsText(texts, AppFormatters::of(this), m_count) : QString());
}

void NotificationBell::changeEvent(QEvent *event)
{
    AppNavTile::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
