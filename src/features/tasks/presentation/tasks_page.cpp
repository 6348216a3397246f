#include "features/tasks/presentation/tasks_page.h"

#include "features/tasks/presentation/task_labels.h"
#include "features/tasks/presentation/task_state.h"
#include "features/tasks/presentation/widgets/task_form.h"
#include "features/tasks/presentation/widgets/task_tile.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/widgets/paged_sliver_list.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int taskTileWidth = 340;
constexpr int taskSearchWidth = 420;
constexpr int taskSearchWait = 300;

} // namespace

TasksPage::TasksPage(QWidget *parent) : AppPage(QString(), parent)
{
    ProviderContainer &container = containerOf(this);
    m_new = new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::medium);
    m_new->setLeadingIcon(AppIcon::add());
    setActions({m_new});
    connect(m_new, &AppButton::clicked, this, [this] { fireAndForget(showTaskForm(this), "the task form"); });

    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    auto *controls = new QWidget;
    auto *column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::l);
    const QList<TaskTab> tabs = allTaskTabs();
    m_tabs = new AppTabBar(QList<AppTabBar::Tab>(tabs.size()), int(tabs.indexOf(container.read(taskTabProvider))));
    connect(m_tabs, &AppTabBar::activated, this, [this](int index) {
        const QList<TaskTab> all = allTaskTabs();
        if (index >= 0 && index < all.size())
            containerOf(this).read(taskTabProvider.notifier()).set(all.at(index));
    });
    column->addWidget(m_tabs, 0, Qt::AlignLeading);
    m_search = new AppSearchField(QString(), kit.clear());
    m_search->setWait(taskSearchWait);
    m_search->setMaxWidth(taskSearchWidth);
    connect(m_search, &AppSearchField::changed, this,
            [this](const QString &text) { containerOf(this).read(taskSearchProvider.notifier()).set(text); });
    column->addWidget(m_search);
    setHeader(controls);

    m_empty = new AppEmptyCard(AppIcon::named(QStringLiteral("task_alt")), QString(), QString());
    m_list = new PagedSliverList<Task>(PagedListStyle::grouped, m_empty);
    m_list->setTileWidth(taskTileWidth);
    m_list->setItemBuilder([](const Task &task) { return new TaskTile(task, true); });
    m_list->bind(container, taskListProvider);
    addContent(m_list);

    // The tiles' writes share one controller while the page is shown.
    keepAliveWhile(this, container, taskActionsProvider);
    observe(this, container, taskTabProvider, [this](const TaskTab &tab) {
        m_tabs->setSelectedIndex(int(allTaskTabs().indexOf(tab)));
        showEmpty();
    });
    observe(this, container, taskSearchProvider, [this](const QString &) { showEmpty(); });
    setOnRefresh([this] { return reload(); });
    retranslate();
}

void TasksPage::showEmpty()
{
    ProviderContainer &container = containerOf(this);
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    if (!container.read(taskSearchProvider).isEmpty()) {
        m_empty->view()->setIcon(AppIcon::search());
        m_empty->view()->setTitle(kit.noMatches());
        m_empty->view()->setMessage(kit.noMatchesHint());
        m_empty->setAction(QString(), {});
        return;
    }
    m_empty->view()->setIcon(AppIcon::named(QStringLiteral("task_alt")));
    m_empty->view()->setTitle(TaskLabels::emptyTitle(texts, container.read(taskTabProvider)));
    m_empty->view()->setMessage(texts.tasksEmptyMessage());
    m_empty->setAction(texts.tasksNew(), [this] { fireAndForget(showTaskForm(this), "the task form"); });
}

QCoro::Task<void> TasksPage::reload()
{
    ProviderContainer &container = containerOf(this);
    container.invalidate(taskListProvider);
    SharedFuture<PagedState<Task>> loaded = container.read(taskListProvider.future());
    try {
        const PagedState<Task> state = co_await loaded;
        Q_UNUSED(state);
    } catch (...) {
        // The list shows the failure with its retry.
    }
}

void TasksPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.moduleTasks());
    setSubtitle(texts.tasksSubtitle());
    m_new->setLabel(texts.tasksNew());
    QList<AppTabBar::Tab> tabs;
    for (TaskTab tab : allTaskTabs())
        tabs.append({TaskLabels::tab(texts, tab), AppIcon()});
    const int selected = m_tabs->selectedIndex();
    m_tabs->setTabs(tabs);
    m_tabs->setSelectedIndex(selected);
    m_search->setHint(texts.tasksSearch());
    m_search->setClearTooltip(VelmoraKitLocalizations::of(this).clear());
    showEmpty();
}

void TasksPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
