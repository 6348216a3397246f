/*
 * Checks the sums, day-filtered pages and catalog prices worked out from an offline copy. Small
 * builders make payments, expenses, dues, payslips and catalog items, and sumsSnapshot wraps a
 * list of them in a copy that also holds the organization, currencies, halls and a combined space.
 * The slots pass that copy and a path through answerFromSnapshot and compare the answer's "data"
 * and "meta". The by-days slots then pass the same copy and query to keptWhenRemembered, whose
 * result must be the opposite. The conversion to minor units is tested directly, without a copy.
 */
#include "network/offline/snapshot_answers.h"
#include "network/offline/snapshot_lists.h"
#include "snapshot_reads.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace velmora::test::snapshot_sums_fixture {

// The name is derived from the id, so an expected summary built with the same id equals the whole
// object that by_reason gives back, not just its id.
QJsonObject sumsLookup(int id)
{
    return QJsonObject{{"id", id}, {"name", QString::number(id)}};
}

// An organization paying in `currency`, whose decimals the currencies list gives, holding one
// list at `path`.
QJsonObject sumsSnapshot(const QString &currency, const QJsonValue &decimals, const QString &path, const QString &key,
                         const QJsonArray &items)
{
    // This entry comes first and has one decimal place, so taking the first currency instead of
    // the matching one would spoil amounts such as 5.05.
    QJsonArray currencies{QJsonObject{{"id", "XXX"}, {"decimal_places", 1}}};
    // Undefined decimals leave the currency out of the list altogether, which is how cannotSum
    // gets a currency the list lacks.
    if (!decimals.isUndefined())
        currencies.append(QJsonObject{{"id", currency}, {"decimal_places", decimals}});
    // The combined space below joins hall-a and hall-b; hall-c stays outside it, so an item served
    // there must not show up for "space-ab".
    const QJsonArray halls{QJsonObject{{"id", "hall-a"}}, QJsonObject{{"id", "hall-b"}}, QJsonObject{{"id", "hall-c"}}};
    const QJsonArray spaces{QJsonObject{{"id", "space-ab"}, {"hall_ids", QJsonArray{"hall-a", "hall-b"}}}};
    // Each list carries the key its items are given under in the answer's "data"; the currencies
    // list has a null one. The path must differ from the three fixed ones, since a later pair with
    // the same name replaces an earlier one.
    return QJsonObject{
        {"records", QJsonObject{{"/settings/organization",
                                 QJsonObject{{"organization", QJsonObject{{"currency_code", currency}, {"timezone", "Asia/Riyadh"}}}}}}},
        {"lists", QJsonObject{{path, QJsonObject{{"key", key}, {"items", items}}},
                              {"/currencies", QJsonObject{{"key", QJsonValue::Null}, {"items", currencies}}},
                              {"/halls", QJsonObject{{"key", "halls"}, {"items", halls}}},
                              {"/combined-spaces", QJsonObject{{"key", "combined_spaces"}, {"items", spaces}}}}},
    };
}

// Type 3 is summed as refunded and type 0 as collected. The id is the amount as text, so payments
// of equal amounts share an id unless the caller changes it.
QJsonObject payment(double amount, int type = 0)
{
    return QJsonObject{{"id", QString::number(amount)}, {"amount", amount}, {"type", sumsLookup(type)}};
}

// Status 0 is a spent expense and status 1 a planned one, which the summary totals apart. Equal
// amounts get equal ids here too, and the rows expect both to be counted.
QJsonObject expense(double amount, int reason, int status = 0)
{
    return QJsonObject{{"id", QString::number(amount)}, {"amount", amount}, {"reason", sumsLookup(reason)},
                       {"status", sumsLookup(status)}};
}

// The amounts lie inside "installment", not on the due itself. What is left is amount less paid,
// and status 3 puts it in the overdue total as well as the due total.
QJsonObject due(double amount, double paid, int status)
{
    return QJsonObject{{"id", QString::number(amount)},
                       {"installment", QJsonObject{{"amount", amount}, {"paid", paid}, {"status", sumsLookup(status)}}}};
}

