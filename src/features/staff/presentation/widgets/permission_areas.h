#pragma once

// The areas a sign-in may open, as the access form lists them: one per module of the program in
// the modules' order, with the module's icon and label, and staff pay right after staff.

#include "core/access_keys.h"
#include "kit/design_system/app_icon.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

class AppLocalizations;

struct PermissionArea {
    PermissionKey permission = PermissionKey::dashboard;
    AppIcon icon;
    QString label;
    std::optional<QString> description;
};

// The 18 areas in the language of `texts`. Requests share the bookings permission and have no area
// of their own; quotations, projects and galleries have none. With `marketplace` the bookings
// area says that requests also come from the marketplace.
QList<PermissionArea> permissionAreas(const AppLocalizations &texts, bool marketplace = true);

} // namespace velmora
