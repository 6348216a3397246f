#pragma once

#include "core/access_keys.h"
#include "network/wire_enum.h"

#include <QString>
#include <QStringView>

namespace velmora {

// The platform of an installed program. This build always reports `windows`.
enum class StorePlatform {
    ios,
    android,
    macos,
    windows,
};

// Its name as the "X-App-Platform" header carries it: "ios", "android", "macos", "windows".
QString storePlatformName(StorePlatform platform);

// Which of the maker's products an organization belongs to. A session of another product's
// organization is refused.
enum class VelmoraProduct {
    events,
    tolvane,
    unknown,
};

// The product's code: "events", "tolvane" ("unknown" for `unknown`).
QString velmoraProductCode(VelmoraProduct product);
// The first of `events`, `tolvane` whose code equals the text exactly; any other text is `unknown`.
VelmoraProduct velmoraProductFromCode(QStringView code);

// The wire tables of the enumerations above and of the access keys.
// "UserRole": 0 owner … 5 staff; an unknown number reads as `unknown`.
const WireEnum<UserRole> &userRoleWire();
// "Permission": 0 dashboard … 20 galleries, no fallback (read lists with `wireList`).
const WireEnum<PermissionKey> &permissionWire();
// "AppPlatform": 0 ios, 1 android, 2 macos, 3 windows, no fallback.
const WireEnum<StorePlatform> &appPlatformWire();

} // namespace velmora
