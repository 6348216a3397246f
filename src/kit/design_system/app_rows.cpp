/*
 * Lays out three kinds of list line that adapt to text size and style. Each keeps what depends on
 * them in one private method, `refresh()` or `arrange()`, run by the constructor and again by
 * `changeEvent`. The detail row recomputes its sizes, colours and padding there, the amount row
 * switches direction, and the card row moves its trailing view between two layouts. The card row
 * also checks on each resize, so its pass returns early unless the arrangement has to change.
 */
#include "kit/design_system/app_rows.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"
#include "kit/responsive/text_scale.h"
#include "kit/responsive/window_size.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace velmora {

// ---- AppDetailRow ----------------------------------------------------------------------------

namespace {
constexpr int labelColumn = 110;
constexpr int tapMinHeight = 48;
} // namespace

AppDetailRow::AppDetailRow(const AppIcon &icon, const QString &label, const QString &value, bool ltrValue,
                           QWidget *parent)
    : AppTapArea(parent), m_row(new QHBoxLayout(this)),
      m_icon(new AppIconView(icon, 18, AppColors::color(AppColors::mutedInk))),
      m_label(new AppText(label, AppTextStyle::bodyMedium)), m_value(new AppText(value, AppTextStyle::bodyMedium))
{
    m_row->setContentsMargins(0, 6, 0, 6);
    m_row->setSpacing(AppGaps::l);
    m_row->addWidget(m_icon, 0, Qt::AlignTop);
    m_row->addWidget(m_label, 0, Qt::AlignTop);
    m_row->addWidget(m_value, 1, Qt::AlignTop);
    m_label->setColor(AppColors::color(AppColors::mutedInk));
    m_label->setVisible(!label.isEmpty());
    // Mouse events pass through the children to the row itself, so a press on the icon or the text
    // counts as a press on the row.
    for (QWidget *w : {static_cast<QWidget *>(m_icon), static_cast<QWidget *>(m_label), static_cast<QWidget *>(m_value)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (ltrValue)
        m_value->setTextDirection(Qt::LeftToRight);
    // Comes before `refresh()`, which chooses the value's colour, the minimum height and the
    // margins by it.
    setTapEnabled(false);
    refresh();
}

void AppDetailRow::setValue(const QString &value)
{
    m_value->setText(value);
}

void AppDetailRow::setLabel(const QString &label)
{
    m_label->setText(label);
    // The label has a fixed width, so an empty one would still hold its column open; hidden, it
    // takes no room and the value starts after the icon.
    m_label->setVisible(!label.isEmpty());
}

void AppDetailRow::setTappable(bool tappable)
{
    setTapEnabled(tappable);
    refresh();
}

// Rounded to whole pixels: 110 at a scale of 1, 143 at 1.3.
int AppDetailRow::labelColumnWidth() const
{
    return int(std::lround(labelColumn * TextScale::applied()));
}

void AppDetailRow::refresh()
{
    m_label->setFixedWidth(labelColumnWidth());
    // The icon stands in the middle of the first line.
    m_icon->setFixedSize(18, std::max(18, int(std::ceil(m_value->lineHeight()))));
    m_value->setColor(isTapEnabled() ? VelmoraBrand::of(this).brand : AppColors::color(AppColors::ink));
    const int lines = int(std::ceil(m_value->lineHeight())) + 12;
    // Splits what one line lacks of 48 between top and bottom, rounding up so the row never falls
    // short. A line height of 20 with the 12 of margins makes 32, so extra is 8 and 14 + 20 + 14 =
    // 48; a line height of 21 also gets 8 and makes 49. From 36 on, nothing is added.
    const int extra = isTapEnabled() ? std::max(0, (tapMinHeight - lines + 1) / 2) : 0;
    setMinimumHeight(isTapEnabled() ? tapMinHeight : 0);
    m_row->setContentsMargins(0, 6 + extra, 0, 6 + extra);
    update();
}

void AppDetailRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintTapMarks(p, QRectF(rect()), AppRadii::small);
}

void AppDetailRow::changeEvent(QEvent *event)
{
    // `refresh()` stores its results as fixed sizes and set colours, so they follow a new text
    // scale or brand only when it runs again.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::LayoutDirectionChange)
        refresh();
    AppTapArea::changeEvent(event);
}

// ---- AppAmountRow ----------------------------------------------------------------------------

AppAmountRow::AppAmountRow(const QString &label, const QString &amount, bool emphasised, std::optional<AppTone> tone,
                           QWidget *parent)
    : QWidget(parent), m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this)),
      m_label(new AppText(label, emphasised ? AppTextStyle::titleMedium : AppTextStyle::bodyMedium)),
      m_amount(new AppText(amount, emphasised ? AppTextStyle::titleMedium : AppTextStyle::bodyMedium)),
      m_emphasised(emphasised), m_tone(tone)
{
    m_layout->setContentsMargins(0, 2, 0, 2);
    m_layout->addWidget(m_label, 1);
    m_layout->addWidget(m_amount, 0);
    if (tone) {
        m_label->setColor(AppTones::foregroundOf(*tone, this));
        m_amount->setColor(AppTones::foregroundOf(*tone, this));
    }
    arrange();
}

