/*
 * Turns the stage, checklist phase and equipment state of an event into what the screen shows:
 * localized words, a tone and an icon. EventStageBadge joins the three for a stage, and renews its
 * words when the language or locale changes. The switches have no default label: a value without a
 * case of its own falls through to the fallback after the switch.
 */
#include "features/events/presentation/event_labels.h"

#include "i18n/app_texts/events_texts.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_colors.h"

#include <QEvent>

namespace velmora {

QString EventLabels::eventStage(const EventsTexts &texts, const VelmoraKitLocalizations &kit, EventStage stage,
                                const std::optional<QString> &stageName)
{
    switch (stage) {
    case EventStage::upcoming:
        return texts.eventStageUpcoming();
    case EventStage::live:
        return texts.eventStageLive();
    case EventStage::done:
        return texts.eventStageDone();
    case EventStage::cancelled:
        return texts.eventStageCancelled();
    case EventStage::unknown:
        break;
    }
    // Reached for the unknown stage. The name that came with the event is passed on, so the label
    // can be made from it.
    return UnknownValueLabels::unknownLabel(kit, stageName);
}

QString EventLabels::checklistPhase(const EventsTexts &texts, const VelmoraKitLocalizations &kit,
                                    ChecklistPhase phase, const std::optional<QString> &phaseName)
{
    switch (phase) {
    case ChecklistPhase::before:
        return texts.eventPhaseBefore();
    case ChecklistPhase::dayOf:
        return texts.eventPhaseDayOf();
    case ChecklistPhase::after:
        return texts.eventPhaseAfter();
    case ChecklistPhase::unknown:
        break;
    }
    // The checklist card uses this same text as the heading for lines of an unknown phase.
    return UnknownValueLabels::unknownLabel(kit, phaseName);
}

QString EventLabels::equipmentState(const EventsTexts &texts, const VelmoraKitLocalizations &kit,
                                    ResourceState state, const std::optional<QString> &stateName)
{
    switch (state) {
    case ResourceState::reserved:
        return texts.eventEquipmentReserved();
    case ResourceState::inUse:
        return texts.eventEquipmentInUse();
    case ResourceState::released:
        return texts.eventEquipmentReleased();
    case ResourceState::unknown:
        break;
    }
    return UnknownValueLabels::unknownLabel(kit, stateName);
}

AppTone EventLabels::equipmentTone(ResourceState state)
{
    switch (state) {
    case ResourceState::reserved:
        return AppTone::info;
    case ResourceState::inUse:
        return AppTone::accent;
    // Released and unknown share the neutral tone, so the words alone tell them apart.
    case ResourceState::released:
    case ResourceState::unknown:
        break;
    }
    return AppTone::neutral;
}

AppTone EventStageStyle::tone(EventStage stage)
{
    switch (stage) {
    case EventStage::upcoming:
        return AppTone::brand;
    case EventStage::live:
        return AppTone::success;
    case EventStage::cancelled:
        return AppTone::error;
    // Done and unknown share the neutral tone too; their icons differ, a check against the info
    // sign.
    case EventStage::done:
    case EventStage::unknown:
        break;
    }
    return AppTone::neutral;
}

AppIcon EventStageStyle::icon(EventStage stage)
{
    switch (stage) {
    case EventStage::upcoming:
        return AppIcon::named(QStringLiteral("celebration"));
    case EventStage::live:
        return AppIcon::bolt();
    case EventStage::done:
        return AppIcon::check();
    case EventStage::cancelled:
        return AppIcon::named(QStringLiteral("event_busy"));
    case EventStage::unknown:
        break;
    }
    return AppIcon::info();
}

// The base starts with an empty label because the texts are looked up through this widget, which
// has to exist first. Tone and icon don't depend on the language, so they are settled here.
EventStageBadge::EventStageBadge(EventStage stage, std::optional<QString> stageName, QWidget *parent)
    : AppBadge(QString(), EventStageStyle::tone(stage), EventStageStyle::icon(stage), parent), m_stage(stage),
      m_stageName(std::move(stageName))
{
    retranslate();
}

// Works from the stored stage and name, so it can be repeated at will.
void EventStageBadge::retranslate()
{
    setLabel(EventLabels::eventStage(EventsTexts::of(this), VelmoraKitLocalizations::of(this), m_stage,
                                     m_stageName));
}

void EventStageBadge::changeEvent(QEvent *event)
{
    AppBadge::changeEvent(event);
    // Both events count, since the language and the locale can change separately.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
