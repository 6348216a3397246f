// The checks of the money a member enters on a booking: deposits, payments, refunds and the
// payment plan.

#include "booking_samples.h"
#include "features/bookings/domain/booking.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// A fixed day handed to the checks as their "today", so the results do not depend on the clock;
// "tomorrow" in the rows below is always 11 March 2026.
const QDate today(2026, 3, 10);

// An entry that passes apart from its amount, which is in hundredths: 300000 is 3 000.00. The note
// is left empty on purpose, since a deposit and a payment may go without one.
DepositInput input(qint64 amount)
{
    return DepositInput{sr(amount), QStringLiteral("2"), today, QStringLiteral("TRX-1"), QString()};
}

// "field:reason" of every reason recorded, in order; "" when the input passes.
QStringList reasonsOf(const ValidationFailurePtr &failure)
{
    // A null failure means the input passed and gives the empty list that the passing rows expect.
    QStringList reasons;
    if (failure) {
        for (const auto &[field, reason] : failure->reasons())
            reasons << QStringLiteral("%1:%2").arg(field).arg(int(reason));
    }
    return reasons;
}

// Must build the same "field:number" text as reasonsOf, because the two are compared as plain
// strings.
QString reasonText(const QString &field, ValidationReason reason)
{
    return QStringLiteral("%1:%2").arg(field).arg(int(reason));
}

} // namespace

