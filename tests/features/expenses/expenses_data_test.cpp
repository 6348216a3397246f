// Expenses below the views: the rules an expense is checked by, the reader of an expense and of
// the summary (bad answers included), the bodies and the query the mapper writes, the days across
// zones, the repository's endpoints over a scripted server, the write controller and the state the
// expenses page and a booking's costs read.

#include "features/expenses/data/expense_repository_impl.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/expenses/presentation/expense_labels.h"
#include "features/expenses/presentation/expense_state.h"
#include "features/expenses/providers/expense_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/di/kit_providers.h"
#include "network/data_exception.h"
#include "shared/state/revision.h"
#include "support/network/settle.h"
#include "support/network/hostile_answers.h"
#include "support/network/settled_result.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace velmora;
using namespace velmora::test;

namespace {

using ExpenseReasons = QMap<QString, int>;

// The last value is the number of decimals, so one riyal is 100 minor units.
const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// Takes minor units, not riyals: riyals(125050) is 1250.50. Expected amounts are thus whole
// numbers and free of floating-point error.
Money riyals(qint64 minor)
{
    return Money(minor, sar);
}

// The id is a QJsonValue so that a test can send it as a number or as text; the summary below uses
// both.
QJsonObject expenseLookup(const QJsonValue &id, const QString &name)
{
    return QJsonObject{{"id", id}, {"name", name}};
}

// A complete, valid expense that tests copy and then break or strip one key at a time. Its
// spent_at, 21:00Z on 9 May, is exactly midnight of 10 May in Riyadh, so reading the UTC date
// instead of the local one would give the wrong day.
QJsonObject expenseJson(const QString &id = QStringLiteral("exp-1"))
{
    return QJsonObject{
        {"id", id},
        {"reason", expenseLookup(3, "Maintenance")},
        {"payment_method", expenseLookup(1, "Bank transfer")},
        {"venue_id", "ven-palace"},
        {"venue_name", "Al Noor Palace"},
        {"space_id", "hall-crystal"},
        {"space_name", "Crystal Hall"},
        {"description", "Chandelier cleaning"},
        {"amount", 1250.5},
        {"spent_at", "2024-05-09T21:00:00Z"},
        {"vendor", "Bright Maintenance Co."},
        {"reference", "INV-77"},
        {"created_by_name", "Layla Haddad"},
        {"payslip_id", QJsonValue()},
        {"receipts", QJsonArray{QJsonObject{{"id", "med-1"}, {"url", "https://x.test/1"}, {"thumbnail_url", QJsonValue()}}}},
        {"status", expenseLookup(1, "To pay")},
        {"booking_id", "bkg-1"},
        {"booking_reference", "BK-1001"},
    };
}

// The average is not 300 divided by 3: 100.005 is chosen to exercise the rounding to two decimals.
// The second reason has a text id, which has to survive the reading as it is.
QJsonObject summaryJson()
{
    return QJsonObject{{"total_spent", 300.0},
                       {"total_count", 3},
                       {"average_expense", 100.005},
                       {"by_reason", QJsonArray{QJsonObject{{"reason", expenseLookup(0, "Rent")}, {"total", 200.0}},
                                                QJsonObject{{"reason", expenseLookup("x", "Other")}, {"total", 100.0}}}},
                       {"planned_total", 75.25},
                       {"planned_count", 2}};
}

QByteArray expenseAnswer(const QJsonObject &expense = expenseJson())
{
    return envelope(QJsonObject{{"expense", expense}});
}

// The list and the summary travel in one answer, so the same scripted reply serves both a request
// for the page and one for the totals. An empty list passes 0 instead of 1 as the last argument of
// the page data.
QByteArray expenseListAnswer(const QJsonArray &items = {}, int total = 0)
{
    return envelope(QJsonObject{{"expenses", items}, {"summary", summaryJson()}}, pageMetaJson(1, total, total ? 1 : 0));
}

// Parses the bytes the request would send, so the tests compare the encoded body. A body that is
// not a JSON object gives an empty object.
QJsonObject expenseBodyOf(const HttpRequest &request)
{
    return QJsonDocument::fromJson(request.body.encode()).object();
}

// Valid details with each optional field filled. The texts carry outer blanks to show the trimming
// in the bodies, the ids "3" and "1" are texts that must be written as numbers, and the day equals
// the fixed clock's today, the latest day allowed.
ExpenseDetails goodDetails()
{
    ExpenseDetails details;
    details.venueId = QStringLiteral("ven-palace");
    details.spaceId = QStringLiteral("hall-crystal");
    details.reasonId = QStringLiteral("3");
    details.description = QStringLiteral("  Chandelier cleaning ");
    details.amount = riyals(123456);
    details.spentOn = QDate(2024, 5, 10);
    details.vendor = QStringLiteral(" Bright ");
    details.paymentMethodId = QStringLiteral("1");
    details.reference = QStringLiteral(" INV-77 ");
    details.receipts = {MediaItem{QStringLiteral("med-1"), QStringLiteral("u1"), std::nullopt},
                        MediaItem{QStringLiteral("med-2"), QStringLiteral("u2"), std::nullopt}};
    return details;
}

// Just the required fields. The reason id is not an integer and so must stay text in the body, and
// the blank vendor has to be treated as absent.
ExpenseDetails bareDetails()
{
    ExpenseDetails details;
    details.reasonId = QStringLiteral("cat-x");
    details.description = QStringLiteral("Water");
    details.amount = riyals(1235);
    details.spentOn = QDate(2024, 5, 10);
    details.vendor = QStringLiteral("   ");
    return details;
}

// The contract message of reading `json` as an expense; empty when it reads.
QString expenseReadFailure(const QJsonObject &json)
{
    // Only a ContractException counts as a failed reading. Another exception type is not turned
    // into a message, so it cannot pass for the expected contract error.
    try {
        ExpenseModel::fromJson(json);
        return {};
    } catch (const ContractException &error) {
        return error.message();
    }
}

} // namespace

