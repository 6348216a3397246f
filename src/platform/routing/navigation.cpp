/*
 * Looks up the bound navigator or page opener in the container above the asking object, then calls
 * it.
 */
#include "platform/routing/navigation.h"

#include "platform/state/view_binding.h"

namespace velmora {

const Provider<AccountNavigator> accountNavigatorProvider{Unbound{"AccountNavigator"}};

void goToLocation(const QObject *from, const QString &location)
{
    // Held by value, so the callable itself outlasts the call even if navigating destroys the
    // page.
    const AccountNavigator navigate = containerOf(from).read(accountNavigatorProvider);
    navigate(location);
}

const Provider<PublicPageOpener> publicPageOpenerProvider{Unbound{"PublicPageOpener"}};

void openPublicPage(const QObject *from, const QString &location)
{
    const PublicPageOpener open = containerOf(from).read(publicPageOpenerProvider);
    open(from, location);
}

} // namespace velmora
