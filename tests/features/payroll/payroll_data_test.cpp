// Pay slips below the views: the reader of a slip (every status and line kind, unknown actions and
// pay types, missing optional keys, bad answers), the payment rules, the bodies and paths of every
// write over a scripted server, the void and note rules, the slip rules (`can`, the latest payment,
// whole months and the period's text), the write controller's revisions and the slip's loads.

#include "features/accounts/providers/auth_providers.h"
#include "features/payroll/data/payroll_repository_impl.h"
#include "features/payroll/presentation/payroll_labels.h"
#include "features/payroll/presentation/payroll_state.h"
#include "features/payroll/providers/payroll_providers.h"
#include "kit/di/kit_providers.h"
#include "network/data_exception.h"
#include "shared/state/revision.h"
#include "support/network/hostile_answers.h"
#include "support/network/settle.h"
#include "support/network/settled_result.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace velmora;
using namespace velmora::test;

namespace {

using PayslipReasons = QMap<QString, int>;

// The 2 is the number of decimal digits, so one riyal is 100 minor units: 1500.5 in an answer has
// to read as 150050.
const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// Takes minor units, not whole riyals: riyals(500000) is 5000.00, which the payment body below
// sends as 5000.
Money riyals(qint64 minor)
{
    return Money(minor, sar);
}

// The id is a JSON value rather than an int so that a test can also build an entry whose id is
// text, such as the "x" action in slipJson.
QJsonObject slipLookup(const QJsonValue &id, const QString &name)
{
    return QJsonObject{{"id", id}, {"name", name}};
}

// Optional keys are present with null here. Tests that need a key to be absent have to remove it,
// because null and absent are checked as separate cases.
QJsonObject lineJson(int kind)
{
    return QJsonObject{{"kind", slipLookup(kind, "Line")}, {"label", "Monthly salary"}, {"quantity", 1},
                       {"rate", 9000}, {"base", QJsonValue()}, {"rate_pct", QJsonValue()}, {"amount", 9000},
                       {"date", QJsonValue()}, {"reference_id", QJsonValue()}, {"note", QJsonValue()}};
}

// The payment stands unless voidedAt is given. Its amount has a fraction on purpose: 1500.5 shows
// that the decimal is turned into minor units without losing the half.
QJsonObject paymentJson(const QString &id, const QJsonValue &voidedAt = QJsonValue())
{
    return QJsonObject{{"id", id},
                       {"amount", 1500.5},
                       {"payment_method", slipLookup(1, "Bank transfer")},
                       {"paid_at", "2024-05-09T08:30:00Z"},
                       {"paid_by_name", "Layla Haddad"},
                       {"paid_to", "Khalid"},
                       {"reference", "TRF-1"},
                       {"note", QJsonValue()},
                       {"expense_id", "exp-9"},
                       {"recorded_at", "2024-05-09T08:31:00Z"},
                       {"voided_at", voidedAt},
                       {"voided_by_name", QJsonValue()},
                       {"void_reason", QJsonValue()},
                       {"receipts", QJsonArray{QJsonObject{{"id", "med-1"}, {"url", "https://x.test/1"}, {"thumbnail_url", QJsonValue()}}}}};
}

QJsonObject slipJson(const QString &id = QStringLiteral("psl-1"))
{
    // Starts from the salary line and replaces keys, since insert overwrites an existing one. A
    // commission has a base and a percentage where the salary has a quantity and a rate: 2.5% of
    // 120000 is 3000.
    QJsonObject commission = lineJson(1);
    commission.insert("label", "Commission");
    commission.insert("base", 120000);
    commission.insert("rate_pct", 2.5);
    commission.insert("rate", QJsonValue());
    commission.insert("quantity", QJsonValue());
    commission.insert("amount", 3000);
    // The only line with a date, a note and a reference, so a reader that dropped these optional
    // keys would be caught here.
    QJsonObject bonus = lineJson(4);
    bonus.insert("date", "2024-04-20");
    bonus.insert("note", "Closed the Al-Dossari wedding.");
    bonus.insert("reference_id", "bon-1");
    bonus.insert("amount", 1500);
    return QJsonObject{
        {"id", id},
        {"number", "PS-202404-002"},
        {"staff_id", "stf-palace-khalid"},
        {"staff_name", "Khalid Al-Zahrani"},
        {"position", slipLookup(1, "Coordinator")},
        {"venue_id", "ven-palace"},
        {"venue_name", "Al Noor Palace"},
        {"period_start", "2024-04-01"},
        {"period_end", "2024-04-30"},
        {"status", slipLookup(2, "Partly paid")},
        {"is_live", false},
        {"gross", 13500},
        {"deductions", 0},
        {"net", 13500},
        {"paid", 1500.5},
        {"outstanding", 11999.5},
        {"last_paid_at", "2024-05-09T08:30:00Z"},
        {"last_paid_by_name", "Layla Haddad"},
        {"created_at", "2024-05-01T06:00:00Z"},
        {"pay_type", slipLookup(0, "Monthly salary")},
        {"lines", QJsonArray{lineJson(0), commission, bonus}},
        {"note", "Paid in two parts."},
        {"payments", QJsonArray{paymentJson("led-1"), paymentJson("led-2", "2024-05-10T09:00:00Z")}},
        {"allowed_actions", QJsonArray{slipLookup(3, "Record payment"), slipLookup(9, "Later"), slipLookup("x", "Odd"),
                                       slipLookup(4, "Void payment")}},
        {"created_by_name", "Layla Haddad"},
        {"approved_by_name", "Layla Haddad"},
        {"approved_at", "2024-05-01T06:00:00Z"},
        {"cancelled_by_name", QJsonValue()},
        {"cancelled_at", QJsonValue()},
        {"cancel_reason", QJsonValue()},
    };
}

// Used for the writes as well as the reads, because each write also gets a whole slip back and the
// repository maps it the same way.
QByteArray slipAnswer(const QJsonObject &slip = slipJson())
{
    return envelope(QJsonObject{{"payslip", slip}});
}

// Encodes the body and parses it again, so tests compare keys and values and not the order of the
// bytes. A body that is empty or not an object also comes out as {}, so a test that must see that
// nothing was sent asks body.isEmpty() instead.
QJsonObject bodyOf(const HttpRequest &request)
{
    return QJsonDocument::fromJson(request.body.encode()).object();
}

// An input that passes every payment rule, so a test can change one field and know that this field
// caused the result. The time is the fixed clock's own minute, and the texts carry outer blanks so
// that the body test can show them trimmed.
PayslipPaymentInput goodPayment()
{
    PayslipPaymentInput input;
    input.amount = riyals(500000);
    input.paymentMethodId = QStringLiteral("1");
    input.paidAt = WallClock::of(2024, 5, 10, 14, 30);
    input.paidTo = QStringLiteral("  Khalid ");
    input.reference = QStringLiteral(" TRF-77 ");
    input.note = QStringLiteral(" First half ");
    input.recordAsExpense = true;
    input.receipts = {MediaItem{QStringLiteral("med-1"), QStringLiteral("u1"), std::nullopt},
                      MediaItem{QStringLiteral("med-2"), QStringLiteral("u2"), std::nullopt}};
    return input;
}

// Sets only what the rules and the writes look at and leaves the rest at its defaults. The default
// outstanding amount is 10000.00, twice what goodPayment pays.
Payslip slipWith(PayslipStatus status, QSet<PayslipAction> actions, Money outstanding = riyals(1000000))
{
    Payslip slip;
    slip.summary.id = QStringLiteral("psl-1");
    slip.summary.status = status;
    slip.summary.outstanding = outstanding;
    slip.allowedActions = std::move(actions);
    return slip;
}

// The time in voidedAt is what makes a payment voided; there is no separate flag to set. No paidAt
// is given, so tests built on this can only depend on the order of the list.
PayslipPayment payment(const QString &id, bool voided)
{
    PayslipPayment made;
    made.id = id;
    if (voided)
        made.voidedAt = QDateTime(QDate(2024, 5, 10), QTime(12, 0));
    return made;
}

} // namespace

