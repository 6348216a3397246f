/*
 * Shows one customer as a row whose content is fixed at construction: there is no setter, so
 * changed data needs a new tile. The name and phone are read back from the text block, and only
 * the badge label is rewritten when the language changes.
 */
#include "features/customers/presentation/widgets/customer_tile.h"

#include "features/customers/presentation/customer_labels.h"
#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_text_block.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace {
// The values are run indexes in m_lines and must follow the order of the addRun() calls, or the
// line limit, colour and direction land on the wrong text.
enum CustomerTileRun { customerNameRun, customerPhoneRun };
} // namespace

CustomerTile::CustomerTile(Customer customer, QWidget *trailing, QWidget *parent)
    : AppTapArea(parent), m_customer(std::move(customer)), m_lines(new AppTextBlock(2))
{
    setTapEnabled(false);
    m_lines->addRun(AppTextStyle::titleSmall, m_customer.name());
    m_lines->addRun(AppTextStyle::bodySmall, m_customer.details.phone);
    m_lines->setMaxLines(customerNameRun, 2);
    m_lines->setColor(customerPhoneRun, AppColors::color(AppColors::mutedInk));
    m_lines->setTextDirection(customerPhoneRun, Qt::LeftToRight);

    // A given trailing view wins over the badge. Without either, m_count stays null, which
    // retranslate() tests for.
    if (!trailing && m_customer.bookingCount >= 1) {
        m_count = new AppBadge(QString(), AppTone::neutral, AppIcon::event());
        trailing = m_count;
    }
    auto *row = new AppCardRow(new AppAvatar(m_customer.name(), QString(), 40), m_lines, trailing);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(row);
    setAccessibleName(m_customer.name());
    retranslate();
}

QString CustomerTile::nameText() const
{
    return m_lines->text(customerNameRun);
}

QString CustomerTile::phoneText() const
{
    return m_lines->text(customerPhoneRun);
}

void CustomerTile::retranslate()
{
    if (m_count)
        m_count->setLabel(CustomerLabels::bookingCount(this, m_customer.bookingCount));
}

void CustomerTile::paintEvent(QPaintEvent *event)
{
    AppTapArea::paintEvent(event);
    // Opened after the base class has painted, since a widget takes one active painter at a time.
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
