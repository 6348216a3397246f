/*
 * Draws the rounded box around an editor, and the frame that stacks a label, a control and a help
 * or error line. The box lays out prefix icon, editor, suffix and trailing views in one row; event
 * filters on the editor and the trailing views report focus and visibility back, which leads to a
 * repaint or new margins. In the frame, the setters keep their value and pass through one refresh,
 * which updates the line under the control, then the accessible texts, then calls the subclass
 * hook.
 */
#include "kit/design_system/app_input_box.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_start_end_margins.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_typography.h"
#include "kit/design_system/velmora_brand.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace velmora {

AppInputBox::AppInputBox(QWidget *parent)
    : QWidget(parent), m_row(new QHBoxLayout(this)), m_suffix(new AppText(QString(), AppTextStyle::bodyLarge))
{
    m_row->setSpacing(0);
    m_suffix->setColor(AppColors::color(AppColors::mutedInk));
    m_suffix->setMaxLines(1);
    m_suffix->hide();
    // The suffix goes in first; the prefix and the editor are later inserted before it and
    // trailing views appended after it, so the row keeps its order whichever setter runs first.
    m_row->addWidget(m_suffix, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
    refreshMargins();
}

namespace {

// The editors inside a box draw no box of their own (the box is the field): no frame, no fill,
// no padding; ink text, faint ink when disabled, selections in the brand's muted colour.
void styleBoxEditor(QWidget *editor, const VelmoraBrand &brand)
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    auto *note = qobject_cast<QPlainTextEdit *>(editor);
    // styleEditors passes in the editor and all its descendants, so other kinds of widget are left
    // as they are.
    if (!line && !note)
        return;
    QPalette p = editor->palette();
    const QColor ink = AppColors::color(AppColors::ink);
    const QColor faint = AppColors::color(AppColors::faintInk);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        p.setBrush(group, QPalette::Base, Qt::transparent);
        p.setBrush(group, QPalette::Window, Qt::transparent);
        p.setColor(group, QPalette::Text, disabled ? faint : ink);
        p.setColor(group, QPalette::WindowText, disabled ? faint : ink);
        p.setColor(group, QPalette::Highlight, brand.brandMuted);
        p.setColor(group, QPalette::HighlightedText, ink);
        // The hint: the text colour at half strength.
        QColor hint = disabled ? faint : ink;
        hint.setAlpha(128);
        p.setColor(group, QPalette::PlaceholderText, hint);
    }
    if (p != editor->palette())
        editor->setPalette(p);
    editor->setContentsMargins(0, 0, 0, 0);
    if (line) {
        line->setFrame(false);
        line->setTextMargins(0, 0, 0, 0);
    } else {
        note->setFrameShape(QFrame::NoFrame);
    }
}

} // namespace

void AppInputBox::styleEditors()
{
    if (!m_editor)
        return;
    const VelmoraBrand &brand = VelmoraBrand::of(this);
    styleBoxEditor(m_editor, brand);
    for (QWidget *child : m_editor->findChildren<QWidget *>())
        styleBoxEditor(child, brand);
}

int AppInputBox::singleLineHeight()
{
    // Rounded up so that a fractional line height is not cut; the 28 is 14 above plus 14 below. A
    // line height of 23.2, say, gives 24 + 28 = 52.
    return int(std::ceil(AppTypography::lineHeight(AppTextStyle::bodyLarge))) + 28;
}

void AppInputBox::setEditor(QWidget *editor)
{
    m_editor = editor;
    const int at = m_prefixBox ? 1 : 0;
    // A one-line editor or display stands in the middle of the box; a note editor fills it.
    const bool fills = qobject_cast<QAbstractScrollArea *>(editor) != nullptr;
    m_row->insertWidget(at, editor, 1, fills ? Qt::Alignment() : Qt::AlignVCenter);
    // Focus events go to the widget that really holds the focus, which may be the editor's proxy
    // or a descendant, so the filter is put on those too. Descendants are looked up once, here, so
    // an editor needs its children before it is passed in.
    editor->installEventFilter(this);
    if (editor->focusProxy())
        editor->focusProxy()->installEventFilter(this);
    for (QWidget *child : editor->findChildren<QWidget *>())
        child->installEventFilter(this);
    styleEditors();
}

