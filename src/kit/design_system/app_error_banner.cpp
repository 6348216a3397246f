/*
 * Lays an icon and a message in one row over a rounded background and raises an accessibility
 * alert for them. The message is kept by the text widget and repeated as the accessible name. A
 * changed message and a show event both end in announce(), which stays silent while the banner is
 * hidden.
 */
#include "kit/design_system/app_error_banner.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_text.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace velmora {

AppErrorBanner::AppErrorBanner(const QString &message, QWidget *parent)
    : QWidget(parent), m_text(new AppText(message, AppTextStyle::bodyMedium))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(AppGaps::m);
    auto *icon = new AppIconView(AppIcon::errorOutline(), 18, AppColors::color(AppColors::error));
    // The icon stands in the middle of the message's first line.
    icon->setFixedSize(18, std::max(18, int(std::ceil(m_text->lineHeight()))));
    row->addWidget(icon, 0, Qt::AlignTop);
    m_text->setColor(AppColors::color(AppColors::error));
    row->addWidget(m_text, 1);
    setAccessibleName(message);
}

QString AppErrorBanner::message() const
{
    return m_text->text();
}

void AppErrorBanner::setMessage(const QString &message)
{
    // An unchanged message stops here, so setting the same failure again raises no second alert.
    if (message == m_text->text())
        return;
    m_text->setText(message);
    // Set before announce(), so the alert finds the new message as the accessible name.
    setAccessibleName(message);
    announce();
}

void AppErrorBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::color(AppColors::errorBackground));
    p.drawRoundedRect(QRectF(rect()), AppRadii::control, AppRadii::control);
}

void AppErrorBanner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Covers a message set while the banner was hidden, for which announce() did nothing.
    announce();
}

void AppErrorBanner::announce()
{
    if (!isVisible() || !QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

} // namespace velmora
