// The event repository and use cases against the demo server, through the program's request
// pipeline: a booking its deposit confirms is an event with the same id, stock used at an event
// is a movement of the venue's stock that lowers its on-hand, the crew warns of time off, and who
// may see and change events.

#include <QHash>
#include "../bookings/booking_samples.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_fixture.h"
#include "features/bookings/data/booking_repository_impl.h"
#include "features/bookings/domain/booking_use_cases.h"
#include "features/events/data/event_repository_impl.h"
#include "features/events/domain/event_use_cases.h"
#include "features/venues/data/venue_remote_data_source.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

#include <QJsonDocument>

using namespace velmora;
using namespace velmora::test;

namespace {

// The demo clock of these tests: Tuesday 10 March 2026, 09:00 in Riyadh.
const QDate demoToday(2026, 3, 10);
// Riyadh is three hours ahead of UTC, so 06:00 UTC is 09:00 there and the date is 10 March in both
// zones. That lets demoToday stand for the day whichever zone a value is worked out in.
const QDateTime demoMorning(demoToday, QTime(6, 0), Qt::UTC);

// An evening of the Pearl hall (Al Noor Palace, 20:00–00:00), `days` from today.
BookingRequest pearlEveningIn(int days)
{
    BookingRequest draft;
    draft.venueId = QStringLiteral("ven-palace");
    draft.space = SpaceRef{SpaceKind::hall, QStringLiteral("hall-pearl")};
    draft.date = demoToday.addDays(days);
    // The slot's own time range stays default here. The tests take their times from the window of
    // the booking that comes back, never from this draft.
    draft.slot = SessionSlot{QStringLiteral("ses-pearl-evening"), QStringLiteral("Evening"), DailyTimeRange{}};
    draft.guests = 150;
    draft.customerId = QStringLiteral("cus-sara-harbi");
    draft.eventTypeId = QStringLiteral("0");
    draft.title = QStringLiteral("Al-Harbi wedding");
    return draft;
}

} // namespace

