/*
 * Maps a module to its icon through a glyph name. One switch holds the base names, and the two
 * public functions differ only in the suffix, so the outlined and the selected icon of a module
 * come from the same entry.
 */
#include "shared/navigation/module_icons.h"

namespace velmora {

namespace {

QString moduleGlyph(AppModule module)
{
    switch (module) {
    case AppModule::dashboard:
        return QStringLiteral("space_dashboard");
    case AppModule::calendar:
        return QStringLiteral("calendar_today");
    case AppModule::bookings:
        return QStringLiteral("event_note");
    case AppModule::requests:
        return QStringLiteral("inbox");
    case AppModule::customers:
        return QStringLiteral("badge");
    case AppModule::contracts:
        return QStringLiteral("description");
    case AppModule::venues:
        return QStringLiteral("location_city");
    case AppModule::catalog:
        return QStringLiteral("restaurant_menu");
    case AppModule::events:
        return QStringLiteral("event");
    case AppModule::tasks:
        return QStringLiteral("checklist");
    case AppModule::resources:
        return QStringLiteral("construction");
    case AppModule::inventory:
        return QStringLiteral("inventory_2");
    case AppModule::staff:
        return QStringLiteral("groups");
    case AppModule::payments:
        return QStringLiteral("payments");
    case AppModule::expenses:
        return QStringLiteral("receipt_long");
    case AppModule::payroll:
        return QStringLiteral("account_balance_wallet");
    case AppModule::reports:
        return QStringLiteral("assessment");
    case AppModule::settings:
        return QStringLiteral("settings");
    }
    // Reached only by a module value that no case names; it borrows the dashboard's glyph, so the
    // name is never empty.
    return QStringLiteral("space_dashboard");
}

} // namespace

AppIcon moduleIcon(AppModule module)
{
    // The suffix is joined to the base name, as in "calendar_today_outlined" for the calendar, so
    // a base name put in the switch has to work in both spellings.
    return AppIcon::named(moduleGlyph(module) + QStringLiteral("_outlined"));
}

AppIcon moduleSelectedIcon(AppModule module)
{
    return AppIcon::named(moduleGlyph(module));
}

} // namespace velmora
