/*
 * Turns task enum values into display text. Each method switches over its enum and returns the
 * matching string from the texts passed in; no wording is kept here, so a caller that asks again
 * after a language change gets the new one. The switches have no default branch: the last
 * enumerator breaks out to the return after the switch, which also catches a value outside the
 * enumeration.
 */
#include "features/tasks/presentation/task_labels.h"

#include "i18n/app_texts/tasks_texts.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

namespace velmora {

QString TaskLabels::taskStatus(const TasksTexts &texts, const VelmoraKitLocalizations &kit, TaskStatus status,
                               const std::optional<QString> &name)
{
    switch (status) {
    case TaskStatus::open:
        return texts.taskStatusOpen();
    case TaskStatus::inProgress:
        return texts.taskStatusInProgress();
    case TaskStatus::done:
        return texts.taskStatusDone();
    case TaskStatus::unknown:
        break;
    }
    // `name` matters on this path alone; a known status ignores it even when one is passed.
    return UnknownValueLabels::unknownLabel(kit, name);
}

QString TaskLabels::taskPriority(const TasksTexts &texts, const VelmoraKitLocalizations &kit,
                                 TaskPriority priority, const std::optional<QString> &name)
{
    switch (priority) {
    case TaskPriority::low:
        return texts.taskPriorityLow();
    case TaskPriority::normal:
        return texts.taskPriorityNormal();
    case TaskPriority::high:
        return texts.taskPriorityHigh();
    case TaskPriority::unknown:
        break;
    }
    return UnknownValueLabels::unknownLabel(kit, name);
}

QString TaskLabels::tab(const TasksTexts &texts, TaskTab tab)
{
    switch (tab) {
    case TaskTab::mine:
        return texts.tasksTabMine();
    case TaskTab::open:
        return texts.tasksTabOpen();
    case TaskTab::done:
        break;
    }
    return texts.tasksTabDone();
}

QString TaskLabels::emptyTitle(const TasksTexts &texts, TaskTab tab)
{
    switch (tab) {
    case TaskTab::mine:
        return texts.tasksEmptyMine();
    case TaskTab::open:
        return texts.tasksEmptyOpen();
    case TaskTab::done:
        break;
    }
    return texts.tasksEmptyDone();
}

} // namespace velmora