// Net and outstanding come from floating-point subtraction, so they can differ in the last bits
// from the decimals a row expects. Status 4 is the cancelled one.
QJsonObject slip(double gross, double deductions, double paid, int status)
{
    return QJsonObject{{"id", QString::number(gross)}, {"gross", gross},        {"deductions", deductions},
                       {"net", gross - deductions},     {"paid", paid},          {"outstanding", gross - deductions - paid},
                       {"status", sumsLookup(status)}};
}

// Gives each copy its own id, from 0 to times - 1, in place of the id all of them would otherwise
// share.
QJsonArray repeated(const QJsonObject &item, int times)
{
    QJsonArray items;
    for (int i = 0; i < times; ++i) {
        QJsonObject copy = item;
        copy["id"] = QString::number(i);
        items.append(copy);
    }
    return items;
}

// A catalog item priced in two halls of "space-ab", its extras priced differently in each.
QJsonObject cateringItem()
{
    // Neither hall is dearest throughout: hall-b asks more for the item (150 against 100) and
    // Juice (8 against 6), hall-a for Cake (30 against 20). Tea is priced by neither, though the
    // item itself stores 5 for it.
    const auto extra = [](const char *name, double price) { return QJsonObject{{"name", name}, {"price", price}}; };
    return QJsonObject{
        {"id", "food"},
        {"name", "Buffet"},
        {"price", 90},
        {"extras", QJsonArray{extra("Cake", 25), extra("Tea", 5), extra("Juice", 7)}},
        {"hall_prices", QJsonArray{QJsonObject{{"hall_id", "hall-a"}, {"price", 100},
                                               {"extras", QJsonArray{extra("Cake", 30), extra("Juice", 6)}}},
                                   QJsonObject{{"hall_id", "hall-b"}, {"price", 150},
                                               {"extras", QJsonArray{extra("Cake", 20), extra("Juice", 8)}}}}},
    };
}

// The counterpart of cateringItem: left out for hall-a and "space-ab", the sole item for hall-c,
// and second when no space is asked for. Having no extras, it expects an empty map of extra
// prices.
QJsonObject onlyInHallC()
{
    return QJsonObject{{"id", "stage"}, {"name", "Stage"}, {"price", 400}, {"extras", QJsonArray{}},
                       {"hall_prices", QJsonArray{QJsonObject{{"hall_id", "hall-c"}, {"price", 400}}}}};
}

} // namespace velmora::test::snapshot_sums_fixture

