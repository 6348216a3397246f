// The tasks page, its tiles and the task sheet against the demo backend, driven as a member would:
// clicks and typing on the real views, signed in as the operations member (whose own tasks the
// Mine tab lists), in English and Arabic, with pictures of each.

#include "shared/widgets/widget_world.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_store.h"
#include "features/tasks/presentation/task_state.h"
#include "features/tasks/presentation/tasks_page.h"
#include "features/tasks/presentation/widgets/task_form.h"
#include "features/tasks/presentation/widgets/task_tile.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_run.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/design_system/app_tone.h"
#include "kit/design_system/render_support.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"
#include "kit/widgets/snack_bar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// The sign-in address and the staff id below must belong to the same seeded member: the Mine tab
// is checked by comparing each tile's assignee with this id after signing in with that address.
const QString operations = QStringLiteral("operations@velmoraevents.com");
const QString myStaffId = QStringLiteral("stf-ops-omar");

// Clicks the middle of a widget with a real mouse event, after checking that it is there, visible
// and enabled, so a test can't pass by pressing something a member couldn't reach. A failed check
// records the failure and returns from this helper only; the caller goes on with its next line.
void clickOn(QWidget *widget)
{
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    QVERIFY(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    // Lets the events raised by the click run before the caller looks at the result. Answers that
    // need longer are waited for with QTRY_ macros at the call site.
    settle();
}

// Collects the tiles in list order by walking the list's items. An item without a view, or whose
// view holds no tile, is left out, so the result can be shorter than itemCount(). The pointers
// belong to the page and are looked up again after a reload rather than kept.
QList<TaskTile *> tilesOf(TasksPage *page)
{
    QList<TaskTile *> tiles;
    for (int i = 0; i < page->list()->itemCount(); ++i) {
        QWidget *row = page->list()->itemView(i);
        if (auto *tile = row ? row->findChild<TaskTile *>() : nullptr)
            tiles.append(tile);
    }
    return tiles;
}

// Gives the tile showing this task, or null when the current tab doesn't list it. The tests use
// the null both to wait for a tile to appear and to wait for it to go.
TaskTile *tileWithId(TasksPage *page, const QString &id)
{
    for (TaskTile *tile : tilesOf(page)) {
        if (tile->task().id == id)
            return tile;
    }
    return nullptr;
}

// The ids keep the order on screen, so comparing them with a written list checks the sorting as
// well as the content.
QStringList idsOf(TasksPage *page)
{
    QStringList ids;
    for (TaskTile *tile : tilesOf(page))
        ids.append(tile->task().id);
    return ids;
}

} // namespace

// Each test builds its own world, container and window, either through open() or by hand for the
// card test, and cleanup() takes them down again, so changes one test makes to the demo store
// don't reach the next. Tests act on the page's widgets and then check both the screen and the
// backend's records and request counts.
class TasksPagesTest : public QObject {
    Q_OBJECT
private:
    // Signed in as the operations member (tasks of their own), or as the owner, who may also read
    // the team (the operations role may not) and so pick an assignee.
    void open(const QString &language, bool asOwner = false, int width = 1100, int height = 820)
    {
        // The world comes first because the container is built from its overrides, and the window
        // in turn from the container. Signing in happens before the container exists, so whatever
        // reads the session through it starts with the right member.
        m_world = std::make_unique<WidgetWorld>(language);
        if (!asOwner)
            QVERIFY(m_world->demo->signInAs(operations).isOk());
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_window = windowWith(*m_container, language, width, height);
        // The layout and the page are children of the window and are deleted with it; m_page is
        // only a plain pointer to look through.
        auto *column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        m_page = new TasksPage(m_window.get());
        column->addWidget(m_page);
        settle();
        // Waits until the first load is over and no further page is being appended, so that a test
        // which lists the tiles straight after open() sees settled content. The list may still
        // have ended in its empty or error state; the tests check the content themselves.
        QTRY_VERIFY(m_page->list()->shown() != PagedListView::Shown::loading && !m_page->list()->isAppending());
    }

    // Looks at the topmost overlay only. The result is null when nothing is open, and also when
    // something other than the task sheet lies on top, such as the confirmation shown before a
    // delete.
    TaskForm *openedForm()
    {
        const QList<AppOverlayRoute *> routes = AppOverlayRoute::openIn(m_window.get());
        return routes.isEmpty() ? nullptr : qobject_cast<TaskForm *>(routes.last()->content());
    }

