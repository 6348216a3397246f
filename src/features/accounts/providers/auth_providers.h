#pragma once

// The accounts' providers: the repository (bound at start-up), the audience, the use cases, the
// sign-in state with the session, and the controllers of the account forms.
//
//     observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &session) {…});
//     fireAndForget(container.read(authControllerProvider.notifier()).signOut(), "signing out");

#include "features/accounts/domain/account_use_cases.h"
#include "features/accounts/domain/session_use_cases.h"
#include "features/accounts/providers/account_form_controllers.h"
#include "features/accounts/providers/auth_controller.h"
#include "platform/state/providers.h"

#include <memory>
#include <optional>

namespace velmora {

// Bound by the composition root to the repository over the backend ("AuthRepository").
extern const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;
// Every organization member by default; the composition root binds the audience of `events`.
extern const Provider<std::shared_ptr<const SessionAudience>> sessionAudienceProvider;

extern const Provider<SignIn> signInProvider;
extern const Provider<SignOut> signOutProvider;
extern const Provider<RestoreSession> restoreSessionProvider;
extern const Provider<WatchSessionExpiry> watchSessionExpiryProvider;

extern const Provider<SignUp> signUpProvider;
extern const Provider<VerifyEmail> verifyEmailProvider;
extern const Provider<ResendCode> resendCodeProvider;
extern const Provider<RequestPasswordReset> requestPasswordResetProvider;
extern const Provider<VerifyResetCode> verifyResetCodeProvider;
extern const Provider<ResetPassword> resetPasswordProvider;
extern const Provider<UpdateProfile> updateProfileProvider;
extern const Provider<ChangePassword> changePasswordProvider;
extern const Provider<DeleteAccount> deleteAccountProvider;

// The sign-in state; lives as long as the program.
extern const NotifierProvider<AuthController> authControllerProvider;
// The session of a `SignedIn` state; absent in every other state.
extern const Provider<std::optional<AuthSession>> sessionProvider;

// The account forms' controllers, released with the pages that show them.
extern const NotifierProvider<SignInFormController> signInFormProvider;
extern const NotifierProvider<SignUpController> signUpControllerProvider;
extern const NotifierProvider<VerifyEmailController> verifyEmailControllerProvider;
extern const NotifierProvider<ResendCodeController> resendCodeControllerProvider;
extern const NotifierProvider<PasswordResetController> passwordResetControllerProvider;
extern const NotifierProvider<ProfileController> profileControllerProvider;
extern const NotifierProvider<ChangePasswordController> changePasswordControllerProvider;
extern const NotifierProvider<DeleteAccountController> deleteAccountControllerProvider;

} // namespace velmora
