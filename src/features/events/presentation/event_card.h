#pragma once

// One event as a card: the date tile in the stage's tone, the title with the stage badge, what and
// where, and, unless cancelled, its readiness (checklist progress, crew and open tasks). The whole
// card presses with the action given.

#include "features/events/domain/event.h"
#include "kit/design_system/app_surfaces.h"

#include <functional>

namespace velmora {

class AppProgressBar;
class AppText;
class DateTile;
class AppTextRun;
class EventFactsLine;
class EventStageBadge;

class EventCard final : public AppCard {
    Q_OBJECT
public:
    EventCard(EventSummary summary, std::function<void()> onPress, QWidget *parent = nullptr);

    const EventSummary &summary() const { return m_summary; }
    DateTile *dateTile() const { return m_tile; }
    AppText *titleText() const { return m_title; }
    AppText *detailsText() const { return m_details; }
    // Null for a cancelled event.
    AppProgressBar *progressBar() const { return m_bar; }
    AppText *readyText() const { return m_ready; }
    // The crew and the open tasks, drawn on one line by one widget (null for a cancelled event).
    const AppTextRun *crewText() const;
    const AppTextRun *tasksText() const;
    QWidget *factsLine() const;
    // Whether the crew fact is in the warning tone (no crew on an open event).
    bool crewWarned() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    EventSummary m_summary;
    DateTile *m_tile;
    AppText *m_title;
    EventStageBadge *m_badge;
    AppText *m_details;
    AppProgressBar *m_bar = nullptr;
    AppText *m_ready = nullptr;
    EventFactsLine *m_facts = nullptr;
};

} // namespace velmora