// Each _data slot fills the rows for the slot it is named after, which runs once per row. The
// whole list of reasons is compared, so a missing reason, an extra one or a changed order fails
// the row.
class BookingMoneyRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Balance 10 000.00, deposit outstanding 3 000.00.
    void deposit_data()
    {
        QTest::addColumn<DepositInput>("entered");
        QTest::addColumn<QStringList>("reasons");
        // Both ends of the range are allowed: 300000 is the least and 1000000 the most.
        QTest::newRow("exactly the deposit outstanding") << input(300000) << QStringList();
        QTest::newRow("the whole balance") << input(1000000) << QStringList();
        QTest::newRow("one unit short") << input(299999) << QStringList{reasonText("amount", ValidationReason::outOfRange)};
        QTest::newRow("over the balance") << input(1000001) << QStringList{reasonText("amount", ValidationReason::tooMany)};
        // Zero is also below the outstanding 300000, yet only the missing amount is reported,
        // without a second reason for the range.
        QTest::newRow("zero is required only") << input(0) << QStringList{reasonText("amount", ValidationReason::required)};
        DepositInput noMethod = input(300000);
        // Two spaces count as no method at all.
        noMethod.paymentMethodId = QStringLiteral("  ");
        QTest::newRow("blank method") << noMethod << QStringList{reasonText("paymentMethod", ValidationReason::required)};
        // Three faults at once fix the order of a deposit's reasons: reference, note, then the
        // day.
        DepositInput late = input(300000);
        late.paidAt = today.addDays(1);
        late.reference = QString(81, QLatin1Char('r'));
        late.note = QString(501, QLatin1Char('n'));
        QTest::newRow("long texts and tomorrow, in order")
            << late
            << QStringList{reasonText("reference", ValidationReason::tooLong), reasonText("note", ValidationReason::tooLong),
                           reasonText("paidAt", ValidationReason::outOfRange)};
        // The other side of the limits above: 80 and 500 characters pass where 81 and 501 do not.
        DepositInput longest = input(300000);
        longest.reference = QString(80, QLatin1Char('r'));
        longest.note = QString(500, QLatin1Char('n'));
        QTest::newRow("longest texts") << longest << QStringList();
    }
    void deposit()
    {
        QFETCH(DepositInput, entered);
        QFETCH(QStringList, reasons);
        QCOMPARE(reasonsOf(validateDeposit(entered, sr(1000000), sr(300000), today)), reasons);
    }

    // Ceiling 5 000.00; a refund needs its note.
    void paymentAndRefund_data()
    {
        QTest::addColumn<DepositInput>("entered");
        QTest::addColumn<bool>("requireNote");
        QTest::addColumn<QStringList>("reasons");
        QTest::newRow("payment without a note") << input(500000) << false << QStringList();
        // The entry is the same as in the row before; only the flag makes the empty note a fault.
        QTest::newRow("refund without a note") << input(500000) << true
                                               << QStringList{reasonText("note", ValidationReason::required)};
        // Going over gives outOfRange here, where a deposit over the balance gives tooMany.
        QTest::newRow("over the ceiling") << input(500001) << false
                                          << QStringList{reasonText("amount", ValidationReason::outOfRange)};
        // A payment reports the day before the reference, the reverse of a deposit.
        DepositInput late = input(100);
        late.paidAt = today.addDays(1);
        late.reference = QString(81, QLatin1Char('r'));
        QTest::newRow("tomorrow before the reference") << late << false
                                                       << QStringList{reasonText("paidAt", ValidationReason::outOfRange),
                                                                      reasonText("reference", ValidationReason::tooLong)};
    }
    void paymentAndRefund()
    {
        QFETCH(DepositInput, entered);
        QFETCH(bool, requireNote);
        QFETCH(QStringList, reasons);
        QCOMPARE(reasonsOf(validatePayment(entered, sr(500000), today, requireNote)), reasons);
    }

    void refundWithNothingOutstanding()
    {
        // With a ceiling of zero even the smallest amount is too much; the note is filled so that
        // only the amount is reported.
        DepositInput refund = input(1);
        refund.note = QStringLiteral("Overpaid");
        QCOMPARE(reasonsOf(validatePayment(refund, sr(0), today, true)),
                 QStringList{reasonText("amount", ValidationReason::outOfRange)});
    }

    // Event on 14 May, total 10 000.00.
    void plan_data()
    {
        QTest::addColumn<QList<PlanItem>>("rows");
        QTest::addColumn<QStringList>("reasons");
        const QDate eventDay(2026, 5, 14);
        QTest::newRow("one row on the event day") << QList<PlanItem>{PlanItem{eventDay, sr(1000000)}} << QStringList();
        QTest::newRow("empty") << QList<PlanItem>() << QStringList{reasonText("installments", ValidationReason::outOfRange)};
        // The first row takes 997600 and the other 24 take 100 each, 1000000 in all, so the sum is
        // right and only the number of rows is wrong.
        QList<PlanItem> many;
        for (int i = 0; i < 25; ++i)
            many.append(PlanItem{QDate(2026, 4, 1), sr(i == 0 ? 1000000 - 24 * 100 : 100)});
        QTest::newRow("25 rows") << many << QStringList{reasonText("installments", ValidationReason::outOfRange)};
        QTest::newRow("out of order")
            << QList<PlanItem>{PlanItem{QDate(2026, 5, 10), sr(500000)}, PlanItem{QDate(2026, 5, 5), sr(500000)}}
            << QStringList{reasonText("installments.1.dueDate", ValidationReason::invalidRange)};
        // The second row is both after the event and earlier than the first, and it gets one
        // reason, not two.
        QTest::newRow("after the event keeps outOfRange")
            << QList<PlanItem>{PlanItem{QDate(2026, 5, 20), sr(500000)}, PlanItem{QDate(2026, 5, 15), sr(500000)}}
            << QStringList{reasonText("installments.0.dueDate", ValidationReason::outOfRange),
                           reasonText("installments.1.dueDate", ValidationReason::outOfRange)};
        // 500000 and 499999 make 999999. A wrong sum belongs to the plan as a whole, so the field
        // carries no row number.
        QTest::newRow("one unit short")
            << QList<PlanItem>{PlanItem{QDate(2026, 5, 1), sr(500000)}, PlanItem{eventDay, sr(499999)}}
            << QStringList{reasonText("installments", ValidationReason::invalidRange)};
        QTest::newRow("a zero row")
            << QList<PlanItem>{PlanItem{QDate(2026, 5, 1), sr(0)}, PlanItem{eventDay, sr(1000000)}}
            << QStringList{reasonText("installments.0.amount", ValidationReason::outOfRange)};
    }
    void plan()
    {
        QFETCH(QList<PlanItem>, rows);
        QFETCH(QStringList, reasons);
        // The day and the total must match eventDay and the sums in plan_data.
        QCOMPARE(reasonsOf(validatePlan(rows, QDate(2026, 5, 14), sr(1000000))), reasons);
    }
};

VELMORA_TEST_CLASS(BookingMoneyRulesTest)
#include "booking_money_rules_test.moc"
