// The finance report below the views: the periods' days around month and year ends, the reader and
// mapper of the answer (absent blocks, money rounding, months, kinds, every malformed piece failing
// the whole report), the request the repository sends, the report's loading on the organization's
// business day and its reloads, and where each figure leads per member and venue choice.

#include "features/accounts/providers/auth_providers.h"
#include "features/reports/data/report_repository_impl.h"
#include "features/reports/presentation/report_state.h"
#include "features/reports/providers/report_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/di/kit_providers.h"
#include "network/data_exception.h"
#include "shared/state/finance_space.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"
#include "support/network/hostile_answers.h"
#include "support/network/settle.h"
#include "support/network/settled_result.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"
#include "report_test_types.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

// The last value is the currency's number of decimal places, which sets how a JSON amount turns
// into minor units: 120000.5 in sar is expected as 12000050, while 12.5 in yen is expected as 13.
const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
const Currency yen{QStringLiteral("JPY"), QStringLiteral("JPY"), 0};

// Both arguments are JSON values rather than an int and a string, so a row can also build a
// malformed lookup, such as one whose id is the text "x". The same shape serves item kinds and
// space types.
QJsonObject kindLookup(const QJsonValue &id, const QJsonValue &name)
{
    return QJsonObject{{"id", id}, {"name", name}};
}

QJsonObject summaryJson()
{
    // The figures agree with each other: collected 80000 less refunded 1500 and expenses 30000.25
    // gives net 48499.75. Several carry a fraction on purpose, so the mapping to minor units,
    // whole counts and rates shows in the expected values of aFullAnswer.
    return QJsonObject{{"booked", 120000.5},     {"collected", 80000},   {"refunded", 1500},
                       {"expenses", 30000.25},   {"net", 48499.75},      {"outstanding", 40000},
                       {"overdue", 2500},        {"due_soon", 7000},     {"due_soon_days", 7.9},
                       {"confirmed_bookings", 12}, {"occupancy_pct", 41.256}};
}

// A report with every block, one item each.
QJsonObject fullReport()
{
    // The other tests start from this answer and change one place in it, so a changed value here
    // moves their expectations too. Each list holds exactly one item, which is why the paths in
    // the tables use position 0. The month is written "2025-9", without a leading zero, because
    // the reader has to accept that form.
    return QJsonObject{
        {"date_from", "2025-11-01"},
        {"date_to", "2026-01-31"},
        {"summary", summaryJson()},
        {"months", QJsonArray{QJsonObject{{"month", "2025-9"}, {"booked", 10}, {"collected", 5}, {"expenses", 2}}}},
        {"occupancy", QJsonArray{QJsonObject{{"hall_id", "hall-1"}, {"hall_name", "Crystal Hall"}, {"days_booked", 9},
                                             {"days", 92}}}},
        {"top_items", QJsonArray{QJsonObject{{"name", "Dinner buffet"}, {"kind", kindLookup(0, "Food")},
                                             {"bookings", 4}, {"revenue", 9000}}}},
        {"spaces", QJsonArray{QJsonObject{{"space_type", kindLookup(1, "Combined")}, {"space_id", "cs-1"},
                                          {"space_name", "Crystal & Pearl"}, {"venue_id", "ven-1"},
                                          {"venue_name", "Al Noor Palace"}, {"booked", 100}, {"collected", 60},
                                          {"refunded", 5}, {"expenses", 20}, {"net", 35}}}},
        {"unassigned_expenses", 250.5},
        {"profit", QJsonObject{{"revenue", 1000}, {"costs", 400}, {"profit", 600}, {"margin_pct", 60},
                               {"months", QJsonArray{QJsonObject{{"month", "2025-12"}, {"revenue", 1000},
                                                                 {"costs", 400}, {"profit", 600}}}},
                               {"spaces", QJsonArray{QJsonObject{{"space_type", kindLookup(0, "Hall")},
                                                                 {"space_id", "hall-1"}, {"space_name", "Crystal Hall"},
                                                                 {"venue_name", "Al Noor Palace"}, {"revenue", 1000},
                                                                 {"costs", 400}, {"profit", 600}}}}}},
    };
}

QByteArray reportAnswer(const QJsonObject &report)
{
    // Both endpoints put their content under "report", so the item-profit tests wrap their answers
    // with this function as well.
    return envelope(QJsonObject{{"report", report}});
}

// An item-profit answer: one item with every key.
QJsonObject profitItemJson()
{
    // Revenue 210900.5 less cost 111000 is the profit 99900.5. The fraction in quantity is there
    // to be dropped: 740.6 is expected as 740, not 741.
    return QJsonObject{{"item_id", "cat-1"}, {"name", "Royal Dinner Buffet"}, {"kind", kindLookup(0, "Food")},
                       {"bookings", 3},      {"quantity", 740.6},            {"revenue", 210900.5},
                       {"cost", 111000},     {"profit", 99900.5},            {"margin_pct", 47.37}};
}

QJsonObject itemProfitReport(const QJsonValue &items)
{
    QJsonObject report{{"date_from", "2025-11-01"}, {"date_to", "2026-01-31"}};
    // An undefined value leaves "items" out of the answer, while a JSON null is inserted as null.
    // The tables use both, because a missing list and a null one have to read the same way.
    if (!items.isUndefined())
        report.insert("items", items);
    return report;
}

using KindSet = QSet<velmora::CatalogKind>;