    // Reads the record straight from the demo store, past the page and its state, to prove that a
    // change really arrived. An id the store doesn't hold gives an empty object, which is how the
    // delete test sees that the task is gone.
    QJsonObject storedTask(const QString &id) const
    {
        return m_world->demo->backend->store()
            .records(demo::collections::tasks, demo::DemoStore::seedOrganization())
            .find(id)
            .value_or(QJsonObject());
    }

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also after a failure. The
    // order is the reverse of the setup: the page pointer is dropped before the window deletes the
    // page, the window goes before the container it was made from, and the container before the
    // world that supplied its overrides.
    void cleanup()
    {
        m_page = nullptr;
        m_window.reset();
        m_container.reset();
        m_world.reset();
    }

    // The Mine tab: the member's own tasks still to do, soonest due first, each tile with its
    // subtitle, the overdue badge and subtitle colour, the high-priority arrows; the Done tab lists
    // the finished ones struck through; a search that finds nothing says so without "New task".
    void theTabs_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("overdue");
        QTest::addColumn<QString>("noMatches");
        QTest::newRow("English") << "en" << "Overdue" << "No matches";
        QTest::newRow("Arabic") << "ar" << "متأخرة" << "لا توجد نتائج";
    }
    void theTabs()
    {
        QFETCH(QString, language);
        QFETCH(QString, overdue);
        QFETCH(QString, noMatches);
        open(language);
        // Tab positions used throughout: 0 is Mine, 1 is Open and 2 is Done.
        QCOMPARE(m_page->tabBar()->selectedIndex(), 0);
        // The whole list is compared, so a missing, extra or misplaced task fails here. It also
        // guarantees that the two tiles looked up below exist before they are used.
        QCOMPARE(idsOf(m_page), (QStringList{"tsk-fire-drill", "tsk-stage-lighting", "tsk-florist-arrival",
                                             "tsk-supplier-invoices"}));
        for (TaskTile *tile : tilesOf(m_page))
            QCOMPARE(tile->task().details.assigneeId, myStaffId);

        TaskTile *late = tileWithId(m_page, QStringLiteral("tsk-stage-lighting"));
        QVERIFY(late->task().isOverdue);
        QVERIFY(late->statusBadge());
        QCOMPARE(late->statusBadge()->label(), overdue);
        // The expected colour is asked for with the tile itself as context, so it is resolved the
        // same way as the colour being checked.
        QCOMPARE(late->subtitleRun().color(), AppTones::foregroundOf(AppTone::error, late));
        QVERIFY(!late->priorityIcon());
        TaskTile *florist = tileWithId(m_page, QStringLiteral("tsk-florist-arrival"));
        QVERIFY(!florist->statusBadge());
        QVERIFY(florist->priorityIcon());
        QVERIFY(florist->task().event);
        // The page names each task's event.
        QVERIFY(florist->subtitleRun().text().contains(florist->task().event->reference));
        // An empty result means no picture was written. The language in the name keeps the second
        // data row from overwriting the first.
        QVERIFY(!savePngIn(QStringLiteral("tasks"), m_window.get(), QStringLiteral("tasks_mine_") + language).isEmpty());

        clickOn(m_page->tabBar()->tabAt(2));
        // The Mine list compared above doesn't hold this task, so its arrival shows that the new
        // tab's rows have replaced the old ones. Without the wait the loop below could run over
        // unticked tiles left from Mine.
        QTRY_VERIFY(idsOf(m_page).contains(QStringLiteral("tsk-photo-corner")));
        for (TaskTile *tile : tilesOf(m_page)) {
            QVERIFY(tile->checkBox()->isChecked());
            QVERIFY(tile->titleRun().isStrikeOut());
            QVERIFY(!tile->priorityIcon());
        }
        QVERIFY(idsOf(m_page).contains(QStringLiteral("tsk-cake-delivery"))); // the Done tab is everyone's
        QVERIFY(!savePngIn(QStringLiteral("tasks"), m_window.get(), QStringLiteral("tasks_done_") + language).isEmpty());

        m_page->searchField()->lineEdit()->setFocus();
        typeText(m_page->searchField()->lineEdit(), QStringLiteral("zzzz"));
        // The search takes effect some time after the typing, so the state is polled. It must be
        // the empty state, not merely a list without rows.
        QTRY_COMPARE(m_page->list()->shown(), PagedListView::Shown::empty);
        QCOMPARE(m_page->emptyCard()->view()->findChild<AppText *>()->text().isEmpty(), false);
        // The card may keep its button hidden or have none at all; both count as not offering one.
        QVERIFY(!m_page->emptyCard()->findChild<AppButton *>() || !m_page->emptyCard()->findChild<AppButton *>()->isVisible());
        QVERIFY(m_page->emptyCard()->view()->findChildren<AppText *>().constLast()->text().size() > 0);
        // The message is looked for among all the card's texts, so the check doesn't depend on
        // where the card places it.
        bool saysNoMatches = false;
        for (AppText *text : m_page->emptyCard()->findChildren<AppText *>())
            saysNoMatches = saysNoMatches || text->text() == noMatches;
        QVERIFY(saysNoMatches);
    }

    // A new task for an event, from the sheet: the event preset, saved with the operations member
    // as its assignee, listed on the Open tab with the event named.
    void creatingATaskForAnEvent_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("saved");
        QTest::newRow("English") << "en" << "Task saved.";
        QTest::newRow("Arabic") << "ar" << "تم حفظ المهمة.";
    }
    void creatingATaskForAnEvent()
    {
        QFETCH(QString, language);
        QFETCH(QString, saved);
        // Opened as the owner because the sheet's assignee choices need the right to read the
        // team.
        open(language, true, 1100, 900);
        clickOn(m_page->tabBar()->tabAt(1));
        QTRY_VERIFY(tileWithId(m_page, QStringLiteral("tsk-florist-arrival")));
        // A copy of the event, not a reference into the tile: the list reloads after the save and
        // may replace the tile, while this value is still needed to compare with the new task.
        const std::optional<TaskEventRef> event = tileWithId(m_page, QStringLiteral("tsk-florist-arrival"))->task().event;
        QVERIFY(event);
        // Showing the sheet is an asynchronous task that ends only with the sheet, so it is
        // started without waiting for it. After settle() the test finds the sheet among the open
        // overlays.
        fireAndForget(showTaskForm(m_page, event->id), "the task form");
        settle();
        TaskForm *form = openedForm();
        QVERIFY(form);
        // The status bar belongs to existing tasks: a new task has none, while the editing test
        // below expects one.
        QVERIFY(!form->statusBar());
        QVERIFY(form->addDueButton()->isVisible());
        QVERIFY(!form->dueDateField()->isVisible());
        QVERIFY(!form->deleteControl() || !form->deleteControl()->isVisible());
        QCOMPARE(form->details().priority, TaskPriority::normal);
        // The event is already part of what would be sent before anything has been typed or
        // chosen.
        QCOMPARE(form->details().eventId, event->id);
        // The choices depend on the team being loaded, so they are polled; the checks below them
        // can then read the list directly.
        QTRY_VERIFY(form->assigneeOptions().contains(myStaffId));
        QCOMPARE(form->assigneeOptions().first(), QString());
        QVERIFY(!form->assigneeOptions().contains(QStringLiteral("stf-palace-sami"))); // not active

        form->titleField()->lineEdit()->setFocus();
        typeText(form->titleField()->lineEdit(), QStringLiteral("Collect the guest list"));
        form->chooseAssignee(myStaffId);
        // The third priority tab is high, as the created task confirms further down.
        clickOn(form->priorityBar()->tabAt(2));
        // Adding a due date fills in 12:00 and reveals the date and time fields in one step; the
        // test leaves both as they are, so 12:00 is also the time expected on the saved task.
        clickOn(form->addDueButton());
        QCOMPARE(form->dueTimeField()->value(), LocalTime(12, 0));
        QVERIFY(form->dueDateField()->isVisible());
        QVERIFY(!savePngIn(QStringLiteral("tasks"), m_window.get(), QStringLiteral("task_form_new_") + language).isEmpty());
        clickOn(form->submitButton());
        // The sheet closes once the save has succeeded, so the snack bar and the request count are
        // read only after this. A count of exactly one also rules out a repeated request.
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());
        QVERIFY(AppSnackBar::shownOn(m_page));
        QCOMPARE(AppSnackBar::shownOn(m_page)->message(), saved);
        QCOMPARE(m_world->demo->backend->count("POST", QStringLiteral("/tasks")), 1);

        // The Open tab reloads with it, named with its event.
        TaskTile *created = nullptr;
        // The macro evaluates its expression again on each poll, so the lambda searches the
        // current tiles every time and created ends up pointing at a live one. The title is the
        // key because the test doesn't know the id given to the new task. The cast on nullptr
        // gives both returns the same type, which the lambda's deduced return type requires.
        QTRY_VERIFY((created = [this] {
            for (TaskTile *tile : tilesOf(m_page)) {
                if (tile->task().details.title == QStringLiteral("Collect the guest list"))
                    return tile;
            }
            return static_cast<TaskTile *>(nullptr);
        }()));
        QCOMPARE(created->task().event, event);
        QCOMPARE(created->task().details.priority, TaskPriority::high);
        QCOMPARE(created->task().status, TaskStatus::open);
        QVERIFY(created->task().details.dueAt);
        QCOMPARE(created->task().details.dueAt->time(), QTime(12, 0));
        // The tile shows what the page believes; the stored record shows that the event and
        // assignee were really sent and kept.
        const QJsonObject stored = storedTask(created->task().id);
        QCOMPARE(stored.value("event_id").toString(), event->id);
        QCOMPARE(stored.value("assignee_id").toString(), myStaffId);
    }

    // Ticking a task done from the list: the status endpoint with "done", the Mine tab reloads
    // without it, and the Done tab lists it ticked; unticking it there opens it again.
    void tickingATaskDone()
    {
        open(QStringLiteral("en"));
        // A task known from the Mine tab's list, opened as the operations member, so the toggle
        // acts on one of their own tasks.
        TaskTile *tile = tileWithId(m_page, QStringLiteral("tsk-supplier-invoices"));
        QVERIFY(tile);
        QVERIFY(!tile->checkBox()->isChecked());
        QCOMPARE(tile->checkBox()->accessibleName(), QStringLiteral("Mark “File the supplier invoices” done"));
        clickOn(tile->checkBox());
        // The tile leaves with the reload that follows the request, so once it is gone the count
        // and the stored status can be read. The old tile pointer must not be used after this
        // point; it is looked up again on the Done tab.
        QTRY_VERIFY(!idsOf(m_page).contains(QStringLiteral("tsk-supplier-invoices")));
        QCOMPARE(m_world->demo->backend->count("PATCH", QStringLiteral("/tasks/tsk-supplier-invoices/status")), 1);
        // The store keeps the status as a number: ticking turns it into 2, and unticking below
        // brings it back to 0.
        QCOMPARE(storedTask(QStringLiteral("tsk-supplier-invoices")).value("status").toInt(), 2);

        clickOn(m_page->tabBar()->tabAt(2));
        QTRY_VERIFY(tileWithId(m_page, QStringLiteral("tsk-supplier-invoices")));
        tile = tileWithId(m_page, QStringLiteral("tsk-supplier-invoices"));
        QVERIFY(tile->checkBox()->isChecked());
        clickOn(tile->checkBox());
        // Opening the task again takes it off the Done tab, which also signals that the second
        // request has been answered.
        QTRY_VERIFY(!tileWithId(m_page, QStringLiteral("tsk-supplier-invoices")));
        QCOMPARE(storedTask(QStringLiteral("tsk-supplier-invoices")).value("status").toInt(), 0);
    }

    // A refused toggle leaves the tile as it was and says why in a snack bar.
    void aRefusedToggleLeavesTheTile()
    {
        open(QStringLiteral("en"));
        // The failure is set up before the click so that the toggle's own request meets it. The
        // path is written with its {id} placeholder, not the id of the task clicked below.
        m_world->demo->backend->failNext("PATCH", QStringLiteral("/tasks/{id}/status"), demo::DemoFault::status(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("Down")));
        TaskTile *tile = tileWithId(m_page, QStringLiteral("tsk-fire-drill"));
        QVERIFY(tile);
        clickOn(tile->checkBox());
        // The snack bar shows that the refusal has come back. Checking the tile any earlier could
        // pass simply because nothing had happened yet.
        QTRY_VERIFY(AppSnackBar::shownOn(m_page));
        QVERIFY(tileWithId(m_page, QStringLiteral("tsk-fire-drill")));
        // The tile is looked up again in case the list rebuilt its rows. Screen and store must
        // agree: still unticked, and still status 0.
        QVERIFY(!tileWithId(m_page, QStringLiteral("tsk-fire-drill"))->checkBox()->isChecked());
        QCOMPARE(storedTask(QStringLiteral("tsk-fire-drill")).value("status").toInt(), 0);
    }

    // Editing a task whose assignee left the active team: the assignee stays chosen under their
    // name; a due date outside the picker's usual range widens the range. Saving with the status
    // moved sends the details, then the status.
    void editingKeepsWhatIsShown()
    {
        open(QStringLiteral("en"), true);
        // Only proves that the record exists, since the save below is sent to it. The form itself
        // is filled from the task built by hand, which carries the assignee's name and the distant
        // due date.
        QJsonObject chandelier = storedTask(QStringLiteral("tsk-chandelier-clean"));
        QVERIFY(!chandelier.isEmpty());
        Task task;
        task.id = QStringLiteral("tsk-chandelier-clean");
        task.details.title = QStringLiteral("Clean the Crystal Hall chandeliers");
        task.details.assigneeId = QStringLiteral("stf-palace-sami");
        task.details.venueId = QStringLiteral("ven-palace");
        // Counted from the current date so that it stays far ahead whenever the test runs: on 10
        // May 2026 it would be 10 May 2029 at 09:30.
        task.details.dueAt = QDateTime(QDate::currentDate().addYears(3), QTime(9, 30));
        task.status = TaskStatus::open;
        task.assigneeName = QStringLiteral("Sami Bakr");
        fireAndForget(showTaskForm(m_page, std::nullopt, task), "the task form");
        settle();
        TaskForm *form = openedForm();
        QVERIFY(form);
        QVERIFY(form->statusBar());
        // The unassigned choice and the kept assignee can account for two options by themselves,
        // so more than two means that the team's members have arrived.
        QTRY_VERIFY(form->assigneeOptions().size() > 2);
        // The assignee who is no longer among the active members is added at the end, and the
        // field shows the name carried by the task because the team list can't supply it.
        QCOMPARE(form->assigneeOptions().last(), QStringLiteral("stf-palace-sami"));
        QCOMPARE(form->assigneeField()->field()->currentText(), QStringLiteral("Sami Bakr"));
        QCOMPARE(form->dueDateField()->value(), task.details.dueAt->date());
        QCOMPARE(form->dueTimeField()->value(), LocalTime(9, 30));
        // Before any edit the form must give back exactly the due date it was handed; a date
        // pulled into a narrower range would be saved wrongly even if only the status were
        // changed.
        QCOMPARE(form->details().dueAt, task.details.dueAt);
        AppOverlayRoute *picker = form->dueDateField()->open();
        QVERIFY(picker);
        settle();
        auto *datePicker = qobject_cast<AppDatePicker *>(picker->content());
        QVERIFY(datePicker);
        // The calendar has to open on the distant date as its selection, which it could not do if
        // its range stopped short of it.
        QCOMPARE(datePicker->grid()->selected(), task.details.dueAt->date());
        // The picker is an overlay above the sheet, so it is closed before the sheet's own
        // controls are clicked.
        picker->dismiss();
        settle();

        // Moves the status one step, from 0 to the 1 expected in the store below.
        clickOn(form->statusBar()->tabAt(1));
        clickOn(form->submitButton());
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());
        const QJsonObject stored = storedTask(QStringLiteral("tsk-chandelier-clean"));
        QCOMPARE(stored.value("assignee_id").toString(), QStringLiteral("stf-palace-sami"));
        QCOMPARE(stored.value("status").toInt(), 1);
        // Details and status have separate endpoints, so one save makes two requests, each counted
        // once.
        QCOMPARE(m_world->demo->backend->count("PATCH", QStringLiteral("/tasks/tsk-chandelier-clean")), 1);
        QCOMPARE(m_world->demo->backend->count("PATCH", QStringLiteral("/tasks/tsk-chandelier-clean/status")), 1);
    }

    // The sheet's own rules: a blank title is refused under the field with nothing sent; a due
    // date added starts today at 12:00, and once removed and added again keeps the time chosen;
    // deleting asks first, and cancelling sends nothing.
    void theSheetsRules()
    {
        open(QStringLiteral("en"), true);
        QTRY_VERIFY(m_page->newButton()->isVisible());
        clickOn(m_page->newButton());
        TaskForm *form = openedForm();
        QVERIFY(form);
        // A new sheet puts the cursor in the title. An existing task doesn't, as checked further
        // down.
        QTRY_VERIFY(form->titleField()->lineEdit()->hasFocus());
        QTRY_COMPARE(form->assigneeField()->field()->currentText(), QStringLiteral("Unassigned"));
        // Three spaces rather than nothing: the field holds text, yet it must still count as
        // blank.
        typeText(form->titleField()->lineEdit(), QStringLiteral("   "));
        clickOn(form->submitButton());
        QTRY_COMPARE(form->titleField()->error(), QStringLiteral("This field is required."));
        QVERIFY(form->errorBanner()->isVisible());
        QCOMPARE(m_world->demo->backend->count("POST", QStringLiteral("/tasks")), 0);
        typeText(form->titleField()->lineEdit(), QStringLiteral("Call the florist"));
        // Typing clears the error at once, without another press of the submit button, so this is
        // compared without polling.
        QCOMPARE(form->titleField()->error(), QString());

        // Today is read from the app's clock provider, not from the system, so the expected date
        // follows the same clock if that provider is overridden.
        const QDate today = m_container->read(clockProvider)->today();
        clickOn(form->addDueButton());
        QCOMPARE(form->dueDateField()->value(), today);
        QCOMPARE(form->dueTimeField()->value(), LocalTime(12, 0));
        // The time goes from 12:00 to 17:45, is removed, and comes back as 17:45. In between,
        // details() has no due date at all, so the remembered time stays inside the form and is
        // never sent.
        form->chooseDueTime(LocalTime(17, 45));
        clickOn(form->removeDueButton());
        QVERIFY(form->addDueButton()->isVisible());
        QCOMPARE(form->details().dueAt, std::nullopt);
        clickOn(form->addDueButton());
        QCOMPARE(form->dueTimeField()->value(), LocalTime(17, 45));
        QCOMPARE(form->details().dueAt, QDateTime(today, QTime(17, 45)));
        form->cancelButton()->click();
        // The first sheet has to be gone before the second opens, because openedForm() takes the
        // topmost overlay and the checks below count exactly two.
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());

        Task task;
        // The id must be that of a seeded task, since the delete is carried out in the store; the
        // other fields only need to be enough for the sheet to open.
        task.id = QStringLiteral("tsk-parking-signs");
        task.details.title = QStringLiteral("Replace the parking signs");
        task.status = TaskStatus::open;
        fireAndForget(showTaskForm(m_page, std::nullopt, task), "the task form");
        settle();
        form = openedForm();
        QVERIFY(form && form->deleteControl() && form->deleteControl()->isVisible());
        QVERIFY(!form->titleField()->lineEdit()->hasFocus());
        clickOn(form->deleteControl());
        QList<AppOverlayRoute *> routes = AppOverlayRoute::openIn(m_window.get());
        // Two overlays: the sheet and the confirmation on top of it.
        QCOMPARE(routes.size(), 2);
        // Dismissing closes the confirmation without an answer, which must count as a no: no
        // request goes out, and the sheet underneath is still open and usable.
        routes.last()->dismiss();
        settle();
        QCOMPARE(m_world->demo->backend->count("DELETE", QStringLiteral("/tasks/tsk-parking-signs")), 0);
        QVERIFY(openedForm());
        clickOn(form->deleteControl());
        routes = AppOverlayRoute::openIn(m_window.get());
        QCOMPARE(routes.size(), 2);
        // Closes the confirmation with true as its result, as agreeing would, so the test doesn't
        // depend on the dialog's buttons. The sheet then closes as well once the task is deleted.
        routes.last()->close(std::any(true));
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());
        QCOMPARE(m_world->demo->backend->count("DELETE", QStringLiteral("/tasks/tsk-parking-signs")), 1);
        QVERIFY(storedTask(QStringLiteral("tsk-parking-signs")).isEmpty());
        QVERIFY(AppSnackBar::shownOn(m_page));
        QCOMPARE(AppSnackBar::shownOn(m_page)->message(), QStringLiteral("Task deleted."));
    }

    // The tile's rules without a server: an unknown status disables the checkbox and shows the
    // server's name in a neutral badge; a done task of high priority shows no arrows; a task with no
    // due time, event or assignee says "Unassigned" alone; the event's card never names the event.
    void theTileAndTheCard_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("unassigned");
        QTest::addColumn<QString>("due");
        QTest::newRow("English") << "en" << "Unassigned" << "Due ";
        QTest::newRow("Arabic") << "ar" << "غير مُسندة" << "مستحقة ";
    }
    void theTileAndTheCard()
    {
        QFETCH(QString, language);
        QFETCH(QString, unassigned);
        QFETCH(QString, due);
        // No sign-in and no page here: the tiles get tasks built by hand, and m_page stays null.
        // The container is still needed to make a window in the right language.
        m_world = std::make_unique<WidgetWorld>(language);
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_window = windowWith(*m_container, language, 560, 420);
        auto *column = new QVBoxLayout(m_window.get());

        Task blocked;
        blocked.id = QStringLiteral("tsk-a");
        blocked.details.title = QStringLiteral("Rehearse the entrance");
        // The status is unknown to the app, so the name that came with it is the only text the
        // badge can show.
        blocked.status = TaskStatus::unknown;
        blocked.statusName = QStringLiteral("Blocked");
        Task finished;
        finished.id = QStringLiteral("tsk-b");
        finished.details.title = QStringLiteral("Book the photographer");
        finished.details.priority = TaskPriority::high;
        // A fixed date in the past, together with high priority: the checks below prove that being
        // done outweighs both, with no badge and no arrows.
        finished.details.dueAt = QDateTime(QDate(2026, 3, 14), QTime(18, 0));
        finished.details.eventId = QStringLiteral("bkg-1");
        finished.event = TaskEventRef{QStringLiteral("BK-0001"), QStringLiteral("BK-0001"), QStringLiteral("Sara & Ali")};
        finished.assigneeName = QStringLiteral("Reem");
        finished.status = TaskStatus::done;
        auto *card = new TaskListCard({blocked, finished}, QStringLiteral("No tasks"), false);
        auto *empty = new TaskListCard({}, QStringLiteral("No tasks for this event"), false);
        // Adding the cards to the layout makes them children of the window, which deletes them.
        // The stretch takes up the spare height so the cards keep their natural size.
        column->addWidget(card);
        column->addWidget(empty);
        column->addStretch();
        settle();

        QCOMPARE(card->tiles().size(), 2);
        QVERIFY(!card->emptyText());
        TaskTile *first = card->tiles().first();
        QVERIFY(!first->checkBox()->isEnabled());
        QVERIFY(first->statusBadge());
        QCOMPARE(first->statusBadge()->label(), QStringLiteral("Blocked"));
        QCOMPARE(first->statusBadge()->tone(), AppTone::neutral);
        // Compared as a whole, so no stray separator or leftover due text may surround the word.
        QCOMPARE(first->subtitleRun().text(), unassigned);
        TaskTile *second = card->tiles().last();
        QVERIFY(second->checkBox()->isChecked());
        QVERIFY(second->titleRun().isStrikeOut());
        QVERIFY(!second->priorityIcon());
        QVERIFY(!second->statusBadge());
        // Only the start is compared, because the wording of the date that follows is not what
        // this test is about.
        QVERIFY(second->subtitleRun().text().startsWith(due));
        QVERIFY(!second->subtitleRun().text().contains(QStringLiteral("Sara & Ali")));
        // A Latin name in an Arabic line is isolated.
        QVERIFY(second->subtitleRun().text().endsWith(language == QLatin1String("ar") ? QStringLiteral("Reem\u2069")
                                                                                    : QStringLiteral("Reem")));
        // The same task in a tile built with true does name the event, so its absence from the
        // card comes from how the card shows tiles and not from missing data.
        QCOMPARE(TaskTile(finished, true).subtitleRun().text().contains(QStringLiteral("Sara & Ali")), true);
        // With no tasks the card shows its text in place of tiles; the filled card above has tiles
        // and no such text.
        QVERIFY(empty->emptyText());
        QCOMPARE(empty->emptyText()->text(), QStringLiteral("No tasks for this event"));
        QVERIFY(empty->tiles().isEmpty());
        QVERIFY(!savePngIn(QStringLiteral("tasks"), m_window.get(), QStringLiteral("task_card_") + language).isEmpty());
    }

private:
    // Declared in the order they depend on one another. C++ destroys members in reverse, so even
    // without cleanup() the window would go before the container and the container before the
    // world.
    std::unique_ptr<WidgetWorld> m_world;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    TasksPage *m_page = nullptr;
};

VELMORA_TEST_CLASS(TasksPagesTest)
#include "tasks_pages_test.moc"
