#pragma once

#include "network/installed_app.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>

namespace velmora {

// The installed program's package information as the platform gives it: texts, possibly with
// spaces around them or empty.
struct PackageInfo {
    QString version;
    QString buildNumber;
};

// Asks the platform for the package information. Throws when it cannot be had.
using PackageInfoSource = std::function<QCoro::Task<PackageInfo>()>;

// The package information of this build (the version and build number compiled in).
QCoro::Task<PackageInfo> compiledPackageInfo();

// The installed program: platform `windows`, the build number (the build text trimmed, when it is
// a whole number) and the version (trimmed, when not empty). Never fails: an error, or no answer
// within `timeout`, gives neither build number nor version.
QCoro::Task<InstalledApp> readInstalledApp(PackageInfoSource source = compiledPackageInfo,
                                           std::chrono::milliseconds timeout = std::chrono::seconds(3));

} // namespace velmora
