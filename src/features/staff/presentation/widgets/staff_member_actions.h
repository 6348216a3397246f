#pragma once

// The actions a member's menu offers, as the server allows them on the member: edit the details,
// give sign-in, change access, reset the password and remove sign-in.

#include "features/staff/domain/staff.h"
#include "kit/design_system/app_icon.h"

#include <QCoro/QCoroTask>
#include <QList>

class QWidget;

namespace velmora {

class StaffTexts;
class VelmoraKitLocalizations;

// The menu's actions the member allows, in the menu's order.
QList<StaffAction> staffMenuActions(const StaffMember &member);
QString staffMenuLabel(const StaffTexts &texts, const VelmoraKitLocalizations &kit, StaffAction action);
AppIcon staffMenuIcon(StaffAction action);

// Runs one of them from `context`: the team member form, the access form, or a confirmation.
QCoro::Task<void> runStaffMenuAction(QWidget *context, StaffMember member, StaffAction action);

// Opens the menu of `member` under `anchor`; a choice runs from `context`.
void openStaffMenu(QWidget *context, QWidget *anchor, StaffMember member);

} // namespace velmora
