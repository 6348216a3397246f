/*
 * Gives modules their name, permission and sidebar group from one table indexed by the enum value,
 * and their label from a switch. `available` builds the full list once, and `forPath` and
 * `permittedFor` walk it, so both go in enum order. Paths are made from the table's names, so
 * renaming a row also changes what `forPath` matches.
 */
#include "shared/navigation/app_module.h"

#include "i18n/app_texts/modules_texts.h"

namespace velmora {
namespace {

// `name` is read as Latin-1 and becomes the path after its slash. An empty `section` means the
// module belongs to no sidebar group.
struct ModuleRow {
    const char *name;
    PermissionKey permission;
    std::optional<NavSection> section;
};

// Indexed by AppModule::Value.
const ModuleRow modules[] = {
    {"dashboard", PermissionKey::dashboard, NavSection::overview},
    {"calendar", PermissionKey::calendar, NavSection::overview},
    {"bookings", PermissionKey::bookings, NavSection::sales},
    {"requests", PermissionKey::bookings, NavSection::sales},
    {"customers", PermissionKey::customers, NavSection::sales},
    {"contracts", PermissionKey::contracts, NavSection::sales},
    {"venues", PermissionKey::venues, NavSection::venue},
    {"catalog", PermissionKey::catalog, NavSection::venue},
    {"events", PermissionKey::events, NavSection::operations},
    {"tasks", PermissionKey::tasks, NavSection::operations},
    {"resources", PermissionKey::resources, NavSection::operations},
    {"inventory", PermissionKey::inventory, NavSection::operations},
    {"staff", PermissionKey::staff, NavSection::operations},
    {"payments", PermissionKey::payments, NavSection::finance},
    {"expenses", PermissionKey::expenses, NavSection::finance},
    {"payroll", PermissionKey::payroll, NavSection::finance},
    {"reports", PermissionKey::reports, NavSection::finance},
    {"settings", PermissionKey::settings, std::nullopt},
};
// Checks the number of rows only: `settings` is 17, so 18 rows are needed. Two swapped rows would
// still compile and give each module the other's name, permission and section, so a new module
// must take the same position in the enum and in the table.
static_assert(std::size(modules) == AppModule::settings + 1);

const ModuleRow &rowOf(AppModule module) { return modules[AppModule::Value(module)]; }

} // namespace

const QList<NavSection> &allNavSections()
{
    // Listed by hand, so a new section has to be added here as well as to the enum and the title
    // switch.
    static const QList<NavSection> sections{NavSection::overview, NavSection::sales, NavSection::venue,
                                            NavSection::operations, NavSection::finance};
    return sections;
}

QString navSectionTitle(NavSection section, const ModulesTexts &texts)
{
    switch (section) {
    case NavSection::overview: return texts.navSectionOverview();
    case NavSection::sales: return texts.navSectionSales();
    case NavSection::venue: return texts.navSectionVenue();
    case NavSection::operations: return texts.navSectionOperations();
    case NavSection::finance: return texts.navSectionFinance();
    }
    // Reached only with a value outside the enum. Having no `default` lets the compiler warn when
    // a new section lacks its case.
    return {};
}

QString AppModule::name() const { return QString::fromLatin1(rowOf(*this).name); }

PermissionKey AppModule::permission() const { return rowOf(*this).permission; }

std::optional<NavSection> AppModule::navSection() const { return rowOf(*this).section; }

QString AppModule::label(const ModulesTexts &texts) const
{
    switch (m_value) {
    case dashboard: return texts.moduleDashboard();
    case calendar: return texts.moduleCalendar();
    case bookings: return texts.moduleBookings();
    case requests: return texts.moduleRequests();
    case customers: return texts.moduleCustomers();
    case contracts: return texts.moduleContracts();
    case venues: return texts.moduleVenues();
    case catalog: return texts.moduleCatalog();
    case events: return texts.moduleEvents();
    case tasks: return texts.moduleTasks();
    case resources: return texts.moduleResources();
    case inventory: return texts.moduleInventory();
    case staff: return texts.moduleStaff();
    case payments: return texts.modulePayments();
    case expenses: return texts.moduleExpenses();
    case payroll: return texts.modulePayroll();
    case reports: return texts.moduleReports();
    case settings: return texts.moduleSettings();
    }
    return {};
}

bool AppModule::openTo(const ModuleAccess &access) const
{
    // Settings is decided before any permission is asked for, so its `PermissionKey::settings` has
    // no effect here: a member without that key gets in, and platform staff holding it do not.
    if (openToAllMembers())
        return access.inOrganization;
    // Calling an empty `std::function` throws, so an unset `can` is tested first and counts as no
    // permission.
    return access.can && access.can(permission());
}

const QList<AppModule> &AppModule::available()
{
    static const QList<AppModule> all = [] {
        QList<AppModule> list;
        // Relies on the enum running from 0 without gaps and on `settings` being last; a value
        // after it would be left out of the list.
        for (int i = 0; i <= settings; ++i)
            list.append(AppModule(Value(i)));
        return list;
    }();
    return all;
}

std::optional<AppModule> AppModule::forPath(QStringView path)
{
    for (AppModule module : available()) {
        const QString own = module.path();
        // The slash test keeps a longer word from matching: "/events" has 7 characters, so
        // "/events/7" matches by the slash at index 7, while "/eventsx" has an x there. The
        // comparison is case-sensitive.
        if (path == own || (path.startsWith(own) && path.size() > own.size() && path.at(own.size()) == QLatin1Char('/')))
            return module;
    }
    return std::nullopt;
}

QList<AppModule> AppModule::permittedFor(const ModuleAccess &access)
{
    QList<AppModule> open;
    for (AppModule module : available()) {
        if (module.openTo(access))
            open.append(module);
    }
    return open;
}

} // namespace velmora
