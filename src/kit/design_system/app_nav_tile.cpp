/*
 * Draws a sidebar tile from its icon, label and a fading background, and hosts such tiles in a
 * scrolling column with fading edge lines. On the tile, each setter that changes its look stores
 * the new state and calls refresh(), which pushes colours, weight and visibility to the child
 * views and lays them out; the badge setter needs the layout step alone. Selection also runs the
 * fill animation and schedules a reveal, which looks up the parent chain for the scroll area to
 * move. In the list, scrolling and resizing lead to refreshDividers(), which starts a fade when an
 * edge's state flips.
 */
#include "kit/design_system/app_nav_tile.h"

#include "platform/async/event_loop.h"
#include "kit/design_system/app_style.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
constexpr int iconSize = 20;
constexpr int padX = 12;
constexpr int padY = 7;
// The box's least height, without the gap under it: with gapBelow the smallest tile is 50 pixels
// high.
constexpr int minBoxHeight = 48;
constexpr int gapBelow = 2;
constexpr int fillMs = 200;
constexpr int revealMs = 220;
constexpr int dividerFadeMs = 120;
} // namespace

// ---- AppNavTile ------------------------------------------------------------------------------

AppNavTile::AppNavTile(const QString &label, const AppIcon &icon, const AppIcon &selectedIcon, QWidget *parent)
    : AppTapArea(parent), m_iconShape(icon), m_selectedIconShape(selectedIcon.isNull() ? icon : selectedIcon),
      m_icon(new AppIconView(icon, iconSize, QColor(), this)), m_label(new AppText(label, AppTextStyle::bodyMedium, this))
{
    m_label->setMaxLines(1);
    // Clicks on the label fall through to the tile, which handles taps for its whole area.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_fillAnimation.setEasingCurve(QEasingCurve::InOutCubic);
    // The animation drives m_fill, and backgroundColor() reads it at paint time, so each step
    // needs a repaint and no layout.
    connect(&m_fillAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_fill = v.toDouble();
        update();
    });
    m_scrollAnimation.setEasingCurve(QEasingCurve::OutCubic);
    refresh();
}

QString AppNavTile::label() const
{
    return m_label->text();
}

void AppNavTile::setLabel(const QString &label)
{
    // The shell sets every tile's label again on each move; only a new one is measured again.
    if (label == m_label->text())
        return;
    m_label->setText(label);
    refresh();
}

// A null selected icon falls back to the plain one, as in the constructor, so a selected tile
// still has something to draw.
void AppNavTile::setIcons(const AppIcon &icon, const AppIcon &selectedIcon)
{
    m_iconShape = icon;
    m_selectedIconShape = selectedIcon.isNull() ? icon : selectedIcon;
    refresh();
}

void AppNavTile::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    const int duration = AppMotion::duration(fillMs);
    m_fillAnimation.stop();
    // A hidden tile, or one with motion off, jumps straight to its final fill; the refresh() below
    // repaints it.
    if (duration > 0 && isVisible()) {
        // Starting from the present fill lets a change of mind midway run back smoothly:
        // deselected at 0.4, the tile fades from 0.4 to 0 instead of flashing to full first.
        m_fillAnimation.setStartValue(m_fill);
        m_fillAnimation.setEndValue(selected ? 1.0 : 0.0);
        m_fillAnimation.setDuration(duration);
        m_fillAnimation.start();
    } else {
        m_fill = selected ? 1 : 0;
    }
    refresh();
    if (QAccessible::isActive()) {
        // This state is a mask of what changed, not the new value, so `selected` is set to true on
        // deselection as well.
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    // Becoming selected later brings the tile into view with an animation; before its first
    // showing, the first show does it at once.
    if (selected && m_shownOnce)
        scheduleReveal(true);
}

void AppNavTile::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    refresh();
}

void AppNavTile::setSemanticLabel(const QString &label)
{
    if (label == m_semanticLabel)
        return;
    m_semanticLabel = label;
    refresh();
}

// Takes ownership of the new badge and deletes the old one at once, so a pointer to the old badge
// must not be used afterwards. Passing the current badge again does nothing, which keeps it from
// being deleted and then reused.
void AppNavTile::setIconBadge(QWidget *badge)
{
    if (m_badge == badge)
        return;
    delete m_badge;
    m_badge = badge;
    if (badge) {
        badge->setParent(this);
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Changing a widget's parent hides it, so it has to be shown again explicitly.
        badge->show();
    }
    placeContent();
}

