/*
 * Draws the kit's cards, the rows of grouped lists, titled sections and dividers. A card paints
 * its own surface, but its shadows are painted by an AppCardShadows object that belongs to the
 * parent and filters the parent's paint events. Cards join that object's list when they are made
 * or change parent, and leave it when they go; in return they ask the parent to repaint whenever
 * their shadows' place changes. Sections and grouped rows keep their look in layout margins and
 * directions, which are worked out again when their state changes.
 */
#include "kit/design_system/app_surfaces.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_start_end_margins.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"
#include "kit/responsive/window_size.h"

#include <QBoxLayout>
#include <QCache>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

// ---- AppCard ---------------------------------------------------------------------------------

AppCard::AppCard(QWidget *child, QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_color(AppColors::color(AppColors::surface))
{
    // Equal on all sides, so the layout direction makes no difference until setInset is called.
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(0);
    // Makes Qt send hover enter and leave events, which event() passes on to m_tap.
    setAttribute(Qt::WA_Hover);
    if (child)
        setChild(child);
    // A parent passed to the constructor is set before this class's event() can be reached, so no
    // ParentChange arrives here for it and the card has to join by itself.
    standOnParent();
}

AppCard::~AppCard()
{
    // Null when the parent's AppCardShadows went first, so the card and that object may be
    // destroyed in either order.
    if (m_standsOn)
        m_standsOn->m_cards.removeOne(this);
    // Qt repaints the card's own rectangle as it goes; its shadows reach further.
    if (isVisible())
        repaintShadowAround(geometry());
}

void AppCard::setChild(QWidget *child)
{
    // Without this return, setting the current child again would delete it and then add the dead
    // pointer to the layout.
    if (m_child == child)
        return;
    // m_child is a QPointer, so a child already deleted elsewhere reads as null and is not deleted
    // twice. Deleting a widget also takes it out of the layout.
    if (m_child)
        delete m_child;
    m_child = child;
    if (child)
        m_layout->addWidget(child);
}

void AppCard::setInset(const QMargins &inset)
{
    setStartEndMargins(m_layout, inset);
}

QMargins AppCard::inset() const
{
    return startEndMargins(m_layout);
}

void AppCard::setElevated(bool elevated)
{
    if (m_elevated == elevated)
        return;
    // The reach of the shadows before and after: whichever is on.
    m_elevated = true;
    // repaintShadowAround does nothing for a card that is not elevated, so the flag is on during
    // this call in both directions: to clear the old shadows or to draw new ones. The update is
    // only queued, so the painting itself already sees the final value.
    refreshShadow();
    m_elevated = elevated;
}

void AppCard::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void AppCard::setTappable(bool tappable)
{
    m_tappable = tappable;
    // Key presses reach the card only with focus, which StrongFocus allows by Tab and by click. A
    // plain card stays out of the tab order.
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    if (tappable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

std::shared_ptr<const AppShadowList> AppCard::shadows() const
{
    // A flat card gives a null pointer, not an empty list, so callers must test it before use.
    return m_elevated ? AppShadows::cardOf(this) : nullptr;
}

const AppCardShadows *AppCard::shadowsOn(const QWidget *host)
{
    // The cast only fits the signature of on(): with false nothing is made and the host is not
    // changed.
    return host ? AppCardShadows::on(const_cast<QWidget *>(host), false) : nullptr;
}

void AppCard::standOnParent()
{
    // A card that is a window of its own has no widget beneath it to paint its shadows.
    QWidget *host = isWindow() ? nullptr : parentWidget();
    // Returning here keeps a card from being listed twice, which would paint its shadows twice.
    // Leaving the old list before joining the new one keeps it in one list at a time.
    if (m_standsOn && m_standsOn->m_host == host)
        return;
    if (m_standsOn)
        m_standsOn->m_cards.removeOne(this);
    m_standsOn = host ? AppCardShadows::on(host, true) : nullptr;
    if (m_standsOn)
        m_standsOn->m_cards.append(this);
}

void AppCard::repaintShadowAround(const QRect &rect)
{
    QWidget *host = parentWidget();
    if (!host || isWindow() || !m_elevated)
        return;
    // Grows the rectangle by the reach of the shadows: with a reach of 24 on each side, a card of
    // 100 × 50 at (20, 20) asks for 148 × 98 from (-4, -4). The part outside the parent is
    // clipped.
    host->update(rect.marginsAdded(AppShadows::pixelExtent(*AppShadows::cardOf(this))));
}

void AppCard::refreshShadow()
{
    if (!isHidden())
        repaintShadowAround(geometry());
}

void AppCard::paintShadow(QPainter &painter, const QRect &dirty) const
{
    // A hidden card stays in its parent's list, so it has to be passed over here.
    if (!m_elevated || isHidden())
        return;
    const std::shared_ptr<const AppShadowList> shadows = AppShadows::cardOf(this);
    const QRect box = geometry();
    if (shadows->isEmpty() || !box.marginsAdded(AppShadows::pixelExtent(*shadows)).intersects(dirty))
        return;
    AppShadows::paint(painter, QRectF(box), AppRadii::card, *shadows, m_color.alpha() == 255);
}

namespace {

// How a card's surface looks: its fill, the hover or press shade over it, its border and the
// keyboard focus ring.
struct CardSurface {
    QColor fill;
    QColor shade; // transparent: none
    QColor border;
    QColor ring;  // transparent: none

    // Paints the surface into `box` directly.
    void paint(QPainter &p, const QRectF &box) const
    {
        // The order matters: the shade tints the fill, the border goes over both, and the focus
        // ring covers the border.
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(box, AppRadii::card, AppRadii::card);
        p.fillPath(shape, fill);
        if (shade.alpha() > 0)
            p.fillPath(shape, shade);
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its path. Half a pixel inwards, the one-pixel border covers exactly
        // 0 to 1 from the edge instead of being cut in half by it; the radius shrinks by the same
        // amount to keep the curves parallel. The two-pixel ring below moves in by 1 for the same
        // reason.
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::card - 0.5, AppRadii::card - 0.5);
        if (ring.alpha() > 0) {
            p.setPen(QPen(ring, 2));
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), AppRadii::card - 1, AppRadii::card - 1);
        }
    }

    QString key(double ratio) const
    {
        // Every field that paint() uses must be part of the key, or cards with different looks
        // would share one square. The ratio is in it because a square drawn for one pixel density
        // would be scaled on another.
        return QStringLiteral("%1:%2:%3:%4:%5").arg(fill.rgba(), 0, 16).arg(shade.rgba(), 0, 16).arg(border.rgba(), 0, 16)
            .arg(ring.rgba(), 0, 16).arg(ratio);
    }
};

// The surface of a card drawn once into a square of 2 × radius + 1, whose middle row and column
// are the straight edges; kept per look and pixel ratio.
const QPixmap &cardSurfaceSquare(const CardSurface &surface, double ratio)
{
    // Holds up to 64 squares and drops the least recently used. The returned reference is good
    // only until a later insert may evict its pixmap, so use it at once and do not keep it.
    static QCache<QString, QPixmap> squares(64);
    const QString key = surface.key(ratio);
    if (QPixmap *hit = squares.object(key))
        return *hit;
    const int side = 2 * int(AppRadii::card) + 1;
    // The image is in device pixels and painted in logical ones: a radius of 16 gives a side of
    // 33, which is 66 × 66 device pixels at a ratio of 2.
    QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is moved into the pixmap.
        QPainter p(&image);
        surface.paint(p, QRectF(0, 0, side, side));
    }
    // The cache takes ownership. Each entry costs 1 of the 64, so the new one is kept and the
    // lookup below finds it.
    squares.insert(key, new QPixmap(QPixmap::fromImage(std::move(image))));
    return *squares.object(key);
}

} // namespace

void AppCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    CardSurface surface{m_color, Qt::transparent, AppColors::withOpacity(AppColors::line, 0.6), Qt::transparent};
    // A press shades more strongly than hover or keyboard focus, and a disabled card gets no
    // shade.
    if (m_tappable && isEnabled() && (m_pressed || m_tap.hovered || m_tap.keyboardFocus))
        surface.shade = AppColors::withOpacity(AppColors::ink, m_pressed ? 0.08 : 0.04);
    if (m_tappable && m_tap.keyboardFocus)
        surface.ring = VelmoraBrand::of(this).brand;
    const int side = 2 * int(AppRadii::card) + 1;
    // Below this size the corner pieces would overlap, so the outline is drawn directly.
    if (width() < side || height() < side) {
        surface.paint(p, QRectF(rect()));
        return;
    }
    // Nine pieces of one square drawn once: the corners as they are, the one-pixel middle row and
    // column stretched (no smoothing needed). Rasterising the rounded outline of every card on
    // every frame of a scroll cost more than the rest of the card.
    const double ratio = devicePixelRatioF();
    const QPixmap &square = cardSurfaceSquare(surface, ratio);
    const int r = int(AppRadii::card);
    // The cuts in the card and in the square. A card 200 wide with a radius of 16 is cut at 0, 16,
    // 184 and 200; at a ratio of 2 the square is cut at 0, 32, 34 and 66 device pixels. So corners
    // keep their size and only the middle is stretched.
    const int x[4] = {0, r, width() - r, width()};
    const int y[4] = {0, r, height() - r, height()};
    const double sx[4] = {0, r * ratio, (r + 1) * ratio, side * ratio};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // QRect counts its bottom right point as inside, hence the - 1. At the smallest size
            // the middle column runs from 16 to 16, one pixel wide.
            const QRect target(QPoint(x[col], y[row]), QPoint(x[col + 1] - 1, y[row + 1] - 1));
            const QRectF source(QPointF(sx[col], sx[row]), QPointF(sx[col + 1], sx[row + 1]));
            p.drawPixmap(target, square, source);
        }
    }
}

