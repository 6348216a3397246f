/*
 * Builds one shared wire table for each of three enumerations, as a function-local static made on
 * the first call and handed out by reference afterwards. A value's place in the positions list is
 * its wire number, so moving or inserting an entry changes what is sent and how answers are read.
 */
#include "network/wire_tables.h"

namespace velmora {

QString storePlatformName(StorePlatform platform)
{
    switch (platform) {
    case StorePlatform::ios: return QStringLiteral("ios");
    case StorePlatform::android: return QStringLiteral("android");
    case StorePlatform::macos: return QStringLiteral("macos");
    case StorePlatform::windows: return QStringLiteral("windows");
    }
    // The switch covers every enumerator, so only an integer cast from outside them gets this
    // empty text.
    return {};
}

QString velmoraProductCode(VelmoraProduct product)
{
    switch (product) {
    case VelmoraProduct::events: return QStringLiteral("events");
    case VelmoraProduct::tolvane: return QStringLiteral("tolvane");
    case VelmoraProduct::unknown: return QStringLiteral("unknown");
    }
    return {};
}

VelmoraProduct velmoraProductFromCode(QStringView code)
{
    for (VelmoraProduct product : {VelmoraProduct::events, VelmoraProduct::tolvane}) {
        if (code == velmoraProductCode(product))
            return product;
    }
    return VelmoraProduct::unknown;
}

namespace {

// WireTable finds a name by the integer of its value, so `values` must run in declaration order
// without gaps.
template <typename E>
QStringList namesOf(const QList<E> &values, QString (*name)(E))
{
    QStringList names;
    for (E value : values)
        names.append(name(value));
    return names;
}

template <typename E>
QList<std::optional<E>> inOrder(const QList<E> &values)
{
    QList<std::optional<E>> positions;
    for (E value : values)
        positions.append(value);
    return positions;
}

} // namespace

const WireEnum<UserRole> &userRoleWire()
{
    // `unknown` has no position, so it can be read as the fallback but not sent: canSend is false
    // for it and toWire throws.
    static const WireEnum<UserRole> table(
        QStringLiteral("UserRole"), QStringLiteral("UserRole"), namesOf(allUserRoles(), &userRoleName),
        {UserRole::owner, UserRole::admin, UserRole::sales, UserRole::finance, UserRole::operations,
         UserRole::staff},
        UserRole::unknown);
    return table;
}

const WireEnum<PermissionKey> &permissionWire()
{
    // Every permission, numbered in declaration order (0 dashboard … 20 galleries).
    static const WireEnum<PermissionKey> table(
        QStringLiteral("Permission"), QStringLiteral("PermissionKey"),
        namesOf(allPermissionKeys(), &permissionKeyName), inOrder(allPermissionKeys()));
    return table;
}

const WireEnum<StorePlatform> &appPlatformWire()
{
    // One list gives both the names and the positions, so its order must match the declaration as
    // well as the wire numbers.
    static const QList<StorePlatform> all{StorePlatform::ios, StorePlatform::android,
                                          StorePlatform::macos, StorePlatform::windows};
    static const WireEnum<StorePlatform> table(QStringLiteral("AppPlatform"),
                                               QStringLiteral("StorePlatform"),
                                               namesOf(all, &storePlatformName), inOrder(all));
    return table;
}

} // namespace velmora
