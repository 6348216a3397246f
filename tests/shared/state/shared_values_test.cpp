// The small shared values: the revision counters, the month cursor, the page query's readers and
// the page choices, and the marketplace switch.

#include "shared/state/marketplace.h"
#include "shared/state/month_cursor.h"
#include "shared/state/page_query.h"
#include "shared/state/revision.h"
#include "support/app_world.h"
#include "support/test_support.h"
#include "kit/config/app_config.h"
#include "kit/di/kit_providers.h"
#include "kit/language/locale_controller.h"

using namespace velmora;

namespace {

// Pins down how several small shared values behave: counters that tell readers to read again, a
// month that moves by whole steps, typed readings of a page's query and a choice built from them,
// and a switch that stays off. The readings are tested as plain values, row by row, with this enum
// as the sample choice. The rest runs in containers that each test builds for itself, so no state
// passes from one test to the next. Where a provider is released when unused, the test holds a
// subscription for as long as it needs the state.
enum class PayslipStatus { draft, approved, paid, cancelled };

// Gives the exact text the queries are matched against. The switch has no default, so a compiler
// can warn when a status is added without a name; the empty string is left for a value outside the
// enum.
QString nameOf(PayslipStatus status)
{
    switch (status) {
    case PayslipStatus::draft: return QStringLiteral("draft");
    case PayslipStatus::approved: return QStringLiteral("approved");
    case PayslipStatus::paid: return QStringLiteral("paid");
    case PayslipStatus::cancelled: return QStringLiteral("cancelled");
    }
    return {};
}

// The candidates given to named() and namedSet(). C++ does not list an enum's members by itself
// here, so a new status has to be added to this list as well.
const QList<PayslipStatus> allStatuses{PayslipStatus::draft, PayslipStatus::approved, PayslipStatus::paid,
                                       PayslipStatus::cancelled};

// The map sorts by key and keeps the last value of a repeated key, so the order of the pairs does
// not reach the PageQuery.
PageQuery queryOf(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    QMap<QString, QString> parameters;
    for (const auto &[key, value] : pairs)
        parameters.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return PageQuery(parameters);
}

const QueryChoiceProvider<PayslipStatus> statusChoiceProvider{
    [](const PageQuery &query) {
        return query.named(QStringLiteral("status"), allStatuses, &nameOf).value_or(PayslipStatus::draft);
    },
    {.name = "statusChoiceProvider"}};

// What the organization settings save does once the new currency is in place.
class SettingsSaveForTest final : public Notifier<int> {
public:
    // The number is never read: the notifier is there to call organizationCurrencyChanged() with a
    // notifier's own ref.
    int build(Ref) override { return 0; }
    void currencyChanged() { organizationCurrencyChanged(ref()); }
};
const NotifierProvider<SettingsSaveForTest> settingsSaveForTest{{.name = "settingsSaveForTest"}};

const NotifierProvider<MonthCursor> monthForTest{{.name = "monthForTest", .autoDispose = true}};

} // namespace

class SharedValuesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each counter only counts; a change of the organization's currency bumps every one of them.
    void aCurrencyChangeBumpsEveryCounter()
    {
        // Listed by hand and not taken from everyRevision(), so the two tests do not lean on the
        // same list; a new counter has to be added here and to the count of 8 below.
        const NotifierProvider<Revision> *counters[] = {
            &operationsRevisionProvider, &requestsRevisionProvider, &bookingLinksRevisionProvider,
            &bookingsRevisionProvider,   &payrollRevisionProvider,  &expensesRevisionProvider,
            &venuesRevisionProvider,     &currencyRevisionProvider};
        ProviderContainer container;
        for (const auto *counter : counters)
            QCOMPARE(container.read(*counter), 0);
        // bump() answers the count before the bump: 0 here, with the counter then at 1.
        QCOMPARE(container.read(bookingsRevisionProvider.notifier()).bump(), 0);
        container.read(settingsSaveForTest.notifier()).currencyChanged();
        // Bookings stands at 2, one from its own bump and one from the currency change; each of
        // the others had only the second.
        for (const auto *counter : counters)
            QCOMPARE(container.read(*counter), counter == &bookingsRevisionProvider ? 2 : 1);
    }

    // A switch of the interface language bumps every counter once, the currency's first, so that
    // everything the server words is read again; choosing the language in effect, or a switch
    // once the subscription is closed, bumps nothing.
    void aLanguageSwitchBumpsEveryCounter()
    {
        const test::AppWorld app(QStringLiteral("en"));
        ProviderContainer container(app.overrides());
        QStringList bumped;
        std::vector<ProviderSubscription> heard;
        for (const NotifierProvider<Revision> *counter : everyRevision())
            heard.push_back(container.listen(*counter, [&bumped, counter](const int &) {
                // The names are gathered in the order the bumps are heard, which lets the test
                // check which counter came first.
                bumped.append(counter->name());
            }));
        QCOMPARE(everyRevision().size(), 8);
        QCOMPARE(everyRevision().first(), &currencyRevisionProvider);

        // The rereading lasts until this handle is closed, which the end of the test uses.
        ProviderSubscription reread = rereadOnLanguageChange(container);
        LocaleController &locale = container.read(localeProvider.notifier());
        locale.select(QLocale(QStringLiteral("ar")));
        QCOMPARE(bumped.size(), 8);
        QCOMPARE(bumped.first(), QStringLiteral("currencyRevisionProvider"));
        for (const NotifierProvider<Revision> *counter : everyRevision())
            QCOMPARE(container.read(*counter), 1);

        locale.select(QLocale(QStringLiteral("ar")));
        QCOMPARE(bumped.size(), 8);
        locale.select(QLocale(QStringLiteral("en")));
        // Two switches so far, English to Arabic and back, give 2; selecting Arabic while in
        // Arabic added nothing.
        QCOMPARE(container.read(venuesRevisionProvider), 2);

        reread.close();
        locale.select(QLocale(QStringLiteral("ar")));
        QCOMPARE(container.read(venuesRevisionProvider), 2);
    }

    void flagIsExactlyOne_data()
    {
        QTest::addColumn<QString>("value"); // null: missing
        QTest::addColumn<bool>("flag");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("true") << "true" << false;
        QTest::newRow("01") << "01" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("missing") << QString() << false;
    }
    void flagIsExactlyOne()
    {
        QFETCH(QString, value);
        QFETCH(bool, flag);
        // A null string and an empty one differ here: the first builds a query without the
        // parameter, the second a query that has it with no text.
        const PageQuery query = value.isNull() ? PageQuery() : PageQuery({{QStringLiteral("low"), value}});
        QCOMPARE(query.flag(QStringLiteral("low")), flag);
    }

    void namedMatchesExactly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("named"); // -1: none
        QTest::newRow("paid") << "paid" << int(PayslipStatus::paid);
        QTest::newRow("case counts") << "Paid" << -1;
        QTest::newRow("unknown") << "lost" << -1;
        QTest::newRow("missing") << QString() << -1;
    }
    void namedMatchesExactly()
    {
        QFETCH(QString, value);
        QFETCH(int, named);
        const PageQuery query = value.isNull() ? PageQuery() : PageQuery({{QStringLiteral("tab"), value}});
        const auto read = query.named(QStringLiteral("tab"), allStatuses, &nameOf);
        // An enum value is compared as its number, draft being 0, so -1 cannot collide with a
        // status.
        QCOMPARE(read ? int(*read) : -1, named);
    }

    void namedSetKeepsTheFirstAppearances_data()
    {
        QTest::addColumn<QString>("status"); // null: missing
        QTest::addColumn<QList<PayslipStatus>>("set");
        // Split at the commas this gives paid, an empty part, paid, lost and draft. The empty
        // part, the second paid and the unknown lost fall away, leaving paid then draft: the order
        // of the text, not of the enum, where draft comes first.
        QTest::newRow("repeats, empty parts, unknown names")
            << "paid,,paid,lost,draft" << QList<PayslipStatus>{PayslipStatus::paid, PayslipStatus::draft};
        QTest::newRow("missing") << QString() << QList<PayslipStatus>();
        QTest::newRow("empty") << "" << QList<PayslipStatus>();
        QTest::newRow("spaces are part of the name") << "paid, draft" << QList<PayslipStatus>{PayslipStatus::paid};
    }
    void namedSetKeepsTheFirstAppearances()
    {
        QFETCH(QString, status);
        QFETCH(QList<PayslipStatus>, set);
        const PageQuery query = status.isNull() ? PageQuery() : PageQuery({{QStringLiteral("status"), status}});
        // No key is passed: namedSet() reads the parameter called status, so the row's text has to
        // be stored under that key.
        QCOMPARE(query.namedSet(allStatuses, &nameOf), set);
    }

    void periodNeedsTwoRealDaysInOrder_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QDate>("start"); // invalid: no period
        QTest::addColumn<QDate>("end");
        QTest::newRow("one day") << "2025-03-01" << "2025-03-01" << QDate(2025, 3, 1) << QDate(2025, 3, 1);
        QTest::newRow("a month") << "2025-03-01" << "2025-03-31" << QDate(2025, 3, 1) << QDate(2025, 3, 31);
        QTest::newRow("to before from") << "2025-03-02" << "2025-03-01" << QDate() << QDate();
        QTest::newRow("30 February") << "2025-02-30" << "2025-03-01" << QDate() << QDate();
        QTest::newRow("no to") << "2025-03-01" << QString() << QDate() << QDate();
        // Month and day need two digits: 2025-3-1 is refused, where 2025-03-01 above is taken.
        QTest::newRow("not a day") << "2025-3-1" << "2025-03-05" << QDate() << QDate();
    }
    void periodNeedsTwoRealDaysInOrder()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QMap<QString, QString> parameters{{QStringLiteral("from"), from}};
        if (!to.isNull())
            parameters.insert(QStringLiteral("to"), to);
        const std::optional<QueryPeriod> period = PageQuery(parameters).period();
        QCOMPARE(period.has_value(), start.isValid());
        if (period)
            QCOMPARE(*period, (QueryPeriod{start, end}));
    }

    void equalWhateverTheOrder()
    {
        const PageQuery a = queryOf({{"tab", "received"}, {"from", "2025-03-01"}, {"to", "2025-03-31"}});
        const PageQuery b = queryOf({{"to", "2025-03-31"}, {"tab", "received"}, {"from", "2025-03-01"}});
        QCOMPARE(a, b);
        // Both get the same seed, as hashes can only be compared under one seed; equal queries
        // must hash alike to work as keys.
        QCOMPARE(qHash(a, 7), qHash(b, 7));
        QVERIFY(a != queryOf({{"tab", "received"}, {"from", "2025-03-01"}}));
        QVERIFY(a != queryOf({{"tab", "due"}, {"from", "2025-03-01"}, {"to", "2025-03-31"}}));
    }

    // A page choice starts from its page's query, keeps what the member set, starts again from a
    // new query, and is released with the page.
    void aChoiceStartsFromItsPagesQuery()
    {
        ProviderContainer root;
        const StateProvider<PageQuery> address{queryOf({{"status", "approved"}})};
        // The page's query follows a value held in the root container, so the test can change the
        // address while the page lives.
        ProviderContainer page(root, {pageQueryProvider.overrideWith([&address](Ref ref) { return ref.watch(address); })});
        auto subscription = page.listen(statusChoiceProvider, [](PayslipStatus) {});
        QCOMPARE(page.read(statusChoiceProvider), PayslipStatus::approved);
        QCOMPARE(page.read(statusChoiceProvider.notifier()).set(PayslipStatus::paid), PayslipStatus::paid);
        QCOMPARE(page.read(statusChoiceProvider), PayslipStatus::paid);
        QCOMPARE(page.read(pageQueryProvider), queryOf({{"status", "approved"}})); // not written back

        // The choice is built again from the new query: the paid set above is gone and the status
        // is cancelled.
        root.read(address.notifier()).set(queryOf({{"status", "cancelled"}}));
        QCOMPARE(page.read(statusChoiceProvider), PayslipStatus::cancelled);
        QCOMPARE(root.read(statusChoiceProvider), PayslipStatus::draft); // no page: the empty query

        // Set to something other than the query's status, so that the cancelled read at the end
        // can only come from a new build, not from a kept value.
        page.read(statusChoiceProvider.notifier()).set(PayslipStatus::paid);
        subscription.close();
        page.disposeUnused();
        QVERIFY(!page.exists(statusChoiceProvider));
        QCOMPARE(page.read(statusChoiceProvider), PayslipStatus::cancelled);
    }

    void theCursorMovesByWholeMonths_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("steps"); // + next, - previous
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::newRow("December to January") << QDate(2025, 12, 31) << 1 << 2026 << 1;
        QTest::newRow("January to December") << QDate(2026, 1, 1) << -1 << 2025 << 12;
        QTest::newRow("a year forward") << QDate(2025, 3, 15) << 12 << 2026 << 3;
        // Twelve steps back from March 2025 is March 2024, and two more is January 2024.
        QTest::newRow("fourteen back") << QDate(2025, 3, 15) << -14 << 2024 << 1;
    }
    void theCursorMovesByWholeMonths()
    {
        QFETCH(QDate, today);
        QFETCH(int, steps);
        QFETCH(int, year);
        QFETCH(int, month);
        const auto clock = std::make_shared<FixedClock>(QDateTime(today, QTime(12, 0)));
        ProviderContainer container({clockProvider.overrideWithValue(clock)});
        // monthForTest is released when nobody listens, so without this the moved month could be
        // lost between two reads.
        auto subscription = container.listen(monthForTest, [](const CalendarMonth &) {});
        QCOMPARE(container.read(monthForTest), CalendarMonth::of(today));
        QVERIFY(container.read(monthForTest.notifier()).isCurrent());
        CalendarMonth moved = container.read(monthForTest);
        // The sign picks the direction and the size the number of steps: -14 calls previous()
        // fourteen times.
        for (int i = 0; i < std::abs(steps); ++i)
            moved = steps > 0 ? container.read(monthForTest.notifier()).next() : container.read(monthForTest.notifier()).previous();
        QCOMPARE(moved, (CalendarMonth{year, month}));
        QCOMPARE(container.read(monthForTest), moved);
        QCOMPARE(moved.firstDay(), QDate(year, month, 1));
        QVERIFY(!container.read(monthForTest.notifier()).isCurrent());

        // "Current" is asked of the clock at the moment of the call.
        clock->set(QDateTime(moved.firstDay().addDays(3), QTime(9, 0)));
        // The cursor has not moved since the check above; only the clock has, to the 4th of the
        // cursor's month, and the answer turns from false to true.
        QVERIFY(container.read(monthForTest.notifier()).isCurrent());
    }

    // The month of a day whose midnight a zone skips (Cairo, 2024-04-26 begins at 01:00) is still
    // that month, and its first day is the 1st.
    void aMonthHoldsNoMidnight()
    {
        const CalendarMonth april = CalendarMonth::of(QDate(2024, 4, 26));
        QCOMPARE(april, (CalendarMonth{2024, 4}));
        QCOMPARE(april.lastDay(), QDate(2024, 4, 30));
        QCOMPARE((CalendarMonth{2024, 2}).lastDay(), QDate(2024, 2, 29));
        QCOMPARE(april.toString(), QStringLiteral("2024-04"));
    }

    void theMarketplaceIsOffInEveryConfiguration_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("demo build") << true;
        QTest::newRow("backend build") << false;
    }
    void theMarketplaceIsOffInEveryConfiguration()
    {
        QFETCH(bool, demo);
        AppConfig config = AppConfig::compiled();
        // Only the backend switch is changed; the rest of the configuration stays as compiled, so
        // the two rows differ in nothing else.
        config.useMockBackend = demo;
        ProviderContainer container({appConfigProvider.overrideWithValue(config)});
        QVERIFY(!container.read(marketplaceEnabledProvider));
    }
};

VELMORA_TEST_CLASS(SharedValuesTest)
#include "shared_values_test.moc"