QString AppNavTile::accessibleLabel() const
{
    return m_semanticLabel.isEmpty() ? label() : m_semanticLabel;
}

QColor AppNavTile::backgroundColor() const
{
    QColor soft = VelmoraBrand::of(this).brandSoft;
    // Scales the brand colour's own alpha instead of replacing it: an alpha of 0.5 at half fill
    // gives 0.25.
    soft.setAlphaF(float(soft.alphaF() * m_fill));
    return soft;
}

void AppNavTile::refresh()
{
    const VelmoraBrand &brand = VelmoraBrand::of(this);
    m_icon->setIcon(m_selected ? m_selectedIconShape : m_iconShape);
    m_icon->setColor(m_selected ? brand.brand : AppColors::color(AppColors::mutedInk));
    m_label->setColor(m_selected ? brand.brandDark : AppColors::color(AppColors::ink));
    m_label->setWeight(m_selected ? 600 : 500);
    m_label->setVisible(!m_collapsed);
    // A collapsed tile shows its name as a tooltip; the tooltip is not announced again.
    setToolTip(m_collapsed ? accessibleLabel() : QString());
    setAccessibleName(accessibleLabel());
    // The size hint depends on the label's text, weight and collapsed state, so the parent layout
    // must ask again. If the tile's size stays the same no resize event follows, hence the direct
    // placeContent() call after it.
    updateGeometry();
    placeContent();
    update();
}

QSize AppNavTile::sizeHint() const
{
    const int line = int(std::ceil(m_label->lineHeight()));
    // A 20-pixel text line needs 20 + 14 = 34, so the 48 minimum wins and the hint is 50 high with
    // the gap; a 40-pixel line needs 54 and gives 56. Larger text therefore grows the tile instead
    // of being cut off.
    const int box = std::max(minBoxHeight, std::max(iconSize, line) + 2 * padY);
    const int width = m_collapsed ? iconSize + 2 * padX : padX + iconSize + 12 + m_label->sizeHint().width() + padX;
    return {width, box + gapBelow};
}

QSize AppNavTile::minimumSizeHint() const
{
    // The width may shrink to that of a collapsed tile, 20 + 24 = 44 pixels, with the label giving
    // up its room; the height does not shrink.
    return {iconSize + 2 * padX, sizeHint().height()};
}

void AppNavTile::placeContent()
{
    const QRect box = rect().adjusted(0, 0, 0, -gapBelow);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Turns a distance from the start edge into a left coordinate. In a box 200 wide the icon at
    // 12 lands at x = 12 left to right, and at 200 - 12 - 20 = 168 right to left. QRect's right()
    // is the last pixel inside, hence the + 1.
    const auto visualX = [&](int logicalX, int w) { return rtl ? box.right() + 1 - logicalX - w : box.left() + logicalX; };
    QRect iconRect;
    if (m_collapsed) {
        iconRect = QRect(box.left() + (box.width() - iconSize) / 2, box.top() + (box.height() - iconSize) / 2, iconSize,
                         iconSize);
    } else {
        iconRect = QRect(visualX(padX, iconSize), box.top() + (box.height() - iconSize) / 2, iconSize, iconSize);
        const int textX = padX + iconSize + 12;
        // Clamped so that a tile narrower than its fixed parts gives the label zero width, not a
        // negative one. At 200 wide the label gets 200 - 44 - 12 = 144.
        const int textW = std::max(0, box.width() - textX - padX);
        const int textH = int(std::ceil(m_label->lineHeight()));
        m_label->setGeometry(visualX(textX, textW), box.top() + (box.height() - textH) / 2, textW, textH);
    }
    m_icon->setGeometry(iconRect);
    if (m_badge) {
        // The badge's centre sits near the icon's top end corner.
        const QSize b = m_badge->sizeHint();
        const int cx = rtl ? iconRect.left() + 2 : iconRect.right() - 2;
        m_badge->setGeometry(cx - b.width() / 2, iconRect.top() - b.height() / 2 + 2, b.width(), b.height());
        m_badge->raise();
    }
}

void AppNavTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void AppNavTile::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        // Set even when the tile is not selected at its first showing, so a later selection counts
        // as a change to animate. Later shows, such as after the sidebar was hidden, do not scroll
        // the list again.
        m_shownOnce = true;
        if (m_selected)
            scheduleReveal(false);
    }
}

void AppNavTile::scheduleReveal(bool animate)
{
    // After the current frame, once the list is laid out.
    runAfterCurrentStep(this, [this, animate] {
        // Checked again because the tile may have been hidden between the request and this call.
        if (isVisible())
            revealInScrollArea(animate);
    });
}

