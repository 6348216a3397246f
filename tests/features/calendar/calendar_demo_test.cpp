// The calendar repository against the demo server, through the program's request pipeline: the
// demo's bookings and blocks of a range sorted by start (cancelled and expired left out), a block
// over two halls refused with the bookings it would hit, then one that fits stored, shown and
// removed.

#include "demo_backend/demo_fixture.h"
#include "features/calendar/data/calendar_repository_impl.h"
#include "features/calendar/domain/calendar_use_cases.h"
#include "features/venues/data/venue_remote_data_source.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

#include <QSet>

using namespace velmora;
using namespace velmora::test;

namespace {

// The demo clock of these tests: Tuesday 10 March 2026, 09:00 in Riyadh.
const QDate demoToday(2026, 3, 10);
const QDateTime demoMorning(demoToday, QTime(6, 0), Qt::UTC);
const QString palace = QStringLiteral("ven-palace");

bool holdsItsSlot(const CalendarEntry &entry)
{
    return !entry.booking() || blocksSlot(entry.booking()->status);
}

} // namespace

class CalendarDemoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(
            demo::DemoBackend::Options{.today = demoToday, .now = [] { return demoMorning; }}));
        m_demo = std::make_unique<Demo>(backend, std::make_shared<TestPipeline>(backend));
        QVERIFY(m_demo->signIn().isOk());
        m_context = std::make_shared<OrganizationContext>();
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_context->setVenueZoneLoader(std::make_shared<RestVenueRemoteDataSource>(m_demo->net->pipeline->api()));
        m_repository = std::make_shared<CalendarRepositoryImpl>(
            std::make_shared<RestCalendarRemoteDataSource>(m_demo->net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        m_repository.reset();
        m_demo.reset();
    }

    // Six weeks of the palace: bookings whose day is in the range and the blocks that overlap it,
    // sorted by start; no cancelled or expired booking; the terrace's lighting block among them.
    void aRangeOfThePalace()
    {
        const QList<CalendarEntry> entries =
            valueOf(LoadCalendar(m_repository).call(palace, demoToday, demoToday.addDays(41)));
        QVERIFY(entries.size() > 5);
        bool sawBlock = false;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const CalendarEntry &entry = entries.at(i);
            if (i > 0)
                QVERIFY2(entries.at(i - 1).span().start <= entry.span().start, qPrintable(entry.id()));
            if (const BookingEntry *booking = entry.booking()) {
                QVERIFY(booking->status != BookingStatus::cancelled && booking->status != BookingStatus::expired);
                QVERIFY(booking->window.date >= demoToday && booking->window.date <= demoToday.addDays(41));
                QVERIFY(booking->reference.startsWith(QStringLiteral("BK-")));
                QVERIFY(!booking->spaceName.isEmpty());
            } else if (entry.block()->id == QStringLiteral("blk-terrace-lighting")) {
                sawBlock = true;
                QCOMPARE(entry.block()->span.start, WallClock::of(2026, 3, 22, 8));
                QCOMPARE(entry.block()->hallIds, QStringList{QStringLiteral("hall-terrace")});
            }
        }
        QVERIFY(sawBlock);
    }

    // Two halls closed over a day with bookings in both: refused, naming each booking by its
    // reference and space. The same halls on a free day: stored, on the calendar, then removed.
    void blockingTwoHalls()
    {
        const QDate from = demoToday.addDays(20);
        const QList<CalendarEntry> entries = valueOf(m_repository->entries(palace, from, from.addDays(60)));
        // A day on which two different halls each hold a booking.
        std::optional<QDate> busyDay;
        QStringList halls;
        QStringList references;
        for (QDate day = from; day <= from.addDays(60) && !busyDay; day = day.addDays(1)) {
            QStringList dayHalls;
            QStringList dayReferences;
            for (const CalendarEntry &entry : entries) {
                const BookingEntry *booking = entry.booking();
                if (!booking || booking->window.date != day || !blocksSlot(booking->status)
                    || booking->hallIds.size() != 1 || dayHalls.contains(booking->hallIds.first()))
                    continue;
                dayHalls.append(booking->hallIds.first());
                dayReferences.append(booking->reference);
            }
            if (dayHalls.size() >= 2) {
                busyDay = day;
                halls = dayHalls.mid(0, 2);
                references = dayReferences.mid(0, 2);
            }
        }
        QVERIFY2(busyDay, "no day with bookings in two halls");
        const BlockTimeRequest refused{palace, halls,
                                       WallClockSpan{WallClock(*busyDay), WallClock(busyDay->addDays(1), QTime(6, 0))},
                                       QStringLiteral("Floor works")};
        const FailurePtr failure = failureOf(BlockTime(m_repository).call(refused));
        QCOMPARE(failure->kind(), FailureKind::conflict);
        const auto affected = static_cast<const ConflictFailure &>(*failure).details().value<QList<SlotConflict>>();
        QStringList named;
        for (const SlotConflict &conflict : affected) {
            QCOMPARE(conflict.kind, ConflictKind::booking);
            QVERIFY(conflict.spaceName && !conflict.spaceName->isEmpty());
            named.append(conflict.label);
        }
        for (const QString &reference : references)
            QVERIFY2(named.contains(reference), qPrintable(named.join(", ")));

        // A day on which neither hall holds anything.
        std::optional<QDate> freeDay;
        for (QDate day = from; day <= from.addDays(60) && !freeDay; day = day.addDays(1)) {
            const WallClockSpan whole{WallClock(day), WallClock(day.addDays(1))};
            const bool taken = std::any_of(entries.cbegin(), entries.cend(), [&](const CalendarEntry &entry) {
                return holdsItsSlot(entry) && (entry.occupies(halls.at(0)) || entry.occupies(halls.at(1)))
                       && entry.span().overlaps(whole);
            });
            if (!taken)
                freeDay = day;
        }
        QVERIFY2(freeDay, "no free day for both halls");
        const BlockTimeRequest allowed{palace, halls,
                                       WallClockSpan{WallClock(*freeDay, QTime(9, 0)), WallClock(*freeDay, QTime(17, 0))},
                                       QStringLiteral("  Floor works  ")};
        const BlockEntry block = valueOf(BlockTime(m_repository).call(allowed));
        QCOMPARE(block.hallIds, halls);
        QCOMPARE(block.span, allowed.span);
        QCOMPARE(block.reason, QStringLiteral("Floor works"));
        const auto shows = [&] {
            const QList<CalendarEntry> day = valueOf(m_repository->entries(palace, *freeDay, *freeDay));
            return std::any_of(day.cbegin(), day.cend(), [&](const CalendarEntry &entry) {
                return entry.block() && *entry.block() == block;
            });
        };
        QVERIFY(shows());

        QVERIFY(valueOf(RemoveBlock(m_repository).call(block.id)) == Unit{});
        QVERIFY(!shows());
        QCOMPARE(failureOf(m_repository->removeBlock(block.id))->kind(), FailureKind::notFound);
    }

private:
    std::unique_ptr<Demo> m_demo;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<CalendarRepositoryImpl> m_repository;
};

VELMORA_TEST_CLASS(CalendarDemoTest)
#include "calendar_demo_test.moc"