// `json` with `value` at the path of keys and list positions (a position as a number).
QJsonValue replacedAt(const QJsonValue &json, QVariantList path, const QJsonValue &value)
{
    // The end of the path is reached, so the new value takes the place of whatever stood here. An
    // empty path therefore replaces the whole document.
    if (path.isEmpty())
        return value;
    // The path is passed by value, so taking its first step shortens only this call's copy. What
    // remains is the path below the current container, and each recursion goes one level deeper.
    const QVariant step = path.takeFirst();
    // The step's type picks the container: an int is a list position, anything else an object key.
    // The position has to exist in the list, since QJsonArray allows writing through [] only at a
    // valid index.
    if (step.typeId() == QMetaType::Int) {
        QJsonArray list = json.toArray();
        list[step.toInt()] = replacedAt(list.at(step.toInt()), path, value);
        return list;
    }
    // toObject gives a copy, so the changed child must be written back into it and the copy
    // returned. For {"months", 0, "month"} the inner object is rebuilt first, then the list around
    // it, then the report; the object passed in stays unchanged.
    QJsonObject object = json.toObject();
    const QString key = step.toString();
    // An undefined value means "leave this key out", and it applies only at the last step. On the
    // way down the child is still rebuilt and stored, so removing "hall_id" from the first
    // occupancy item keeps the item, the list and the rest of the report.
    if (path.isEmpty() && value.isUndefined())
        object.remove(key);
    else
        object[key] = replacedAt(object.value(key), path, value);
    return object;
}

// The role is a parameter of its own because it can open modules without any permission: the owner
// row of whereFiguresLead passes an empty set and still expects links. The default role, finance,
// gets only what its permissions give.
AuthSession memberWith(QSet<PermissionKey> permissions, UserRole role = UserRole::finance)
{
    AuthSession session;
    session.user.id = QStringLiteral("usr-1");
    session.organization = Organization{};
    session.role = role;
    session.permissions = std::move(permissions);
    return session;
}

using FigureLinks = QMap<int, QString>;

} // namespace

// These macros specialise a Qt template and so must stand outside any namespace, after the aliases
// they name. They let addColumn and QFETCH carry the types through the tables.
Q_DECLARE_METATYPE(std::optional<velmora::AuthSession>)
Q_DECLARE_METATYPE(KindSet)
Q_DECLARE_METATYPE(QList<velmora::ItemProfit>)

class ReportsDataTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestPipeline> m_net;
    // The repository and, in the loading tests, the organization's clock share this one object. A
    // test can therefore change the currency or clear the context after init, and the next answer
    // is mapped with the new state.
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<ReportRepositoryImpl> m_repository;

    // Scripts one good reply and reads it back through the whole path of request, reader and
    // mapper. The requested days are fixed and say nothing about the result, whose days come from
    // the answer.
    FinanceReport readReport(const QJsonObject &report)
    {
        m_net->transport->reply("GET", "/reports/finance", 200, reportAnswer(report));
        return valueOf(m_repository->financeReport(QDate(2025, 11, 1), QDate(2026, 1, 31), std::nullopt, std::nullopt));
    }

