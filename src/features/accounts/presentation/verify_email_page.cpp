/*
 * Runs the page that confirms an e-mail address by a typed code. The route's query supplies the
 * address and an optional wait, which the two static readers turn into constructor arguments.
 * Submitting the code field or clicking the button starts verify(), which hands code and address
 * to the controller and doesn't wait; the answer comes back as an observed SubmitState that
 * showState() spreads over the notice, the code field and the button. Edits go to the same
 * controller, so an outdated error can go. The constructor already looks up the container, so the
 * page needs a parent that leads to one.
 */
#include "features/accounts/presentation/verify_email_page.h"

#include "shared/navigation/routes.h"
#include "features/accounts/providers/auth_providers.h"
#include "core/clock.h"
#include "platform/routing/navigation.h"
#include "features/accounts/presentation/auth_failure_text.h"
#include "features/accounts/presentation/widgets/auth_form_parts.h"
#include "features/accounts/presentation/widgets/auth_layout.h"
#include "features/accounts/presentation/widgets/resend_code_link.h"
#include "features/accounts/presentation/widgets/verification_code_field.h"
#include "i18n/app_texts/accounts_texts.h"
#include "features/accounts/domain/auth_records.h"
#include "platform/routing/navigation.h"
#include "platform/async/event_loop.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/route_table.h"
#include "platform/state/view_binding.h"
#include "kit/config/app_config.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/form_binder.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

// The resend link is given m_email and not the parameter, which has been moved from by then. This
// relies on m_email being declared before m_resend, since members are initialised in declaration
// order. m_layout stays null until the body builds it, and changeEvent() tests for that.
VerifyEmailPage::VerifyEmailPage(QString email, std::optional<std::chrono::seconds> resendWait, QWidget *parent)
    : QWidget(parent),
      m_email(std::move(email)),
      m_form(new QWidget(this)),
      m_noticeBox(new QWidget(m_form)),
      m_notice(new AuthNotice),
      m_pending(new PendingApprovalButton),
      m_code(new VerificationCodeField(m_form)),
      m_verify(new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::large)),
      m_resend(new ResendCodeLink(m_email, CodePurpose::emailVerification, m_form)),
      m_differentEmail(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium, this)),
      m_layout(nullptr), m_fields(new FormBinder(m_form))
{
    // The gap below the notice is the box's own bottom margin, so hiding the box removes the gap
    // as well.
    auto *notice = new QVBoxLayout(m_noticeBox);
    notice->setContentsMargins(0, 0, 0, AppGaps::xl);
    notice->setSpacing(AppGaps::m);
    notice->addWidget(m_notice);
    notice->addWidget(m_pending, 0, Qt::AlignLeading);

    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_noticeBox);
    column->addWidget(m_code);
    column->addWidget(authGap(AppGaps::xxl));
    m_verify->setExpand(true);
    column->addWidget(m_verify);
    column->addWidget(authGap(AppGaps::xl));
    column->addWidget(m_resend);

    auto *footer = new QWidget(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->addWidget(m_differentEmail, 0, Qt::AlignHCenter);
    m_layout = new AuthLayout(m_form, footer, maxFormWidth, this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_layout);

    chainTabStops({m_noticeBox, m_code, m_verify, m_resend});
    connect(m_code, &AppTextField::submitted, this, &VerifyEmailPage::verify);
    // The code field also shows a refused or exhausted code; an exhausted code stays marked until
    // a new one is asked for.
    m_fields->bind(AccountFields::otp, m_code);
    // A failure that has no text for the code field yields an empty string here, so the binder is
    // never handed nullopt.
    m_fields->setErrorText([this](const FailurePtr &failure, const QString &) -> std::optional<QString> {
        return AuthFailureText::codeFieldError(VelmoraKitLocalizations::of(this), failure).value_or(QString());
    });
    m_fields->setOnEdited([this](const QStringList &) { codeEdited(m_code->text()); });
    connect(m_verify, &AppButton::clicked, this, &VerifyEmailPage::verify);
    connect(m_differentEmail, &AppButton::clicked, this, [this] { goToLocation(this, Routes::signUp); });

    retranslate();
    ProviderContainer &container = containerOf(this);
    observe(this, container, verifyEmailControllerProvider, [this](const SubmitState &) { showState(); });
    if (resendWait) {
        // The wait the sign-up or the sign-in page was given: the link counts down from it.
        const std::chrono::seconds wait = *resendWait;
        // Put off until the current step is over, so building the page doesn't itself change the
        // resend state. The wait is captured by value because the constructor's parameter is gone
        // by then.
        runAfterCurrentStep(this, [this, wait] {
            containerOf(this).read(resendCodeControllerProvider.notifier()).sent(wait);
        });
    }
}

