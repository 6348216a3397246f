#include "features/events/presentation/event_card.h"

#include "features/bookings/presentation/booking_labels.h"
#include "features/bookings/presentation/date_tile.h"
#include "features/events/presentation/event_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_wrap_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

namespace {

bool eventClosed(EventStage stage)
{
    return stage == EventStage::done || stage == EventStage::cancelled;
}

} // namespace

EventCard::EventCard(EventSummary summary, std::function<void()> onPress, QWidget *parent)
    : AppCard(nullptr, parent), m_summary(std::move(summary)),
      m_tile(new DateTile(m_summary.window.date,
                          eventClosed(m_summary.stage) ? AppTone::neutral : EventStageStyle::tone(m_summary.stage))),
      m_title(new AppText(m_summary.title, AppTextStyle::titleSmall)),
      m_badge(new EventStageBadge(m_summary.stage, m_summary.stageName)),
      m_details(new AppText(QString(), AppTextStyle::bodySmall))
{
    setInset(14);
    setTappable(true);
    if (onPress)
        connect(this, &AppCard::tapped, this, [onPress] { onPress(); });
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(m_tile, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *head = new QWidget;
    auto *wrap = new AppWrapLayout(head, 8, 4);
    m_title->setMaxLines(2);
    wrap->addWidget(m_title);
    wrap->addWidget(m_badge);
    column->addWidget(head);
    m_details->setColor(AppColors::color(AppColors::mutedInk));
    column->addWidget(m_details);
    if (m_summary.stage != EventStage::cancelled) {
        const Readiness &readiness = m_summary.readiness;
        const double fraction =
            readiness.checklistTotal > 0 ? double(readiness.checklistDone) / readiness.checklistTotal : 0;
        m_bar = new AppProgressBar(fraction);
        m_bar->setTone(fraction >= 1 ? AppTone::success : AppTone::brand);
        m_ready = new AppText(QString(), AppTextStyle::labelMedium);
        auto *progress = new QHBoxLayout;
        progress->setSpacing(8);
        progress->addWidget(m_bar, 1, Qt::AlignVCenter);
        progress->addWidget(m_ready);
        column->addLayout(progress);
        auto *facts = new QHBoxLayout;
        facts->setSpacing(12);
        const bool warn = crewWarned();
        const QColor crewColor = warn ? AppTones::foregroundOf(AppTone::warning, this) : AppColors::color(AppColors::mutedInk);
        facts->addWidget(new AppIconView(AppIcon::groups(), 16, crewColor));
        m_crew = new AppText(QString(), AppTextStyle::bodySmall);
        m_crew->setColor(crewColor);
        facts->addWidget(m_crew);
        facts->addSpacing(8);
        facts->addWidget(new AppIconView(AppIcon::named(QStringLiteral("task_alt")), 16,
                                         AppColors::color(AppColors::mutedInk)));
        m_tasks = new AppText(QString(), AppTextStyle::bodySmall);
        m_tasks->setColor(AppColors::color(AppColors::mutedInk));
        facts->addWidget(m_tasks);
        facts->addStretch(1);
        column->addLayout(facts);
    }
    row->addLayout(column, 1);
    setChild(body);
    retranslate();
}

bool EventCard::crewWarned() const
{
    return m_summary.readiness.crewCount == 0 && !eventClosed(m_summary.stage);
}

void EventCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const Readiness &readiness = m_summary.readiness;
    m_details->setText(formatters.details({m_summary.eventTypeName, m_summary.spaceName,
                                           slotText(this, m_summary.window),
                                           texts.eventGuests(formatters.number(m_summary.guests))}));
    if (m_ready)
        m_ready->setText(texts.eventReady(formatters.number(readiness.checklistDone),
                                          formatters.number(readiness.checklistTotal)));
    if (m_crew)
        m_crew->setText(texts.eventCrewCount(readiness.crewCount, formatters.number(readiness.crewCount)));
    if (m_tasks)
        m_tasks->setText(texts.eventOpenTasks(readiness.openTasks, formatters.number(readiness.openTasks)));
}

void EventCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