void AppInputBox::setPrefixIcon(const AppIcon &icon, int size)
{
    // A null icon hides the prefix box instead of deleting it, so a later icon reuses the same
    // view. `size` is read only on the call that builds that view.
    if (icon.isNull()) {
        if (m_prefixBox)
            m_prefixBox->hide();
        refreshMargins();
        return;
    }
    if (!m_prefixBox) {
        // The prefix icon sits in the middle of a 48-wide box at the start, as the toolkit's does.
        m_prefixBox = new QWidget;
        auto *row = new QHBoxLayout(m_prefixBox);
        row->setContentsMargins(0, 0, 0, 0);
        m_prefix = new AppIconView(icon, size, AppColors::color(AppColors::faintInk));
        row->addWidget(m_prefix, 0, Qt::AlignCenter);
        m_prefixBox->setFixedWidth(48);
        // Presses on the icon fall through to the box, whose mousePressEvent then focuses the
        // editor.
        m_prefixBox->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_row->insertWidget(0, m_prefixBox);
    }
    m_prefix->setIcon(icon);
    m_prefixBox->show();
    refreshMargins();
}

void AppInputBox::setSuffixText(const QString &text)
{
    m_suffix->setText(text);
    m_suffix->setVisible(!text.isEmpty());
    refreshMargins();
}

void AppInputBox::addTrailing(QWidget *view)
{
    m_trailing.append(view);
    view->installEventFilter(this);
    m_row->addWidget(view, 0, Qt::AlignVCenter);
    view->setCursor(Qt::PointingHandCursor);
    refreshMargins();
}

void AppInputBox::setPill(bool pill)
{
    m_pill = pill;
    update();
}

void AppInputBox::setError(bool error)
{
    m_error = error;
    update();
}

void AppInputBox::refreshMargins()
{
    // isHidden tells whether the view itself is hidden; isVisible would also be false while the
    // window is not yet shown.
    const bool prefix = m_prefixBox && !m_prefixBox->isHidden();
    bool trailing = false;
    for (QWidget *w : std::as_const(m_trailing))
        trailing = trailing || !w->isHidden();
    // A trailing button keeps 4 from the edge; otherwise the content inset of 16.
    const QMargins kept = startEndMargins(m_row); // a note field sets its own top and bottom
    // The prefix box brings its own space: an icon of 20 in 48 leaves 14 on either side, so the
    // start margin drops to 0. With a prefix and a shown trailing view the sides are 0 and 4, with
    // neither 16 and 16.
    setStartEndMargins(m_row, QMargins(prefix ? 0 : 16, kept.top(), trailing ? 4 : 16, kept.bottom()));
    m_row->setSpacing(0);
    if (m_suffix->isVisible())
        setStartEndMargins(m_suffix, QMargins(8, 0, 0, 0));
}

void AppInputBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const double radius = m_pill ? box.height() / 2 : AppRadii::control;
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::color(AppColors::fill));
    p.drawRoundedRect(box, radius, radius);
    double border = 0;
    QColor color;
    // The error is tested first, so it wins over the brand border and shows even without focus or
    // with m_focusBorder off; focus just thickens it from 1 to 1.5.
    if (m_error) {
        border = m_focused ? 1.5 : 1.0;
        color = AppColors::color(AppColors::error);
    } else if (m_focused && m_focusBorder) {
        border = 1.5;
        color = VelmoraBrand::of(this).brand;
    }
    if (border > 0) {
        // A pen is centred on its path, so the path moves in by half the stroke to keep the border
        // within the widget. A border of 1.5 moves it by 0.75, and a radius of 12 becomes 11.25 to
        // follow the curve of the fill.
        const double half = border / 2;
        p.setPen(QPen(color, border));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(half, half, -half, -half), radius - half, radius - half);
    }
}

