/*
 * Builds the tasks page: a button that opens the task form, and a list control bound to the tab,
 * search and list providers. Choosing a tab or typing a search changes what the list provider
 * watches, so it fetches again and the control shows the new rows. The control asks for its texts
 * through callbacks, while `retranslate` sets the page's own.
 */
#include "features/tasks/presentation/tasks_page.h"

#include "features/tasks/presentation/task_labels.h"
#include "features/tasks/presentation/task_state.h"
#include "features/tasks/presentation/widgets/task_form.h"
#include "features/tasks/presentation/widgets/task_tile.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_icon.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QEvent>

namespace velmora {

TasksPage::TasksPage(QWidget *parent) : AppPage(QString(), parent)
{
    ProviderContainer &container = containerOf(this);
    m_new = new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::medium);
    m_new->setLeadingIcon(AppIcon::add());
    setActions({m_new});
    connect(m_new, &AppButton::clicked, this, [this] { fireAndForget(showTaskForm(this), "the task form"); });

    m_control = ListPageControl::build<Task>(this, taskListProvider, PagedListStyle::grouped)
                    .items([](const Task &task) { return new TaskTile(task, true); })
                    .tabs(taskTabProvider, allTaskTabs(),
                          [this](TaskTab tab) {
                              return AppTabBar::Tab{TaskLabels::tab(AppLocalizations::of(this), tab), AppIcon()};
                          })
                    .search(taskSearchProvider, [this] { return AppLocalizations::of(this).tasksSearch(); })
                    .empty([this] { return empty(); })
                    .create();

    // The tiles' writes share one controller while the page is shown.
    keepAliveWhile(this, container, taskActionsProvider);
    // The title and the button were made with empty texts, so the first ones are set here, once
    // `m_new` exists.
    retranslate();
}

// Reads the tab at the moment the card is asked for, so the title fits the tab being shown.
ListEmpty TasksPage::empty()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    return {AppIcon::named(QStringLiteral("task_alt")),
            TaskLabels::emptyTitle(texts, containerOf(this).read(taskTabProvider)), texts.tasksEmptyMessage(),
            texts.tasksNew(), [this] { fireAndForget(showTaskForm(this), "the task form"); }};
}

void TasksPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.moduleTasks());
    setSubtitle(texts.tasksSubtitle());
    m_new->setLabel(texts.tasksNew());
}

void TasksPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    // Qt sends these events to a widget when the language or the locale changes; texts already set
    // on widgets do not follow by themselves.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
