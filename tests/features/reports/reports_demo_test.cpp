// The finance report against the demo server through the program's repository: its money agrees
// with what the payments page and the expenses page total for the same days, venue and hall; its
// parts add up to its totals; a new expense moves it. The item profit: each item's money is what
// the booked bookings' own pages show for it (their priced lines and costs), its kinds split it, and
// its best sellers agree with the finance report's.

#include "demo_backend/demo_fixture.h"
#include "features/expenses/data/expense_repository_impl.h"
#include "features/reports/data/report_repository_impl.h"
#include "features/venues/data/venue_remote_data_source.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"
#include "report_test_types.h"
#include "support/shared_demo_seeds.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

const Currency demoRiyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
// The demo clock of these tests: Tuesday 10 March 2026, 09:00 in Riyadh.
const QDate reportToday(2026, 3, 10);
const QDateTime reportMorning(reportToday, QTime(6, 0), Qt::UTC);

Money sumOf(const QList<Money> &amounts)
{
    return Money::sum(amounts, demoRiyal);
}

} // namespace

class ReportsDemoTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Demo> m_demo;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<ReportRepositoryImpl> m_reports;
    std::shared_ptr<ExpenseRepositoryImpl> m_expenses;

    FinanceReport reportOf(ReportRange range, std::optional<QString> venue, std::optional<QString> space)
    {
        return valueOf(m_reports->financeReport(range.from, range.to, std::move(venue), std::move(space)));
    }
    QList<ItemProfit> itemsOf(ReportRange range, QSet<CatalogKind> kinds, std::optional<QString> venue)
    {
        return valueOf(m_reports->itemProfit(range.from, std::move(kinds), range.to, std::move(venue)));
    }

    // What the booked bookings of the days (confirmed, under way, completed) show on their own pages,
    // by item name (venues may sell items of the same name): the priced line's money and units, the
    // cost, and how many bookings sold each item.
    struct Sold {
        qint64 revenue = 0;
        qint64 quantity = 0;
        qint64 cost = 0;
        qint64 bookings = 0;
    };
    QHash<QString, Sold> soldOnTheBookings(ReportRange range, const std::optional<QString> &venue)
    {
        QHash<QString, Sold> sold;
        const ApiQuery query{{QStringLiteral("status"), QStringLiteral("2,3,4")},
                             {QStringLiteral("venue_id"), venue ? QVariant(*venue) : QVariant()},
                             {QStringLiteral("date_from"), range.from.toString(Qt::ISODate)},
                             {QStringLiteral("date_to"), range.to.toString(Qt::ISODate)},
                             {QStringLiteral("per_page"), 100}};
        const auto listed = settle(guard(m_demo->net->api().get(QStringLiteral("/bookings"), query)));
        if (!listed.ok() || !listed.value->isOk())
            return sold;
        const QList<QJsonObject> rows = listed.value->value().items(QStringLiteral("bookings"));
        // One page holds them all.
        if (listed.value->value().pageMeta().totalPages > 1)
            return {};
        for (const QJsonObject &row : rows) {
            const auto read = settle(guard(m_demo->net->api().get(QStringLiteral("/bookings/") + row.value("id").toString())));
            if (!read.ok() || !read.value->isOk())
                return {};
            const QJsonObject booking = read.value->value().one("booking");
            const QJsonArray lines = booking.value("quote").toObject().value("lines").toArray();
            QSet<QString> counted;
            for (const QJsonValue &entry : booking.value("items").toArray()) {
                const QString name = entry.toObject().value("name").toString();
                const QString id = entry.toObject().value("item_id").toString();
                Sold &item = sold[name];
                item.cost += Money::fromMajor(entry.toObject().value("cost_total").toDouble(), demoRiyal).amount();
                for (const QJsonValue &line : lines) {
                    if (line.toObject().value("description").toString() == name) {
                        item.revenue += Money::fromMajor(line.toObject().value("amount").toDouble(), demoRiyal).amount();
                        item.quantity += line.toObject().value("quantity").toInteger();
                        break;
                    }
                }
                if (!counted.contains(id)) {
                    counted.insert(id);
                    ++item.bookings;
                }
            }
        }
        return sold;
    }

    // The summary beside the payments page's list for the same filter.
    QJsonObject paymentsSummary(ReportRange range, const std::optional<QString> &venue, const std::optional<QString> &space)
    {
        const ApiQuery query{{QStringLiteral("venue_id"), venue ? QVariant(*venue) : QVariant()},
                             {QStringLiteral("space_id"), space ? QVariant(*space) : QVariant()},
                             {QStringLiteral("date_from"), range.from.toString(Qt::ISODate)},
                             {QStringLiteral("date_to"), range.to.toString(Qt::ISODate)},
                             {QStringLiteral("per_page"), 1}};
        const auto answer = settle(guard(m_demo->net->api().get(QStringLiteral("/payments"), query)));
        if (!answer.ok() || !answer.value->isOk())
            return {};
        return answer.value->value().summary();
    }

