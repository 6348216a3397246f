// The event repository and use cases over the program's request pipeline and a scripted server:
// the venue's zone for every time read and written, the extra read of an event before its first
// timed write, the venue memory of one session, the list query, the bodies, and the checks and
// the sort of the run sheet before any request.

#include "event_samples.h"
#include "features/events/data/event_repository_impl.h"
#include "features/events/domain/event_use_cases.h"
#include "network/network_test_support.h"
#include "support/network/settled_result.h"
#include "support/network/test_pipeline.h"
#include "support/network/hostile_answers.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Wraps the event under the "event" key inside the common envelope. With no argument it is the
// untouched sample; tests that need a variant edit a copy of eventJson() and pass that in.
QByteArray eventAnswer(const QJsonObject &event = eventJson())
{
    return envelope(QJsonObject{{"event", event}});
}

// Dereferences the parsed body without a check, so it is only for requests that were sent with a
// JSON body, not for a plain GET.
QJsonObject sentBody(const HttpRequest &request)
{
    return request.body.json()->toObject();
}

// One fixed crew line where only the notes vary, since absent, blank and null notes are told apart
// below. The call at 19:00 is a wall clock without a zone: it goes out as 16:00 UTC for a venue in
// Riyadh and as 15:00 UTC when the Dubai zone applies.
CrewInput crew(std::optional<QString> notes)
{
    return CrewInput{QStringLiteral("stf-7"), QStringLiteral("2"), WallClock::of(2026, 5, 1, 19, 0), std::move(notes)};
}

} // namespace

