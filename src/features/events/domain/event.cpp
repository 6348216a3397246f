/*
 * Decides which actions an event offers, places a clock time on the right date of a plan that may
 * run past midnight, and checks event inputs before they are sent. Each check gathers its findings
 * in one Validator under EventFields keys and returns its failure, which is null when nothing was
 * wrong. Callers therefore test the returned pointer to decide whether to go on.
 */
#include "features/events/domain/event.h"

#include "core/validator.h"

namespace velmora {

bool EventDetails::can(EventAction action) const
{
    return summary.stage != EventStage::unknown && allowedActions.contains(action);
}

QString EventFields::runSheetItem(qsizetype index, const QString &field)
{
    return itemKey(items, index, field);
}

WallClock placeInPlan(const WallClockSpan &plan, LocalTime time)
{
    const WallClock sameDay(plan.start.date(), time);
    // A time equal to the plan start stays on the first date: with a start of 16:00, 16:00 stays
    // and 15:59 moves to the next day. The plan end isn't consulted, so the result can lie after
    // it.
    if (!(sameDay < plan.start))
        return sameDay;
    return WallClock(plan.start.date().addDays(1), time);
}

ValidationFailurePtr validateRunSheet(const QList<RunSheetEntry> &entries, const WallClockSpan &plan)
{
    Validator v;
    v.check(entries.size() <= EventLimits::runSheetEntries, EventFields::items, ValidationReason::tooMany);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const RunSheetEntry &entry = entries.at(i);
        // Keys use the index in the list as passed, so validating before sorting keeps them on the
        // member's own rows.
        const QString title = EventFields::runSheetItem(i, EventFields::title);
        v.required(entry.title, title);
        v.maxLength(entry.title, EventLimits::runSheetTitle, title);
        v.maxLength(entry.notes, EventLimits::runSheetNotes, EventFields::runSheetItem(i, EventFields::notes));
        v.check(!(entry.scheduledAt < plan.start) && !(plan.end < entry.scheduledAt),
                EventFields::runSheetItem(i, EventFields::scheduledAt), ValidationReason::outOfRange);
    }
    return v.failure();
}

ValidationFailurePtr CrewInput::validate(const WallClockSpan &plan, const EventWindow &window) const
{
    Validator v;
    v.required(staffId, EventFields::staffId);
    v.required(position, EventFields::position);
    v.check(!(callAt < plan.start) && callAt < window.end(), EventFields::callAt, ValidationReason::outOfRange);
    v.maxLength(notes, EventLimits::crewNotes, EventFields::notes);
    return v.failure();
}

ValidationFailurePtr StockUseInput::validate() const
{
    Validator v;
    v.required(itemId, EventFields::itemId);
    // NaN compares false, so it fails too.
    v.check(quantity > 0, EventFields::quantity, ValidationReason::outOfRange);
    v.maxLength(note, EventLimits::stockNote, EventFields::note);
    return v.failure();
}

ValidationFailurePtr validateChecklistTitle(const QString &title)
{
    Validator v;
    // AddChecklistItem sends this same trimmed form, so surrounding spaces count towards neither
    // limit nor presence.
    const QString sent = title.trimmed();
    v.required(sent, EventFields::title);
    v.maxLength(sent, EventLimits::checklistTitle, EventFields::title);
    return v.failure();
}

ValidationFailurePtr validateEventNotes(const QString &notes)
{
    Validator v;
    v.maxLength(notes.trimmed(), EventLimits::teamNotes, EventFields::notes);
    return v.failure();
}

} // namespace velmora