bool AppNavTile::revealInScrollArea(bool animate)
{
    QScrollArea *scroll = nullptr;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        // The area counts only if the tile lies inside its scrolled content; a widget placed
        // elsewhere in the area would not move with the scroll bar.
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget() && area->widget()->isAncestorOf(this)) {
            scroll = area;
            break;
        }
    }
    if (!scroll)
        return false;
    QScrollBar *bar = scroll->verticalScrollBar();
    const int viewport = scroll->viewport()->height();
    if (viewport <= 0)
        return false;
    // Measured within the scrolled content, so the result does not depend on the current scroll
    // position and compares directly with scroll bar values.
    const double top = mapTo(scroll->widget(), QPoint(0, 0)).y();
    const double startEdge = top;                         // puts the tile at the top of the view
    const double endEdge = top + height() - viewport;     // puts it at the bottom
    const double current = bar->value();
    double target = current;
    // Moves by the least amount. With a view of 300 and a tile 50 high at 400, the edges are 400
    // and 150: a value of 0 goes to 150, 450 goes back to 400, and anything between them stays as
    // the tile is already in full view.
    if (current > startEdge)
        target = startEdge;
    else if (current < endEdge)
        target = endEdge;
    target = std::clamp(target, double(bar->minimum()), double(bar->maximum()));
    if (std::abs(target - current) < 0.5)
        return false;
    const int to = int(std::lround(target));
    // Stopped before the immediate jump too, or an earlier reveal still running would pull the bar
    // away from the new position.
    m_scrollAnimation.stop();
    const int duration = animate ? AppMotion::duration(revealMs) : 0;
    if (duration == 0) {
        bar->setValue(to);
        return true;
    }
    // Drops the previous run's handler; without this each reveal would add another one to the same
    // animation.
    m_scrollAnimation.disconnect(this);
    // The animation belongs to the tile, not to the scroll bar, so the bar could be deleted while
    // it runs.
    QPointer<QScrollBar> guard(bar);
    connect(&m_scrollAnimation, &QVariantAnimation::valueChanged, this, [guard](const QVariant &v) {
        if (guard)
            guard->setValue(v.toInt());
    });
    m_scrollAnimation.setStartValue(int(current));
    m_scrollAnimation.setEndValue(to);
    m_scrollAnimation.setDuration(duration);
    m_scrollAnimation.start();
    // True here means the movement has started; the bar reaches its target later.
    return true;
}

void AppNavTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect().adjusted(0, 0, 0, -gapBelow));
    if (m_fill > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(backgroundColor());
        p.drawRoundedRect(box, AppRadii::control, AppRadii::control);
    }
    paintTapMarks(p, box, AppRadii::control);
}

void AppNavTile::changeEvent(QEvent *event)
{
    // Brand colours and the mirrored layout are worked out in refresh() and not at paint time, so
    // a new style or direction needs it to run again.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::LayoutDirectionChange)
        refresh();
    AppTapArea::changeEvent(event);
}

// ---- AppNavScrollView ------------------------------------------------------------------------