private Q_SLOTS:
    // Qt Test runs this before every test function and again before every row of a table, so
    // scripted replies, recorded requests and the context start fresh each time. That is what lets
    // tests compare absolute request counts.
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        // Saving the tokens is asynchronous, so it is settled here, before a test sends its first
        // request.
        settle(m_net->tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(sar);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_repository = std::make_shared<ReportRepositoryImpl>(
            std::make_shared<RestReportRemoteDataSource>(m_net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        // A request that no reply was scripted for fails the test here, even when its own checks
        // passed. This catches a surplus reload that happens after the last count was compared.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The repository's data source is built on the pipeline's api, so the repository is let go
        // before the pipeline.
        m_repository.reset();
        m_net.reset();
    }

    // Each period's first and last day, across month and year ends and a leap February.
    void thePeriodsDays_data()
    {
        // Both ends of a range are inclusive, and the last day is the end of the month or year,
        // not today: from 15 January "this month" runs to 31 January and "this year" to 31
        // December. "Last 3 months" counts the current month as the third, so January gives 1
        // November to 31 January.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<ReportPeriod>("period");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate january(2026, 1, 15);
        QTest::newRow("January, this month") << january << ReportPeriod::thisMonth << QDate(2026, 1, 1) << QDate(2026, 1, 31);
        QTest::newRow("January, last month") << january << ReportPeriod::lastMonth << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        QTest::newRow("January, last 3 months")
            << january << ReportPeriod::lastThreeMonths << QDate(2025, 11, 1) << QDate(2026, 1, 31);
        QTest::newRow("January, this year") << january << ReportPeriod::thisYear << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("leap February as last month")
            << QDate(2024, 3, 10) << ReportPeriod::lastMonth << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        // Starting from a 31st, stepping back by months passes February, which has no such day.
        // The range must still begin on 1 January and keep March's full length.
        QTest::newRow("31 March, last 3 months")
            << QDate(2025, 3, 31) << ReportPeriod::lastThreeMonths << QDate(2025, 1, 1) << QDate(2025, 3, 31);
        QTest::newRow("31 December, this month")
            << QDate(2025, 12, 31) << ReportPeriod::thisMonth << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        // The first day of a month already belongs to the new month. Two months back from February
        // 2026 crosses the year to 1 December 2025, and the end is 28 February because 2026 is not
        // a leap year.
        QTest::newRow("1 February, last 3 months")
            << QDate(2026, 2, 1) << ReportPeriod::lastThreeMonths << QDate(2025, 12, 1) << QDate(2026, 2, 28);
    }
    void thePeriodsDays()
    {
        QFETCH(QDate, today);
        QFETCH(ReportPeriod, period);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // The range depends only on the period and the day passed in. No clock is read here, so
        // choosing the right "today" is left to the caller, which loadingOnTheBusinessDay checks.
        QCOMPARE(reportPeriodRange(period, today), (ReportRange{from, to}));
    }

    // A full answer maps field by field: money rounded in the currency, the occupancy and margin as
    // rates, a fraction of a count dropped, the answer's own days, the months as first days.
    void aFullAnswer()
    {
        const FinanceReport report = readReport(fullReport());
        QCOMPARE(report.from, QDate(2025, 11, 1));
        QCOMPARE(report.to, QDate(2026, 1, 31));
        // The amounts are in minor units and follow the order of the summary's fields. Due-soon
        // days of 7.9 become 7. A rate counts hundredths of a percent and is rounded: 41.256 is
        // 4125.6 hundredths, so 4126.
        const FinanceSummary expected{Money(12000050, sar), Money(8000000, sar), Money(150000, sar),
                                      Money(3000025, sar),  Money(4849975, sar), Money(4000000, sar),
                                      Money(250000, sar),   Money(700000, sar),  7,
                                      12,                   Rate{4126}};
        QCOMPARE(report.summary, expected);
        QCOMPARE(report.months, (QList<MonthFigures>{{QDate(2025, 9, 1), Money(1000, sar), Money(500, sar), Money(200, sar)}}));
        QCOMPARE(report.occupancy, (QList<HallOccupancy>{{QStringLiteral("Crystal Hall"), 9, 92}}));
        // Kind id 0 is known as food, so the server's name "Food" is not kept and the name is
        // absent. The name is filled only for an id this client does not know, as monthsAndKinds
        // shows.
        QCOMPARE(report.topItems, (QList<TopItem>{{QStringLiteral("Dinner buffet"), CatalogKind::food, std::nullopt, 4,
                                                   Money(900000, sar)}}));
        QCOMPARE(report.spaces.size(), 1);
        // The space type's id is read as a position as well: 1 is the combined space, and the
        // profit block's lookup uses 0 for a hall.
        QCOMPARE(report.spaces.first().kind, SpaceKind::combined);
        QCOMPARE(report.spaces.first().net, Money(3500, sar));
        QCOMPARE(report.unassignedExpenses, std::optional<Money>(Money(25050, sar)));
        QVERIFY(report.profit);
        QCOMPARE(report.profit->margin, std::optional<Rate>(Rate{6000}));
        // A profit month keeps only its first day and its profit, 600 as 60000 minor units. Its
        // revenue and costs are in the answer but have no place in the expected value.
        QCOMPARE(report.profit->months, (QList<ProfitMonth>{{QDate(2025, 12, 1), Money(60000, sar)}}));

        // The request: the days as YYYY-MM-DD; no venue or space when none is chosen.
        const HttpRequest sent = m_net->transport->requests("GET", "/reports/finance").first();
        QCOMPARE(ownQuery(sent), (QueryItems{{"date_from", "2025-11-01"}, {"date_to", "2026-01-31"}}));
        // Each reply is used up by a request, so the second call needs its own. The venue id
        // contains a space to show that the value survives being encoded into the URL and read
        // back.
        m_net->transport->reply("GET", "/reports/finance", 200, reportAnswer(fullReport()));
        QVERIFY(settle(m_repository->financeReport(QDate(2026, 1, 1), QDate(2026, 1, 31), QStringLiteral("ven 1"),
                                                    QStringLiteral("hall-1")))
                    .value->isOk());
        // Requests stay recorded, so the newest one is taken with last. The order of the query's
        // items is part of the comparison: venue, space, then the days.
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/reports/finance").last()),
                 (QueryItems{{"venue_id", "ven 1"}, {"space_id", "hall-1"}, {"date_from", "2026-01-01"},
                             {"date_to", "2026-01-31"}}));
    }

    // What may be missing or null reads as empty or absent; zero unassigned expenses stay a zero.
    void theOptionalBlocks_data()
    {
        // The "lists" value goes into all four list blocks at once, while the other two values
        // each replace their own block. An undefined value removes the key and a default
        // QJsonValue is a JSON null, so the first two rows differ only in that.
        QTest::addColumn<QJsonValue>("lists");
        QTest::addColumn<QJsonValue>("unassigned");
        QTest::addColumn<QJsonValue>("profit");
        QTest::addColumn<bool>("hasUnassigned");
        QTest::addColumn<bool>("hasProfit");
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined)
                                 << QJsonValue(QJsonValue::Undefined) << false << false;
        QTest::newRow("null") << QJsonValue() << QJsonValue() << QJsonValue() << false << false;
        // The profit block itself is present here, with its margin null, its months missing and
        // its spaces null. It must still read as a profit: only a missing or null block makes the
        // whole profit absent.
        QJsonObject noMargin = fullReport().value("profit").toObject();
        noMargin["margin_pct"] = QJsonValue();
        noMargin.remove("months");
        noMargin["spaces"] = QJsonValue();
        QTest::newRow("zero unassigned, profit without margin")
            << QJsonValue(QJsonArray{}) << QJsonValue(0) << QJsonValue(noMargin) << true << true;
    }
    void theOptionalBlocks()
    {
        QFETCH(QJsonValue, lists);
        QFETCH(QJsonValue, unassigned);
        QFETCH(QJsonValue, profit);
        QFETCH(bool, hasUnassigned);
        QFETCH(bool, hasProfit);
        QJsonObject json = fullReport();
        // replacedAt changes one place per call, so each result is fed into the next and the
        // report collects all the changes.
        for (const char *key : {"months", "occupancy", "top_items", "spaces"})
            json = replacedAt(json, {QString::fromLatin1(key)}, lists).toObject();
        json = replacedAt(json, {QStringLiteral("unassigned_expenses")}, unassigned).toObject();
        json = replacedAt(json, {QStringLiteral("profit")}, profit).toObject();
        const FinanceReport report = readReport(json);
        QVERIFY(report.months.isEmpty() && report.occupancy.isEmpty() && report.topItems.isEmpty()
                && report.spaces.isEmpty());
        QCOMPARE(report.unassignedExpenses.has_value(), hasUnassigned);
        // Zero has to stay apart from absent: an answer of 0 gives a value that is zero, while a
        // missing or null one gives no value at all.
        if (hasUnassigned)
            QVERIFY(report.unassignedExpenses->isZero());
        QCOMPARE(report.profit.has_value(), hasProfit);
        if (hasProfit) {
            QVERIFY(!report.profit->margin);
            QVERIFY(report.profit->months.isEmpty());
            QCOMPARE(report.profit->profit, Money(60000, sar));
        }
        // The required summary is untouched by the missing blocks, so its figures must come
        // through unchanged.
        QCOMPARE(report.summary.confirmedBookings, 12);
    }

    // The months' text and the lookups' positions.
    void monthsAndKinds_data()
    {
        // A row changes either the first month or the first item's kind, and both are checked
        // every time. The column for the part left alone therefore holds what fullReport gives: 1
        // September 2025, or kind 0 without a name.
        QTest::addColumn<QVariantList>("path");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("kind"); // -1: none
        QTest::addColumn<QString>("kindName");
        const QVariantList month{QStringLiteral("months"), 0, QStringLiteral("month")};
        const QVariantList kind{QStringLiteral("top_items"), 0, QStringLiteral("kind")};
        QTest::newRow("2025-9") << month << QJsonValue("2025-9") << QDate(2025, 9, 1) << 0 << QString();
        // A month number outside 1 to 12 is carried into the neighbouring year instead of being
        // refused: 13 of 2025 is January 2026, and 0 of 2025 is December 2024. Only text of
        // another shape is an error, as aBreakFailsTheWhole shows.
        QTest::newRow("2025-13 rolls over") << month << QJsonValue("2025-13") << QDate(2026, 1, 1) << 0 << QString();
        QTest::newRow("2025-0 rolls back") << month << QJsonValue("2025-0") << QDate(2024, 12, 1) << 0 << QString();
        // An id beyond the known kinds is not a failure. The kind is left empty and the server's
        // name is kept, so the item can still be named.
        QTest::newRow("unknown kind keeps its name")
            << kind << QJsonValue(kindLookup(9, "Decor")) << QDate(2025, 9, 1) << -1 << QStringLiteral("Decor");
        QTest::newRow("negative kind") << kind << QJsonValue(kindLookup(-1, "Odd")) << QDate(2025, 9, 1) << -1
                                       << QStringLiteral("Odd");
        // A null kind is allowed and leaves both the kind and its name absent, unlike a kind
        // object whose id is not a number, which fails the report.
        QTest::newRow("no kind") << kind << QJsonValue() << QDate(2025, 9, 1) << -1 << QString();
        QTest::newRow("equipment") << kind << QJsonValue(kindLookup(4, "Equipment")) << QDate(2025, 9, 1) << 4
                                   << QString();
    }
    void monthsAndKinds()
    {
        QFETCH(QVariantList, path);
        QFETCH(QJsonValue, value);
        QFETCH(QDate, month);
        QFETCH(int, kind);
        QFETCH(QString, kindName);
        const FinanceReport report = readReport(replacedAt(fullReport(), path, value).toObject());
        QCOMPARE(report.months.first().month, month);
        const TopItem &item = report.topItems.first();
        QCOMPARE(item.kind.has_value(), kind >= 0);
        // The kind is dereferenced only in rows that expect one; the comparison above has already
        // stopped the test if its presence is wrong.
        if (kind >= 0)
            QCOMPARE(int(*item.kind), kind);
        QCOMPARE(item.kindName.value_or(QString()), kindName);
    }

    // Any malformed piece, however deep, fails the whole report (no partial report), naming it.
    void aBreakFailsTheWhole_data()
    {
        QTest::addColumn<QVariantList>("path");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        // The message is only a part of the expected text, since the test looks for it inside the
        // cause. Some rows give the full sentence and others just the key that has to be named.
        const auto row = [](const char *name, QVariantList path, QJsonValue value, const char *message) {
            QTest::newRow(name) << path << value << QString::fromUtf8(message);
        };
        // The text has the right shape, but November has 30 days. The reader has to check that the
        // day exists, not just match digits and dashes.
        row("a day not YYYY-MM-DD", {"date_from"}, "2025-11-31", "Expected \"date_from\" to be YYYY-MM-DD.");
        row("no last day", {"date_to"}, QJsonValue(QJsonValue::Undefined), "date_to");
        row("a summary figure as text", {"summary", "booked"}, "120", "Expected \"booked\" to be a number, got string.");
        // Null is a failure here although the lists and the profit may be null, because the
        // summary is a required block.
        row("no summary", {"summary"}, QJsonValue(), "summary");
        // A month must be the year and month alone. A full date is refused rather than cut down to
        // its month, even though "2025-9" without a leading zero is accepted.
        row("a month with a day", {"months", 0, "month"}, "2025-09-01", "Expected \"month\" to be YYYY-MM.");
        row("a month as a word", {"months", 0, "month"}, "Sept", "Expected \"month\" to be YYYY-MM.");
        // The mapped occupancy does not carry the hall's id, yet the answer has to contain it: the
        // reader checks required keys whether or not the report uses them.
        row("an occupancy without its hall id", {"occupancy", 0, "hall_id"}, QJsonValue(QJsonValue::Undefined), "hall_id");
        row("a kind without a numeric id", {"top_items", 0, "kind"}, QJsonObject{{"id", "x"}, {"name", "X"}},
            "Expected \"id\" to be a number, got string.");
        row("a space without its kind", {"spaces", 0, "space_type"}, QJsonValue(QJsonValue::Undefined), "space_type");
        row("a space's refunds as text", {"spaces", 0, "refunded"}, "5", "refunded");
        row("unassigned expenses as text", {"unassigned_expenses"}, "250", "unassigned_expenses");
        row("a profit without revenue", {"profit", "revenue"}, QJsonValue(QJsonValue::Undefined), "revenue");
        row("a profit month with a bad month", {"profit", "months", 0, "month"}, "December", "month");
        row("a profit space without its name", {"profit", "spaces", 0, "space_name"}, QJsonValue(), "space_name");
        row("a list that is an object", {"top_items"}, QJsonObject{}, "top_items");
        // Occupancy may not be below zero. A profit margin may, as the loss in itemProfitAnswer
        // shows, so the two percentages cannot share one range check.
        row("a negative occupancy", {"summary", "occupancy_pct"}, -3, "occupancy_pct");
    }
    void aBreakFailsTheWhole()
    {
        QFETCH(QVariantList, path);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        m_net->transport->reply("GET", "/reports/finance", 200, reportAnswer(replacedAt(fullReport(), path, value).toObject()));
        const FailurePtr failure =
            failureOf(m_repository->financeReport(QDate(2025, 11, 1), QDate(2026, 1, 31), std::nullopt, std::nullopt));
        // The server answered 200, so no failure kind of its own fits and the kind is unknown.
        // What was wrong with the answer is found only in the cause, which is why the message is
        // read from there.
        QCOMPARE(failure->kind(), FailureKind::unknown);
        const QString cause = failure->as<UnknownFailure>()->cause()->message();
        QVERIFY2(cause.contains(message), qPrintable(cause));
    }

    // Whatever a hostile server puts in place of any value of the report or its summary, the
    // repository gives a report or a typed failure.
    void hostileReport_data() { addHostileAnswerRows(fullReport()); }
    void hostileReport()
    {
        // The column "answer" is filled by addHostileAnswerRows from the full report and holds a
        // whole changed report, so it is sent as it is. The check accepts success and failure
        // alike and asks only that the outcome is a typed one.
        QFETCH(QJsonObject, answer);
        m_net->transport->reply("GET", "/reports/finance", 200, reportAnswer(answer));
        QVERIFY(isTypedOutcome(settle(m_repository->financeReport(QDate(2025, 11, 1), QDate(2026, 1, 31), std::nullopt,
                                                                    std::nullopt))));
    }

    // Money in the currency's own minor units, halves away from zero.
    void moneyRounding_data()
    {
        QTest::addColumn<Currency>("currency");
        QTest::addColumn<double>("major");
        QTest::addColumn<qint64>("minor");
        // Yen has no decimal places, so 12.5 lies exactly between two minor units and goes to 13.
        // The negative row must mirror it as -13; rounding halves upwards would give -12.
        QTest::newRow("0 places, 12.5") << yen << 12.5 << qint64(13);
        QTest::newRow("0 places, -12.5") << yen << -12.5 << qint64(-13);
        QTest::newRow("2 places, 1.25") << sar << 1.25 << qint64(125);
        // Half of the smallest unit: -0.005 is -0.5 hundredths and becomes -1, not 0.
        QTest::newRow("2 places, -0.005") << sar << -0.005 << qint64(-1);
    }
    void moneyRounding()
    {
        QFETCH(Currency, currency);
        QFETCH(double, major);
        QFETCH(qint64, minor);
        // The repository already exists at this point. The change reaches it through the shared
        // context, and the next answer is mapped in the new currency.
        m_context->setCurrency(currency);
        const FinanceReport report = readReport(replacedAt(fullReport(), {"summary", "net"}, major).toObject());
        QCOMPARE(report.summary.net, Money(minor, currency));
    }

    // The answer's currency is the organization's, taken after the answer: without one a well-formed
    // answer still fails; a refusal of the server comes back typed.
    void failuresComeBackTyped()
    {
        // Clearing the context takes the currency away while the answer stays well formed, so the
        // currency can be the only reason for the failure.
        m_context->clear();
        m_net->transport->reply("GET", "/reports/finance", 200, reportAnswer(fullReport()));
        const FailurePtr noCurrency =
            failureOf(m_repository->financeReport(QDate(2025, 11, 1), QDate(2026, 1, 31), std::nullopt, std::nullopt));
        QCOMPARE(noCurrency->kind(), FailureKind::unknown);
        QCOMPARE(noCurrency->as<UnknownFailure>()->cause()->message(), QStringLiteral("No organization currency: not signed in."));
        // The context is still cleared here. The expected kind is nevertheless forbidden, so a
        // refusal is reported before a currency is asked for. This call goes through
        // LoadFinanceReport to show that it passes the failure on unchanged.
        m_net->transport->reply("GET", "/reports/finance", 403, errorBody(QStringLiteral("FORBIDDEN")));
        QCOMPARE(failureOf(LoadFinanceReport(m_repository).call(QDate(2025, 11, 1), QDate(2026, 1, 31), std::nullopt,
                                                                 std::nullopt))
                     ->kind(),
                 FailureKind::forbidden);
    }

    // The report asks for the organization's business day, not the computer's: at 22:30 UTC on 31
    // January it is already 1 February in Riyadh. Then it loads again on an expense or booking
    // write and on another venue or space, and a failure is the provider's error.
    void loadingOnTheBusinessDay()
    {
        // With the device in UTC, the device clock's day is 31 January wherever the test runs. The
        // next check pins this, because a device already on 1 February would hide a report that
        // asks for the wrong day.
        const DeviceZone utc("UTC");
        const auto device = std::make_shared<FixedClock>(QDateTime(QDate(2026, 1, 31), QTime(22, 30), Qt::UTC));
        QCOMPARE(device->today(), QDate(2026, 1, 31));
        // The real repository stays in place over the scripted transport. The clock is the
        // organization's, which turns the device's instant into Riyadh's day, and the session is
        // empty, so nobody is signed in while the report loads.
        ProviderContainer container(std::vector<Override>{
            reportRepositoryProvider.overrideWithValue(std::shared_ptr<ReportRepository>(m_repository)),
            clockProvider.overrideWithValue(std::shared_ptr<const Clock>(std::make_shared<OrganizationClock>(device, m_context))),
            sessionProvider.overrideWithValue(std::optional<AuthSession>())});
        // The reply is scripted for four requests: the first load, the two revision bumps and the
        // chosen venue. The later refusal gets its own script.
        m_net->transport->reply("GET", "/reports/finance", 200, reportAnswer(fullReport()), {}, 4);
        // The subscription is kept for the whole test, so the report stays watched while the
        // things it depends on change.
        auto keep = container.listen(financeReportProvider(ReportPeriod::thisMonth), [](const auto &) {});
        QTRY_VERIFY(container.read(financeReportProvider(ReportPeriod::thisMonth)).hasValue());
        const auto sent = [this] { return ownQuery(m_net->transport->requests("GET", "/reports/finance").last()); };
        QCOMPARE(sent(), (QueryItems{{"date_from", "2026-02-01"}, {"date_to", "2026-02-28"}}));
        // The report's days are the answer's, not the ones asked for.
        QCOMPARE(container.read(financeReportProvider(ReportPeriod::thisMonth)).value().from, QDate(2025, 11, 1));

        // Each change is followed by a wait for its own request before the next one is made.
        // Without the waits, two changes could end in one reload and the counts would not tell
        // which of them caused it.
        container.read(expensesRevisionProvider.notifier()).bump();
        QTRY_COMPARE(m_net->transport->count("GET", "/reports/finance"), 2);
        container.read(bookingsRevisionProvider.notifier()).bump();
        QTRY_COMPARE(m_net->transport->count("GET", "/reports/finance"), 3);
        container.read(financeVenueProvider.notifier()).select(QStringLiteral("ven-1"));
        QTRY_COMPARE(m_net->transport->count("GET", "/reports/finance"), 4);
        // The count rises when the request is sent, not when its answer has arrived. The fourth
        // load has to finish before the refusal is scripted and the next reload starts.
        QTRY_VERIFY(!container.read(financeReportProvider(ReportPeriod::thisMonth)).isLoading());
        QCOMPARE(sent().first(), (std::pair<QString, QString>{"venue_id", "ven-1"}));

        m_net->transport->reply("GET", "/reports/finance", 403, errorBody(QStringLiteral("FORBIDDEN")));
        container.read(expensesRevisionProvider.notifier()).bump();
        QTRY_VERIFY(container.read(financeReportProvider(ReportPeriod::thisMonth)).hasError());
        QCOMPARE(container.read(financeReportProvider(ReportPeriod::thisMonth)).error()->kind(), FailureKind::forbidden);
    }

    // Each figure leads only to a module open to the member; Booked carries the venue ("all" for
    // every venue) and the space when one is chosen; Net and Occupancy lead nowhere.
    void whereFiguresLead_data()
    {
        QTest::addColumn<std::optional<AuthSession>>("session");
        QTest::addColumn<std::optional<QString>>("venue");
        QTest::addColumn<std::optional<QString>>("space");
        QTest::addColumn<FigureLinks>("links");
        // The days in the links are those of the report passed in, not of a period or a clock. The
        // links for outstanding and overdue carry no days; they differ only in what they show.
        const QString days = QStringLiteral("from=2025-11-01&to=2026-01-31");
        const QString dues = QStringLiteral("/payments?tab=due&show=all");
        const QString overdue = QStringLiteral("/payments?tab=due&show=overdue");
        const QString received = QStringLiteral("/payments?tab=received&") + days;
        const QString expenses = QStringLiteral("/expenses?") + days;
        QTest::newRow("signed out") << std::optional<AuthSession>() << std::optional<QString>() << std::optional<QString>()
                                    << FigureLinks{};
        // The owner has no listed permission and still gets all five links, so the role alone
        // opens the modules. With no venue chosen, the booked link says "venue=all" rather than
        // leaving the venue out.
        QTest::newRow("owner, all venues")
            << std::optional<AuthSession>(memberWith({}, UserRole::owner)) << std::optional<QString>()
            << std::optional<QString>()
            << FigureLinks{{int(FinanceFigure::booked), QStringLiteral("/bookings?show=booked&venue=all&") + days},
                           {int(FinanceFigure::collected), received},
                           {int(FinanceFigure::expenses), expenses},
                           {int(FinanceFigure::outstanding), dues},
                           {int(FinanceFigure::overdue), overdue}};
        // The payments permission opens three figures. The chosen venue and hall do not appear in
        // their links, and the reports permission adds no link of its own.
        QTest::newRow("payments only, a venue and a hall")
            << std::optional<AuthSession>(memberWith({PermissionKey::payments, PermissionKey::reports}))
            << std::optional<QString>(QStringLiteral("ven-1")) << std::optional<QString>(QStringLiteral("hall-1"))
            << FigureLinks{{int(FinanceFigure::collected), received},
                           {int(FinanceFigure::outstanding), dues},
                           {int(FinanceFigure::overdue), overdue}};
        // The booked link takes both the venue and the hall, while the expenses link takes neither
        // and keeps only the days.
        QTest::newRow("bookings and expenses, a venue and a hall")
            << std::optional<AuthSession>(memberWith({PermissionKey::bookings, PermissionKey::expenses}))
            << std::optional<QString>(QStringLiteral("ven-1")) << std::optional<QString>(QStringLiteral("hall-1"))
            << FigureLinks{{int(FinanceFigure::booked),
                            QStringLiteral("/bookings?show=booked&venue=ven-1&space=hall-1&") + days},
                           {int(FinanceFigure::expenses), expenses}};
        QTest::newRow("reports only") << std::optional<AuthSession>(memberWith({PermissionKey::reports}))
                                      << std::optional<QString>() << std::optional<QString>() << FigureLinks{};
    }
    void whereFiguresLead()
    {
        QFETCH(std::optional<AuthSession>, session);
        QFETCH(std::optional<QString>, venue);
        QFETCH(std::optional<QString>, space);
        QFETCH(FigureLinks, links);
        FinanceReport report;
        report.from = QDate(2025, 11, 1);
        report.to = QDate(2026, 1, 31);
        FigureLinks got;
        // The loop casts every position from 0 up to occupancy, so it relies on occupancy being
        // the last figure. Figures without a link stay out of the map, and the comparison below
        // thus also fails on a link that should not exist.
        for (int figure = 0; figure <= int(FinanceFigure::occupancy); ++figure) {
            if (const std::optional<QString> link = financeFigureLink(FinanceFigure(figure), report, session, venue, space))
                got.insert(figure, *link);
        }
        QCOMPARE(got, links);
    }

    // The item-profit query: the venue when chosen, then the kinds' positions sorted and joined
    // (none for every kind), then the days.
    void itemProfitQuery_data()
    {
        QTest::addColumn<KindSet>("kinds");
        QTest::addColumn<std::optional<QString>>("venue");
        QTest::addColumn<QueryItems>("query");
        const std::pair<QString, QString> from{"date_from", "2025-11-01"};
        const std::pair<QString, QString> to{"date_to", "2026-01-31"};
        QTest::newRow("every kind, every venue") << KindSet{} << std::optional<QString>() << QueryItems{from, to};
        QTest::newRow("packages") << KindSet{CatalogKind::packages} << std::optional<QString>()
                                  << QueryItems{{"kind", "3"}, from, to};
        // A QSet has no order of its own, so the positions must be sorted before they are joined.
        // Drinks is 1 and food is 0, and the query is "0,1" whichever was added first.
        QTest::newRow("drinks and food, sorted")
            << KindSet{CatalogKind::drinks, CatalogKind::food} << std::optional<QString>()
            << QueryItems{{"kind", "0,1"}, from, to};
        QTest::newRow("three kinds and a venue")
            << KindSet{CatalogKind::equipment, CatalogKind::food, CatalogKind::services}
            << std::optional<QString>(QStringLiteral("ven 1"))
            << QueryItems{{"venue_id", "ven 1"}, {"kind", "0,2,4"}, from, to};
    }
    void itemProfitQuery()
    {
        QFETCH(KindSet, kinds);
        QFETCH(std::optional<QString>, venue);
        QFETCH(QueryItems, query);
        m_net->transport->reply("GET", "/reports/item-profit", 200,
                                reportAnswer(itemProfitReport(QJsonArray{profitItemJson()})));
        // The kinds stand between the two days in this call, unlike the venue and space of
        // financeReport, which follow both days.
        QVERIFY(settle(LoadItemProfit(m_repository).call(QDate(2025, 11, 1), kinds, QDate(2026, 1, 31), venue))
                    .value->isOk());
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/reports/item-profit").last()), query);
    }

    // Items map in the answer's order: money in the currency, counts without fractions, the margin
    // as a rate when given, a kind this client does not know by the server's name.
    void itemProfitAnswer_data()
    {
        QTest::addColumn<QJsonValue>("items");
        QTest::addColumn<QList<ItemProfit>>("expected");
        // Quantity 740.6 is expected as 740 and the margin 47.37 as 4737 hundredths of a percent.
        // The item's id has no place in the mapped value, although itemProfitBreaks shows that it
        // is required.
        const ItemProfit buffet{QStringLiteral("Royal Dinner Buffet"), CatalogKind::food, std::nullopt, 3, 740,
                                Money(21090050, sar), Money(11100000, sar), Money(9990050, sar), Rate{4737}};
        QTest::newRow("a full item") << QJsonValue(QJsonArray{profitItemJson()}) << QList<ItemProfit>{buffet};
        // Only the profit and margin are turned negative; revenue and cost stay at 210900.5 and
        // 111000. The expected profit is still -25025 minor units, so it is taken from the answer
        // and not worked out from the other two.
        QJsonObject loss = profitItemJson();
        loss["item_id"] = "cat-2";
        loss["name"] = "Decor arch";
        loss["kind"] = kindLookup(7, "Decor");
        loss["profit"] = -250.25;
        loss["margin_pct"] = -12.5;
        QJsonObject noMargin = profitItemJson();
        noMargin["kind"] = QJsonValue();
        noMargin["margin_pct"] = QJsonValue();
        ItemProfit lossItem = buffet;
        lossItem.name = QStringLiteral("Decor arch");
        lossItem.kind = std::nullopt;
        lossItem.kindName = QStringLiteral("Decor");
        lossItem.profit = Money(-25025, sar);
        lossItem.margin = Rate{-1250};
        // A null kind leaves the name absent as well, so this item differs from the full one only
        // by the missing kind and margin.
        ItemProfit plain = buffet;
        plain.kind = std::nullopt;
        plain.margin = std::nullopt;
        QTest::newRow("a loss of an unknown kind, then no kind and no margin")
            << QJsonValue(QJsonArray{loss, noMargin}) << QList<ItemProfit>{lossItem, plain};
        QTest::newRow("no items") << QJsonValue(QJsonValue::Undefined) << QList<ItemProfit>{};
        QTest::newRow("null items") << QJsonValue() << QList<ItemProfit>{};
    }
    void itemProfitAnswer()
    {
        QFETCH(QJsonValue, items);
        QFETCH(QList<ItemProfit>, expected);
        m_net->transport->reply("GET", "/reports/item-profit", 200, reportAnswer(itemProfitReport(items)));
        QCOMPARE(valueOf(m_repository->itemProfit(QDate(2025, 11, 1), {}, QDate(2026, 1, 31), std::nullopt)), expected);
    }

    // One malformed item fails the whole list; so does a missing currency.
    void itemProfitBreaks_data()
    {
        QTest::addColumn<QJsonValue>("items");
        QTest::addColumn<QString>("message");
        // The broken item comes second, after a good one. The failure thus shows that items
        // already read are not handed out as a partial list.
        const auto without = [](const char *key) {
            QJsonObject item = profitItemJson();
            item.remove(QString::fromLatin1(key));
            return QJsonValue(QJsonArray{profitItemJson(), item});
        };
        QTest::newRow("no item id") << without("item_id") << QStringLiteral("item_id");
        QTest::newRow("no quantity") << without("quantity") << QStringLiteral("quantity");
        QTest::newRow("no cost") << without("cost") << QStringLiteral("cost");
        QJsonObject textProfit = profitItemJson();
        textProfit["profit"] = "12";
        QTest::newRow("profit as text") << QJsonValue(QJsonArray{textProfit})
                                        << QStringLiteral("Expected \"profit\" to be a number, got string.");
        QTest::newRow("items as an object") << QJsonValue(QJsonObject{}) << QStringLiteral("items");
        // An element that is not an object is reported under the list's key, "items", since it has
        // no key of its own to name.
        QTest::newRow("an item that is a number") << QJsonValue(QJsonArray{profitItemJson(), 5}) << QStringLiteral("items");
    }
    void itemProfitBreaks()
    {
        QFETCH(QJsonValue, items);
        QFETCH(QString, message);
        m_net->transport->reply("GET", "/reports/item-profit", 200, reportAnswer(itemProfitReport(items)));
        const FailurePtr failure = failureOf(m_repository->itemProfit(QDate(2025, 11, 1), {}, QDate(2026, 1, 31), std::nullopt));
        QCOMPARE(failure->kind(), FailureKind::unknown);
        const QString cause = failure->as<UnknownFailure>()->cause()->message();
        QVERIFY2(cause.contains(message), qPrintable(cause));

        // The first part needed a currency in place so that only the malformed item could fail.
        // With it cleared, a well-formed answer must fail on the currency alone; this second part
        // runs again for every row.
        m_context->clear();
        m_net->transport->reply("GET", "/reports/item-profit", 200,
                                reportAnswer(itemProfitReport(QJsonArray{profitItemJson()})));
        const FailurePtr noCurrency =
            failureOf(m_repository->itemProfit(QDate(2025, 11, 1), {}, QDate(2026, 1, 31), std::nullopt));
        QCOMPARE(noCurrency->as<UnknownFailure>()->cause()->message(), QStringLiteral("No organization currency: not signed in."));
    }

    // The list asks for the organization's business day and loads again on the kinds, the venue
    // (not a hall) and a booking or expense write; choosing Food and then every kind asks without
    // kinds again.
    void itemProfitLoading()
    {
        // The same instant as in loadingOnTheBusinessDay: 22:30 UTC is 01:30 on 1 February in
        // Riyadh, so the month asked for has to be February.
        const DeviceZone utc("UTC");
        const auto device = std::make_shared<FixedClock>(QDateTime(QDate(2026, 1, 31), QTime(22, 30), Qt::UTC));
        ProviderContainer container(std::vector<Override>{
            reportRepositoryProvider.overrideWithValue(std::shared_ptr<ReportRepository>(m_repository)),
            clockProvider.overrideWithValue(std::shared_ptr<const Clock>(std::make_shared<OrganizationClock>(device, m_context))),
            sessionProvider.overrideWithValue(std::optional<AuthSession>())});
        // Six requests are expected to succeed: the first load, food, every kind again, the venue,
        // a booking write and an expense write. Choosing a hall must not use one of them.
        m_net->transport->reply("GET", "/reports/item-profit", 200,
                                reportAnswer(itemProfitReport(QJsonArray{profitItemJson()})), {}, 6);
        const auto member = itemProfitProvider(ReportPeriod::thisMonth);
        auto keep = container.listen(member, [](const auto &) {});
        // The chosen kinds are held by a subscription of their own for the whole test, beside the
        // one on the list.
        auto keepKinds = container.listen(itemProfitKindsProvider, [](const auto &) {});
        QTRY_VERIFY(container.read(member).hasValue());
        QCOMPARE(container.read(member).value().size(), 1);
        const auto sent = [this] { return ownQuery(m_net->transport->requests("GET", "/reports/item-profit").last()); };
        const auto count = [this] { return m_net->transport->count("GET", "/reports/item-profit"); };
        QCOMPARE(sent(), (QueryItems{{"date_from", "2026-02-01"}, {"date_to", "2026-02-28"}}));

        container.read(itemProfitKindsProvider.notifier()).set({CatalogKind::food});
        QTRY_COMPARE(count(), 2);
        QCOMPARE(sent(), (QueryItems{{"kind", "0"}, {"date_from", "2026-02-01"}, {"date_to", "2026-02-28"}}));
        // An empty set means every kind, so the "kind" item disappears from the query instead of
        // being sent empty. The count also shows that going back to an earlier choice sends a new
        // request rather than reusing the first answer.
        container.read(itemProfitKindsProvider.notifier()).set({});
        QTRY_COMPARE(count(), 3);
        QCOMPARE(sent(), (QueryItems{{"date_from", "2026-02-01"}, {"date_to", "2026-02-28"}}));
        container.read(financeVenueProvider.notifier()).select(QStringLiteral("ven-1"));
        QTRY_COMPARE(count(), 4);
        QCOMPARE(sent().first(), (std::pair<QString, QString>{"venue_id", "ven-1"}));
        // A hall chosen on the reports page does not narrow this list.
        QTRY_VERIFY(!container.read(member).isLoading());
        // The load for the venue has finished before the hall is chosen, so any loading seen
        // afterwards could only come from the hall.
        container.read(financeSpaceProvider.notifier()).select(QStringLiteral("hall-1"));
        // Something that must not happen cannot be waited for with QTRY. A few rounds of the event
        // loop give a wrongly started reload the chance to show, either as a loading state or as a
        // fifth request.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QVERIFY(!container.read(member).isLoading());
        QCOMPARE(count(), 4);
        container.read(bookingsRevisionProvider.notifier()).bump();
        QTRY_COMPARE(count(), 5);
        container.read(expensesRevisionProvider.notifier()).bump();
        QTRY_COMPARE(count(), 6);
        QTRY_VERIFY(!container.read(member).isLoading());

        // The six good replies are used up by now, so the next reload meets this refusal.
        m_net->transport->reply("GET", "/reports/item-profit", 403, errorBody(QStringLiteral("FORBIDDEN")));
        container.read(expensesRevisionProvider.notifier()).bump();
        QTRY_VERIFY(container.read(member).hasError());
        QCOMPARE(container.read(member).error()->kind(), FailureKind::forbidden);
    }

    // The periods' labels in both languages.
    void periodLabels()
    {
        // The language is passed in with the localizations, so the labels do not depend on the
        // locale of the machine. The single Arabic label is enough to show that the function reads
        // the object it is given.
        const AppLocalizations &english = lookupAppLocalizations(QLocale(QStringLiteral("en")));
        const AppLocalizations &arabic = lookupAppLocalizations(QLocale(QStringLiteral("ar")));
        QCOMPARE(reportPeriodLabel(english, ReportPeriod::thisMonth), QStringLiteral("This month"));
        QCOMPARE(reportPeriodLabel(english, ReportPeriod::lastMonth), QStringLiteral("Last month"));
        QCOMPARE(reportPeriodLabel(english, ReportPeriod::lastThreeMonths), QStringLiteral("Last 3 months"));
        QCOMPARE(reportPeriodLabel(english, ReportPeriod::thisYear), QStringLiteral("This year"));
        QCOMPARE(reportPeriodLabel(arabic, ReportPeriod::thisYear), QStringLiteral("هذا العام"));
    }
};

// The class is declared with Q_OBJECT in a source file, not a header, so its moc file has to be
// included here after the class. Without that include, the class's meta-object code would be
// missing when linking.
VELMORA_TEST_CLASS(ReportsDataTest)
#include "reports_data_test.moc"
