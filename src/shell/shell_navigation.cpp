#include "shell/shell_navigation.h"

#include "shared/navigation/routes.h"
#include "shell/account_menu.h"
#include "shell/app_shell.h"
#include "shared/widgets/count_badge.h"
#include "shared/navigation/module_icons.h"
#include "shared/widgets/venue_switcher.h"
#include "platform/routing/navigation.h"
#include "features/notifications/presentation/notification_bell.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_nav_tile.h"
#include "kit/design_system/app_start_end_margins.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"
#include "kit/design_system/velmora_brand_marks.h"
#include "i18n/localization/app_formatters.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr QRgb shellSidebarColor = 0xFFF8FAFA;
constexpr QRgb shellMutedColor = 0xFF5C7174;
constexpr int shellTabIconWidth = 56;
constexpr int shellTabIconHeight = 30;

// The count a module's entry shows: the waiting requests on Requests, nothing elsewhere.
int shellModuleCount(AppModule module, int pending)
{
    return module == AppModule::requests ? pending : 0;
}

} // namespace

ShellNavTab::ShellNavTab(const AppIcon &icon, const AppIcon &selectedIcon, QWidget *parent)
    : AppTapArea(parent), m_icon(icon), m_selectedIcon(selectedIcon)
{
    m_iconBox = new QWidget(this);
    m_iconBox->setFixedSize(shellTabIconWidth, shellTabIconHeight);
    m_iconBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_iconView = new AppIconView(icon, 22, QColor::fromRgba(AppColors::mutedInk), m_iconBox);
    m_iconView->move((shellTabIconWidth - 22) / 2, (shellTabIconHeight - 22) / 2);
    m_badge = new CountBadge(0, m_iconBox);
    m_label = new AppText(QString(), AppTextStyle::labelMedium, this);
    m_label->setAlignment(Qt::AlignHCenter);
    m_label->setMaxLines(1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(AppGaps::xs, AppGaps::m, AppGaps::xs, AppGaps::m);
    column->setSpacing(AppGaps::xs);
    column->addWidget(m_iconBox, 0, Qt::AlignHCenter);
    column->addWidget(m_label);
    setMinimumHeight(64);
}

void ShellNavTab::set(const QString &label, bool selected, int count, const QString &countLabel)
{
    m_selected = selected;
    m_label->setText(label);
    const VelmoraBrand &brand = VelmoraBrand::of(this);
    m_label->setColor(selected ? brand.brandDark : QColor::fromRgba(AppColors::mutedInk));
    m_label->setWeight(selected ? 600 : 500);
    m_iconView->setIcon(selected ? m_selectedIcon : m_icon);
    m_iconView->setColor(selected ? brand.brand : QColor::fromRgba(AppColors::mutedInk));
    m_badge->setCount(count);
    placeBadge();
    const QString announced = count >= 1 && !countLabel.isEmpty() ? countLabel : label;
    setToolTip(count >= 1 ? countLabel : QString());
    setAccessibleName(announced);
    update();
}

QString ShellNavTab::label() const
{
    return m_label->text();
}

void ShellNavTab::placeBadge()
{
    const QSize size = m_badge->sizeHint();
    const int iconEnd = (shellTabIconWidth + 22) / 2;
    const int x = layoutDirection() == Qt::RightToLeft ? shellTabIconWidth - iconEnd - size.width() / 2
                                                       : iconEnd - size.width() / 2;
    m_badge->setGeometry(QRect(QPoint(x, 0), size));
    m_badge->raise();
}

void ShellNavTab::resizeEvent(QResizeEvent *event)
{
    AppTapArea::resizeEvent(event);
    placeBadge();
}

void ShellNavTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTapMarks(painter, QRectF(rect()).adjusted(2, 2, -2, -2), AppRadii::control);
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(VelmoraBrand::of(this).brandSoft);
        const QRectF pill(m_iconBox->geometry());
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }
}

ShellBottomBar::ShellBottomBar(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(AppGaps::xs, 1, AppGaps::xs, 0);
    m_row->setSpacing(0);
    setAccessibleName(QStringLiteral("navigation"));
}

ShellNavTab *ShellBottomBar::tab(std::optional<AppModule> module) const
{
    if (!module)
        return m_tabs.isEmpty() ? nullptr : m_tabs.last();
    const qsizetype index = m_primary.indexOf(*module);
    return index < 0 ? nullptr : m_tabs.at(index);
}

