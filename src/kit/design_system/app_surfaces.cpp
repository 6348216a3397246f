#include "kit/design_system/app_surfaces.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_start_end_margins.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"
#include "kit/responsive/window_size.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

// ---- AppCard ---------------------------------------------------------------------------------

AppCard::AppCard(QWidget *child, QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_color(AppColors::color(AppColors::surface))
{
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(0);
    setAttribute(Qt::WA_Hover);
    if (child)
        setChild(child);
    refreshShadow();
}

void AppCard::setChild(QWidget *child)
{
    if (m_child == child)
        return;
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
    m_elevated = elevated;
    refreshShadow();
}

void AppCard::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void AppCard::setTappable(bool tappable)
{
    m_tappable = tappable;
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    if (tappable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

std::shared_ptr<const AppShadowList> AppCard::shadows() const
{
    return m_elevated ? AppShadows::cardOf(this) : nullptr;
}

void AppCard::refreshShadow()
{
    if (m_elevated) {
        if (!m_effect) {
            m_effect = new AppShadowEffect(this);
            setGraphicsEffect(m_effect);
        }
        m_effect->setShadows(AppShadows::cardOf(this), AppRadii::card);
    } else if (m_effect) {
        setGraphicsEffect(nullptr); // deletes the effect
        m_effect = nullptr;
    }
}

void AppCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, AppRadii::card, AppRadii::card);
    p.fillPath(shape, m_color);
    if (m_tappable && isEnabled() && (m_pressed || m_tap.hovered || m_tap.keyboardFocus)) {
        p.fillPath(shape, AppColors::withOpacity(AppColors::ink, m_pressed ? 0.08 : 0.04));
    }
    p.setPen(QPen(AppColors::withOpacity(AppColors::line, 0.6), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::card - 0.5, AppRadii::card - 0.5);
    if (m_tappable && m_tap.keyboardFocus) {
        p.setPen(QPen(VelmoraBrand::of(this).brand, 2));
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), AppRadii::card - 1, AppRadii::card - 1);
    }
}

void AppCard::mousePressEvent(QMouseEvent *event)
{
    if (m_tappable && event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void AppCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_tappable && m_pressed && event->button() == Qt::LeftButton) {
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
    if (m_tappable && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        Q_EMIT tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AppCard::event(QEvent *event)
{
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

// ---- AppGroupedRow ---------------------------------------------------------------------------

AppGroupedRow::AppGroupedRow(QWidget *child, bool isFirst, bool isLast, QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_child(child), m_first(isFirst), m_last(isLast)
{
    m_layout->setSpacing(0);
    if (child)
        m_layout->addWidget(child);
    setPosition(isFirst, isLast);
}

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
    m_subtitle->hide();

    auto *headingBlock = new QWidget;
    auto *block = new QVBoxLayout(headingBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);
    block->addWidget(m_title);
    block->addWidget(m_subtitle);

    m_headRow = new QBoxLayout(QBoxLayout::LeftToRight, m_heading);
    m_headRow->setContentsMargins(0, 0, 0, 0);
    m_headRow->addWidget(headingBlock, 1, Qt::AlignBottom);

    m_layout->addWidget(m_heading);
    m_layout->addSpacing(12);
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
    m_stacked = m_trailing && WindowSizeContext::largeText(this);
    m_headRow->setDirection(m_stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_headRow->setSpacing(m_stacked ? 4 : 12);
    if (m_trailing)
        m_headRow->setAlignment(m_trailing, m_stacked ? Qt::AlignLeading | Qt::AlignTop : Qt::AlignBottom);
    QWidget *block = m_headRow->itemAt(0)->widget();
    m_headRow->setStretchFactor(block, m_stacked ? 0 : 1);
    m_headRow->setAlignment(block, m_stacked ? Qt::Alignment() : Qt::AlignBottom);
}

void AppSection::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        arrange();
    QWidget::changeEvent(event);
}

} // namespace velmora
