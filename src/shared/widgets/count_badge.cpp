/*
 * Draws the count badge and builds the spoken texts for counts. A new count goes through
 * applyCount, which drops the cached size, shows or hides the badge and resizes it; sizeHint
 * measures again when next asked, and paintEvent draws with the same font. A language or style
 * change drops the cached size too.
 */
#include "shared/widgets/count_badge.h"

#include "i18n/app_texts/parameterised_texts.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_text_run.h"
#include "kit/design_system/app_typography.h"

#include <QEvent>
#include <QPainter>

namespace velmora {

namespace {
constexpr int countBadgeHeight = 16;
constexpr int countBadgePadding = 4;
} // namespace

CountBadge::CountBadge(int count, QWidget *parent) : QWidget(parent)
{
    // Clicks pass through to the widget under the badge.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    applyCount(count);
}

void CountBadge::setCount(int count)
{
    // The shell gives every badge its count again on each move: the same count, shown as it
    // should be (a badge given a new parent is shown by it), changes nothing.
    if (count != m_count || isHidden() != (count <= 0))
        applyCount(count);
}

void CountBadge::applyCount(int count)
{
    m_count = count;
    // Count and cache are updated before sizeHint is called below, because it measures the text of
    // m_count; otherwise the badge would keep the old width.
    m_size.reset();
    setVisible(count > 0);
    updateGeometry();
    if (parentWidget() && count > 0)
        resize(sizeHint());
    update();
}

QString CountBadge::text() const
{
    return AppFormatters::of(this).number(m_count);
}

QSize CountBadge::sizeHint() const
{
    if (!m_size) {
        QFont font = AppTypography::font(AppTextStyle::labelSmall);
        font.setWeight(QFont::Bold);
        const int textWidth = QFontMetrics(font).horizontalAdvance(text());
        // The width never falls below the height. Text 5 wide needs 13 and gets 16, a circle; text
        // 20 wide gets 28, a pill.
        m_size = QSize(std::max(countBadgeHeight, textWidth + 2 * countBadgePadding), countBadgeHeight);
    }
    return *m_size;
}

void CountBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(color));
    const QRectF box = QRectF(rect());
    // A radius of half the height makes the ends full half circles.
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    QFont font = AppTypography::font(AppTextStyle::labelSmall);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text());
}

void CountBadge::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange
        || AppTextRun::isOutdatedBy(event)) {
        // Both the digits and the font may differ after these events, so the width is measured
        // again even though the count is the same.
        m_size.reset();
        updateGeometry();
        if (m_count > 0)
            resize(sizeHint());
        update();
    }
}

QString navCountLabel(const ParameterisedTexts &texts, const AppFormatters &formatters, const QString &label, int count)
{
    // The count is passed twice, as a number and as the text already written by the formatter.
    return texts.navWaitingCount(label, count, formatters.number(count));
}

QString unreadNotificationsText(const ParameterisedTexts &texts, const AppFormatters &formatters, int count)
{
    return texts.notificationsUnread(count, formatters.number(count));
}

} // namespace velmora
