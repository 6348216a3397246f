// The demo's dashboard per member, read through the program's repository: each overview only for a
// member who may read it (sales with bookings, operations with events, finance with reports; the
// member's tasks with tasks, the low stock with inventory, the overdue dues with payments), and its
// figures agree with the lists they sum up, for every venue and for one.

#include "demo_backend/demo_fixture.h"
#include "features/dashboard/data/dashboard_repository_impl.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

#include <QJsonArray>

#include <algorithm>

using namespace velmora;
using namespace velmora::test;

namespace {

const Currency dashboardDemoRiyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
// The demo clock of these tests: Tuesday 10 March 2026, 09:00 in Riyadh.
const QDateTime dashboardMorning(QDate(2026, 3, 10), QTime(6, 0), Qt::UTC);

} // namespace

class DashboardDemoTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Demo> m_demo;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<DashboardRepositoryImpl> m_repository;
    // The demo's clock, which a test may move.
    std::shared_ptr<QDateTime> m_now;

    void signInAs(const QString &email)
    {
        m_now = std::make_shared<QDateTime>(dashboardMorning);
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(demo::DemoBackend::Options{
            .today = QDate(2026, 3, 10), .now = [now = m_now] { return *now; }}));
        m_demo = std::make_unique<Demo>(backend, std::make_shared<TestPipeline>(backend));
        QVERIFY(m_demo->signInAs(email).isOk());
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(dashboardDemoRiyal);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_repository = std::make_shared<DashboardRepositoryImpl>(
            std::make_shared<RestDashboardRemoteDataSource>(m_demo->net->pipeline->api()), m_context);
    }
    // The total of one of the member's own lists.
    qint64 totalOf(const QString &path, const ApiQuery &query)
    {
        const auto read = settle(guard(m_demo->net->api().get(path, query)));
        if (!read.ok() || read.value->isErr())
            return -1;
        return read.value->value().meta().value_or(QJsonObject()).value(QStringLiteral("total")).toInteger();
    }

