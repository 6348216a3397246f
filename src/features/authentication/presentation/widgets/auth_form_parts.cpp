/*
 * Makes the gaps, the focus change and the e-mail settings that account forms have in common.
 */
#include "features/authentication/presentation/widgets/auth_form_parts.h"

#include "l10n/app_localizations.h"
#include "ui/design_system/app_text_field.h"

#include <QApplication>
#include <QWidget>

namespace velmora {

QWidget *authGap(int height)
{
    // Has no parent yet; the layout it is added to gives it one.
    auto *gap = new QWidget;
    gap->setFixedHeight(height);
    return gap;
}

void dropFieldFocus(QWidget *form)
{
    QWidget *focused = QApplication::focusWidget();
    // isAncestorOf() is false for `form` itself, so only a descendant loses the focus.
    if (focused && form->isAncestorOf(focused))
        focused->clearFocus();
}

void makeEmailField(AppTextField *field)
{
    field->setHint(AppLocalizations::of(field).authEmailHint());
    field->setIcon(AppIcon::named(QStringLiteral("mail")));
    field->setKeyboard(AppKeyboard::email);
    field->setTextDirection(Qt::LeftToRight);
}

} // namespace velmora
