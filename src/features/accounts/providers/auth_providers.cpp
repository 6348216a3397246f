/*
 * Defines how the accounts' objects are built and depend on one another. The repository is the
 * root: each use case is made from it, and those that yield a session or change the profile also
 * take the audience. `authControllerProvider` holds the state that the session is derived from,
 * while the form controllers have providers of their own. Within this file the providers are
 * initialised from top to bottom.
 */
#include "features/accounts/providers/auth_providers.h"

namespace velmora {

// Has no factory of its own, only the name it is known by, so a repository must be bound before
// any use case here is read.
const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider{Unbound{"AuthRepository"}};

// The result is typed as the interface, so a binding can supply another audience without a change
// to the use cases that watch it.
const Provider<std::shared_ptr<const SessionAudience>> sessionAudienceProvider{
    [](Ref) -> std::shared_ptr<const SessionAudience> { return std::make_shared<OrganizationsAudience>(); },
    {.name = "sessionAudienceProvider"}};

// Signing in, restoring, verifying an e-mail and updating the profile take the same audience; a
// new use case that needs it should watch this provider too, so that a rebinding reaches them all.
const Provider<SignIn> signInProvider{
    [](Ref ref) { return SignIn(ref.watch(authRepositoryProvider), ref.watch(sessionAudienceProvider)); },
    {.name = "signInProvider"}};
const Provider<SignOut> signOutProvider{[](Ref ref) { return SignOut(ref.watch(authRepositoryProvider)); },
                                        {.name = "signOutProvider"}};
const Provider<RestoreSession> restoreSessionProvider{
    [](Ref ref) { return RestoreSession(ref.watch(authRepositoryProvider), ref.watch(sessionAudienceProvider)); },
    {.name = "restoreSessionProvider"}};
// `AuthController::build()` watches this one, whereas the controller only reads the other use
// cases at the moment it calls them.
const Provider<WatchSessionExpiry> watchSessionExpiryProvider{
    [](Ref ref) { return WatchSessionExpiry(ref.watch(authRepositoryProvider)); }, {.name = "watchSessionExpiryProvider"}};

const Provider<SignUp> signUpProvider{[](Ref ref) { return SignUp(ref.watch(authRepositoryProvider)); },
                                      {.name = "signUpProvider"}};
const Provider<VerifyEmail> verifyEmailProvider{
    [](Ref ref) { return VerifyEmail(ref.watch(authRepositoryProvider), ref.watch(sessionAudienceProvider)); },
    {.name = "verifyEmailProvider"}};
const Provider<ResendCode> resendCodeProvider{[](Ref ref) { return ResendCode(ref.watch(authRepositoryProvider)); },
                                              {.name = "resendCodeProvider"}};
const Provider<RequestPasswordReset> requestPasswordResetProvider{
    [](Ref ref) { return RequestPasswordReset(ref.watch(authRepositoryProvider)); },
    {.name = "requestPasswordResetProvider"}};
const Provider<VerifyResetCode> verifyResetCodeProvider{
    [](Ref ref) { return VerifyResetCode(ref.watch(authRepositoryProvider)); }, {.name = "verifyResetCodeProvider"}};
const Provider<ResetPassword> resetPasswordProvider{
    [](Ref ref) { return ResetPassword(ref.watch(authRepositoryProvider)); }, {.name = "resetPasswordProvider"}};
const Provider<UpdateProfile> updateProfileProvider{
    [](Ref ref) { return UpdateProfile(ref.watch(authRepositoryProvider), ref.watch(sessionAudienceProvider)); },
    {.name = "updateProfileProvider"}};
const Provider<ChangePassword> changePasswordProvider{
    [](Ref ref) { return ChangePassword(ref.watch(authRepositoryProvider)); }, {.name = "changePasswordProvider"}};
const Provider<DeleteAccount> deleteAccountProvider{
    [](Ref ref) { return DeleteAccount(ref.watch(authRepositoryProvider)); }, {.name = "deleteAccountProvider"}};

// Leaves out `autoDispose`, unlike the form controllers below, because the sign-in state must
// outlast the pages that show it.
const NotifierProvider<AuthController> authControllerProvider{{.name = "authControllerProvider"}};
// Derived from the controller's state and never set by itself, so the session and the sign-in
// state cannot disagree.
const Provider<std::optional<AuthSession>> sessionProvider{
    [](Ref ref) { return ref.watch(authControllerProvider).session(); }, {.name = "sessionProvider"}};

// From here down each controller is marked `autoDispose`, so what was entered in a form does not
// outlive its use.
const NotifierProvider<SignInFormController> signInFormProvider{{.name = "signInFormProvider", .autoDispose = true}};
const NotifierProvider<SignUpController> signUpControllerProvider{
    {.name = "signUpControllerProvider", .autoDispose = true}};
const NotifierProvider<VerifyEmailController> verifyEmailControllerProvider{
    {.name = "verifyEmailControllerProvider", .autoDispose = true}};
const NotifierProvider<ResendCodeController> resendCodeControllerProvider{
    {.name = "resendCodeControllerProvider", .autoDispose = true}};
const NotifierProvider<PasswordResetController> passwordResetControllerProvider{
    {.name = "passwordResetControllerProvider", .autoDispose = true}};
const NotifierProvider<ProfileController> profileControllerProvider{
    {.name = "profileControllerProvider", .autoDispose = true}};
const NotifierProvider<ChangePasswordController> changePasswordControllerProvider{
    {.name = "changePasswordControllerProvider", .autoDispose = true}};
const NotifierProvider<DeleteAccountController> deleteAccountControllerProvider{
    {.name = "deleteAccountControllerProvider", .autoDispose = true}};

} // namespace velmora