private Q_SLOTS:
    void init()
    {
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(
            demo::DemoBackend::Options{.today = reportToday, .now = [] { return reportMorning; }}));
        m_demo = std::make_unique<Demo>(backend, std::make_shared<TestPipeline>(backend));
        QVERIFY(m_demo->signIn().isOk());
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(demoRiyal);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_context->setVenueZoneLoader(std::make_shared<RestVenueRemoteDataSource>(m_demo->net->pipeline->api()));
        m_reports = std::make_shared<ReportRepositoryImpl>(
            std::make_shared<RestReportRemoteDataSource>(m_demo->net->pipeline->api()), m_context);
        m_expenses = std::make_shared<ExpenseRepositoryImpl>(
            std::make_shared<RestExpenseRemoteDataSource>(m_demo->net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        m_reports.reset();
        m_expenses.reset();
        m_demo.reset();
    }

    // Collected and refunded are the payments page's totals, expenses the expenses page's money
    // spent, for the same days, venue and hall; the parts add up to the totals.
    void agreesWithThePages_data()
    {
        QTest::addColumn<ReportPeriod>("period");
        QTest::addColumn<std::optional<QString>>("venue");
        QTest::addColumn<std::optional<QString>>("space");
        const std::optional<QString> all;
        const std::optional<QString> palace = QStringLiteral("ven-palace");
        QTest::newRow("this month, every venue") << ReportPeriod::thisMonth << all << all;
        QTest::newRow("last month, every venue") << ReportPeriod::lastMonth << all << all;
        QTest::newRow("last 3 months, a venue") << ReportPeriod::lastThreeMonths << palace << all;
        QTest::newRow("last 3 months, a hall")
            << ReportPeriod::lastThreeMonths << palace << std::optional<QString>(QStringLiteral("hall-crystal"));
        QTest::newRow("this year, a combined space")
            << ReportPeriod::thisYear << palace << std::optional<QString>(QStringLiteral("cs-crystal-pearl"));
        QTest::newRow("this year, another venue")
            << ReportPeriod::thisYear << std::optional<QString>(QStringLiteral("ven-gardens")) << all;
    }
    void agreesWithThePages()
    {
        QFETCH(ReportPeriod, period);
        QFETCH(std::optional<QString>, venue);
        QFETCH(std::optional<QString>, space);
        const ReportRange range = reportPeriodRange(period, reportToday);
        const FinanceReport report = reportOf(range, venue, space);
        QCOMPARE(report.from, range.from);
        QCOMPARE(report.to, range.to);
        const FinanceSummary &summary = report.summary;

        const QJsonObject payments = paymentsSummary(range, venue, space);
        QVERIFY(!payments.isEmpty());
        QCOMPARE(summary.collected, Money::fromMajor(payments.value("total_collected").toDouble(), demoRiyal));
        QCOMPARE(summary.refunded, Money::fromMajor(payments.value("total_refunded").toDouble(), demoRiyal));

        ExpenseFilter spent;
        spent.venueId = venue;
        spent.spaceId = space;
        spent.from = range.from;
        spent.to = range.to;
        const ExpenseTotals expenses = valueOf(m_expenses->totals(spent));
        QCOMPARE(summary.expenses, expenses.totalSpent);
        QCOMPARE(summary.net, summary.collected - summary.refunded - summary.expenses);

        // The months cover the period and add up to it.
        QCOMPARE(report.months.first().month, QDate(range.from.year(), range.from.month(), 1));
        QCOMPARE(report.months.last().month, QDate(range.to.year(), range.to.month(), 1));
        QList<Money> booked;
        QList<Money> spentByMonth;
        for (const MonthFigures &month : report.months) {
            booked.append(month.booked);
            spentByMonth.append(month.expenses);
        }
        QCOMPARE(sumOf(booked), summary.booked);
        QCOMPARE(sumOf(spentByMonth), summary.expenses);
        QCOMPARE(summary.dueSoonDays, 7);
        QVERIFY(summary.outstanding >= summary.overdue + summary.dueSoon);
        QVERIFY(!summary.outstanding.isNegative() && !summary.overdue.isNegative());

        // Each hall's days of the period; the occupancy is their share.
        qint64 daysBooked = 0;
        qint64 days = 0;
        for (const HallOccupancy &hall : report.occupancy) {
            QCOMPARE(hall.days, range.from.daysTo(range.to) + 1);
            QVERIFY(hall.daysBooked <= hall.days);
            daysBooked += hall.daysBooked;
            days += hall.days;
        }
        QVERIFY(days > 0);
        QCOMPARE(summary.occupancy, Rate::fromPercent(std::round(daysBooked * 1000.0 / days) / 10.0));

        if (!space) {
            // Every booking and expense of the view belongs to one of its spaces or to none.
            QList<Money> bookedBySpace;
            QList<Money> spentBySpace{*report.unassignedExpenses};
            for (const SpaceFigures &figures : report.spaces) {
                QVERIFY(!venue || figures.venueId == *venue);
                bookedBySpace.append(figures.booked);
                spentBySpace.append(figures.expenses);
            }
            QCOMPARE(sumOf(bookedBySpace), summary.booked);
            QCOMPARE(sumOf(spentBySpace), summary.expenses);
        } else {
            QCOMPARE(report.spaces.size(), 1);
            QCOMPARE(report.spaces.first().spaceId, *space);
            QVERIFY(!report.unassignedExpenses);
        }
        // The demo member is the owner: the profit block, revenue before tax less the bookings' costs.
        QVERIFY(report.profit);
        QCOMPARE(report.profit->profit, report.profit->revenue - report.profit->costs);
        QVERIFY(report.topItems.size() <= 5);
        for (qsizetype i = 1; i < report.topItems.size(); ++i)
            QVERIFY(report.topItems.at(i - 1).revenue >= report.topItems.at(i).revenue);
    }

    // The seeded business shows through: money moved over the last three months and bookings were
    // confirmed in them.
    void theSeededQuarter()
    {
        const FinanceReport report = reportOf(reportPeriodRange(ReportPeriod::lastThreeMonths, reportToday),
                                              std::nullopt, std::nullopt);
        QVERIFY(report.summary.confirmedBookings > 0);
        QVERIFY(report.summary.booked.isPositive());
        QVERIFY(report.summary.collected.isPositive());
        QVERIFY(report.summary.expenses.isPositive());
        QVERIFY(report.summary.occupancy.hundredths > 0);
        QVERIFY(!report.topItems.isEmpty());
        QCOMPARE(report.months.size(), 3);
        QVERIFY(report.spaces.size() >= 2);
    }

    // An expense entered today moves this month's report, its hall and its month by its amount.
    void anExpenseMovesTheReport()
    {
        const ReportRange month = reportPeriodRange(ReportPeriod::thisMonth, reportToday);
        const FinanceReport before = reportOf(month, QStringLiteral("ven-palace"), std::nullopt);
        ExpenseDetails details;
        details.venueId = QStringLiteral("ven-palace");
        details.spaceId = QStringLiteral("hall-crystal");
        details.reasonId = QStringLiteral("3");
        details.description = QStringLiteral("Chandelier cleaning");
        details.amount = Money(123456, demoRiyal);
        details.spentOn = reportToday;
        QVERIFY(settle(m_expenses->createExpense(details)).value->isOk());
        const FinanceReport after = reportOf(month, QStringLiteral("ven-palace"), std::nullopt);
        QCOMPARE(after.summary.expenses - before.summary.expenses, details.amount);
        QCOMPARE(before.summary.net - after.summary.net, details.amount);
        const auto crystal = [](const FinanceReport &report) {
            for (const SpaceFigures &space : report.spaces)
                if (space.spaceId == QStringLiteral("hall-crystal"))
                    return space.expenses;
            return Money(-1, demoRiyal);
        };
        QCOMPARE(crystal(after) - crystal(before), details.amount);
        QCOMPARE(after.months.last().expenses - before.months.last().expenses, details.amount);
    }

    // Each item's revenue, units, cost and bookings are what the booked bookings' pages show for it;
    // the profit is revenue less cost with its margin, best profit first; the kinds split the list;
    // the report's best sellers carry the same revenue.
    void itemProfitFromTheBookings_data()
    {
        QTest::addColumn<ReportPeriod>("period");
        QTest::addColumn<std::optional<QString>>("venue");
        QTest::newRow("last 3 months, every venue") << ReportPeriod::lastThreeMonths << std::optional<QString>();
        QTest::newRow("this year, a venue") << ReportPeriod::thisYear << std::optional<QString>(QStringLiteral("ven-palace"));
    }
    void itemProfitFromTheBookings()
    {
        QFETCH(ReportPeriod, period);
        QFETCH(std::optional<QString>, venue);
        const ReportRange range = reportPeriodRange(period, reportToday);
        const QList<ItemProfit> items = itemsOf(range, {}, venue);
        QVERIFY(items.size() > 1);
        const QHash<QString, Sold> sold = soldOnTheBookings(range, venue);
        QHash<QString, Sold> listed;
        for (const ItemProfit &item : items) {
            Sold &same = listed[item.name];
            same.revenue += item.revenue.amount();
            same.quantity += item.quantity;
            same.cost += item.cost.amount();
            same.bookings += item.bookings;
        }
        QCOMPARE(listed.keys().size(), sold.keys().size());
        for (auto own = sold.cbegin(); own != sold.cend(); ++own) {
            QVERIFY2(listed.contains(own.key()), qPrintable(own.key()));
            const Sold &item = listed.value(own.key());
            QCOMPARE(item.revenue, own->revenue);
            QCOMPARE(item.cost, own->cost);
            QCOMPARE(item.quantity, own->quantity);
            QCOMPARE(item.bookings, own->bookings);
        }
        for (qsizetype i = 0; i < items.size(); ++i) {
            const ItemProfit &item = items.at(i);
            QCOMPARE(item.profit, item.revenue - item.cost);
            if (item.revenue.isPositive())
                QCOMPARE(item.margin,
                         std::optional<Rate>(Rate::fromPercent(
                             std::round(double(item.profit.amount()) * 1000.0 / double(item.revenue.amount())) / 10.0)));
            else
                QVERIFY(!item.margin);
            if (i > 0)
                QVERIFY(items.at(i - 1).profit >= item.profit);
        }

        // Every kind's list holds that kind's items only, and together they are the whole list.
        QSet<QString> byKinds;
        for (CatalogKind kind : {CatalogKind::food, CatalogKind::drinks, CatalogKind::services, CatalogKind::packages,
                                 CatalogKind::equipment}) {
            for (const ItemProfit &item : itemsOf(range, {kind}, venue)) {
                QCOMPARE(item.kind, std::optional<CatalogKind>(kind));
                byKinds.insert(item.name);
            }
        }
        QSet<QString> names;
        for (const ItemProfit &item : items)
            names.insert(item.name);
        QCOMPARE(byKinds, names);
        const QList<ItemProfit> two = itemsOf(range, {CatalogKind::food, CatalogKind::packages}, venue);
        for (const ItemProfit &item : two)
            QVERIFY(item.kind == CatalogKind::food || item.kind == CatalogKind::packages);

        const FinanceReport report = reportOf(range, venue, std::nullopt);
        for (const TopItem &top : report.topItems) {
            const bool same = std::any_of(items.cbegin(), items.cend(), [&top](const ItemProfit &item) {
                return item.name == top.name && item.revenue == top.revenue && item.kind == top.kind;
            });
            QVERIFY2(same, qPrintable(top.name));
        }
    }

    // The kinds and days are checked like a server's; a member without the reports permission is refused.
    void itemProfitRefusals()
    {
        const ReportRange month = reportPeriodRange(ReportPeriod::thisMonth, reportToday);
        const auto answer = [this, month](const QString &kind) {
            const ApiQuery query{{QStringLiteral("kind"), kind},
                                 {QStringLiteral("date_from"), month.from.toString(Qt::ISODate)},
                                 {QStringLiteral("date_to"), month.to.toString(Qt::ISODate)}};
            return settle(guard(m_demo->net->api().get(QStringLiteral("/reports/item-profit"), query)));
        };
        QVERIFY(answer(QStringLiteral("0,4")).value->isOk());
        QCOMPARE(answer(QStringLiteral("5")).value->failure()->kind(), FailureKind::validation);
        QCOMPARE(answer(QStringLiteral("food")).value->failure()->kind(), FailureKind::validation);
        QCOMPARE(failureOf(m_reports->itemProfit(month.to, {}, month.from, std::nullopt))->kind(), FailureKind::validation);
        QVERIFY(m_demo->signInAs(QStringLiteral("operations@velmoraevents.com")).isOk());
        QCOMPARE(failureOf(m_reports->itemProfit(month.from, {}, month.to, std::nullopt))->kind(), FailureKind::forbidden);
    }

    // The days are checked like a server's; a member without the reports permission is refused.
    void refusals()
    {
        const FailurePtr reversed =
            failureOf(m_reports->financeReport(QDate(2026, 3, 31), QDate(2026, 3, 1), std::nullopt, std::nullopt));
        QCOMPARE(reversed->kind(), FailureKind::validation);
        QVERIFY(m_demo->signInAs(QStringLiteral("operations@velmoraevents.com")).isOk());
        const FailurePtr forbidden =
            failureOf(m_reports->financeReport(QDate(2026, 3, 1), QDate(2026, 3, 31), std::nullopt, std::nullopt));
        QCOMPARE(forbidden->kind(), FailureKind::forbidden);
    }
};


VELMORA_TEST_CLASS(ReportsDemoTest)
#include "reports_demo_test.moc"