using namespace velmora::test::snapshot_sums_fixture;

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows for the slot of
// the same name, which then runs once per row.
class SnapshotSumsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void minorUnits_data()
    {
        // Column names and types must match the QFETCH calls in the test slot; a mismatch shows up
        // when the test runs, not when it is compiled.
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<qint64>("minor"); // -1: none
        QTest::newRow("two places") << 10.10 << 2 << qint64(1010);
        // The double closest to 2.675 is slightly less than it, so rounding its exact value at two
        // places would give 267. The row expects 268, as the written decimal does.
        QTest::newRow("a half at two places, though 2.675 × 100 is below it in floating point") << 2.675 << 2 << qint64(268);
        // Rounding mirrors the positive case: -267.5 goes to -268, not up to -267.
        QTest::newRow("a negative half away from zero") << -2.675 << 2 << qint64(-268);
        // 1.0005 at three places is 1000.5 units, a half that goes up to 1001.
        QTest::newRow("three places") << 1.0005 << 3 << qint64(1001);
        QTest::newRow("no places, rounded") << 12.5 << 0 << qint64(13);
        // The result, 10^12 units, is past the range of 32 bits, so the count has to stay 64-bit
        // all the way.
        QTest::newRow("a large whole amount") << 1.0e9 << 3 << qint64(1000000000000);
        // A tiny amount is still a readable one: it rounds to 0 units and must not be reported as
        // none.
        QTest::newRow("far below half a unit") << 1.0e-30 << 2 << qint64(0);
        // 10^302 units do not fit in 64 bits, so the conversion has to give none rather than a
        // wrapped or clamped number.
        QTest::newRow("too large to count") << 1.0e300 << 2 << qint64(-1);
    }
    void minorUnits()
    {
        QFETCH(double, amount);
        QFETCH(int, decimals);
        QFETCH(qint64, minor);
        // None is turned into -1 for the comparison, which works as long as no row expects a real
        // result of -1.
        QCOMPARE(snapshotMinorUnits(QJsonValue(amount), decimals).value_or(-1), minor);
    }

    // Every summary, exact to the minor unit in the currency's own decimals.
    void summaries_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("decimals");
        QTest::addColumn<QJsonArray>("items");
        QTest::addColumn<QJsonObject>("summary");
        // Takes the summary by value and adds the currency code, which every expected summary here
        // carries beside its totals.
        const auto sar = [](QJsonObject summary) {
            summary.insert("currency_code", "SAR");
            return summary;
        };

        // In minor units: 1010 + 2020 = 3030 collected, 505 refunded, 2525 net. The count of 3
        // includes the refund.
        QTest::newRow("payments at two places")
            << "/payments" << QJsonValue(2) << QJsonArray{payment(10.10), payment(20.20), payment(5.05, 3)}
            << sar({{"total_collected", 30.3}, {"total_refunded", 5.05}, {"net_collected", 25.25}, {"total_count", 3}});
        // Refunds may exceed what was collected: 350 - 400 gives -50, and the net is not held at
        // zero.
        QTest::newRow("payments at no places are whole")
            << "/payments" << QJsonValue(0) << QJsonArray{payment(100), payment(250), payment(400, 3)}
            << sar({{"total_collected", 350}, {"total_refunded", 400}, {"net_collected", -50}, {"total_count", 3}});
        // Each payment is 105 units, and 10,000 of them are 1,050,000 units, exactly 1050. Adding
        // 0.105 as a double that many times could drift away from it.
        QTest::newRow("10,000 payments at three places, no drift")
            << "/payments" << QJsonValue(3) << repeated(payment(0.105), 10000)
            << sar({{"total_collected", 1050}, {"total_refunded", 0}, {"net_collected", 1050}, {"total_count", 10000}});
        // An empty list still gets a full summary of zeros, as long as the currency and its
        // decimals are known.
        QTest::newRow("no payments") << "/payments" << QJsonValue(2) << QJsonArray{}
                                     << sar({{"total_collected", 0}, {"total_refunded", 0}, {"net_collected", 0}, {"total_count", 0}});

        // Left over are 60.25, 10 and 0.2, together 70.45. The last two have status 3 and make up
        // the overdue 10.2, which is also part of the total due.
        QTest::newRow("dues: what is left, overdue apart")
            << "/payments/dues" << QJsonValue(2) << QJsonArray{due(100.5, 40.25, 1), due(10, 0, 3), due(0.3, 0.1, 3)}
            << sar({{"total_due", 70.45}, {"total_overdue", 10.2}, {"total_count", 3}});

        // The planned 7 stays out of the total, the count, the mean and by_reason, so the mean is
        // 21 / 2 = 10.5 and not 28 / 3.
        QTest::newRow("expenses: a half-unit mean at two places, planned apart")
            << "/expenses" << QJsonValue(2) << QJsonArray{expense(10, 2), expense(11, 2), expense(7, 4, 1)}
            << sar({{"total_spent", 21},
                    {"total_count", 2},
                    {"average_expense", 10.5},
                    {"planned_total", 7},
                    {"planned_count", 1},
                    {"by_reason", QJsonArray{QJsonObject{{"reason", sumsLookup(2)}, {"total", 21}}}}});
        // Four units over three expenses are 1.33, rounded to 1 unit or 0.01. Both reasons total 2
        // units, so the lower id 3 comes first although reason 5 is first in the list.
        QTest::newRow("expenses: the mean to the nearest unit, equal reasons by id")
            << "/expenses" << QJsonValue(2) << QJsonArray{expense(0.01, 5), expense(0.01, 5), expense(0.02, 3)}
            << sar({{"total_spent", 0.04},
                    {"total_count", 3},
                    {"average_expense", 0.01},
                    {"planned_total", 0},
                    {"planned_count", 0},
                    {"by_reason", QJsonArray{QJsonObject{{"reason", sumsLookup(3)}, {"total", 0.02}},
                                             QJsonObject{{"reason", sumsLookup(5)}, {"total", 0.02}}}}});
        // 14 / 4 = 3.5 rounds to 4. Reason 0 leads with 11 against 3 even though reason 1 is met
        // first, so the larger total decides before the id does; an id of 0 counts as a reason.
        QTest::newRow("expenses: the mean rounds a half up at no places")
            << "/expenses" << QJsonValue(0) << QJsonArray{expense(1, 1), expense(2, 1), expense(5, 0), expense(6, 0)}
            << sar({{"total_spent", 14},
                    {"total_count", 4},
                    {"average_expense", 4},
                    {"planned_total", 0},
                    {"planned_count", 0},
                    {"by_reason", QJsonArray{QJsonObject{{"reason", sumsLookup(0)}, {"total", 11}},
                                             QJsonObject{{"reason", sumsLookup(1)}, {"total", 3}}}}});

        // Without the slip of 9999, gross is 1000.125 + 20 = 1020.125, net 900.12 + 20 = 920.12,
        // and outstanding 400.12 + 0. The count is 2, while the page's own total stays 3.
        QTest::newRow("payslips: a cancelled one changes nothing")
            << "/payslips" << QJsonValue(3) << QJsonArray{slip(1000.125, 100.005, 500, 2), slip(9999, 1, 0, 4), slip(20, 0, 20, 3)}
            << sar({{"gross", 1020.125}, {"deductions", 100.005}, {"net", 920.12}, {"paid", 520}, {"outstanding", 400.12},
                    {"count", 2}});
    }
    void summaries()
    {
        QFETCH(QString, path);
        QFETCH(QJsonValue, decimals);
        QFETCH(QJsonArray, items);
        QFETCH(QJsonObject, summary);
        // The last part of the path serves as the list's key, so "/payments/dues" gives "dues";
        // the answer is read back under the same key.
        const QString key = path.section('/', -1);
        const std::optional<QJsonObject> answer = answerFromSnapshot(sumsSnapshot("SAR", decimals, path, key, items), path);
        // Leaves the slot when there is no answer, so the lines below can dereference it.
        QVERIFY(answer);
        // The whole object is compared, so a missing or an additional field fails the row just as
        // a wrong sum does.
        QCOMPARE(answer->value("data")["summary"].toObject(), summary);
        // The page holds the first items; the summary counts them all.
        QCOMPARE(answer->value("data")[key].toArray().size(), std::min<qsizetype>(items.size(), SnapshotLists::defaultPerPage));
        // This total counts list items whatever their status, so it includes the planned expense
        // and the cancelled payslip that the summaries leave out of their counts.
        QCOMPARE(answer->value("meta")["total"].toInteger(), items.size());
    }

    // A summary needs the currency and its decimals, even over no items; an expense that is spent
    // needs a reason to be summed under.
    void cannotSum_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QJsonValue>("decimals");
        QTest::addColumn<QJsonArray>("items");
        // The first four rows hold no items, so the refusal can come only from the currency or its
        // decimals.
        QTest::newRow("a currency the list lacks") << "/payments" << "SAR" << QJsonValue(QJsonValue::Undefined) << QJsonArray{};
        QTest::newRow("decimals that are not a whole number") << "/payments/dues" << "SAR" << QJsonValue(1.5) << QJsonArray{};
        QTest::newRow("decimals as text") << "/payslips" << "SAR" << QJsonValue("2") << QJsonArray{};
        QTest::newRow("no currency") << "/expenses" << "" << QJsonValue(2) << QJsonArray{};
        // Status 0 makes it spent, and by_reason then has no reason to put its 5 under.
        QTest::newRow("a spent expense without a reason")
            << "/expenses" << "SAR" << QJsonValue(2)
            << QJsonArray{QJsonObject{{"id", "x"}, {"amount", 5}, {"status", sumsLookup(0)}}};
        // Text that looks like a number is not parsed: "5" makes the whole answer impossible
        // instead of counting as 5 or 0.
        QTest::newRow("an amount that is not a number")
            << "/payments" << "SAR" << QJsonValue(2) << QJsonArray{QJsonObject{{"id", "p"}, {"amount", "5"}}};
        QTest::newRow("a due without its instalment")
            << "/payments/dues" << "SAR" << QJsonValue(2) << QJsonArray{QJsonObject{{"id", "d"}}};
    }
    void cannotSum()
    {
        QFETCH(QString, path);
        QFETCH(QString, currency);
        QFETCH(QJsonValue, decimals);
        QFETCH(QJsonArray, items);
        QJsonObject snap = sumsSnapshot(currency, decimals, path, "items", items);
        // The empty currency stands for a missing one: the organization record is replaced by one
        // without a currency code, keeping its time zone so that nothing else is lacking.
        if (currency.isEmpty()) {
            // toObject gives a copy, so the changed records have to be stored back in the snapshot
            // to take effect.
            QJsonObject records = snap["records"].toObject();
            records["/settings/organization"] = QJsonObject{{"organization", QJsonObject{{"timezone", "Asia/Riyadh"}}}};
            snap["records"] = records;
        }
        // The expected result is no answer at all, not a page that merely lacks its summary.
        QVERIFY(!answerFromSnapshot(snap, path));
        // A planned expense needs no reason: it is summed apart.
        if (path == "/expenses" && !currency.isEmpty())
            QVERIFY(answerFromSnapshot(sumsSnapshot(currency, decimals, path, "items", {expense(5, 1, 1)}), path));
    }

    // A server's page of payments by days passing online is kept exactly when the copy cannot give
    // it: told at once where every payment's day and amount can be read, worked out otherwise.
    void paymentsByDaysKeptOnlyWhenTheCopyCannotGiveThem_data()
    {
        QTest::addColumn<QJsonArray>("items");
        QTest::addColumn<bool>("organization");
        QTest::addColumn<bool>("answered");
        // Works on its own copy of the payment, so one payment can be reused with different
        // instants.
        const auto paidAt = [](QJsonObject item, const QJsonValue &at) {
            item.insert("paid_at", at);
            return item;
        };
        // The range asked for below runs from 5 to 15 March, so this payment falls inside it and
        // the next one, of 1 March, outside.
        const QJsonObject inRange = paidAt(payment(10), "2026-03-10T09:00:00Z");
        const QJsonObject before = paidAt(payment(20), "2026-03-01T09:00:00Z");
        QTest::newRow("every day and amount read") << QJsonArray{inRange, before} << true << true;
        // A null instant places the payment on no day: it is left out by the range, and the page
        // still holds the one in range.
        QTest::newRow("a payment without a day") << QJsonArray{inRange, paidAt(payment(5), QJsonValue::Null)} << true << true;
        // Text that cannot be read as an instant might belong to the range, so the whole page is
        // refused instead of dropping that payment.
        QTest::newRow("a day that is not an instant") << QJsonArray{inRange, paidAt(payment(5), "10 March")} << true << false;
        // The amount is text, so it cannot be summed; whether that matters depends on the day it
        // is given in the rows below.
        const QJsonObject unreadable{{"id", "p"}, {"amount", "5"}};
        QTest::newRow("an amount that is not a number")
            << QJsonArray{inRange, paidAt(unreadable, "2026-03-12T09:00:00Z")} << true << false;
        // Left out by the range, it is not summed: the page is worked out.
        QTest::newRow("an amount that is not a number, on another day")
            << QJsonArray{inRange, paidAt(unreadable, "2026-03-01T09:00:00Z")} << true << true;
        // The days asked for are the organization's own, so without its time zone even a readable
        // instant cannot be placed in the range.
        QTest::newRow("no organization to place days in") << QJsonArray{inRange} << false << false;
        // Together past what a sum counts, though the range keeps one: the page is worked out.
        QTest::newRow("amounts past counting together, one kept")
            << QJsonArray{paidAt(payment(3e13), "2026-03-10T09:00:00Z"), paidAt(payment(2.9e13), "2026-03-01T09:00:00Z")}
            << true << true;
    }
    void paymentsByDaysKeptOnlyWhenTheCopyCannotGiveThem()
    {
        QFETCH(QJsonArray, items);
        QFETCH(bool, organization);
        QFETCH(bool, answered);
        QJsonObject snap = sumsSnapshot("SAR", 2, "/payments", "payments", items);
        // Removes the whole organization record, so the time zone and the currency code go
        // together.
        if (!organization) {
            QJsonObject records = snap["records"].toObject();
            records.remove("/settings/organization");
            snap["records"] = records;
        }
        // The same query goes to both calls below, so they judge the same request.
        const QueryItems days{{"date_from", "2026-03-05"}, {"date_to", "2026-03-15"}, {"page", "1"}};
        const std::optional<QJsonObject> answer = answerFromSnapshot(snap, "/payments", days);
        QCOMPARE(answer.has_value(), answered);
        if (answer)
            QCOMPARE(answer->value("meta")["total"].toInteger(), 1);
        // keptWhenRemembered builds its own answers from the snapshot, so the read above leaves
        // nothing behind that could sway it. A page the copy can give is not kept a second time.
        QCOMPARE(keptWhenRemembered(snap, "/payments", days), !answered);
    }

    // The same for a page of dues by their days: told at once where every instalment can be
    // summed, worked out where one cannot (and then kept only if the copy cannot give it).
    void duesByDaysKeptOnlyWhenTheCopyCannotGiveThem_data()
    {
        QTest::addColumn<QJsonArray>("items");
        QTest::addColumn<int>("total"); // -1: the copy cannot give the page
        // The day belongs inside "installment", which toObject copies out, so it is put back after
        // the change. It is a plain date, unlike the instant of a payment.
        const auto dueOn = [](QJsonObject item, const QString &day) {
            QJsonObject installment = item.value("installment").toObject();
            installment.insert("due_date", day);
            item.insert("installment", installment);
            return item;
        };
        const QJsonObject inRange = dueOn(due(100, 40, 1), "2026-03-10");
        const QJsonObject before = dueOn(due(80, 0, 3), "2026-03-01");
        QTest::newRow("every instalment read") << QJsonArray{inRange, before} << 1;
        // Within the range but with its paid part as text, so what is left of it cannot be worked
        // out.
        QJsonObject unreadable = dueOn(due(5, 0, 1), "2026-03-12");
        QJsonObject installment = unreadable["installment"].toObject();
        installment["paid"] = "0";
        unreadable["installment"] = installment;
        QTest::newRow("a paid part that is not a number") << QJsonArray{inRange, unreadable} << -1;
        // JSON objects are values: moving the instalment to 1 March here changes just this copy,
        // and the due used in the row above keeps 12 March.
        QJsonObject unreadableBefore = unreadable;
        installment["due_date"] = "2026-03-01";
        unreadableBefore["installment"] = installment;
        QTest::newRow("a paid part that is not a number, on another day") << QJsonArray{inRange, unreadableBefore} << 1;
        // With no due date it falls outside the range and does no harm, whereas the same due
        // without a range makes the sum impossible in cannotSum.
        QTest::newRow("a due without its instalment, on no day") << QJsonArray{inRange, QJsonObject{{"id", "d"}}} << 1;
        QTest::newRow("amounts past counting together, one kept")
            << QJsonArray{dueOn(due(3e13, 0, 1), "2026-03-10"), dueOn(due(2.9e13, 0, 1), "2026-03-01")} << 1;
        // All three dates are in range, so 3e13 + 2.9e13 + 1e13 = 6.9e13 has to be summed at two
        // places, and no page is expected. The row before has one amount left to sum.
        QTest::newRow("amounts past counting in one range")
            << QJsonArray{dueOn(due(3e13, 0, 1), "2026-03-10"), dueOn(due(2.9e13, 0, 1), "2026-03-11"),
                          dueOn(due(1e13, 0, 1), "2026-03-12")}
            << -1;
    }
    void duesByDaysKeptOnlyWhenTheCopyCannotGiveThem()
    {
        QFETCH(QJsonArray, items);
        QFETCH(int, total);
        const QJsonObject snap = sumsSnapshot("SAR", 2, "/payments/dues", "dues", items);
        const QueryItems days{{"date_from", "2026-03-05"}, {"date_to", "2026-03-15"}, {"page", "1"}};
        const std::optional<QJsonObject> answer = answerFromSnapshot(snap, "/payments/dues", days);
        // A total of -1 stands for no page, so zero or more means an answer is expected.
        QCOMPARE(answer.has_value(), total >= 0);
        if (answer)
            QCOMPARE(answer->value("meta")["total"].toInteger(), total);
        QCOMPARE(keptWhenRemembered(snap, "/payments/dues", days), total < 0);
    }

    // The catalog asked for one space: only what its halls serve, priced there.
    void cataloguePrices_data()
    {
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QJsonValue>("price");    // of the first item
        QTest::addColumn<QJsonObject>("extras"); // name → price, of the first item
        // Price 100, Cake 30 and Juice 6 come from hall-a's own entry. Tea is missing there and
        // becomes 0, not the 5 stored on the item.
        QTest::newRow("a hall: its own prices, an extra it does not price at 0")
            << QueryItems{{"space_id", "hall-a"}} << QStringList{"food"} << QJsonValue(100)
            << QJsonObject{{"Cake", 30}, {"Tea", 0}, {"Juice", 6}};
        // The item takes max(100, 150) = 150 from hall-b, yet Cake takes max(30, 20) = 30 from
        // hall-a: each price is compared by itself, not taken from one winning hall. Juice is
        // max(6, 8) = 8.
        QTest::newRow("a combined space: the dearest hall, each extra at its dearest")
            << QueryItems{{"space_id", "space-ab"}} << QStringList{"food"} << QJsonValue(150)
            << QJsonObject{{"Cake", 30}, {"Tea", 0}, {"Juice", 8}};
        QTest::newRow("another hall") << QueryItems{{"space_id", "hall-c"}} << QStringList{"stage"} << QJsonValue(400)
                                      << QJsonObject{};
        // Without a space nothing is filtered or repriced: both items come back in stored order,
        // Tea at its own 5.
        QTest::newRow("no space: prices as stored") << QueryItems{} << QStringList{"food", "stage"} << QJsonValue(90)
                                                    << QJsonObject{{"Cake", 25}, {"Tea", 5}, {"Juice", 7}};
        // An unknown space gives an answer with an empty list, not a missing answer. The price and
        // extras of this row are not compared.
        QTest::newRow("a space the copy does not know") << QueryItems{{"space_id", "hall-z"}} << QStringList{} << QJsonValue()
                                                        << QJsonObject{};
    }
    void cataloguePrices()
    {
        QFETCH(QueryItems, query);
        QFETCH(QStringList, ids);
        QFETCH(QJsonValue, price);
        QFETCH(QJsonObject, extras);
        const QJsonObject snap =
            sumsSnapshot("SAR", 2, "/catalog-items", "catalog_items", QJsonArray{cateringItem(), onlyInHallC()});
        const std::optional<QJsonObject> answer = answerFromSnapshot(snap, "/catalog-items", query);
        QVERIFY(answer);
        const QJsonArray items = answer->value("data")["catalog_items"].toArray();
        QStringList got;
        for (const QJsonValue &item : items)
            got << item["id"].toString();
        QCOMPARE(got, ids);
        // The ids matched above, so an empty page was expected here, and there is no first item to
        // look at.
        if (items.isEmpty())
            return;
        const QJsonObject first = items.first().toObject();
        QCOMPARE(first.value("price"), price);
        // Keyed by name, so the order of the extras does not matter to the comparison.
        QJsonObject extraPrices;
        for (const QJsonValue &extra : first.value("extras").toArray())
            extraPrices.insert(extra["name"].toString(), extra["price"]);
        QCOMPARE(extraPrices, extras);
        // Nothing else about the item changes.
        const QJsonObject stored = ids.first() == "food" ? cateringItem() : onlyInHallC();
        // Pricing for a space rewrites the price and the extras of the item given, while the
        // prices of its halls stay as stored, those of other halls included.
        for (const char *kept : {"hall_prices", "name"})
            QCOMPARE(first.value(kept), stored.value(kept));
    }
};

// The class declares Q_OBJECT in a source file, so the moc output has to be included after it in
// this same file.
VELMORA_TEST_CLASS(SnapshotSumsTest)
#include "snapshot_sums_test.moc"
