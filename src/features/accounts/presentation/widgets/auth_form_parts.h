#pragma once

// Small pieces the account forms share.

#include <QList>

class QWidget;

namespace velmora {

class AppTextField;

// A fixed vertical gap in a form's column.
QWidget *authGap(int height);

// Makes Tab go through the parts in the order given (and, inside each part, in the order it already
// has). Widgets that a layout took in after they were made would otherwise come last.
void chainTabStops(const QList<QWidget *> &parts);

// Takes the keyboard focus away from the fields under `form` (before an action runs).
void dropFieldFocus(QWidget *form);

// Makes a work e-mail field: the sample address as hint, the mail icon, the e-mail keyboard,
// written left to right in both languages. The caller sets the label and the keyboard action.
void makeEmailField(AppTextField *field);

} // namespace velmora
