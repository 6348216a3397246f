// The state behind a member's week and time off, over a repository that records what it is asked:
// the signed-in member's own time off from 90 days back with no end, gathered page by page (at
// most 20 pages, one failed page failing the whole list), a member's time off over a few days, and
// the reloads that the payroll and operations revisions cause.

#include "features/staff/presentation/schedule/schedule_state.h"
#include "features/staff/providers/staff_providers.h"
#include "platform/state/clock_provider.h"
#include "shared/state/revision.h"
#include "support/network/settle.h"
#include "support/test_support.h"

#include <QTimeZone>

#include <vector>

using namespace velmora;
using namespace velmora::test;

namespace {

// Time off in pages of what was asked; `total` records for every list, `failOnPage` fails that page.
class RecordingSchedules final : public WorkScheduleRepository {
public:
    struct MyCall {
        QDate from;
        std::optional<QDate> to;
        PageRequest page;
    };
    QList<MyCall> myCalls;
    QList<std::pair<TimeOffFilter, PageRequest>> listCalls;
    int scheduleReads = 0;
    int total = 3;
    int failOnPage = 0;

    QCoro::Task<Result<WorkSchedule>> schedule(QString) override { co_return Ok{WorkSchedule{}}; }
    QCoro::Task<Result<WorkSchedule>> saveSchedule(QString, WorkSchedule schedule) override { co_return Ok{schedule}; }
    QCoro::Task<Result<Paged<TimeOff>>> listTimeOff(TimeOffFilter filter, PageRequest page) override
    {
        listCalls.append({filter, page});
        co_return pageOf(page);
    }
    QCoro::Task<Result<TimeOff>> createTimeOff(TimeOffInput) override { co_return Err{NetworkFailure::instance()}; }
    QCoro::Task<Result<TimeOff>> updateTimeOff(QString, TimeOffInput) override { co_return Err{NetworkFailure::instance()}; }
    QCoro::Task<Result<Unit>> deleteTimeOff(QString) override { co_return Ok{Unit{}}; }
    QCoro::Task<Result<WorkSchedule>> mySchedule() override
    {
        ++scheduleReads;
        WorkSchedule schedule;
        schedule.set = true;
        schedule.hours.insert(1, DailyTimeRange{LocalTime(9, 0), LocalTime(9 + scheduleReads, 0)});
        co_return Ok{schedule};
    }
    QCoro::Task<Result<Paged<TimeOff>>> myTimeOff(QDate from, PageRequest page, std::optional<QDate> to) override
    {
        myCalls.append({from, to, page});
        co_return pageOf(page);
    }

private:
    Result<Paged<TimeOff>> pageOf(PageRequest page) const
    {
        if (page.page == failOnPage)
            return Err{NetworkFailure::instance()};
        Paged<TimeOff> paged;
        paged.meta = PageMeta{page.page, total, (total + page.perPage - 1) / page.perPage};
        for (int i = (page.page - 1) * page.perPage; i < std::min(total, page.page * page.perPage); ++i) {
            TimeOff record;
            record.id = QStringLiteral("tof-%1").arg(i);
            paged.items.append(record);
        }
        return Ok{paged};
    }
};

} // namespace

class ScheduleStateTest : public QObject {
    Q_OBJECT
private:
    std::shared_ptr<RecordingSchedules> m_schedules;
    std::unique_ptr<ProviderContainer> m_container;
    std::vector<ProviderSubscription> m_listening;

    // A clock whose device day (the suite's zone) is `today`.
    void openOn(QDate today)
    {
        m_schedules = std::make_shared<RecordingSchedules>();
        const QDateTime noon(today, QTime(12, 0), QTimeZone::systemTimeZone());
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            workScheduleRepositoryProvider.overrideWithValue(m_schedules),
            clockProvider.overrideWithValue(std::shared_ptr<const Clock>(std::make_shared<FixedClock>(noon))),
        });
    }

    template <typename P>
    void listen(const P &provider)
    {
        m_listening.push_back(m_container->listen(provider, [](const auto &) {}));
    }

