// The payroll month's list below the views, over a scripted server: the query each filter sends,
// the list and totals reads (the count from "slips" or from "count", bad summaries), the
// generation's request and answer (skip reasons, bad answers), the payroll month's bounds, the page
// state an address gives, the list and totals reloading on every change of the selection, and the
// generation bumping the payroll revision once.

#include "features/accounts/providers/auth_providers.h"
#include "features/payroll/data/payroll_repository_impl.h"
#include "features/payroll/presentation/payroll_labels.h"
#include "features/payroll/presentation/payroll_state.h"
#include "features/payroll/providers/payroll_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/di/kit_providers.h"
#include "network/data_exception.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"
#include "support/network/settle.h"
#include "support/network/settled_result.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace velmora;
using namespace velmora::test;

namespace {

// Both the organization context and the expected amounts use this currency. Its two decimals set
// the scale: 250.5 on the wire is 25050 in minor units.
const Currency listRiyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

Money listRiyals(qint64 minor)
{
    return Money(minor, listRiyal);
}

// The answer gives amounts in whole riyals with decimals, and they add up: 9000 less 250.5 is
// 8749.5, with nothing paid yet. QJsonValue() puts an explicit null under its key, which is not
// the same as leaving the key out.
QJsonObject listSlipJson(const QString &id, const QString &name)
{
    return QJsonObject{{"id", id},
                       {"number", "PS-202512-001"},
                       {"staff_id", "stf-" + id},
                       {"staff_name", name},
                       {"position", QJsonObject{{"id", 1}, {"name", "Coordinator"}}},
                       {"venue_id", QJsonValue()},
                       {"venue_name", QJsonValue()},
                       {"period_start", "2025-12-01"},
                       {"period_end", "2025-12-31"},
                       {"status", QJsonObject{{"id", 0}, {"name", "Draft"}}},
                       {"is_live", true},
                       {"gross", 9000},
                       {"deductions", 250.5},
                       {"net", 8749.5},
                       {"paid", 0},
                       {"outstanding", 8749.5},
                       {"last_paid_at", QJsonValue()},
                       {"last_paid_by_name", QJsonValue()},
                       {"created_at", "2025-12-01T06:00:00Z"}};
}

// The net is 26500.25 although 27000 less 500 is 26500. A total worked out on the client instead
// of read from the answer would therefore fail the comparison in theTotals().
QJsonObject summaryJson()
{
    return QJsonObject{{"gross", 27000}, {"deductions", 500}, {"net", 26500.25}, {"paid", 10000},
                       {"outstanding", 16500.25}, {"slips", 3}};
}

// One answer serves both reads, because the list and the totals call the same endpoint: one takes
// "payslips" with the page meta, the other takes "summary".
QByteArray listAnswer(const QJsonArray &slips = {}, const QJsonObject &summary = summaryJson(), int page = 1,
                      int totalPages = 1)
{
    return envelope(QJsonObject{{"payslips", slips}, {"summary", summary}}, pageMetaJson(page, int(slips.size()), totalPages));
}

// The reason is any JSON value, not an object, so that badGenerationAnswers_data() can put a plain
// number in its place.
QJsonObject skippedJson(const QString &id, const QJsonValue &reason)
{
    return QJsonObject{{"staff_id", id}, {"staff_name", "Member " + id}, {"reason", reason}};
}

QJsonObject reasonJson(int id, const QJsonValue &name = QJsonValue())
{
    return QJsonObject{{"id", id}, {"name", name}};
}

// A body that is not JSON gives an empty object here, which then fails the comparison with the
// expected body instead of stopping the test.
QJsonObject listBodyOf(const HttpRequest &request)
{
    return QJsonDocument::fromJson(request.body.encode()).object();
}

QSet<PayslipStatus> statusesOf(std::initializer_list<PayslipStatus> statuses)
{
    return QSet<PayslipStatus>(statuses);
}

} // namespace

// Filters and page addresses are used as column types in the data functions, and QFETCH needs the
// meta-object system to know them. The declarations stand outside the unnamed namespace, as the
// macro requires.
Q_DECLARE_METATYPE(PayslipFilter)
Q_DECLARE_METATYPE(PageQuery)

class PayrollListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test row, so no request, token or selection carries over. The repository
    // and the clock are built on the same m_context, which is why a later change to it reaches
    // both.
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        // The tokens are stored before anything can send a request. settle() waits for the
        // asynchronous save to finish.
        settle(m_net->tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(listRiyal);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_context->everyVenueZone({});
        m_repository = std::make_shared<PayrollRepositoryImpl>(
            std::make_shared<RestPayrollRemoteDataSource>(m_net->pipeline->api()), m_context);
        // 15 December 2025, noon in Riyadh.
        m_clock = std::make_shared<OrganizationClock>(
            std::make_shared<FixedClock>(QDateTime(QDate(2025, 12, 15), QTime(9, 0), Qt::UTC)), m_context);
        // The fixed clock makes December 2025 the current month in every test, whatever the real
        // date. The session is overridden with none, so nothing here depends on a signed-in user.
        m_root = std::make_unique<ProviderContainer>(std::vector<Override>{
            payrollRepositoryProvider.overrideWithValue(std::shared_ptr<PayrollRepository>(m_repository)),
            clockProvider.overrideWithValue(std::shared_ptr<const Clock>(m_clock)),
            sessionProvider.overrideWithValue(std::optional<AuthSession>())});
    }
    void cleanup()
    {
        // A request that no test scripted a reply for fails the row here, with the offending
        // requests in the message. This also catches calls that went to the wrong endpoint.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The order matters: subscriptions go before the containers they listen in, the page
        // before the root it was built on, and the network after the repository that uses its API.
        m_shown.clear();
        m_page.reset();
        m_root.reset();
        m_repository.reset();
        m_net.reset();
    }

    // What each part of the filter sends; a part left open sends nothing, and the page comes last.
    void theListQuery_data()
    {
        QTest::addColumn<PayslipFilter>("filter");
        QTest::addColumn<QueryItems>("query");
        PayslipFilter month;
        month.from = QDate(2024, 2, 1);
        month.to = QDate(2024, 2, 29);
        QTest::newRow("only the month") << month
                                        << QueryItems{{"date_from", "2024-02-01"}, {"date_to", "2024-02-29"},
                                                      {"page", "2"}, {"per_page", "30"}};
        // The statuses sit in a QSet, which has no order, so they must be sorted by id before they
        // are sent. Paid, draft and cancelled go out as "0,3,4", not in the order written here.
        PayslipFilter everything = month;
        everything.staffId = QStringLiteral("stf-1");
        everything.venueId = QStringLiteral("ven-palace");
        everything.statuses = statusesOf({PayslipStatus::paid, PayslipStatus::draft, PayslipStatus::cancelled});
        everything.startingInRange = true;
        everything.search = QStringLiteral("  khalid ");
        QTest::newRow("every part") << everything
                                    << QueryItems{{"staff_id", "stf-1"},          {"venue_id", "ven-palace"},
                                                  {"status", "0,3,4"},            {"date_from", "2024-02-01"},
                                                  {"date_to", "2024-02-29"},      {"starts_in_range", "true"},
                                                  {"search", "khalid"},           {"page", "2"},
                                                  {"per_page", "30"}};
        // Three ways for a part to count as open: a search that is empty once trimmed, a false
        // flag, and a status with no id to send. None of them may leave an empty key in the query.
        PayslipFilter blank = month;
        blank.search = QStringLiteral("   ");
        blank.startingInRange = false;
        blank.statuses = statusesOf({PayslipStatus::unknown});
        QTest::newRow("blank search, unknown status") << blank
                                                      << QueryItems{{"date_from", "2024-02-01"}, {"date_to", "2024-02-29"},
                                                                    {"page", "2"}, {"per_page", "30"}};
        QTest::newRow("nothing at all") << PayslipFilter{} << QueryItems{{"page", "2"}, {"per_page", "30"}};
    }
    void theListQuery()
    {
        QFETCH(PayslipFilter, filter);
        QFETCH(QueryItems, query);
        m_net->transport->reply("GET", "/payslips", 200, listAnswer({}, summaryJson(), 2, 2));
        valueOf(m_repository->listPayslips(filter, PageRequest{2, 30}, false));
        // The query items are compared as a list, so their order counts as well as their values.
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/payslips").first()), query);
    }

    // The slips in the server's order with their meta; `own` reads the member's endpoint.
    void readingAPage()
    {
        // Only the member's endpoint is scripted at this point, so a read that ignored `own` and
        // asked for "/payslips" would find no reply.
        m_net->transport->reply("GET", "/me/payslips", 200,
                                listAnswer(QJsonArray{listSlipJson("1", "Khalid"), listSlipJson("2", "Sara")}, summaryJson(), 1, 3));
        const Paged<PayslipSummary> page = valueOf(m_repository->listPayslips(PayslipFilter{}, PageRequest{}, true));
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.items.at(1).staffName, QStringLiteral("Sara"));
        QCOMPARE(page.items.at(0).deductions, listRiyals(25050));
        QVERIFY(page.items.at(0).live);
        QCOMPARE(page.meta.totalPages, 3);

        // The list holds the number 1 where a slip object belongs. The read ends as an unknown
        // failure and does not return a page with the bad entry left out.
        m_net->transport->reply("GET", "/payslips", 200,
                                envelope(QJsonObject{{"payslips", QJsonArray{1}}}, pageMetaJson(1, 1, 1)));
        QCOMPARE(failureOf(m_repository->listPayslips(PayslipFilter{}, PageRequest{}, false))->kind(), FailureKind::unknown);
    }

    // The totals ask for one slip at most (no page) and count from "slips", else "count".
    void theTotals_data()
    {
        QTest::addColumn<QJsonObject>("summary");
        QTest::addColumn<int>("slips");
        QTest::addColumn<QString>("failure");
        // An explicit null under "slips" counts as absent, so the number is taken from "count".
        QJsonObject fromCount = summaryJson();
        fromCount.insert("slips", QJsonValue());
        fromCount.insert("count", 3);
        // With neither key present the error names "count", the last one tried.
        QJsonObject noCount = summaryJson();
        noCount.remove("slips");
        // A wrong type is not the same as a missing value: the text "3" is neither converted nor
        // replaced by "count", and the error names "slips".
        QJsonObject textSlips = summaryJson();
        textSlips.insert("slips", "3");
        QJsonObject noGross = summaryJson();
        noGross.remove("gross");
        QJsonObject bothCounts = summaryJson();
        bothCounts.insert("count", 9);
        // An empty failure column marks a row that must succeed. In the failing rows the 0 under
        // "slips" is only a filler, as the test returns before it compares the totals.
        QTest::newRow("slips") << summaryJson() << 3 << QString();
        QTest::newRow("slips first") << bothCounts << 3 << QString();
        QTest::newRow("count when slips is null") << fromCount << 3 << QString();
        QTest::newRow("neither") << noCount << 0 << "\"count\"";
        QTest::newRow("slips as text") << textSlips << 0 << "\"slips\"";
        QTest::newRow("no gross") << noGross << 0 << "\"gross\"";
    }
    void theTotals()
    {
        QFETCH(QJsonObject, summary);
        QFETCH(int, slips);
        QFETCH(QString, failure);
        PayslipFilter filter;
        filter.venueId = QStringLiteral("ven-palace");
        m_net->transport->reply("GET", "/payslips", 200, listAnswer({}, summary));
        // The task is kept in a variable so that either branch can take it over. It can be awaited
        // only once, hence the std::move into failureOf() or valueOf().
        QCoro::Task<Result<PayrollTotals>> reading = m_repository->payslipTotals(filter);
        if (!failure.isEmpty()) {
            const FailurePtr failed = failureOf(std::move(reading));
            QCOMPARE(failed->kind(), FailureKind::unknown);
            const QString message = failed->as<UnknownFailure>()->cause()->message();
            QVERIFY2(message.contains(failure), qPrintable(message));
            return;
        }
        const PayrollTotals totals = valueOf(std::move(reading));
        // The totals query has per_page 1 and no "page" at all, which sets it apart from a list
        // query. The extra parentheses keep the commas inside the braces from being read as macro
        // arguments.
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/payslips").first()),
                 (QueryItems{{"venue_id", "ven-palace"}, {"per_page", "1"}}));
        QCOMPARE(totals.slips, slips);
        QCOMPARE(totals.gross, listRiyals(2700000));
        QCOMPARE(totals.deductions, listRiyals(50000));
        // 26500.25 on the wire must become exactly 2650025 minor units. Dropping the fraction
        // while reading would give 2650000.
        QCOMPARE(totals.net, listRiyals(2650025));
        QCOMPARE(totals.paid, listRiyals(1000000));
        QCOMPARE(totals.outstanding, listRiyals(1650025));
    }

    void theMonthOnTheWire_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QString>("wire");
        QTest::newRow("December") << QDate(2025, 12, 1) << "2025-12";
        // The day is ignored, so 31 January and 1 January both give "2026-01". The year is padded
        // to four digits, as the year 987 in the next row shows.
        QTest::newRow("January, any day") << QDate(2026, 1, 31) << "2026-01";
        QTest::newRow("a short year") << QDate(987, 3, 1) << "0987-03";
    }
    void theMonthOnTheWire()
    {
        QFETCH(QDate, month);
        QFETCH(QString, wire);
        QCOMPARE(PayrollMapper::monthToWire(month), wire);
    }

    // The body names the venue only when one is given; each skipped member's reason reads by its
    // id, the server's name only for an id this client does not know.
    void theGenerationRequestAndAnswer()
    {
        // Five cases: two ids the client knows, the first with a name that must be ignored, then
        // an unknown id with a name, with a null name and with a blank one.
        const QJsonArray skipped{skippedJson("1", reasonJson(0, " Ignored ")), skippedJson("2", reasonJson(1)),
                                 skippedJson("3", reasonJson(5, "  On probation ")), skippedJson("4", reasonJson(5)),
                                 skippedJson("5", reasonJson(7, "   "))};
        m_net->transport->reply("POST", "/payslips/generate", 200,
                                envelope(QJsonObject{{"payslips", QJsonArray{listSlipJson("9", "Omar")}}, {"skipped", skipped}}));
        // The 15th stands for the whole month and goes out as "2025-12". Without a venue the key
        // is left out altogether, and comparing the complete body would catch a null "venue_id".
        const GeneratedPayslips result = valueOf(m_repository->generatePayslips(QDate(2025, 12, 15), std::nullopt));
        QCOMPARE(listBodyOf(m_net->transport->requests("POST", "/payslips/generate").first()), (QJsonObject{{"month", "2025-12"}}));
        QCOMPARE(result.payslips.size(), 1);
        QCOMPARE(result.payslips.first().net, listRiyals(874950));
        QCOMPARE(result.skipped.size(), 5);
        QCOMPARE(result.skipped.at(0).reason, PayslipSkipReason::noPay);
        // The name " Ignored " that came with a known id is dropped while reading, so later code
        // cannot show it by mistake.
        QCOMPARE(result.skipped.at(0).reasonName, std::nullopt);
        QCOMPARE(result.skipped.at(1).reason, PayslipSkipReason::hasPayslip);
        QCOMPARE(result.skipped.at(2).reason, PayslipSkipReason::unknown);
        QCOMPARE(result.skipped.at(2).staffName, QStringLiteral("Member 3"));

        // The labels are compared in one list, in the order of the skipped members. The last two
        // both read "Unknown": a null name and a blank name end up the same.
        const AppLocalizationsEn english;
        const QStringList reasons{PayrollLabels::skipReason(english, result.skipped.at(0)),
                                  PayrollLabels::skipReason(english, result.skipped.at(1)),
                                  PayrollLabels::skipReason(english, result.skipped.at(2)),
                                  PayrollLabels::skipReason(english, result.skipped.at(3)),
                                  PayrollLabels::skipReason(english, result.skipped.at(4))};
        QCOMPARE(reasons, (QStringList{"No pay in effect this month", "Already has a pay slip for this month",
                                       "On probation", "Unknown", "Unknown"}));

        // Missing "payslips" and "skipped" keys read as empty lists, not as a failure. A key that
        // is present with the wrong shape is what fails, as the next test shows.
        m_net->transport->reply("POST", "/payslips/generate", 200, envelope(QJsonObject{}));
        const GeneratedPayslips empty = valueOf(m_repository->generatePayslips(QDate(2026, 1, 1), QStringLiteral("ven-7")));
        QVERIFY(empty.payslips.isEmpty() && empty.skipped.isEmpty());
        QCOMPARE(listBodyOf(m_net->transport->requests("POST", "/payslips/generate").last()),
                 (QJsonObject{{"month", "2026-01"}, {"venue_id", "ven-7"}}));
    }

    // A wrong shape fails the whole answer, naming what broke.
    void badGenerationAnswers_data()
    {
        // The column holds any JSON value so that the whole "data" part can be of the wrong type,
        // as in the first row.
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<QString>("named");
        QTest::newRow("data a list") << QJsonValue(QJsonArray{}) << "\"data\"";
        QTest::newRow("skipped an object") << QJsonValue(QJsonObject{{"skipped", QJsonObject{}}}) << "\"skipped\"";
        // The reason in this row is valid, so the missing staff name is the only thing that can
        // break the read. The other rows likewise change one thing at a time.
        QTest::newRow("no staff name")
            << QJsonValue(QJsonObject{{"skipped", QJsonArray{QJsonObject{{"staff_id", "1"}, {"reason", reasonJson(0)}}}}})
            << "\"staff_name\"";
        QTest::newRow("reason as a number")
            << QJsonValue(QJsonObject{{"skipped", QJsonArray{skippedJson("1", 1)}}}) << "\"reason\"";
        QTest::newRow("reason without an id")
            << QJsonValue(QJsonObject{{"skipped", QJsonArray{skippedJson("1", QJsonObject{{"name", "x"}})}}}) << "\"id\"";
        // A slip in a generation answer is held to its required fields too: without "net" the
        // generation fails as a whole.
        QJsonObject brokenSlip = listSlipJson("1", "Khalid");
        brokenSlip.remove("net");
        QTest::newRow("a slip without its net") << QJsonValue(QJsonObject{{"payslips", QJsonArray{brokenSlip}}}) << "\"net\"";
    }
    void badGenerationAnswers()
    {
        QFETCH(QJsonValue, data);
        QFETCH(QString, named);
        m_net->transport->reply("POST", "/payslips/generate", 200, envelope(data));
        const FailurePtr failure = failureOf(m_repository->generatePayslips(QDate(2025, 12, 1), std::nullopt));
        QCOMPARE(failure->kind(), FailureKind::unknown);
        // The user-facing failure is only "unknown"; which key broke is found in the message of
        // its cause, where the key stands in quotes.
        const QString message = failure->as<UnknownFailure>()->cause()->message();
        QVERIFY2(message.contains(named), qPrintable(message));
    }
    void noCurrencyNothingMade()
    {
        // The repository was already built in init(), but it shares m_context, so clearing the
        // currency here still reaches it. Without a currency it reports a failure and does not
        // guess one.
        m_context->setCurrency(std::nullopt);
        m_net->transport->reply("POST", "/payslips/generate", 200, envelope(QJsonObject{}));
        const FailurePtr failure = failureOf(m_repository->generatePayslips(QDate(2025, 12, 1), std::nullopt));
        QCOMPARE(failure->as<UnknownFailure>()->cause()->message(), QStringLiteral("No organization currency: not signed in."));
    }

    // From the current month (December 2025) the cursor goes one month ahead and no further, and
    // back without bound across the year.
    void thePayrollMonthsBounds_data()
    {
        // Each row is a list of steps and where the cursor must end. canGoForward is true in
        // December and earlier, and false in January 2026, the one month allowed ahead.
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("canGoForward");
        QTest::newRow("opens on the current month") << QStringList{} << "2025-12" << true;
        QTest::newRow("one ahead, over the year") << QStringList{"next"} << "2026-01" << false;
        QTest::newRow("not two ahead") << QStringList{"next", "next", "next"} << "2026-01" << false;
        // The second "next" must have no effect at all. If it were counted and only hidden, one
        // "previous" would end in January and not in December.
        QTest::newRow("back from the limit") << QStringList{"next", "next", "previous"} << "2025-12" << true;
        QTest::newRow("back without bound")
            << QStringList{"previous", "previous", "previous", "previous", "previous", "previous", "previous",
                           "previous", "previous", "previous", "previous", "previous"}
            << "2024-12" << true;
    }
    void thePayrollMonthsBounds()
    {
        QFETCH(QStringList, moves);
        QFETCH(QString, month);
        QFETCH(bool, canGoForward);
        // The subscription is kept in m_shown, so the provider stays in use as long as the cursor
        // taken from its notifier is.
        m_shown.push_back(m_root->listen(payrollMonthProvider, [](const CalendarMonth &) {}));
        MonthCursor &cursor = m_root->read(payrollMonthProvider.notifier());
        // Any word other than "next" moves back, so the rows may hold only "next" and "previous".
        for (const QString &move : moves)
            move == QStringLiteral("next") ? cursor.next() : cursor.previous();
        QCOMPARE(m_root->read(payrollMonthProvider).toString(), month);
        QCOMPARE(cursor.canGoForward(), canGoForward);
    }

    // What a page address makes of the month's list: its first request.
    void theAddressSetsTheSelection_data()
    {
        QTest::addColumn<PageQuery>("address");
        QTest::addColumn<QueryItems>("query");
        // The fallback that several rows expect: when the address gives no usable range, the list
        // asks for the whole current month, first page, 30 slips.
        const QueryItems december{{"date_from", "2025-12-01"}, {"date_to", "2025-12-31"}, {"page", "1"}, {"per_page", "30"}};
        const auto addressOf = [](std::initializer_list<std::pair<QString, QString>> keys) {
            QMap<QString, QString> map;
            for (const auto &[key, value] : keys)
                map.insert(key, value);
            return PageQuery(map);
        };
        QTest::newRow("none") << PageQuery() << december;
        QTest::newRow("a range, starting")
            << addressOf({{"from", "2025-03-01"}, {"to", "2025-05-31"}, {"starting", "1"}})
            << QueryItems{{"date_from", "2025-03-01"}, {"date_to", "2025-05-31"}, {"starts_in_range", "true"},
                          {"page", "1"}, {"per_page", "30"}};
        // Only "1" switches the flag on. With "true" the range is kept but "starts_in_range" is
        // not sent.
        QTest::newRow("a range, not starting")
            << addressOf({{"from", "2025-03-01"}, {"to", "2025-05-31"}, {"starting", "true"}})
            << QueryItems{{"date_from", "2025-03-01"}, {"date_to", "2025-05-31"}, {"page", "1"}, {"per_page", "30"}};
        QTest::newRow("starting without a range") << addressOf({{"starting", "1"}}) << december;
        // A range whose end lies before its start is dropped as a whole, not swapped, and
        // "starting" falls away with it because it only has meaning beside a range.
        QTest::newRow("to before from")
            << addressOf({{"from", "2025-05-31"}, {"to", "2025-03-01"}, {"starting", "1"}}) << december;
        // 30 February is no date, so the end cannot be read. The valid start is not used alone
        // either: both are dropped and the current month applies.
        QTest::newRow("30 February") << addressOf({{"from", "2025-02-01"}, {"to", "2025-02-30"}}) << december;
        // The address uses status names while the query uses ids. "bogus" and "unknown" are
        // skipped without spoiling the rest, and paid and draft go out in id order as "0,3". The
        // month stays, as no range was given.
        QTest::newRow("statuses, one unknown")
            << addressOf({{"status", "paid,draft,bogus,unknown"}})
            << QueryItems{{"status", "0,3"}, {"date_from", "2025-12-01"}, {"date_to", "2025-12-31"}, {"page", "1"},
                          {"per_page", "30"}};
    }
    void theAddressSetsTheSelection()
    {
        QFETCH(PageQuery, address);
        QFETCH(QueryItems, query);
        openPage(address);
        // The reply has to be scripted before show(), because listening to the list is what starts
        // its first request.
        m_net->transport->reply("GET", "/payslips", 200, listAnswer());
        show(*m_page, payslipListProvider);
        QTRY_VERIFY(m_page->read(payslipListProvider).hasValue());
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/payslips").first()), query);
        QCOMPARE(m_page->read(payrollTabProvider), PayrollTab::slips);
    }

    // Every change of the selection, and a bump of the payroll revision, reloads the list from
    // page 1 and the totals, each once.
    void theListAndTotalsFollowTheSelection()
    {
        openPage(PageQuery());
        // The only reply this test scripts for the endpoint, so it has to answer every list and
        // totals request that follows. The tests below look at what was asked, not at what came
        // back.
        m_net->transport->reply("GET", "/payslips", 200, listAnswer(QJsonArray{listSlipJson("1", "Khalid")}), {}, -1);
        show(*m_page, payslipListProvider);
        show(*m_page, payrollTotalsProvider);
        QTRY_VERIFY(m_page->read(payslipListProvider).hasValue() && m_page->read(payrollTotalsProvider).hasValue());
        // The count comes from the summary's 3, not from the single slip in the list.
        QCOMPARE(m_page->read(payrollTotalsProvider).value().slips, 3);

        // The last list request and the last totals request asked for `selection`.
        const auto lastAsked = [this](bool totals) {
            // The requests are walked from the newest back, since older ones with other selections
            // remain recorded.
            const QList<HttpRequest> asked = m_net->transport->requests("GET", "/payslips");
            for (qsizetype i = asked.size() - 1; i >= 0; --i) {
                const QueryItems query = ownQuery(asked.at(i));
                // A per_page of 1 is what tells a totals request from a list request, which asks
                // for 30. The comparison with `totals` picks the wanted kind. If none is found,
                // the empty query below matches no expectation.
                if (query.contains(std::pair<QString, QString>{"per_page", "1"}) == totals)
                    return query;
            }
            return QueryItems{};
        };
        // Takes the part the two queries share and adds what differs: page 1 and 30 slips for the
        // list, only per_page 1 for the totals. The reloads are asynchronous, so the checks are
        // repeated until they hold or time runs out.
        const auto expectBoth = [&](const QueryItems &selection) {
            QueryItems listed = selection;
            listed << std::pair<QString, QString>{"page", "1"} << std::pair<QString, QString>{"per_page", "30"};
            QueryItems totalled = selection;
            totalled << std::pair<QString, QString>{"per_page", "1"};
            QTRY_COMPARE(lastAsked(false), listed);
            QTRY_COMPARE(lastAsked(true), totalled);
            // Waits until both answers are in, so that the next change starts from a settled state
            // and the request counts stay exact.
            QTRY_VERIFY(m_page->read(payslipListProvider).hasValue() && m_page->read(payrollTotalsProvider).hasValue());
        };

        qsizetype asked = m_net->transport->count("GET", "/payslips");
        m_page->read(payrollMemberProvider.notifier()).set(QStringLiteral("stf-1"));
        expectBoth({{"staff_id", "stf-1"}, {"date_from", "2025-12-01"}, {"date_to", "2025-12-31"}});
        // Exactly two more requests: one list and one totals. A larger number would mean that one
        // change triggered a reload twice.
        QCOMPARE(m_net->transport->count("GET", "/payslips"), asked + 2);
        asked += 2;
        // The search is trimmed before it is sent, and the member chosen earlier is still part of
        // the query.
        m_page->read(payrollSearchProvider.notifier()).set(QStringLiteral("  PS-2025 "));
        expectBoth({{"staff_id", "stf-1"}, {"date_from", "2025-12-01"}, {"date_to", "2025-12-31"}, {"search", "PS-2025"}});
        QCOMPARE(m_net->transport->count("GET", "/payslips"), asked + 2);

        // Several changes in a row without waiting. How many requests they cause is not checked,
        // only that the last ones carry the final selection: no member or search, statuses "1,2",
        // and ten months back from December 2025.
        m_page->read(payrollMemberProvider.notifier()).set(std::nullopt);
        m_page->read(payrollSearchProvider.notifier()).set(QString());
        m_page->read(payrollStatusesProvider.notifier()).set(statusesOf({PayslipStatus::partiallyPaid, PayslipStatus::approved}));
        for (int month = 0; month < 10; ++month)
            m_page->read(payrollMonthProvider.notifier()).previous();
        // February 2025 (not a leap year) ends on the 28th.
        expectBoth({{"status", "1,2"}, {"date_from", "2025-02-01"}, {"date_to", "2025-02-28"}});

        // The count is taken afresh, because the number of requests caused by the changes above is
        // not known.
        asked = m_net->transport->count("GET", "/payslips");
        // The venue is selected in the root container, not in the page's, and the page's list and
        // totals must still follow it.
        m_root->read(financeVenueProvider.notifier()).select(QStringLiteral("ven-palace"));
        expectBoth({{"venue_id", "ven-palace"}, {"status", "1,2"}, {"date_from", "2025-02-01"}, {"date_to", "2025-02-28"}});
        QCOMPARE(m_net->transport->count("GET", "/payslips"), asked + 2);
        m_root->read(payrollRevisionProvider.notifier()).bump();
        // The bump leaves the query unchanged, so expectBoth() alone would be satisfied by the
        // earlier requests. Waiting for the count first proves the reload: two requests for the
        // venue and two for the bump make four.
        QTRY_COMPARE(m_net->transport->count("GET", "/payslips"), asked + 4);
        expectBoth({{"venue_id", "ven-palace"}, {"status", "1,2"}, {"date_from", "2025-02-01"}, {"date_to", "2025-02-28"}});
        // Leaving the page forgets its choices: a new opening starts on the current month.
        m_shown.clear();
        // The subscriptions were dropped first, as they belong to this container. processEvents()
        // lets queued work run before the page is opened again.
        m_page.reset();
        QCoreApplication::processEvents();
        openPage(PageQuery());
        // Only the month is listened to, so this second opening loads no list. The venue is not
        // checked here: it lives in the root container, which is still the same.
        show(*m_page, payrollMonthProvider);
        QCOMPARE(m_page->read(payrollMonthProvider).toString(), QStringLiteral("2025-12"));
        QCOMPARE(m_page->read(payrollMemberProvider), std::nullopt);
        QVERIFY(m_page->read(payrollStatusesProvider).isEmpty());
    }

    // A generation bumps the payroll revision once; a second one while it runs sends nothing; a
    // refused one bumps nothing and keeps its failure.
    void generationBumpsThePayrollRevision()
    {
        m_shown.push_back(m_root->listen(payrollActionsProvider, [](const SubmitState &) {}));
        // Counts the notifications of the revision, not its value, so a second bump would show up
        // as 2.
        int bumps = 0;
        m_shown.push_back(m_root->listen(payrollRevisionProvider, [&bumps](const int &) { ++bumps; }));
        PayrollActions &actions = m_root->read(payrollActionsProvider.notifier());
        m_net->transport->reply("POST", "/payslips/generate", 200, envelope(QJsonObject{{"payslips", QJsonArray{}}}));
        // A QCoro task starts running when it is called, so the first generation is already under
        // way while it waits in this variable. The second call finds it running and settles as not
        // run, without an error.
        QCoro::Task<Outcome<GeneratedPayslips>> first = actions.generate(QDate(2025, 12, 1), QStringLiteral("ven-1"));
        const auto second = settle(actions.generate(QDate(2025, 12, 1), std::nullopt));
        QVERIFY(second.ok() && !second.value->ran());
        QVERIFY(settle(std::move(first)).value->isOk());
        QCOMPARE(bumps, 1);
        // The second call asked for all venues and the first for one, yet only one request went
        // out: the guard looks at whether a generation is running, not at what it asks for.
        QCOMPARE(m_net->transport->count("POST", "/payslips/generate"), 1);

        m_net->transport->reply("POST", "/payslips/generate", 422,
                                errorBody(QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Bad month."), QStringLiteral("month")));
        const auto refused = settle(actions.generate(QDate(2025, 12, 1), std::nullopt));
        QVERIFY(refused.value->isErr());
        // The failure stays in the actions' state after the call has returned, so a screen can
        // still show it. The revision keeps its one bump, as nothing changed on the server.
        QVERIFY(m_root->read(payrollActionsProvider).failure);
        QCOMPARE(bumps, 1);
    }

private:
    // The page's container is built on the root, so it sees the root's repository and clock and
    // adds only its own address. Destroying it drops the page's choices and leaves the root as it
    // was.
    void openPage(const PageQuery &address)
    {
        m_page = std::make_unique<ProviderContainer>(*m_root, std::vector<Override>{pageQueryProvider.overrideWithValue(address)});
    }
    // The generic callback accepts the value of any provider. Listening starts the provider's
    // work, and keeping the subscription in m_shown holds it in use until cleanup() or the test
    // lets it go.
    template <typename P>
    void show(ProviderContainer &container, const P &provider)
    {
        m_shown.push_back(container.listen(provider, [](const auto &) {}));
    }

    std::unique_ptr<TestPipeline> m_net;
    // Shared by the repository, for the currency of its amounts, and by the clock, for the time
    // zone of the current day.
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<PayrollRepositoryImpl> m_repository;
    std::shared_ptr<OrganizationClock> m_clock;
    std::unique_ptr<ProviderContainer> m_root;
    std::unique_ptr<ProviderContainer> m_page;
    // Declared last so that it is destroyed first: C++ destroys members in reverse order, which
    // puts the subscriptions before the page and the page before the root, as cleanup() does.
    std::vector<ProviderSubscription> m_shown;
};

VELMORA_TEST_CLASS(PayrollListTest)
#include "payroll_list_test.moc"
