#pragma once

// The texts of task statuses, priorities and tabs, for the task sheet, the tile and the page.

#include "features/tasks/domain/task.h"
#include "features/tasks/presentation/task_state.h"

#include <QString>

#include <optional>

namespace velmora {

class TasksTexts;
class VelmoraKitLocalizations;

struct TaskLabels {
    // "To do", "In progress", "Done"; unknown: the server's name, or the kit's "Unknown".
    static QString taskStatus(const TasksTexts &texts, const VelmoraKitLocalizations &kit, TaskStatus status,
                              const std::optional<QString> &name = std::nullopt);
    // "Low", "Normal", "High"; unknown: the server's name, or the kit's "Unknown".
    static QString taskPriority(const TasksTexts &texts, const VelmoraKitLocalizations &kit,
                                TaskPriority priority, const std::optional<QString> &name = std::nullopt);
    // "Mine", "Open", "Done".
    static QString tab(const TasksTexts &texts, TaskTab tab);
    // The empty list's title of a tab without a search.
    static QString emptyTitle(const TasksTexts &texts, TaskTab tab);
};

} // namespace velmora
