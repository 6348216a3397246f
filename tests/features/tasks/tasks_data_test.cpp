// Tasks below the views: the rules a task is checked by, the bodies and queries the mapper writes,
// the reader of a task object, the repository's endpoints through the program's request pipeline
// over a scripted server, the write controller (save, then the status) and an event's task pages.

#include "features/events/data/event_repository_impl.h"
#include "features/events/providers/event_providers.h"
#include "features/tasks/data/task_repository_impl.h"
#include "features/tasks/presentation/task_labels.h"
#include "features/tasks/presentation/task_state.h"
#include "features/tasks/providers/task_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/kit_localizations.h"
#include "network/data_exception.h"
#include "shared/state/revision.h"
#include "support/network/settle.h"
#include "support/network/settled_result.h"
#include "support/network/test_pipeline.h"
#include "support/network/hostile_answers.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace velmora;
using namespace velmora::test;

namespace {

using TaskReasons = QMap<QString, int>;

// A status or priority as the server writes it: a number the reader maps to an enum value, and a
// name that matters when a status number is one it does not know.
QJsonObject lookupOf(int id, const QString &name = QStringLiteral("Name"))
{
    return QJsonObject{{"id", id}, {"name", name}};
}

// A complete, valid task. Cases replace or remove a single key of it, so a changed outcome can be
// put down to that key. Its status 2 reads as done and its priority 2 as high, and several cases
// lean on both: changing them here changes what those cases prove.
QJsonObject taskJson(const QString &id = QStringLiteral("tsk-1"))
{
    return QJsonObject{
        {"id", id},
        {"title", "Confirm the florist"},
        {"notes", QJsonValue()},
        {"status", lookupOf(2, "Done")},
        {"priority", lookupOf(2, "High")},
        {"is_overdue", false},
        {"due_at", "2026-03-14T15:00:00Z"},
        {"assignee_id", "stf-1"},
        {"assignee_name", "Omar"},
        {"event_id", "bkg-1"},
        {"event_reference", "BK-0001"},
        {"event_title", "Sara & Ali"},
        {"event_date", "2026-03-20"},
        {"venue_id", "ven-palace"},
        {"created_by_name", QJsonValue()},
        {"created_at", "2026-03-01T09:00:00Z"},
        {"completed_at", QJsonValue()},
        {"completed_by_name", QJsonValue()},
    };
}

// The answer to a create, an update or a status change: one object under "task", where the list
// answers hold an array under "tasks".
QByteArray taskAnswer(const QJsonObject &task = taskJson())
{
    return envelope(QJsonObject{{"task", task}});
}

// A body that is not a JSON object comes back as an empty object, so a check on one of its values
// fails instead of crashing.
QJsonObject bodyOf(const HttpRequest &request)
{
    return QJsonDocument::fromJson(request.body.encode()).object();
}

// A key without a reason is turned into mismatch, which no row of the rules expects, so a missing
// reason shows up as a failed comparison and not as a read of an empty optional.
ValidationReason reasonOf(const ValidationFailurePtr &failure, const QString &key)
{
    return failure->reasonFor(key).value_or(ValidationReason::mismatch);
}

// Every field a body can carry is set. The title, the notes and the assignee id are padded with
// spaces on purpose: the expected body has them without padding, so the same value proves the
// trimming too.
TaskDetails fullDetails()
{
    TaskDetails details;
    details.title = QStringLiteral("  Confirm the florist  ");
    details.notes = QStringLiteral(" At the service door ");
    details.dueAt = QDateTime(QDate(2026, 3, 14), QTime(15, 0), QTimeZone::utc());
    details.priority = TaskPriority::high;
    details.assigneeId = QStringLiteral(" stf-1 ");
    details.eventId = QStringLiteral("bkg-1");
    details.venueId = QStringLiteral("ven-palace");
    return details;
}

} // namespace

