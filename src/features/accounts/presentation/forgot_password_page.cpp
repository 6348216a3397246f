/*
 * Runs a password reset as three step widgets in one form, of which the one named by the state of
 * passwordResetControllerProvider is visible. The buttons and the fields' submit signals call
 * sendCode(), verify() and setPassword(), which pass the typed text to the controller. Its state
 * comes back through showState(), which picks the headings and the step and spreads the failure
 * and the busy flag over the widgets. The page never switches steps by itself; it only leaves for
 * the login route, after a successful reset or by the footer button.
 */
#include "features/accounts/presentation/forgot_password_page.h"

#include "shared/navigation/routes.h"
#include "features/accounts/domain/auth_records.h"
#include "features/accounts/providers/auth_providers.h"
#include "platform/routing/navigation.h"
#include "features/accounts/presentation/auth_failure_text.h"
#include "features/accounts/presentation/widgets/auth_form_parts.h"
#include "features/accounts/presentation/widgets/auth_layout.h"
#include "features/accounts/presentation/widgets/password_change_fields.h"
#include "features/accounts/presentation/widgets/resend_code_link.h"
#include "features/accounts/presentation/widgets/verification_code_field.h"
#include "i18n/app_texts/accounts_texts.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/route_uri.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_text_field.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/form_binder.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Installs a column without margins or spacing on the widget, so the gaps are just those added
// with authGap() and the margin of the notice box.
QVBoxLayout *stepColumn(QWidget *step)
{
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}
} // namespace

