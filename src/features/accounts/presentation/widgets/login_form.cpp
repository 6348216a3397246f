/*
 * Collects an e-mail address and a password, submits them to the sign-in controller and shows what
 * comes of it. `signIn` starts the attempt and returns; when the controller's state changes, the
 * observers set up in the constructor call `showState`, which works out the notice, the extra
 * buttons, the field errors and the busy marks afresh from both providers. Asking for a
 * verification code instead waits for the answer and moves on to another page. A language change
 * runs `retranslate` and then `showState`, since the notice's text is set only there.
 */
#include "features/accounts/presentation/widgets/login_form.h"

#include "shared/navigation/routes.h"
#include "features/accounts/domain/auth_records.h"
#include "features/accounts/providers/auth_providers.h"
#include "platform/routing/navigation.h"
#include "features/accounts/presentation/auth_failure_text.h"
#include "features/accounts/presentation/widgets/auth_form_parts.h"
#include "features/accounts/presentation/widgets/auth_layout.h"
#include "features/accounts/presentation/widgets/password_change_fields.h"
#include "shared/legal_links/legal_links.h"
#include "i18n/app_texts/accounts_texts.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/config/app_config.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text_field.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/form_binder.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {
bool isUnverifiedEmail(const FailurePtr &failure)
{
    return failure && failure->is<ForbiddenFailure>() && failure->code() == QStringLiteral("EMAIL_NOT_VERIFIED");
}
} // namespace

// The container is looked up during construction, for the legal links and the observers, so it
// must be within reach by then.
LoginForm::LoginForm(bool passwordReset, QWidget *parent)
    : QWidget(parent),
      m_passwordReset(passwordReset),
      m_noticeBox(new QWidget(this)),
      m_notice(new AuthNotice),
      m_sendCode(new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::medium)),
      m_pending(new PendingApprovalButton),
      m_email(new AppTextField(QString(), this)),
      m_password(new AppTextField(QString(), this)),
      m_forgot(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium)),
      m_remember(new AppSwitchTile(QString(), true)),
      m_signIn(new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::large)),
      m_legal(new LegalLinks(containerOf(this), {LegalPage::terms, LegalPage::privacy, LegalPage::refundPolicy})),
      m_fields(new FormBinder(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The notice, with the action its failure offers, and the gap under it.
    auto *notice = new QVBoxLayout(m_noticeBox);
    // The gap under the notice is the box's own margin, so it goes when the box is hidden.
    notice->setContentsMargins(0, 0, 0, AppGaps::xl);
    notice->setSpacing(AppGaps::m);
    notice->addWidget(m_notice);
    m_sendCode->setLeadingIcon(AppIcon::named(QStringLiteral("mail")));
    notice->addWidget(m_sendCode, 0, Qt::AlignLeading);
    notice->addWidget(m_pending, 0, Qt::AlignLeading);
    column->addWidget(m_noticeBox);

    makeEmailField(m_email);
    m_email->setInputAction(AppInputAction::next);
    column->addWidget(m_email);
    column->addWidget(authGap(AppGaps::xl));
    makePasswordField(m_password);
    m_password->setInputAction(AppInputAction::done);
    column->addWidget(m_password);

    auto *forgotRow = new QHBoxLayout;
    forgotRow->addStretch(1);
    forgotRow->addWidget(m_forgot);
    column->addLayout(forgotRow);
    column->addWidget(m_remember);
    column->addWidget(authGap(AppGaps::xl));
    m_signIn->setExpand(true);
    column->addWidget(m_signIn);
    column->addWidget(authGap(AppGaps::m));
    column->addWidget(m_legal);

    connect(m_password, &AppTextField::submitted, this, &LoginForm::signIn);
    connect(m_signIn, &AppButton::clicked, this, &LoginForm::signIn);
    connect(m_sendCode, &AppButton::clicked, this,
            [this] { fireAndForget(sendVerificationCode(), "sending a verification code"); });
    connect(m_forgot, &AppButton::clicked, this, [this] { goToLocation(this, Routes::forgotPassword); });
    connect(m_remember, &AppSwitchTile::changed, this, [this](bool value) {
        m_rememberMe = value;
        m_remember->setValue(value);
    });

    // The sign-in controller keeps its failure until the next attempt: an edit clears nothing.
    m_fields->bind(AccountFields::email, m_email, &VelmoraKitLocalizations::workEmail);
    m_fields->bind(AccountFields::password, m_password, &VelmoraKitLocalizations::password);
    // Fills the labels left empty above; it comes after the binding because it also has the binder
    // retranslate.
    retranslate();
    // Hidden widgets are linked as well, since only focus policy and proxy are tested, so the
    // notice's buttons have their place in the order before they show; Qt skips them while hidden.
    chainTabStops({m_noticeBox, m_email, m_password, m_forgot, m_remember, m_signIn, m_legal});
    ProviderContainer &container = containerOf(this);
    // Both observers call the same method, which reads both states, so it doesn't matter which
    // provider changes first.
    observe(this, container, signInFormProvider, [this](const SignInFormState &) { showState(); });
    observeChanges(this, container, authControllerProvider, [this](const AuthState &) { showState(); });
}

void LoginForm::signIn()
{
    dropFieldFocus(this);
    ProviderContainer &container = containerOf(this);
    // The result isn't awaited here: a failure comes back through the observed form state.
    fireAndForget(container.read(signInFormProvider.notifier()).submit(m_email->text(), m_password->text(), m_rememberMe),
                  "signing in");
}

QCoro::Task<void> LoginForm::sendVerificationCode()
{
    // The form can be destroyed while the request is running; the guarded pointer turns null then.
    const QPointer<LoginForm> self(this);
    // Copied before the wait, so an edit made meanwhile can't put a different address on the next
    // page than the code was asked for.
    const QString email = m_email->text().trimmed();
    SignInFormController &controller = containerOf(this).read(signInFormProvider.notifier());
    const Outcome<std::chrono::seconds> wait = co_await controller.sendVerificationCode(email);
    if (!self || !wait.isOk())
        co_return;
    goToLocation(self, Routes::verifyEmailFor(email, wait.value()));
}

void LoginForm::retranslate()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AccountsTexts &texts = AccountsTexts::of(this);
    m_sendCode->setLabel(texts.authSendVerificationCode());
    makeEmailField(m_email);
    m_password->setHint(kit.passwordHint());
    makePasswordField(m_password);
    m_forgot->setLabel(texts.authForgotPassword());
    m_remember->setTitle(kit.keepSignedIn());
    m_signIn->setLabel(kit.signIn());
    m_fields->retranslate();
}

