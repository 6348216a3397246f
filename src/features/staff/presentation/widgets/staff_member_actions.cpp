/*
 * Turns the actions a member allows into a popup menu and runs the one picked. `openStaffMenu`
 * takes the list from `staffMenuActions`, builds labels and icons in that same order, and when the
 * overlay finishes uses the chosen row as an index back into the list. `runStaffMenuAction` then
 * hands over the task of the matching form or confirmation. An action added to the menu needs an
 * entry in the list and a case in each of the three switches.
 */
#include "features/staff/presentation/widgets/staff_member_actions.h"

#include "features/staff/presentation/widgets/staff_access_sheets.h"
#include "features/staff/presentation/widgets/staff_forms.h"
#include "i18n/app_texts/staff_texts.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_overlay.h"
#include "platform/async/fire_and_forget.h"

#include <QPointer>

namespace velmora {

namespace {

// A task that ends at once, for the branches of `runStaffMenuAction` that open nothing but must
// still return a task.
QCoro::Task<void> noStaffMenuStep()
{
    co_return;
}

} // namespace

// The literal list sets the menu's order, and `can` only filters it. Deactivate and activate are
// not in it, so the menu leaves them out even for a member that allows them.
QList<StaffAction> staffMenuActions(const StaffMember &member)
{
    QList<StaffAction> actions;
    for (StaffAction action : {StaffAction::edit, StaffAction::grantAccess, StaffAction::changeAccess,
                               StaffAction::resetPassword, StaffAction::revokeAccess}) {
        if (member.can(action))
            actions.append(action);
    }
    return actions;
}

QString staffMenuLabel(const StaffTexts &texts, const VelmoraKitLocalizations &kit, StaffAction action)
{
    switch (action) {
    case StaffAction::edit: return kit.edit();
    case StaffAction::grantAccess: return texts.staffGiveSignIn();
    case StaffAction::changeAccess: return texts.staffChangeAccess();
    case StaffAction::resetPassword: return texts.staffResetPassword();
    case StaffAction::revokeAccess: return texts.staffRemoveSignIn();
    case StaffAction::deactivate:
    case StaffAction::activate: break;
    }
    return QString();
}

AppIcon staffMenuIcon(StaffAction action)
{
    switch (action) {
    case StaffAction::edit: return AppIcon::named(QStringLiteral("edit"));
    case StaffAction::grantAccess: return AppIcon::named(QStringLiteral("key"));
    case StaffAction::changeAccess: return AppIcon::named(QStringLiteral("lock_person"));
    case StaffAction::resetPassword: return AppIcon::named(QStringLiteral("lock_outline"));
    case StaffAction::revokeAccess: return AppIcon::named(QStringLiteral("block"));
    case StaffAction::deactivate:
    case StaffAction::activate: break;
    }
    return AppIcon();
}

// A plain function, not a coroutine: it returns the task of the sheet it opens, so awaiting it
// lasts as long as that task does.
QCoro::Task<void> runStaffMenuAction(QWidget *context, StaffMember member, StaffAction action)
{
    switch (action) {
    case StaffAction::edit: return showStaffForm(context, std::move(member));
    case StaffAction::grantAccess:
    case StaffAction::changeAccess: return showAccessForm(context, std::move(member));
    case StaffAction::resetPassword: return confirmResetPassword(context, std::move(member));
    case StaffAction::revokeAccess: return confirmRevokeAccess(context, std::move(member));
    case StaffAction::deactivate:
    case StaffAction::activate: break;
    }
    return noStaffMenuStep();
}

void openStaffMenu(QWidget *context, QWidget *anchor, StaffMember member)
{
    const QList<StaffAction> actions = staffMenuActions(member);
    if (actions.isEmpty())
        return;
    const StaffTexts &texts = StaffTexts::of(context);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(context);
    QStringList entries;
    QList<AppIcon> icons;
    for (StaffAction action : actions) {
        entries.append(staffMenuLabel(texts, kit, action));
        icons.append(staffMenuIcon(action));
    }
    auto *menu = new AppMenuList(entries, -1);
    menu->setIcons(icons);
    AppOverlayRoute *route = openAppOverlay(context, menu, AppOverlayKind::popup, anchor);
    const QPointer<QWidget> page(context);
    // Rows and `actions` share their indexes: with only edit and resetPassword allowed, row 1 is
    // resetPassword. The list and the member are captured by copy because this runs after
    // `openStaffMenu` has returned.
    QObject::connect(route, &AppOverlayRoute::finished, context, [page, route, actions, member] {
        if (!page || !route->value().has_value())
            return;
        // The cast throws on an empty value, so the check for a menu closed without a choice has
        // to come first.
        const int chosen = std::any_cast<int>(route->value());
        if (chosen >= 0 && chosen < actions.size())
            fireAndForget(runStaffMenuAction(page, member, actions.at(chosen)), "a team member's action");
    });
}

} // namespace velmora
