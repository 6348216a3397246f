// The one controller of every event write: one write at a time, the operations revision bumped
// once after each success and never after a failure, the failure kept until the next write, and
// the event read again on that revision.

#include "event_samples.h"
#include "features/events/presentation/event_state.h"
#include "features/events/providers/event_providers.h"
#include "platform/async/event_loop.h"
#include "shared/state/revision.h"
#include "support/network/settle.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Answers after an event-loop step, so that a second write can meet a busy one; records every
// call; refuses the next write with `failure` when set.
class FakeEvents final : public EventRepository {
public:
    // One text per call, in the order received: the action, the event id, then what tells the
    // input apart. Tests compare the whole list, so a changed wording or an extra call fails them.
    QStringList calls;
    // Good for one call: answer() takes it out as it refuses. Reads pass through answer() too, so
    // a getEvent() coming first would use it up.
    FailurePtr failure;

    // Answers at once with an empty page and is not recorded, so a listing would not disturb the
    // compared calls.
    QCoro::Task<Result<Paged<EventSummary>>> listEvents(EventFilter, PageRequest) override
    {
        co_return Ok{Paged<EventSummary>{}};
    }
    QCoro::Task<Result<EventDetails>> getEvent(QString eventId) override { return answer("get " + eventId); }
    QCoro::Task<Result<EventDetails>> updateRunSheet(QString eventId, QList<RunSheetEntry> entries) override
    {
        // Titles are joined in the order received, which makes the order of the saved run sheet
        // visible in the call.
        QStringList titles;
        for (const RunSheetEntry &entry : entries)
            titles.append(entry.title);
        return answer("run sheet " + eventId + " " + titles.join(','));
    }
    QCoro::Task<Result<EventDetails>> assignCrew(QString eventId, CrewInput input) override
    {
        return answer("add crew " + eventId + " " + input.staffId.value_or(QString()));
    }
    QCoro::Task<Result<EventDetails>> updateCrew(QString eventId, CrewInput input) override
    {
        return answer("update crew " + eventId + " " + input.staffId.value_or(QString()));
    }
    QCoro::Task<Result<EventDetails>> removeCrew(QString eventId, QString staffId) override
    {
        return answer("remove crew " + eventId + " " + staffId);
    }
    QCoro::Task<Result<EventDetails>> addChecklistItem(QString eventId, ChecklistPhase, QString title) override
    {
        // The brackets show where the title starts and ends, so spaces left around it would be
        // seen.
        return answer("add line " + eventId + " [" + title + "]");
    }
    QCoro::Task<Result<EventDetails>> setChecklistDone(QString eventId, QString itemId, bool done) override
    {
        return answer("tick " + eventId + " " + itemId + (done ? " done" : " open"));
    }
    QCoro::Task<Result<EventDetails>> removeChecklistItem(QString eventId, QString itemId) override
    {
        return answer("remove line " + eventId + " " + itemId);
    }
    QCoro::Task<Result<EventDetails>> recordUsage(QString eventId, StockUseInput input) override
    {
        return answer("usage " + eventId + " " + input.itemId.value_or(QString()));
    }
    QCoro::Task<Result<EventDetails>> updateNotes(QString eventId, std::optional<QString> notes) override
    {
        // Absent notes read "(cleared)", which keeps them apart from an empty text.
        return answer("notes " + eventId + " " + notes.value_or(QStringLiteral("(cleared)")));
    }

private:
    QCoro::Task<Result<EventDetails>> answer(QString call)
    {
        // Recorded before the wait and the refusal, so a refused write still counts as a call.
        calls.append(call);
        // Leaves the write in flight when the caller gets its task back. Without this step it
        // would finish within the call, and no second write could find the controller busy.
        co_await afterCurrentStep();
        if (FailurePtr refused = std::exchange(failure, nullptr))
            co_return Err{refused};
        // The same event whatever id was asked for or data sent: tests judge a write by its
        // recorded call, not by the details returned.
        EventDetails details;
        details.summary.id = QStringLiteral("bkg-1");
        details.summary.stage = EventStage::upcoming;
        co_return Ok{details};
    }
};

