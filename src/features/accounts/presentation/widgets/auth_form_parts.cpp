/*
 * Builds the gaps, the e-mail field and the keyboard focus handling of the account forms, with a
 * tab order made by collecting each part's stops from the window's focus chain and linking
 * neighbours in one pass.
 */
#include "features/accounts/presentation/widgets/auth_form_parts.h"

#include "i18n/app_texts/accounts_texts.h"
#include "kit/design_system/app_text_field.h"

#include <QApplication>
#include <QWidget>

namespace velmora {

QWidget *authGap(int height)
{
    auto *gap = new QWidget;
    gap->setFixedHeight(height);
    return gap;
}

namespace {
bool isAuthTabStop(const QWidget *widget)
{
    // A widget with a focus proxy passes its focus on, so it is no stop itself.
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

// The widgets in `part` (itself included) that Tab stops at, in the window's focus chain.
QList<QWidget *> authTabStopsIn(QWidget *part)
{
    QList<QWidget *> stops;
    if (isAuthTabStop(part))
        stops.append(part);
    // The focus chain is a ring, so coming back to `part` ends the walk.
    for (QWidget *next = part->nextInFocusChain(); next && next != part; next = next->nextInFocusChain())
        if (part->isAncestorOf(next) && isAuthTabStop(next))
            stops.append(next);
    return stops;
}
} // namespace

void chainTabStops(const QList<QWidget *> &parts)
{
    QList<QWidget *> stops;
    for (QWidget *part : parts)
        stops.append(authTabStopsIn(part));
    // Stops A, B, C give A-B, then B-C; fewer than two give no link.
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

void dropFieldFocus(QWidget *form)
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && form->isAncestorOf(focused))
        focused->clearFocus();
}

void makeEmailField(AppTextField *field)
{
    field->setHint(AccountsTexts::of(field).authEmailHint());
    field->setIcon(AppIcon::named(QStringLiteral("mail")));
    field->setKeyboard(AppKeyboard::email);
    field->setTextDirection(Qt::LeftToRight);
}

} // namespace velmora
