#include "shell/more_page.h"

#include "shared/navigation/routes.h"
#include "shell/account_menu.h"
#include "shell/app_shell.h"
#include "shared/widgets/count_badge.h"
#include "shared/navigation/module_icons.h"
#include "shared/state/shell_counts.h"
#include "features/accounts/providers/auth_providers.h"
#include "platform/routing/navigation.h"
#include "features/notifications/presentation/notification_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand_marks.h"
#include "kit/language/language_controls.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace {

// A card holding `rows` separated by dividers indented 56.
AppCard *moreRowsCard(const QList<QWidget *> &rows)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto *indent = new QHBoxLayout;
            indent->setContentsMargins(56, 0, 0, 0);
            indent->addWidget(new AppDivider);
            layout->addLayout(indent);
        }
        layout->addWidget(rows.at(i));
    }
    auto *card = new AppCard(column);
    card->setInset(0);
    return card;
}

} // namespace

MorePageRow::MorePageRow(const AppIcon &icon, QWidget *parent) : AppTapArea(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(AppGaps::xl, AppGaps::l, AppGaps::xl, AppGaps::l);
    row->setSpacing(AppGaps::xl);
    row->addWidget(new AppIconView(icon, 22, QColor::fromRgba(AppColors::mutedInk), this));
    m_label = new AppText(QString(), AppTextStyle::bodyLarge, this);
    m_label->setMaxLines(1);
    row->addWidget(m_label, 1);
    m_badge = new AppBadge(QString(), AppTone::error);
    m_badge->hide();
    row->addWidget(m_badge);
    row->addWidget(new AppIconView(AppIcon::chevronRight(), 20, QColor::fromRgba(AppColors::faintInk), this));
    setMinimumHeight(52);
}

void MorePageRow::set(const QString &label, int count)
{
    m_label->setText(label);
    m_badge->setLabel(count > 0 ? AppFormatters::of(this).number(count) : QString());
    m_badge->setVisible(count > 0);
    setAccessibleName(label);
}

QString MorePageRow::label() const
{
    return m_label->text();
}

void MorePageRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTapMarks(painter, QRectF(rect()), AppRadii::card);
}

MorePage::MorePage(QWidget *parent) : AppPage(QString(), parent)
{
    ProviderContainer &container = containerOf(this);
    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &session) {
        m_hasSession = session.has_value();
        m_modules = session ? AppModule::permittedFor(*session) : QList<AppModule>();
        m_name = session ? session->user.name() : QString();
        m_photo = session ? session->user.photoUrl.value_or(QString()) : QString();
        m_hasStaffRecord = session && session->user.staffId.has_value();
        m_role = session && session->role ? std::optional<int>(int(*session->role)) : std::nullopt;
        m_roleName = session ? session->roleName : std::nullopt;
        m_organization = session && session->organization ? session->organization->name : QString();
        rebuild();
    });
    observe(this, container, unreadNotificationsProvider, [this](const AsyncValue<int> &unread) {
        m_unread = shownCount(unread);
        applyCounts();
    });
    observe(this, container, pendingRequestsProvider, [this](const AsyncValue<int> &pending) {
        m_pending = shownCount(pending);
        applyCounts();
    });
}

MorePageRow *MorePage::moduleRow(AppModule module) const
{
    for (const auto &[shown, row] : m_moduleRows) {
        if (shown == module)
            return row;
    }
    return nullptr;
}

