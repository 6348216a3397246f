/*
 * Shows one task as a tappable row and stacks such rows in a card. The tile's constructor picks
 * colours, badge and priority icon from its copy of the task, and `retranslate()` then fills in
 * the words, so a language change renews only the texts. A click on the checkbox runs `toggle()`,
 * which writes through the task actions, while a tap elsewhere on the row opens the task sheet.
 * The stored task is not changed by a write, so it remains the state to which the checkbox returns
 * after a failure.
 */
#include "features/tasks/presentation/widgets/task_tile.h"

#include "features/tasks/presentation/task_labels.h"
#include "features/tasks/presentation/task_state.h"
#include "features/tasks/presentation/widgets/task_form.h"
#include "i18n/app_texts/tasks_texts.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_start_end_margins.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"
#include "kit/design_system/app_tone.h"
#include "kit/widgets/action_reports.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Wraps an outcome that is already known in a task, the form in which `toggle()` hands it to
// `reportResult`. The parameter is taken by value so that the coroutine frame holds its own copy.
QCoro::Task<Outcome<Task>> settledTaskWrite(Outcome<Task> outcome)
{
    co_return outcome;
}

// The runs of a tile's text block.
enum TaskTileRun { taskTitleRun, taskSubtitleRun };


} // namespace

// The runs are added in the order of `TaskTileRun`, since the enum values serve as their indexes.
// Everything that depends on the status is decided here once, so a changed task needs a new tile.
TaskTile::TaskTile(Task task, bool showEvent, QWidget *parent)
    : AppTapArea(parent), m_task(std::move(task)), m_showEvent(showEvent), m_check(new QCheckBox(this)),
      m_lines(new AppTextBlock(AppGaps::xxs, this))
{
    m_check->setChecked(m_task.isDone());
    // `toggle()` refuses an unknown status too, so the task is not overwritten with a status
    // chosen without knowing the old one.
    m_check->setEnabled(m_task.status != TaskStatus::unknown);
    m_lines->addRun(AppTextStyle::titleSmall);
    m_lines->addRun(AppTextStyle::bodySmall);
    m_lines->setMaxLines(taskTitleRun, 2);
    if (m_task.isDone()) {
        m_lines->setColor(taskTitleRun, AppColors::color(AppColors::mutedInk));
        m_lines->setStrikeOut(taskTitleRun, true);
    }
    m_lines->setMaxLines(taskSubtitleRun, 2);
    m_lines->setColor(taskSubtitleRun, m_task.isOverdue ? AppTones::foregroundOf(AppTone::error, this)
                                                        : AppColors::color(AppColors::mutedInk));

    auto *row = new QHBoxLayout(this);
    setStartEndMargins(row, QMargins(AppGaps::l, AppGaps::m, AppGaps::l, AppGaps::m));
    row->setSpacing(AppGaps::m);
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    row->addWidget(m_lines, 1);
    // The order decides which badge wins: a task that is both in progress and overdue gets only
    // the overdue one. The label stays empty until `retranslate()`.
    if (m_task.isOverdue)
        m_badge = new AppBadge(QString(), AppTone::error);
    else if (m_task.status == TaskStatus::inProgress)
        m_badge = new AppBadge(QString(), AppTone::info);
    else if (m_task.status == TaskStatus::unknown)
        m_badge = new AppBadge(QString(), AppTone::neutral);
    // The badge was made without a parent; adding it to the row's layout makes the tile its
    // parent.
    if (m_badge)
        row->addWidget(m_badge, 0, Qt::AlignVCenter);
    if (m_task.details.priority == TaskPriority::high && !m_task.isDone()) {
        m_priority = new AppIconView(AppIcon::named(QStringLiteral("keyboard_double_arrow_up")), 20,
                                     AppTones::foregroundOf(AppTone::error, this), this);
        row->addWidget(m_priority, 0, Qt::AlignVCenter);
    }

    // `clicked` comes from the user's action and not from `setChecked`, so putting the box back in
    // `showChecked()` cannot start another write.
    connect(m_check, &QCheckBox::clicked, this,
            [this](bool checked) { fireAndForget(toggle(checked), "changing a task's status"); });
    connect(this, &AppTapArea::tapped, this,
            [this] { fireAndForget(showTaskForm(this, std::nullopt, m_task), "the task form"); });
    // Must come last, because it labels the badge and the priority icon only if they already
    // exist.
    retranslate();
}