void ShellBottomBar::present(const ShellNavState &state)
{
    const QList<AppModule> primary = AppShell::primaryModules(state.modules);
    if (primary != m_primary || m_tabs.isEmpty()) {
        for (ShellNavTab *tab : std::as_const(m_tabs))
            delete tab;
        m_tabs.clear();
        m_primary = primary;
        for (AppModule module : primary) {
            auto *tab = new ShellNavTab(moduleIcon(module), moduleSelectedIcon(module), this);
            connect(tab, &ShellNavTab::tapped, this, [this, module] { goToLocation(this, module.path()); });
            m_row->addWidget(tab, 1);
            m_tabs.append(tab);
        }
        auto *more = new ShellNavTab(AppIcon::named(QStringLiteral("grid_view_outlined")),
                                     AppIcon::named(QStringLiteral("grid_view")), this);
        connect(more, &ShellNavTab::tapped, this, [this] { goToLocation(this, Routes::more); });
        m_row->addWidget(more, 1);
        m_tabs.append(more);
    }
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const AppModule shownModule = state.current.value_or(AppModule::dashboard);
    const QString path = RouteUri::parse(state.location).path();
    const bool moreSelected = !primary.contains(shownModule) || path == Routes::more
        || path == Routes::notifications || shownModule == AppModule::settings;
    for (qsizetype i = 0; i < primary.size(); ++i) {
        const AppModule module = primary.at(i);
        const int count = shellModuleCount(module, state.pending);
        const QString label = module.label(texts);
        m_tabs.at(i)->set(label, !moreSelected && module == shownModule, count,
                          count >= 1 ? navCountLabel(texts, formatters, label, count) : QString());
    }
    const int extra = primary.contains(AppModule::requests) ? 0 : state.pending;
    m_tabs.last()->set(texts.shellMore(), moreSelected, state.unread + extra, QString());
}

void ShellBottomBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(AppColors::surface));
    painter.fillRect(QRect(0, 0, width(), 1), QColor::fromRgba(AppColors::divider));
}