// Each test scripts the replies it expects, calls the repository or the use case, then checks both
// the value that came back and the requests the transport recorded. Qt Test runs init and cleanup
// around every test function and every data row, so neither replies nor remembered venues carry
// over from one to the next.
class EventRepositoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        // The pipeline trades the stored refresh token for an access token over this path, so the
        // recorded requests can hold a refresh that no test asked for. Tests that look at the
        // whole request list have to allow for it.
        m_net->transport->reply("POST", "/auth/refresh", 200, tokensBody("access", "refresh2"), {}, -1);
        m_net->storeRefreshToken(QStringLiteral("refresh"));
        m_context = std::make_shared<OrganizationContext>();
        // The organization in Dubai (UTC+4), the seaside venue in Riyadh (UTC+3): a time read or
        // written in the wrong one of the two is an hour off.
        m_context->setTimeZone(QStringLiteral("Asia/Dubai"));
        // Called for its effect on the context, which learns the zone of ven-seaside. No test
        // registers ven-new, and that is what makes it the venue without a known zone.
        m_context->venueZone(QStringLiteral("ven-seaside"), QStringLiteral("Asia/Riyadh"));
        m_repository = std::make_shared<EventRepositoryImpl>(
            std::make_shared<RestEventRemoteDataSource>(m_net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        // A request that no reply was scripted for fails the test here, even if the test itself
        // never looked at it. An extra read of an event therefore shows up in tests that script
        // fewer GETs than were sent.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The repository goes before the pipeline because its data source was built on the
        // pipeline's api.
        m_repository.reset();
        m_net.reset();
    }

    // Whatever value a hostile server puts in place of any of an event's, the repository gives
    // the event or a typed failure.
    void hostileEventAnswer_data() { addHostileAnswerRows(eventJson()); }
    void hostileEventAnswer()
    {
        // QFETCH finds the column by its name at run time, so this name has to match the one
        // addHostileAnswerRows declares.
        QFETCH(QJsonObject, answer);
        m_net->transport->reply("GET", "/events/bkg-1", 200, eventAnswer(answer));
        QVERIFY(isTypedOutcome(settle(m_repository->getEvent(QStringLiteral("bkg-1")))));
    }

    // An event 20:00–03:00 planned 18:00–04:00 on the venue's clock, three hours ahead of UTC.
    void readsEveryTimeInTheVenueZone()
    {
        m_net->transport->reply("GET", "/events/bkg-1", 200, eventAnswer());

        const EventDetails event = valueOf(m_repository->getEvent(QStringLiteral("bkg-1")));

        QCOMPARE(event.id(), QStringLiteral("bkg-1"));
        // The range ends at 03:00, before its start at 20:00, so it runs past midnight; the window
        // still carries the single date on which it starts.
        QCOMPARE(event.summary.window,
                 (EventWindow{QDate(2026, 5, 1), DailyTimeRange{LocalTime(20, 0), LocalTime(3, 0)}}));
        // In UTC this plan is 15:00 to 01:00. Read in the organization's zone it would start at
        // 19:00, which is the value the test of the unknown venue expects.
        QCOMPARE(event.plan, (WallClockSpan{WallClock::of(2026, 5, 1, 18, 0), WallClock::of(2026, 5, 2, 4, 0)}));
        // The conversion can change the date as well as the hour: 01:00 on 2 May in Riyadh is
        // 22:00 UTC on 1 May.
        QCOMPARE(event.runSheet.first().scheduledAt, WallClock::of(2026, 5, 2, 1, 0));
        QCOMPARE(event.crew.first().callAt, WallClock::of(2026, 5, 1, 18, 30));
        // Instants stay instants.
        QCOMPARE(event.checklist.first().doneAt, QDateTime(QDate(2026, 4, 28), QTime(9, 0), Qt::UTC));
        // Turned into venue time this would be 00:00 on 2 May, so a conversion by mistake would
        // change both the hour and the day.
        QCOMPARE(event.stockUsed.first().recordedAt, QDateTime(QDate(2026, 5, 1), QTime(21, 0), Qt::UTC));
        QCOMPARE(event.summary.guests, 220);
        QCOMPARE(event.summary.eventTypeName, QStringLiteral("Wedding"));
        QCOMPARE(event.summary.couple.groomName, QStringLiteral("Fahad"));
        QCOMPARE(event.summary.readiness, (Readiness{1, 2, 1, 3}));
        QCOMPARE(event.summary.stage, EventStage::upcoming);
        // A stage the app knows leaves stageName unset. The server's wording is kept when the
        // stage maps to unknown, as with "Postponed" in the next test.
        QVERIFY(!event.summary.stageName);
        // An unrecognized phase does not fail the read: it becomes unknown and keeps the server's
        // name, so there is still something to show.
        QCOMPARE(event.checklist.first().phase, ChecklistPhase::unknown);
        QCOMPARE(event.checklist.first().phaseName, QStringLiteral("Week before"));
        QCOMPARE(event.crew.first().warnings, QSet<CrewWarning>{CrewWarning::offSchedule});
        // The position's id is text in the domain but a number on the wire; the crew bodies
        // further down check the way back.
        QCOMPARE(event.crew.first().position, (Lookup{QStringLiteral("0"), QStringLiteral("Manager")}));
        QCOMPARE(event.equipment.first().state, ResourceState::reserved);
        QCOMPARE(event.stockUsed.first().quantity, 2.5);
        QCOMPARE(event.stockUsed.first().unitName, QStringLiteral("Box"));
        QCOMPARE(event.allowedActions, (QSet<EventAction>{EventAction::manageCrew, EventAction::editNotes}));
        // A successful read also records the event's venue, which later timed writes use to pick
        // the zone.
        QCOMPARE(m_repository->rememberedVenue(QStringLiteral("bkg-1")), QStringLiteral("ven-seaside"));
    }

    void unknownStageOffersNothing()
    {
        QJsonObject answer = eventJson();
        // Stage number 8 has no counterpart in EventStage, so it has to become unknown instead of
        // failing the event.
        answer["stage"] = eventLookup(8, "Postponed");
        m_net->transport->reply("GET", "/events/bkg-1", 200, eventAnswer(answer));

        const EventDetails event = valueOf(m_repository->getEvent(QStringLiteral("bkg-1")));

        QCOMPARE(event.summary.stage, EventStage::unknown);
        QCOMPARE(event.summary.stageName, QStringLiteral("Postponed"));
        // The answer still lists its actions, manageCrew among them, so the refusal on the next
        // line comes from can() weighing the stage and not from an empty set.
        QVERIFY(!event.allowedActions.isEmpty());
        QVERIFY(!event.can(EventAction::manageCrew));
    }

    // A venue without a known zone is read and written in the organization's zone.
    void unknownVenueUsesTheOrganizationZone()
    {
        QJsonObject answer = eventJson();
        answer["venue_id"] = "ven-new";
        m_net->transport->reply("GET", "/events/bkg-1", 200, eventAnswer(answer));
        m_net->transport->reply("POST", "/events/bkg-1/crew", 200, eventAnswer(answer));

        const EventDetails event = valueOf(m_repository->getEvent(QStringLiteral("bkg-1")));
        // The same plan start, 15:00 UTC, is 18:00 in Riyadh and 19:00 in Dubai.
        QCOMPARE(event.plan.start, WallClock::of(2026, 5, 1, 19, 0));
        // The read above already remembered ven-new as the venue, so this write goes straight to
        // its POST and the single scripted GET is enough.
        valueOf(m_repository->assignCrew(QStringLiteral("bkg-1"), crew(std::nullopt)));

        const QJsonObject sent = sentBody(m_net->transport->requests("POST", "/events/bkg-1/crew").first());
        // 19:00 in Dubai less four hours. An answer of 16:00 would mean that the write had used
        // Riyadh while the read used Dubai.
        QCOMPARE(sent["call_at"].toString(), QStringLiteral("2026-05-01T15:00:00Z"));
    }

    // The first timed write on an event never read reads it first for its venue; the next needs
    // no extra read.
    void firstWriteReadsTheEventFirst()
    {
        m_net->transport->reply("GET", "/events/bkg-1", 200, eventAnswer());
        m_net->transport->reply("PATCH", "/events/bkg-1/run-sheet", 200, eventAnswer(), {}, 2);
        // The first entry covers the cleaning of texts: the title loses its outer spaces, blank
        // notes become null and so does an empty owner. The second has notes to trim and an owner
        // that must survive.
        const QList<RunSheetEntry> entries{
            RunSheetEntry{WallClock::of(2026, 5, 2, 1, 0), QStringLiteral("  Cake  "), QStringLiteral("  "), {}},
            RunSheetEntry{WallClock::of(2026, 5, 2, 2, 0), QStringLiteral("Farewell"), QStringLiteral(" band "),
                          QStringLiteral("stf-1")}};

        // The same call twice: the first has to look up the venue, the second finds it remembered.
        valueOf(m_repository->updateRunSheet(QStringLiteral("bkg-1"), entries));
        valueOf(m_repository->updateRunSheet(QStringLiteral("bkg-1"), entries));

        QStringList order;
        for (const HttpRequest &request : m_net->transport->requests())
            order.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
        // The token refresh belongs to the pipeline and not to the repository, so it is taken out
        // before the order is compared.
        order.removeAll(QStringLiteral("POST /auth/refresh"));
        QCOMPARE(order, (QStringList{"GET /events/bkg-1", "PATCH /events/bkg-1/run-sheet",
                                     "PATCH /events/bkg-1/run-sheet"}));
        const QJsonArray items = sentBody(m_net->transport->requests("PATCH", "/events/bkg-1/run-sheet").first())["items"]
                                     .toArray();
        // 01:00 on 2 May in Riyadh is sent as 22:00 UTC on 1 May. Empty notes and owner travel as
        // explicit nulls; the keys are not left out.
        QCOMPARE(items.at(0).toObject(),
                 (QJsonObject{{"scheduled_at", "2026-05-01T22:00:00Z"}, {"title", "Cake"}, {"notes", QJsonValue()},
                              {"owner_staff_id", QJsonValue()}}));
        QCOMPARE(items.at(1).toObject(),
                 (QJsonObject{{"scheduled_at", "2026-05-01T23:00:00Z"}, {"title", "Farewell"}, {"notes", "band"},
                              {"owner_staff_id", "stf-1"}}));
    }

    // When the read for the venue fails, its failure becomes the result of the write. Without the
    // venue the zone is not known, and a PATCH sent anyway could carry a wrong time.
    void failedReadStopsTheWrite()
    {
        m_net->transport->reply("GET", "/events/bkg-1", 404, errorBody(QStringLiteral("NOT_FOUND")));

        const FailurePtr failure = failureOf(m_repository->updateCrew(QStringLiteral("bkg-1"), crew(std::nullopt)));

        QCOMPARE(failure->kind(), FailureKind::notFound);
        QCOMPARE(m_net->transport->count("PATCH", "/events/bkg-1/crew/stf-7"), 0);
    }

    // The memory is one session's: after a sign-out the next write reads the event again.
    void signOutForgetsTheVenues()
    {
        // Two reads are scripted: the explicit one below and the one the write has to make after
        // the sign-out.
        m_net->transport->reply("GET", "/events/bkg-1", 200, eventAnswer(), {}, 2);
        m_net->transport->reply("POST", "/events/bkg-1/crew", 200, eventAnswer());
        valueOf(m_repository->getEvent(QStringLiteral("bkg-1")));

        // The repository holds this same context object, so clearing it here is enough to empty
        // the repository's memory of venues.
        m_context->clear();
        QVERIFY(!m_repository->rememberedVenue(QStringLiteral("bkg-1")));
        m_context->venueZone(QStringLiteral("ven-seaside"), QStringLiteral("Asia/Riyadh"));
        valueOf(m_repository->assignCrew(QStringLiteral("bkg-1"), crew(std::nullopt)));

        QCOMPARE(m_net->transport->count("GET", "/events/bkg-1"), 2);
    }

    // An answer of the wrong shape fails the whole call and leaves the memory as it was.
    void brokenAnswerChangesNothing_data()
    {
        // Each row names one list of the event and a single broken element to put in it;
        // everything else in the answer stays valid, so the failure can only come from that
        // element.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QJsonValue>("element");
        QJsonObject crewLine = eventJson()["crew"].toArray().first().toObject();
        crewLine["position"] = QJsonObject{{"id", 2}};
        QTest::newRow("a position without its name") << "crew" << QJsonValue(crewLine);
        QJsonObject checklistLine = eventJson()["checklist"].toArray().first().toObject();
        checklistLine["is_done"] = "yes";
        QTest::newRow("a tick that is no boolean") << "checklist" << QJsonValue(checklistLine);
        QTest::newRow("a run sheet of texts") << "run_sheet" << QJsonValue("19:00 Zaffa");
    }
    void brokenAnswerChangesNothing()
    {
        QFETCH(QString, list);
        QFETCH(QJsonValue, element);
        QJsonObject answer = eventJson();
        answer[list] = QJsonArray{element};
        m_net->transport->reply("GET", "/events/bkg-1", 200, eventAnswer(answer));

        const FailurePtr failure = failureOf(m_repository->getEvent(QStringLiteral("bkg-1")));

        QCOMPARE(failure->kind(), FailureKind::unknown);
        // The venue id in this answer is itself valid, so the venue may be remembered only after
        // the whole event has been decoded.
        QVERIFY(!m_repository->rememberedVenue(QStringLiteral("bkg-1")));
    }

    // A missing "warnings" key is read as an empty set, unlike the broken elements above, which
    // fail the call.
    void crewWithoutWarningsHasNone()
    {
        QJsonObject answer = eventJson();
        QJsonObject crewLine = answer["crew"].toArray().first().toObject();
        crewLine.remove("warnings");
        answer["crew"] = QJsonArray{crewLine};
        m_net->transport->reply("GET", "/events/bkg-1", 200, eventAnswer(answer));

        QVERIFY(valueOf(m_repository->getEvent(QStringLiteral("bkg-1"))).crew.first().warnings.isEmpty());
    }

    void listQuery_data()
    {
        QTest::addColumn<EventFilter>("filter");
        QTest::addColumn<QueryItems>("query");
        // These two items must match the PageRequest{2, 20} that listQuery sends. They are
        // expected in every row, after the items of the filter.
        const QueryItems page{{"page", "2"}, {"per_page", "20"}};
        EventFilter today;
        today.venueId = QStringLiteral("ven-seaside");
        today.from = QDate(2026, 5, 1);
        today.to = QDate(2026, 5, 1);
        // Stages travel as their numbers, joined by commas in one item: upcoming, live and done
        // give "0,1,2".
        today.stages = {EventStage::upcoming, EventStage::live, EventStage::done};
        today.search = QStringLiteral("  BK-1001 ");
        QTest::newRow("today's tab")
            << today
            << QueryItems{{"venue_id", "ven-seaside"}, {"date_from", "2026-05-01"}, {"date_to", "2026-05-01"},
                          {"stage", "0,1,2"}, {"search", "BK-1001"}} + page;
        EventFilter everything;
        // A search of spaces is empty once trimmed, and the item is then left out of the query
        // instead of being sent empty.
        everything.search = QStringLiteral("   ");
        QTest::newRow("no stages, a blank search") << everything << page;
        EventFilter ownOrder;
        // Cancelled is 3 and done is 2, given in falling order. The expected "3,2" shows that the
        // stages are sent as given and not sorted.
        ownOrder.stages = {EventStage::cancelled, EventStage::done};
        QTest::newRow("the set's own order") << ownOrder << QueryItems{{"stage", "3,2"}} + page;
    }
    void listQuery()
    {
        QFETCH(EventFilter, filter);
        QFETCH(QueryItems, query);
        QJsonObject row = eventJson();
        // The two rows differ only in their venue, so the hour between their start times below can
        // come only from the zone chosen for each row: 17:00 UTC is 20:00 in Riyadh and 21:00 in
        // Dubai.
        row["venue_id"] = "ven-new";
        m_net->transport->reply("GET", "/events", 200,
                                envelope(QJsonObject{{"events", QJsonArray{eventJson(), row}}}, pageMetaJson(2, 22, 2, 20)));

        const Paged<EventSummary> page = valueOf(m_repository->listEvents(filter, PageRequest{2, 20}));

        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/events").first()), query);
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.items.at(0).window.range.start, LocalTime(20, 0)); // Riyadh
        QCOMPARE(page.items.at(1).window.range.start, LocalTime(21, 0)); // Dubai: the organization's zone
        QCOMPARE(page.meta, (PageMeta{2, 22, 2}));
        // List rows are not remembered.
        QVERIFY(!m_repository->rememberedVenue(QStringLiteral("bkg-1")));
    }

    // Values that have no number on the wire stop the call before its request.
    void unsendableValuesFail()
    {
        EventFilter filter;
        filter.stages = {EventStage::unknown};
        QCOMPARE(failureOf(m_repository->listEvents(filter, PageRequest{}))->kind(), FailureKind::unknown);
        QCOMPARE(failureOf(m_repository->addChecklistItem(QStringLiteral("bkg-1"), ChecklistPhase::unknown,
                                                          QStringLiteral("Chairs")))
                     ->kind(),
                 FailureKind::unknown);
        // A null id fails in the same way, as it would leave the path without an event to name.
        QCOMPARE(failureOf(m_repository->getEvent(QString()))->kind(), FailureKind::unknown);
        // The list is empty even of the token refresh, so the checks run before the pipeline is
        // used at all.
        QVERIFY(m_net->transport->requests().isEmpty());
    }

    void bodies()
    {
        // One reply for all the calls below: the first crew write reads the event for its venue,
        // and the second finds it remembered.
        m_net->transport->reply("GET", "/events/bkg-1", 200, eventAnswer());
        m_net->transport->reply("POST", "/events/bkg-1/crew", 200, eventAnswer());
        m_net->transport->reply("PATCH", "/events/bkg-1/crew/stf-7", 200, eventAnswer());
        m_net->transport->reply("POST", "/events/bkg-1/stock-usage", 200, eventAnswer(), {}, 2);
        m_net->transport->reply("PATCH", "/events/bkg-1/checklist/chk-1", 200, eventAnswer());
        m_net->transport->reply("POST", "/events/bkg-1/checklist", 200, eventAnswer());
        m_net->transport->reply("PATCH", "/events/bkg-1", 200, eventAnswer());
        const QString id = QStringLiteral("bkg-1");

        valueOf(m_repository->assignCrew(id, crew(QStringLiteral("   "))));
        // The optional holds a null string here, so notes are present but empty, which is not the
        // same as std::nullopt.
        valueOf(m_repository->updateCrew(id, crew(QString())));
        valueOf(m_repository->recordUsage(id, StockUseInput{QStringLiteral("stk-1"), 2.0, QStringLiteral(" ")}));
        valueOf(m_repository->recordUsage(id, StockUseInput{QStringLiteral("stk-1"), 2.5, QStringLiteral(" cold ")}));
        valueOf(m_repository->setChecklistDone(id, QStringLiteral("chk-1"), false));
        valueOf(m_repository->addChecklistItem(id, ChecklistPhase::dayOf, QStringLiteral("Chairs")));
        valueOf(m_repository->updateNotes(id, std::nullopt));

        // Returns every recorded request for the method and path in the order sent; callers pick
        // the one they want with first() or at().
        const auto one = [this](const char *method, const char *path) {
            return m_net->transport->requests(method, QString::fromLatin1(path));
        };
        const QJsonObject added = sentBody(one("POST", "/events/bkg-1/crew").first());
        // Blank notes on a new crew line are sent as null. The update below sends an empty text
        // instead, so the two bodies cannot share one rule for notes.
        QCOMPARE(added, (QJsonObject{{"staff_id", "stf-7"}, {"position", 2}, {"call_at", "2026-05-01T16:00:00Z"},
                                     {"notes", QJsonValue()}}));
        // The input holds the position as the text "2". Qt reports JSON numbers as doubles, so
        // this confirms that a number was sent.
        QVERIFY(added["position"].isDouble());
        const QJsonObject updated = sentBody(one("PATCH", "/events/bkg-1/crew/stf-7").first());
        // The staff id is in the path of an update, so the body does not repeat it.
        QCOMPARE(updated, (QJsonObject{{"position", 2}, {"call_at", "2026-05-01T16:00:00Z"}, {"notes", ""}}));
        const QList<HttpRequest> usage = one("POST", "/events/bkg-1/stock-usage");
        // Compared as encoded bytes to pin how numbers are written: 2.0 goes out as 2, while 2.5
        // keeps its fraction. The keys are in alphabetical order because QJsonObject keeps them
        // sorted.
        QCOMPARE(usage.at(0).body.encode(), QByteArray(R"({"item_id":"stk-1","note":null,"quantity":2})"));
        QCOMPARE(usage.at(1).body.encode(), QByteArray(R"({"item_id":"stk-1","note":"cold","quantity":2.5})"));
        QCOMPARE(sentBody(one("PATCH", "/events/bkg-1/checklist/chk-1").first()), (QJsonObject{{"is_done", false}}));
        QCOMPARE(sentBody(one("POST", "/events/bkg-1/checklist").first()),
                 (QJsonObject{{"title", "Chairs"}, {"phase", 1}}));
        // Passing no notes sends an empty text, so the request still carries the key and clears
        // the field.
        QCOMPARE(sentBody(one("PATCH", "/events/bkg-1").first()), (QJsonObject{{"notes", ""}}));
    }

    // The use case checks the plan, then sends the lines in time order; a server refusal of a
    // line comes back naming that line as the member entered it.
    void runSheetSortedAndRefusalsMappedBack()
    {
        m_net->transport->reply("GET", "/events/bkg-1", 200, eventAnswer());
        // The use case needs the event for its plan, 18:00 to 04:00. Reading it here also makes
        // the repository remember the venue, so the updates below send no further GET.
        const EventDetails event = valueOf(m_repository->getEvent(QStringLiteral("bkg-1")));
        const UpdateRunSheet update(m_repository);
        const auto at = [](int hour, int minute) { return WallClock::of(2026, 5, 1, hour, minute); };
        // Entered as Dinner 0, Arrival 1, Zaffa 2 and sent as Arrival, Zaffa, Dinner. The entered
        // order differs from the sent one at every position, so an index that was not mapped back
        // would show.
        const QList<RunSheetEntry> entries{RunSheetEntry{at(21, 0), QStringLiteral("Dinner"), {}, {}},
                                           RunSheetEntry{at(19, 0), QStringLiteral("Arrival"), {}, {}},
                                           RunSheetEntry{at(19, 30), QStringLiteral("Zaffa"), {}, {}}};
        // Two replies for the same request are used up in the order they were scripted: the first
        // call succeeds, the second is refused.
        m_net->transport->reply("PATCH", "/events/bkg-1/run-sheet", 200, eventAnswer());
        m_net->transport->reply("PATCH", "/events/bkg-1/run-sheet", 422,
                                errorBody(QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Owner not on the team."),
                                          QStringLiteral("items.0.owner_staff_id")));

        valueOf(update.call(event, entries));
        const FailurePtr refused = failureOf(update.call(event, entries));

        QStringList titles;
        for (const QJsonValue &item :
             sentBody(m_net->transport->requests("PATCH", "/events/bkg-1/run-sheet").first())["items"].toArray())
            titles.append(item.toObject()["title"].toString());
        QCOMPARE(titles, (QStringList{"Arrival", "Zaffa", "Dinner"}));
        // The cast gives null for any other kind of failure, so it has to be checked before the
        // field and message are read.
        const auto validation = std::dynamic_pointer_cast<const ValidationFailure>(refused);
        QVERIFY(validation);
        QCOMPARE(validation->field(), QStringLiteral("items.1.ownerStaffId"));
        QCOMPARE(validation->message(), QStringLiteral("Owner not on the team."));

        // A line outside the plan: the failure at once, nothing sent.
        QList<RunSheetEntry> outside = entries;
        // One minute before the plan starts at 18:00. It is the last line entered but would be
        // sorted first, so the index 3 expected below is again the entered one.
        outside.append(RunSheetEntry{at(17, 59), QStringLiteral("Too early"), {}, {}});
        const auto early = std::dynamic_pointer_cast<const ValidationFailure>(failureOf(update.call(event, outside)));
        QVERIFY(early);
        QCOMPARE(early->reasonFor(QStringLiteral("items.3.scheduledAt")), ValidationReason::outOfRange);
        // Still the two requests from the calls above, so the third call stopped before sending.
        QCOMPARE(m_net->transport->count("PATCH", "/events/bkg-1/run-sheet"), 2);
    }

private:
    std::unique_ptr<TestPipeline> m_net;
    // Shared with the repository, so zones set or cleared here by a test take effect in the
    // repository at once.
    std::shared_ptr<OrganizationContext> m_context;
    // A shared pointer because the use case under test is built on the same repository.
    std::shared_ptr<EventRepositoryImpl> m_repository;
};

VELMORA_TEST_CLASS(EventRepositoryTest)
#include "event_repository_test.moc"
