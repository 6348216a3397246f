/*
 * Wires the staff screen's widgets to shared state. The tab, search text and two chip flags live
 * in providers that the list provider watches, so a control has only to write its provider for the
 * list to be fetched again. The add button, each tile and the tile's menu lead out to a form, a
 * route and a menu. The button, the chips and the page's headings get their texts in
 * `retranslate`, which the constructor runs last and `changeEvent` repeats.
 */
#include "features/staff/presentation/staff_page.h"

#include "features/staff/presentation/staff_labels.h"
#include "features/staff/presentation/staff_state.h"
#include "features/staff/presentation/widgets/staff_forms.h"
#include "features/staff/presentation/widgets/staff_member_actions.h"
#include "features/staff/presentation/widgets/staff_tile.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_icon.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"

#include <QEvent>

namespace velmora {

StaffPage::StaffPage(QWidget *parent)
    : AppPage(QString(), parent), m_add(new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::medium)),
      m_onLeave(new AppChip(QString(), false, AppIcon::named(QStringLiteral("beach_access")))),
      m_inactive(new AppChip(QString()))
{
    // Serves the bindings made in this constructor; the chip handlers look the container up again
    // on each change and do nothing when none is found.
    ProviderContainer &container = containerOf(this);
    m_add->setLeadingIcon(AppIcon::add());
    setActions({m_add});
    connect(m_add, &AppButton::clicked, this, &StaffPage::add);

    m_control = ListPageControl::build<StaffMember>(this, staffListProvider, PagedListStyle::grouped)
                    .items([this](const StaffMember &member) { return tileFor(member); })
                    .tabs(staffTabProvider, allStaffTabs(),
                          [this](StaffTab tab) {
                              // The label comes from a function instead of a fixed string, so it
                              // can be asked for again in the language then in use.
                              return AppTabBar::Tab{StaffLabels::tab(AppLocalizations::of(this), tab), AppIcon()};
                          })
                    .search(staffSearchProvider, [this] { return AppLocalizations::of(this).staffSearchHint(); })
                    .besideSearch({m_onLeave, m_inactive})
                    .empty([this] {
                        // "No matches" whether or not a search is typed: the chips and tabs narrow too.
                        const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
                        return ListEmpty{AppIcon::search(), kit.noMatches(), kit.noMatchesHint()};
                    })
                    .create();

    // The chips show their providers and set them; each change reloads the list from page 1.
    observe(this, container, staffOnLeaveProvider, [this](bool on) { m_onLeave->setSelected(on); });
    observe(this, container, staffIncludeInactiveProvider, [this](bool on) { m_inactive->setSelected(on); });
    connect(m_onLeave, &AppChip::changed, this, [this](bool on) {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(staffOnLeaveProvider.notifier()).set(on);
    });
    connect(m_inactive, &AppChip::changed, this, [this](bool on) {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(staffIncludeInactiveProvider.notifier()).set(on);
    });
    // The form's writes share one controller while the page is shown.
    keepAliveWhile(this, container, staffActionsProvider);
    // Runs last because it labels the button and chips, which were created with empty strings. The
    // list control's texts come from the functions given to it above.
    retranslate();
}

// The reference may not outlive the call, so the tap handler copies the id. The menu handler asks
// the tile for its member when the menu is requested and so acts on whatever the tile holds then.
QWidget *StaffPage::tileFor(const StaffMember &member)
{
    auto *tile = new StaffTile(member);
    connect(tile, &StaffTile::tapped, this, [this, id = member.id] { goToLocation(this, Routes::staffMember(id)); });
    // The member's menu: edit, and the sign-in actions the server allows on the member.
    connect(tile, &StaffTile::menuRequested, this, [this, tile] { openStaffMenu(this, tile->menuButton(), tile->member()); });
    return tile;
}

// A clicked slot cannot await, so the form's task is started here and left to run by itself.
void StaffPage::add()
{
    fireAndForget(showStaffForm(this), "the team member form");
}

void StaffPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.moduleStaff());
    setSubtitle(texts.staffSubtitle());
    m_add->setLabel(texts.staffAddMember());
    m_onLeave->setLabel(texts.staffOnLeaveToday());
    m_inactive->setLabel(texts.staffShowInactive());
}

void StaffPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
