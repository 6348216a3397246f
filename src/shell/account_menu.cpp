/*
 * Runs the sidebar's account button, its popup menu and the sign-out question. The session
 * observer fills the member's name, photo, role and staff flag, then retranslate writes them out
 * as texts. A tap builds the menu from entries, whose order ties names, icons and dividers
 * together, and the chosen row's index leads back through the same list to choose. Signing out
 * continues in a coroutine that first waits for the member's answer.
 */
#include "shell/account_menu.h"

#include "shared/navigation/routes.h"
#include "features/accounts/providers/auth_providers.h"
#include "platform/routing/navigation.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_sheet.h"
#include "kit/design_system/app_text.h"
#include "kit/language/locale_controller.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

// Suspends twice: for the dialog's answer and for the sign-out itself. The result is true only
// after signOut has finished; a refusal, a widget deleted meanwhile or no container gives false.
QCoro::Task<bool> confirmSignOut(QWidget *context)
{
    // The widget can be deleted while the dialog is open, so it is held weakly and tested after
    // the wait.
    QPointer<QWidget> owner(context);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(context);
    const bool confirmed = co_await showAppConfirmDialog(context, kit.signOutConfirmTitle(), kit.signOutConfirmMessage(),
                                                         kit.signOut(), kit.cancel(), true);
    if (!confirmed || !owner)
        co_return false;
    // Looked up after the wait, from the surviving widget, so that no container pointer is kept
    // across the suspension.
    ProviderContainer *container = findContainer(owner);
    if (!container)
        co_return false;
    // Nothing below this wait touches the widget, which may be gone by the time signing out ends.
    co_await container->read(authControllerProvider.notifier()).signOut();
    co_return true;
}

// The collapsed form is fixed at construction. It leaves the name, role and chevron pointers null,
// so code that uses them later has to test them first.
AccountMenuButton::AccountMenuButton(ProviderContainer &container, bool collapsed, QWidget *parent)
    : AppTapArea(parent), m_collapsed(collapsed)
{
    m_avatar = new AppAvatar(QString(), QString(), 34, this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(AppGaps::m, AppGaps::s, AppGaps::m, AppGaps::s);
    row->setSpacing(AppGaps::l);
    if (collapsed) {
        row->addWidget(m_avatar, 0, Qt::AlignCenter);
    } else {
        row->addWidget(m_avatar);
        m_nameText = new AppText(QString(), AppTextStyle::titleSmall, this);
        m_nameText->setMaxLines(1);
        m_roleText = new AppText(QString(), AppTextStyle::bodySmall, this);
        m_roleText->setColor(QColor::fromRgba(AppColors::mutedInk));
        m_roleText->setMaxLines(1);
        auto *column = new QVBoxLayout;
        column->setSpacing(0);
        column->addWidget(m_nameText);
        column->addWidget(m_roleText);
        row->addLayout(column, 1);
        m_chevron = new AppIconView(AppIcon::unfoldMore(), 18, QColor::fromRgba(AppColors::faintInk), this);
        row->addWidget(m_chevron);
    }
    setMinimumHeight(48);
    connect(this, &AppTapArea::tapped, this, &AccountMenuButton::toggleMenu);
    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &session) {
        m_hasSession = session.has_value();
        // The button hides itself without a session; the fields below then keep their last values,
        // and toggleMenu relies on m_hasSession instead.
        setVisible(m_hasSession);
        if (session) {
            m_name = session->user.name();
            m_avatar->setName(m_name);
            m_avatar->setPhotoUrl(session->user.photoUrl.value_or(QString()));
            // No role becomes an empty optional, which makes retranslate hide the role line.
            m_role = session->role ? std::optional<int>(int(*session->role)) : std::nullopt;
            m_roleName = session->roleName;
            m_hasStaffRecord = session->user.staffId.has_value();
        }
        // Comes last because it copies the fields set above into the labels, the tooltip and the
        // accessible name.
        retranslate();
    });
}

void AccountMenuButton::retranslate()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setToolTip(kit.account());
    // Collapsed, no name is written beside the avatar, so the member's name becomes the accessible
    // name.
    setAccessibleName(m_collapsed ? m_name : kit.account());
    if (m_nameText)
        m_nameText->setText(m_name);
    if (m_roleText) {
        // The label is looked up anew each time because it depends on the language; only the role
        // and its raw name are stored.
        m_roleText->setText(m_role ? AccessLabels::roleLabel(kit, *m_role, m_roleName) : QString());
        m_roleText->setVisible(m_role.has_value());
    }
}