// The widgets of all three steps are made at once and kept, so a change of step is only a change
// of visibility. Buttons created without a parent get one from the layout that takes them in.
// m_layout stays null until the form and the footer are ready.
ForgotPasswordPage::ForgotPasswordPage(QWidget *parent)
    : QWidget(parent),
      m_form(new QWidget(this)),
      m_noticeBox(new QWidget(m_form)),
      m_notice(new AuthNotice),
      m_emailStep(new QWidget(m_form)),
      m_codeStep(new QWidget(m_form)),
      m_passwordStep(new QWidget(m_form)),
      m_email(new AppTextField(QString(), m_emailStep)),
      m_sendCode(new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::large)),
      m_code(new VerificationCodeField(m_codeStep)),
      m_continue(new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::large)),
      m_resend(new ResendCodeLink(QString(), CodePurpose::passwordReset, m_codeStep)),
      m_differentEmail(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium)),
      m_newPassword(new AppTextField(QString(), m_passwordStep)),
      m_confirm(new AppTextField(QString(), m_passwordStep)),
      m_setPassword(new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::large)),
      m_back(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium, this)),
      m_layout(nullptr), m_fields(new FormBinder(m_form))
{
    auto *notice = new QVBoxLayout(m_noticeBox);
    // As a margin of the box, this gap disappears together with the banner.
    notice->setContentsMargins(0, 0, 0, AppGaps::xl);
    notice->addWidget(m_notice);

    QVBoxLayout *emailStep = stepColumn(m_emailStep);
    // retranslate() calls makeEmailField() again on the same field, so its setup has to bear
    // repeating; the same holds for makePasswordField() below.
    makeEmailField(m_email);
    // The e-mail is the only input of its step, so its action is done. In the password step the
    // first field says next and the confirmation says done.
    m_email->setInputAction(AppInputAction::done);
    emailStep->addWidget(m_email);
    emailStep->addWidget(authGap(AppGaps::xxl));
    m_sendCode->setExpand(true);
    emailStep->addWidget(m_sendCode);

    QVBoxLayout *codeStep = stepColumn(m_codeStep);
    codeStep->addWidget(m_code);
    codeStep->addWidget(authGap(AppGaps::xxl));
    m_continue->setExpand(true);
    codeStep->addWidget(m_continue);
    codeStep->addWidget(authGap(AppGaps::xl));
    codeStep->addWidget(m_resend);
    codeStep->addWidget(m_differentEmail, 0, Qt::AlignHCenter);

    QVBoxLayout *passwordStep = stepColumn(m_passwordStep);
    makePasswordField(m_newPassword);
    m_newPassword->setInputAction(AppInputAction::next);
    passwordStep->addWidget(m_newPassword);
    passwordStep->addWidget(authGap(AppGaps::xl));
    makePasswordField(m_confirm);
    m_confirm->setInputAction(AppInputAction::done);
    passwordStep->addWidget(m_confirm);
    passwordStep->addWidget(authGap(AppGaps::xxl));
    m_setPassword->setExpand(true);
    passwordStep->addWidget(m_setPassword);

    auto *column = stepColumn(m_form);
    column->addWidget(m_noticeBox);
    column->addWidget(m_emailStep);
    column->addWidget(m_codeStep);
    column->addWidget(m_passwordStep);

    auto *footer = new QWidget(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->addWidget(m_back, 0, Qt::AlignHCenter);
    m_layout = new AuthLayout(m_form, footer, maxFormWidth, this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_layout);

    // One chain covers all three steps. Qt passes over hidden widgets when Tab is pressed, so the
    // order need not be rebuilt when the step changes.
    chainTabStops({m_noticeBox, m_email, m_sendCode, m_code, m_continue, m_resend, m_differentEmail, m_newPassword,
                   m_confirm, m_setPassword});
    connect(m_email, &AppTextField::submitted, this, &ForgotPasswordPage::sendCode);
    connect(m_sendCode, &AppButton::clicked, this, &ForgotPasswordPage::sendCode);
    connect(m_code, &AppTextField::submitted, this, &ForgotPasswordPage::verify);
    connect(m_continue, &AppButton::clicked, this, &ForgotPasswordPage::verify);
    // The confirmation field and the button both start setPassword(). The new password field has
    // no submit connection, as its action leads on to the confirmation.
    connect(m_confirm, &AppTextField::submitted, this, [this] { fireAndForget(setPassword(), "setting a new password"); });
    connect(m_setPassword, &AppButton::clicked, this, [this] { fireAndForget(setPassword(), "setting a new password"); });
    // Only the controller is told to go back; the e-mail step appears when the changed state
    // reaches showState().
    connect(m_differentEmail, &AppButton::clicked, this,
            [this] { containerOf(this).read(passwordResetControllerProvider.notifier()).back(); });
    connect(m_back, &AppButton::clicked, this, [this] { goToLocation(this, Routes::login); });

    // The fields of the three steps; the code field also shows a refused or exhausted code. The
    // reset controller keeps its failure until the next step is asked for.
    using K = VelmoraKitLocalizations;
    // Labels are given as text getters and not as strings, which lets m_fields->retranslate()
    // fetch them again in another language. The code field is bound without one.
    m_fields->bind(AccountFields::email, m_email, &K::workEmail);
    m_fields->bind(AccountFields::otp, m_code);
    m_fields->bind(AccountFields::newPassword, m_newPassword, &K::newPassword);
    m_fields->bind(AccountFields::confirmPassword, m_confirm, &K::confirmNewPassword);
    // For the code's key the result always holds a value: the text from codeFieldError(), or an
    // empty string when there is none. Other keys get nullopt, which keeps the two cases apart for
    // the binder.
    m_fields->setErrorText([this](const FailurePtr &failure, const QString &key) -> std::optional<QString> {
        if (key != AccountFields::otp)
            return std::nullopt;
        return AuthFailureText::codeFieldError(VelmoraKitLocalizations::of(this), failure).value_or(QString());
    });
    ProviderContainer &container = containerOf(this);
    // Observing comes last because showState() uses the layout, the bound fields and all three
    // steps.
    observe(this, container, passwordResetControllerProvider, [this](const PasswordResetState &) { showState(); });
}

// Asks isHidden() and not isVisible(), since a child of a page that is not on screen is never
// visible. With the code step switched on in such a page, isVisible() would be false, but
// isHidden() is false too and the result is 1. The e-mail step is the answer when both others are
// hidden.
int ForgotPasswordPage::shownStep() const
{
    if (!m_codeStep->isHidden())
        return 1;
    if (!m_passwordStep->isHidden())
        return 2;
    return 0;
}

void ForgotPasswordPage::sendCode()
{
    dropFieldFocus(m_form);
    // The outcome is not awaited: a new step or a failure reaches the page through the observed
    // state. verify() works the same way with the code.
    fireAndForget(containerOf(this).read(passwordResetControllerProvider.notifier()).sendCode(m_email->text()),
                  "sending a reset code");
}

void ForgotPasswordPage::verify()
{
    dropFieldFocus(m_form);
    fireAndForget(containerOf(this).read(passwordResetControllerProvider.notifier()).verify(m_code->text()),
                  "checking a reset code");
}

// Unlike sendCode() and verify(), this waits for the outcome, because success has to be followed
// by a navigation that the state alone does not trigger.
QCoro::Task<void> ForgotPasswordPage::setPassword()
{
    dropFieldFocus(m_form);
    // The page may be destroyed while the reset is running. The QPointer then turns null, which is
    // why it is made before the wait and tested before the page is used again.
    const QPointer<ForgotPasswordPage> self(this);
    PasswordResetController &controller = containerOf(this).read(passwordResetControllerProvider.notifier());
    const Outcome<Unit> done = co_await controller.reset(m_newPassword->text(), m_confirm->text());
    // A failure needs no handling here, as showState() displays it from the controller's state.
    if (!self || !done.isOk())
        co_return;
    goToLocation(self, buildLocation(Routes::login, {{QStringLiteral("reset"), QStringLiteral("1")}}));
}

// Sets the texts that are the same in every step. The title and subtitle depend on the step, so
// showState() sets them after calling this.
void ForgotPasswordPage::retranslate()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    makeEmailField(m_email);
    m_sendCode->setLabel(kit.sendCode());
    m_continue->setLabel(kit.continueAction());
    m_differentEmail->setLabel(kit.useDifferentEmail());
    m_newPassword->setHelpText(kit.passwordRules());
    makePasswordField(m_newPassword);
    makePasswordField(m_confirm);
    m_setPassword->setLabel(kit.setPassword());
    m_back->setLabel(kit.backToSignIn());
    m_fields->retranslate();
}

