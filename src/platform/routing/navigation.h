#pragma once

// How every page moves to another location: the program's router's `go` (the location is
// replaced; there is no way back). It sits here, below every page, so that a page moves without
// knowing the router or any other page. (The account pages never leave themselves after a
// sign-in: the router's redirect does that when the sign-in state changes.)

#include "platform/state/providers.h"

#include <QString>

#include <functional>

class QObject;

namespace velmora {

using AccountNavigator = std::function<void(const QString &location)>;

// Bound by the composition root to the program's router ("AccountNavigator"); tests bind their
// own router.
extern const Provider<AccountNavigator> accountNavigatorProvider;

// Goes to `location` with the navigator of the container found above `from`.
void goToLocation(const QObject *from, const QString &location);

// Shows a public page (a "/book/…" location) in a window of its own beside the member's, so that
// looking at what an outsider sees never leaves the member's page: `from` is the view that asked.
using PublicPageOpener = std::function<void(const QObject *from, const QString &location)>;

// Bound by the composition root to the program's public page window ("PublicPageOpener"); tests
// bind their own.
extern const Provider<PublicPageOpener> publicPageOpenerProvider;

// Opens `location` with the opener of the container found above `from`.
void openPublicPage(const QObject *from, const QString &location);

} // namespace velmora
