/*
 * Wraps a line edit in a pill-shaped box and reports its text with a delay. A user's edit goes to
 * `onEdit`, which restarts a single-shot timer, and the timer's end emits `changed` with the text
 * the line holds then. Emptying the field skips the timer, whether by typing or through `clear()`.
 */
#include "kit/design_system/app_search_field.h"

#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_input_box.h"
#include "kit/design_system/app_typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>

namespace velmora {

AppSearchField::AppSearchField(const QString &hint, const QString &clearTooltip, QWidget *parent)
    : QWidget(parent), m_box(new AppInputBox), m_line(new QLineEdit),
      m_clear(new AppIconButton(AppIcon::cancel(), clearTooltip, 18))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_box, 1);
    m_box->setPill(true);
    m_box->setPrefixIcon(AppIcon::search(), 20);
    m_line->setFrame(false);
    m_line->setFont(AppTypography::font(AppTextStyle::bodyLarge));
    m_line->setPlaceholderText(hint);
    m_line->setAccessibleName(hint);
    m_box->setEditor(m_line);
    // The field is its line: focus given to the field (a page's search key, a picker opening its
    // search) lands where the typing goes, and Tab stops once.
    setFocusProxy(m_line);
    m_clear->setIconColor(AppColors::color(AppColors::faintInk));
    m_clear->hide();
    m_box->addTrailing(m_clear);
    m_box->setFixedHeight(AppInputBox::singleLineHeight());

    m_wait.setSingleShot(true);
    m_wait.setInterval(300);
    connect(&m_wait, &QTimer::timeout, this, [this] { Q_EMIT changed(m_line->text()); });
    // `textEdited` fires for the user's edits only. Text set by code through `lineEdit()`
    // therefore starts no wait, reports nothing and leaves the clear button as it was.
    connect(m_line, &QLineEdit::textEdited, this, &AppSearchField::onEdit);
    connect(m_clear, &AppIconButton::clicked, this, &AppSearchField::clear);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setMaxWidth(420);
}

// The text as it stands now, which may be newer than the last one reported while a wait is
// running.
QString AppSearchField::text() const
{
    return m_line->text();
}

void AppSearchField::setHint(const QString &hint)
{
    m_line->setPlaceholderText(hint);
    m_line->setAccessibleName(hint);
}

void AppSearchField::setClearTooltip(const QString &tooltip)
{
    m_clear->setToolTip(tooltip);
}

void AppSearchField::setMaxWidth(int width)
{
    m_maxWidth = width;
    // `QWIDGETSIZE_MAX` is Qt's value for no maximum, so it lifts an earlier limit.
    setMaximumWidth(width > 0 ? width : QWIDGETSIZE_MAX);
    // With a limit, the size hint is the most the field takes and it may shrink; without one, it
    // expands over the free width and the hint's 420 is only a preference.
    setSizePolicy(width > 0 ? QSizePolicy::Maximum : QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateGeometry();
}

QSize AppSearchField::sizeHint() const
{
    return QSize(m_maxWidth > 0 ? m_maxWidth : 420, AppInputBox::singleLineHeight());
}

void AppSearchField::onEdit(const QString &text)
{
    // A new edit replaces the pending wait, so an older text is never reported after a newer one.
    m_wait.stop();
    m_clear->setVisible(!text.isEmpty());
    if (text.isEmpty()) {
        Q_EMIT changed(QString());
        return;
    }
    m_wait.start();
}

// Clearing the line by code does not reach `onEdit`, so the button is hidden and the empty text
// reported here. Without stopping the timer, a pending wait would report the empty text a second
// time.
void AppSearchField::clear()
{
    m_wait.stop();
    m_line->clear();
    m_clear->hide();
    m_line->setFocus(Qt::OtherFocusReason);
    Q_EMIT changed(QString());
}

void AppSearchField::changeEvent(QEvent *event)
{
    // The font and the fixed height are stored values, so both are read again together to keep the
    // box fitting its text.
    if (event->type() == QEvent::StyleChange) {
        m_line->setFont(AppTypography::font(AppTextStyle::bodyLarge));
        m_box->setFixedHeight(AppInputBox::singleLineHeight());
    }
    QWidget::changeEvent(event);
}

} // namespace velmora
