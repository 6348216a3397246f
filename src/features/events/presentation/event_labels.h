#pragma once

// How events read: their stages (text, tone, badge), checklist phases and equipment states, in both
// languages. The crew warnings and their badges are the staff feature's (crew_warning_badges.h).

#include "features/events/domain/event.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_tone.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

namespace velmora {

class EventsTexts;
class VelmoraKitLocalizations;

struct EventLabels {
    // "Upcoming", "Live now", "Done", "Cancelled"; unknown: the server's name (or "Unknown").
    static QString eventStage(const EventsTexts &texts, const VelmoraKitLocalizations &kit, EventStage stage,
                              const std::optional<QString> &stageName = std::nullopt);
    // "Before the day", "On the day", "After"; unknown: the server's name (or "Unknown").
    static QString checklistPhase(const EventsTexts &texts, const VelmoraKitLocalizations &kit,
                                  ChecklistPhase phase, const std::optional<QString> &phaseName = std::nullopt);
    // "Reserved", "In use", "Released"; unknown: the server's name (or "Unknown").
    static QString equipmentState(const EventsTexts &texts, const VelmoraKitLocalizations &kit,
                                  ResourceState state, const std::optional<QString> &stateName = std::nullopt);
    static AppTone equipmentTone(ResourceState state);
};

struct EventStageStyle {
    // upcoming brand, live success, cancelled error, done and unknown neutral.
    static AppTone tone(EventStage stage);
    static AppIcon icon(EventStage stage);
};

// The badge of a stage: its text, tone and icon.
class EventStageBadge final : public AppBadge {
    Q_OBJECT
public:
    EventStageBadge(EventStage stage, std::optional<QString> stageName, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    EventStage m_stage;
    std::optional<QString> m_stageName;
};

} // namespace velmora