ShellSidebar::ShellSidebar(QWidget *parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

AppNavTile *ShellSidebar::tile(AppModule module) const
{
    for (const auto &[shown, tile] : m_tiles) {
        if (shown == module)
            return tile;
    }
    return nullptr;
}

QList<AppNavTile *> ShellSidebar::tiles() const
{
    QList<AppNavTile *> all;
    for (const auto &entry : m_tiles)
        all.append(entry.second);
    return all;
}

QStringList ShellSidebar::sectionTitles() const
{
    QStringList titles;
    for (AppText *title : m_sectionTitles)
        titles.append(title->text());
    return titles;
}

void ShellSidebar::present(const ShellNavState &state, bool collapsed)
{
    if (!m_built || collapsed != m_collapsed || state.modules != m_builtModules
        || state.organizationName != m_builtOrganization)
        rebuild(state, collapsed);
    refresh(state);
}

void ShellSidebar::rebuild(const ShellNavState &state, bool collapsed)
{
    delete m_content;
    m_tiles.clear();
    m_sectionTitles.clear();
    m_titledSections.clear();
    m_switcher = nullptr;
    m_built = true;
    m_collapsed = collapsed;
    m_builtModules = state.modules;
    m_builtOrganization = state.organizationName;
    const int m = collapsed ? 12 : 16;
    setFixedWidth(collapsed ? 76 : 264);
    const AppLocalizations &texts = AppLocalizations::of(this);
    ProviderContainer &container = containerOf(this);

    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_layout->addWidget(m_content);

    auto *top = new QHBoxLayout;
    setStartEndMargins(top, QMargins(m + 4, 16, m, 4));
    if (collapsed) {
        top->setContentsMargins(0, 16, 0, 4);
        top->addWidget(new VelmoraEventsMark(36, QStringLiteral("Velmora Events")), 0, Qt::AlignHCenter);
    } else {
        top->addWidget(new VelmoraEventsLogo(44.0), 0, Qt::AlignLeading);
        top->addStretch();
    }
    column->addLayout(top);

    if (!collapsed) {
        auto *organization = new AppText(state.organizationName, AppTextStyle::bodySmall);
        organization->setColor(QColor::fromRgba(shellMutedColor));
        organization->setMaxLines(1);
        auto *organizationRow = new QHBoxLayout;
        setStartEndMargins(organizationRow, QMargins(m + 4, 0, m, 0));
        organizationRow->addWidget(organization);
        column->addLayout(organizationRow);
        m_switcherWaits = state.current == AppModule::dashboard;
        m_switcher = new VenueSwitcher(container, m_switcherWaits);
        auto *switcherRow = new QHBoxLayout;
        setStartEndMargins(switcherRow, QMargins(m - 4, 8, m, 0));
        switcherRow->addWidget(m_switcher);
        column->addLayout(switcherRow);
    }
    column->addSpacing(AppGaps::m);

    auto *list = new AppNavScrollView({}, m);
    list->setAccessibleName(texts.shellNavigation());
    for (NavSection section : allNavSections()) {
        QList<AppModule> inSection;
        for (AppModule module : state.modules) {
            if (module.navSection() == section)
                inSection.append(module);
        }
        if (inSection.isEmpty())
            continue;
        if (collapsed) {
            auto *divider = new QWidget;
            divider->setFixedHeight(9);
            auto *dividerLayout = new QVBoxLayout(divider);
            dividerLayout->setContentsMargins(0, 4, 0, 4);
            dividerLayout->addWidget(new AppDivider);
            list->addChild(divider);
        } else {
            auto *title = new AppText(navSectionTitle(section, texts), AppTextStyle::labelSmall);
            title->setColor(QColor::fromRgba(shellMutedColor));
            setStartEndMargins(title, QMargins(12, 6, 0, 4));
            m_sectionTitles.append(title);
            m_titledSections.append(section);
            list->addChild(title);
        }
        for (AppModule module : inSection) {
            auto *tile = new AppNavTile(module.label(texts), moduleIcon(module), moduleSelectedIcon(module));
            tile->setCollapsed(collapsed);
            tile->setIconBadge(new CountBadge(0));
            connect(tile, &AppNavTile::tapped, this, [this, module] { goToLocation(this, module.path()); });
            m_tiles.append({module, tile});
            list->addChild(tile);
        }
    }
    column->addWidget(list, 1);

    auto *foot = new QVBoxLayout;
    foot->setContentsMargins(m, 4, m, 12);
    foot->setSpacing(0);
    m_bell = new NotificationBell(container);
    m_bell->setCollapsed(collapsed);
    foot->addWidget(m_bell);
    if (state.modules.contains(AppModule::settings)) {
        const AppModule settings = AppModule::settings;
        auto *tile = new AppNavTile(settings.label(texts), moduleIcon(settings), moduleSelectedIcon(settings));
        tile->setCollapsed(collapsed);
        tile->setIconBadge(new CountBadge(0));
        connect(tile, &AppNavTile::tapped, this, [this] { goToLocation(this, AppModule(AppModule::settings).path()); });
        m_tiles.append({settings, tile});
        foot->addWidget(tile);
    }
    foot->addSpacing(AppGaps::xs);
    foot->addWidget(new AccountMenuButton(container, collapsed));
    column->addLayout(foot);
}

void ShellSidebar::refresh(const ShellNavState &state)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    for (qsizetype i = 0; i < m_sectionTitles.size(); ++i)
        m_sectionTitles.at(i)->setText(navSectionTitle(m_titledSections.at(i), texts));
    for (const auto &[module, tile] : m_tiles) {
        const int count = shellModuleCount(module, state.pending);
        tile->setLabel(module.label(texts));
        tile->setSelected(state.current == module);
        if (auto *badge = tile->findChild<CountBadge *>())
            badge->setCount(count);
        tile->setSemanticLabel(count >= 1 ? navCountLabel(texts, formatters, module.label(texts), count) : QString());
    }
    const QString path = RouteUri::parse(state.location).path();
    m_bell->setSelected(path == Routes::notifications);
    const bool waits = state.current == AppModule::dashboard;
    if (m_switcher && waits != m_switcherWaits) {
        m_switcherWaits = waits;
        m_switcher->setWaitForCarried(waits);
    }
}

void ShellSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(shellSidebarColor));
}

} // namespace velmora
