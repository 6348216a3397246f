#pragma once

// The program's modules, one per area of the business, in the order of navigation everywhere,
// and who may open them.
//
//     for (AppModule module : AppModule::permittedFor(session))
//         addTile(module.label(texts), module.path());
//     if (auto module = AppModule::forPath(location)) …
//
// Access needs two things of the signed-in session: whether it belongs to an organization (it is
// not the platform's own staff) and whether it holds a permission. A session type with
// `bool isPlatformStaff() const` and `bool can(PermissionKey) const` can be passed directly; other
// callers build a `ModuleAccess`.

#include "core/access_keys.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <concepts>
#include <functional>
#include <optional>

namespace velmora {

class ModulesTexts;

// The groups of the sidebar, in this order.
enum class NavSection { overview, sales, venue, operations, finance };

// Every section, in order.
const QList<NavSection> &allNavSections();
// The section's title in the language of `texts`.
QString navSectionTitle(NavSection section, const ModulesTexts &texts);

// What module access reads of a session.
struct ModuleAccess {
    // False for a member of the platform's own staff (a session without an organization).
    bool inOrganization = false;
    std::function<bool(PermissionKey)> can;
};

// A session type the access rules accept as it is.
template <typename S>
concept SessionAccess = requires(const S &session, PermissionKey key) {
    { session.isPlatformStaff() } -> std::convertible_to<bool>;
    { session.can(key) } -> std::convertible_to<bool>;
};

template <SessionAccess S>
ModuleAccess moduleAccessOf(const S &session)
{
    return {.inOrganization = !session.isPlatformStaff(),
            .can = [&session](PermissionKey key) { return bool(session.can(key)); }};
}

class AppModule {
public:
    enum Value {
        dashboard,
        calendar,
        bookings,
        requests,
        customers,
        contracts,
        venues,
        catalog,
        events,
        tasks,
        resources,
        inventory,
        staff,
        payments,
        expenses,
        payroll,
        reports,
        settings,
    };

    constexpr AppModule(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // The value's name as written above ("dashboard", "payroll").
    QString name() const;
    // "/" followed by the name.
    QString path() const { return QLatin1Char('/') + name(); }
    // The permission that opens the module (requests share bookings').
    PermissionKey permission() const;
    // Open to every member of an organization, whatever the permissions (settings only).
    bool openToAllMembers() const { return m_value == settings; }
    // The sidebar group; settings has none (it stands at the sidebar's foot).
    std::optional<NavSection> navSection() const;
    // The label in the language of `texts`.
    QString label(const ModulesTexts &texts) const;

    // Whether the session may open the module: one open to all members needs an organization;
    // every other needs its permission.
    bool openTo(const ModuleAccess &access) const;
    template <SessionAccess S>
    bool openTo(const S &session) const
    {
        return openTo(moduleAccessOf(session));
    }

    // All 18 modules in declaration order.
    static const QList<AppModule> &available();
    // The first module whose path is `path` or is followed in it by "/" ("/bookings/b1/edit" is
    // bookings, "/bookingsx" none); absent when none is.
    static std::optional<AppModule> forPath(QStringView path);
    // The modules open to the session, in declaration order.
    static QList<AppModule> permittedFor(const ModuleAccess &access);
    template <SessionAccess S>
    static QList<AppModule> permittedFor(const S &session)
    {
        return permittedFor(moduleAccessOf(session));
    }

private:
    Value m_value;
};

inline size_t qHash(AppModule module, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(AppModule::Value(module)), seed);
}

} // namespace velmora
