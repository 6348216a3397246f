#pragma once

// Small pieces the account forms share.

class QWidget;

namespace velmora {

class AppTextField;

// A fixed vertical gap in a form's column.
QWidget *authGap(int height);

// Takes the keyboard focus away from the fields under `form` (before an action runs).
void dropFieldFocus(QWidget *form);

// Makes a work e-mail field: the sample address as hint, the mail icon, the e-mail keyboard,
// written left to right in both languages. The caller sets the label and the keyboard action.
void makeEmailField(AppTextField *field);

} // namespace velmora
