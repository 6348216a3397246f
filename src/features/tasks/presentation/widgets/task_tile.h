#pragma once

// A task as a list row (`TaskTile`) and a card of such rows (`TaskListCard`): the tasks page, the
// event page and the dashboard show tasks with them.

#include "features/tasks/domain/task.h"
#include "kit/design_system/app_tap_area.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

class QCheckBox;

namespace velmora {

class AppBadge;
class AppCard;
class AppIconView;
class AppText;
class AppTextBlock;
class AppTextRun;

// One task: a checkbox (checked when done, disabled for an unknown status, named "Mark “…” done")
// that marks the task done or open again, the title (struck through and muted when done), a
// subtitle (the due time, the event with `showEvent`, the assignee or "Unassigned"; in the error
// colour when overdue), at most one status badge (overdue, else in progress, else unknown) and the
// high-priority arrows while not done. A tap on the row opens the task sheet. The title and the
// subtitle are drawn in one text block.
class TaskTile final : public AppTapArea {
    Q_OBJECT
public:
    TaskTile(Task task, bool showEvent, QWidget *parent = nullptr);

    const Task &task() const { return m_task; }
    QCheckBox *checkBox() const { return m_check; }
    // The title, then the subtitle.
    AppTextBlock *lines() const { return m_lines; }
    const AppTextRun &titleRun() const;
    const AppTextRun &subtitleRun() const;
    // Null when the task shows no status badge.
    AppBadge *statusBadge() const { return m_badge; }
    // Null unless the task is of high priority and not done.
    AppIconView *priorityIcon() const { return m_priority; }

    // What a click on the checkbox does: done when checked, open when cleared. A failure (or a
    // write that did not run) leaves the tile as it was; a failure is said in a snack bar.
    QCoro::Task<void> toggle(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showChecked(bool checked);

    Task m_task;
    bool m_showEvent;
    QCheckBox *m_check;
    AppTextBlock *m_lines;
    AppBadge *m_badge = nullptr;
    AppIconView *m_priority = nullptr;
};

// A card of tasks in the given order, one `TaskTile` each with thin dividers between them; with
// no task, the empty text alone in the muted colour.
class TaskListCard final : public QWidget {
    Q_OBJECT
public:
    TaskListCard(QList<Task> tasks, QString emptyText, bool showEvent, QWidget *parent = nullptr);

    QList<TaskTile *> tiles() const { return m_tiles; }
    // Null unless the list is empty.
    AppText *emptyText() const { return m_empty; }
    AppCard *card() const { return m_card; }

private:
    AppCard *m_card;
    AppText *m_empty = nullptr;
    QList<TaskTile *> m_tiles;
};

} // namespace velmora
