// The ledger that bookings, invoices and payments share: every total comes from its entries, the
// rules refuse money that does not add up, and each organization keeps its own entries.

#include "demo_backend/demo_ledger.h"
#include "support/test_support.h"

using namespace velmora::demo;

using Kind = DemoLedger::EntryKind;
using Refusal = DemoLedger::Refusal;

namespace {

// Gives noon UTC on a day of March 2026. Fixed times make the entries' order and the period limits
// below exact, whatever the clock or time zone of the machine running the test.
QDateTime march(int day)
{
    return QDateTime(QDate(2026, 3, day), QTime(12, 0), Qt::UTC);
}

// One entry to record on a record. The amount is in minor units and positive for every kind: it is
// the kind that says whether it adds or takes away, so a refund of 250.01 is {Kind::refund,
// 25001}.
struct Step {
    Kind kind;
    qint64 amount;
};

} // namespace

// QTest keeps its data columns in QVariant, which needs these types declared as metatypes. The
// declarations must stand outside any namespace and before the first addColumn or QFETCH that uses
// them.
Q_DECLARE_METATYPE(QList<Step>)
Q_DECLARE_METATYPE(DemoLedger::EntryKind)
Q_DECLARE_METATYPE(std::optional<Refusal>)

class DemoLedgerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Totals of a record after its entries, in minor units.
    void totalsComeFromTheEntries_data()
    {
        // `charged` is net of credits, `paid` is net of refunds, and `balance` is charged less
        // paid. `movements` counts payments and refunds; charges and credits move no money and are
        // left out.
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<qint64>("charged");
        QTest::addColumn<qint64>("paid");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<int>("movements");
        QTest::newRow("nothing yet") << QList<Step>{} << qint64(0) << qint64(0) << qint64(0) << 0;
        QTest::newRow("charged, nothing paid")
            << QList<Step>{{Kind::charge, 4500000}} << qint64(4500000) << qint64(0) << qint64(4500000) << 0;
        QTest::newRow("deposit then the rest")
            << QList<Step>{{Kind::charge, 4500000}, {Kind::payment, 1350000}, {Kind::payment, 3150000}}
            << qint64(4500000) << qint64(4500000) << qint64(0) << 2;
        // Charged is 100000 + 2550 - 10000 = 92550, and the payment of 50000 leaves 42550. Four
        // entries, but one movement.
        QTest::newRow("an extra, a discount")
            << QList<Step>{{Kind::charge, 100000}, {Kind::charge, 2550}, {Kind::credit, 10000}, {Kind::payment, 50000}}
            << qint64(92550) << qint64(50000) << qint64(42550) << 1;
        // A refund opens the balance again: paid falls to 100000 - 25001 = 74999, so 25001 is owed
        // once more.
        QTest::newRow("paid, then part refunded")
            << QList<Step>{{Kind::charge, 100000}, {Kind::payment, 100000}, {Kind::refund, 25001}} << qint64(100000)
            << qint64(74999) << qint64(25001) << 2;
        // Voiding after payment: the record costs nothing and the paid money is owed back.
        QTest::newRow("voided after a deposit")
            << QList<Step>{{Kind::charge, 100000}, {Kind::payment, 30000}, {Kind::credit, 100000}} << qint64(0)
            << qint64(30000) << qint64(-30000) << 1;
    }
    // Plays a row's steps into a fresh ledger and compares the totals. The order of the steps
    // matters, because each is checked against what stands before it: a payment ahead of its
    // charge would be refused.
    void totalsComeFromTheEntries()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(qint64, charged);
        QFETCH(qint64, paid);
        QFETCH(qint64, balance);
        QFETCH(int, movements);
        DemoStore store;
        DemoLedger ledger(store, DemoStore::seedOrganization());
        int day = 1;
        // Each step happens a day after the one before it, and each must be accepted, or the
        // totals would be compared for a record that lacks some of its entries.
        for (const Step &step : steps)
            QVERIFY(std::holds_alternative<DemoLedger::Entry>(
                ledger.record("bkg-1", step.kind, step.amount, march(day++))));
        // Another record's money never counts.
        QVERIFY(std::holds_alternative<DemoLedger::Entry>(ledger.record("bkg-2", Kind::charge, 777, march(1))));

        const DemoLedger::Totals totals = ledger.totalsOf("bkg-1");
        QCOMPARE(totals.charged, charged);
        QCOMPARE(totals.paid(), paid);
        QCOMPARE(totals.balance(), balance);
        QCOMPARE(totals.movements, movements);
        // Every step stays listed as an entry, the charges and credits that `movements` skips
        // included.
        QCOMPARE(ledger.entriesOf("bkg-1").size(), steps.size());
    }

    // What the rules refuse, given a record charged 1,000.00 with 400.00 paid.
    void moneyThatDoesNotAddUpIsRefused_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("amount");
        // An empty optional means that the ledger must accept the entry.
        QTest::addColumn<std::optional<Refusal>>("refusal");
        QTest::newRow("zero") << Kind::payment << qint64(0) << std::optional(Refusal::notPositive);
        QTest::newRow("negative charge") << Kind::charge << qint64(-5) << std::optional(Refusal::notPositive);
        // Tried on a charge because a payment this large would also exceed the balance, which
        // would leave two refusals that fit.
        QTest::newRow("too large") << Kind::charge << DemoLedger::maxAmount + 1 << std::optional(Refusal::tooLarge);
        // The balance is 100000 - 40000 = 60000. This row and the next stand on either side of
        // that limit, one minor unit apart; the refund and credit rows do the same for theirs.
        QTest::newRow("the whole balance") << Kind::payment << qint64(60000) << std::optional<Refusal>();
        QTest::newRow("beyond the balance") << Kind::payment << qint64(60001) << std::optional(Refusal::overpaid);
        QTest::newRow("refund all paid") << Kind::refund << qint64(40000) << std::optional<Refusal>();
        QTest::newRow("refund beyond paid")
            << Kind::refund << qint64(40001) << std::optional(Refusal::refundBeyondPaid);
        // A credit is limited by what was charged, not by what is still owed: 100000 is accepted
        // though the balance is 60000.
        QTest::newRow("credit all") << Kind::credit << qint64(100000) << std::optional<Refusal>();
        QTest::newRow("credit beyond") << Kind::credit << qint64(100001) << std::optional(Refusal::creditBeyondCharged);
    }
    void moneyThatDoesNotAddUpIsRefused()
    {
        QFETCH(Kind, kind);
        QFETCH(qint64, amount);
        QFETCH(std::optional<Refusal>, refusal);
        DemoStore store;
        DemoLedger ledger(store, DemoStore::seedOrganization());
        ledger.record("bkg-1", Kind::charge, 100000, march(1));
        ledger.record("bkg-1", Kind::payment, 40000, march(2));

        const auto result = ledger.record("bkg-1", kind, amount, march(3), QJsonObject{{"method", 1}});
        if (refusal) {
            QVERIFY(std::holds_alternative<Refusal>(result));
            QCOMPARE(std::get<Refusal>(result), *refusal);
            QCOMPARE(ledger.entriesOf("bkg-1").size(), 2); // nothing recorded
        } else {
            QVERIFY(std::holds_alternative<DemoLedger::Entry>(result));
            const DemoLedger::Entry entry = std::get<DemoLedger::Entry>(result);
            QCOMPARE(entry.amount, amount);
            QCOMPARE(entry.details.value("method").toInt(), 1);
            // The new entry is dated after both earlier ones, so it must be listed last.
            QCOMPARE(ledger.entriesOf("bkg-1").last().id, entry.id);
        }
    }

    // Entries list in the order they happened, whatever order they were recorded in; a period's
    // totals take only the entries it picks.
    void entriesInTheOrderTheyHappenedAndPeriodTotals()
    {
        DemoStore store;
        DemoLedger ledger(store, DemoStore::seedOrganization());
        // The payment of the 9th is recorded before that of the 5th, so a list in recording order
        // would give 20000 ahead of 30000.
        ledger.record("bkg-1", Kind::charge, 100000, march(1));
        ledger.record("bkg-1", Kind::payment, 20000, march(9));
        ledger.record("bkg-1", Kind::payment, 30000, march(5));
        ledger.record("bkg-2", Kind::charge, 50000, march(1));
        ledger.record("bkg-2", Kind::payment, 50000, march(6));
        ledger.record("bkg-2", Kind::refund, 10000, march(8));

        QList<qint64> amounts;
        for (const DemoLedger::Entry &entry : ledger.entriesOf("bkg-1"))
            amounts.append(entry.amount);
        QCOMPARE(amounts, (QList<qint64>{100000, 30000, 20000}));

        // The period includes its start and excludes its end, and spans both records. It takes the
        // payments of the 5th and 6th (30000 + 50000) and the refund of the 8th, and leaves out
        // the payment at noon on the 9th.
        const DemoLedger::Totals week =
            ledger.totals([](const DemoLedger::Entry &entry) { return entry.at >= march(5) && entry.at < march(9); });
        QCOMPARE(week.collected, qint64(80000));
        QCOMPARE(week.refunded, qint64(10000));
        QCOMPARE(week.paid(), qint64(70000));
        QCOMPARE(week.movements, 3);
        // The second argument is the number of decimals of the currency: 70000 with two is 700.0,
        // and 1234 with three is 1.234.
        QCOMPARE(DemoLedger::majorUnits(week.paid(), 2), 700.0);
        QCOMPARE(DemoLedger::majorUnits(1234, 3), 1.234);
    }

    // A voided entry stays listed and stops counting; a payment that refunds depend on cannot go.
    void voidedEntriesStopCounting()
    {
        DemoStore store;
        DemoLedger ledger(store, DemoStore::seedOrganization());
        ledger.record("slip-1", Kind::charge, 800000, march(1));
        // The entries are kept for their ids, which voidEntry takes. std::get throws if the ledger
        // refused the payment, so the test cannot go on without it.
        const auto first = std::get<DemoLedger::Entry>(ledger.record("slip-1", Kind::payment, 500000, march(2)));
        const auto second = std::get<DemoLedger::Entry>(ledger.record("slip-1", Kind::payment, 300000, march(3)));
        ledger.record("slip-1", Kind::refund, 400000, march(4));

        // Voiding the first would leave 400,000 refunded against 300,000 paid.
        QCOMPARE(ledger.voidEntry(first.id, march(5)), std::optional(Refusal::refundBeyondPaid));
        // Without the second payment 500000 is still collected, which covers the 400000 refunded.
        QCOMPARE(ledger.voidEntry(second.id, march(5)), std::optional<Refusal>());
        QCOMPARE(ledger.voidEntry(second.id, march(6)), std::optional(Refusal::alreadyVoided));
        QCOMPARE(ledger.voidEntry(QStringLiteral("led-404"), march(6)), std::optional(Refusal::unknownEntry));

        // The first payment and the refund are what still counts: paid is 500000 - 400000 =
        // 100000, and the balance is 800000 - 100000 = 700000.
        const DemoLedger::Totals totals = ledger.totalsOf("slip-1");
        QCOMPARE(totals.collected, qint64(500000));
        QCOMPARE(totals.paid(), qint64(100000));
        QCOMPARE(totals.balance(), qint64(700000));
        QCOMPARE(totals.movements, 2);
        const QList<DemoLedger::Entry> entries = ledger.entriesOf("slip-1");
        QCOMPARE(entries.size(), 4);
        // The date is that of the void that succeeded; the refused second attempt on the 6th did
        // not move it.
        QCOMPARE(entries.at(2).voidedAt, std::optional(march(5)));
        QVERIFY(!entries.at(1).voidedAt);
        // Another organization cannot void this organization's entries.
        DemoLedger theirs(store, QStringLiteral("org-2"));
        // Both ledgers share one store and the entry is not voided, so the refusal comes from the
        // organization alone.
        QCOMPARE(theirs.voidEntry(first.id, march(7)), std::optional(Refusal::unknownEntry));
    }

    // Each organization keeps its own ledger: the same record id in two organizations is two
    // records, and neither sees the other's money.
    void eachOrganizationKeepsItsOwnLedger()
    {
        DemoStore store;
        DemoLedger ours(store, DemoStore::seedOrganization());
        DemoLedger theirs(store, QStringLiteral("org-2"));
        ours.record("bkg-1", Kind::charge, 100000, march(1));
        ours.record("bkg-1", Kind::payment, 100000, march(2));
        QCOMPARE(theirs.totalsOf("bkg-1").paid(), qint64(0));
        // Their record is empty: paying it is paying beyond its balance.
        QCOMPARE(std::get<Refusal>(theirs.record("bkg-1", Kind::payment, 1, march(3))), Refusal::overpaid);
        theirs.record("bkg-1", Kind::charge, 5000, march(3));
        QCOMPARE(ours.totalsOf("bkg-1").charged, qint64(100000));
        QCOMPARE(theirs.totalsOf("bkg-1").charged, qint64(5000));
        // Even a filter that takes every entry stays within the organization: 5000, not 105000.
        QCOMPARE(theirs.totals([](const DemoLedger::Entry &) { return true; }).charged, qint64(5000));
    }
};

VELMORA_TEST_CLASS(DemoLedgerTest)
#include "demo_ledger_test.moc"