private Q_SLOTS:
    void cleanup()
    {
        m_repository.reset();
        m_demo.reset();
    }

    // Who sees which overview and which of their optional parts.
    void eachMemberSeesTheirOwn_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("sales");
        QTest::addColumn<bool>("operations");
        QTest::addColumn<bool>("finance");
        QTest::addColumn<bool>("tasks");
        QTest::addColumn<bool>("lowStock");
        QTest::newRow("owner") << "demo@velmoraevents.com" << true << true << true << true << true;
        QTest::newRow("sales") << "sales@velmoraevents.com" << true << false << false << false << false;
        QTest::newRow("crew") << "operations@velmoraevents.com" << false << true << false << true << true;
    }
    void eachMemberSeesTheirOwn()
    {
        QFETCH(QString, email);
        QFETCH(bool, sales);
        QFETCH(bool, operations);
        QFETCH(bool, finance);
        QFETCH(bool, tasks);
        QFETCH(bool, lowStock);
        signInAs(email);
        const Dashboard dashboard = valueOf(m_repository->dashboard(std::nullopt, std::nullopt));
        QVERIFY(!dashboard.venues.isEmpty());
        QCOMPARE(bool(dashboard.sales), sales);
        QCOMPARE(bool(dashboard.operations), operations);
        QCOMPARE(bool(dashboard.finance), finance);
        if (operations) {
            QCOMPARE(dashboard.operations->myTasks.has_value(), tasks);
            QCOMPARE(dashboard.operations->myTaskCount.has_value(), tasks);
            QCOMPARE(dashboard.operations->lowStockCount.has_value(), lowStock);
        }
        // Every member's venue switcher gets the venues, whatever the overviews.
        QCOMPARE(totalOf(QStringLiteral("/venues"), {{QStringLiteral("per_page"), 100}}), qint64(dashboard.venues.size()));
    }

    // The figures are those of the lists they sum up, for all venues and for one; the venue named
    // is the selected one.
    void theFiguresAgreeWithTheLists_data()
    {
        QTest::addColumn<bool>("oneVenue");
        QTest::newRow("every venue") << false;
        QTest::newRow("one venue") << true;
    }
    void theFiguresAgreeWithTheLists()
    {
        QFETCH(bool, oneVenue);
        signInAs(QStringLiteral("demo@velmoraevents.com"));
        const Dashboard all = valueOf(m_repository->dashboard(std::nullopt, std::nullopt));
        const std::optional<QString> venue = oneVenue ? std::optional<QString>(all.venues.first().id) : std::nullopt;
        const Dashboard dashboard = valueOf(m_repository->dashboard(std::nullopt, venue));
        QCOMPARE(dashboard.selected.has_value(), oneVenue);
        const QVariant venueId = venue ? QVariant(*venue) : QVariant();
        const QString day = QStringLiteral("2026-03-10");
        QCOMPARE(dashboard.sales->holdCount, totalOf("/bookings", {{"venue_id", venueId}, {"status", "0"}}));
        QCOMPARE(dashboard.sales->awaitingDepositCount, totalOf("/bookings", {{"venue_id", venueId}, {"status", "1"}}));
        QCOMPARE(dashboard.sales->upcomingConfirmedCount,
                 totalOf("/bookings", {{"venue_id", venueId}, {"status", "2"}, {"date_from", day}}));
        QCOMPARE(dashboard.operations->eventCount,
                 totalOf("/events", {{"venue_id", venueId}, {"stage", "0,1"}, {"date_from", day},
                                     {"date_to", "2026-03-16"}}));
        QVERIFY(dashboard.operations->eventCount > 0);
        QCOMPARE(qint64(dashboard.operations->nextEvents.size()), qMin<qint64>(5, dashboard.operations->eventCount));
        QCOMPARE(*dashboard.operations->lowStockCount,
                 totalOf("/inventory/items", {{"venue_id", venueId}, {"is_low", "true"}}));
        // Today's bookings fall on today; the holds lapse within two days, soonest first.
        for (const BookingSummary &booking : dashboard.sales->today)
            QCOMPARE(booking.window.date, QDate(2026, 3, 10));
        QDateTime before;
        for (const BookingSummary &hold : dashboard.sales->expiringHolds) {
            QCOMPARE(hold.status, BookingStatus::hold);
            QVERIFY(hold.holdExpiresAt && *hold.holdExpiresAt > dashboardMorning
                    && *hold.holdExpiresAt <= dashboardMorning.addDays(2));
            QVERIFY(!before.isValid() || before <= *hold.holdExpiresAt);
            before = *hold.holdExpiresAt;
        }
        // The overdue dues are overdue.
        for (const DueItem &due : dashboard.finance->overdue)
            QCOMPARE(due.installment.status, InstallmentStatus::overdue);
        QCOMPARE(qint64(dashboard.finance->overdue.size()), qMin<qint64>(5, totalOf("/payments/dues", {{"status", "3"}})));
    }

    // The server keeps each dashboard it answered, yet a write, or the clock bringing a hold
    // within its last two days, gives the new figures at the next read.
    void keptFiguresFollowWritesAndTheClock_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a confirmed booking put back on hold") << "write";
        QTest::newRow("a hold comes within two days") << "clock";
    }
    void keptFiguresFollowWritesAndTheClock()
    {
        QFETCH(QString, change);
        signInAs(QStringLiteral("demo@velmoraevents.com"));
        const Dashboard before = valueOf(m_repository->dashboard(std::nullopt, std::nullopt));
        QCOMPARE(valueOf(m_repository->dashboard(std::nullopt, std::nullopt)).sales->holdCount, before.sales->holdCount);
        QString changed;
        demo::DemoStore &store = m_demo->backend->store();
        if (change == "write") {
            store.change(QStringLiteral("bookings"), [&changed](QList<QJsonObject> &bookings) {
                for (QJsonObject &booking : bookings) {
                    if (booking.value("status").toInt() == 2) {
                        booking.insert("status", 0);
                        changed = booking.value("id").toString();
                        return;
                    }
                }
            });
            QVERIFY(!changed.isEmpty());
            const Dashboard after = valueOf(m_repository->dashboard(std::nullopt, std::nullopt));
            QCOMPARE(after.sales->holdCount, before.sales->holdCount + 1);
            QCOMPARE(after.sales->holdCount, totalOf("/bookings", {{"status", "0"}}));
            return;
        }
        // The first hold that lapses after the two days, and the clock a minute into its last two.
        QDateTime lapses;
        for (const QJsonObject &booking : store.readCollection(QStringLiteral("bookings"))) {
            const QDateTime at = QDateTime::fromString(booking.value("hold_expires_at").toString(), Qt::ISODate);
            if (booking.value("status").toInt() == 0 && at.isValid() && at > dashboardMorning.addDays(2)
                && (!lapses.isValid() || at < lapses)) {
                lapses = at;
                changed = booking.value("id").toString();
            }
        }
        QVERIFY(lapses.isValid());
        for (const BookingSummary &hold : before.sales->expiringHolds)
            QVERIFY(hold.id != changed);
        *m_now = lapses.addDays(-2).addSecs(60);
        const Dashboard after = valueOf(m_repository->dashboard(std::nullopt, std::nullopt));
        QStringList soon;
        for (const BookingSummary &hold : after.sales->expiringHolds)
            soon << hold.id;
        // What the holds list says at the new time: the five that lapse first within two days.
        QList<std::pair<QDateTime, QString>> lapsing;
        for (int page = 1; page <= 50; ++page) {
            const auto read = settle(guard(m_demo->net->api().get("/bookings", {{"status", "0"}, {"page", page}, {"per_page", 100}})));
            QVERIFY(read.ok() && read.value->isOk());
            for (const QJsonValue &row : read.value->value().data().toObject().value("bookings").toArray()) {
                const QDateTime at = QDateTime::fromString(row.toObject().value("hold_expires_at").toString(), Qt::ISODate);
                if (at.isValid() && at > *m_now && at <= m_now->addDays(2))
                    lapsing.append({at, row.toObject().value("id").toString()});
            }
            if (page >= read.value->value().meta().value_or(QJsonObject()).value("total_pages").toInt())
                break;
        }
        std::stable_sort(lapsing.begin(), lapsing.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QStringList expected;
        for (qsizetype i = 0; i < qMin<qsizetype>(5, lapsing.size()); ++i)
            expected << lapsing.at(i).second;
        QVERIFY(std::any_of(lapsing.cbegin(), lapsing.cend(), [&changed](const auto &hold) { return hold.second == changed; }));
        QCOMPARE(soon, expected);
    }

    // The finance overview follows the finance venue and is this month's report.
    void theFinanceVenue()
    {
        signInAs(QStringLiteral("demo@velmoraevents.com"));
        const Dashboard all = valueOf(m_repository->dashboard(std::nullopt, std::nullopt));
        const QString venue = all.venues.first().id;
        const Dashboard one = valueOf(m_repository->dashboard(venue, std::nullopt));
        const auto report = settle(guard(m_demo->net->api().get(
            QStringLiteral("/reports/finance"),
            {{"venue_id", venue}, {"date_from", "2026-03-01"}, {"date_to", "2026-03-31"}})));
        QVERIFY(report.ok() && report.value->isOk());
        const double collected = report.value->value().data().toObject().value("report").toObject()
                                     .value("summary").toObject().value("collected").toDouble();
        QCOMPARE(one.finance->summary.collected, Money(qRound64(collected * 100), dashboardDemoRiyal));
        QVERIFY(one.finance->summary.collected != all.finance->summary.collected
                || one.finance->summary.booked != all.finance->summary.booked || all.venues.size() == 1);
    }
};

VELMORA_TEST_CLASS(DashboardDemoTest)
#include "dashboard_demo_test.moc"
