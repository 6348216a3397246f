/*
 * Puts the selected venue's name on a button and lists the venues in a popup menu. Two
 * subscriptions, made together in follow, feed showOptions and showSelected; both store what they
 * get and end in refresh, which shows or hides the button. A choice in the menu goes to the
 * notifier of the selected venue id, and the button takes a new name only when showSelected runs
 * again. Until follow has run there are no options, so the button stays hidden and toggleMenu
 * opens nothing.
 */
#include "shared/widgets/venue_switcher.h"

#include "shared/state/venue_scope.h"
#include "i18n/app_texts/shared_views_texts.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

// ---- VenueSwitcherButton ---------------------------------------------------------------------

VenueSwitcherButton::VenueSwitcherButton(QWidget *parent)
    : AppTapArea(parent), m_icon(new AppIconView(AppIcon::venue(), 18, AppColors::color(AppColors::primary))),
      m_name(new AppText(QString(), AppTextStyle::labelLarge)),
      m_chevron(new AppIconView(AppIcon::unfoldMore(), 16, AppColors::color(AppColors::faintInk)))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 8, 4, 8);
    // No common spacing, because the gaps differ: AppGaps::m after the icon, AppGaps::xs before
    // the chevron.
    row->setSpacing(0);
    row->addWidget(m_icon);
    row->addSpacing(AppGaps::m);
    row->addWidget(m_name, 1, Qt::AlignVCenter);
    row->addSpacing(AppGaps::xs);
    row->addWidget(m_chevron);
    m_name->setColor(AppColors::color(AppColors::ink));
    m_name->setWeight(600);
    m_name->setMaxLines(1);
    // Qt would hand a press to the child under the pointer; with this attribute it reaches the
    // button, so the whole row is one tap area.
    for (QWidget *part : {static_cast<QWidget *>(m_icon), static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_chevron)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    retranslate();
}

QString VenueSwitcherButton::name() const
{
    return m_name->text();
}

void VenueSwitcherButton::setName(const QString &name)
{
    m_name->setText(name);
    setAccessibleName(name);
}

void VenueSwitcherButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTapMarks(painter, QRectF(rect()), AppRadii::control);
}

void VenueSwitcherButton::changeEvent(QEvent *event)
{
    AppTapArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void VenueSwitcherButton::retranslate()
{
    setToolTip(SharedViewsTexts::of(this).switchVenue());
}

// ---- VenueSwitcher ---------------------------------------------------------------------------

VenueSwitcher::VenueSwitcher(ProviderContainer &container, bool waitForCarried, QWidget *parent)
    : QWidget(parent), m_waitForCarried(waitForCarried), m_button(new VenueSwitcherButton)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_button);
    // An explicit hide outlasts the showing of the parent, so the button appears only when refresh
    // has a venue to name.
    m_button->hide();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_button, &AppTapArea::tapped, this, &VenueSwitcher::toggleMenu);

    // The callbacks run only from the container, so it is alive whenever they use it.
    observe(this, container, carriedVenuesProvider, [this, &container](const std::optional<QList<VenueSummary>> &carried) {
        m_hasCarried = carried.has_value();
        if (!m_following && !(m_waitForCarried && !m_hasCarried && !container.exists(venueOptionsProvider)))
            follow(container);
    });
}

void VenueSwitcher::setWaitForCarried(bool wait)
{
    m_waitForCarried = wait;
    // Subscriptions are not undone: turning the wait on after following has begun changes only the
    // flag.
    if (m_following || (wait && !m_hasCarried))
        return;
    if (ProviderContainer *container = findContainer(this))
        follow(*container);
}

void VenueSwitcher::follow(ProviderContainer &container)
{
    // Both callers test this flag first, since a second pass would subscribe both handlers again.
    m_following = true;
    observe(this, container, venueOptionsProvider, &VenueSwitcher::showOptions);
    observe(this, container, selectedVenueProvider, &VenueSwitcher::showSelected);
}

void VenueSwitcher::showOptions(const AsyncValue<QList<VenueSummary>> &options)
{
    // Loading or failed options count as none: the switcher shows nothing rather than an error.
    m_options = !options.isLoading() && !options.hasError() ? options.value() : QList<VenueSummary>();
    refresh();
}

void VenueSwitcher::showSelected(const AsyncValue<std::optional<VenueSummary>> &selected)
{
    m_selected = !selected.isLoading() && !selected.hasError() ? selected.value() : std::nullopt;
    refresh();
}

void VenueSwitcher::refresh()
{
    // The two values may arrive in either order: with three options and no selection yet the
    // button stays hidden, and the later showSelected reveals it.
    const bool shown = !m_options.isEmpty() && m_selected.has_value();
    if (shown)
        m_button->setName(m_selected->name);
    m_button->setVisible(shown);
    if (!shown && m_menu)
        m_menu->dismiss();
}

AppOverlayRoute *VenueSwitcher::menu() const
{
    return m_menu;
}

void VenueSwitcher::toggleMenu()
{
    if (m_menu) {
        m_menu->dismiss();
        return;
    }
    if (m_options.isEmpty())
        return;
    QStringList names;
    QList<AppIcon> icons;
    // Stays -1 when no option has the selected id, for example when the selection is not loaded.
    int current = -1;
    for (int i = 0; i < m_options.size(); ++i) {
        // Compared by id, so of two venues with the same name only the selected one gets the
        // check.
        const bool selected = m_selected && m_options[i].id == m_selected->id;
        names.append(m_options[i].name);
        icons.append(selected ? AppIcon::check() : AppIcon::venue());
        if (selected)
            current = i;
    }
    auto *list = new AppMenuList(names, current);
    list->setIcons(icons);
    QWidget *content = list;
    if (names.size() > 8) {
        // Eight rows show; the list scrolls past that.
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // The scroll area takes ownership of the list here; from now on the scroll area is the
        // overlay's content.
        scroll->setWidget(list);
        scroll->setFixedHeight(16 + 8 * AppMenuList::rowHeight);
        scroll->setMinimumWidth(list->sizeHint().width() + 12);
        // Focus given to the scroll area goes on to the list, so the keyboard works as it does
        // without scrolling.
        scroll->setFocusProxy(list);
        content = scroll;
    }
    // The rows as opened: m_options may be replaced while the menu is open, and index 2 must still
    // mean the third row the member saw.
    const QList<VenueSummary> offered = m_options;
    m_menu = openAppOverlay(this, content, AppOverlayKind::popup, m_button);
    connect(m_menu, &AppOverlayRoute::finished, this, [this, route = m_menu, offered] {
        if (!route->value().has_value())
            return;
        // std::any_cast throws on any other type, so the menu's result has to be an int row index.
        const int index = std::any_cast<int>(route->value());
        if (index < 0 || index >= offered.size())
            return;
        containerOf(this).read(selectedVenueIdProvider.notifier()).select(offered[index].id);
    });
}

} // namespace velmora