// ExpenseReasons needs no declaration, since Qt already knows a QMap of QString and int; that is
// why the tables hold the reasons as int and not as the enum.
Q_DECLARE_METATYPE(ExpenseDetails)
Q_DECLARE_METATYPE(ExpenseFilter)

class ExpensesDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each test and again before each data row, so scripted answers,
    // recorded requests and revisions never carry over. The order follows the dependencies: the
    // repository needs the pipeline and the context, and the container needs the repository and
    // the clock.
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        // Saving the tokens is asynchronous, so it is settled here before a test sends its first
        // request.
        settle(m_net->tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        m_context = std::make_shared<OrganizationContext>();
        // The repository reads its currency and time zone from this context. Amounts cannot be
        // built without the currency, as the end of readingThroughTheRepository shows.
        m_context->setCurrency(sar);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_context->everyVenueZone({});
        m_repository = std::make_shared<ExpenseRepositoryImpl>(
            std::make_shared<RestExpenseRemoteDataSource>(m_net->pipeline->api()), m_context);
        // Fixes today at 10 May 2024. The date rules, the month cursor and the page's default
        // filter are all checked against this day.
        m_clock = std::make_shared<FixedClock>(QDateTime(QDate(2024, 5, 10), QTime(12, 0)));
        // The providers are typed by the interfaces, so the concrete pointers are converted
        // explicitly before they are handed over. No session is provided; the currency and zone
        // come from the context set above.
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            expenseRepositoryProvider.overrideWithValue(std::shared_ptr<ExpenseRepository>(m_repository)),
            clockProvider.overrideWithValue(std::shared_ptr<const Clock>(m_clock)),
            sessionProvider.overrideWithValue(std::optional<AuthSession>())});
    }
    void cleanup()
    {
        // A request no test scripted an answer for fails the test here, with the requests listed
        // in the message. This catches calls a test did not think to check for.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The reverse of the order in init(): the container holds the repository, and the
        // repository sends through the pipeline, so each goes before what it depends on.
        m_container.reset();
        m_repository.reset();
        m_net.reset();
    }

    // Whatever value a hostile server puts in place of any of an expense's or of the summary's,
    // the repository gives the expenses (or the totals) or a typed failure.
    void hostileExpenseAnswer_data() { addHostileAnswerRows(expenseJson()); }
    void hostileExpenseAnswer()
    {
        QFETCH(QJsonObject, answer);
        // The altered expense sits in an otherwise valid list answer, so whatever goes wrong comes
        // from the one value that was replaced.
        m_net->transport->reply("GET", "/expenses", 200, expenseListAnswer(QJsonArray{answer}, 1));
        QVERIFY(isTypedOutcome(settle(m_repository->listExpenses(ExpenseFilter{}, PageRequest{1, 30}))));
    }
    void hostileSummaryAnswer_data() { addHostileAnswerRows(summaryJson()); }
    void hostileSummaryAnswer()
    {
        QFETCH(QJsonObject, answer);
        // The answer has no list of expenses at all, because the totals are read from the summary
        // alone.
        m_net->transport->reply("GET", "/expenses", 200, envelope(QJsonObject{{"summary", answer}}));
        QVERIFY(isTypedOutcome(settle(m_repository->totals(ExpenseFilter{}))));
    }

    // The details' rules, in order, one reason a key; today passes and tomorrow does not.
    void theRules_data()
    {
        QTest::addColumn<ExpenseDetails>("details");
        QTest::addColumn<ExpenseReasons>("reasons");
        using R = ValidationReason;
        // The rows below copy these details and change one field, so a finding can be traced to
        // that field.
        const ExpenseDetails good = goodDetails();
        QTest::newRow("good, dated today") << good << ExpenseReasons{};
        ExpenseDetails tomorrow = good;
        // One day after the 10 May that theRules() passes as today, the nearest day that must be
        // refused.
        tomorrow.spentOn = QDate(2024, 5, 11);
        QTest::newRow("tomorrow") << tomorrow << ExpenseReasons{{"spentAt", int(R::outOfRange)}};
        ExpenseDetails longAgo = good;
        longAgo.spentOn = QDate(2019, 1, 1);
        QTest::newRow("years ago") << longAgo << ExpenseReasons{};
        ExpenseDetails noDay = good;
        // A null QDate is reported as missing, not as out of range, so the check for a day has to
        // come before the comparison with today.
        noDay.spentOn = QDate();
        QTest::newRow("no day") << noDay << ExpenseReasons{{"spentAt", int(R::required)}};
        ExpenseDetails zero = good;
        zero.amount = riyals(0);
        QTest::newRow("zero") << zero << ExpenseReasons{{"amount", int(R::required)}};
        ExpenseDetails negative = good;
        // A negative amount gives the same reason as zero: both count as no amount entered.
        negative.amount = riyals(-5);
        QTest::newRow("below zero") << negative << ExpenseReasons{{"amount", int(R::required)}};
        ExpenseDetails exact = good;
        exact.description = QString(200, QLatin1Char('d'));
        QTest::newRow("description of 200") << exact << ExpenseReasons{};
        ExpenseDetails tooLong = good;
        tooLong.description = QString(201, QLatin1Char('d'));
        QTest::newRow("description of 201") << tooLong << ExpenseReasons{{"description", int(R::tooLong)}};
        ExpenseDetails blank = good;
        // 250 blanks are over the limit of 200 too, but a key carries a single reason and being
        // required wins.
        blank.description = QString(250, QLatin1Char(' '));
        QTest::newRow("blank description: required only") << blank << ExpenseReasons{{"description", int(R::required)}};
        ExpenseDetails ten = good;
        ExpenseDetails eleven = good;
        // The ids run from med-0 to med-9, ten receipts, which is the limit. The other list copies
        // these and adds med-10 to go one over.
        ten.receipts.clear();
        for (int i = 0; i < 10; ++i)
            ten.receipts.append(MediaItem{QStringLiteral("med-%1").arg(i), QStringLiteral("u"), std::nullopt});
        eleven.receipts = ten.receipts;
        eleven.receipts.append(MediaItem{QStringLiteral("med-10"), QStringLiteral("u"), std::nullopt});
        QTest::newRow("10 receipts") << ten << ExpenseReasons{};
        QTest::newRow("11 receipts") << eleven << ExpenseReasons{{"mediaIds", int(R::tooMany)}};
        // Starts from empty details, so the description and the amount are missing by default, and
        // then breaks the other fields. The six findings must come back in one failure; checking
        // does not stop at the first. There are no receipts, so mediaIds has nothing to report.
        ExpenseDetails everything;
        everything.reasonId = QStringLiteral("  ");
        everything.vendor = QString(121, QLatin1Char('v'));
        everything.reference = QString(81, QLatin1Char('r'));
        everything.spentOn = QDate(2024, 6, 1);
        QTest::newRow("every rule")
            << everything
            << ExpenseReasons{{"reason", int(R::required)},  {"description", int(R::required)},
                              {"amount", int(R::required)},  {"spentAt", int(R::outOfRange)},
                              {"vendor", int(R::tooLong)},   {"reference", int(R::tooLong)}};
    }
    void theRules()
    {
        QFETCH(ExpenseDetails, details);
        QFETCH(ExpenseReasons, reasons);
        // The day given here is the same as the fixed clock's, so this direct check and the
        // SaveExpense call below judge by the same today.
        const ValidationFailurePtr failure = details.validate(QDate(2024, 5, 10));
        QCOMPARE(failure != nullptr, !reasons.isEmpty());
        // Valid details must stop here: SaveExpense below would send them, and cleanup() would
        // then fail the row for an unscripted request.
        if (!failure)
            return;
        // The reasons are copied into a map of int to match the table's column type. The map sorts
        // by key, so the comparison does not depend on the order in which they are reported.
        ExpenseReasons got;
        for (const auto &[key, reason] : failure->reasons())
            got.insert(key, int(reason));
        QCOMPARE(got, reasons);
        // A broken rule sends nothing.
        const FailurePtr refused = failureOf(SaveExpense(m_repository, m_clock).call(details));
        QCOMPARE(refused->kind(), FailureKind::validation);
        QCOMPARE(m_net->transport->requests().size(), 0);
    }

    // Marking paid: a later day and a reference over 80 characters as typed are refused unsent.
    void theMarkPaidRules()
    {
        const MarkExpensePaid mark(m_repository, m_clock);
        // Method and reference are absent, so the day, one after the clock's, is all that can be
        // refused.
        const FailurePtr later = failureOf(mark.call(QStringLiteral("exp-1"), std::nullopt, std::nullopt, QDate(2024, 5, 11)));
        QCOMPARE(later->as<ValidationFailure>()->reasonFor("spentAt"), ValidationReason::outOfRange);
        // 82 characters as typed and 80 once trimmed. The refusal shows that the length is taken
        // before trimming, although the reference is sent trimmed, as the last call here shows.
        const QString padded = QLatin1Char(' ') + QString(80, QLatin1Char('r')) + QLatin1Char(' ');
        const FailurePtr longer = failureOf(mark.call(QStringLiteral("exp-1"), std::nullopt, padded, QDate(2024, 5, 10)));
        QCOMPARE(longer->as<ValidationFailure>()->reasonFor("reference"), ValidationReason::tooLong);
        QCOMPARE(m_net->transport->requests().size(), 0);

        m_net->transport->reply("PATCH", "/expenses/exp-1", 200, expenseAnswer());
        valueOf(mark.call(QStringLiteral("exp-1"), QStringLiteral("2"), QStringLiteral(" R-9 "), QDate(2024, 5, 10)));
        // Comparing the whole body shows that marking paid sends these four keys and nothing else
        // of the expense. The status goes as the number 0, the method "2" as a number, and 10 May
        // as its Riyadh midnight, 21:00Z the day before.
        QCOMPARE(expenseBodyOf(m_net->transport->requests("PATCH", "/expenses/exp-1").first()),
                 (QJsonObject{{"status", 0}, {"spent_at", "2024-05-09T21:00:00Z"}, {"payment_method", 2}, {"reference", "R-9"}}));
    }

    // Reading an expense: the status falls back to paid without one, an unknown position keeps the
    // server's name; a key of the wrong type fails the whole answer naming the key.
    void readingAnExpense_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("statusName");
        QTest::addColumn<QString>("failure");
        // A missing key and an explicit null are different JSON, so each has its own row; both
        // must read as paid.
        QJsonObject noStatus = expenseJson();
        noStatus.remove("status");
        QTest::newRow("no status") << noStatus << int(ExpenseStatus::paid) << QString() << QString();
        QJsonObject nullStatus = expenseJson();
        nullStatus.insert("status", QJsonValue());
        QTest::newRow("null status") << nullStatus << int(ExpenseStatus::paid) << QString() << QString();
        // The expected name is empty although the answer says "To pay": the server's name is kept
        // just for a status the app does not know, as in the row with position 7.
        QTest::newRow("planned") << expenseJson() << int(ExpenseStatus::planned) << QString() << QString();
        QJsonObject held = expenseJson();
        held.insert("status", expenseLookup(7, "Held"));
        QTest::newRow("unknown position") << held << int(ExpenseStatus::unknown) << "Held" << QString();
        // Replaces one key of a valid expense. The 0 given as status in these rows is not
        // compared, because the reading is expected to fail first.
        const auto broken = [](const char *key, const QJsonValue &value) {
            QJsonObject json = expenseJson();
            json.insert(QLatin1String(key), value);
            return json;
        };
        // The expected text includes the quotation marks, so it matches the key as the message
        // quotes it and not the same word elsewhere. A number sent as text is refused, not
        // converted.
        QTest::newRow("amount as text") << broken("amount", "12.5") << 0 << QString() << "\"amount\"";
        QTest::newRow("no reason") << broken("reason", QJsonValue()) << 0 << QString() << "\"reason\"";
        // The missing name is inside the reason object, but the failure must name the outer key.
        QTest::newRow("reason without a name") << broken("reason", QJsonObject{{"id", 3}}) << 0 << QString() << "\"reason\"";
        QTest::newRow("spent_at not a date") << broken("spent_at", "yesterday") << 0 << QString() << "\"spent_at\"";
        QTest::newRow("receipts as an object") << broken("receipts", QJsonObject{}) << 0 << QString() << "\"receipts\"";
        QTest::newRow("vendor as a number") << broken("vendor", 4) << 0 << QString() << "\"vendor\"";
        QTest::newRow("status as text") << broken("status", "paid") << 0 << QString() << "\"status\"";
    }
    void readingAnExpense()
    {
        QFETCH(QJsonObject, json);
        QFETCH(int, status);
        QFETCH(QString, statusName);
        QFETCH(QString, failure);
        const QString message = expenseReadFailure(json);
        if (!failure.isEmpty()) {
            QVERIFY2(message.contains(failure), qPrintable(message));
            // The expense cannot be read, so going on would throw from the second fromJson below.
            return;
        }
        QVERIFY2(message.isEmpty(), qPrintable(message));
        // Read again because the helper above returns the message and drops the model.
        const ExpenseModel model = ExpenseModel::fromJson(json);
        QCOMPARE(int(model.status), status);
        QCOMPARE(model.statusName.value_or(QString()), statusName);
    }

    // Every field through the repository, in the organization's currency and zone; an answer that
    // breaks the contract fails the whole page as an unknown failure naming the key.
    void readingThroughTheRepository()
    {
        QJsonObject bare = expenseJson(QStringLiteral("exp-2"));
        // Everything the contract lets be null is null here, receipts and status included, to show
        // that the page still reads and what each falls back to.
        for (const char *key : {"payment_method", "venue_id", "venue_name", "space_id", "space_name", "vendor", "reference",
                                "payslip_id", "receipts", "status", "booking_id", "booking_reference"})
            bare.insert(QLatin1String(key), QJsonValue());
        // An empty name has to read as no name; the last check on this expense looks at it.
        bare.insert("created_by_name", "");
        // 0.125 is exact in binary, so it really is 12.5 minor units. Rounding half to even would
        // give 12 instead of the expected 13.
        bare.insert("amount", 0.125);
        m_net->transport->reply("GET", "/expenses", 200, expenseListAnswer(QJsonArray{expenseJson(), bare}, 2));
        const Paged<Expense> page = valueOf(m_repository->listExpenses(ExpenseFilter{}, PageRequest{1, 30}));
        QCOMPARE(page.meta, (PageMeta{1, 2, 1}));
        const Expense &full = page.items.first();
        QCOMPARE(full.id, QStringLiteral("exp-1"));
        // The server sends the number 3 and the domain holds the text "3"; the mapper turns it
        // back into a number when it writes.
        QCOMPARE(full.details.reasonId, QStringLiteral("3"));
        QCOMPARE(full.reason.name, QStringLiteral("Maintenance"));
        QCOMPARE(full.details.paymentMethodId, QStringLiteral("1"));
        QCOMPARE(full.details.amount, riyals(125050));
        QCOMPARE(full.details.spentOn, QDate(2024, 5, 10));
        QCOMPARE(full.details.receipts.size(), 1);
        QCOMPARE(full.venueName, QStringLiteral("Al Noor Palace"));
        QCOMPARE(full.spaceName, QStringLiteral("Crystal Hall"));
        QCOMPARE(full.status, ExpenseStatus::planned);
        QCOMPARE(full.bookingReference, QStringLiteral("BK-1001"));
        const Expense &empty = page.items.last();
        QCOMPARE(empty.details.amount, riyals(13)); // 0.125 rounds half away from zero
        QCOMPARE(empty.status, ExpenseStatus::paid);
        QCOMPARE(empty.details.receipts.size(), 0);
        QCOMPARE(empty.details.venueId, std::nullopt);
        QCOMPARE(empty.details.paymentMethodId, std::nullopt);
        // Checked on the model itself, before any mapping to the domain.
        QCOMPARE(ExpenseModel::fromJson(bare).createdByName, std::nullopt);

        // One valid expense and the number 5 in the same list: the page fails as a whole and the
        // valid one is not returned on its own.
        m_net->transport->reply("GET", "/expenses", 200,
                                envelope(QJsonObject{{"expenses", QJsonArray{expenseJson(), 5}}}, pageMetaJson(1, 2, 1)));
        const FailurePtr notObjects = failureOf(m_repository->listExpenses(ExpenseFilter{}, PageRequest{1, 30}));
        QCOMPARE(notObjects->kind(), FailureKind::unknown);
        QVERIFY2(notObjects->as<UnknownFailure>()->cause()->message().contains("data.expenses"),
                 qPrintable(notObjects->as<UnknownFailure>()->cause()->message()));
        // Here the data is an array where an object is expected, so the failure arises before any
        // expense is looked at.
        m_net->transport->reply("GET", "/expenses", 200, envelope(QJsonArray{}));
        QCOMPARE(failureOf(m_repository->listExpenses(ExpenseFilter{}, PageRequest{1, 30}))->kind(), FailureKind::unknown);

        QJsonObject negative = expenseJson();
        // A negative amount is refused while reading, so it never becomes a domain amount that the
        // save rules would have to deal with.
        negative.insert("amount", -5);
        m_net->transport->reply("GET", "/expenses", 200, expenseListAnswer(QJsonArray{negative}, 1));
        const FailurePtr belowZero = failureOf(m_repository->listExpenses(ExpenseFilter{}, PageRequest{1, 30}));
        QVERIFY2(belowZero->as<UnknownFailure>()->cause()->message().contains("\"amount\""),
                 qPrintable(belowZero->as<UnknownFailure>()->cause()->message()));

        // The repository shares this context, so the change reaches it at once. The answer below
        // is an empty list: the failure comes from the missing currency itself, not from an amount
        // that could not be converted.
        m_context->setCurrency(std::nullopt);
        m_net->transport->reply("GET", "/expenses", 200, expenseListAnswer());
        const FailurePtr signedOut = failureOf(m_repository->listExpenses(ExpenseFilter{}, PageRequest{1, 30}));
        QCOMPARE(signedOut->as<UnknownFailure>()->cause()->message(), QStringLiteral("No organization currency: not signed in."));
    }

    // Days are the organization's: an expense late in the local evening lands on its local day, and
    // a day is written as its local midnight, whichever zone.
    void daysAcrossZones_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("spentAt");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("midnight");
        // 21:00Z is exactly midnight in Riyadh, so the instant already belongs to 10 May and is
        // written back unchanged.
        QTest::newRow("three hours ahead") << "Asia/Riyadh" << "2024-05-09T21:00:00Z" << QDate(2024, 5, 10)
                                           << "2024-05-09T21:00:00Z";
        // One minute earlier is 23:59 on 9 May. The day written is then the midnight of 9 May,
        // 21:00Z on 8 May.
        QTest::newRow("Riyadh, a minute before midnight") << "Asia/Riyadh" << "2024-05-09T20:59:00Z" << QDate(2024, 5, 9)
                                                          << "2024-05-08T21:00:00Z";
        // New York is four hours behind UTC in May: 03:30Z is 23:30 on 9 May, and that day's
        // midnight is 04:00Z.
        QTest::newRow("New York, 23:30 in summer") << "America/New_York" << "2024-05-10T03:30:00Z" << QDate(2024, 5, 9)
                                                   << "2024-05-09T04:00:00Z";
        // In January the same zone is five hours behind, so midnight is 05:00Z. The offset has to
        // come from the date; a fixed offset for the zone would fail one of the two rows.
        QTest::newRow("New York, 23:30 in winter") << "America/New_York" << "2024-01-10T04:30:00Z" << QDate(2024, 1, 9)
                                                   << "2024-01-09T05:00:00Z";
    }
    void daysAcrossZones()
    {
        QFETCH(QString, zone);
        QFETCH(QString, spentAt);
        QFETCH(QDate, day);
        QFETCH(QString, midnight);
        const WireZone wireZone = WireZone::named(zone);
        QJsonObject json = expenseJson();
        json.insert("spent_at", spentAt);
        // The mapper is called directly because each row brings its own zone, while the
        // repository's context is set to Riyadh.
        const Expense expense = ExpenseMapper().toDomain(ExpenseModel::fromJson(json), sar, wireZone);
        QCOMPARE(expense.details.spentOn, day);
        // Reading keeps the day and drops the time, so writing it back gives the midnight of that
        // day and not the original instant: 03:30Z comes in for New York and 04:00Z goes out.
        QCOMPARE(ExpenseMapper().detailsToJson(expense.details, wireZone).value("spent_at").toString(), midnight);
    }

    // The bodies: trimmed texts, lookup ids as numbers when they are integers, the amount in major
    // units; a create leaves out what is absent, an update clears it with "" and always sends the
    // receipts.
    void theBodies_data()
    {
        QTest::addColumn<ExpenseDetails>("details");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QJsonObject>("body");
        // 1235 minor units are written as 12.35. The blank vendor does not appear, nor do the
        // other absent fields.
        const QJsonObject bare{{"reason", "cat-x"}, {"description", "Water"}, {"amount", 12.35},
                               {"spent_at", "2024-05-09T21:00:00Z"}};
        QTest::newRow("bare create") << bareDetails() << false << bare;
        QJsonObject cleared = bare;
        // An update has to name the fields it empties, since a key left out would not tell the
        // server to clear anything. The blank vendor is cleared as well, because it counts as
        // absent.
        for (const char *key : {"venue_id", "space_id", "payment_method", "vendor", "reference"})
            cleared.insert(QLatin1String(key), "");
        // The empty list is sent too, so that an update can remove the last receipt.
        cleared.insert("media_ids", QJsonArray{});
        QTest::newRow("bare update") << bareDetails() << true << cleared;
        const QJsonObject full{{"venue_id", "ven-palace"},
                               {"space_id", "hall-crystal"},
                               {"reason", 3},
                               {"description", "Chandelier cleaning"},
                               {"amount", 1234.56},
                               {"spent_at", "2024-05-09T21:00:00Z"},
                               {"payment_method", 1},
                               {"vendor", "Bright"},
                               {"reference", "INV-77"},
                               {"media_ids", QJsonArray{"med-1", "med-2"}}};
        // With every field filled there is nothing to leave out or clear, so a create and an
        // update must write the same body.
        QTest::newRow("full create") << goodDetails() << false << full;
        QTest::newRow("full update") << goodDetails() << true << full;
    }
    void theBodies()
    {
        QFETCH(ExpenseDetails, details);
        QFETCH(bool, update);
        QFETCH(QJsonObject, body);
        const QJsonObject written = ExpenseMapper().detailsToJson(details, WireZone::named(QStringLiteral("Asia/Riyadh")), update);
        QCOMPARE(written, body);
        QCOMPARE(written.keys(), body.keys());
    }

    // The list's query in its order, each filter key, sorted statuses; absent ones send nothing.
    void theQuery_data()
    {
        QTest::addColumn<ExpenseFilter>("filter");
        QTest::addColumn<QueryItems>("query");
        // Page 2 and 30 per page come from the request in theQuery(), which is the same for all
        // the rows.
        QTest::newRow("nothing") << ExpenseFilter{} << QueryItems{{"page", "2"}, {"per_page", "30"}};
        ExpenseFilter every;
        every.venueId = QStringLiteral("ven-palace");
        every.spaceId = QStringLiteral("hall-crystal");
        every.from = QDate(2024, 2, 1);
        every.to = QDate(2024, 2, 29);
        every.reason = QStringLiteral("3");
        every.search = QStringLiteral("flowers");
        // Given as planned, then paid, that is 1 and then 0; the query must hold "0,1" whatever
        // the order of choosing.
        every.statuses = {ExpenseStatus::planned, ExpenseStatus::paid};
        every.bookingId = QStringLiteral("bkg-1");
        QTest::newRow("every key")
            << every
            << QueryItems{{"venue_id", "ven-palace"}, {"space_id", "hall-crystal"}, {"date_from", "2024-02-01"},
                          {"date_to", "2024-02-29"}, {"reason", "3"}, {"search", "flowers"}, {"status", "0,1"},
                          {"booking_id", "bkg-1"}, {"page", "2"}, {"per_page", "30"}};
        ExpenseFilter toPay;
        toPay.statuses = {ExpenseStatus::planned};
        QTest::newRow("to pay") << toPay << QueryItems{{"status", "1"}, {"page", "2"}, {"per_page", "30"}};
        ExpenseFilter empties;
        // The optional holds a value here, but an empty one. It has to count as no filter,
        // otherwise an empty venue_id would be sent.
        empties.venueId = QString();
        empties.search = QString();
        QTest::newRow("empty texts") << empties << QueryItems{{"page", "2"}, {"per_page", "30"}};
    }
    void theQuery()
    {
        QFETCH(ExpenseFilter, filter);
        QFETCH(QueryItems, query);
        m_net->transport->reply("GET", "/expenses", 200, expenseListAnswer());
        valueOf(m_repository->listExpenses(filter, PageRequest{2, 30}));
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/expenses").first()), query);
    }

    // The summary: the filter with "per_page" 1 and no "page"; amounts in the currency, the
    // planned total only when sent; a summary of the wrong shape is an unknown failure.
    void theSummary()
    {
        ExpenseFilter filter;
        filter.venueId = QStringLiteral("ven-palace");
        // The page data says 40 expenses while the summary says 3. The count expected below is 3,
        // which shows it is taken from the summary.
        m_net->transport->reply("GET", "/expenses", 200, expenseListAnswer(QJsonArray{expenseJson()}, 40));
        const ExpenseTotals totals = valueOf(m_repository->totals(filter));
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/expenses").first()),
                 (QueryItems{{"venue_id", "ven-palace"}, {"per_page", "1"}}));
        QCOMPARE(totals.totalSpent, riyals(30000));
        QCOMPARE(totals.totalCount, 3);
        QCOMPARE(totals.averageExpense, riyals(10001)); // 100.005 rounds half away from zero
        QCOMPARE(totals.plannedTotal, riyals(7525));
        QCOMPARE(totals.plannedCount, 2);
        QCOMPARE(totals.byReason.size(), 2);
        // The text id "x" arrives unchanged, so reason ids need not be numbers.
        QCOMPARE(totals.byReason.last().reason.id, QStringLiteral("x"));
        QCOMPARE(totals.byReason.last().amount, riyals(10000));

        // The three fall back differently: a null planned total stays absent, a null planned count
        // becomes 0, and missing reasons become an empty list.
        QJsonObject nulls = summaryJson();
        nulls.insert("planned_total", QJsonValue());
        nulls.insert("planned_count", QJsonValue());
        nulls.remove("by_reason");
        m_net->transport->reply("GET", "/expenses", 200, envelope(QJsonObject{{"summary", nulls}}));
        const ExpenseTotals bare = valueOf(m_repository->totals(ExpenseFilter{}));
        QCOMPARE(bare.plannedTotal, std::nullopt);
        QCOMPARE(bare.plannedCount, 0);
        QVERIFY(bare.byReason.isEmpty());

        QJsonObject wrong = summaryJson();
        // A total sent as text is a broken contract, even though "300" could be converted.
        wrong.insert("total_spent", "300");
        m_net->transport->reply("GET", "/expenses", 200, envelope(QJsonObject{{"summary", wrong}}));
        const FailurePtr failure = failureOf(m_repository->totals(ExpenseFilter{}));
        QVERIFY(failure->as<UnknownFailure>()->cause()->message().contains("total_spent"));
        // An answer without any summary must fail, not read as totals of zero.
        m_net->transport->reply("GET", "/expenses", 200, envelope(QJsonObject{{"expenses", QJsonArray{}}}));
        QCOMPARE(failureOf(m_repository->totals(ExpenseFilter{}))->kind(), FailureKind::unknown);
    }

    // The writes' paths with the id as one segment, and a refused write as its typed failure.
    void theWrites()
    {
        m_net->transport->reply("POST", "/expenses", 201, expenseAnswer());
        // The id used below is "exp/1". Its slash has to be sent as %2F, or the path would gain a
        // segment and point to another resource.
        m_net->transport->reply("PATCH", "/expenses/exp%2F1", 200, expenseAnswer());
        m_net->transport->reply("DELETE", "/expenses/exp%2F1", 200, envelope());
        // A second answer for the same method and path as above. The answers are used in the order
        // they were scripted: the first update succeeds and the next is refused.
        m_net->transport->reply("PATCH", "/expenses/exp%2F1", 422,
                                errorBody(QStringLiteral("VALIDATION_ERROR"), QStringLiteral("No"), QStringLiteral("amount")));
        QCOMPARE(valueOf(SaveExpense(m_repository, m_clock).call(goodDetails())).id, QStringLiteral("exp-1"));
        // A create leaves the status out of the body, so the server decides it.
        QVERIFY(!expenseBodyOf(m_net->transport->requests("POST", "/expenses").first()).contains("status"));
        valueOf(SaveExpense(m_repository, m_clock).call(goodDetails(), QStringLiteral("exp/1")));
        valueOf(DeleteExpense(m_repository).call(QStringLiteral("exp/1")));
        // The server's refusal gives the same failure kind as a rule broken locally. The count
        // below tells them apart: POST, PATCH, DELETE and the refused PATCH make four requests, so
        // this one was really sent.
        QCOMPARE(failureOf(SaveExpense(m_repository, m_clock).call(goodDetails(), QStringLiteral("exp/1")))->kind(),
                 FailureKind::validation);
        QCOMPARE(m_net->transport->requests().size(), 4);
    }

    // The page's filter: the month's first to last day, or the address's period whatever the month.
    void thePageFilter()
    {
        // February 2024 has 29 days, so the end has to come from the calendar and not from a fixed
        // length.
        const ExpenseFilter february = expensePageFilter(CalendarMonth{2024, 2}, std::nullopt, {ExpenseStatus::planned},
                                                         QStringLiteral("ven-palace"), std::nullopt);
        QCOMPARE(february.from, QDate(2024, 2, 1));
        QCOMPARE(february.to, QDate(2024, 2, 29));
        QCOMPARE(february.statuses, QList<ExpenseStatus>{ExpenseStatus::planned});
        QCOMPARE(february.venueId, QStringLiteral("ven-palace"));
        QCOMPARE(february.reason, std::nullopt);
        QCOMPARE(february.bookingId, std::nullopt);
        // February is passed together with a period from January to March. The period wins on both
        // ends and is not cut to the month.
        const ExpenseFilter quarter = expensePageFilter(CalendarMonth{2024, 2}, QueryPeriod{QDate(2024, 1, 1), QDate(2024, 3, 31)},
                                                        {}, std::nullopt, std::nullopt);
        QCOMPARE(quarter.from, QDate(2024, 1, 1));
        QCOMPARE(quarter.to, QDate(2024, 3, 31));
    }

    // The month starts on the clock's month, goes back freely and forward only up to it.
    void theMonthStopsAtTheCurrentMonth()
    {
        // The subscription is held to the end of the test, so the provider stays in use while the
        // reference below points to its notifier.
        const ProviderSubscription held = m_container->listen(expenseMonthProvider, [](const CalendarMonth &) {});
        MonthCursor &month = m_container->read(expenseMonthProvider.notifier());
        QCOMPARE(m_container->read(expenseMonthProvider), (CalendarMonth{2024, 5}));
        // The cursor is already on the clock's month, May 2024, so going forward returns the same
        // month. After a step back to April, the same call moves to May again.
        QCOMPARE(month.next(), (CalendarMonth{2024, 5}));
        QCOMPARE(month.previous(), (CalendarMonth{2024, 4}));
        QCOMPARE(month.next(), (CalendarMonth{2024, 5}));
        QVERIFY(month.isCurrent());
    }

    // A successful write bumps the expenses revision once, and the page's list, its totals and a
    // booking's expenses each ask again; a failed write bumps nothing; a write asked for while
    // another runs is not run.
    void aWriteReloadsWhatShowsExpenses()
    {
        // One answer for each of the three providers listened to below. They are identical, so it
        // does not matter which provider asks first.
        for (int i = 0; i < 3; ++i)
            m_net->transport->reply("GET", "/expenses", 200, expenseListAnswer(QJsonArray{expenseJson()}, 1));
        const ProviderSubscription list = m_container->listen(expenseListProvider, [](const auto &) {});
        const ProviderSubscription totals = m_container->listen(expenseTotalsProvider, [](const auto &) {});
        const auto booking = bookingExpensesProvider(QStringLiteral("bkg-1"));
        const ProviderSubscription costs = m_container->listen(booking, [](const auto &) {});
        // The providers load asynchronously; the requests can be counted once all three have a
        // value.
        QTRY_VERIFY(m_container->read(expenseListProvider).hasValue() && m_container->read(expenseTotalsProvider).hasValue()
                    && m_container->read(booking).hasValue());
        QCOMPARE(m_container->read(booking).value().size(), 1);
        QList<HttpRequest> asked = m_net->transport->requests("GET", "/expenses");
        QCOMPARE(asked.size(), 3);
        // A booking's costs are asked for without dates, so they are not tied to the month the
        // page shows, and with a larger page of 100.
        const QueryItems bookingQuery{{"booking_id", "bkg-1"}, {"page", "1"}, {"per_page", "100"}};
        const QueryItems pageQuery{{"date_from", "2024-05-01"}, {"date_to", "2024-05-31"}, {"page", "1"}, {"per_page", "30"}};
        const QueryItems totalsQuery{{"date_from", "2024-05-01"}, {"date_to", "2024-05-31"}, {"per_page", "1"}};
        QList<QueryItems> queries;
        for (const HttpRequest &request : asked)
            queries.append(ownQuery(request));
        // The order in which the providers ask is not part of the contract, so the queries are
        // looked up and not compared by position.
        QVERIFY(queries.contains(bookingQuery) && queries.contains(pageQuery) && queries.contains(totalsQuery));

        // A refused write: nothing reloads.
        m_net->transport->reply("DELETE", "/expenses/exp-1", 409, errorBody(QStringLiteral("CONFLICT"), QStringLiteral("No")));
        // Keeps the actions' state listened to, so the failure of the first write is still there
        // to check and the second write can be seen to clear it.
        const ProviderSubscription held = m_container->listen(expenseActionsProvider, [](const SubmitState &) {});
        ExpenseActions &actions = m_container->read(expenseActionsProvider.notifier());
        Expense expense;
        expense.id = QStringLiteral("exp-1");
        const auto refused = settle(actions.remove(expense));
        // Two levels: the task has to settle, and the outcome it settles with has to be an error.
        QVERIFY(refused.ok() && refused.value->isErr());
        QVERIFY(m_container->read(expenseActionsProvider).failure);
        QCOMPARE(m_container->read(expensesRevisionProvider), 0);

        // A save that succeeds, with a second write asked for meanwhile.
        AnswerGate gate = m_net->transport->replyLater("POST", "/expenses", 201, expenseAnswer());
        // Scripted before the save begins, because the reload starts as soon as the save succeeds
        // and would otherwise meet no answer. The lists are empty this time, which makes the new
        // data distinguishable from the old.
        for (int i = 0; i < 3; ++i)
            m_net->transport->reply("GET", "/expenses", 200, expenseListAnswer(QJsonArray{}, 0));
        // The task is kept and not settled: the POST waits at the gate, so the save is still
        // running when the next line asks for a second write.
        QCoro::Task<Outcome<Expense>> saving = actions.save(goodDetails());
        // Settles although the save is still held back: the second write is turned away at once,
        // not queued behind the first.
        const auto ignored = settle(actions.markPaid(expense, std::nullopt, std::nullopt, QDate(2024, 5, 10)));
        QVERIFY(ignored.ok() && !ignored.value->ran());
        gate.release();
        const auto saved = settle(std::move(saving));
        QVERIFY(saved.ok() && saved.value->isOk());
        // The refused delete left the revision at 0 and the ignored write adds nothing, so the
        // save alone brings it to 1.
        QCOMPARE(m_container->read(expensesRevisionProvider), 1);
        QVERIFY(!m_container->read(expenseActionsProvider).failure);
        // The three first loads plus one reload for each provider.
        QTRY_COMPARE(m_net->transport->count("GET", "/expenses"), 6);
        // The first load had one expense, so an empty list shows that the new answer has reached
        // the booking's costs, not just that it was requested.
        QTRY_VERIFY(m_container->read(booking).hasValue() && m_container->read(booking).value().isEmpty());
        // The ignored write must not have been sent later either, once the save was done.
        QCOMPARE(m_net->transport->count("PATCH", "/expenses/exp-1"), 0);

        // The bookings revision reloads them too.
        for (int i = 0; i < 3; ++i)
            m_net->transport->reply("GET", "/expenses", 200, expenseListAnswer(QJsonArray{}, 0));
        // No expense is written here; the bump alone must make each of the three providers ask
        // again, from 6 requests to 9.
        m_container->read(bookingsRevisionProvider.notifier()).bump();
        QTRY_COMPARE(m_net->transport->count("GET", "/expenses"), 9);
    }

    // The status labels in both languages; an unknown status is the kit's "Unknown".
    void theLabels_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("English") << "en" << QStringList{"Paid", "To pay", "Unknown"};
        QTest::newRow("Arabic") << "ar" << QStringList{"مدفوع", "مستحق الدفع", "غير معروف"};
    }
    void theLabels()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, labels);
        const AppLocalizations &texts = lookupAppLocalizations(QLocale(language));
        // The order matches the table's columns of text: paid, planned, unknown.
        QCOMPARE((QStringList{ExpenseLabels::expenseStatus(texts, ExpenseStatus::paid),
                              ExpenseLabels::expenseStatus(texts, ExpenseStatus::planned),
                              ExpenseLabels::expenseStatus(texts, ExpenseStatus::unknown)}),
                 labels);
    }

private:
    // Members are destroyed in reverse order of declaration, so the container goes first and the
    // network last, as in cleanup().
    std::unique_ptr<TestPipeline> m_net;
    // Shared with the repository, so a test that changes the currency here changes what the
    // repository sees.
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<ExpenseRepositoryImpl> m_repository;
    std::shared_ptr<FixedClock> m_clock;
    std::unique_ptr<ProviderContainer> m_container;
};

// The moc file has to follow the class definition, because Q_OBJECT is used in this .cpp file and
// not in a header.
VELMORA_TEST_CLASS(ExpensesDataTest)
#include "expenses_data_test.moc"