// An event planned 18:00–02:00, running 20:00–01:00 on 1 May.
EventDetails sampleEvent()
{
    EventDetails details;
    details.summary.id = QStringLiteral("bkg-1");
    details.summary.stage = EventStage::upcoming;
    // The end, 01:00, is earlier in the day than the start, 20:00, so the event runs past midnight
    // and ends on 2 May at 01:00.
    details.summary.window = EventWindow{QDate(2026, 5, 1), DailyTimeRange{LocalTime(20, 0), LocalTime(1, 0)}};
    details.plan = WallClockSpan{WallClock::of(2026, 5, 1, 18, 0), WallClock::of(2026, 5, 2, 2, 0)};
    return details;
}

ChecklistItem lineOf(const char *id)
{
    // The id is enough: it is all the fake records of a checklist line.
    ChecklistItem line;
    line.id = QString::fromLatin1(id);
    return line;
}

CrewAssignment crewOf(const char *staffId)
{
    CrewAssignment crew;
    crew.staffId = QString::fromLatin1(staffId);
    return crew;
}

} // namespace

class EventActionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A new fake and container for each test, so calls start empty and the revisions at 0.
        m_events = std::make_shared<FakeEvents>();
        m_container = std::make_unique<ProviderContainer>(
            std::vector<Override>{eventRepositoryProvider.overrideWithValue(std::shared_ptr<EventRepository>(m_events))});
        // The callback does nothing; the subscription keeps the controller's state listened to for
        // the whole test.
        m_shown.push_back(m_container->listen(eventActionsProvider, [](const SubmitState &) {}));
    }
    void cleanup()
    {
        // Subscriptions go before the container they came from.
        m_shown.clear();
        m_container.reset();
    }

    void oneWriteAtATime()
    {
        EventActions &actions = m_container->read(eventActionsProvider.notifier());
        // Not settled yet: the write has reached the fake and waits there, which keeps the
        // controller busy for the tick below.
        QCoro::Task<Outcome<EventDetails>> first = actions.recordUsage(sampleEvent(), StockUseInput{"stk-1", 2, {}});
        QVERIFY(m_container->read(eventActionsProvider).busy);

        const auto tick = settle(actions.setChecklistDone(sampleEvent(), lineOf("chk-1"), true));
        // ok() speaks of the wait, not the write: it also holds for a refused one. A write turned
        // away because another is running reports ran() as false.
        QVERIFY(tick.ok() && !tick.value->ran());
        const auto saved = settle(std::move(first));

        QVERIFY(saved.ok() && saved.value->isOk());
        // The tick is missing even after the first write has ended, so it was dropped, not queued.
        QCOMPARE(m_events->calls, (QStringList{"usage bkg-1 stk-1"}));
        QCOMPARE(m_container->read(operationsRevisionProvider), 1);
        QVERIFY(!m_container->read(eventActionsProvider).busy);
    }

    // A refused write keeps its failure and bumps nothing; the next success clears it and bumps
    // once. A rule broken in the input fails without a call.
    void failuresAndRevisions()
    {
        EventActions &actions = m_container->read(eventActionsProvider.notifier());
        const CrewInput input{QStringLiteral("stf-7"), QStringLiteral("2"), WallClock::of(2026, 5, 1, 19, 0), {}};
        m_events->failure = ConflictFailure::make(QStringLiteral("ALREADY_ON_CREW"));

        // The last argument picks the call: false adds the crew member, true updates the
        // assignment.
        const auto refused = settle(actions.saveCrew(sampleEvent(), input, false));
        QVERIFY(refused.ok() && refused.value->isErr());
        QCOMPARE(m_container->read(eventActionsProvider).failure->kind(), FailureKind::conflict);
        QCOMPARE(m_container->read(operationsRevisionProvider), 0);

        // The same input passes now because the fake gave up its failure on the first save.
        const auto saved = settle(actions.saveCrew(sampleEvent(), input, true));
        QVERIFY(saved.ok() && saved.value->isOk());
        QVERIFY(!m_container->read(eventActionsProvider).failure);
        QCOMPARE(m_container->read(operationsRevisionProvider), 1);

        CrewInput late = input;
        // The limit is the event's own end, not the plan's: 01:00 on 2 May is within the plan,
        // which lasts until 02:00, yet it is refused. The end itself is already too late.
        late.callAt = WallClock::of(2026, 5, 2, 1, 0); // the event's end
        const auto invalid = settle(actions.saveCrew(sampleEvent(), late, true));
        QVERIFY(invalid.ok() && invalid.value->isErr());
        QCOMPARE(m_container->read(eventActionsProvider).failure->kind(), FailureKind::validation);
        // Three saves but two calls: the late one stopped before the repository.
        QCOMPARE(m_events->calls, (QStringList{"add crew bkg-1 stf-7", "update crew bkg-1 stf-7"}));
        QCOMPARE(m_container->read(operationsRevisionProvider), 1);

        // Editing the field drops its reason.
        actions.edited({EventFields::callAt});
        QVERIFY(!m_container->read(eventActionsProvider).failure);
    }

    // Each write is settled before the next starts, since a busy controller would turn the next
    // one away.
    void everyWriteReachesItsUseCase()
    {
        EventActions &actions = m_container->read(eventActionsProvider.notifier());
        const EventDetails details = sampleEvent();
        const auto at = [](int hour) { return WallClock::of(2026, 5, 1, hour, 0); };
        // Given as 21:00 then 19:00, the entries arrive as "Arrival,Dinner": they are sorted by
        // time before saving.
        QVERIFY(settle(actions.saveRunSheet(details, {RunSheetEntry{at(21), "Dinner", {}, {}},
                                                      RunSheetEntry{at(19), "Arrival", {}, {}}}))
                    .value->isOk());
        QVERIFY(settle(actions.removeCrew(details, crewOf("stf-7"))).value->isOk());
        QVERIFY(settle(actions.addChecklistItem(details, ChecklistPhase::after, "  Return the chairs ")).value->isOk());
        QVERIFY(settle(actions.removeChecklistItem(details, lineOf("chk-2"))).value->isOk());
        // Blank notes are a valid write that clears them, while the blank checklist title below is
        // an error.
        QVERIFY(settle(actions.saveNotes(details, "   ")).value->isOk());
        QVERIFY(settle(actions.saveNotes(details, " Parking at the back. ")).value->isOk());
        QVERIFY(settle(actions.addChecklistItem(details, ChecklistPhase::after, "   ")).value->isErr());

        QCOMPARE(m_events->calls, (QStringList{"run sheet bkg-1 Arrival,Dinner", "remove crew bkg-1 stf-7",
                                               "add line bkg-1 [Return the chairs]", "remove line bkg-1 chk-2",
                                               "notes bkg-1 (cleared)", "notes bkg-1 Parking at the back."}));
        // Seven writes, six successes: the blank title bumps nothing.
        QCOMPARE(m_container->read(operationsRevisionProvider), 6);
    }

    // The event is read again on each revision that can change it.
    void eventReloadsOnTheRevisions()
    {
        const auto provider = eventProvider(QStringLiteral("bkg-1"));
        // Listening starts the first read, and the kept subscription lets later bumps cause new
        // ones.
        m_shown.push_back(m_container->listen(provider, [](const auto &) {}));
        // Waiting for the count after each bump ties one read to one revision; bumps in a row
        // could share a read.
        QTRY_COMPARE(m_events->calls.size(), 1);
        m_container->read(operationsRevisionProvider.notifier()).bump();
        QTRY_COMPARE(m_events->calls.size(), 2);
        m_container->read(bookingsRevisionProvider.notifier()).bump();
        QTRY_COMPARE(m_events->calls.size(), 3);
        m_container->read(payrollRevisionProvider.notifier()).bump();
        QTRY_COMPARE(m_events->calls.size(), 4);
        // A call is counted before its answer comes, so the value needs a wait of its own.
        QTRY_VERIFY(m_container->read(provider).hasValue());
        QCOMPARE(m_events->calls.last(), QStringLiteral("get bkg-1"));
    }

private:
    // Shared with the container's override, so a test can set a failure and read the calls while
    // the controller uses the same fake.
    std::shared_ptr<FakeEvents> m_events;
    std::unique_ptr<ProviderContainer> m_container;
    // Declared after the container, so it is also destroyed first when the members go.
    std::vector<ProviderSubscription> m_shown;
};

VELMORA_TEST_CLASS(EventActionsTest)
#include "event_actions_test.moc"