// Qt Test runs init before and cleanup after every test function, and again for every data row, so
// each row gets its own scripted server, repository and container, and request counts start at
// zero.
class TasksDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The pipeline comes first because everything below is built on its api, and the token
        // pair is stored before any request can be made.
        m_net = std::make_unique<TestPipeline>();
        settle(m_net->tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        m_repository = std::make_shared<TaskRepositoryImpl>(std::make_shared<RestTaskRemoteDataSource>(m_net->pipeline->api()));
        const auto events = std::make_shared<EventRepositoryImpl>(
            std::make_shared<RestEventRemoteDataSource>(m_net->pipeline->api()), std::make_shared<OrganizationContext>());
        // Both repositories sit on the pipeline that m_repository uses, so a request made through
        // a provider and one made directly land in the same record on the transport.
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            taskRepositoryProvider.overrideWithValue(std::shared_ptr<TaskRepository>(m_repository)),
            eventRepositoryProvider.overrideWithValue(std::shared_ptr<EventRepository>(events))});
    }
    void cleanup()
    {
        // Checked after every case: a request that had no scripted answer fails the case here and
        // is named in the message, even when the case itself did not look for it.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // Taken down in the reverse of the order in init: the container holds the repositories,
        // and these hold the pipeline's api.
        m_container.reset();
        m_repository.reset();
        m_net.reset();
    }

    // Whatever value a hostile server puts in place of any of a task's, the repository gives the
    // tasks or a typed failure.
    void hostileTaskAnswer_data() { addHostileAnswerRows(taskJson()); }
    // Each row is a whole task with a hostile value in it, wrapped in page data that is right for
    // one task, so only the task can upset the reader. Either outcome passes; what fails is one
    // that is neither a list nor a typed failure.
    void hostileTaskAnswer()
    {
        QFETCH(QJsonObject, answer);
        m_net->transport->reply("GET", "/tasks", 200,
                                envelope(QJsonObject{{"tasks", QJsonArray{answer}}}, pageMetaJson(1, 1, 1)));
        QVERIFY(isTypedOutcome(settle(m_repository->listTasks(TaskFilter{}, PageRequest{1, 30}))));
    }

    // The task rules: one reason a field, the title trimmed for its checks, the notes counted as typed.
    void theRules_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<std::optional<QString>>("notes");
        // The alias is needed by QFETCH below: the comma in the map's type would split the macro's
        // arguments. Reasons are kept as int, hence the casts in the rows.
        QTest::addColumn<TaskReasons>("reasons");
        using R = ValidationReason;
        const QString longest(160, QLatin1Char('t'));
        QTest::newRow("spaces only") << QStringLiteral("   ") << std::optional<QString>()
                                     << TaskReasons{{"title", int(R::required)}};
        // 164 characters as typed but 160 once trimmed, so the title passes; the next row is one
        // character over and does not.
        QTest::newRow("160 and spaces") << (QStringLiteral("  ") + longest + QStringLiteral("  "))
                                        << std::optional<QString>() << TaskReasons{};
        QTest::newRow("161") << (longest + QLatin1Char('t')) << std::optional<QString>()
                             << TaskReasons{{"title", int(R::tooLong)}};
        QTest::newRow("notes of 2000") << QStringLiteral("Call") << std::optional<QString>(QString(2000, QLatin1Char('n')))
                                       << TaskReasons{};
        // 1999 letters and two spaces make 2001 characters. Trimming would bring the notes back
        // under the limit of 2000, so the failure shows that they are measured before it.
        QTest::newRow("notes of 2001, spaces counted")
            << QStringLiteral("Call") << std::optional<QString>(QString(1999, QLatin1Char('n')) + QStringLiteral("  "))
            << TaskReasons{{"notes", int(R::tooLong)}};
        // Two broken fields give two reasons at once: the check does not stop at the first one.
        QTest::newRow("both") << QString() << std::optional<QString>(QString(2001, QLatin1Char('n')))
                              << TaskReasons{{"title", int(R::required)}, {"notes", int(R::tooLong)}};
    }
    void theRules()
    {
        QFETCH(QString, title);
        QFETCH(std::optional<QString>, notes);
        QFETCH(TaskReasons, reasons);
        TaskDetails details;
        details.title = title;
        details.notes = notes;
        const ValidationFailurePtr failure = details.validate();
        // A null failure means the details passed, so it must go with an empty set of expected
        // reasons. After that comparison the early return keeps a null failure from being read.
        QCOMPARE(failure != nullptr, !reasons.isEmpty());
        if (!failure)
            return;
        // The loop looks only at the expected keys; comparing the sizes first is what catches a
        // reason given for a field that should have none.
        QCOMPARE(failure->reasons().size(), reasons.size());
        for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
            QCOMPARE(int(reasonOf(failure, it.key())), it.value());
    }

    // The bodies: trimmed texts, the due instant in UTC, "" for a cleared key on an update and
    // nothing on a create, no priority when it is unknown, never a status.
    void theBodies_data()
    {
        QTest::addColumn<TaskDetails>("details");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QJsonObject>("body");
        // Only the title is set. The priority 1 in the expected bodies therefore comes from the
        // default of TaskDetails and is sent on a create as well as on an update.
        TaskDetails bare;
        bare.title = QStringLiteral(" Call the band ");
        QTest::newRow("a bare create") << bare << false
                                       << QJsonObject{{"title", "Call the band"}, {"priority", 1}};
        // An update has to say which fields were emptied, so each unset one is written as "",
        // while a create simply leaves them out.
        QTest::newRow("a bare update") << bare << true
                                       << QJsonObject{{"title", "Call the band"}, {"priority", 1}, {"notes", ""},
                                                      {"due_at", ""}, {"assignee_id", ""}, {"event_id", ""},
                                                      {"venue_id", ""}};
        // Texts of spaces only count as unset: they are left out of a create and written as "" on
        // an update. An unknown priority differs from the other fields, as its key is missing from
        // both bodies and is not cleared on an update.
        TaskDetails blank = bare;
        blank.notes = QStringLiteral("   ");
        blank.assigneeId = QStringLiteral(" ");
        blank.priority = TaskPriority::unknown;
        QTest::newRow("blank texts, unknown priority, create") << blank << false << QJsonObject{{"title", "Call the band"}};
        QTest::newRow("blank texts, unknown priority, update")
            << blank << true
            << QJsonObject{{"title", "Call the band"}, {"notes", ""}, {"due_at", ""}, {"assignee_id", ""},
                           {"event_id", ""}, {"venue_id", ""}};
        // With every field set there is nothing to clear, so create and update share one expected
        // body.
        const QJsonObject full{{"title", "Confirm the florist"}, {"notes", "At the service door"},
                               {"due_at", "2026-03-14T15:00:00Z"}, {"priority", 2}, {"assignee_id", "stf-1"},
                               {"event_id", "bkg-1"}, {"venue_id", "ven-palace"}};
        QTest::newRow("everything, create") << fullDetails() << false << full;
        QTest::newRow("everything, update") << fullDetails() << true << full;
    }
    void theBodies()
    {
        QFETCH(TaskDetails, details);
        QFETCH(bool, update);
        QFETCH(QJsonObject, body);
        // The whole object is compared, so an extra key, such as a status, fails the row just as a
        // missing one does. The order of keys plays no part in a QJsonObject.
        QCOMPARE(TaskMapper().detailsToJson(details, update), body);
    }

    // The list's query: "me" for mine, the statuses in the list's own order, nothing empty.
    void theQuery_data()
    {
        QTest::addColumn<TaskFilter>("filter");
        QTest::addColumn<QueryItems>("query");
        // Both ways of choosing an assignee are set, and mine wins: the query says "me" and
        // "stf-9" appears nowhere. An empty set of statuses adds no status item, which stands for
        // every status.
        TaskFilter mine;
        mine.mine = true;
        mine.assigneeId = QStringLiteral("stf-9");
        QTest::newRow("mine, every status") << mine << QueryItems{{"assignee_id", "me"}, {"page", "1"}, {"per_page", "30"}};
        // Done is 2 and open is 0. Given in that order they are sent as "2,0"; sorting them would
        // give "0,2" and fail the row.
        TaskFilter ordered;
        ordered.statuses = {TaskStatus::done, TaskStatus::open};
        ordered.search = QStringLiteral("band");
        ordered.venueId = QStringLiteral("ven-palace");
        QTest::newRow("set order kept") << ordered
                                        << QueryItems{{"venue_id", "ven-palace"}, {"status", "2,0"}, {"search", "band"},
                                                      {"page", "1"}, {"per_page", "30"}};
        // The open tab covers two statuses, open and in progress, so its filter is sent as "0,1".
        QTest::newRow("a tab") << taskTabFilter(TaskTab::open, QString())
                               << QueryItems{{"status", "0,1"}, {"page", "1"}, {"per_page", "30"}};
        QTest::newRow("an event") << eventTaskFilter(QStringLiteral("bkg 1"))
                                  << QueryItems{{"event_id", "bkg 1"}, {"page", "1"}, {"per_page", "30"}};
    }
    void theQuery()
    {
        QFETCH(TaskFilter, filter);
        QFETCH(QueryItems, query);
        // An empty list with no pages is a good answer, so the case can look at the query without
        // building any task.
        m_net->transport->reply("GET", "/tasks", 200, envelope(QJsonObject{{"tasks", QJsonArray{}}}, pageMetaJson(1, 0, 0)));
        const auto result = settle(m_repository->listTasks(filter, PageRequest{1, 30}));
        QVERIFY(result.ok() && result.value->isOk());
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/tasks").first()), query);
    }

    // A status without a wire number is never sent: the body and the query refuse it by name.
    void anUnknownStatusIsNeverSent()
    {
        // The mapper itself throws here. Without QFAIL after the call, a mapper that returned
        // normally would slip past the catch unnoticed.
        try {
            TaskMapper().statusToJson(TaskStatus::unknown);
            QFAIL("wrote an unknown status");
        } catch (const ContractException &error) {
            QVERIFY(error.message().contains(QStringLiteral("TaskStatus")));
        }
        TaskFilter filter;
        filter.statuses = {TaskStatus::unknown};
        // Through the repository the same refusal arrives as an error result and not as an
        // exception, and it is raised while the query is built, so nothing reaches the transport.
        const auto result = settle(m_repository->listTasks(filter, PageRequest{1, 30}));
        QVERIFY(result.ok() && result.value->isErr());
        QCOMPARE(m_net->transport->requests().size(), 0);
    }

    // A task as read: every field, the due instant in local time, the event; an unknown status keeps
    // the server's name; an event without its title fails the whole list.
    void readingTasks()
    {
        // Numbers 7 and 9 have no enum value of their own. Only the event id is set to null; the
        // event's reference and title stay in the object, which shows that the id alone decides
        // whether a task has an event.
        QJsonObject unknown = taskJson(QStringLiteral("tsk-2"));
        unknown.insert("status", lookupOf(7, "Blocked"));
        unknown.insert("priority", lookupOf(9, "Urgent"));
        unknown.insert("event_id", QJsonValue());
        m_net->transport->reply("GET", "/tasks", 200,
                                envelope(QJsonObject{{"tasks", QJsonArray{taskJson(), unknown}}}, pageMetaJson(1, 2, 1)));
        const Paged<Task> page = valueOf(m_repository->listTasks(TaskFilter{}, PageRequest{1, 30}));
        QCOMPARE(page.meta, (PageMeta{1, 2, 1}));
        QCOMPARE(page.items.size(), 2);
        const Task &task = page.items.first();
        QCOMPARE(task.id, QStringLiteral("tsk-1"));
        QCOMPARE(task.status, TaskStatus::done);
        // The server's name is kept only for a status that could not be mapped; for a known one it
        // stays empty, so that the label comes from the app's own texts.
        QCOMPARE(task.statusName, std::nullopt);
        QCOMPARE(task.details.priority, TaskPriority::high);
        // QDateTime compares instants, so this holds whatever the machine's time zone is. It
        // cannot tell local time from UTC, which is why the time spec is checked separately.
        QCOMPARE(*task.details.dueAt, QDateTime(QDate(2026, 3, 14), QTime(15, 0), QTimeZone::utc()));
        QCOMPARE(task.details.dueAt->timeSpec(), Qt::LocalTime);
        QCOMPARE(task.details.eventId, QStringLiteral("bkg-1"));
        QCOMPARE(task.event, (TaskEventRef{"bkg-1", "BK-0001", "Sara & Ali"}));
        QCOMPARE(task.assigneeName, QStringLiteral("Omar"));
        QCOMPARE(task.details.venueId, QStringLiteral("ven-palace"));
        const Task &odd = page.items.last();
        QCOMPARE(odd.status, TaskStatus::unknown);
        QCOMPARE(odd.statusName, QStringLiteral("Blocked"));
        QCOMPARE(odd.details.priority, TaskPriority::unknown);
        QCOMPARE(odd.event, std::nullopt);
        QCOMPARE(odd.details.eventId, std::nullopt);

        // Here the event id is still present, so the task claims an event whose title is missing.
        // That breaks the contract with the server, unlike the null id above, which means no
        // event.
        QJsonObject untitled = taskJson();
        untitled.remove("event_title");
        m_net->transport->reply("GET", "/tasks", 200,
                                envelope(QJsonObject{{"tasks", QJsonArray{untitled}}}, pageMetaJson(1, 1, 1)));
        const FailurePtr failure = failureOf(m_repository->listTasks(TaskFilter{}, PageRequest{1, 30}));
        QCOMPARE(failure->kind(), FailureKind::unknown);
        const auto *contract = failure->as<UnknownFailure>();
        // The broken key is named in the cause and not in the failure's kind, so the cause is
        // checked for null before its message is read.
        QVERIFY(contract && contract->cause());
        QVERIFY2(contract->cause()->message().contains(QStringLiteral("event_title")),
                 qPrintable(contract->cause()->message()));
    }

    // The writes' paths, ids as one segment, the bodies; a blank title sends nothing.
    void theWrites()
    {
        // SaveTask validates before it calls the repository, so the refusal comes back without a
        // request. No answer is scripted yet at this point.
        TaskDetails blank;
        blank.title = QStringLiteral("   ");
        const FailurePtr refused = failureOf(SaveTask(m_repository).call(blank));
        QCOMPARE(refused->kind(), FailureKind::validation);
        QCOMPARE(m_net->transport->requests().size(), 0);

        m_net->transport->reply("POST", "/tasks", 201, taskAnswer());
        // The id "tsk/1" holds a slash. It has to be sent as %2F, or it would split into two path
        // segments and miss the scripted paths.
        m_net->transport->reply("PATCH", "/tasks/tsk%2F1", 200, taskAnswer());
        m_net->transport->reply("PATCH", "/tasks/tsk%2F1/status", 200, taskAnswer());
        m_net->transport->reply("DELETE", "/tasks/tsk%2F1", 200, envelope());
        QCOMPARE(valueOf(SaveTask(m_repository).call(fullDetails())).id, QStringLiteral("tsk-1"));
        QCOMPARE(bodyOf(m_net->transport->requests("POST", "/tasks").first()).value("title"), "Confirm the florist");
        // The same call with an id becomes a PATCH; without one, as above, it is a POST.
        valueOf(SaveTask(m_repository).call(fullDetails(), QStringLiteral("tsk/1")));
        valueOf(m_repository->setStatus(QStringLiteral("tsk/1"), TaskStatus::open));
        QCOMPARE(bodyOf(m_net->transport->requests("PATCH", "/tasks/tsk%2F1/status").first()), (QJsonObject{{"status", 0}}));
        valueOf(m_repository->deleteTask(QStringLiteral("tsk/1")));
        // One request each for the create, the update, the status change and the delete; the
        // refused save adds none.
        QCOMPARE(m_net->transport->requests().size(), 4);
    }

    // Saving an edited task sends the details and then, only when it changed, the status; each
    // success bumps the operations revision; a write while another runs is not run.
    void theActionsSaveThenSetTheStatus_data()
    {
        // The save's scripted answer has the task as done, and that is the status the wanted one
        // is measured against: open differs and costs one more request, done does not, and an
        // empty optional leaves the status alone.
        QTest::addColumn<std::optional<TaskStatus>>("status");
        QTest::addColumn<int>("statusRequests");
        QTest::addColumn<TaskStatus>("result");
        QTest::newRow("done to To do") << std::optional<TaskStatus>(TaskStatus::open) << 1 << TaskStatus::open;
        QTest::newRow("unchanged") << std::optional<TaskStatus>(TaskStatus::done) << 0 << TaskStatus::done;
        QTest::newRow("no status (a new task or an unknown one)") << std::optional<TaskStatus>() << 0 << TaskStatus::done;
    }
    void theActionsSaveThenSetTheStatus()
    {
        QFETCH(std::optional<TaskStatus>, status);
        QFETCH(int, statusRequests);
        QFETCH(TaskStatus, result);
        QJsonObject reopened = taskJson();
        reopened.insert("status", lookupOf(0, "To do"));
        // The answer is held back so that the save is still waiting when the second write is
        // tried. Answered at once, it could already be over and the overlap would not be tested.
        AnswerGate gate = m_net->transport->replyLater("PATCH", "/tasks/tsk-1", 200, taskAnswer());
        m_net->transport->reply("PATCH", "/tasks/tsk-1/status", 200, taskAnswer(reopened));
        const ProviderSubscription held = m_container->listen(taskActionsProvider, [](const SubmitState &) {});
        TaskActions &actions = m_container->read(taskActionsProvider.notifier());
        // A QCoro task starts running when it is called, so the save is under way from this line
        // on, before anything awaits it.
        QCoro::Task<Outcome<Task>> saving = actions.save(fullDetails(), QStringLiteral("tsk-1"), status);
        // The empty task is enough, because the call is turned away before it is used. The outcome
        // says that it did not run, which is neither a success nor a failure.
        const auto ignored = settle(actions.setStatus(Task{}, TaskStatus::done));
        QVERIFY(ignored.ok() && !ignored.value->ran());
        gate.release();
        const auto saved = settle(std::move(saving));
        QVERIFY(saved.ok() && saved.value->isOk());
        // When the status was changed, the result is the task from the second answer, so the
        // caller sees open and not the done of the first one.
        QCOMPARE(saved.value->value().status, result);
        QCOMPARE(m_net->transport->count("PATCH", "/tasks/tsk-1"), 1);
        QCOMPARE(m_net->transport->count("PATCH", "/tasks/tsk-1/status"), statusRequests);
        if (statusRequests)
            QCOMPARE(bodyOf(m_net->transport->requests("PATCH", "/tasks/tsk-1/status").first()), (QJsonObject{{"status", 0}}));
        // The details never carry the status, not even when it changes: it travels only through
        // its own path.
        QVERIFY(!bodyOf(m_net->transport->requests("PATCH", "/tasks/tsk-1").first()).contains("status"));
        // The revision goes up by one for the whole save, even in the row that sends two requests,
        // and the write that was turned away adds nothing.
        QCOMPARE(m_container->read(operationsRevisionProvider), 1);
        if (!statusRequests)
            QCOMPARE(m_net->transport->pending(), 1); // the status answer was never asked for
        while (m_net->transport->pending() > 0) // leave no answer for the next case
            valueOf(m_repository->setStatus(QStringLiteral("tsk-1"), TaskStatus::open));
    }

    // A failed status change after a stored save is the save's failure, and bumps nothing.
    void aFailedStatusChangeIsTheSavesFailure()
    {
        // The details are stored and only the status is refused with 409, so the save ends
        // halfway.
        m_net->transport->reply("PATCH", "/tasks/tsk-1", 200, taskAnswer());
        m_net->transport->reply("PATCH", "/tasks/tsk-1/status", 409, errorBody(QStringLiteral("CONFLICT"), QStringLiteral("No")));
        const ProviderSubscription held = m_container->listen(taskActionsProvider, [](const SubmitState &) {});
        const auto saved = settle(m_container->read(taskActionsProvider.notifier())
                                      .save(fullDetails(), QStringLiteral("tsk-1"), TaskStatus::open));
        QVERIFY(saved.ok() && saved.value->isErr());
        // The failure is also kept in the controller's state, where a view that listens can find
        // it, and not only in the returned outcome.
        QVERIFY(m_container->read(taskActionsProvider).failure);
        QCOMPARE(m_container->read(operationsRevisionProvider), 0);
    }

    // An event's tasks: every page of 100, every status, in order; 250 tasks take three requests.
    void anEventsTasksReadEveryPage()
    {
        // Answers for one path are used up in the order they are scripted. The pages hold the ids
        // 0 to 99, 100 to 199 and 200 to 249; the min cuts the last page at 50 tasks.
        for (int page = 1; page <= 3; ++page) {
            QJsonArray items;
            for (int i = (page - 1) * 100; i < std::min(250, page * 100); ++i)
                items.append(taskJson(QStringLiteral("tsk-%1").arg(i)));
            m_net->transport->reply("GET", "/tasks", 200,
                                    envelope(QJsonObject{{"tasks", items}}, pageMetaJson(page, 250, 3, 100)));
        }
        // The provider is made for one event id and kept in a variable, so that the listening and
        // the reads below use the same one.
        const auto tasks = eventTasksProvider(QStringLiteral("bkg-1"));
        const ProviderSubscription held = m_container->listen(tasks, [](const AsyncValue<QList<Task>> &) {});
        // The pages load asynchronously; QTRY_VERIFY keeps the event loop turning until the value
        // is there or its time runs out.
        QTRY_VERIFY(m_container->read(tasks).hasValue());
        const QList<Task> all = m_container->read(tasks).value();
        QCOMPARE(all.size(), 250);
        // The last id at the end of the list shows that the pages were joined in order, which the
        // count alone would not.
        QCOMPARE(all.last().id, QStringLiteral("tsk-249"));
        const QList<HttpRequest> requests = m_net->transport->requests("GET", "/tasks");
        QCOMPARE(requests.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(ownQuery(requests.at(i)),
                     (QueryItems{{"event_id", "bkg-1"}, {"page", QString::number(i + 1)}, {"per_page", "100"}}));
    }

    // The events a task may be tied to: upcoming and live ones, every page of 100; a failure is the
    // provider's error.
    void theEventOptions()
    {
        m_net->transport->reply("GET", "/events", 200, envelope(QJsonObject{{"events", QJsonArray{}}}, pageMetaJson(1, 0, 0, 100)));
        const ProviderSubscription held = m_container->listen(taskEventOptionsProvider, [](const auto &) {});
        QTRY_VERIFY(m_container->read(taskEventOptionsProvider).hasValue());
        // Having no events is a value, an empty list, and not an error.
        QVERIFY(m_container->read(taskEventOptionsProvider).value().isEmpty());
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/events").first()),
                 (QueryItems{{"stage", "0,1"}, {"page", "1"}, {"per_page", "100"}}));

        // The failing answer is scripted before the bump, because the bump is what makes the
        // provider read the events again.
        m_net->transport->reply("GET", "/events", 500, errorBody(QStringLiteral("SERVER_ERROR")));
        m_container->read(operationsRevisionProvider.notifier()).bump();
        QTRY_VERIFY(m_container->read(taskEventOptionsProvider).hasError());
    }

    // The labels of statuses, priorities and tabs in both languages; unknown values by the server's name.
    void theLabels_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("labels");
        // The labels stand in the order in which theLabels builds its list: four statuses, three
        // priorities and a tab. A new label has to go to the same place in both rows and in that
        // list.
        QTest::newRow("English") << "en"
                                 << QStringList{"To do", "In progress", "Done", "Blocked", "Unknown", "Low", "High", "Mine"};
        QTest::newRow("Arabic") << "ar"
                                << QStringList{"للتنفيذ", "قيد التنفيذ", "منجزة", "Blocked", "غير معروف", "منخفضة", "عالية",
                                               "مهامي"};
    }
    void theLabels()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, labels);
        const AppLocalizations &texts = lookupAppLocalizations(QLocale(language));
        const VelmoraKitLocalizations &kit = lookupVelmoraKitLocalizations(QLocale(language));
        // The unknown status has a server name, padded with spaces, and is shown trimmed and
        // untranslated, so "Blocked" appears in the Arabic row as well. The unknown priority has
        // no name to show and gets a translated word.
        const QStringList shown{TaskLabels::taskStatus(texts, kit, TaskStatus::open),
                                TaskLabels::taskStatus(texts, kit, TaskStatus::inProgress),
                                TaskLabels::taskStatus(texts, kit, TaskStatus::done),
                                TaskLabels::taskStatus(texts, kit, TaskStatus::unknown, QStringLiteral(" Blocked ")),
                                TaskLabels::taskPriority(texts, kit, TaskPriority::unknown),
                                TaskLabels::taskPriority(texts, kit, TaskPriority::low),
                                TaskLabels::taskPriority(texts, kit, TaskPriority::high),
                                TaskLabels::tab(texts, TaskTab::mine)};
        QCOMPARE(shown, labels);
    }

private:
    // Members are destroyed in reverse order of declaration, so this order also lets the container
    // go first and the pipeline last when cleanup did not reset them.
    std::unique_ptr<TestPipeline> m_net;
    std::shared_ptr<TaskRepositoryImpl> m_repository;
    std::unique_ptr<ProviderContainer> m_container;
};

// The class is declared in a .cpp file, so the code moc generates for its slots has to be included
// here, after the class.
VELMORA_TEST_CLASS(TasksDataTest)
#include "tasks_data_test.moc"