void MorePage::rebuild()
{
    clearContent();
    m_moduleRows.clear();
    m_notifications = m_myWork = m_settings = nullptr;
    m_signOut = nullptr;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(texts.shellMore());
    if (!m_hasSession)
        return;

    // The profile card.
    auto *profile = new QWidget;
    auto *profileRow = new QHBoxLayout(profile);
    profileRow->setContentsMargins(0, 0, 0, 0);
    profileRow->setSpacing(AppGaps::l);
    profileRow->addWidget(new AppAvatar(m_name, m_photo, 48));
    auto *who = new QVBoxLayout;
    who->setSpacing(AppGaps::xxs);
    auto *name = new AppText(m_name, AppTextStyle::titleLarge);
    name->setMaxLines(1);
    who->addWidget(name);
    QStringList parts;
    if (m_role)
        parts.append(AccessLabels::roleLabel(kit, *m_role, m_roleName));
    if (!m_organization.isEmpty())
        parts.append(m_organization);
    auto *details = new AppText(AppFormatters::of(this).details(parts), AppTextStyle::bodySmall);
    details->setColor(QColor::fromRgba(AppColors::mutedInk));
    who->addWidget(details);
    profileRow->addLayout(who, 1);
    auto *chevron = new AppIconView(AppIcon::chevronRight(), 20, QColor::fromRgba(AppColors::faintInk));
    chevron->setAccessibleName(AppModule(AppModule::settings).label(texts));
    profileRow->addWidget(chevron);
    auto *profileCard = new AppCard(profile);
    profileCard->setTappable(true);
    profileCard->setAccessibleName(m_name);
    connect(profileCard, &AppCard::tapped, this,
            [this] { goToLocation(this, AppModule(AppModule::settings).path()); });
    addContent(profileCard, 0);

    m_notifications = new MorePageRow(AppIcon::named(QStringLiteral("notifications_none")));
    connect(m_notifications, &MorePageRow::tapped, this, [this] { goToLocation(this, Routes::notifications); });
    addContent(moreRowsCard({m_notifications}), 24);

    const QList<AppModule> primary = AppShell::primaryModules(m_modules);
    QList<QWidget *> moduleRows;
    for (AppModule module : m_modules) {
        if (primary.contains(module) || module == AppModule::settings)
            continue;
        auto *row = new MorePageRow(moduleIcon(module));
        connect(row, &MorePageRow::tapped, this, [this, module] { goToLocation(this, module.path()); });
        m_moduleRows.append({module, row});
        moduleRows.append(row);
    }
    if (!moduleRows.isEmpty())
        addContent(moreRowsCard(moduleRows), 12);

    QList<QWidget *> lastRows;
    if (m_hasStaffRecord) {
        m_myWork = new MorePageRow(AppIcon::named(QStringLiteral("work_history")));
        connect(m_myWork, &MorePageRow::tapped, this, [this] { goToLocation(this, Routes::myWork); });
        lastRows.append(m_myWork);
    }
    m_settings = new MorePageRow(AppIcon::named(QStringLiteral("settings_outlined")));
    connect(m_settings, &MorePageRow::tapped, this,
            [this] { goToLocation(this, AppModule(AppModule::settings).path()); });
    lastRows.append(m_settings);
    addContent(moreRowsCard(lastRows), 12);

    addContent(new AppSection(kit.language(), new LanguageSelector), 24);

    m_signOut = new AppButton(kit.signOut(), AppButtonVariant::outline, AppButtonSize::medium);
    m_signOut->setLeadingIcon(AppIcon::named(QStringLiteral("logout")));
    m_signOut->setExpand(true);
    connect(m_signOut, &AppButton::clicked, this, [this] { fireAndForget(confirmSignOut(this), "signing out"); });
    addContent(m_signOut, 32);

    auto *logoRow = new QWidget;
    auto *logoLayout = new QVBoxLayout(logoRow);
    logoLayout->setContentsMargins(0, 0, 0, 16);
    logoLayout->addWidget(new VelmoraEventsLogo(44.0), 0, Qt::AlignHCenter);
    addContent(logoRow, 48);
    applyCounts();
}

void MorePage::applyCounts()
{
    if (!m_hasSession || !m_notifications)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_notifications->set(texts.notificationsTitle(), m_unread);
    for (const auto &[module, row] : m_moduleRows) {
        // The waiting requests show on their row whenever there are some, marketplace or not.
        row->set(module.label(texts), module == AppModule::requests ? m_pending : 0);
    }
    if (m_myWork)
        m_myWork->set(texts.shellMyWork(), 0);
    m_settings->set(AppModule(AppModule::settings).label(texts), 0);
}

void MorePage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        rebuild();
}

} // namespace velmora