void AppCard::mousePressEvent(QMouseEvent *event)
{
    if (m_tappable && event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
        // Accepting keeps the press from going on to the parent, so a tappable card inside another
        // does not press both.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void AppCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_tappable && m_pressed && event->button() == Qt::LeftButton) {
        // Cleared before the signal, so a slot sees the card at rest. A release outside the card
        // ends the press without a tap.
        m_pressed = false;
        update();
        event->accept();
        if (rect().contains(event->position().toPoint()))
            Q_EMIT tapped();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AppCard::keyPressEvent(QKeyEvent *event)
{
    // Keys tap on the press, not on the release as the mouse does; other keys go on to QWidget.
    if (m_tappable && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        Q_EMIT tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AppCard::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        standOnParent();
        break;
    case QEvent::Move:
        if (!isHidden()) {
            // The card already has its new geometry when the event arrives, so the old place is
            // rebuilt from the event. The parent repaints both: the old one to clear the shadows,
            // the new one to draw them. Resize does the same with the old size.
            repaintShadowAround(QRect(static_cast<QMoveEvent *>(event)->oldPos(), size()));
            repaintShadowAround(geometry());
        }
        break;
    case QEvent::Resize:
        if (!isHidden()) {
            repaintShadowAround(QRect(pos(), static_cast<QResizeEvent *>(event)->oldSize()));
            repaintShadowAround(geometry());
        }
        break;
    case QEvent::Show:
    case QEvent::Hide:
        // Not guarded by isHidden(): a card being hidden already counts as hidden here, and its
        // shadows still have to be cleared.
        repaintShadowAround(geometry());
        break;
    default:
        break;
    }
    // m_tap sees every event and returns true when the card should repaint. Once the hover is gone
    // the press is dropped, so a later release emits nothing. The event still goes to
    // QWidget::event, which calls the mouse, key and paint handlers.
    if (m_tap.follow(event)) {
        if (!m_tap.hovered)
            m_pressed = false;
        update();
    }
    return QWidget::event(event);
}

void AppCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        refreshShadow();
    QWidget::changeEvent(event);
}

// ---- AppCardShadows --------------------------------------------------------------------------

namespace {
// The shadows on each widget that has cards; an entry leaves with its object.
// Never destroyed: widgets may still go after the statics at exit.
QHash<const QWidget *, AppCardShadows *> &cardShadowsByHost()
{
    static auto *hosts = new QHash<const QWidget *, AppCardShadows *>;
    return *hosts;
}
} // namespace

// Made only through on(), which looks for an existing one first; a second object on the same host
// would take over its entry in the hash. As a child of the host it is deleted with it.
AppCardShadows::AppCardShadows(QWidget *host) : QObject(host), m_host(host)
{
    cardShadowsByHost().insert(host, this);
    host->installEventFilter(this);
}

AppCardShadows::~AppCardShadows()
{
    // The host may already be partly destroyed when it deletes its children, so its pointer serves
    // only as a key here. Cards that are still alive then forget this object.
    cardShadowsByHost().remove(m_host);
    for (AppCard *card : std::as_const(m_cards))
        card->m_standsOn = nullptr;
}

// Finds the object of a host or makes it on request. It stays after its last card has left, and
// the next card finds it again.
AppCardShadows *AppCardShadows::on(QWidget *host, bool make)
{
    if (AppCardShadows *found = cardShadowsByHost().value(host))
        return found;
    return make ? new AppCardShadows(host) : nullptr;
}

bool AppCardShadows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == m_host && !m_cards.isEmpty()) {
        // Only what this paint covers: the painter is clipped to it, and a card whose shadows
        // fall outside it is passed over.
        const QRect dirty = static_cast<QPaintEvent *>(event)->rect();
        // Painting on a widget from a filter works only while its paint event is being delivered.
        // The painter has to end with this block, before the host opens its own. What the host
        // paints comes on top, so a host that fills its whole rectangle would cover the shadows.
        QPainter painter(m_host);
        for (const AppCard *card : std::as_const(m_cards))
            card->paintShadow(painter, dirty);
    }
    // The event is not consumed, so the host goes on to paint itself.
    return QObject::eventFilter(watched, event);
}

// ---- AppGroupedRow ---------------------------------------------------------------------------

