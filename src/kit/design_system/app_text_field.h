#pragma once

#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_input_box.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace velmora {

class AppIconButton;
class AppInputBox;
class AppText;

// An input filter: given the text after an edit, the text to keep.
using AppInputFormatter = std::function<QString(const QString &)>;

// Keeps only what a number field accepts. With 0 decimals: the digits of the text, nothing else.
// With n decimals: the longest beginning of the text made of digits, at most one decimal point and
// at most n digits after it. Arabic-Indic and Persian digits (and the Arabic decimal separator)
// count as the digits (and the point) they stand for, so a number typed on an Arabic keyboard is
// kept, written in Western digits.
AppInputFormatter numberInputFormatter(int decimals = 0);

// The text with Arabic-Indic (U+0660-0669) and Persian (U+06F0-06F9) digits written as 0-9, and
// the Arabic decimal separator (U+066B) as ".".
QString westernDigits(const QString &text);

// The direction of the first strongly directional character of `text`, none when it has none.
std::optional<Qt::LayoutDirection> firstStrongDirection(const QString &text);

// What the keyboard is for: decides the input hints of the editor.
enum class AppKeyboard { text, multiline, email, number, decimal, phone, url };
// What the keyboard's action key does in a one-line field.
enum class AppInputAction { next, done, search, newline };

// The labelled text field: its label above (label medium, muted), the box, and under it the help
// line or the error (at most 3 lines each). A field without a fixed direction follows the first
// strongly directional character typed; e-mail addresses, phone numbers, amounts, codes and links
// are given a fixed left-to-right direction by the caller. A password field hides its text and
// offers a reveal button (skipped by Tab).
class AppTextField : public AppFieldFrame {
    Q_OBJECT
public:
    explicit AppTextField(const QString &label, QWidget *parent = nullptr);

    QString text() const;
    // Sets the text without reporting an edit. A one-line field then shows the start of the
    // text (a long value set by the program is read from its beginning), not its end.
    void setText(const QString &text);

    void setHint(const QString &hint);
    void setIcon(const AppIcon &icon);
    void setSuffixText(const QString &suffix);
    void setKeyboard(AppKeyboard keyboard);
    void setInputAction(AppInputAction action);
    void setAutofocus(bool autofocus) { m_autofocus = autofocus; }

    // A password field: one line, hidden until revealed. The tooltips of the reveal button.
    void setObscure(bool obscure, const QString &showTooltip = {}, const QString &hideTooltip = {});
    bool isObscure() const { return m_obscure; }
    bool isTextHidden() const;
    AppIconButton *revealButton() const { return m_reveal; }

    // 1 for most fields; 2 to 14 for notes: the field grows with its text up to that many lines.
    void setMaxLines(int lines);
    int maxLines() const { return m_obscure ? 1 : m_maxLines; }
    // The lines a multi-line field shows even while it holds fewer (at most `maxLines`): a
    // description of three lines is three lines tall from the start, empty or not.
    void setMinLines(int lines);
    int minLines() const { return std::min(m_minLines, maxLines()); }

    // A fixed direction; none follows the text.
    void setTextDirection(std::optional<Qt::LayoutDirection> direction);
    // The direction the text is laid out in now.
    Qt::LayoutDirection textDirection() const;
    // Where the text sits: Qt::AlignLeading or Qt::AlignTrailing of the field's own direction.
    Qt::Alignment textAlignment() const;
    // The direction of the hint now.
    Qt::LayoutDirection hintDirection() const;

    void setInputFormatters(QList<AppInputFormatter> formatters);

    QWidget *editor() const;
    // True while the person types in the field: a form leaves its text alone then.
    bool isEditing() const;
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_multi; }
    AppInputBox *box() const { return m_box; }

Q_SIGNALS:
    // Every edit the user makes, with the text after it (after the input filters).
    void changed(const QString &text);
    // The keyboard's action key.
    void submitted(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void frameChanged() override;
    // The box (its icon, unit and buttons) takes the field's own direction instead of the text's:
    // a number's unit then sits at the end of the line in either language.
    void setBoxFollowsField(bool follows);

private:
    void buildEditor();
    void onUserEdit(const QString &text);
    void refreshDirection();
    void refreshLines();
    void refreshInputHints();
    QString applyFormatters(const QString &text) const;

    AppInputBox *m_box;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    AppIconButton *m_reveal = nullptr;
    QString m_hint;
    QString m_showTooltip;
    QString m_hideTooltip;
    AppKeyboard m_keyboard = AppKeyboard::text;
    std::optional<AppInputAction> m_action;
    std::optional<Qt::LayoutDirection> m_direction;
    QList<AppInputFormatter> m_formatters;
    int m_maxLines = 1;
    int m_minLines = 1;
    bool m_boxFollowsField = false;
    bool m_obscure = false;
    bool m_textHidden = true;
    bool m_autofocus = false;
    bool m_autofocused = false;
    bool m_settingText = false;
};

} // namespace velmora