// The one source of the menu's order. With a staff record "Settings" is row 1 and "Sign out" row
// 4; without one they are rows 0 and 3, so a row index means something only together with the list
// it came from.
QList<AccountMenuButton::Entry> AccountMenuButton::entries() const
{
    QList<Entry> all;
    if (m_hasStaffRecord)
        all.append(Entry::myWork);
    all.append({Entry::settings, Entry::english, Entry::arabic, Entry::signOut});
    return all;
}

QStringList AccountMenuButton::menuEntries() const
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    QStringList names;
    for (Entry entry : entries()) {
        // A new Entry needs a case here, in the icon switch of toggleMenu and in choose; missed
        // here, the names would be one short and later rows would lead to the wrong entry.
        switch (entry) {
        case Entry::myWork:
            names.append(texts.shellMyWork());
            break;
        case Entry::settings:
            names.append(AppModule(AppModule::settings).label(texts));
            break;
        case Entry::english:
            // Each language is named in itself, so a member can find it whatever language the app
            // is in.
            names.append(QStringLiteral("English"));
            break;
        case Entry::arabic:
            names.append(QStringLiteral("العربية"));
            break;
        case Entry::signOut:
            names.append(kit.signOut());
            break;
        }
    }
    return names;
}

void AccountMenuButton::toggleMenu()
{
    // A menu that has ended stays reachable until it is deleted: only an open one is closed.
    if (m_menu && m_menu->isOpen()) {
        m_menu->dismiss();
        return;
    }
    // This method is public, so it can be called while the button is hidden for want of a session.
    if (!m_hasSession)
        return;
    const QList<Entry> shown = entries();
    // Taken from the default locale when the menu is built. Any language other than Arabic puts
    // the check on English.
    const bool arabic = QLocale().language() == QLocale::Arabic;
    QList<AppIcon> icons;
    for (Entry entry : shown) {
        switch (entry) {
        case Entry::myWork:
            icons.append(AppIcon::named(QStringLiteral("work_history")));
            break;
        case Entry::settings:
            icons.append(AppIcon::named(QStringLiteral("settings_outlined")));
            break;
        case Entry::english:
            icons.append(arabic ? AppIcon::translate() : AppIcon::check());
            break;
        case Entry::arabic:
            icons.append(arabic ? AppIcon::check() : AppIcon::translate());
            break;
        case Entry::signOut:
            icons.append(AppIcon::named(QStringLiteral("logout")));
            break;
        }
    }
    // Three groups, a line between each: the member's own pages, the languages, signing out.
    QList<int> dividers;
    // Starts at 1, so no line is drawn above the first row. With "My work" the dividers come
    // before rows 2 and 4, without it before rows 1 and 3.
    for (int i = 1; i < shown.size(); ++i) {
        if (shown.at(i) == Entry::english || shown.at(i) == Entry::signOut)
            dividers.append(i);
    }
    auto *list = new AppMenuList(menuEntries(), -1);
    list->setIcons(icons);
    list->setDividersBefore(dividers);
    m_menu = openAppOverlay(this, list, AppOverlayKind::popup, this);
    // The lambda keeps its own copy of the shown entries, so a session change while the menu is
    // open cannot shift the meaning of the index. A menu closed without a choice has no value and
    // does nothing.
    connect(m_menu, &AppOverlayRoute::finished, this, [this, route = m_menu, shown] {
        if (!route || !route->value().has_value())
            return;
        const int index = std::any_cast<int>(route->value());
        if (index >= 0 && index < shown.size())
            choose(shown.at(index));
    });
}

void AccountMenuButton::choose(Entry entry)
{
    switch (entry) {
    case Entry::myWork:
        goToLocation(this, Routes::myWork);
        return;
    case Entry::settings:
        goToLocation(this, AppModule(AppModule::settings).path());
        return;
    case Entry::english:
    case Entry::arabic:
        if (ProviderContainer *container = findContainer(this))
            container->read(localeProvider.notifier())
                .select(QLocale(entry == Entry::arabic ? QLocale::Arabic : QLocale::English));
        return;
    case Entry::signOut:
        // choose returns while the question is still open; the task carries on alone and its
        // result is not used.
        fireAndForget(confirmSignOut(this), "signing out");
        return;
    }
}

void AccountMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTapMarks(painter, QRectF(rect()), AppRadii::control);
}

void AccountMenuButton::changeEvent(QEvent *event)
{
    AppTapArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