// Lets the input travel as a data column, which QtTest stores in a QVariant. The macro specializes
// a Qt template, so it has to stay at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(PayslipPaymentInput)

class PayrollDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this before every test function and again before every data row, so no scripted
    // reply, revision or recorded request carries over from one row to the next.
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        // Waits for the save to finish, so that the tokens are in place before a test sends its
        // first request.
        settle(m_net->tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        // The repository and the clock share this one object. A test that changes the currency
        // after this point therefore changes what the repository already built sees.
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(sar);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_context->everyVenueZone({});
        m_repository = std::make_shared<PayrollRepositoryImpl>(
            std::make_shared<RestPayrollRemoteDataSource>(m_net->pipeline->api()), m_context);
        // 10 May 2024, 14:30 in Riyadh.
        m_clock = std::make_shared<OrganizationClock>(
            std::make_shared<FixedClock>(QDateTime(QDate(2024, 5, 10), QTime(11, 30, 20), Qt::UTC)), m_context);
        // The providers get the real repository over the scripted transport, so controller tests
        // cover the path from the action down to the request. The session is empty, meaning nobody
        // is signed in as far as the providers can tell.
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            payrollRepositoryProvider.overrideWithValue(std::shared_ptr<PayrollRepository>(m_repository)),
            clockProvider.overrideWithValue(std::shared_ptr<const Clock>(m_clock)),
            sessionProvider.overrideWithValue(std::optional<AuthSession>())});
    }
    // Runs after every row too, which makes the check on unexpected requests part of each test
    // without the test asking for it.
    void cleanup()
    {
        // A request that no reply was scripted for fails the test here, even when the code under
        // test turned it into an ordinary failure. The message lists those requests.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // Listeners go first, because some of them hold a reference to a list local to the test
        // that has just ended. The container follows, then the repository it was given, and last
        // the network below them all.
        m_shown.clear();
        m_container.reset();
        m_repository.reset();
        m_net.reset();
    }

    // Whatever value a hostile server puts in place of any of a slip's, the repository gives the
    // slip or a typed failure.
    void hostileSlipAnswer_data() { addHostileAnswerRows(slipJson()); }
    // Runs once per row, each row being the sample slip with something replaced. Either outcome is
    // accepted; what the test refuses is an answer that leads to neither.
    void hostileSlipAnswer()
    {
        QFETCH(QJsonObject, answer);
        m_net->transport->reply("GET", "/payslips/psl-1", 200, slipAnswer(answer));
        QVERIFY(isTypedOutcome(settle(m_repository->getPayslip(QStringLiteral("psl-1")))));
    }

    // Every status position, the unknown one with its name; every line kind, an unknown one; a
    // pay type that is unknown or absent reads as none.
    void readingStatusesKindsAndPayTypes_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QJsonValue>("payType");
        QTest::addColumn<std::optional<PayType>>("readPayType");
        // A default QJsonValue is null, which is not the same as Undefined. The row using it sends
        // "pay_type": null, while the row with Undefined sends no such key.
        const QJsonValue none;
        QTest::newRow("draft, base, monthly") << 0 << int(PayslipStatus::draft) << int(PayslipLineKind::base)
                                              << QJsonValue(slipLookup(0, "Monthly")) << std::optional(PayType::monthly);
        QTest::newRow("approved, commission, daily") << 1 << int(PayslipStatus::approved) << int(PayslipLineKind::commission)
                                                     << QJsonValue(slipLookup(1, "Daily")) << std::optional(PayType::daily);
        QTest::newRow("partly paid, allowances, hourly")
            << 2 << int(PayslipStatus::partiallyPaid) << int(PayslipLineKind::allowances)
            << QJsonValue(slipLookup(2, "Hourly")) << std::optional(PayType::hourly);
        QTest::newRow("paid, productivity, per event")
            << 3 << int(PayslipStatus::paid) << int(PayslipLineKind::productivityBonus)
            << QJsonValue(slipLookup(3, "Per event")) << std::optional(PayType::perEvent);
        QTest::newRow("cancelled, bonus, unknown pay type")
            << 4 << int(PayslipStatus::cancelled) << int(PayslipLineKind::bonus) << QJsonValue(slipLookup(7, "Weekly"))
            << std::optional<PayType>();
        // 9 lies beyond the known statuses and must not be forced onto one of them.
        QTest::newRow("unknown status, deduction, null pay type")
            << 9 << int(PayslipStatus::unknown) << int(PayslipLineKind::deduction) << none << std::optional<PayType>();
        // A negative position needs its own row: a reader that checked only the upper bound before
        // using it as an index would pass the row with 9 and fail here.
        QTest::newRow("negative status, unknown kind, absent pay type")
            << -1 << int(PayslipStatus::unknown) << 6 << QJsonValue(QJsonValue::Undefined) << std::optional<PayType>();
    }
    void readingStatusesKindsAndPayTypes()
    {
        QFETCH(int, position);
        QFETCH(int, status);
        QFETCH(int, kind);
        QFETCH(QJsonValue, payType);
        QFETCH(std::optional<PayType>, readPayType);
        QJsonObject json = slipJson();
        // Every row sends the name "Held", known statuses included, so the check on statusName can
        // tell a name that was kept from one that was dropped.
        json.insert("status", slipLookup(position, "Held"));
        json.insert("lines", QJsonArray{lineJson(kind)});
        // Undefined is the table's way of saying that the key is missing, so it is removed rather
        // than written.
        if (payType.isUndefined())
            json.remove("pay_type");
        else
            json.insert("pay_type", payType);
        m_net->transport->reply("GET", "/payslips/psl-1", 200, slipAnswer(json));
        const Payslip slip = valueOf(m_repository->getPayslip(QStringLiteral("psl-1")));
        QCOMPARE(int(slip.summary.status), status);
        // The server's name is kept only when the status is unknown, as there is then nothing else
        // to show. Position 9 keeps "Held"; position 1 reads as approved and has no name.
        QCOMPARE(slip.summary.statusName, status == int(PayslipStatus::unknown) ? std::optional<QString>("Held") : std::nullopt);
        // Known kinds have the same number in the enum as on the wire, so they compare directly.
        // The minimum turns any number above the unknown kind into that kind.
        QCOMPARE(int(slip.lines.first().kind), std::min(kind, int(PayslipLineKind::unknown)));
        QCOMPARE(slip.payType, readPayType);
    }

    // Every field of a whole slip, in the organization's currency; an unknown or odd action entry is
    // skipped; lines and payments keep the server's order.
    void readingAWholeSlip()
    {
        m_net->transport->reply("GET", "/payslips/psl-1", 200, slipAnswer());
        const Payslip slip = valueOf(m_repository->getPayslip(QStringLiteral("psl-1")));
        QCOMPARE(slip.summary.number, QStringLiteral("PS-202404-002"));
        QCOMPARE(slip.summary.staffId, QStringLiteral("stf-palace-khalid"));
        QCOMPARE(slip.summary.position.name, QStringLiteral("Coordinator"));
        QCOMPARE(slip.summary.venueName, QStringLiteral("Al Noor Palace"));
        QCOMPARE(slip.summary.periodStart, QDate(2024, 4, 1));
        QCOMPARE(slip.summary.periodEnd, QDate(2024, 4, 30));
        QVERIFY(!slip.summary.live);
        QCOMPARE(slip.summary.gross, riyals(1350000));
        // 1500.5 riyals become 150050 minor units, so the fraction survives the change to an
        // integer.
        QCOMPARE(slip.summary.paid, riyals(150050));
        QCOMPARE(slip.summary.outstanding, riyals(1199950));
        QCOMPARE(slip.summary.lastPaidAt, QDateTime(QDate(2024, 5, 9), QTime(8, 30), Qt::UTC).toLocalTime());
        // QDateTime equality compares the moment and ignores the time spec, so the line above
        // would also pass for a UTC value. This check is what proves the conversion to local time.
        QCOMPARE(slip.summary.lastPaidAt->timeSpec(), Qt::LocalTime);
        // Four entries were sent. 9 is no known action and "x" is not a number, so both are
        // dropped without failing the slip, and 3 and 4 remain.
        QCOMPARE(slip.allowedActions, (QSet<PayslipAction>{PayslipAction::recordPayment, PayslipAction::voidPayment}));
        QCOMPARE(slip.lines.size(), 3);
        const PayslipLine &commission = slip.lines.at(1);
        QCOMPARE(commission.base, riyals(12000000));
        // The rate counts hundredths of a percent, so 2.5 reads as 250 and stays an integer.
        QCOMPARE(commission.ratePercent, Rate{250});
        QCOMPARE(commission.rate, std::nullopt);
        QCOMPARE(commission.amount, riyals(300000));
        QCOMPARE(slip.lines.first().rate, riyals(900000));
        QCOMPARE(slip.lines.first().date, std::nullopt);
        QCOMPARE(slip.lines.last().date, QDate(2024, 4, 20));
        QCOMPARE(slip.lines.last().note, QStringLiteral("Closed the Al-Dossari wedding."));
        QCOMPARE(slip.payments.size(), 2);
        QCOMPARE(slip.payments.first().amount, riyals(150050));
        // The server sent the number 1; ids of lookups are held as text.
        QCOMPARE(slip.payments.first().paymentMethod.id, QStringLiteral("1"));
        QCOMPARE(slip.payments.first().expenseId, QStringLiteral("exp-9"));
        QCOMPARE(slip.payments.first().receipts.size(), 1);
        QVERIFY(slip.payments.last().isVoided());
        // led-2 is last in the list but voided, so the one before it is the latest.
        QCOMPARE(slip.latestPayment()->id, QStringLiteral("led-1"));
        QCOMPARE(slip.note, QStringLiteral("Paid in two parts."));
        QCOMPARE(slip.approvedBy, QStringLiteral("Layla Haddad"));
        QCOMPARE(slip.cancelledAt, std::nullopt);

        // Missing optional keys: no lines, payments or actions, a line with its date absent.
        QJsonObject bare = slipJson();
        // These keys are taken out altogether, while the next loop keeps its keys and sets them to
        // null. The reader has to accept both forms of "nothing".
        for (const char *key : {"pay_type", "lines", "payments", "allowed_actions"})
            bare.remove(QLatin1String(key));
        for (const char *key : {"venue_id", "venue_name", "last_paid_at", "last_paid_by_name", "note", "created_by_name",
                                "approved_by_name", "approved_at"})
            bare.insert(QLatin1String(key), QJsonValue());
        m_net->transport->reply("GET", "/payslips/psl-2", 200, slipAnswer(bare));
        const Payslip empty = valueOf(m_repository->getPayslip(QStringLiteral("psl-2")));
        QVERIFY(empty.lines.isEmpty() && empty.payments.isEmpty() && empty.allowedActions.isEmpty());
        QCOMPARE(empty.payType, std::nullopt);
        QCOMPARE(empty.summary.venueName, std::nullopt);
        QCOMPARE(empty.summary.lastPaidAt, std::nullopt);
        // With no payments at all the result is empty, the same as when all of them are voided.
        QCOMPARE(empty.latestPayment(), std::nullopt);
        // The sample lines have a null date; this one has no date key, which must read as no date
        // too.
        QJsonObject dateless = lineJson(0);
        dateless.remove("date");
        bare.insert("lines", QJsonArray{dateless});
        m_net->transport->reply("GET", "/payslips/psl-2", 200, slipAnswer(bare));
        QCOMPARE(valueOf(m_repository->getPayslip(QStringLiteral("psl-2"))).lines.first().date, std::nullopt);
    }

    // A wrong shape fails the whole slip naming the key; without a currency nothing maps.
    void badAnswersAreTypedFailures_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("named");
        // Removes the time inside a payment, so the failure has to come from a nested object and
        // not from the slip's own keys.
        QJsonObject timeless = paymentJson("led-1");
        timeless.remove("paid_at");
        QTest::newRow("net as text") << "net" << QJsonValue("12") << "net";
        QTest::newRow("no status") << "status" << QJsonValue() << "status";
        // The right JSON type with a text that is no date, so checking the type alone would not be
        // enough.
        QTest::newRow("period not a day") << "period_start" << QJsonValue("April") << "period_start";
        // A slip may leave its lines out, but a value of the wrong shape is still an error and
        // does not count as an empty list.
        QTest::newRow("lines as an object") << "lines" << QJsonValue(QJsonObject{}) << "lines";
        // The key changed is "payments" but the one named is "paid_at": the message points at the
        // innermost key that is wrong.
        QTest::newRow("payment without its time") << "payments" << QJsonValue(QJsonArray{timeless}) << "paid_at";
        QTest::newRow("is_live missing") << "is_live" << QJsonValue(QJsonValue::Undefined) << "is_live";
    }
    void badAnswersAreTypedFailures()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, named);
        QJsonObject json = slipJson();
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
        m_net->transport->reply("GET", "/payslips/psl-1", 200, slipAnswer(json));
        const FailurePtr failure = failureOf(m_repository->getPayslip(QStringLiteral("psl-1")));
        QCOMPARE(failure->kind(), FailureKind::unknown);
        // The failure's kind is only "unknown", so the useful detail is in the message of its
        // cause.
        const QString message = failure->as<UnknownFailure>()->cause()->message();
        // The key is looked for with its quotes, so a short one such as net cannot match by being
        // part of another word.
        QVERIFY2(message.contains(QLatin1Char('"') + named + QLatin1Char('"')), qPrintable(message));
    }
    void noCurrencyNoSlip()
    {
        // Clears the currency after the repository was built, so this also shows that it asks the
        // context at the time of the read and keeps no copy.
        m_context->setCurrency(std::nullopt);
        // The answer itself is a good one, which leaves the missing currency as the only thing
        // that can fail the read.
        m_net->transport->reply("GET", "/me/payslips/psl-1", 200, slipAnswer());
        const FailurePtr failure = failureOf(m_repository->myPayslip(QStringLiteral("psl-1")));
        QCOMPARE(failure->as<UnknownFailure>()->cause()->message(), QStringLiteral("No organization currency: not signed in."));
    }

    // The payment rules, in order, each key keeping its first reason; the time is the
    // organization's (14:30 in Riyadh), to the minute.
    void thePaymentRules_data()
    {
        QTest::addColumn<PayslipPaymentInput>("input");
        // Minor units, to be set against the good amount of 500000.
        QTest::addColumn<qint64>("outstanding");
        QTest::addColumn<PayslipReasons>("reasons");
        using R = ValidationReason;
        const PayslipPaymentInput good = goodPayment();
        QTest::newRow("good") << good << qint64(1000000) << PayslipReasons{};
        // The limit includes the whole remaining amount: 500000 against 500000 passes, and against
        // 499999, one minor unit less, it is refused.
        QTest::newRow("exactly what is left") << good << qint64(500000) << PayslipReasons{};
        QTest::newRow("above what is left") << good << qint64(499999) << PayslipReasons{{"amount", int(R::outOfRange)}};
        QTest::newRow("nothing left") << good << qint64(0) << PayslipReasons{{"amount", int(R::outOfRange)}};
        PayslipPaymentInput zero = good;
        zero.amount = riyals(0);
        QTest::newRow("zero") << zero << qint64(1000000) << PayslipReasons{{"amount", int(R::outOfRange)}};
        PayslipPaymentInput noMethod = good;
        noMethod.paymentMethodId = std::nullopt;
        QTest::newRow("no method") << noMethod << qint64(1000000) << PayslipReasons{{"paymentMethod", int(R::required)}};
        // The fixed clock stands at 14:30:20 in Riyadh, so 14:30:59 is 39 seconds ahead and still
        // passes, because seconds are left out of the comparison. 14:31 is the first minute
        // refused.
        PayslipPaymentInput thisMinute = good;
        thisMinute.paidAt = WallClock::of(2024, 5, 10, 14, 30, 59);
        QTest::newRow("this minute, on the organization's clock") << thisMinute << qint64(1000000) << PayslipReasons{};
        PayslipPaymentInput nextMinute = good;
        nextMinute.paidAt = WallClock::of(2024, 5, 10, 14, 31);
        QTest::newRow("a minute from now") << nextMinute << qint64(1000000) << PayslipReasons{{"paidAt", int(R::outOfRange)}};
        // From 11 May 2022 to 10 May 2024 is 730 days, with 29 February 2024 among them. The limit
        // goes by calendar day: 09:00 is more than 730 times 24 hours before 14:30, and it is
        // still accepted. One date earlier makes 731 and is refused.
        PayslipPaymentInput farBack = good;
        farBack.paidAt = WallClock::of(2022, 5, 11, 9, 0);
        QTest::newRow("730 days back") << farBack << qint64(1000000) << PayslipReasons{};
        farBack.paidAt = WallClock::of(2022, 5, 10, 9, 0);
        QTest::newRow("731 days back") << farBack << qint64(1000000) << PayslipReasons{{"paidAt", int(R::outOfRange)}};
        // Each text is exactly at its limit: 120, 80 and 500. The first is 124 characters long
        // with its blanks and passes, so the length is taken after trimming.
        PayslipPaymentInput texts = good;
        texts.paidTo = QStringLiteral("  ") + QString(120, QLatin1Char('p')) + QStringLiteral("  ");
        texts.reference = QString(80, QLatin1Char('r'));
        texts.note = QString(500, QLatin1Char('n'));
        QTest::newRow("longest texts, blanks not counted") << texts << qint64(1000000) << PayslipReasons{};
        // One character over each limit. All three reasons are expected together, so checking goes
        // on after the first field that fails.
        PayslipPaymentInput tooLong = good;
        tooLong.paidTo = QString(121, QLatin1Char('p'));
        tooLong.reference = QString(81, QLatin1Char('r'));
        tooLong.note = QString(501, QLatin1Char('n'));
        QTest::newRow("texts too long") << tooLong << qint64(1000000)
                                        << PayslipReasons{{"paidTo", int(R::tooLong)},
                                                          {"reference", int(R::tooLong)},
                                                          {"note", int(R::tooLong)}};
        // Starts without the two receipts of the good input, so the loop gives exactly ten.
        PayslipPaymentInput ten = good;
        ten.receipts.clear();
        for (int i = 0; i < 10; ++i)
            ten.receipts.append(MediaItem{QStringLiteral("med-%1").arg(i), QStringLiteral("u"), std::nullopt});
        QTest::newRow("ten receipts") << ten << qint64(1000000) << PayslipReasons{};
        // Built from the ten that just passed, so the one extra receipt is the only difference.
        PayslipPaymentInput eleven = ten;
        eleven.receipts.append(MediaItem{QStringLiteral("med-x"), QStringLiteral("u"), std::nullopt});
        QTest::newRow("eleven receipts") << eleven << qint64(1000000) << PayslipReasons{{"mediaIds", int(R::tooMany)}};
    }
    void thePaymentRules()
    {
        QFETCH(PayslipPaymentInput, input);
        QFETCH(qint64, outstanding);
        QFETCH(PayslipReasons, reasons);
        // The outstanding amount comes from the slip and not from the input, so each row builds
        // its own slip.
        const Payslip slip = slipWith(PayslipStatus::approved, {PayslipAction::recordPayment}, riyals(outstanding));
        const RecordPayslipPayment record(m_repository, m_clock);
        // A row without reasons is a valid input, and it has to reach the server once and come
        // back as a slip.
        if (reasons.isEmpty()) {
            m_net->transport->reply("POST", "/payslips/psl-1/payments", 200, slipAnswer());
            valueOf(record.call(slip, input));
            QCOMPARE(m_net->transport->count("POST", "/payslips/psl-1/payments"), 1);
            return;
        }
        const FailurePtr failure = failureOf(record.call(slip, input));
        QCOMPARE(failure->kind(), FailureKind::validation);
        PayslipReasons got;
        // Copied into a map of ints, so the order in which the rules reported does not matter and
        // the whole set can be compared at once. A missing reason fails the row just as an extra
        // one does.
        for (const auto &[key, reason] : failure->as<ValidationFailure>()->reasons())
            got.insert(key, int(reason));
        QCOMPARE(got, reasons);
        // A refused payment must stop before the network, so not a single request may have gone
        // out.
        QCOMPARE(m_net->transport->requests().size(), 0);
    }

    // The payment body: the keys it sends, the time on the organization's clock (not the
    // computer's), nothing for empty texts, and always whether to record an expense.
    void thePaymentBody()
    {
        // Puts the computer in another zone to expose a conversion that uses it. 14:30 in Riyadh
        // is 11:30 UTC; read as New York time in May it would be 18:30 UTC.
        const DeviceZone device("America/New_York");
        const Payslip slip = slipWith(PayslipStatus::approved, {PayslipAction::recordPayment});
        m_net->transport->reply("POST", "/payslips/psl-1/payments", 200, slipAnswer(), {}, 2);
        // Calls the repository directly and skips the rules, so the trimming and the leaving out
        // of empty texts seen below are its own work.
        valueOf(m_repository->recordPayment(slip.summary.id, goodPayment()));
        PayslipPaymentInput bare = goodPayment();
        // Blanks alone must count as empty after trimming, the same as the cleared texts below it.
        bare.paidTo = QStringLiteral("   ");
        bare.reference.clear();
        bare.note.clear();
        bare.receipts.clear();
        bare.recordAsExpense = false;
        // An id that is not a number has to stay text. In the first body the id "1" goes out as
        // the number 1.
        bare.paymentMethodId = QStringLiteral("cash-box");
        valueOf(m_repository->recordPayment(slip.summary.id, bare));
        const QList<HttpRequest> sent = m_net->transport->requests("POST", "/payslips/psl-1/payments");
        // 500000 minor units go out as 5000, the texts are trimmed, and of each receipt only its
        // id is sent, in the order given.
        QCOMPARE(bodyOf(sent.first()), (QJsonObject{{"amount", 5000},
                                                    {"payment_method", 1},
                                                    {"paid_at", "2024-05-10T11:30:00Z"},
                                                    {"paid_to", "Khalid"},
                                                    {"reference", "TRF-77"},
                                                    {"note", "First half"},
                                                    {"record_as_expense", true},
                                                    {"media_ids", QJsonArray{"med-1", "med-2"}}}));
        // The empty texts and receipts leave no key behind, whereas record_as_expense is sent even
        // when it is false.
        QCOMPARE(bodyOf(sent.last()), (QJsonObject{{"amount", 5000},
                                                   {"payment_method", "cash-box"},
                                                   {"paid_at", "2024-05-10T11:30:00Z"},
                                                   {"record_as_expense", false}}));
    }

    // The other writes: paths (the id as one segment), bodies, and the rules refused unsent.
    void theOtherWrites()
    {
        // This slip allows no action at all, and the writes below are still sent. The calls do not
        // ask `can` themselves, so whoever offers an action has to.
        const Payslip slip = slipWith(PayslipStatus::approved, {});
        Payslip odd = slip;
        // A slash in an id has to be encoded, or "a/b" would become two path segments and name
        // another endpoint.
        odd.summary.id = QStringLiteral("a/b");
        m_net->transport->reply("POST", "/payslips/a%2Fb/approve", 200, slipAnswer());
        valueOf(ApprovePayslip(m_repository).call(odd));
        // Approval sends no body at all. This is asked directly because bodyOf would show {}
        // either way.
        QVERIFY(m_net->transport->requests("POST", "/payslips/a%2Fb/approve").first().body.isEmpty());

        const VoidPayslipPayment voidIt(m_repository);
        const FailurePtr blank = failureOf(voidIt.call(slip, payment("led-1", false), QStringLiteral("   ")));
        QCOMPARE(blank->as<ValidationFailure>()->reasonFor("reason"), ValidationReason::required);
        // One blank and 301 letters: trimming leaves 301, one above the limit of 300.
        const FailurePtr longer =
            failureOf(voidIt.call(slip, payment("led-1", false), QStringLiteral(" ") + QString(301, QLatin1Char('r'))));
        QCOMPARE(longer->as<ValidationFailure>()->reasonFor("reason"), ValidationReason::tooLong);
        const FailurePtr note = failureOf(UpdatePayslipNote(m_repository).call(slip, QString(501, QLatin1Char('n'))));
        QCOMPARE(note->as<ValidationFailure>()->reasonFor("note"), ValidationReason::tooLong);
        // The one request is the approval above; the three refused calls added none.
        QCOMPARE(m_net->transport->requests().size(), 1);

        m_net->transport->reply("POST", "/payslips/psl-1/payments/led%2F1/void", 200, slipAnswer());
        // The longest reason allowed: without the two leading blanks, "Paid twice " is 11
        // characters and the 289 dots bring it to 300. The untrimmed text has 302, so it would be
        // refused if blanks counted. The payment's id is encoded like the slip's.
        valueOf(voidIt.call(slip, payment("led/1", false), QStringLiteral("  Paid twice ") + QString(289, QLatin1Char('.'))));
        QCOMPARE(bodyOf(m_net->transport->requests("POST", "/payslips/psl-1/payments/led%2F1/void").first())
                     .value("reason").toString().size(),
                 300);

        m_net->transport->reply("POST", "/payslips/psl-1/cancel", 200, slipAnswer(), {}, 2);
        // Unlike voiding, cancelling needs no reason: a blank one is accepted and its key is left
        // out.
        valueOf(CancelPayslip(m_repository).call(slip, QStringLiteral("   ")));
        valueOf(CancelPayslip(m_repository).call(slip, QStringLiteral(" Made twice ")));
        const QList<HttpRequest> cancels = m_net->transport->requests("POST", "/payslips/psl-1/cancel");
        QCOMPARE(bodyOf(cancels.first()), QJsonObject{});
        QCOMPARE(bodyOf(cancels.last()), (QJsonObject{{"reason", "Made twice"}}));

        m_net->transport->reply("PATCH", "/payslips/psl-1", 200, slipAnswer(), {}, 2);
        valueOf(UpdatePayslipNote(m_repository).call(slip, QStringLiteral("  Paid early ")));
        // An empty note is sent as "" and not left out, since a body without the key could not
        // tell the server to clear the note.
        valueOf(UpdatePayslipNote(m_repository).call(slip, QString()));
        const QList<HttpRequest> notes = m_net->transport->requests("PATCH", "/payslips/psl-1");
        QCOMPARE(bodyOf(notes.first()), (QJsonObject{{"note", "Paid early"}}));
        QCOMPARE(bodyOf(notes.last()), (QJsonObject{{"note", ""}}));
    }

    // `can` trusts the server's list but never for an unknown status; the latest payment is the
    // last that stands.
    void theSlipRules()
    {
        // The list does contain the action, so the unknown status alone turns it down.
        QVERIFY(!slipWith(PayslipStatus::unknown, {PayslipAction::approve}).can(PayslipAction::approve));
        // Approving a paid slip looks odd but is allowed when the server lists it: known statuses
        // are not judged a second time here.
        QVERIFY(slipWith(PayslipStatus::paid, {PayslipAction::approve}).can(PayslipAction::approve));
        QVERIFY(!slipWith(PayslipStatus::draft, {PayslipAction::edit}).can(PayslipAction::approve));
        Payslip slip = slipWith(PayslipStatus::paid, {});
        // All payments are voided, which gives no latest payment rather than the last voided one.
        slip.payments = {payment("a", true), payment("b", true)};
        QCOMPARE(slip.latestPayment(), std::nullopt);
        slip.payments = {payment("a", false), payment("b", true)};
        QCOMPARE(slip.latestPayment()->id, QStringLiteral("a"));
        // Two payments stand and the voided one comes last. The result is b, the later of the two
        // by its place in the list, since none of them has a time.
        slip.payments = {payment("a", false), payment("b", false), payment("c", true)};
        QCOMPARE(slip.latestPayment()->id, QStringLiteral("b"));
    }

    // A whole calendar month, leap years included, and the period's text in both languages.
    void periods_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // Decides the form of the text as well: a whole month shows its name and year, any other
        // period shows its two days without a year.
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        QTest::newRow("February, not a leap year") << QDate(2025, 2, 1) << QDate(2025, 2, 28) << true << "February 2025"
                                                   << "فبراير ٢٠٢٥";
        QTest::newRow("February of a leap year") << QDate(2024, 2, 1) << QDate(2024, 2, 29) << true << "February 2024"
                                                 << "فبراير ٢٠٢٤";
        // The same dates make a whole month in 2025 but not in 2024, where the 29th is missing.
        // This catches a rule that takes 28 days as February.
        QTest::newRow("28 days of a leap February") << QDate(2024, 2, 1) << QDate(2024, 2, 28) << false
                                                    << "1 Feb – 28 Feb" << "١ فبراير – ٢٨ فبراير";
        QTest::newRow("1 to 30 January") << QDate(2026, 1, 1) << QDate(2026, 1, 30) << false << "1 Jan – 30 Jan"
                                         << "١ يناير – ٣٠ يناير";
        QTest::newRow("2 to 31 January") << QDate(2026, 1, 2) << QDate(2026, 1, 31) << false << "2 Jan – 31 Jan"
                                         << "٢ يناير – ٣١ يناير";
        // This period is 31 days long, as long as March, but it starts on the 3rd. The length
        // alone does not make a calendar month.
        QTest::newRow("3 March to 2 April") << QDate(2026, 3, 3) << QDate(2026, 4, 2) << false << "3 Mar – 2 Apr"
                                            << "٣ مارس – ٢ أبريل";
    }
    void periods()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, whole);
        QFETCH(QString, english);
        QFETCH(QString, arabic);
        // Only the two dates are set, as both the whole month rule and the text work from nothing
        // else.
        PayslipSummary summary;
        summary.periodStart = start;
        summary.periodEnd = end;
        QCOMPARE(summary.isWholeMonth(), whole);
        QCOMPARE(payslipPeriod(summary, AppFormatters::forLanguage(QStringLiteral("en"))), english);
        QCOMPARE(payslipPeriod(summary, AppFormatters::forLanguage(QStringLiteral("ar"))), arabic);
    }

    // Payments bump the payroll and then the expenses revision; approval, cancel and a note the
    // payroll revision only; a second write while one runs sends nothing; a refused one keeps its
    // failure and bumps nothing.
    void theActionsBumpTheRevisions()
    {
        show(payrollActionsProvider);
        // One list for both revisions, so it records the order between them and not just how often
        // each changed.
        QList<QString> bumps;
        m_shown.push_back(m_container->listen(payrollRevisionProvider, [&bumps](const int &) { bumps.append("payroll"); }));
        m_shown.push_back(m_container->listen(expensesRevisionProvider, [&bumps](const int &) { bumps.append("expenses"); }));
        PayrollActions &actions = m_container->read(payrollActionsProvider.notifier());
        const Payslip slip = slipWith(PayslipStatus::approved, {});

        m_net->transport->reply("POST", "/payslips/psl-1/payments", 200, slipAnswer());
        // Started but not yet waited for: the task runs up to its first suspension and leaves the
        // payment in flight, which is what the next checks need.
        QCoro::Task<Outcome<Payslip>> first = actions.recordPayment(slip, goodPayment());
        QVERIFY(m_container->read(payrollActionsProvider).busy);
        // The second write finishes at once without running, and this counts as neither success
        // nor failure. No reply is scripted for the approval, so sending it would fail the test in
        // cleanup as well.
        const auto second = settle(actions.approve(slip));
        QVERIFY(second.ok() && !second.value->ran());
        // A task can only be moved, and settling it here lets the payment finish. The revisions
        // change only with its result.
        QVERIFY(settle(std::move(first)).value->isOk());
        QCOMPARE(bumps, (QList<QString>{"payroll", "expenses"}));
        // Asked again after the first write is done, which shows that the second was dropped and
        // not queued for later.
        QCOMPARE(m_net->transport->count("POST", "/payslips/psl-1/approve"), 0);

        m_net->transport->reply("POST", "/payslips/psl-1/payments/led-1/void", 200, slipAnswer());
        QVERIFY(settle(actions.voidPayment(slip, payment("led-1", false), QStringLiteral("Twice"))).value->isOk());
        QCOMPARE(bumps, (QList<QString>{"payroll", "expenses", "payroll", "expenses"}));

        // Starts counting afresh, so that the three writes below must give exactly three payroll
        // entries.
        bumps.clear();
        m_net->transport->reply("POST", "/payslips/psl-1/approve", 200, slipAnswer());
        m_net->transport->reply("POST", "/payslips/psl-1/cancel", 200, slipAnswer());
        m_net->transport->reply("PATCH", "/payslips/psl-1", 200, slipAnswer());
        QVERIFY(settle(actions.approve(slip)).value->isOk());
        QVERIFY(settle(actions.cancel(slip, QStringLiteral("  "))).value->isOk());
        QVERIFY(settle(actions.updateNote(slip, QStringLiteral("Noted"))).value->isOk());
        QCOMPARE(bumps, (QList<QString>{"payroll", "payroll", "payroll"}));
        QCOMPARE(bodyOf(m_net->transport->requests("POST", "/payslips/psl-1/cancel").first()), QJsonObject{});

        // Scripted after the successful approval has been made, so the next call to the same path
        // gets the refusal.
        m_net->transport->reply("POST", "/payslips/psl-1/approve", 409,
                                errorBody(QStringLiteral("PAYSLIP_ACTION_NOT_ALLOWED"), QStringLiteral("Not now.")));
        const auto refused = settle(actions.approve(slip));
        QVERIFY(refused.value->isErr());
        // The failure stays in the controller's state after the call has returned, so a view can
        // read it from there; 409 maps to a conflict.
        QCOMPARE(m_container->read(payrollActionsProvider).failure->kind(), FailureKind::conflict);
        // Still the three from the writes that succeeded.
        QCOMPARE(bumps.size(), 3);
    }

    // The same id through the payroll's and the member's endpoints is two loads; each reads again
    // on a payroll revision bump.
    void aSlipLoadsByItsKey()
    {
        // Two replies: one for the first load and one for the load after the revision changes.
        m_net->transport->reply("GET", "/payslips/psl-1", 200, slipAnswer(), {}, 2);
        QJsonObject own = slipJson();
        // Makes the two answers differ, as the same id alone would not show which endpoint a value
        // came from.
        own.insert("note", "Mine");
        m_net->transport->reply("GET", "/me/payslips/psl-1", 200, slipAnswer(own));
        // The flag is part of the key and picks the endpoint: false reads /payslips, true reads
        // /me/payslips.
        const auto theirs = payslipProvider(PayslipKey{QStringLiteral("psl-1"), false});
        const auto mine = payslipProvider(PayslipKey{QStringLiteral("psl-1"), true});
        show(theirs);
        show(mine);
        // The loads finish on the event loop, so this keeps it running until both have a value or
        // the time runs out.
        QTRY_VERIFY(m_container->read(theirs).hasValue() && m_container->read(mine).hasValue());
        QCOMPARE(m_container->read(mine).value().note, QStringLiteral("Mine"));
        QCOMPARE(m_container->read(theirs).value().note, QStringLiteral("Paid in two parts."));

        // Has to be scripted before the revision changes, because the change sets off the second
        // load. A 404 this time makes the new read visible as an error.
        m_net->transport->reply("GET", "/me/payslips/psl-1", 404, errorBody(QStringLiteral("NOT_FOUND"), QStringLiteral("No such pay slip.")));
        m_container->read(payrollRevisionProvider.notifier()).bump();
        QTRY_VERIFY(m_container->read(mine).hasError());
        QCOMPARE(m_container->read(mine).error()->kind(), FailureKind::notFound);
        // The two loads finish independently, so this one may still be on its way when the other
        // has failed. Two is the first load plus the one after the change.
        QTRY_COMPARE(m_net->transport->count("GET", "/payslips/psl-1"), 2);
    }

private:
    // A template because each provider has its own type; the generic lambda takes whatever value
    // that provider gives.
    template <typename P>
    void show(const P &provider)
    {
        // The callback does nothing. What matters is the subscription, which is held until cleanup
        // so that the provider has a listener for the whole test.
        m_shown.push_back(m_container->listen(provider, [](const auto &) {}));
    }

    // Declared first and so destroyed last: members go in reverse order, which keeps the network
    // in place until the objects that send through it are gone.
    std::unique_ptr<TestPipeline> m_net;
    std::shared_ptr<OrganizationContext> m_context;
    // Held as the concrete type, so tests can call it directly; the container gets the same object
    // through its interface.
    std::shared_ptr<PayrollRepositoryImpl> m_repository;
    std::shared_ptr<OrganizationClock> m_clock;
    std::unique_ptr<ProviderContainer> m_container;
    // Declared after the container so that the subscriptions are released before it, even when
    // cleanup stops at its check and never reaches the resets.
    std::vector<ProviderSubscription> m_shown;
};

// The class with Q_OBJECT is defined in this .cpp, so the generated moc code has to be included
// below it, where the full definition is visible.
VELMORA_TEST_CLASS(PayrollDataTest)
#include "payroll_data_test.moc"