void AppAmountRow::setAmount(const QString &amount)
{
    m_amount->setText(amount);
}

void AppAmountRow::setLabel(const QString &label)
{
    m_label->setText(label);
}

void AppAmountRow::arrange()
{
    m_stacked = WindowSizeContext::largeText(this);
    m_layout->setDirection(m_stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_layout->setSpacing(m_stacked ? 0 : 12);
    // Stacked, no alignment lets each text fill the row's width, which gives the amount's trailing
    // alignment below the whole row to work with. Side by side, both are held at the top.
    m_layout->setAlignment(m_amount, m_stacked ? Qt::Alignment() : Qt::AlignTop);
    m_layout->setAlignment(m_label, m_stacked ? Qt::Alignment() : Qt::AlignTop);
    m_amount->setAlignment(m_stacked ? Qt::AlignTrailing : Qt::AlignLeading);
    if (m_tone) {
        m_label->setColor(AppTones::foregroundOf(*m_tone, this));
        m_amount->setColor(AppTones::foregroundOf(*m_tone, this));
    }
}

void AppAmountRow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        arrange();
    QWidget::changeEvent(event);
}

// ---- AppCardRow ------------------------------------------------------------------------------

AppCardRow::AppCardRow(QWidget *leading, QWidget *body, QWidget *trailing, QWidget *parent)
    : QWidget(parent), m_row(new QHBoxLayout(this)), m_column(new QVBoxLayout), m_leading(leading), m_body(body),
      m_trailing(trailing)
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    if (m_leading) {
        m_row->addWidget(m_leading, 0, Qt::AlignTop);
        m_row->addSpacing(AppGaps::xl);
    }
    m_column->addWidget(m_body);
    m_row->addLayout(m_column, 1);
    arrange();
}

// Safe to call at any time: it rebuilds nothing while the arrangement stays the same. The trailing
// view is held by a guarded pointer, so one that was deleted elsewhere counts as not given.
void AppCardRow::arrange()
{
    if (!m_trailing)
        return;
    // With the default limit of 0 only large text stacks, as a width is never below 0. With a
    // limit of 320, a row 319 wide stacks and one 320 wide does not.
    const bool stacked = WindowSizeContext::largeText(this) || width() < m_stackBelow;
    // `m_stacked` starts as false, which is also a valid result, so `m_arranged` is what lets the
    // first pass place the trailing view.
    if (m_arranged && stacked == m_stacked)
        return;
    m_stacked = stacked;
    m_arranged = true;
    // Take the trailing view (and its gap) out of wherever it stands now.
    for (QBoxLayout *layout : {static_cast<QBoxLayout *>(m_row), static_cast<QBoxLayout *>(m_column)}) {
        const int at = layout->indexOf(m_trailing);
        if (at < 0)
            continue;
        // Deletes only the layout item; the widget lives on and is added again below. The view
        // goes first, so the gap's index still holds: in a row of leading, gap, column, gap,
        // trailing, item 4 is taken and then item 3. This relies on the spacing being added right
        // before the view in both branches below.
        delete layout->takeAt(at);
        delete layout->takeAt(at - 1); // the gap before it
    }
    if (m_stacked) {
        m_column->addSpacing(AppGaps::m);
        m_column->addWidget(m_trailing, 0, Qt::AlignLeading);
    } else {
        m_row->addSpacing(AppGaps::l);
        m_row->addWidget(m_trailing, 0, Qt::AlignTop);
    }
}

void AppCardRow::setStackBelow(int width)
{
    m_stackBelow = width;
    arrange();
}

void AppCardRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void AppCardRow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        arrange();
    QWidget::changeEvent(event);
}

} // namespace velmora
