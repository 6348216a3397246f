/*
 * Lays out a filter icon, a text and a button in one grid, and keeps that layout in step with its
 * surroundings. The constructor places everything once; after that `changeEvent` redoes only the
 * part a change affects: the label for the language, the inset for the direction, the grid for the
 * text size.
 */
#include "shared/widgets/report_link_banner.h"

#include "i18n/app_texts/shared_views_texts.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_text.h"
#include "kit/responsive/window_size.h"

#include <QEvent>
#include <QGridLayout>

namespace velmora {

ReportLinkBanner::ReportLinkBanner(const QString &text, std::function<void()> onShowAll, QWidget *parent)
    : AppCard(nullptr, parent),
      m_icon(new AppIconView(AppIcon::filter(), 18, AppColors::color(AppColors::onPrimaryContainer))),
      m_text(new AppText(text, AppTextStyle::titleSmall)),
      m_showAll(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::small))
{
    setColor(AppColors::color(AppColors::primaryContainer));
    setElevated(false);
    auto *content = new QWidget;
    m_grid = new QGridLayout(content);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(AppGaps::m);
    m_grid->setVerticalSpacing(AppGaps::xs);
    setChild(content);
    connect(m_showAll, &AppButton::clicked, this, [onShowAll = std::move(onShowAll)] {
        if (onShowAll)
            onShowAll();
    });
    m_showAll->setLabel(SharedViewsTexts::of(this).reportShowAll());
    placeInset();
    arrange();
}

void ReportLinkBanner::setText(const QString &text)
{
    m_text->setText(text);
}

// Serves both the first layout and later switches. The widgets leave the grid first, so that the
// button does not keep its old cell beside the new one; `m_stacked` records the layout in use for
// `changeEvent` to compare with.
void ReportLinkBanner::arrange()
{
    m_stacked = WindowSizeContext::largeText(this);
    m_grid->removeWidget(m_icon);
    m_grid->removeWidget(m_text);
    m_grid->removeWidget(m_showAll);
    m_grid->addWidget(m_icon, 0, 0, Qt::AlignVCenter);
    m_grid->addWidget(m_text, 0, 1, Qt::AlignVCenter);
    m_grid->setColumnStretch(1, 1);
    if (m_stacked)
        m_grid->addWidget(m_showAll, 1, 0, 1, 2, Qt::AlignLeading);
    else
        m_grid->addWidget(m_showAll, 0, 2, Qt::AlignVCenter);
}

void ReportLinkBanner::placeInset()
{
    // 12 at the start, 4 elsewhere: the start is on the right in a right-to-left layout.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // `QMargins` takes left, top, right, bottom and does not mirror itself, so left and right are
    // swapped here: 12 and 4 become 4 and 12.
    setInset(QMargins(rtl ? 4 : 12, 4, rtl ? 12 : 4, 4));
}

void ReportLinkBanner::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    switch (event->type()) {
    case QEvent::LanguageChange:
        m_showAll->setLabel(SharedViewsTexts::of(this).reportShowAll());
        break;
    case QEvent::LayoutDirectionChange:
        placeInset();
        break;
    case QEvent::StyleChange:
        // A style change need not alter the text size, so the grid is rebuilt only when the
        // large-text answer differs from the layout in use.
        if (WindowSizeContext::largeText(this) != m_stacked)
            arrange();
        break;
    default:
        break;
    }
}

} // namespace velmora
