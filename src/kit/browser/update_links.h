#pragma once

#include "network/wire_tables.h"
#include "kit/config/app_config.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace velmora {

// Where the member gets a newer build of the program; the update prompts open it.
namespace UpdateLinks {

// The version policy's store address when it is an https address on the web site's, the App
// Store's or the Play Store's host (as configured); otherwise the fixed page of the platform: the
// App Store search page (ios), the Play Store page (android), the web site's "/download" page
// (macos, windows). None without a platform or when the configured page is not a valid address.
std::optional<QUrl> of(std::optional<StorePlatform> platform, const std::optional<QString> &storeUrl,
                       const AppConfig &config);

// The fixed page of the platform alone.
std::optional<QUrl> fixedPage(std::optional<StorePlatform> platform, const AppConfig &config);

} // namespace UpdateLinks

} // namespace velmora