QString VerifyEmailPage::emailOf(const RouteMatch &match)
{
    return match.queryParameters().value(QStringLiteral("email"));
}

// "90" gives 90 seconds and "-5" is raised to 0, while a number above longestWait is cut to it.
// "1.5", an empty value or a number too big for 64 bits fails to parse and gives no wait at all,
// not the longest one.
std::optional<std::chrono::seconds> VerifyEmailPage::resendWaitOf(const RouteMatch &match)
{
    const QMap<QString, QString> query = match.queryParameters();
    if (!query.contains(QStringLiteral("resend")))
        return std::nullopt;
    bool whole = false;
    const qint64 seconds = query.value(QStringLiteral("resend")).toLongLong(&whole);
    if (!whole)
        return std::nullopt;
    // An address can say anything: a wait is kept as a server's would be.
    return std::clamp(std::chrono::seconds(seconds), std::chrono::seconds(0), longestWait);
}

// The code goes out as typed, with no length check here. Success and failure are both left to the
// controller's state.
void VerifyEmailPage::verify()
{
    dropFieldFocus(m_form);
    ProviderContainer &container = containerOf(this);
    fireAndForget(container.read(verifyEmailControllerProvider.notifier()).verify(m_code->text(), m_email),
                  "verifying the e-mail address");
}

void VerifyEmailPage::codeEdited(const QString &text)
{
    // Only a real change of text counts as an edit. Going from "12" to "123" passes, but a
    // repeated report of "123" stops here and leaves the error of a code just refused in place.
    if (text == m_lastCode)
        return;
    m_lastCode = text;
    ProviderContainer &container = containerOf(this);
    const FailurePtr failure = container.read(verifyEmailControllerProvider).failure;
    // m_lastCode is already updated at this point, so the text is tracked even while the
    // exhausted-code error is kept.
    if (failure && failure->code() == QStringLiteral("OTP_ATTEMPTS_EXCEEDED"))
        return;
    container.read(verifyEmailControllerProvider.notifier()).edited({AccountFields::otp});
}

void VerifyEmailPage::retranslate()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AccountsTexts &texts = AccountsTexts::of(this);
    m_layout->setTitle(kit.checkYourEmail());
    // The address is isolated so that its left-to-right characters keep their order inside a
    // right-to-left sentence.
    m_layout->setSubtitle(texts.authCodeSentTo(BidiText::isolated(this, m_email)));
    m_verify->setLabel(texts.authVerifyAndContinue());
    m_differentEmail->setLabel(kit.useDifferentEmail());
}

// Reads the state from the container instead of taking it as an argument, so that changeEvent()
// can call it too.
void VerifyEmailPage::showState()
{
    ProviderContainer &container = containerOf(this);
    const SubmitState state = container.read(verifyEmailControllerProvider);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const QString support = container.read(appConfigProvider).supportWhatsApp;
    const std::optional<QString> banner = AuthFailureText::authFormError(kit, state.failure, support);
    if (banner)
        m_notice->setNotice(*banner, AppTone::error);
    m_noticeBox->setVisible(banner.has_value());
    // The pending-approval button sits inside the notice box, so it can be seen only when there is
    // a banner as well.
    m_pending->setVisible(isPendingApproval(state.failure));
    m_fields->show(state.failure, state.busy);
    m_verify->setBusy(state.busy);
}

void VerifyEmailPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Direction matters besides language because the subtitle embeds the isolated address.
    // showState() follows since the banner and the code error are translated texts too. The two
    // guards skip events that come before the layout is built or while no container can be found.
    if ((event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange)
        && m_layout && findContainer(this)) {
        retranslate();
        showState();
    }
}

} // namespace velmora
