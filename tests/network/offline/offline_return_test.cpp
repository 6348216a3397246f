/*
 * Replays timed offline, online and saved steps against a real OfflineStatus and OfflineReturn,
 * and checks at which seconds a return is announced. Each data row pairs a list of steps with the
 * expected announcement times. Both objects share one manual clock, so minutes of waiting pass
 * without real delay.
 */
#include "manual_sync_clock.h"
#include "network/offline/offline_return.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace velmora::test::offline_return_fixture {

enum class Event { offline, online, saved };

struct Step {
    double at; // seconds from the start
    Event event;
};

} // namespace velmora::test::offline_return_fixture

using namespace velmora::test::offline_return_fixture;

// Lets QTest carry the step list through addColumn and QFETCH; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(QList<velmora::test::offline_return_fixture::Step>)

class OfflineReturnTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A return is announced after an offline spell of more than 5 s, at most once per 30 s; one
    // that comes sooner is announced when the 30 s have passed, if the backend is still reachable.
    void returnsAreDamped_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QList<double>>("announced");
        const Event off = Event::offline;
        const Event on = Event::online;
        QTest::newRow("a blip") << QList<Step>{{0, off}, {2, on}} << QList<double>{};
        QTest::newRow("exactly the shortest spell") << QList<Step>{{0, off}, {5, on}} << QList<double>{};
        QTest::newRow("an outage") << QList<Step>{{0, off}, {10, on}} << QList<double>{10};
        // The save comes 40 s after the announcement, so the 30 s limit could not hide a false
        // return.
        QTest::newRow("the saved time moving is no return")
            << QList<Step>{{0, off}, {10, on}, {50, Event::saved}} << QList<double>{10};
        // The return at 20 ends an 8 s spell but is only 10 s after the announcement at 10, so it
        // is held until 40.
        QTest::newRow("failing servers, on and off")
            << QList<Step>{{0, off}, {10, on}, {12, off}, {20, on}, {22, off}, {30, on}, {31, off}, {32, on}}
            << QList<double>{10, 40};
        // The return at 21 is due at 40, but the backend is offline from 35.
        QTest::newRow("gone again when due, announced at the next return")
            << QList<Step>{{0, off}, {10, on}, {15, off}, {21, on}, {35, off}, {100, on}} << QList<double>{10, 100};
        QTest::newRow("two outages far apart")
            << QList<Step>{{0, off}, {10, on}, {60, off}, {70, on}} << QList<double>{10, 70};
    }
    void returnsAreDamped()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QList<double>, announced);
        auto status = std::make_shared<OfflineStatus>();
        auto clock = std::make_shared<ManualSyncClock>();
        OfflineReturn returns(status, clock);
        QList<double> heard;
        connect(&returns, &OfflineReturn::returned, this, [&] { heard << double(clock->elapsed) / 1000.0; });
        double now = 0;
        for (const Step &step : steps) {
            // Steps hold absolute times, so they must be in ascending order; timers due by then
            // run before the event is applied.
            clock->advanceSeconds(step.at - now);
            now = step.at;
            if (step.event == Event::offline)
                status->wentOffline();
            else if (step.event == Event::online)
                status->cameBack();
            else
                status->saved(clock->now());
        }
        // Lets a held announcement come due after the last step, such as the one at 40 when the
        // steps end at 32.
        clock->advanceSeconds(120);
        QCOMPARE(heard, announced);
    }
};

VELMORA_TEST_CLASS(OfflineReturnTest)
#include "offline_return_test.moc"
