// Expenses against the demo server through the program's repository: the demo's seeded books (a
// year of them, to pay and paid, some a booking's costs, some the whole organization's), every
// filter, a create, an edit that clears what it leaves out, marking paid, a delete, and the
// summary of a small set whose figures are worked out here by hand.

#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_fixture.h"
#include "features/expenses/data/expense_repository_impl.h"
#include "features/venues/data/venue_remote_data_source.h"
#include "network/data_exception.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

// The last member is the number of decimal digits, so Money counts hundredths: Money(240050,
// demoRiyal) is 2400.50 riyals.
const Currency demoRiyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
const Currency dirham{QStringLiteral("AED"), QStringLiteral("AED"), 2};
// The demo clock of these tests: Tuesday 10 March 2026, 09:00 in Riyadh.
const QDate expenseToday(2026, 3, 10);
// Kept in UTC: 06:00 plus Riyadh's three hours is 09:00. The day is 10 March in both zones, so
// expenseToday agrees with this instant whichever one is used.
const QDateTime expenseMorning(expenseToday, QTime(6, 0), Qt::UTC);

// Every expense the filter selects, page by page (100 a page).
QList<Expense> everyExpense(ExpenseRepository &repository, const ExpenseFilter &filter)
{
    // Pages are joined in the order they arrive, so the result keeps the server's sorting, which
    // theSeededBooks() checks across page borders as well.
    QList<Expense> all;
    // The cap of ten pages ends the loop even if the reported page count is wrong. It also limits
    // the helper to 1000 expenses, so a larger set would come back cut short.
    for (int page = 1; page <= 10; ++page) {
        const Paged<Expense> one = valueOf(repository.listExpenses(filter, PageRequest{page, 100}));
        all.append(one.items);
        // Testing with >= also stops after the first page when an empty result reports zero pages.
        if (one.meta.page >= one.meta.totalPages)
            break;
    }
    return all;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so every run
// gets its own backend, sign-in and repository. The tests talk to the repository, which sends its
// requests through the pipeline of m_demo. Whoever is signed in there decides whose expenses are
// seen, and m_context supplies the currency and time zone. A test that changes organization has to
// change both.
class ExpensesDemoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The day and the clock are both fixed and must agree, because the tests compare spending
        // days with expenseToday and expect a later day to be refused.
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(
            demo::DemoBackend::Options{.today = expenseToday, .now = [] { return expenseMorning; }}));
        // The same backend goes to the demo and to its pipeline, so records put straight into the
        // store are seen by requests made through the repository.
        m_demo = std::make_unique<Demo>(backend, std::make_shared<TestPipeline>(backend));
        // If signing in fails, this returns from init() and Qt Test skips the test function, so no
        // test runs with a null m_expenses.
        QVERIFY(m_demo->signIn().isOk());
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(demoRiyal);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_context->setVenueZoneLoader(std::make_shared<RestVenueRemoteDataSource>(m_demo->net->pipeline->api()));
        // The repository shares m_context instead of owning a private one. That lets
        // theSummaryOfAFixedSet() switch to dirhams and Dubai time without building a new
        // repository.
        m_expenses = std::make_shared<ExpenseRepositoryImpl>(
            std::make_shared<RestExpenseRemoteDataSource>(m_demo->net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        // The repository goes first because its data source was built on the API of the pipeline
        // that m_demo holds.
        m_expenses.reset();
        m_demo.reset();
    }

    // About two hundred over the last twelve months, none after today: to pay and paid, a
    // booking's costs with its reference, the whole organization's, every venue's.
    void theSeededBooks()
    {
        const QList<Expense> all = everyExpense(*m_expenses, ExpenseFilter{});
        // The lower bound is above 100, so this also proves that everyExpense() went past its
        // first page. The message prints the actual size on failure.
        QVERIFY2(all.size() >= 180 && all.size() <= 230, qPrintable(QString::number(all.size())));
        QSet<QString> venues;
        QSet<QString> reasons;
        int planned = 0;
        int bookingCosts = 0;
        int organizationWide = 0;
        for (const Expense &expense : all) {
            QVERIFY(expense.details.spentOn <= expenseToday);
            // The year is open at its old end: 10 March 2025 is too old, 11 March 2025 is the
            // earliest day allowed.
            QVERIFY(expense.details.spentOn > expenseToday.addYears(-1));
            QVERIFY(expense.details.amount.amount() > 0);
            QVERIFY(!expense.reason.name.isEmpty());
            planned += expense.isPlanned() ? 1 : 0;
            if (expense.bookingId) {
                ++bookingCosts;
                QVERIFY(expense.bookingReference && expense.bookingReference->startsWith(QStringLiteral("BK-")));
                // A booking's cost must have a venue, so it can't be among the organization-wide
                // ones counted below.
                QVERIFY(expense.details.venueId);
            }
            if (!expense.details.venueId)
                ++organizationWide;
            else
                venues.insert(*expense.details.venueId);
            reasons.insert(expense.details.reasonId);
            if (expense.details.spaceId)
                QVERIFY(expense.spaceName && expense.venueName);
        }
        // Comparing whole sets fails for a venue without any expense as well as for an unknown
        // venue id.
        QCOMPARE(venues, (QSet<QString>{"ven-palace", "ven-gardens", "ven-seaside"}));
        // Built once so that each of the three checks below reports all the figures when it fails.
        const QString counts = QStringLiteral("%1 of %2 to pay, %3 booking costs, %4 the whole organization's")
                                   .arg(planned)
                                   .arg(all.size())
                                   .arg(bookingCosts)
                                   .arg(organizationWide);
        // The division is between integers: with 200 expenses the limit is 66, so at most 65 may
        // be planned.
        QVERIFY2(planned >= 3 && planned < all.size() / 3, qPrintable(counts));
        QVERIFY2(bookingCosts >= 10, qPrintable(counts));
        QVERIFY2(organizationWide >= 12, qPrintable(counts));
        QVERIFY(reasons.size() >= 6);
        // A booking's costs: only that booking's, every status.
        ExpenseFilter costs;
        // Any booking will do, so the first one found is taken.
        for (const Expense &expense : all) {
            if (expense.bookingId) {
                costs.bookingId = expense.bookingId;
                break;
            }
        }
        // With no booking id the filter would be empty, and the checks below would pass on a
        // listing that filters nothing.
        QVERIFY(costs.bookingId);
        const QList<Expense> ofBooking = everyExpense(*m_expenses, costs);
        QVERIFY(!ofBooking.isEmpty());
        for (const Expense &expense : ofBooking)
            QCOMPARE(expense.bookingId, costs.bookingId);
        // The loop above finds expenses of other bookings; this count against the full list finds
        // ones the filter left out.
        QCOMPARE(ofBooking.size(), std::count_if(all.cbegin(), all.cend(), [&costs](const Expense &expense) {
                     return expense.bookingId == costs.bookingId;
                 }));
        // Newest day first.
        for (qsizetype i = 1; i < all.size(); ++i)
            QVERIFY(all.at(i - 1).details.spentOn >= all.at(i).details.spentOn);
    }

    // Each filter selects only what it names, and something.
    void theFilters_data()
    {
        // Each row becomes one run of theFilters(), which fetches the column by this name and
        // type. A filter field without a matching check there would only be tested for finding
        // something.
        QTest::addColumn<ExpenseFilter>("filter");
        ExpenseFilter toPay;
        toPay.statuses = {ExpenseStatus::planned};
        QTest::newRow("to pay") << toPay;
        ExpenseFilter paid;
        paid.statuses = {ExpenseStatus::paid};
        QTest::newRow("paid") << paid;
        ExpenseFilter venue;
        venue.venueId = QStringLiteral("ven-gardens");
        QTest::newRow("a venue") << venue;
        ExpenseFilter space;
        // Venue and hall are both set, so this row goes through both checks.
        space.venueId = QStringLiteral("ven-palace");
        space.spaceId = QStringLiteral("hall-crystal");
        QTest::newRow("a hall") << space;
        ExpenseFilter february;
        // Both ends are needed: theFilters() reads the end of the range whenever a start is set.
        february.from = QDate(2026, 2, 1);
        february.to = QDate(2026, 2, 28);
        QTest::newRow("February") << february;
        ExpenseFilter reason;
        reason.reason = QStringLiteral("1");
        QTest::newRow("utilities") << reason;
        ExpenseFilter search;
        search.search = QStringLiteral("electricity");
        QTest::newRow("search") << search;
    }
    void theFilters()
    {
        QFETCH(ExpenseFilter, filter);
        const QList<Expense> chosen = everyExpense(*m_expenses, filter);
        // Without this an empty answer would pass, since the loop would check nothing.
        QVERIFY(!chosen.isEmpty());
        for (const Expense &expense : chosen) {
            // Only the first status is compared, so a row must name a single one.
            if (!filter.statuses.isEmpty())
                QCOMPARE(expense.status, filter.statuses.first());
            if (filter.venueId)
                QCOMPARE(expense.details.venueId, filter.venueId);
            if (filter.spaceId)
                QCOMPARE(expense.details.spaceId, filter.spaceId);
            if (filter.from)
                QVERIFY(expense.details.spentOn >= *filter.from && expense.details.spentOn <= *filter.to);
            if (filter.reason)
                QCOMPARE(expense.details.reasonId, *filter.reason);
            // The term is looked for in the description alone, ignoring case. A search term for
            // another row must therefore match seeds by their description.
            if (filter.search)
                QVERIFY(expense.details.description.contains(*filter.search, Qt::CaseInsensitive));
        }
    }

    // Create, edit (what the edit clears is sent as "" and cleared), mark paid, delete.
    void writingAnExpense()
    {
        // The details carry no status; the created expense is expected to come back as paid.
        ExpenseDetails details;
        details.venueId = QStringLiteral("ven-palace");
        details.spaceId = QStringLiteral("hall-pearl");
        details.reasonId = QStringLiteral("3");
        details.description = QStringLiteral("Stage curtain repair");
        details.amount = Money(240050, demoRiyal);
        details.spentOn = expenseToday.addDays(-2);
        details.vendor = QStringLiteral("Bright Maintenance Co.");
        details.paymentMethodId = QStringLiteral("0");
        details.reference = QStringLiteral("BM-551");
        details.receipts = {MediaItem{QStringLiteral("med-crystal-wide"), QString(), std::nullopt}};
        const Expense made = valueOf(m_expenses->createExpense(details));
        QCOMPARE(made.details.amount, Money(240050, demoRiyal));
        QCOMPARE(made.details.spentOn, expenseToday.addDays(-2));
        QCOMPARE(made.status, ExpenseStatus::paid);
        // Only the hall's id was sent, so the name shows that the server resolved it.
        QCOMPARE(made.spaceName, QStringLiteral("Pearl Hall"));
        QCOMPARE(made.details.receipts.size(), 1);
        QCOMPARE(made.details.vendor, QStringLiteral("Bright Maintenance Co."));

        // Starting from the server's answer keeps the amount, reason and day, so the edit changes
        // only what is touched below.
        ExpenseDetails cleared = made.details;
        cleared.venueId.reset();
        cleared.spaceId.reset();
        cleared.vendor.reset();
        // Blanks alone count as clearing: the reference is expected back as no value, not as three
        // spaces.
        cleared.reference = QStringLiteral("   ");
        cleared.paymentMethodId.reset();
        cleared.receipts.clear();
        cleared.description = QStringLiteral("Stage curtain repair (whole business)");
        const Expense edited = valueOf(m_expenses->updateExpense(made.id, cleared));
        QCOMPARE(edited.id, made.id);
        QCOMPARE(edited.details.venueId, std::nullopt);
        QCOMPARE(edited.details.spaceId, std::nullopt);
        QCOMPARE(edited.details.vendor, std::nullopt);
        QCOMPARE(edited.details.reference, std::nullopt);
        QCOMPARE(edited.details.paymentMethodId, std::nullopt);
        QVERIFY(edited.details.receipts.isEmpty());
        QCOMPARE(edited.details.description, cleared.description);
        QCOMPARE(edited.details.amount, made.details.amount);

        // A day after today and a hall of another venue are the server's refusals too.
        ExpenseDetails later = made.details;
        later.spentOn = expenseToday.addDays(1);
        QCOMPARE(failureOf(m_expenses->createExpense(later))->kind(), FailureKind::validation);
        // The venue stays ven-palace while the hall changes, and the failure must name the hall's
        // field so that a form can point to it.
        ExpenseDetails elsewhere = made.details;
        elsewhere.spaceId = QStringLiteral("hall-rose");
        const FailurePtr refused = failureOf(m_expenses->createExpense(elsewhere));
        QCOMPARE(refused->as<ValidationFailure>()->field(), QStringLiteral("spaceId"));

        // Marking a planned expense paid, once.
        ExpenseFilter toPay;
        toPay.statuses = {ExpenseStatus::planned};
        // Taking the first one relies on the seeds holding a planned expense, which
        // theSeededBooks() checks.
        const Expense planned = everyExpense(*m_expenses, toPay).first();
        // Payment moves the spending day to the day given and trims the reference, " TR-1 "
        // becoming "TR-1"; the amount stays as planned.
        const Expense paid = valueOf(m_expenses->markPaid(planned.id, QStringLiteral("2"), QStringLiteral(" TR-1 "),
                                                          expenseToday));
        QCOMPARE(paid.status, ExpenseStatus::paid);
        QCOMPARE(paid.details.spentOn, expenseToday);
        QCOMPARE(paid.details.paymentMethodId, QStringLiteral("2"));
        QCOMPARE(paid.details.reference, QStringLiteral("TR-1"));
        QCOMPARE(paid.details.amount, planned.details.amount);
        // The same id is sent again. The expense is paid by now, so the answer is a conflict and
        // not a second payment.
        QCOMPARE(failureOf(m_expenses->markPaid(planned.id, std::nullopt, std::nullopt, expenseToday))->kind(),
                 FailureKind::conflict);

        // Deleting comes last because the steps above still need the expense; afterwards both a
        // second delete and an edit must report it as not found.
        valueOf(m_expenses->deleteExpense(made.id));
        QCOMPARE(failureOf(m_expenses->deleteExpense(made.id))->kind(), FailureKind::notFound);
        QCOMPARE(failureOf(m_expenses->updateExpense(made.id, cleared))->kind(), FailureKind::notFound);
    }

    // A member without the expenses permission is refused.
    void salesCannotSeeExpenses()
    {
        // This replaces the session from init(), and the same repository then sends its request as
        // the sales member.
        QVERIFY(m_demo->signInAs(QStringLiteral("sales@velmoraevents.com")).isOk());
        QCOMPARE(failureOf(m_expenses->listExpenses(ExpenseFilter{}, PageRequest{1, 30}))->kind(), FailureKind::forbidden);
    }

    // The summary of a small set of a new organization: planned ones apart, an expense stored
    // without a status counted as paid, the average rounded to the fils (half away from zero),
    // categories largest first and a tie by the reason's id.
    void theSummaryOfAFixedSet()
    {
        // A new organization starts without the seeded expenses, so the totals below depend only
        // on the records put in here.
        const QJsonObject owner{{"first_name", "Huda"},        {"last_name", "Al Mansoori"},
                                {"email", "huda@palm.ae"},     {"phone", "+971501112233"},
                                {"password", "Garden2026"},    {"organization_name", "Palm Events"},
                                {"organization_type", 1},      {"country_code", "AE"},
                                {"currency_code", "AED"}};
        const ApiClient &api = m_demo->net->api();
        QVERIFY(valueOf(guard(api.post(QStringLiteral("/auth/register"), owner, {}, RequestAccess::anonymous))).data().isObject());
        const ApiResponse verified = valueOf(guard(api.post(QStringLiteral("/auth/verify-email"),
                                                            QJsonObject{{"email", "huda@palm.ae"},
                                                                        {"otp", demo::demoVerificationCode()}},
                                                            {}, RequestAccess::anonymous)));
        const QJsonObject tokens = verified.data().toObject();
        // From here on requests are made as the new owner. The tokens must be saved before me() is
        // asked, or it would answer for the demo organization.
        settle(m_demo->net->tokens->save(tokens.value("access_token").toString(), tokens.value("refresh_token").toString()));
        const QString organization =
            m_demo->me().value().data().toObject().value("organization").toObject().value("id").toString();
        // Guards against writing the fixture into the seeded organization, where the totals would
        // mix with its own expenses.
        QVERIFY(!organization.isEmpty() && organization != demo::DemoStore::seedOrganization());
        // The context still holds riyals and Riyadh from init(). The zone matters for the date
        // filter: in Dubai, at UTC+4, March starts at 20:00 UTC on 28 February.
        m_context->setCurrency(dirham);
        m_context->setTimeZone(QStringLiteral("Asia/Dubai"));

        // What only the server makes (planned costs, an old record without a status) is put in place.
        demo::DemoRecords stored = m_demo->backend->store().records(demo::collections::expenses, organization);
        // Writes one raw record. Status 0 is paid and 1 is planned, and with no value the key is
        // left out altogether, as in an old record. The times of 20:00 UTC used below are midnight
        // in Dubai, so "2026-03-01T20:00:00Z" is spent on 2 March.
        const auto put = [&stored](const char *reason, double minor, std::optional<int> status, const char *day) {
            QJsonObject expense{{"reason", QLatin1String(reason)}, {"description", "Fixture"}, {"amount_minor", minor},
                                {"spent_at", QLatin1String(day)}, {"media_ids", QJsonArray{}}};
            if (status)
                expense.insert("status", *status);
            stored.insert(expense);
        };
        put("1", 10000, 0, "2026-03-01T20:00:00Z"); // utilities 100.00
        put("0", 5000, 0, "2026-03-02T20:00:00Z");  // rent 50.00
        // These five fils do two jobs. They bring rent to 5005, a tie with maintenance, and they
        // make the total 20010, whose quarter is 5002.5. Cutting off or rounding half to even
        // would give 5002, so the average of 5003 proves the rounding.
        put("0", 5, 0, "2026-03-03T20:00:00Z");     // rent 0.05
        put("3", 5005, std::nullopt, "2026-03-04T20:00:00Z"); // maintenance 50.05, no status: paid
        put("0", 2500, 1, "2026-03-05T20:00:00Z");  // to pay: rent 25.00
        put("7", 1250, 1, "2026-03-06T20:00:00Z");  // to pay: other 12.50
        put("1", 99999, 0, "2026-02-27T19:59:00Z"); // 27 February, 23:59 in Dubai: outside March

        ExpenseFilter march;
        march.from = QDate(2026, 3, 1);
        march.to = QDate(2026, 3, 31);
        const ExpenseTotals totals = valueOf(m_expenses->totals(march));
        // 10000 + 5000 + 5 + 5005 = 20010 over four expenses. The planned ones and the one from
        // February are left out.
        QCOMPARE(totals.totalSpent, Money(20010, dirham));
        QCOMPARE(totals.totalCount, 4);
        QCOMPARE(totals.averageExpense, Money(5003, dirham)); // 200.10 / 4 = 50.025 → 50.03
        // 2500 + 1250 = 3750, kept apart from the money spent.
        QCOMPARE(totals.plannedTotal, Money(3750, dirham));
        QCOMPARE(totals.plannedCount, 2);
        // Planned costs don't enter the categories: reason "7" is missing, and rent stays at 5005
        // instead of 7505.
        QCOMPARE(totals.byReason.size(), 3);
        QCOMPARE(totals.byReason.at(0), (ExpenseReasonTotal{Money(10000, dirham), Lookup{"1", "Utilities"}}));
        // Rent and maintenance are equal at 5005, so id "0" comes before id "3".
        QCOMPARE(totals.byReason.at(1), (ExpenseReasonTotal{Money(5005, dirham), Lookup{"0", "Rent"}}));
        QCOMPARE(totals.byReason.at(2), (ExpenseReasonTotal{Money(5005, dirham), Lookup{"3", "Maintenance"}}));

        // The "Paid" chip lists the one without a status; "To pay" the two planned.
        march.statuses = {ExpenseStatus::paid};
        QCOMPARE(everyExpense(*m_expenses, march).size(), 4);
        // The totals follow the status filter as well: the sum spent is unchanged, but no planned
        // expense is left to count.
        const ExpenseTotals paidOnly = valueOf(m_expenses->totals(march));
        QCOMPARE(paidOnly.totalSpent, Money(20010, dirham));
        QCOMPARE(paidOnly.plannedCount, 0);
        march.statuses = {ExpenseStatus::planned};
        QCOMPARE(everyExpense(*m_expenses, march).size(), 2);
        // The new organization sees none of the demo business's expenses.
        QCOMPARE(everyExpense(*m_expenses, ExpenseFilter{}).size(), 7);
    }

private:
    // Declared first so that it is destroyed last, after the context and repository that were
    // built on its API.
    std::unique_ptr<Demo> m_demo;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<ExpenseRepositoryImpl> m_expenses;
};

VELMORA_TEST_CLASS(ExpensesDemoTest)
#include "expenses_demo_test.moc"