bool AppInputBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // Worked out afresh for both event types: when the focus moves between two children of the
        // editor, the answer stays true and no repaint follows. Focus on a trailing view does not
        // count.
        const bool focused = m_editor && (m_editor->hasFocus() || m_editor->isAncestorOf(QApplication::focusWidget()) ||
                                          (m_editor->focusProxy() && m_editor->focusProxy()->hasFocus()));
        if (focused != m_focused) {
            m_focused = focused;
            update();
        }
    }
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        refreshMargins();
    return QWidget::eventFilter(watched, event);
}

void AppInputBox::mousePressEvent(QMouseEvent *event)
{
    // A click anywhere in the box puts the cursor in the editor.
    if (m_editor && m_editor->focusPolicy() != Qt::NoFocus)
        m_editor->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void AppInputBox::focusInEvent(QFocusEvent *event)
{
    // A box that takes the focus itself (a dropdown) shows it like an editor would.
    m_focused = true;
    update();
    QWidget::focusInEvent(event);
}

void AppInputBox::focusOutEvent(QFocusEvent *event)
{
    m_focused = false;
    update();
    QWidget::focusOutEvent(event);
}

void AppInputBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange) {
        styleEditors(); // the theme's brand may have changed
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace velmora

namespace velmora {

AppFieldFrame::AppFieldFrame(const QString &label, int subInset, QWidget *parent)
    : QWidget(parent), m_column(new QVBoxLayout(this)), m_label(new AppText(label, AppTextStyle::labelMedium)),
      m_subRow(new QWidget), m_sub(new AppText(QString(), AppTextStyle::bodySmall))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_label->setColor(AppColors::color(AppColors::mutedInk));
    m_label->setVisible(!label.isEmpty());
    m_column->addWidget(m_label);
    m_column->addSpacing(AppGaps::s);
    auto *subLayout = new QHBoxLayout(m_subRow);
    subLayout->setContentsMargins(subInset, 4, subInset, 0);
    subLayout->addWidget(m_sub);
    m_sub->setMaxLines(3);
    m_subRow->hide();
    m_column->addWidget(m_subRow);
}

void AppFieldFrame::setControl(QWidget *control, QWidget *speaker)
{
    // The label and the gap under it are items 0 and 1, so index 2 puts the control between them
    // and the help row.
    m_column->insertWidget(2, control);
    setSpeaker(speaker ? speaker : control);
}

void AppFieldFrame::setSpeaker(QWidget *speaker)
{
    m_speaker = speaker;
    refresh();
}

void AppFieldFrame::setLabel(const QString &label)
{
    m_label->setText(label);
    m_label->setVisible(!label.isEmpty());
    refresh();
}

QString AppFieldFrame::label() const
{
    return m_label->text();
}

void AppFieldFrame::setError(const QString &error)
{
    m_error = error;
    refresh();
}

void AppFieldFrame::setOwnError(const QString &error)
{
    // Stops when nothing changed, so an override of frameChanged may report the same error again
    // without starting a loop.
    if (m_ownError == error)
        return;
    m_ownError = error;
    refresh();
}

void AppFieldFrame::setHelpText(const QString &help)
{
    m_help = help;
    refresh();
}

void AppFieldFrame::refresh()
{
    const QString error = this->error();
    // With an own error, an outer error and a help text all set, the own error shows; clearing it
    // brings back the outer one, and clearing that brings back the help.
    const QString shown = error.isEmpty() ? m_help : error;
    m_sub->setText(shown);
    m_sub->setColor(AppColors::color(error.isEmpty() ? AppColors::mutedInk : AppColors::error));
    m_subRow->setVisible(!shown.isEmpty());
    if (m_speaker) {
        m_speaker->setAccessibleName(m_label->text());
        m_speaker->setAccessibleDescription(shown);
    }
    // Comes last so that an override finds the texts and the row's visibility already up to date.
    frameChanged();
}

void AppFieldFrame::activateOn(QWidget *target)
{
    m_activation = target;
    target->setFocusPolicy(Qt::StrongFocus);
    target->setCursor(Qt::PointingHandCursor);
    target->installEventFilter(this);
    setFocusProxy(target);
}

bool AppFieldFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees events before the target does, even when the field is disabled, so that is
    // checked here. Handled events stop here; other keys, such as Tab, go on to the target.
    if (watched == m_activation && isEnabled()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            activate();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
                activate();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
