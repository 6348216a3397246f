/*
 * Turns the program's available modules, in their order, into the rows of the access form, and
 * gives bookings and payroll an extra note. Neither argument changes the number or order of the
 * rows, so AccessForm can match a later list to its switches by index.
 */
#include "features/staff/presentation/widgets/permission_areas.h"

#include "i18n/app_texts/app_localizations.h"
#include "shared/navigation/app_module.h"
#include "shared/navigation/module_icons.h"

namespace velmora {

QList<PermissionArea> permissionAreas(const AppLocalizations &texts, bool marketplace)
{
    QList<PermissionArea> areas;
    for (const AppModule module : AppModule::available()) {
        // Requests are opened by the bookings permission, whose area names them.
        if (module == AppModule::requests)
            continue;
        PermissionArea area{module.permission(), moduleIcon(module), module.label(texts), std::nullopt};
        if (module == AppModule::bookings)
            area.description = marketplace ? texts.staffAreaBookingsMarketplaceNote() : texts.staffAreaBookingsNote();
        else if (module == AppModule::payroll)
            area.description = texts.staffAreaPayrollNote();
        areas.append(std::move(area));
        // Staff pay has its own permission but no module in this loop, so its row is added by
        // hand. It follows the append above to land right below staff.
        if (module == AppModule::staff) {
            areas.append(PermissionArea{PermissionKey::staffCompensation,
                                        AppIcon::named(QStringLiteral("account_balance_wallet_outlined")),
                                        texts.staffAreaStaffPay(), texts.staffAreaStaffPayNote()});
        }
    }
    return areas;
}

} // namespace velmora