// Runs the booking and event use cases over their real repositories, whose requests go through the
// test pipeline to a demo backend in the same process. init builds that chain again before each
// test function and signs in, and cleanup takes it down. Most checks read what a use case returns.
// A few read the backend's store or its plain JSON answers instead, so that a count or a stock
// level is confirmed by a second route. Events come from bookings here, so the tests that need a
// coming event first save a booking and record its deposit.
class EventDemoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The backend's clock stands still at demoMorning, which is why a recorded time can be
        // compared exactly, as stockUseLowersTheItem does with recordedAt.
        m_backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(
            demo::DemoBackend::Options{.today = demoToday, .now = [] { return demoMorning; }}));
        // Demo and the pipeline get the same backend object. Records a test puts straight into
        // m_backend's store are therefore seen by the requests that follow, which theTeamsWrites
        // relies on for its time off.
        m_demo = std::make_unique<Demo>(m_backend, std::make_shared<TestPipeline>(m_backend));
        QVERIFY(m_demo->signIn().isOk());
        // Both repositories share this one context. Its currency, time zone and venue zone loader
        // are set before the repositories are built on it, and the loader asks through the same
        // pipeline as they do.
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(sar);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_context->setVenueZoneLoader(std::make_shared<RestVenueRemoteDataSource>(m_demo->net->pipeline->api()));
        m_bookings = std::make_shared<BookingRepositoryImpl>(
            std::make_shared<RestBookingRemoteDataSource>(m_demo->net->pipeline->api()), m_context);
        m_events = std::make_shared<EventRepositoryImpl>(
            std::make_shared<RestEventRemoteDataSource>(m_demo->net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        // The repositories go first because their data sources were made with the API of m_demo's
        // pipeline. m_backend and m_context are left in place, and the next init replaces them.
        m_events.reset();
        m_bookings.reset();
        m_demo.reset();
    }

    // No event while the booking waits for its deposit; the deposit makes one with the booking's
    // id, planned around its window, listed among the coming events.
    void aDepositMakesAnEvent()
    {
        const Booking held =
            valueOf(SaveBooking(m_bookings).call(pearlEveningIn(230), true, std::nullopt, std::nullopt));
        // The booking exists but is unpaid. Looking its id up as an event must give notFound, and
        // the same id is found below once the deposit is recorded, so the miss is not due to a
        // wrong id.
        QCOMPARE(held.status, BookingStatus::pendingDeposit);
        QCOMPARE(failureOf(GetEvent(m_events).call(held.id))->kind(), FailureKind::notFound);

        const auto clock = std::make_shared<FixedClock>(demoMorning);
        // Pays the whole outstanding amount, dated on the demo day. The use case's clock is fixed
        // at the same moment as the backend's, so the two sides agree on what today is.
        const DepositInput deposit{held.depositOutstanding, QStringLiteral("1"), demoToday, QString(), QString()};
        const Booking confirmed = valueOf(RecordDeposit(m_bookings, clock).call(held, deposit));
        QCOMPARE(confirmed.status, BookingStatus::confirmed);

        const EventDetails event = valueOf(GetEvent(m_events).call(held.id));
        QCOMPARE(event.id(), held.id);
        QCOMPARE(event.summary.reference, held.reference);
        QCOMPARE(event.summary.stage, EventStage::upcoming);
        QCOMPARE(event.summary.window, confirmed.window);
        QCOMPARE(event.summary.title, QStringLiteral("Al-Harbi wedding"));
        // The plan opens two hours before the window and closes one hour after it. For an evening
        // of 20:00 to 00:00 that is 18:00 until 01:00 on the next date.
        QCOMPARE(event.plan, (WallClockSpan{confirmed.window.start().addMinutes(-120), confirmed.window.end().addMinutes(60)}));
        // The summary's counts must agree with the lists sent beside them. The crew is also
        // checked not to be empty, since zero would equal zero without showing anything.
        QCOMPARE(event.summary.readiness.crewCount, int(event.crew.size()));
        QVERIFY(!event.crew.isEmpty());
        QCOMPARE(event.summary.readiness.checklistTotal, int(event.checklist.size()));
        // Nothing of an event months ahead is done yet, let alone by someone in the future.
        for (const ChecklistItem &item : event.checklist) {
            QVERIFY2(!item.isDone, qPrintable(item.title));
            QVERIFY(!item.doneAt);
        }
        QVERIFY(event.can(EventAction::manageCrew));
        QVERIFY(!event.can(EventAction::recordUsage)); // not before the day

        // No end date is set, so an event 230 days ahead (26 October 2026) is still within the
        // filter. Searching for the booking's reference narrows the list to exactly one row.
        EventFilter coming;
        coming.venueId = QStringLiteral("ven-palace");
        coming.from = demoToday;
        coming.stages = {EventStage::upcoming, EventStage::live};
        coming.search = held.reference;
        const Paged<EventSummary> listed = valueOf(ListEvents(m_events).call(coming, PageRequest{1, 30}));
        QCOMPARE(listed.items.size(), 1);
        QCOMPARE(listed.items.first().id, held.id);

        // Cancelled after its deposit, it stays an event, cancelled, that takes no change.
        valueOf(CancelBooking(m_bookings).call(held.id, QStringLiteral("Moved abroad")));
        // Unlike the unpaid booking above, a cancelled event can still be read. It offers no
        // actions, and a write to it is refused as a conflict, not as something missing.
        const EventDetails cancelled = valueOf(GetEvent(m_events).call(held.id));
        QCOMPARE(cancelled.summary.stage, EventStage::cancelled);
        QVERIFY(cancelled.allowedActions.isEmpty());
        QCOMPARE(failureOf(UpdateEventNotes(m_events).call(held.id, QStringLiteral("Refund sent")))->kind(),
                 FailureKind::conflict);
    }

    // The coming events soonest first, the past ones latest first.
    void listOrders()
    {
        // The two filters split the four stages between them and name no venue. More than two rows
        // are required of each list, so the order checks below have several neighbours to compare.
        EventFilter coming;
        coming.stages = {EventStage::upcoming, EventStage::live};
        const QList<EventSummary> soon = valueOf(ListEvents(m_events).call(coming, PageRequest{1, 50})).items;
        QVERIFY(soon.size() > 2);
        EventFilter past;
        past.stages = {EventStage::done, EventStage::cancelled};
        const QList<EventSummary> before = valueOf(ListEvents(m_events).call(past, PageRequest{1, 50})).items;
        QVERIFY(before.size() > 2);
        // Written as "not earlier than the one before" so that two events starting at the same
        // moment pass in either order. The loop for past events swaps the operands to check the
        // opposite direction.
        for (qsizetype i = 1; i < soon.size(); ++i)
            QVERIFY(!(soon.at(i).window.start() < soon.at(i - 1).window.start()));
        for (qsizetype i = 1; i < before.size(); ++i)
            QVERIFY(!(before.at(i - 1).window.start() < before.at(i).window.start()));
        for (const EventSummary &row : before)
            QVERIFY(row.stage == EventStage::done || row.stage == EventStage::cancelled);
    }

    // An event's open-task count is its tasks not yet done, the seeded ones from the first read (they
    // are tied to their events when the bookings are made, before any task is asked for).
    void openTasksAreCounted()
    {
        EventFilter every;
        every.stages = {EventStage::upcoming, EventStage::live, EventStage::done, EventStage::cancelled};
        // The list is asked for before the test reads the tasks collection. The counts compared
        // are therefore those of the first read, with no earlier request for tasks that could have
        // filled them in.
        const QList<EventSummary> events = valueOf(ListEvents(m_events).call(every, PageRequest{1, 100})).items;
        QHash<QString, int> open;
        // Counts straight from the stored records, apart from the server's own counting. Tasks
        // with status 2 and tasks without an event id are left out.
        for (const QJsonObject &task : m_backend->store().readCollection(QStringLiteral("tasks"))) {
            if (task.value(QStringLiteral("status")).toInt() != 2 && !task.value(QStringLiteral("event_id")).toString().isEmpty())
                ++open[task.value(QStringLiteral("event_id")).toString()];
        }
        QVERIFY(!open.isEmpty());
        // An id missing from the hash gives 0, so the comparisons would all pass if none of the
        // counted tasks belonged to a listed event. The running sum has to end above zero to rule
        // that out.
        int counted = 0;
        for (const EventSummary &event : events) {
            QCOMPARE(event.readiness.openTasks, open.value(event.id));
            counted += event.readiness.openTasks;
        }
        QVERIFY(counted > 0);
    }

    // Stock used at an event is a "used" movement of the venue's stock: the item's on-hand falls
    // by it and its movements show it, with the event.
    void stockUseLowersTheItem()
    {
        // The level is read first and later ones are compared with it, so the test does not depend
        // on how many boxes the demo data starts with.
        const QString item = QStringLiteral("stk-palace-water");
        const double before = onHand(item);
        const RecordStockUse record(m_events);

        const EventDetails event = valueOf(
            record.call(QStringLiteral("bkg-palace-gala"), StockUseInput{item, 3.5, QStringLiteral(" Late delivery ")}));

        // Stock may be recorded on an event that is already done. The new line is the last one,
        // its note comes back trimmed, and it carries the unit's name although just the item's id
        // was sent.
        QCOMPARE(event.summary.stage, EventStage::done);
        const StockUse &line = event.stockUsed.last();
        QCOMPARE(line.quantity, 3.5);
        QCOMPARE(line.note, QStringLiteral("Late delivery"));
        QCOMPARE(line.unitName, QStringLiteral("Box"));
        QCOMPARE(line.recordedAt, demoMorning);
        QCOMPARE(onHand(item), before - 3.5);
        // The movements come newest first, so the one just made is at the front. Its change is
        // negative: using 3.5 is stored as -3.5.
        const QJsonObject newest = get(QStringLiteral("/inventory/items/stk-palace-water/movements"))
                                       .value("movements")
                                       .toArray()
                                       .first()
                                       .toObject();
        QCOMPARE(newest.value("change").toDouble(), -3.5);
        QCOMPARE(newest.value("event_id").toString(), QStringLiteral("bkg-palace-gala"));
        QCOMPARE(newest.value("event_reference").toString(), QStringLiteral("BK-1063"));

        // More than is on hand, or another venue's item, is refused and changes nothing.
        const auto refusal = [&record](StockUseInput input) {
            // Gives the name of the field a validation failure points at. Any other kind of
            // failure turns into a readable text, so a failing comparison shows what went wrong
            // instead of crashing on a null pointer.
            const auto failure = std::dynamic_pointer_cast<const ValidationFailure>(
                failureOf(record.call(QStringLiteral("bkg-palace-gala"), std::move(input))));
            return failure ? failure->field().value_or(QString()) : QStringLiteral("no validation failure");
        };
        // Asks for the level from before the first use, which is now 3.5 too much. Had 40 been on
        // hand, 36.5 would be left and 40 asked for.
        QCOMPARE(refusal(StockUseInput{item, before, {}}), QStringLiteral("quantity"));
        QCOMPARE(refusal(StockUseInput{QStringLiteral("stk-gardens-water"), 1, {}}), QStringLiteral("itemId"));
        QCOMPARE(onHand(item), before - 3.5);
    }

    // The team's writes are kept with the event: a ticked line and the notes of a past event
    // (which takes no run sheet or crew changes), and on a coming one the run sheet in time order
    // and a crew member on leave that day warned of.
    void theTeamsWrites()
    {
        const QString id = QStringLiteral("bkg-palace-gala");
        EventDetails event = valueOf(GetEvent(m_events).call(id));
        const ChecklistItem first = event.checklist.first();
        // The line is flipped, not set to done, so the write is a real change whichever state the
        // demo data gives it.
        event = valueOf(SetChecklistDone(m_events).call(id, first.id, !first.isDone));
        QCOMPARE(event.checklist.first().isDone, !first.isDone);
        event = valueOf(UpdateEventNotes(m_events).call(id, QStringLiteral("  Guests parked at the back.  ")));
        QCOMPARE(event.notes, QStringLiteral("Guests parked at the back."));
        // Notes of spaces alone are trimmed to nothing and stored as no notes, so the value is
        // absent, not an empty string.
        event = valueOf(UpdateEventNotes(m_events).call(id, QStringLiteral("   ")));
        QVERIFY(!event.notes);
        // The line is placed at the event's own start, a time within the event, so the conflict
        // comes from the event being past.
        const RunSheetEntry line{event.summary.window.start(), QStringLiteral("Doors open"), {}, {}};
        QCOMPARE(failureOf(UpdateRunSheet(m_events).call(event, {line}))->kind(), FailureKind::conflict);

        const Booking held =
            valueOf(SaveBooking(m_bookings).call(pearlEveningIn(231), true, std::nullopt, std::nullopt));
        const auto clock = std::make_shared<FixedClock>(demoMorning);
        valueOf(RecordDeposit(m_bookings, clock)
                    .call(held, DepositInput{held.depositOutstanding, QStringLiteral("1"), demoToday, {}, {}}));
        EventDetails coming = valueOf(GetEvent(m_events).call(held.id));
        const WallClock start = coming.summary.window.start();

        // The later line is sent first to show that the answer is sorted by time. The owner is
        // sent as an id and comes back with a name, and the notes come back trimmed.
        coming = valueOf(UpdateRunSheet(m_events).call(
            coming, {RunSheetEntry{start.addMinutes(60), QStringLiteral("Speeches"), {}, QStringLiteral("stf-palace-omar")},
                     RunSheetEntry{start, QStringLiteral("Doors open"), QStringLiteral(" Side gate "), {}}}));
        QCOMPARE(coming.runSheet.size(), 2);
        QCOMPARE(coming.runSheet.at(0).title, QStringLiteral("Doors open"));
        QCOMPARE(coming.runSheet.at(0).notes, QStringLiteral("Side gate"));
        QCOMPARE(coming.runSheet.at(1).scheduledAt, start.addMinutes(60));
        QCOMPARE(coming.runSheet.at(1).ownerName, QStringLiteral("Omar Saleh"));

        // The time off goes directly into the store, in the seeded organization's records, without
        // a request. It starts and ends on the event's date, which is enough to overlap the crew
        // place made next.
        m_backend->store()
            .records(demo::collections::timeOff, demo::DemoStore::seedOrganization())
            .insert(QJsonObject{{"staff_id", "stf-palace-rania"}, {"type", 0},
                                {"start_date", coming.summary.window.date.toString(Qt::ISODate)},
                                {"end_date", coming.summary.window.date.toString(Qt::ISODate)}});
        const CrewInput call{QStringLiteral("stf-palace-rania"), QStringLiteral("1"), coming.plan.start, {}};
        coming = valueOf(SaveCrewAssignment(m_events).call(coming, call, false));
        const auto added = std::find_if(coming.crew.cbegin(), coming.crew.cend(), [](const CrewAssignment &crew) {
            return crew.staffId == QStringLiteral("stf-palace-rania");
        });
        QVERIFY(added != coming.crew.cend());
        QVERIFY(added->warnings.contains(CrewWarning::onLeave));
        QCOMPARE(added->position.name, QStringLiteral("Coordinator"));
        QCOMPARE(coming.summary.readiness.crewCount, int(coming.crew.size()));
        // The last argument tells a new place (false) from a change to an existing one (true).
        // Adding the same member a second time is a conflict, while the call with true below
        // replaces position, call time and notes.
        QCOMPARE(failureOf(SaveCrewAssignment(m_events).call(coming, call, false))->kind(), FailureKind::conflict);

        // The crew place changed, then taken off; a checklist line added, then removed.
        const CrewInput later{QStringLiteral("stf-palace-rania"), QStringLiteral("2"), start, QStringLiteral(" Bar ")};
        coming = valueOf(SaveCrewAssignment(m_events).call(coming, later, true));
        const auto changed = std::find_if(coming.crew.cbegin(), coming.crew.cend(), [](const CrewAssignment &crew) {
            return crew.staffId == QStringLiteral("stf-palace-rania");
        });
        QVERIFY(changed != coming.crew.cend());
        QCOMPARE(changed->position.name, QStringLiteral("Waiter"));
        QCOMPARE(changed->callAt, start);
        QCOMPARE(changed->notes, QStringLiteral("Bar"));
        const qsizetype crewSize = coming.crew.size();
        coming = valueOf(RemoveCrew(m_events).call(held.id, QStringLiteral("stf-palace-rania")));
        QCOMPARE(coming.crew.size(), crewSize - 1);
        // Taking off someone who is no longer on the crew is reported as notFound, not passed over
        // as already done.
        QCOMPARE(failureOf(RemoveCrew(m_events).call(held.id, QStringLiteral("stf-palace-rania")))->kind(),
                 FailureKind::notFound);

        const qsizetype lines = coming.checklist.size();
        coming = valueOf(AddChecklistItem(m_events).call(held.id, ChecklistPhase::after, QStringLiteral(" Thank-you call ")));
        // The added line lands at the end, not yet done, and the summary's total grows with the
        // list. Its id is read from the answer, because the server gives it, and is then used for
        // the removal.
        QCOMPARE(coming.checklist.size(), lines + 1);
        QCOMPARE(coming.checklist.last().title, QStringLiteral("Thank-you call"));
        QCOMPARE(coming.checklist.last().phase, ChecklistPhase::after);
        QVERIFY(!coming.checklist.last().isDone);
        QCOMPARE(coming.summary.readiness.checklistTotal, int(lines + 1));
        coming = valueOf(RemoveChecklistItem(m_events).call(held.id, coming.checklist.last().id));
        QCOMPARE(coming.checklist.size(), lines);
    }

    // Events need the events permission; stock use the inventory one too; another organization
    // finds none of Al Noor's.
    void whoMaySeeEvents()
    {
        // Signing in again changes the member behind the same pipeline, so the repositories made
        // in init serve all three accounts. On a done event this one may record stock and add
        // tasks but not edit the run sheet.
        QVERIFY(m_demo->signInAs(QStringLiteral("operations@velmoraevents.com")).isOk());
        const EventDetails done = valueOf(GetEvent(m_events).call(QStringLiteral("bkg-palace-gala")));
        QVERIFY(done.can(EventAction::recordUsage));
        QVERIFY(done.can(EventAction::addTask));
        QVERIFY(!done.can(EventAction::editRunSheet));

        QVERIFY(m_demo->signInAs(QStringLiteral("sales@velmoraevents.com")).isOk());
        QCOMPARE(failureOf(GetEvent(m_events).call(QStringLiteral("bkg-palace-gala")))->kind(), FailureKind::forbidden);
        QCOMPARE(failureOf(ListEvents(m_events).call(EventFilter{}, PageRequest{}))->kind(), FailureKind::forbidden);

        QVERIFY(signUpElsewhere());
        // Another organization gets notFound where the member without permission got forbidden, so
        // the answer does not tell it that the event exists. Its own list succeeds and is empty.
        QCOMPARE(failureOf(GetEvent(m_events).call(QStringLiteral("bkg-palace-gala")))->kind(), FailureKind::notFound);
        QVERIFY(valueOf(ListEvents(m_events).call(EventFilter{}, PageRequest{})).items.isEmpty());
    }

private:
    QJsonObject get(const QString &path)
    {
        // There are two layers to check: whether the request settled at all, and whether its
        // answer is an error. The method returns a value, so QVERIFY cannot be used in it, and
        // qFatal ends the whole run.
        auto answer = settle(guard(m_demo->net->api().get(path)));
        if (!answer.ok() || answer.value->isErr())
            qFatal("GET %s failed", qPrintable(path));
        return answer.value->value().data().toObject();
    }
    double onHand(const QString &itemId)
    {
        // A missing item or field would read as 0, since Qt's JSON values fall back to an empty
        // object and to zero.
        return get(QStringLiteral("/inventory/items/") + itemId).value("item").toObject().value("on_hand").toDouble();
    }
    // Signs a new organization up, verifies it and signs its owner in.
    bool signUpElsewhere()
    {
        const QJsonObject owner{
            {"first_name", "Huda"},     {"last_name", "Al Mansoori"}, {"email", "huda@palm.ae"},
            {"phone", "+971501112233"}, {"password", "Garden2026"},   {"organization_name", "Palm Events"},
            {"organization_type", 1},   {"country_code", "AE"},       {"currency_code", "AED"}};
        // Both requests are sent as anonymous, since the new owner has no session until the login
        // at the end. The login is tried only if registering and verifying both succeeded, and it
        // replaces the member signed in before.
        const auto made = settle(
            guard(m_demo->net->api().post(QStringLiteral("/auth/register"), owner, {}, RequestAccess::anonymous)));
        const auto verified = settle(guard(m_demo->net->api().post(
            QStringLiteral("/auth/verify-email"),
            QJsonObject{{"email", "huda@palm.ae"}, {"otp", demo::demoVerificationCode()}}, {}, RequestAccess::anonymous)));
        return made.ok() && made.value->isOk() && verified.ok() && verified.value->isOk()
            && m_demo->login(QStringLiteral("huda@palm.ae"), QStringLiteral("Garden2026")).isOk();
    }

    // Kept beside m_demo, which also holds the backend, so that tests can reach the store without
    // going through a request.
    std::shared_ptr<demo::DemoBackend> m_backend;
    std::unique_ptr<Demo> m_demo;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<BookingRepositoryImpl> m_bookings;
    std::shared_ptr<EventRepositoryImpl> m_events;
};

VELMORA_TEST_CLASS(EventDemoTest)
#include "event_demo_test.moc"
