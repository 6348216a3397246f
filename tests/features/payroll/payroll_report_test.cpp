// The payroll report below the views: the range of each span, the range refused before any
// request, the query, the answer read and mapped (and answers of the wrong shape refused whole),
// the shares' arithmetic, and the demo server's report agreeing with its own list.

#include "demo_backend/demo_fixture.h"
#include "features/payroll/data/payroll_repository_impl.h"
#include "features/payroll/domain/payroll_report.h"
#include "features/payroll/presentation/payroll_report_state.h"
#include "features/venues/data/venue_remote_data_source.h"
#include "support/network/settle.h"
#include "support/network/settled_result.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

// The 2 is the number of decimal digits: an amount of 3000 in the JSON below has to come back as
// 300000 minor units in this currency.
const Currency reportRiyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// Takes minor units, not riyals, so a JSON amount of 1000.5 is matched by reportRiyals(100050).
Money reportRiyals(qint64 minor)
{
    return Money(minor, reportRiyal);
}

// Derives a row's figures from its net, so that gross less deductions, and paid plus outstanding,
// both give the net back: 3000 makes gross 3100, deductions 100, paid 1500 and outstanding 1500.
// The row's own keys, such as its month or venue, come in through "into" and are kept beside the
// totals. Half the net must still be a whole number of minor units; 1000.5 gives 500.25, which is.
QJsonObject reportTotalsJson(double net, int slips, QJsonObject into = {})
{
    into.insert("gross", net + 100);
    into.insert("deductions", 100);
    into.insert("net", net);
    into.insert("paid", net / 2);
    into.insert("outstanding", net / 2);
    into.insert("slips", slips);
    return into;
}

QJsonObject reportJson()
{
    // The second venue row carries null for both id and name, and the position's id is a number;
    // readingAReport relies on both. Changing an amount here means changing its expected minor
    // units there.
    return QJsonObject{
        {"date_from", "2025-11-01"},
        {"date_to", "2026-01-31"},
        {"summary", reportTotalsJson(3000, 6)},
        {"months", QJsonArray{reportTotalsJson(1000.5, 2, {{"month", "2025-11"}}),
                              reportTotalsJson(999.5, 2, {{"month", "2025-12"}}),
                              reportTotalsJson(1000, 2, {{"month", "2026-01"}})}},
        {"venues", QJsonArray{reportTotalsJson(2000, 4, {{"venue_id", "ven-palace"}, {"venue_name", "Palace"}}),
                              reportTotalsJson(1000, 2, {{"venue_id", QJsonValue()}, {"venue_name", QJsonValue()}})}},
        {"positions", QJsonArray{reportTotalsJson(3000, 6, {{"position", QJsonObject{{"id", 4}, {"name", "Chef"}}}})}},
    };
}

QByteArray reportAnswer(const QJsonObject &report)
{
    return envelope(QJsonObject{{"report", report}});
}

} // namespace

// The span is a column type in theSpansRange_data, and QTest columns need a type known to Qt's
// meta-type system. The macro has to stand outside any namespace, hence its place after the
// anonymous one.
Q_DECLARE_METATYPE(PayrollReportSpan)

class PayrollReportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this before each test function and again before each data row, so scripted
    // replies and request counts start from nothing every time.
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        settle(m_net->tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        // The repository keeps working with this same context object, which is how notSignedIn can
        // take the currency away after the repository has been built.
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(reportRiyal);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_repository = std::make_shared<PayrollRepositoryImpl>(
            std::make_shared<RestPayrollRemoteDataSource>(m_net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        // A request for which no reply was scripted fails the test here, even if the test's own
        // checks passed, and the message lists what was asked.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The repository goes before the pipeline, since its data source was built on that
        // pipeline's api().
        m_repository.reset();
        m_net.reset();
    }

    // The span's months end with the chosen month (any day of it), rolling back across years.
    void theSpansRange_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<PayrollReportSpan>("span");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // A day in the middle of the month still gives the whole month: three months ending with
        // March are January, February and March, so 1 January to 31 March.
        QTest::newRow("March, three") << QDate(2026, 3, 17) << PayrollReportSpan::three << QDate(2026, 1, 1)
                                      << QDate(2026, 3, 31);
        QTest::newRow("March, twelve") << QDate(2026, 3, 1) << PayrollReportSpan::twelve << QDate(2025, 4, 1)
                                       << QDate(2026, 3, 31);
        QTest::newRow("February, six") << QDate(2026, 2, 28) << PayrollReportSpan::six << QDate(2025, 9, 1)
                                       << QDate(2026, 2, 28);
        // The end has to come from the month's real length, 29 days here, not from the chosen day.
        // From 1 March 2023 to 29 February 2024 is 365 days, exactly the most that checkRange lets
        // through, so this is the tightest case for the check at the end of theSpansRange.
        QTest::newRow("leap February, twelve") << QDate(2024, 2, 1) << PayrollReportSpan::twelve << QDate(2023, 3, 1)
                                               << QDate(2024, 2, 29);
        // Choosing the 31st must not disturb the count back: two months before January 2026 is
        // November 2025, a month without a 31st.
        QTest::newRow("January, three") << QDate(2026, 1, 31) << PayrollReportSpan::three << QDate(2025, 11, 1)
                                        << QDate(2026, 1, 31);
    }
    void theSpansRange()
    {
        QFETCH(QDate, month);
        QFETCH(PayrollReportSpan, span);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const PayrollReportRange range = payrollReportRange(month, span);
        QCOMPARE(range.from, from);
        QCOMPARE(range.to, to);
        // Every span may be asked for.
        QVERIFY(!LoadPayrollReport::checkRange(range.from, range.to));
    }

    // Up to 365 days between the two days is asked for; more, or a reversed range, is refused on
    // "dateTo" without a request.
    void theRangeCheck_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("asked");
        // The same day twice is zero days apart and counts as a valid range.
        QTest::newRow("one day") << QDate(2026, 3, 1) << QDate(2026, 3, 1) << true;
        QTest::newRow("365 days apart") << QDate(2023, 3, 1) << QDate(2024, 2, 29) << true;
        // One day earlier at the start than the row above, which is enough to cross the limit.
        QTest::newRow("366 days apart") << QDate(2023, 2, 28) << QDate(2024, 2, 29) << false;
        QTest::newRow("reversed") << QDate(2026, 3, 2) << QDate(2026, 3, 1) << false;
    }
    void theRangeCheck()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, asked);
        // A reply is scripted just for the rows that should reach the server; if a refused range
        // were sent, it would count as unscripted and fail in cleanup as well.
        if (asked)
            m_net->transport->reply("GET", "/reports/payroll", 200, reportAnswer(reportJson()));
        const LoadPayrollReport load(m_repository);
        // The task is move-only and started once, then handed either to valueOf or to failureOf,
        // depending on the row.
        QCoro::Task<Result<PayrollReport>> loading = load.call(from, to, std::nullopt);
        if (asked) {
            valueOf(std::move(loading));
            QCOMPARE(m_net->transport->count("GET", "/reports/payroll"), 1);
            return;
        }
        const FailurePtr failure = failureOf(std::move(loading));
        QCOMPARE(failure->kind(), FailureKind::validation);
        // The failure names the field "dateTo", not the query's "date_to", and does so for a
        // reversed range as well as for one that is too long.
        QCOMPARE(failure->as<ValidationFailure>()->field(), std::optional<QString>(QStringLiteral("dateTo")));
        QCOMPARE(failure->as<ValidationFailure>()->reason(), std::optional<ValidationReason>(ValidationReason::invalidRange));
        QCOMPARE(m_net->transport->count("GET", "/reports/payroll"), 0);
    }

    // The query names the venue only when there is one; the answer is mapped in the
    // organization's currency, orders and empty names kept.
    void readingAReport()
    {
        // The final 2 lets this one reply serve both calls below, with a venue and without.
        m_net->transport->reply("GET", "/reports/payroll", 200, reportAnswer(reportJson()), {}, 2);
        const PayrollReport report =
            valueOf(m_repository->report(QDate(2025, 11, 1), QDate(2026, 1, 31), QStringLiteral("ven-palace")));
        valueOf(m_repository->report(QDate(2025, 11, 1), QDate(2026, 1, 31), std::nullopt));
        const QList<HttpRequest> asked = m_net->transport->requests("GET", "/reports/payroll");
        QCOMPARE(ownQuery(asked.at(0)),
                 (QueryItems{{"date_from", "2025-11-01"}, {"date_to", "2026-01-31"}, {"venue_id", "ven-palace"}}));
        // Without a venue the key is absent altogether, rather than sent empty.
        QCOMPARE(ownQuery(asked.at(1)), (QueryItems{{"date_from", "2025-11-01"}, {"date_to", "2026-01-31"}}));

        QCOMPARE(report.from, QDate(2025, 11, 1));
        QCOMPARE(report.to, QDate(2026, 1, 31));
        QCOMPARE(report.totals.net, reportRiyals(300000));
        QCOMPARE(report.totals.gross, reportRiyals(310000));
        QCOMPARE(report.totals.slips, 6);
        QCOMPARE(report.months.size(), 3);
        // A month arrives as "2025-11" and is held as the first day of that month;
        // theDemosReportAgreesWithItsList counts on this when it builds a month's range.
        QCOMPARE(report.months.at(0).month, QDate(2025, 11, 1));
        QCOMPARE(report.months.at(0).totals.net, reportRiyals(100050));
        QCOMPARE(report.months.at(2).month, QDate(2026, 1, 1));
        QCOMPARE(report.venues.size(), 2);
        QCOMPARE(report.venues.at(0).venueName, std::optional<QString>(QStringLiteral("Palace")));
        // A null id or name stays "no value" and does not turn into an empty string.
        QCOMPARE(report.venues.at(1).venueId, std::nullopt);
        QCOMPARE(report.venues.at(1).venueName, std::nullopt);
        // The row's net is 1000, so half of it, 500 riyals, is paid: 50000 minor units.
        QCOMPARE(report.venues.at(1).totals.paid, reportRiyals(50000));
        // The id was the number 4 in the JSON and is text once mapped.
        QCOMPARE(report.positions.at(0).position, (Lookup{QStringLiteral("4"), QStringLiteral("Chef")}));

        // Lists left out are none; the count may come from "count".
        QJsonObject bare{{"date_from", "2026-01-01"}, {"date_to", "2026-01-31"},
                         {"summary", QJsonObject{{"gross", 0}, {"deductions", 0}, {"net", 0}, {"paid", 0},
                                                 {"outstanding", 0}, {"slips", QJsonValue()}, {"count", 0}}}};
        // The null "slips" must not fail the answer, since "count" stands in for it.
        m_net->transport->reply("GET", "/reports/payroll", 200, reportAnswer(bare));
        const PayrollReport empty = valueOf(m_repository->report(QDate(2026, 1, 1), QDate(2026, 1, 31), std::nullopt));
        QVERIFY(empty.months.isEmpty() && empty.venues.isEmpty() && empty.positions.isEmpty());
        QCOMPARE(empty.totals.slips, 0);
    }

    // An answer of the wrong shape fails whole, naming what is wrong.
    void answersOfTheWrongShape_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        // Replaces a single key of the good report, so each row built with it is wrong in one
        // place and the failure can be put down to that place.
        const auto with = [](const char *key, const QJsonValue &value) {
            QJsonObject report = reportJson();
            report.insert(QLatin1String(key), value);
            return reportAnswer(report);
        };
        const auto monthOf = [&with](const char *month) {
            return with("months", QJsonArray{reportTotalsJson(1, 1, {{"month", month}})});
        };
        QTest::newRow("no report") << envelope(QJsonObject{{"other", 1}}) << "\"report\"";
        QTest::newRow("a month of one digit") << monthOf("2026-3") << "Expected a month as YYYY-MM, got \"2026-3\".";
        QTest::newRow("a month with its day") << monthOf("2026-03-01")
                                              << "Expected a month as YYYY-MM, got \"2026-03-01\".";
        QTest::newRow("a month as a number") << with("months", QJsonArray{reportTotalsJson(1, 1, {{"month", 202603}})})
                                             << "\"month\"";
        QTest::newRow("a venue id as a number")
            << with("venues", QJsonArray{reportTotalsJson(1, 1, {{"venue_id", 7}, {"venue_name", "Palace"}})})
            << "\"venue_id\"";
        QTest::newRow("a position as text") << with("positions", QJsonArray{reportTotalsJson(1, 1, {{"position", "Chef"}})})
                                            << "\"position\"";
        // The row holds nothing but its month, so every total is missing; the message is expected
        // to name "gross".
        QTest::newRow("a month without its net") << with("months", QJsonArray{QJsonObject{{"month", "2026-01"}}})
                                                 << "\"gross\"";
        QTest::newRow("no summary") << with("summary", QJsonValue()) << "\"summary\"";
        // Correctly written but no real day, so matching the pattern of a date is not enough.
        QTest::newRow("not a day") << with("date_to", "2026-02-30") << "\"date_to\"";
        // An empty object is refused, although leaving the list out altogether is accepted as no
        // months.
        QTest::newRow("months not a list") << with("months", QJsonObject()) << "\"months\"";
    }
    void answersOfTheWrongShape()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        m_net->transport->reply("GET", "/reports/payroll", 200, answer);
        const FailurePtr failure = failureOf(m_repository->report(QDate(2026, 1, 1), QDate(2026, 3, 31), std::nullopt));
        // A malformed answer comes out as an unknown failure, with the details in its cause. The
        // check looks for a part of the message, which leaves the wording around the key free.
        QCOMPARE(failure->kind(), FailureKind::unknown);
        const QString said = failure->as<UnknownFailure>()->cause()->message();
        QVERIFY2(said.contains(message), qPrintable(said));
    }

    // Without a currency nothing is mapped.
    void notSignedIn()
    {
        m_context->setCurrency(std::nullopt);
        // A good reply is scripted so that the missing currency is the one thing that can go
        // wrong.
        m_net->transport->reply("GET", "/reports/payroll", 200, reportAnswer(reportJson()));
        const FailurePtr failure = failureOf(m_repository->report(QDate(2025, 11, 1), QDate(2026, 1, 31), std::nullopt));
        QCOMPARE(failure->as<UnknownFailure>()->cause()->message(), QStringLiteral("No organization currency: not signed in."));
    }

    // A share in tenths of a percent, cut toward zero; none of a whole that is not above zero.
    void theShares_data()
    {
        QTest::addColumn<qint64>("row");
        QTest::addColumn<qint64>("whole");
        QTest::addColumn<qint64>("tenths");
        QTest::addColumn<double>("fraction");
        QTest::newRow("a third") << qint64(100) << qint64(300) << qint64(333) << 1.0 / 3;
        QTest::newRow("a half") << qint64(150) << qint64(300) << qint64(500) << 0.5;
        // 200 * 1000 / 300 is 666.67 and must read 666, not be rounded up to 667.
        QTest::newRow("two thirds, cut") << qint64(200) << qint64(300) << qint64(666) << 2.0 / 3;
        // Cutting toward zero gives -333; rounding down would give -334.
        QTest::newRow("a negative row") << qint64(-100) << qint64(300) << qint64(-333) << -1.0 / 3;
        QTest::newRow("a whole of zero") << qint64(100) << qint64(0) << qint64(0) << 0.0;
        // A negative whole would turn the sign of the share around, so it counts as no share, as
        // zero does.
        QTest::newRow("a whole below zero") << qint64(100) << qint64(-300) << qint64(0) << 0.0;
        // The same third at the top of Money's range, where scaling the row by 1000 before
        // dividing strains qint64 the most.
        QTest::newRow("the largest amounts") << qint64(Money::largest / 3) << qint64(Money::largest) << qint64(333) << 1.0 / 3;
    }
    void theShares()
    {
        QFETCH(qint64, row);
        QFETCH(qint64, whole);
        QFETCH(qint64, tenths);
        QFETCH(double, fraction);
        QCOMPARE(payrollShareTenths(reportRiyals(row), reportRiyals(whole)), tenths);
        // QCOMPARE on doubles allows a tiny relative difference, which the last row needs because
        // Money::largest / 3 is itself cut to a whole number.
        QCOMPARE(payrollShareFraction(reportRiyals(row), reportRiyals(whole)), fraction);
    }

    // The demo server's report adds up the slips its list gives for the same days (those starting
    // in them): overall, month by month, and venue by venue.
    void theDemosReportAgreesWithItsList()
    {
        const QDate today(2026, 3, 10);
        // The clock is fixed along with the day: 06:00 UTC is 09:00 in Riyadh, so both zones agree
        // that it is 10 March.
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(
            demo::DemoBackend::Options{.today = today, .now = [] { return QDateTime(QDate(2026, 3, 10), QTime(6, 0), Qt::UTC); }}));
        Demo demo(backend, std::make_shared<TestPipeline>(backend));
        QVERIFY(demo.signIn().isOk());
        // A context of its own rather than m_context, because its venue zone loader has to ask the
        // demo's pipeline.
        auto context = std::make_shared<OrganizationContext>();
        context->setCurrency(reportRiyal);
        context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        context->setVenueZoneLoader(std::make_shared<RestVenueRemoteDataSource>(demo.net->pipeline->api()));
        PayrollRepositoryImpl payroll(std::make_shared<RestPayrollRemoteDataSource>(demo.net->pipeline->api()), context);

        // Six months ending with March 2026: 1 October 2025 to 31 March 2026.
        const PayrollReportRange range = payrollReportRange(today, PayrollReportSpan::six);
        const PayrollReport report = valueOf(payroll.report(range.from, range.to, std::nullopt));
        QCOMPARE(report.from, range.from);
        QCOMPARE(report.to, range.to);
        QCOMPARE(report.months.size(), 6);
        PayslipFilter filter;
        filter.from = range.from;
        filter.to = range.to;
        // Puts a slip in the month its period starts in, as the report does, so one running past a
        // month's end is counted once. The monthly filters below copy this flag.
        filter.startingInRange = true;
        const PayrollTotals listed = valueOf(payroll.payslipTotals(filter));
        // Without this, two empty totals would agree and the comparison below would prove nothing.
        QVERIFY(listed.slips > 0);
        QCOMPARE(report.totals, listed);
        Money monthsNet = Money::zero(reportRiyal);
        for (const PayrollReportMonth &month : report.months) {
            PayslipFilter ofMonth = filter;
            ofMonth.from = month.month;
            // The last day is one day before the next month's first: for October, 1 November less
            // a day is 31 October.
            ofMonth.to = month.month.addMonths(1).addDays(-1);
            QCOMPARE(month.totals, valueOf(payroll.payslipTotals(ofMonth)));
            monthsNet = monthsNet + month.totals.net;
        }
        // Guards against a slip that falls in no month or in two, which comparing the months one
        // by one could miss.
        QCOMPARE(monthsNet, report.totals.net);
        Money venuesNet = Money::zero(reportRiyal);
        for (const PayrollReportVenue &venue : report.venues)
            venuesNet = venuesNet + venue.totals.net;
        QCOMPARE(venuesNet, report.totals.net);
        // With a single venue, the narrowed report further down could not be told from the full
        // one.
        QVERIFY(report.venues.size() >= 2);
        QVERIFY(!report.positions.isEmpty());

        // One venue's report holds that venue alone.
        const QString venueId = *report.venues.first().venueId;
        // Relies on the first row being a real venue, as its id was dereferenced; a row for slips
        // without a venue has none.
        const PayrollReport one = valueOf(payroll.report(range.from, range.to, venueId));
        QCOMPARE(one.venues.size(), 1);
        QCOMPARE(one.totals, report.venues.first().totals);
        // Over a year apart the server refuses too.
        QCOMPARE(failureOf(payroll.report(QDate(2025, 1, 1), QDate(2026, 1, 2), std::nullopt))->kind(),
                 FailureKind::validation);
    }

private:
    // Declared first and so destroyed last, after the repository that was built on it.
    std::unique_ptr<TestPipeline> m_net;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<PayrollRepositoryImpl> m_repository;
};

// The Q_OBJECT class lives in a .cpp file, so its moc output has to be included after the class,
// at the end of the file.
VELMORA_TEST_CLASS(PayrollReportTest)
#include "payroll_report_test.moc"