void LoginForm::showState()
{
    ProviderContainer &container = containerOf(this);
    const SignInFormState form = container.read(signInFormProvider);
    const AuthState auth = container.read(authControllerProvider);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AccountsTexts &texts = AccountsTexts::of(this);
    // Null while the state is not `SignedOut`, hence the test before each use.
    const SignedOut *signedOut = auth.as<SignedOut>();

    // At most one notice: the form's failure, the deleted account, the ended session, the reset.
    const FailurePtr formError = form.formError();
    // The branches go by precedence. Take a form opened after a password reset: a failed attempt
    // replaces the reset message with the failure, and the message returns once the form state
    // holds no error and the session has no ending to report.
    bool shown = true;
    if (formError) {
        const QString support = container.read(appConfigProvider).supportWhatsApp;
        m_notice->setNotice(AuthFailureText::authFailureMessage(kit, formError, support), AppTone::error);
    } else if (signedOut && signedOut->accountDeleted) {
        m_notice->setNotice(texts.authAccountDeleted(), AppTone::success);
    } else if (signedOut && signedOut->end) {
        // An expired session is told as information, other endings as errors.
        m_notice->setNotice(AuthFailureText::sessionEndMessage(kit, *signedOut->end),
                            *signedOut->end == SessionEnd::expired ? AppTone::info : AppTone::error);
    } else if (m_passwordReset) {
        m_notice->setNotice(texts.authPasswordResetDone(), AppTone::info);
    } else {
        shown = false;
    }
    m_noticeBox->setVisible(shown);
    // Each button asks for a different failure code, so at most one shows, and neither does when
    // the notice has another cause.
    m_pending->setVisible(isPendingApproval(formError));
    m_sendCode->setVisible(isUnverifiedEmail(formError));
    // The one busy flag drives both buttons and the fields.
    m_sendCode->setBusy(form.busy);

    m_fields->show(form.failure, form.busy);
    m_signIn->setBusy(form.busy);
}

void LoginForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Without a container `showState` couldn't read the providers, so the event is passed over
    // while the form is not under one.
    if ((event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) && findContainer(this)) {
        retranslate();
        showState();
    }
}

} // namespace velmora