private Q_SLOTS:
    void cleanup()
    {
        m_listening.clear();
        m_container.reset();
    }

    // The first day is the calendar date 90 days back (across a year's end, a leap day), the list
    // carries no last day, and every page is read in order.
    void myTimeOffFromNinetyDaysBack_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("requests");
        QTest::newRow("2 March, common year") << QDate(2027, 3, 2) << QDate(2026, 12, 2) << 3 << 1;
        QTest::newRow("2 March, leap year") << QDate(2028, 3, 2) << QDate(2027, 12, 3) << 0 << 1;
        QTest::newRow("three pages") << QDate(2026, 12, 16) << QDate(2026, 9, 17) << 250 << 3;
        QTest::newRow("at most 20 pages") << QDate(2026, 12, 16) << QDate(2026, 9, 17) << 2500 << 20;
    }
    void myTimeOffFromNinetyDaysBack()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(int, total);
        QFETCH(int, requests);
        openOn(today);
        m_schedules->total = total;
        listen(myTimeOffProvider);
        QTRY_VERIFY(m_container->read(myTimeOffProvider).hasValue());
        const QList<TimeOff> records = m_container->read(myTimeOffProvider).value();
        QCOMPARE(records.size(), std::min(total, 2000));
        if (!records.isEmpty())
            QCOMPARE(records.last().id, QStringLiteral("tof-%1").arg(records.size() - 1));
        QCOMPARE(m_schedules->myCalls.size(), requests);
        for (int i = 0; i < requests; ++i) {
            QCOMPARE(m_schedules->myCalls.at(i).from, from);
            QCOMPARE(m_schedules->myCalls.at(i).to, std::nullopt);
            QCOMPARE(m_schedules->myCalls.at(i).page, (PageRequest{i + 1, 100}));
        }
        QVERIFY(m_schedules->listCalls.isEmpty());
    }

    // One failed page fails the whole list, with nothing of the pages before it.
    void aFailedPageFailsTheWholeList()
    {
        openOn(QDate(2026, 12, 16));
        m_schedules->total = 250;
        m_schedules->failOnPage = 2;
        listen(myTimeOffProvider);
        QTRY_VERIFY(m_container->read(myTimeOffProvider).hasError());
        QVERIFY(!m_container->read(myTimeOffProvider).hasValue());
        QCOMPARE(m_schedules->myCalls.size(), 2);
    }

    // Seven days from 28 December ask for that member from the 28th to 3 January; the member's
    // own page of time off asks for the member alone, without days.
    void aMembersTimeOffQueries()
    {
        openOn(QDate(2026, 12, 16));
        const auto week = daysTimeOffProvider(DaysTimeOffKey{7, QDate(2026, 12, 28), QStringLiteral("stf-1")});
        listen(week);
        QTRY_VERIFY(m_container->read(week).hasValue());
        QCOMPARE(m_schedules->listCalls.size(), 1);
        TimeOffFilter expected;
        expected.staffId = QStringLiteral("stf-1");
        expected.from = QDate(2026, 12, 28);
        expected.to = QDate(2027, 1, 3);
        QCOMPARE(m_schedules->listCalls.first().first, expected);
        QCOMPARE(m_schedules->listCalls.first().second, (PageRequest{1, 100}));

        const auto list = memberTimeOffProvider(QStringLiteral("stf-1"));
        listen(list);
        QTRY_VERIFY(m_container->read(list).hasValue());
        QCOMPARE(m_schedules->listCalls.size(), 2);
        QCOMPARE(m_schedules->listCalls.last().first, memberTimeOffFilter(QStringLiteral("stf-1")));
        QCOMPARE(m_schedules->listCalls.last().second, (PageRequest{1, 30}));
        QCOMPARE(m_container->read(list).value().items.size(), 3);
    }

    // Either revision reloads the member's own schedule and time off, and the days' time off.
    void revisionsReload_data()
    {
        QTest::addColumn<bool>("payroll");
        QTest::newRow("payroll") << true;
        QTest::newRow("operations") << false;
    }
    void revisionsReload()
    {
        QFETCH(bool, payroll);
        openOn(QDate(2026, 12, 16));
        const auto week = daysTimeOffProvider(DaysTimeOffKey{7, QDate(2026, 12, 16), QStringLiteral("stf-1")});
        listen(myScheduleProvider);
        listen(myTimeOffProvider);
        listen(week);
        QTRY_VERIFY(m_container->read(myScheduleProvider).hasValue() && m_container->read(myTimeOffProvider).hasValue() &&
                    m_container->read(week).hasValue());
        QCOMPARE(m_container->read(myScheduleProvider).value().on(1)->end, LocalTime(10, 0));
        if (payroll)
            m_container->read(payrollRevisionProvider.notifier()).bump();
        else
            m_container->read(operationsRevisionProvider.notifier()).bump();
        QTRY_COMPARE(m_schedules->scheduleReads, 2);
        QTRY_COMPARE(m_schedules->myCalls.size(), 2);
        QTRY_COMPARE(m_schedules->listCalls.size(), 2);
        QTRY_VERIFY(m_container->read(myScheduleProvider).hasValue() && !m_container->read(myScheduleProvider).isLoading());
        QCOMPARE(m_container->read(myScheduleProvider).value().on(1)->end, LocalTime(11, 0));
    }
};

VELMORA_TEST_CLASS(ScheduleStateTest)
#include "schedule_state_test.moc"
