/*
 * Checks how OrganizationContext loads, shares, replaces and forgets venue time zones, and how its
 * currency and business day follow. FakeLoader hands out queued answers, each held behind a Gate,
 * so a test can start a load, look at the context while it is out, and then let it end. The order
 * matters: expect comes before the call that loads, and opened is emitted once the load is
 * waiting, because an earlier signal would be lost. Every test builds its own context.
 */
#include "network/data_exception.h"
#include "network/organization_context.h"
#include "support/test_support.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <deque>

using namespace velmora;

namespace {

// A door a load waits behind until the test opens it.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// One answer of the fake loader: the zones it gives, or the error it throws, once its gate opens.
struct Answer {
    // Shared, because the loader's coroutine keeps a copy of the answer: the gate lives on after
    // the answer leaves the queue, and the raw pointer a test holds stays good while the load
    // waits.
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    VenueZoneNames zones;
    bool fail = false;
};

// Takes one queued answer per call, in the order they were expected, which lets two loads be out
// at once and end in either order.
class FakeLoader final : public VenueZoneLoader {
public:
    std::deque<Answer> answers;
    // Counts loads started, not finished: it goes up before the wait, so tests can read it while a
    // gate is still shut.
    int calls = 0;

    // Queues an answer and gives its gate.
    Gate *expect(VenueZoneNames zones, bool fail = false)
    {
        answers.push_back(Answer{std::make_shared<Gate>(), std::move(zones), fail});
        return answers.back().gate.get();
    }

    // QCoro tasks run at once up to their first real wait, so the count has gone up and the answer
    // is taken by the time the caller gets the task.
    QCoro::Task<VenueZoneNames> zones() override
    {
        calls += 1;
        // In builds with assertions on, a load that no test expected stops here instead of reading
        // an empty queue.
        Q_ASSERT(!answers.empty());
        // Copied and removed before the wait, so a second load that starts meanwhile gets the next
        // answer and not this one.
        Answer answer = answers.front();
        answers.pop_front();
        co_await qCoro(answer.gate.get(), &Gate::opened);
        if (answer.fail)
            throw ApiException(503, QStringLiteral("Request failed (503)."));
        co_return answer.zones;
    }
};

// Awaits a task and gives the error it ended with (null when it succeeded). QCoro 0.8's waitFor
// never returns when the awaited task throws, so failing tasks are awaited through this.
struct Outcome {
    // Holding the exception as a pointer lets it outlive the catch block and be thrown again
    // later, where its type can be checked.
    std::exception_ptr error;
};
// Takes the task by value, so the coroutine owns it for as long as it waits.
QCoro::Task<Outcome> errorOf(QCoro::Task<Zones> task)
{
    try {
        co_await task;
    } catch (...) {
        co_return Outcome{std::current_exception()};
    }
    co_return Outcome{};
}

const Currency sar{QStringLiteral("SAR"), QStringLiteral("ر.س"), 2};

QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

WireZone named(const char *name)
{
    return WireZone::named(QString::fromLatin1(name));
}

} // namespace

class OrganizationContextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The second caller names a venue that is not known yet, but a load is already out, so it
    // joins that one instead of starting another.
    void concurrentCallersShareOneLoad()
    {
        OrganizationContext context;
        auto loader = std::make_shared<FakeLoader>();
        context.setVenueZoneLoader(loader);
        context.setTimeZone(QStringLiteral("Asia/Riyadh"));
        Gate *gate = loader->expect({{QStringLiteral("v1"), QStringLiteral("Africa/Cairo")},
                                     {QStringLiteral("v2"), std::nullopt}});

        QCoro::Task<Zones> first = context.zones();
        QCoro::Task<Zones> second = context.zones({QStringLiteral("v1")});
        QCOMPARE(loader->calls, 1);
        QVERIFY(context.isLoading());
        QVERIFY(!context.loaded());

        // One signal ends the single load, and both tasks get their zones from it.
        Q_EMIT gate->opened();
        const Zones a = QCoro::waitFor(std::move(first));
        const Zones b = QCoro::waitFor(std::move(second));
        QCOMPARE(loader->calls, 1);
        QVERIFY(context.loaded());
        QVERIFY(!context.isLoading());
        for (const Zones &zones : {a, b}) {
            QCOMPARE(zones.organization, named("Asia/Riyadh"));
            QCOMPARE(zones.venue(QStringLiteral("v1")), named("Africa/Cairo"));
            QCOMPARE(zones.venue(QStringLiteral("v2")), named("Asia/Riyadh")); // no zone: the organization's
        }
        // Loaded: known ids, absent and empty ids need no new load.
        const Zones again = QCoro::waitFor(context.zones({QStringLiteral("v2"), std::nullopt, QString()}));
        QCOMPARE(loader->calls, 1);
        // The absent and empty ids in the request add no entries; the two venues loaded are still
        // the whole map.
        QCOMPARE(again.venues.size(), 2);
    }

    void unknownVenueLoadsAgain()
    {
        OrganizationContext context;
        auto loader = std::make_shared<FakeLoader>();
        context.setVenueZoneLoader(loader);
        Gate *first = loader->expect({{QStringLiteral("v1"), QStringLiteral("Asia/Riyadh")}});
        QCoro::Task<Zones> task = context.zones();
        Q_EMIT first->opened();
        QCOMPARE(QCoro::waitFor(std::move(task)).venues.size(), 1);

        // A venue made since the load: its id is unknown, so every zone is read again.
        Gate *second = loader->expect({{QStringLiteral("v1"), QStringLiteral("Asia/Riyadh")},
                                       {QStringLiteral("v9"), QStringLiteral("Europe/London")}});
        QCoro::Task<Zones> again = context.zones({QStringLiteral("v9")});
        QCOMPARE(loader->calls, 2);
        Q_EMIT second->opened();
        QCOMPARE(QCoro::waitFor(std::move(again)).venue(QStringLiteral("v9")), named("Europe/London"));
        // After the second load v9 is known, so nothing is loaded; no further answer is queued for
        // a load to take.
        QCOMPARE(QCoro::waitFor(context.zones({QStringLiteral("v9")})).venues.size(), 2);
        QCOMPARE(loader->calls, 2);
    }

    void clearDuringALoadDropsItsAnswer()
    {
        OrganizationContext context;
        auto loader = std::make_shared<FakeLoader>();
        context.setVenueZoneLoader(loader);
        context.setCurrency(sar);
        context.setTimeZone(QStringLiteral("Asia/Riyadh"));
        Gate *stale = loader->expect({{QStringLiteral("v1"), QStringLiteral("Africa/Cairo")}});

        QCoro::Task<Zones> pending = context.zones();
        // The load is still waiting behind its gate at this point, yet the context must count as
        // not loading, so that the next caller starts afresh.
        context.clear();
        QCOMPARE(context.generation(), 1);
        QVERIFY(!context.isLoading());
        QVERIFY(!context.currency());
        QVERIFY(context.zone().isDevice());

        // The next session's load starts while the old one is still out.
        Gate *fresh = loader->expect({{QStringLiteral("v7"), QStringLiteral("Europe/London")}});
        // Two calls prove that the new request did not join the load begun before clear.
        QCoro::Task<Zones> next = context.zones();
        QCOMPARE(loader->calls, 2);

        // The old load ends while the new one is out, the order in which a late answer could
        // overwrite the new session's zones or its loading state.
        Q_EMIT stale->opened();
        const Zones afterClear = QCoro::waitFor(std::move(pending));
        // The caller from before clear gets a normal result without venues, not an error.
        QVERIFY(afterClear.venues.isEmpty());
        QVERIFY(context.venueZones().isEmpty());
        QVERIFY(!context.loaded());
        QVERIFY(context.isLoading()); // the old load did not forget the new one

        Q_EMIT fresh->opened();
        const Zones zones = QCoro::waitFor(std::move(next));
        QCOMPARE(zones.venues.keys(), QList<QString>{QStringLiteral("v7")});
        QVERIFY(context.loaded());
    }

    void failedLoadReachesEveryCallerAndIsRetried()
    {
        OrganizationContext context;
        auto loader = std::make_shared<FakeLoader>();
        context.setVenueZoneLoader(loader);
        Gate *failing = loader->expect({}, true);
        QCoro::Task<Zones> first = context.zones();
        QCoro::Task<Zones> second = context.zones();
        // Both tasks are wrapped before the gate opens, so the error is caught inside errorOf and
        // waitFor sees tasks that succeed.
        QCoro::Task<Outcome> firstError = errorOf(std::move(first));
        QCoro::Task<Outcome> secondError = errorOf(std::move(second));
        Q_EMIT failing->opened();
        for (const Outcome &outcome : {QCoro::waitFor(std::move(firstError)), QCoro::waitFor(std::move(secondError))}) {
            QVERIFY(outcome.error);
            QVERIFY_THROWS_EXCEPTION(ApiException, std::rethrow_exception(outcome.error));
        }
        // A failure leaves the context neither loaded nor loading, which is what allows the next
        // call to try again.
        QVERIFY(!context.loaded());
        QVERIFY(!context.isLoading());
        QCOMPARE(loader->calls, 1);

        Gate *retry = loader->expect({{QStringLiteral("v1"), QStringLiteral("Asia/Riyadh")}});
        QCoro::Task<Zones> third = context.zones();
        QCOMPARE(loader->calls, 2);
        Q_EMIT retry->opened();
        QCOMPARE(QCoro::waitFor(std::move(third)).venue(QStringLiteral("v1")), named("Asia/Riyadh"));
    }

    void withoutALoaderNothingLoads()
    {
        OrganizationContext context;
        context.setTimeZone(QStringLiteral("Africa/Cairo"));
        // Recording a zone by hand makes v1 known without a loader, but does not make the context
        // count as loaded.
        context.venueZone(QStringLiteral("v1"), QStringLiteral("Asia/Riyadh"));
        // v2 is unknown and would call for a load. With no loader set the task simply ends, and v2
        // falls back to the organization's zone.
        QCoro::Task<Zones> task = context.zones({QStringLiteral("v2")});
        const Zones zones = QCoro::waitFor(std::move(task));
        QCOMPARE(zones.organization, named("Africa/Cairo"));
        QCOMPARE(zones.venue(QStringLiteral("v1")), named("Asia/Riyadh"));
        QCOMPARE(zones.venue(QStringLiteral("v2")), named("Africa/Cairo"));
        QVERIFY(!context.loaded());
    }

    void recordingZones()
    {
        OrganizationContext context;
        context.setTimeZone(QStringLiteral("Asia/Riyadh"));
        // Two different fallbacks: a venue with no zone takes the organization's, while one whose
        // zone name cannot be read takes the device's.
        QCOMPARE(context.venueZone(QStringLiteral("v1"), std::nullopt), named("Asia/Riyadh"));
        QCOMPARE(context.venueZone(QStringLiteral("v2"), QStringLiteral("Not/AZone")), WireZone::device());
        // Merges into what is recorded: v1 is replaced, v3 added and v2 left alone, which makes
        // three. It also marks the context as loaded, without any loader.
        context.everyVenueZone({{QStringLiteral("v1"), QStringLiteral("Europe/London")},
                                {QStringLiteral("v3"), QStringLiteral("Africa/Cairo")}});
        QVERIFY(context.loaded());
        QCOMPARE(context.venueZones().value(QStringLiteral("v1")), named("Europe/London")); // replaced
        QCOMPARE(context.venueZones().size(), 3); // v2 kept
        context.setTimeZone(QStringLiteral("Misspelt/Zone"));
        QVERIFY(context.zone().isDevice());
    }

    void currencyBeforeSignIn()
    {
        OrganizationContext context;
        // Caught by hand because the message is compared too, which the macro used further down
        // does not do.
        try {
            context.requireCurrency();
            QFAIL("no throw");
        } catch (const ContractException &e) {
            QCOMPARE(e.message(), QStringLiteral("No organization currency: not signed in."));
        }
        context.setCurrency(sar);
        QCOMPARE(context.requireCurrency(), sar);
        // Signing out forgets the currency, so asking for it fails as it did at the start.
        context.clear();
        QVERIFY_THROWS_EXCEPTION(ContractException, context.requireCurrency());
    }

    void businessDayAndClock()
    {
        // Fixes the device zone for the whole test, so the expected days do not depend on the
        // machine it runs on.
        const test::DeviceZone utcDevice("UTC");
        auto context = std::make_shared<OrganizationContext>();
        // 22:30 UTC on the 14th is 01:30 on the 15th in Riyadh, three hours ahead, so the two
        // zones disagree about the day.
        auto device = std::make_shared<FixedClock>(utc(2024, 3, 14, 22, 30));
        const OrganizationClock clock(device, context);
        // Signed out: the device zone.
        QCOMPARE(clock.today(), QDate(2024, 3, 14));
        context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        // The same clock object now gives another day, so it reads the zone from the context at
        // each call and does not keep the one it began with.
        QCOMPARE(clock.today(), QDate(2024, 3, 15));
        // 20:59 UTC is 23:59 in Riyadh, the last minute of the 14th there.
        QCOMPARE(context->businessDay(utc(2024, 3, 14, 20, 59)), QDate(2024, 3, 14));
        // The zone moves the day but not the instant: now still gives the device's time unchanged.
        QCOMPARE(clock.now(), utc(2024, 3, 14, 22, 30));
        QCOMPARE(device->today(), QDate(2024, 3, 14)); // the device clock keeps the device's day
    }
};

VELMORA_TEST_CLASS(OrganizationContextTest)
#include "organization_context_test.moc"
