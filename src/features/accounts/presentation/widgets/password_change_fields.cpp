#include "features/accounts/presentation/widgets/password_change_fields.h"

#include "kit/design_system/app_text_field.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

void makePasswordField(AppTextField *field)
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(field);
    field->setIcon(AppIcon::named(QStringLiteral("lock_outline")));
    field->setObscure(true, kit.showPassword(), kit.hidePassword());
    // Passwords are typed in Latin letters and digits: left to right in both languages.
    field->setTextDirection(Qt::LeftToRight);
}

PasswordChangeFields::PasswordChangeFields(QWidget *parent)
    : QWidget(parent), m_current(new AppTextField(QString(), this)), m_new(new AppTextField(QString(), this)),
      m_confirm(new AppTextField(QString(), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    for (AppTextField *field : {m_current, m_new, m_confirm}) {
        makePasswordField(field);
        column->addWidget(field);
    }
    m_current->setInputAction(AppInputAction::next);
    m_new->setInputAction(AppInputAction::next);
    m_confirm->setInputAction(AppInputAction::done);
    connect(m_confirm, &AppTextField::submitted, this, &PasswordChangeFields::submitRequested);
    retranslate();
}

PasswordChangeInputs PasswordChangeFields::inputs() const
{
    return {m_current->text(), m_new->text(), m_confirm->text()};
}

void PasswordChangeFields::showFailure(const FailurePtr &failure)
{
    m_failure = failure;
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    m_current->setError(FailureText::fieldError(kit, failure, QStringLiteral("currentPassword")).value_or(QString()));
    m_new->setError(FailureText::fieldError(kit, failure, QStringLiteral("newPassword")).value_or(QString()));
    m_confirm->setError(FailureText::fieldError(kit, failure, QStringLiteral("confirmPassword")).value_or(QString()));
}

void PasswordChangeFields::retranslate()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    m_current->setLabel(kit.currentPassword());
    m_new->setLabel(kit.newPassword());
    m_new->setHelpText(kit.passwordRules());
    m_confirm->setLabel(kit.confirmNewPassword());
    for (AppTextField *field : {m_current, m_new, m_confirm})
        makePasswordField(field);
    showFailure(m_failure);
}

void PasswordChangeFields::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
