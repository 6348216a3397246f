/*
 * Draws the offline strip: an icon and a text on a fill the widget paints itself. The wording
 * comes from the saved time in one place, which runs at construction, on a new saved time and on a
 * language or locale change. The last two announce only while the strip is visible; showing it
 * announces by itself, so a hidden strip stays silent until it appears.
 */
#include "features/offline_copy/presentation/offline_banner.h"

#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_start_end_margins.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"
#include "kit/responsive/window_size.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace velmora {
namespace {

constexpr int offlineBannerMinHeight = 48;
constexpr int offlineBannerIconSize = 20;
constexpr int offlineBannerGap = 8;
constexpr int offlineBannerVertical = 8;

} // namespace

OfflineBanner::OfflineBanner(std::optional<QDateTime> savedAt, QWidget *parent)
    : QWidget(parent), m_savedAt(std::move(savedAt))
{
    setObjectName(QStringLiteral("offlineBanner"));
    setMinimumHeight(offlineBannerMinHeight);
    // The layout may stretch the strip sideways but not in height, so spare height goes to its
    // neighbours.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const QColor ink = AppTones::heldForeground(AppTone::warning);
    m_icon = new AppIconView(AppIcon::cloudOff(), offlineBannerIconSize, ink, this);
    m_text = new AppText(QString(), AppTextStyle::bodyMedium, this);
    m_text->setColor(ink);
    m_text->setWeight(600);
    m_row = new QHBoxLayout(this);
    m_row->setSpacing(offlineBannerGap);
    m_row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_row->addWidget(m_text, 1, Qt::AlignVCenter);
    // Needs `m_row`, so it comes after the layout is built; the watcher repeats it for later
    // window sizes.
    applyMargins();
    WindowSizeWatcher::watch(this, [this](WindowSize) { applyMargins(); });
    retranslate();
}

void OfflineBanner::setSavedAt(std::optional<QDateTime> savedAt)
{
    // Leaving early on an equal time keeps a screen reader from repeating an unchanged text.
    if (savedAt == m_savedAt)
        return;
    m_savedAt = std::move(savedAt);
    retranslate();
    if (isVisible())
        announce();
}

void OfflineBanner::applyMargins()
{
    const int side = pageSideInset(WindowSizeContext::windowSize(this));
    setStartEndMargins(m_row, QMargins(side, offlineBannerVertical, side, offlineBannerVertical));
}

void OfflineBanner::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // An invalid time counts as nothing saved, just like an absent one. A valid one is turned to
    // local time first: 10:00 UTC reads as 12:00 on a computer at UTC+2.
    const QString text = m_savedAt && m_savedAt->isValid()
        ? texts.shellOfflineSaved(AppFormatters::of(this).dateTime(m_savedAt->toLocalTime()))
        : texts.shellOfflineNothingSaved();
    m_text->setText(text);
    setAccessibleName(text);
}

// A live region: the screen reader reads the strip out when it appears and when its text changes.
void OfflineBanner::announce()
{
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void OfflineBanner::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) {
        retranslate();
        if (isVisible())
            announce();
    }
}

void OfflineBanner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    announce();
}

void OfflineBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTones::heldBackground(AppTone::warning));
}

} // namespace velmora
