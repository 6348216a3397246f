/*
 * Lays out a password form inside an AuthLayout and ties it to changePasswordControllerProvider,
 * whose state carries a busy flag and the last failure. The button and the fields' submitRequested
 * signal both lead to change(), which hands the typed values to the controller and waits for
 * nothing. Results come back through observe(), which runs showState() to redraw the banner, the
 * field errors and the button.
 */
#include "features/accounts/presentation/change_password_page.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/accounts/presentation/widgets/auth_form_parts.h"
#include "features/accounts/presentation/widgets/auth_layout.h"
#include "features/accounts/presentation/widgets/password_change_fields.h"
#include "i18n/app_texts/accounts_texts.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

// m_layout starts as null because the AuthLayout needs the form and the footer first;
// changeEvent() tests it for that reason. The notice and the change button have no parent here and
// get one when a layout takes them in.
ChangePasswordPage::ChangePasswordPage(QWidget *parent)
    : QWidget(parent),
      m_form(new QWidget(this)),
      m_noticeBox(new QWidget(m_form)),
      m_notice(new AuthNotice),
      m_fields(new PasswordChangeFields(m_form)),
      m_change(new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::large)),
      m_signOut(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium, this)),
      m_layout(nullptr)
{
    auto *notice = new QVBoxLayout(m_noticeBox);
    // The gap below the banner is a margin of the box, so hiding the box removes the gap as well.
    notice->setContentsMargins(0, 0, 0, AppGaps::xl);
    notice->addWidget(m_notice);

    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_noticeBox);
    column->addWidget(m_fields);
    column->addWidget(authGap(AppGaps::xxl));
    m_change->setExpand(true);
    column->addWidget(m_change);

    auto *footer = new QWidget(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->addWidget(m_signOut, 0, Qt::AlignHCenter);
    m_layout = new AuthLayout(m_form, footer, maxFormWidth, this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_layout);

    chainTabStops({m_noticeBox, m_fields, m_change});
    connect(m_fields, &PasswordChangeFields::submitRequested, this, &ChangePasswordPage::change);
    connect(m_change, &AppButton::clicked, this, &ChangePasswordPage::change);
    connect(m_signOut, &AppButton::clicked, this, [this] {
        fireAndForget(containerOf(this).read(authControllerProvider.notifier()).signOut(), "signing out");
    });

    m_fields->binder()->setOnEdited([this](const QStringList &keys) {
        containerOf(this).read(changePasswordControllerProvider.notifier()).edited(keys);
    });
    retranslate();
    observe(this, containerOf(this), changePasswordControllerProvider, [this](const SubmitState &) { showState(); });
}

void ChangePasswordPage::change()
{
    dropFieldFocus(m_form);
    const PasswordChangeInputs inputs = m_fields->inputs();
    fireAndForget(containerOf(this).read(changePasswordControllerProvider.notifier()).change(inputs.current, inputs.newPassword, inputs.confirm),
                  "changing the password");
}

void ChangePasswordPage::retranslate()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    m_layout->setTitle(AccountsTexts::of(this).authChooseOwnPassword());
    m_layout->setSubtitle(kit.temporaryPassword());
    m_change->setLabel(kit.changePassword());
    m_signOut->setLabel(kit.signOut());
}

void ChangePasswordPage::showState()
{
    // The state is read from the container and not taken from the observer, so changeEvent() can
    // call this too.
    const SubmitState state = containerOf(this).read(changePasswordControllerProvider);
    const std::optional<QString> banner = m_fields->binder()->formError(state.failure);
    // With no banner the notice keeps its last text, and only its box is hidden.
    if (banner)
        m_notice->setNotice(*banner, AppTone::error);
    m_noticeBox->setVisible(banner.has_value());
    m_fields->showFailure(state.failure, state.busy);
    m_change->setBusy(state.busy);
}

void ChangePasswordPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A change event can arrive before the layout exists or while no container can be found, and
    // both calls below need them. showState() runs as well because the banner is a finished
    // string, made in the former language.
    if ((event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) && m_layout && findContainer(this)) {
        retranslate();
        showState();
    }
}

} // namespace velmora
