#pragma once

#include "kit/design_system/app_icon.h"

#include <QWidget>

class QHBoxLayout;

namespace velmora {

class AppText;

// The box every field draws: filled with the fill colour, radius 12 (or a pill), no border at
// rest, a 1.5-pixel border in the brand colour when focused, the error colour in error. It holds
// an optional prefix icon, the editor, an optional suffix text and trailing buttons, with the
// theme's content inset (16 at the sides, 14 above and below).
class AppInputBox : public QWidget {
    Q_OBJECT
public:
    explicit AppInputBox(QWidget *parent = nullptr);

    // The editor (a line edit, a text edit or a display view); the box follows its focus. A line
    // or text editor is made to draw no box of its own: no frame or fill, ink text, selections in
    // the brand's muted colour (again on every theme change).
    void setEditor(QWidget *editor);
    QWidget *editor() const { return m_editor; }

    void setPrefixIcon(const AppIcon &icon, int size = 20);
    void setSuffixText(const QString &text);
    AppText *suffixText() const { return m_suffix; }
    // A view at the end (an icon button); several stack in order.
    void addTrailing(QWidget *view);

    void setPill(bool pill);
    void setError(bool error);
    bool hasError() const { return m_error; }
    bool isFocused() const { return m_focused; }
    // Whether a focused box draws its border (the search field's pill does too).
    void setFocusBorder(bool shown) { m_focusBorder = shown; }

    // The height of one line of body-large text plus the content inset.
    static int singleLineHeight();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshMargins();
    void styleEditors();

    QHBoxLayout *m_row;
    QWidget *m_prefixBox = nullptr;
    class AppIconView *m_prefix = nullptr;
    QWidget *m_editor = nullptr;
    AppText *m_suffix;
    QList<QWidget *> m_trailing;
    bool m_pill = false;
    bool m_error = false;
    bool m_focused = false;
    bool m_focusBorder = true;
};

} // namespace velmora

#include <QPointer>

class QVBoxLayout;

namespace velmora {

// What every field shares: its label above (label medium, muted, 6 above the control), the control,
// and under it the help line or, in its place, the error in the error colour (body small, at most
// 3 lines; inset 16 at the sides under a box, none under a button). The control speaks for the
// field to assistive technology: the label is its name, the error or help its description.
class AppFieldFrame : public QWidget {
    Q_OBJECT
public:
    void setLabel(const QString &label);
    QString label() const;
    // Empty: none.
    void setError(const QString &error);
    // The error shown now: the field's own (a number field's "Enter a number.") before the one
    // set from outside.
    QString error() const { return m_ownError.isEmpty() ? m_error : m_ownError; }
    void setHelpText(const QString &help);
    QString helpText() const { return m_help; }

    AppText *labelText() const { return m_label; }
    AppText *subText() const { return m_sub; }

protected:
    AppFieldFrame(const QString &label, int subInset, QWidget *parent);

    // The view between the label and the line under it; `speaker` carries the accessible texts
    // (the control itself when null).
    void setControl(QWidget *control, QWidget *speaker = nullptr);
    // The view that speaks for the field now (a text field's editor can be rebuilt).
    void setSpeaker(QWidget *speaker);
    // The field's own error about what was typed, shown in place of the one set from outside
    // while it lasts; empty: none.
    void setOwnError(const QString &error);
    // Called after the label, the error or the help changes.
    virtual void frameChanged() {}
    // A click, Space, Enter or Down on `target` calls `activate` (fields that open a picker).
    void activateOn(QWidget *target);
    virtual void activate() {}
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    QVBoxLayout *m_column;
    AppText *m_label;
    QWidget *m_subRow;
    AppText *m_sub;
    QPointer<QWidget> m_speaker;
    QPointer<QWidget> m_activation;
    QString m_error;
    QString m_ownError;
    QString m_help;
};

} // namespace velmora