// The two edge dividers over the list; they never take a click.
class NavDividers final : public QWidget {
public:
    explicit NavDividers(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        for (QVariantAnimation *a : {&top, &bottom}) {
            a->setStartValue(0.0);
            a->setEndValue(0.0);
            connect(a, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        }
    }
    QVariantAnimation top;
    QVariantAnimation bottom;
    double topOpacity = 0;
    double bottomOpacity = 0;
    int inset = 0;

    // Fades one edge line from its present opacity, so a reversal midway does not jump. `opacity`
    // must be a member of this widget, since the handler keeps a reference to it after this call
    // returns.
    void fade(QVariantAnimation &animation, double &opacity, bool shown)
    {
        const double to = shown ? 1 : 0;
        animation.stop();
        const int duration = AppMotion::duration(dividerFadeMs);
        if (duration == 0) {
            opacity = to;
            update();
            return;
        }
        // Removes the handler of the last fade, and on the first fade the constructor's plain
        // repaint connection, so one handler is left per animation.
        animation.disconnect(this);
        connect(&animation, &QVariantAnimation::valueChanged, this, [this, &opacity](const QVariant &v) {
            opacity = v.toDouble();
            update();
        });
        animation.setStartValue(opacity);
        animation.setEndValue(to);
        animation.setDuration(duration);
        animation.start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor divider = AppColors::color(AppColors::divider);
        // A width of 240 with an inset of 12 gives a line of 216; the clamp covers a widget
        // narrower than both insets.
        const QRect line(inset, 0, std::max(0, width() - 2 * inset), 1);
        if (topOpacity > 0)
            p.fillRect(line, AppColors::withOpacity(divider.rgba(), topOpacity));
        if (bottomOpacity > 0)
            p.fillRect(line.translated(0, height() - 1), AppColors::withOpacity(divider.rgba(), bottomOpacity));
    }
};

AppNavScrollView::AppNavScrollView(const QList<QWidget *> &children, int sideInset, QWidget *parent)
    : QScrollArea(parent), m_column(nullptr), m_dividers(nullptr)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AppStyle::makeScrollAreaClear(this);
    viewport()->setAutoFillBackground(false);
    auto *column = new QWidget;
    column->setAutoFillBackground(false);
    m_column = new QVBoxLayout(column);
    m_column->setSpacing(0);
    // The stretch stays last and takes up spare height, which keeps the tiles together at the top
    // of a tall sidebar.
    m_column->addStretch(1);
    setWidget(column);
    column->setAutoFillBackground(false); // setWidget turned it on
    column->installEventFilter(this);
    // A child of the scroll area and not of the column, so the lines stay put while the list
    // moves. It must exist before setSideInset(), which writes to it.
    m_dividers = new NavDividers(this);
    setSideInset(sideInset);
    for (QWidget *child : children)
        addChild(child);
}

void AppNavScrollView::addChild(QWidget *child)
{
    // Inserts just before the closing stretch: with two tiles the count is 3 and the new one goes
    // in at index 2.
    m_column->insertWidget(m_column->count() - 1, child);
}

void AppNavScrollView::setSideInset(int inset)
{
    m_inset = inset;
    m_dividers->inset = inset;
    m_dividers->update();
    placeColumn();
}

void AppNavScrollView::placeColumn()
{
    // A shown scroll bar takes its width from the viewport on its side; the inset there gives it
    // back, so a child's width (and a label that just fits) does not change when the list scrolls.
    const QScrollBar *bar = verticalScrollBar();
    // isVisibleTo() also answers correctly before the window itself is shown. With an inset of 12,
    // an 8-pixel bar leaves a margin of 4; a 16-pixel bar leaves 0, as a margin cannot give back
    // more than the inset.
    const int taken = bar->isVisibleTo(this) ? std::min(m_inset, bar->width()) : 0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_column->setContentsMargins(rtl ? m_inset - taken : m_inset, 0, rtl ? m_inset : m_inset - taken, 0);
}

void AppNavScrollView::refreshDividers()
{
    const QScrollBar *bar = verticalScrollBar();
    // For a range of 0 to 100, value 0 shows the bottom line alone, 40 shows both and 100 the top
    // one. When everything fits, minimum and maximum are equal and neither shows.
    const bool top = bar->value() - bar->minimum() > 0.5;
    const bool bottom = bar->maximum() - bar->value() > 0.5;
    // This runs on every scroll step, so a fade starts only when the answer flips; restarting it
    // each time would keep it from finishing smoothly.
    if (top != m_top) {
        m_top = top;
        m_dividers->fade(m_dividers->top, m_dividers->topOpacity, top);
    }
    if (bottom != m_bottom) {
        m_bottom = bottom;
        m_dividers->fade(m_dividers->bottom, m_dividers->bottomOpacity, bottom);
    }
}

void AppNavScrollView::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    refreshDividers();
}

void AppNavScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Covers exactly the viewport, leaving out the scroll bar, and is raised so that the lines are
    // drawn over the tiles.
    m_dividers->setGeometry(viewport()->geometry());
    m_dividers->raise();
    refreshDividers();
}

bool AppNavScrollView::viewportEvent(QEvent *event)
{
    // The base class goes first so that the viewport's new size is in place before margins and
    // dividers are worked out from it.
    const bool handled = QScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange) {
        // The scroll bar came or went, or changed sides.
        placeColumn();
        refreshDividers();
    }
    return handled;
}

bool AppNavScrollView::eventFilter(QObject *watched, QEvent *event)
{
    // The list grew or shrank: the scroll range changes once the scroll area has caught up.
    if (watched == widget() && event->type() == QEvent::Resize)
        runAfterCurrentStep(this, [this] { refreshDividers(); });
    // The base class must see the event as well: QScrollArea watches its content's resizes here to
    // update the scroll range that the deferred call reads.
    return QScrollArea::eventFilter(watched, event);
}

} // namespace velmora
