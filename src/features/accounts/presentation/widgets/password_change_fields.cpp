/*
 * Lays out the three inputs of a password change and ties each one, through a form binder, to a
 * field key, a label getter and a member of the inputs struct. The constructor sets the look, the
 * keyboard order and the bindings, then runs the same retranslation that a language change
 * triggers later. Reading the typed values goes back through those bindings.
 */
#include "features/accounts/presentation/widgets/password_change_fields.h"

#include "features/accounts/domain/auth_records.h"
#include "kit/design_system/app_text_field.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_colors.h"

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
      m_confirm(new AppTextField(QString(), this)), m_binder(new FormBinder(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xl);
    for (AppTextField *field : {m_current, m_new, m_confirm}) {
        makePasswordField(field);
        column->addWidget(field);
    }
    m_current->setInputAction(AppInputAction::next);
    m_new->setInputAction(AppInputAction::next);
    m_confirm->setInputAction(AppInputAction::done);
    connect(m_confirm, &AppTextField::submitted, this, &PasswordChangeFields::submitRequested);
    using K = VelmoraKitLocalizations;
    using Inputs = PasswordChangeInputs;
    m_binder->bind(AccountFields::currentPassword, m_current, &K::currentPassword, &Inputs::current);
    // The extra key ties the confirmation's error to this input, since a mismatch found earlier
    // may no longer hold once the new password is edited.
    m_binder->bind(AccountFields::newPassword, m_new, &K::newPassword, &Inputs::newPassword,
                   {AccountFields::confirmPassword});
    m_binder->bind(AccountFields::confirmPassword, m_confirm, &K::confirmNewPassword, &Inputs::confirm);
    retranslate();
}

PasswordChangeInputs PasswordChangeFields::inputs() const
{
    // The values arrive through the member pointers bound in the constructor, so a further input
    // needs its own binding to be read here.
    PasswordChangeInputs typed;
    m_binder->readInto(typed);
    return typed;
}

void PasswordChangeFields::retranslate()
{
    m_new->setHelpText(VelmoraKitLocalizations::of(this).passwordRules());
    // The reveal tooltips are handed over as finished strings, so each field needs them again in
    // the new language.
    for (AppTextField *field : {m_current, m_new, m_confirm})
        makePasswordField(field);
    m_binder->retranslate();
}

void PasswordChangeFields::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
