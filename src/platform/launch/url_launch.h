#pragma once

// Handing an address to the operating system's handler (browser, dialler, mail or map program).
// The URL-launcher plugin of the runner and the kit's link and map services both go through here.

#include <QUrl>

#include <functional>

namespace velmora {

// How an address is handed over. On the desktop both open the system's handler; a platform with
// in-app browsing would treat them differently.
enum class LaunchMode {
    externalApplication, // in the program registered for the scheme
    platformDefault,     // however the platform opens it by default
};

// Asks the system to open an address; true when the system accepted it. May throw: the callers
// decide what an exception means.
using UrlLauncher = std::function<bool(const QUrl &url, LaunchMode mode)>;

// Whether an address may be handed to the system at all: a valid, absolute address (one with a
// scheme), so that a bare word is never taken for a local file.
bool isLaunchableUrl(const QUrl &url);

// Opens `url` with the system's handler (QDesktopServices); false, without asking the system, for
// an address that is not launchable.
bool launchWithSystem(const QUrl &url, LaunchMode mode = LaunchMode::externalApplication);

} // namespace velmora
