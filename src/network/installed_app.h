#pragma once

#include "network/wire_tables.h"

#include <QString>

#include <optional>

namespace velmora {

// The installed program as the backend sees it in the build headers. Read once at start; every
// field is absent until then or when reading failed.
struct InstalledApp {
    std::optional<StorePlatform> platform;
    std::optional<qint64> buildNumber;
    std::optional<QString> version;
    friend bool operator==(const InstalledApp &, const InstalledApp &) = default;
};

} // namespace velmora
