/*
 * Builds a figure tile and an icon-with-text row from smaller kit widgets, and paints a progress
 * bar by hand. The tile and the row push resolved tone colours into their children, so a changed
 * tone or a style change has to go through refreshColors to be seen. The bar keeps no resolved
 * colour: it stores its inputs, asks for a repaint and works out fill and rectangle while
 * painting. Its stored value has already been through clampValue, and the geometry relies on that.
 */
#include "kit/design_system/app_stat_tile.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_tap_area.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

// ---- AppStatTile -----------------------------------------------------------------------------

AppStatTile::AppStatTile(const QString &label, const QString &value, const AppIcon &icon, AppTone tone, QWidget *parent)
    : QWidget(parent), m_tone(tone), m_box(new AppFilledBox(AppRadii::control)), m_icon(new AppIconView(icon, 18, QColor())),
      m_chevron(new AppIconView(AppIcon::chevronRight(), 18, AppColors::color(AppColors::faintInk))),
      m_label(new AppText(label, AppTextStyle::bodySmall)), m_value(new AppText(value, AppTextStyle::displaySmall)),
      m_caption(new AppText(QString(), AppTextStyle::bodySmall))
{
    m_box->setFixedSize(36, 36);
    auto *boxLayout = new QHBoxLayout(m_box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(m_icon, 0, Qt::AlignCenter);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_box, 0, Qt::AlignVCenter);
    top->addStretch(1);
    top->addWidget(m_chevron, 0, Qt::AlignVCenter);
    // An explicit hide outlasts the reparenting below, so showing the tile does not bring the
    // chevron up with it.
    m_chevron->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(top);
    column->addSpacing(AppGaps::l);
    column->addWidget(m_label);
    column->addSpacing(AppGaps::xxs);
    column->addWidget(m_value);
    column->addWidget(m_caption);
    // A tile in a taller card keeps its content at the top.
    column->addStretch(1);
    m_caption->hide();
    m_label->setColor(AppColors::color(AppColors::mutedInk));
    m_caption->setColor(AppColors::color(AppColors::mutedInk));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    refreshColors();
}

void AppStatTile::setLabel(const QString &label)
{
    m_label->setText(label);
}

void AppStatTile::setValue(const QString &value)
{
    m_value->setText(value);
}

void AppStatTile::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    // A hidden caption takes no room in the column, where an empty visible one could still claim a
    // line.
    m_caption->setVisible(!caption.isEmpty());
}

void AppStatTile::setTone(AppTone tone)
{
    m_tone = tone;
    refreshColors();
}

void AppStatTile::setShowsChevron(bool shows)
{
    m_chevron->setVisible(shows);
}

bool AppStatTile::showsChevron() const
{
    // Asks whether the chevron would show if the tile did; isVisible() would say no as long as the
    // tile itself is not on screen.
    return m_chevron->isVisibleTo(this);
}

void AppStatTile::refreshColors()
{
    // The cast holds because the constructor makes m_box an AppFilledBox; another type there would
    // break it.
    static_cast<AppFilledBox *>(m_box)->setColor(AppTones::backgroundOf(m_tone, this));
    m_icon->setColor(AppTones::foregroundOf(m_tone, this));
}

void AppStatTile::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        refreshColors();
    QWidget::changeEvent(event);
}

// ---- AppFact ---------------------------------------------------------------------------------

AppFact::AppFact(const AppIcon &icon, const QString &text, std::optional<AppTone> tone, QWidget *parent)
    : QWidget(parent), m_tone(tone), m_icon(new AppIconView(icon, 16, QColor())),
      m_text(new AppText(text, AppTextStyle::bodyMedium))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(AppGaps::xs);
    // The icon stands in the middle of the text's first line.
    m_icon->setFixedSize(16, std::max(16, int(std::ceil(m_text->lineHeight()))));
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    // Maximum makes the size hint the widest the row gets: it may shrink, and the text then wraps,
    // but spare room does not stretch it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    refreshColors();
}

void AppFact::setText(const QString &text)
{
    m_text->setText(text);
}

void AppFact::setTone(std::optional<AppTone> tone)
{
    m_tone = tone;
    refreshColors();
}

QColor AppFact::color() const
{
    return m_tone ? AppTones::foregroundOf(*m_tone, this) : AppColors::color(AppColors::mutedInk);
}

void AppFact::refreshColors()
{
    m_icon->setColor(color());
    m_text->setColor(color());
}

void AppFact::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange) {
        refreshColors();
        // The line height can change with the style, so the icon's box is measured again: a line
        // of 19.2 gives a box 20 high, and 16 is the least.
        m_icon->setFixedSize(16, std::max(16, int(std::ceil(m_text->lineHeight()))));
    }
    QWidget::changeEvent(event);
}

// ---- AppProgressBar --------------------------------------------------------------------------

AppProgressBar::AppProgressBar(double value, QWidget *parent) : QWidget(parent), m_value(clampValue(value))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(m_height);
}

double AppProgressBar::clampValue(double value)
{
    // Tested first because std::clamp would hand a NaN back unchanged, its comparisons both being
    // false. Infinities need no such care: they clamp to 0 or 1.
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

void AppProgressBar::setValue(double value)
{
    const double clamped = clampValue(value);
    // Compared after clamping, so going from 1 to 1.2 causes neither a repaint nor an
    // announcement.
    if (clamped == m_value)
        return;
    m_value = clamped;
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, m_value);
        QAccessible::updateAccessibility(&event);
    }
}

void AppProgressBar::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void AppProgressBar::setTone(std::optional<AppTone> tone)
{
    m_tone = tone;
    update();
}

void AppProgressBar::setBarHeight(int height)
{
    // At least 1, so that a zero or negative height still leaves a bar. The size hints read
    // m_height too.
    m_height = std::max(1, height);
    setFixedHeight(m_height);
    update();
}

void AppProgressBar::setSemantics(const QString &label, const QString &value)
{
    m_semanticsLabel = label;
    m_semanticsValue = value;
    setAccessibleName(label);
    setAccessibleDescription(value);
}

QColor AppProgressBar::fillColor() const
{
    // The tone wins over a set colour, and the brand colour is the last resort; clearing the tone
    // brings the set colour back.
    if (m_tone)
        return AppTones::foregroundOf(*m_tone, this);
    if (m_color.isValid())
        return m_color;
    return VelmoraBrand::of(this).brand;
}

QRectF AppProgressBar::filledRect() const
{
    const double w = width() * m_value;
    if (w <= 0)
        return {};
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The start side is the right one in a right-to-left layout: 160 wide at 0.25 fills 40, from x
    // = 120 instead of 0.
    return QRectF(rtl ? width() - w : 0, 0, w, height());
}

void AppProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double r = height() / 2.0;
    p.setBrush(AppColors::color(AppColors::fill));
    p.drawRoundedRect(QRectF(rect()), r, r);
    const QRectF filled = filledRect();
    if (filled.isEmpty())
        return;
    p.setBrush(fillColor());
    // A fill narrower than the bar is high gets a smaller horizontal radius: 2 wide and 8 high
    // gives 1 across and 4 down, a slim ellipse.
    const double fr = std::min(r, filled.width() / 2);
    p.drawRoundedRect(filled, fr, r);
}

} // namespace velmora