AppGroupedRow::AppGroupedRow(QWidget *child, bool isFirst, bool isLast, QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_child(child), m_first(isFirst), m_last(isLast)
{
    m_layout->setSpacing(0);
    if (child)
        m_layout->addWidget(child);
    setPosition(isFirst, isLast);
}

// Sets the margins as well as the corners: a lone row gets 4 above and below, a middle row 1 above
// and 0 below. The constructor calls it too, for the first margins.
void AppGroupedRow::setPosition(bool isFirst, bool isLast)
{
    m_first = isFirst;
    m_last = isLast;
    // The divider of a row after the first takes its first pixel.
    m_layout->setContentsMargins(0, (isFirst ? 4 : 0) + (isFirst ? 0 : 1), 0, isLast ? 4 : 0);
    update();
}

void AppGroupedRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const double top = m_first ? AppRadii::card : 0;
    const double bottom = m_last ? AppRadii::card : 0;
    QPainterPath shape;
    // The outline runs clockwise from the top left. Qt counts angles counter-clockwise from three
    // o'clock, so each corner sweeps by -90. A radius of 0 leaves an empty arc and a square
    // corner.
    shape.moveTo(box.left() + top, box.top());
    shape.lineTo(box.right() - top, box.top());
    shape.arcTo(QRectF(box.right() - 2 * top, box.top(), 2 * top, 2 * top), 90, -90);
    shape.lineTo(box.right(), box.bottom() - bottom);
    shape.arcTo(QRectF(box.right() - 2 * bottom, box.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
    shape.lineTo(box.left() + bottom, box.bottom());
    shape.arcTo(QRectF(box.left(), box.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
    shape.lineTo(box.left(), box.top() + top);
    shape.arcTo(QRectF(box.left(), box.top(), 2 * top, 2 * top), 180, -90);
    shape.closeSubpath();
    p.fillPath(shape, AppColors::color(AppColors::surface));
    if (!m_first) {
        // Without smoothing the divider fills exactly the pixel row that setPosition keeps free.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(0, 0, width(), 1), AppColors::color(AppColors::divider));
    }
}

// ---- AppSection ------------------------------------------------------------------------------

AppSection::AppSection(const QString &title, QWidget *child, QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_heading(new QWidget(this)),
      m_title(new AppText(title, AppTextStyle::titleLarge)), m_subtitle(new AppText(QString(), AppTextStyle::bodySmall)),
      m_child(child)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_title->setHeading(true);
    m_subtitle->setColor(AppColors::color(AppColors::mutedInk));
    // A hidden widget takes no room in the layout, so a section without a subtitle has no blank
    // line.
    m_subtitle->hide();

    auto *headingBlock = new QWidget;
    auto *block = new QVBoxLayout(headingBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);
    block->addWidget(m_title);
    block->addWidget(m_subtitle);

    m_headRow = new QBoxLayout(QBoxLayout::LeftToRight, m_heading);
    m_headRow->setContentsMargins(0, 0, 0, 0);
    // The heading block must stay the first item of this row: arrange() finds it at index 0.
    m_headRow->addWidget(headingBlock, 1, Qt::AlignBottom);

    m_layout->addWidget(m_heading);
    m_layout->addSpacing(AppGaps::l);
    if (child)
        m_layout->addWidget(child);
    arrange();
}

void AppSection::setTitle(const QString &title)
{
    m_title->setText(title);
}

void AppSection::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void AppSection::setTrailing(QWidget *trailing)
{
    // As with a card's child, setting the same view again must not delete it.
    if (m_trailing == trailing)
        return;
    if (m_trailing)
        delete m_trailing;
    m_trailing = trailing;
    if (trailing)
        m_headRow->addWidget(trailing, 0);
    arrange();
}

void AppSection::arrange()
{
    // Works everything out from the current state and sets each value for both layouts, so it may
    // be called at any time and in any order. Without a trailing view the section is never
    // stacked.
    m_stacked = m_trailing && WindowSizeContext::largeText(this);
    m_headRow->setDirection(m_stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_headRow->setSpacing(m_stacked ? 4 : 12);
    if (m_trailing)
        m_headRow->setAlignment(m_trailing, m_stacked ? Qt::AlignLeading | Qt::AlignTop : Qt::AlignBottom);
    QWidget *block = m_headRow->itemAt(0)->widget();
    // Beside the trailing view, the stretch gives the heading the spare width and pushes the view
    // to the end. Stacked, the row runs downwards and the same stretch would take height instead.
    m_headRow->setStretchFactor(block, m_stacked ? 0 : 1);
    m_headRow->setAlignment(block, m_stacked ? Qt::Alignment() : Qt::AlignBottom);
}

void AppSection::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        arrange();
    QWidget::changeEvent(event);
}

// ---- AppDivider ------------------------------------------------------------------------------

AppDivider::AppDivider(QWidget *parent) : QWidget(parent)
{
    // Only the height is fixed; the width comes from the layout around it.
    setFixedHeight(1);
}

void AppDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppColors::color(AppColors::divider));
}

} // namespace velmora
