/*
 * Keeps the flag by listening to the sign-in state, not watching it, so a signed-out state lowers
 * it and others leave it alone.
 */
#include "shared/state/first_page.h"

#include "features/accounts/providers/auth_providers.h"

namespace velmora {

bool FirstPageNotifier::build(Ref ref)
{
    ref.listen(authControllerProvider, [this](const AuthState &state) {
        if (state.is<SignedOut>())
            setState(false);
    });
    return false;
}

const NotifierProvider<FirstPageNotifier> firstPageShownProvider{{.name = "firstPageShownProvider"}};

} // namespace velmora