// Redraws the whole page from the current state, whatever changed. The observer and changeEvent()
// both use it, so a new language and a new step take the same path.
void ForgotPasswordPage::showState()
{
    ProviderContainer &container = containerOf(this);
    const PasswordResetState state = container.read(passwordResetControllerProvider);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AccountsTexts &texts = AccountsTexts::of(this);
    retranslate();

    switch (state.step) {
    case ResetStep::email:
        m_layout->setTitle(texts.authResetTitle());
        m_layout->setSubtitle(texts.authResetSubtitle());
        break;
    case ResetStep::code:
        m_layout->setTitle(kit.checkYourEmail());
        // The address is isolated so that its characters and punctuation keep their order inside a
        // right-to-left sentence.
        m_layout->setSubtitle(texts.authCodeSentTo(BidiText::isolated(this, state.email)));
        break;
    case ResetStep::password:
        m_layout->setTitle(texts.authChooseNewPassword());
        m_layout->setSubtitle(texts.authSignInAgainEverywhere());
        break;
    }
    // Each step compares itself with the same value, so one is shown and the others are hidden.
    // For ResetStep::code the three results are false, true and false, and shownStep() returns 1.
    m_emailStep->setVisible(state.step == ResetStep::email);
    m_codeStep->setVisible(state.step == ResetStep::code);
    m_passwordStep->setVisible(state.step == ResetStep::password);
    // The link is built before an address is known, so it is given the state's address on each
    // redraw.
    m_resend->setEmail(state.email);

    const std::optional<QString> banner = m_fields->formError(state.failure);
    if (banner)
        m_notice->setNotice(*banner, AppTone::error);
    m_noticeBox->setVisible(banner.has_value());
    m_fields->show(state.failure, state.busy);
    // The main buttons of the hidden steps are updated too, so a step that appears next already
    // has the right busy look. The buttons for another e-mail and for going back are left out.
    for (AppButton *button : {m_sendCode, m_continue, m_setPassword})
        button->setBusy(state.busy);
}

void ForgotPasswordPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A change of direction also redraws, which rebuilds the subtitle with the isolated address.
    // The layout and the container are tested because showState() needs both.
    if ((event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange)
        && m_layout && findContainer(this))
        showState();
}

} // namespace velmora
