/*
 * Lines up widgets on a track inside a scroll area and asks its owner for more as the end comes
 * near. The scroll area does not size the track, so fitTrack must follow each change of content:
 * setItems and appendItems call it, and a layout request on the track queues it. Fitting, showing,
 * resizing and scrolling lead to checkReach, which may emit wantsMore.
 */
#include "kit/design_system/app_chip_row.h"

#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_colors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace velmora {

AppChipRow::AppChipRow(QWidget *parent)
    : QWidget(parent), m_scroll(new QScrollArea(this)), m_track(new QWidget), m_row(new QHBoxLayout(m_track))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(AppGaps::m);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_scroll->setWidget(m_track);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_track->setAutoFillBackground(false);
    m_track->installEventFilter(this);
    scrollSidewaysOnWheel(m_scroll);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &AppChipRow::checkReach);
}

void AppChipRow::setItems(const QList<QWidget *> &items)
{
    // The old views are deleted at once, so none of them may be in the new list.
    for (QWidget *item : std::as_const(m_items))
        delete item;
    m_items = items;
    for (QWidget *item : items) {
        m_row->addWidget(item);
        item->installEventFilter(this);
    }
    fitTrack();
}

void AppChipRow::appendItems(const QList<QWidget *> &items)
{
    // An empty row has no predecessor, so its first view keeps its default place in the tab order.
    QWidget *before = m_items.isEmpty() ? nullptr : m_items.last();
    for (QWidget *item : items) {
        m_items.append(item);
        m_row->addWidget(item);
        item->installEventFilter(this);
        if (before)
            QWidget::setTabOrder(before, item);
        before = item;
    }
    fitTrack();
}

void AppChipRow::checkReach()
{
    // Nothing is asked for while hidden; showEvent checks again.
    if (!isVisible() || m_items.isEmpty())
        return;
    // How far the last view reaches past the shown part, in the reading direction (a right-to-left
    // row ends on the left).
    const QWidget *last = m_items.last();
    const int viewWidth = m_scroll->viewport()->width();
    const int start = last->mapTo(m_scroll->viewport(), QPoint(0, 0)).x();
    // In a viewport 300 wide, a last view 60 wide at x 500 reaches 260 past the edge, so more is
    // wanted; at 560 it is 320 and nothing is emitted.
    const int past = isRightToLeft() ? -start : start + last->width() - viewWidth;
    if (past < viewWidth)
        Q_EMIT wantsMore();
}

bool AppChipRow::isScrollable() const
{
    return m_scroll->horizontalScrollBar()->maximum() > 0;
}

QSize AppChipRow::sizeHint() const
{
    return m_track->sizeHint();
}

QSize AppChipRow::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the row, since it can scroll.
    return QSize(0, m_track->sizeHint().height());
}

void AppChipRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
    checkReach();
}

void AppChipRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    checkReach();
}

bool AppChipRow::eventFilter(QObject *watched, QEvent *event)
{
    // A chip changed its size (a new label, another text scale): the track follows.
    if (watched == m_track && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &AppChipRow::fitTrack, Qt::QueuedConnection);
    // The keyboard reached the last view: the next ones are wanted, whichever way the row reads.
    if (event->type() == QEvent::FocusIn && !m_items.isEmpty() && watched == m_items.last())
        Q_EMIT wantsMore();
    return QWidget::eventFilter(watched, event);
}

void AppChipRow::fitTrack()
{
    // Applies pending layout changes first, so that the size hint read next is current.
    m_row->activate();
    m_track->resize(m_track->sizeHint());
    updateGeometry();
    checkReach();
}

} // namespace velmora