// The box has already flipped when this runs, so each path that writes nothing or fails has to set
// it back from `m_task`.
QCoro::Task<void> TaskTile::toggle(bool checked)
{
    // The tile may be destroyed while the write is awaited; the guarded pointer tells whether
    // members may still be touched afterwards.
    const QPointer<TaskTile> self(this);
    ProviderContainer *container = findContainer(this);
    if (!container || m_task.status == TaskStatus::unknown) {
        showChecked(m_task.isDone());
        co_return;
    }
    // Clearing the box gives open, not the earlier status: a task in progress that is ticked and
    // then cleared ends up open.
    const TaskStatus status = checked ? TaskStatus::done : TaskStatus::open;
    QCoro::Task<Outcome<Task>> writing = container->read(taskActionsProvider.notifier()).setStatus(m_task, status);
    const Outcome<Task> outcome = co_await std::move(writing);
    if (!self)
        co_return;
    // A success reloads the lists (the operations revision), which bring the tile anew.
    if (!outcome.isOk())
        showChecked(m_task.isDone());
    // Reached on success and failure alike, after the box has been corrected. Nothing of the tile
    // is used once this wait ends.
    QCoro::Task<void> reporting = reportResult(this, settledTaskWrite(outcome));
    co_await std::move(reporting);
}

void TaskTile::showChecked(bool checked)
{
    // Keeps listeners of the box from taking this correction for a change.
    const QSignalBlocker blocker(m_check);
    m_check->setChecked(checked);
}

// Runs at the end of the constructor and again on each language or locale change, so it rebuilds
// every text from `m_task` and adds no widgets.
void TaskTile::retranslate()
{
    const TasksTexts &texts = TasksTexts::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_lines->setText(taskTitleRun, BidiText::isolated(this, m_task.details.title));
    m_check->setAccessibleName(texts.tasksMarkDone(m_task.details.title));
    QStringList parts;
    if (m_task.details.dueAt)
        parts.append(texts.tasksDue(formatters.dateTime(*m_task.details.dueAt)));
    if (m_showEvent && m_task.event)
        parts.append(formatters.details({m_task.event->reference, m_task.event->title}));
    // A name of spaces alone counts as unassigned. One of the two is always appended, so the
    // subtitle has at least one part.
    parts.append(m_task.assigneeName && !m_task.assigneeName->trimmed().isEmpty() ? *m_task.assigneeName
                                                                                  : texts.tasksUnassigned());
    m_lines->setText(taskSubtitleRun, formatters.details(parts));
    if (m_badge) {
        // Tests overdue first, as the constructor does, so that the words match the badge's tone.
        m_badge->setLabel(m_task.isOverdue ? texts.tasksOverdue()
                                           : TaskLabels::taskStatus(texts, kit, m_task.status, m_task.statusName));
    }
    if (m_priority)
        m_priority->setToolTip(TaskLabels::taskPriority(texts, kit, TaskPriority::high));
    setAccessibleName(m_task.details.title);
    // Reads the subtitle back from the text block, so it has to follow the `setText` of that run.
    setAccessibleDescription(m_lines->text(taskSubtitleRun));
}

const AppTextRun &TaskTile::titleRun() const
{
    return m_lines->run(taskTitleRun);
}

const AppTextRun &TaskTile::subtitleRun() const
{
    return m_lines->run(taskSubtitleRun);
}

// Draws only the tap marks; the child widgets paint themselves on top.
void TaskTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTapMarks(painter, QRectF(rect()), AppRadii::small);
}

void TaskTile::changeEvent(QEvent *event)
{
    AppTapArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// ---------------------------------------------------------------------------------------------

TaskListCard::TaskListCard(QList<Task> tasks, QString emptyText, bool showEvent, QWidget *parent)
    : QWidget(parent), m_card(new AppCard)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (tasks.isEmpty()) {
        m_empty = new AppText(emptyText, AppTextStyle::bodyMedium);
        m_empty->setColor(AppColors::color(AppColors::mutedInk));
        column->addWidget(m_empty);
    }
    for (const Task &task : tasks) {
        // The tiles made so far tell whether this is the first row: three tasks get two dividers,
        // none at the top or bottom.
        if (!m_tiles.isEmpty())
            column->addWidget(new AppDivider);
        auto *tile = new TaskTile(task, showEvent);
        m_tiles.append(tile);
        column->addWidget(tile);
    }
    m_card->setChild(body);
}

} // namespace velmora
