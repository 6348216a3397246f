#include "features/customers/presentation/widgets/customer_tile.h"

#include "features/customers/presentation/customer_labels.h"
#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_text.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

CustomerTile::CustomerTile(Customer customer, QWidget *trailing, QWidget *parent)
    : AppTapArea(parent), m_customer(std::move(customer)), m_name(new AppText(m_customer.name(), AppTextStyle::titleSmall)),
      m_phone(new AppText(m_customer.details.phone, AppTextStyle::bodySmall))
{
    setTapEnabled(false);
    m_name->setMaxLines(2);
    m_phone->setColor(AppColors::color(AppColors::mutedInk));
    m_phone->setTextDirection(Qt::LeftToRight);

    auto *body = new QWidget;
    auto *lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    lines->addWidget(m_name);
    lines->addWidget(m_phone);

    if (!trailing && m_customer.bookingCount >= 1) {
        m_count = new AppBadge(QString(), AppTone::neutral, AppIcon::event());
        trailing = m_count;
    }
    auto *row = new AppCardRow(new AppAvatar(m_customer.name(), QString(), 40), body, trailing);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(row);
    setAccessibleName(m_customer.name());
    retranslate();
}

void CustomerTile::retranslate()
{
    if (m_count)
        m_count->setLabel(CustomerLabels::bookingCount(this, m_customer.bookingCount));
}

void CustomerTile::paintEvent(QPaintEvent *event)
{
    AppTapArea::paintEvent(event);
    QPainter painter(this);
    paintTapMarks(painter, QRectF(rect()), AppRadii::card);
}

void CustomerTile::changeEvent(QEvent *event)
{
    AppTapArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
