// Pay slips against the demo server through the program's repository: each pay type's lines on
// February 2026 worked out here by hand from a small team added for the test, approval, payments
// in part and in full with their salary expense, a voided payment stepping the status back and
// taking its expense with it, a cancel freeing the bonuses and deductions, a member reading only
// their own slip, and the seeded months in every status.

#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_fixture.h"
#include "demo_backend/demo_ledger.h"
#include "features/payroll/data/payroll_repository_impl.h"
#include "features/venues/data/venue_remote_data_source.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

const Currency payrollRiyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
// The demo clock of these tests: Tuesday 10 March 2026, 09:00 in Riyadh.
const QDate payrollToday(2026, 3, 10);
const QDateTime payrollMorning(payrollToday, QTime(6, 0), Qt::UTC);

Money sarOf(qint64 minor)
{
    return Money(minor, payrollRiyal);
}

QJsonObject workDay(int day, const char *start, const char *end)
{
    return QJsonObject{{"day", day}, {"is_working", true}, {"start_time", start}, {"end_time", end}};
}

// What a line shows, to compare as one text: kind, label, quantity, amount (minor units).
QStringList linesOf(const Payslip &slip)
{
    QStringList lines;
    for (const PayslipLine &line : slip.lines)
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(int(line.kind))
                     .arg(line.label)
                     .arg(line.quantity ? QString::number(*line.quantity) : QStringLiteral("-"))
                     .arg(line.amount.amount());
    return lines;
}

} // namespace

class PayrollDemoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(
            demo::DemoBackend::Options{.today = payrollToday, .now = [] { return payrollMorning; }}));
        m_demo = std::make_unique<Demo>(backend, std::make_shared<TestPipeline>(backend));
        QVERIFY(m_demo->signIn().isOk());
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(payrollRiyal);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_context->setVenueZoneLoader(std::make_shared<RestVenueRemoteDataSource>(m_demo->net->pipeline->api()));
        m_payroll = std::make_shared<PayrollRepositoryImpl>(
            std::make_shared<RestPayrollRemoteDataSource>(m_demo->net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        m_payroll.reset();
        m_demo.reset();
    }

    // Each pay type on February 2026: a monthly salary with commission on the month's collections,
    // its productivity bonus, allowances, a bonus, a deduction and two days of unpaid leave; a
    // daily rate over the schedule's days less sick days plus a crew call on a day off; an hourly
    // rate over the schedule's hours (a night past midnight); a per-event rate over the month's
    // crew calls only.
    void eachPayTypesLines_data()
    {
        QTest::addColumn<QString>("staffId");
        QTest::addColumn<int>("payType");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<qint64>("gross");
        QTest::addColumn<qint64>("net");
        QTest::newRow("monthly") << "stf-test-monthly" << int(PayType::monthly)
                                 << QStringList{"0 Monthly salary 1 900000", "1 Commission - 25000",
                                                "2 Allowances - 150000", "3 Productivity bonus - 50000",
                                                "4 Overtime - 30000", "5 Lateness - 10000", "5 Unpaid leave 2 64286"}
                                 << qint64(1155000) << qint64(1080714);
        QTest::newRow("daily") << "stf-test-daily" << int(PayType::daily) << QStringList{"0 Daily rate 19 665000"}
                               << qint64(665000) << qint64(665000);
        QTest::newRow("hourly") << "stf-test-hourly" << int(PayType::hourly) << QStringList{"0 Hourly rate 48 408000"}
                                << qint64(408000) << qint64(408000);
        QTest::newRow("per event") << "stf-test-events" << int(PayType::perEvent)
                                   << QStringList{"0 Per event 3 75000"} << qint64(75000) << qint64(75000);
    }
    void eachPayTypesLines()
    {
        QFETCH(QString, staffId);
        QFETCH(int, payType);
        QFETCH(QStringList, lines);
        QFETCH(qint64, gross);
        QFETCH(qint64, net);
        addTestTeam();
        const Payslip slip = valueOf(m_payroll->getPayslip(draftOf(staffId)));
        QCOMPARE(linesOf(slip), lines);
        QCOMPARE(slip.payType, std::optional<PayType>(PayType(payType)));
        QCOMPARE(slip.summary.status, PayslipStatus::draft);
        QVERIFY(slip.summary.live);
        QCOMPARE(slip.summary.gross, sarOf(gross));
        QCOMPARE(slip.summary.net, sarOf(net));
        QCOMPARE(slip.summary.outstanding, sarOf(net));
        QCOMPARE(slip.summary.periodStart, QDate(2026, 2, 1));
        QVERIFY(slip.summary.isWholeMonth());
        QCOMPARE(slip.allowedActions,
                 (QSet<PayslipAction>{PayslipAction::edit, PayslipAction::approve, PayslipAction::cancel}));
        if (payType == int(PayType::monthly)) {
            QCOMPARE(slip.lines.at(1).base, sarOf(1000000));
            QCOMPARE(slip.lines.at(1).ratePercent, Rate{250});
            QCOMPARE(slip.lines.at(4).date, QDate(2026, 2, 15));
            QCOMPARE(slip.lines.last().rate, sarOf(32143));
        }
    }

    // A draft is worked out again on each read; approval fixes it.
    void approvalFixesTheNet()
    {
        addTestTeam();
        const QString id = draftOf(QStringLiteral("stf-test-events"));
        QCOMPARE(valueOf(m_payroll->getPayslip(id)).summary.net, sarOf(75000));
        addCrewCall(QStringLiteral("evt-test-late"), QStringLiteral("stf-test-events"), "2026-02-25T15:00:00Z");
        QCOMPARE(valueOf(m_payroll->getPayslip(id)).summary.net, sarOf(100000));
        const Payslip approved = valueOf(m_payroll->approve(id));
        QCOMPARE(approved.summary.status, PayslipStatus::approved);
        QVERIFY(!approved.summary.live);
        QCOMPARE(approved.approvedBy, QStringLiteral("Layla Haddad"));
        addCrewCall(QStringLiteral("evt-test-later"), QStringLiteral("stf-test-events"), "2026-02-26T15:00:00Z");
        QCOMPARE(valueOf(m_payroll->getPayslip(id)).summary.net, sarOf(100000));
        const FailurePtr again = failureOf(m_payroll->approve(id));
        QCOMPARE(again->kind(), FailureKind::conflict);
    }

    // Approve, pay part as a salary expense, refuse more than is left, pay the rest, then void the
    // first payment: the status steps back and its expense goes.
    void paymentsAndTheirVoiding()
    {
        addTestTeam();
        const QString id = draftOf(QStringLiteral("stf-test-monthly"));
        const Payslip approved = valueOf(m_payroll->approve(id));
        QCOMPARE(approved.summary.net, sarOf(1080714));
        QCOMPARE(approved.allowedActions,
                 (QSet<PayslipAction>{PayslipAction::edit, PayslipAction::recordPayment, PayslipAction::cancel}));
        QCOMPARE(adjustmentSlip(demo::collections::staffBonuses, QStringLiteral("bon-test")), id);

        PayslipPaymentInput part;
        part.amount = sarOf(500000);
        part.paymentMethodId = QStringLiteral("1");
        part.paidAt = WallClock::of(2026, 3, 1, 10, 0);
        part.paidTo = QStringLiteral("Test Monthly");
        part.recordAsExpense = true;
        const Payslip partly = valueOf(m_payroll->recordPayment(id, part));
        QCOMPARE(partly.summary.status, PayslipStatus::partiallyPaid);
        QCOMPARE(partly.summary.outstanding, sarOf(580714));
        QCOMPARE(partly.allowedActions, (QSet<PayslipAction>{PayslipAction::recordPayment, PayslipAction::voidPayment}));
        const PayslipPayment first = partly.payments.first();
        QCOMPARE(first.paidAt, QDateTime(QDate(2026, 3, 1), QTime(7, 0), Qt::UTC));
        QCOMPARE(first.paidBy, QStringLiteral("Layla Haddad"));
        QVERIFY(first.expenseId.has_value());
        const std::optional<QJsonObject> expense = records(demo::collections::expenses).find(*first.expenseId);
        QVERIFY(expense.has_value());
        QCOMPARE(expense->value("payslip_id").toString(), id);
        QCOMPARE(expense->value("amount_minor").toDouble(), 500000.0);
        QCOMPARE(expense->value("reason").toString(), QStringLiteral("2"));

        PayslipPaymentInput tooMuch = part;
        tooMuch.amount = sarOf(580715);
        const FailurePtr refused = failureOf(m_payroll->recordPayment(id, tooMuch));
        QCOMPARE(refused->kind(), FailureKind::validation);
        QCOMPARE(refused->as<ValidationFailure>()->field(), std::optional<QString>(QStringLiteral("amount")));

        PayslipPaymentInput rest = part;
        rest.amount = sarOf(580714);
        rest.recordAsExpense = false;
        const Payslip paid = valueOf(m_payroll->recordPayment(id, rest));
        QCOMPARE(paid.summary.status, PayslipStatus::paid);
        QCOMPARE(paid.summary.outstanding, sarOf(0));
        QCOMPARE(paid.allowedActions, (QSet<PayslipAction>{PayslipAction::voidPayment}));
        QCOMPARE(paid.payments.last().expenseId, std::nullopt);

        const Payslip stepped = valueOf(m_payroll->voidPayment(id, first.id, QStringLiteral(" Paid to the wrong account ")));
        QCOMPARE(stepped.summary.status, PayslipStatus::partiallyPaid);
        QCOMPARE(stepped.summary.paid, sarOf(580714));
        QCOMPARE(stepped.summary.outstanding, sarOf(500000));
        QVERIFY(stepped.payments.first().isVoided());
        QCOMPARE(stepped.payments.first().voidReason, QStringLiteral("Paid to the wrong account"));
        QCOMPARE(stepped.latestPayment()->id, paid.payments.last().id);
        QVERIFY(!records(demo::collections::expenses).contains(*first.expenseId));
        QCOMPARE(failureOf(m_payroll->voidPayment(id, first.id, QStringLiteral("Again")))->kind(), FailureKind::conflict);
        // A partly paid slip no longer takes a note nor a cancel.
        QCOMPARE(failureOf(m_payroll->updateNote(id, QStringLiteral("Late")))->kind(), FailureKind::conflict);
        QCOMPARE(failureOf(m_payroll->cancel(id, std::nullopt))->kind(), FailureKind::conflict);
    }

    // Cancelling an approved slip frees its bonuses and deductions, keeps the reason and leaves
    // nothing to pay nor to do; a note is kept trimmed and an empty one clears it.
    void cancelFreesTheAdjustments()
    {
        addTestTeam();
        const QString id = draftOf(QStringLiteral("stf-test-monthly"));
        QCOMPARE(valueOf(m_payroll->updateNote(id, QStringLiteral("  Check the leave "))).note, QStringLiteral("Check the leave"));
        QCOMPARE(valueOf(m_payroll->updateNote(id, QString())).note, std::nullopt);
        valueOf(m_payroll->approve(id));
        QCOMPARE(adjustmentSlip(demo::collections::staffBonuses, QStringLiteral("bon-test")), id);
        QCOMPARE(adjustmentSlip(demo::collections::staffDeductions, QStringLiteral("ded-test")), id);
        const Payslip cancelled = valueOf(m_payroll->cancel(id, QStringLiteral(" Made twice ")));
        QCOMPARE(cancelled.summary.status, PayslipStatus::cancelled);
        QCOMPARE(cancelled.cancelReason, QStringLiteral("Made twice"));
        QCOMPARE(cancelled.cancelledBy, QStringLiteral("Layla Haddad"));
        QCOMPARE(cancelled.summary.outstanding, sarOf(0));
        QVERIFY(cancelled.allowedActions.isEmpty());
        QCOMPARE(adjustmentSlip(demo::collections::staffBonuses, QStringLiteral("bon-test")), QString());
        QCOMPARE(adjustmentSlip(demo::collections::staffDeductions, QStringLiteral("ded-test")), QString());
        // A new slip of the month counts them again.
        const Payslip again = valueOf(m_payroll->getPayslip(draftOf(QStringLiteral("stf-test-monthly"))));
        QCOMPARE(linesOf(again).filter(QStringLiteral("Overtime")).size(), 1);
    }

    // A member reads their own slip through "/me/payslips/{id}", and nobody else's; without the
    // payroll permission the payroll's own endpoint is refused and the slip offers no action.
    void aMemberReadsOnlyTheirOwnSlip()
    {
        QVERIFY(m_demo->signInAs(QStringLiteral("operations@velmoraevents.com")).isOk());
        QCOMPARE(failureOf(m_payroll->myPayslip(QStringLiteral("psl-none")))->kind(), FailureKind::notFound);
        const QString own = seededSlipOf(QStringLiteral("stf-ops-omar"));
        const QString theirs = seededSlipOf(QStringLiteral("stf-palace-khalid"));
        QVERIFY(!own.isEmpty() && !theirs.isEmpty());
        const Payslip mine = valueOf(m_payroll->myPayslip(own));
        QCOMPARE(mine.summary.staffName, QStringLiteral("Omar Al-Harbi"));
        QVERIFY(mine.allowedActions.isEmpty());
        QCOMPARE(failureOf(m_payroll->myPayslip(theirs))->kind(), FailureKind::notFound);
        QCOMPARE(failureOf(m_payroll->getPayslip(own))->kind(), FailureKind::forbidden);
    }

    // The last four months of the demo team are seeded in every status; the latest still drafts,
    // a paid one's salary expense names it.
    void theSeededMonths()
    {
        QCOMPARE(failureOf(m_payroll->getPayslip(QStringLiteral("psl-none")))->kind(), FailureKind::notFound);
        QSet<PayslipStatus> statuses;
        QSet<QDate> months;
        int salaryExpenses = 0;
        for (const QJsonObject &stored : records(demo::collections::payslips).all()) {
            const Payslip slip = valueOf(m_payroll->getPayslip(stored.value("id").toString()));
            statuses.insert(slip.summary.status);
            months.insert(slip.summary.periodStart);
            if (slip.summary.periodStart == QDate(2026, 2, 1))
                QCOMPARE(slip.summary.status, PayslipStatus::draft);
            for (const PayslipPayment &payment : slip.payments) {
                if (!payment.expenseId)
                    continue;
                ++salaryExpenses;
                QCOMPARE(records(demo::collections::expenses).find(*payment.expenseId)->value("payslip_id").toString(),
                         slip.summary.id);
            }
        }
        QCOMPARE(statuses, (QSet<PayslipStatus>{PayslipStatus::draft, PayslipStatus::approved, PayslipStatus::partiallyPaid,
                                                PayslipStatus::paid, PayslipStatus::cancelled}));
        QCOMPARE(months, (QSet<QDate>{QDate(2025, 11, 1), QDate(2025, 12, 1), QDate(2026, 1, 1), QDate(2026, 2, 1)}));
        QVERIFY(salaryExpenses > 0);
        // The seeded bonuses and deductions of the last weeks stay free for their drafts.
        for (const QJsonObject &bonus : records(demo::collections::staffBonuses).all())
            QVERIFY(bonus.value("payslip_id").isNull());
    }

    // Generating the current month makes a draft for each active member with pay and skips the
    // others for having none; the list and the totals then hold the drafts. A second run makes
    // nothing and skips each member drafted the first time as having a pay slip.
    void generatingAMonthTwice()
    {
        PayslipFilter march;
        march.from = QDate(2026, 3, 1);
        march.to = QDate(2026, 3, 31);
        QCOMPARE(valueOf(m_payroll->payslipTotals(march)).slips, 0);

        const GeneratedPayslips first = valueOf(m_payroll->generatePayslips(QDate(2026, 3, 1), std::nullopt));
        QVERIFY(!first.payslips.isEmpty());
        QSet<QString> drafted;
        for (const PayslipSummary &slip : first.payslips) {
            QCOMPARE(slip.status, PayslipStatus::draft);
            QCOMPARE(slip.periodStart, QDate(2026, 3, 1));
            QCOMPARE(slip.periodEnd, QDate(2026, 3, 31));
            drafted.insert(slip.staffId);
        }
        QSet<QString> withoutPay;
        for (const SkippedPayslipMember &member : first.skipped) {
            QCOMPARE(member.reason, PayslipSkipReason::noPay);
            withoutPay.insert(member.staffId);
        }
        int active = 0;
        for (const QJsonObject &member : records(demo::collections::staff).all())
            active += member.value("is_active").toBool() ? 1 : 0;
        QCOMPARE(drafted.size() + withoutPay.size(), active);

        const Paged<PayslipSummary> listed = valueOf(m_payroll->listPayslips(march, PageRequest{1, 100}, false));
        QSet<QString> listedStaff;
        for (const PayslipSummary &slip : listed.items)
            listedStaff.insert(slip.staffId);
        QCOMPARE(listedStaff, drafted);
        const PayrollTotals totals = valueOf(m_payroll->payslipTotals(march));
        QCOMPARE(totals.slips, int(drafted.size()));
        Money net = sarOf(0);
        for (const PayslipSummary &slip : first.payslips)
            net = net + slip.net;
        QCOMPARE(totals.net, net);
        QCOMPARE(totals.outstanding, net);
        QCOMPARE(totals.paid, sarOf(0));

        const GeneratedPayslips second = valueOf(m_payroll->generatePayslips(QDate(2026, 3, 20), std::nullopt));
        QVERIFY(second.payslips.isEmpty());
        QSet<QString> hadOne;
        QSet<QString> stillWithoutPay;
        for (const SkippedPayslipMember &member : second.skipped)
            (member.reason == PayslipSkipReason::hasPayslip ? hadOne : stillWithoutPay).insert(member.staffId);
        QCOMPARE(hadOne, drafted);
        QCOMPARE(stillWithoutPay, withoutPay);
        QCOMPARE(valueOf(m_payroll->payslipTotals(march)).slips, int(drafted.size()));
    }

    // For one venue only its members get drafts; the whole organization's run afterwards drafts
    // the rest and skips the venue's members as having one.
    void generatingForOneVenue()
    {
        QCOMPARE(failureOf(m_payroll->getPayslip(QStringLiteral("psl-none")))->kind(), FailureKind::notFound);
        QMap<QString, QSet<QString>> membersOf;
        for (const QJsonObject &member : records(demo::collections::staff).all()) {
            if (!member.value("is_active").toBool())
                continue;
            for (const QJsonValue &venue : member.value("venue_ids").toArray())
                membersOf[venue.toString()].insert(member.value("id").toString());
        }
        QVERIFY(membersOf.size() >= 2);
        const QString venue = membersOf.firstKey();
        const GeneratedPayslips forVenue = valueOf(m_payroll->generatePayslips(QDate(2026, 4, 1), venue));
        QVERIFY(!forVenue.payslips.isEmpty());
        QSet<QString> drafted;
        for (const PayslipSummary &slip : forVenue.payslips)
            drafted.insert(slip.staffId);
        for (const SkippedPayslipMember &member : forVenue.skipped)
            QVERIFY(membersOf.value(venue).contains(member.staffId));
        QVERIFY(membersOf.value(venue).contains(drafted));

        const GeneratedPayslips everyone = valueOf(m_payroll->generatePayslips(QDate(2026, 4, 1), std::nullopt));
        QSet<QString> hadOne;
        for (const SkippedPayslipMember &member : everyone.skipped) {
            if (member.reason == PayslipSkipReason::hasPayslip)
                hadOne.insert(member.staffId);
        }
        QCOMPARE(hadOne, drafted);
        for (const PayslipSummary &slip : everyone.payslips)
            QVERIFY(!drafted.contains(slip.staffId));

        // An unknown venue is refused on its key; nothing is made.
        const FailurePtr refused = failureOf(m_payroll->generatePayslips(QDate(2026, 5, 1), QStringLiteral("ven-none")));
        QCOMPARE(refused->kind(), FailureKind::validation);
        PayslipFilter may;
        may.from = QDate(2026, 5, 1);
        may.to = QDate(2026, 5, 31);
        QCOMPARE(valueOf(m_payroll->payslipTotals(may)).slips, 0);
    }

    // The list's filters over the seeded months, and the summary leaving cancelled slips out.
    void theListsFilters()
    {
        PayslipFilter november;
        november.from = QDate(2025, 11, 1);
        november.to = QDate(2025, 11, 30);
        const Paged<PayslipSummary> all = valueOf(m_payroll->listPayslips(november, PageRequest{1, 100}, false));
        int cancelled = 0;
        Money gross = sarOf(0);
        for (const PayslipSummary &slip : all.items) {
            QCOMPARE(slip.periodStart, QDate(2025, 11, 1));
            if (slip.status == PayslipStatus::cancelled)
                ++cancelled;
            else
                gross = gross + slip.gross;
        }
        QVERIFY(cancelled > 0);
        const PayrollTotals totals = valueOf(m_payroll->payslipTotals(november));
        QCOMPARE(totals.slips, int(all.items.size()) - cancelled);
        QCOMPARE(totals.gross, gross);

        PayslipFilter partlyOrApproved;
        partlyOrApproved.statuses = {PayslipStatus::partiallyPaid, PayslipStatus::approved};
        const Paged<PayslipSummary> some = valueOf(m_payroll->listPayslips(partlyOrApproved, PageRequest{1, 100}, false));
        QVERIFY(!some.items.isEmpty());
        for (const PayslipSummary &slip : some.items)
            QVERIFY(partlyOrApproved.statuses.contains(slip.status));

        PayslipFilter khalid;
        khalid.search = QStringLiteral("khalid");
        const Paged<PayslipSummary> found = valueOf(m_payroll->listPayslips(khalid, PageRequest{1, 100}, false));
        QCOMPARE(found.items.size(), 4);
        for (const PayslipSummary &slip : found.items)
            QCOMPARE(slip.staffId, QStringLiteral("stf-palace-khalid"));
        // The latest period first.
        QCOMPARE(found.items.first().periodStart, QDate(2026, 2, 1));

        // A range that starts mid-month: overlapping slips unless only those starting in it.
        PayslipFilter range;
        range.from = QDate(2025, 12, 15);
        range.to = QDate(2026, 1, 15);
        QSet<QDate> overlapping;
        for (const PayslipSummary &slip : valueOf(m_payroll->listPayslips(range, PageRequest{1, 100}, false)).items)
            overlapping.insert(slip.periodStart);
        QCOMPARE(overlapping, (QSet<QDate>{QDate(2025, 12, 1), QDate(2026, 1, 1)}));
        range.startingInRange = true;
        QSet<QDate> starting;
        for (const PayslipSummary &slip : valueOf(m_payroll->listPayslips(range, PageRequest{1, 100}, false)).items)
            starting.insert(slip.periodStart);
        QCOMPARE(starting, (QSet<QDate>{QDate(2026, 1, 1)}));

        // Paged 30 at a time.
        const Paged<PayslipSummary> firstPage = valueOf(m_payroll->listPayslips(PayslipFilter{}, PageRequest{1, 5}, false));
        QCOMPARE(firstPage.items.size(), 5);
        QVERIFY(firstPage.meta.totalPages > 1);

        // A member's own list holds only their slips.
        QVERIFY(m_demo->signInAs(QStringLiteral("operations@velmoraevents.com")).isOk());
        const Paged<PayslipSummary> own = valueOf(m_payroll->listPayslips(PayslipFilter{}, PageRequest{1, 100}, true));
        QCOMPARE(own.items.size(), 4);
        for (const PayslipSummary &slip : own.items)
            QCOMPARE(slip.staffId, QStringLiteral("stf-ops-omar"));
        QCOMPARE(failureOf(m_payroll->listPayslips(PayslipFilter{}, PageRequest{}, false))->kind(), FailureKind::forbidden);
    }

private:
    demo::DemoRecords records(const demo::DemoCollection &collection)
    {
        return m_demo->backend->store().records(collection, demo::DemoStore::seedOrganization());
    }

    // The payroll's first request makes the demo's own slips; the test's team comes after them.
    void addTestTeam()
    {
        QCOMPARE(failureOf(m_payroll->getPayslip(QStringLiteral("psl-none")))->kind(), FailureKind::notFound);
        const auto member = [this](const char *id, int position) {
            records(demo::collections::staff)
                .insert(QJsonObject{{"id", id}, {"first_name", "Test"}, {"last_name", id}, {"position", position},
                                    {"venue_ids", QJsonArray{"ven-test"}}, {"is_active", true}, {"member_id", QJsonValue()}});
        };
        const auto pay = [this](const char *id, int type, double rate, double pct, double allowances,
                                const QJsonValue &target, const QJsonValue &bonus) {
            records(demo::collections::staffCompensation)
                .insert(QJsonObject{{"staff_id", id}, {"effective_from", "2025-01-01"}, {"pay_type", type}, {"rate", rate},
                                    {"commission_pct", pct}, {"allowances", allowances}, {"bonus_target", target},
                                    {"bonus_amount", bonus}});
        };
        member("stf-test-monthly", 1);
        pay("stf-test-monthly", 0, 9000, 2.5, 1500, 10000, 500);
        member("stf-test-daily", 6);
        pay("stf-test-daily", 1, 350, 0, 0, QJsonValue(), QJsonValue());
        member("stf-test-hourly", 6);
        pay("stf-test-hourly", 2, 85, 0, 0, QJsonValue(), QJsonValue());
        member("stf-test-events", 2);
        pay("stf-test-events", 3, 250, 0, 0, QJsonValue(), QJsonValue());

        // The daily member works Sunday to Thursday (20 days of February), sick on 3 and 4
        // February; the hourly one Friday nights 18:00-02:00 and Saturday 10:00-14:00 (48 hours).
        records(demo::collections::workSchedules)
            .insert(QJsonObject{{"id", "stf-test-daily"},
                                {"days", QJsonArray{workDay(0, "09:00", "17:00"), workDay(1, "09:00", "17:00"),
                                                    workDay(2, "09:00", "17:00"), workDay(3, "09:00", "17:00"),
                                                    workDay(4, "09:00", "17:00")}}});
        records(demo::collections::workSchedules)
            .insert(QJsonObject{{"id", "stf-test-hourly"},
                                {"days", QJsonArray{workDay(5, "18:00", "02:00"), workDay(6, "10:00", "14:00")}}});
        records(demo::collections::timeOff)
            .insert(QJsonObject{{"staff_id", "stf-test-daily"}, {"type", 1}, {"start_date", "2026-02-03"}, {"end_date", "2026-02-04"}});
        records(demo::collections::timeOff)
            .insert(QJsonObject{{"staff_id", "stf-test-monthly"}, {"type", 3}, {"start_date", "2026-02-10"}, {"end_date", "2026-02-11"}});

        // Crew calls: the daily member on Saturday 7 February (a day off) and Thursday 12 (a
        // working day); the per-event member three times in February, once in January and once
        // in March.
        addCrewCall(QStringLiteral("evt-test-1"), QStringLiteral("stf-test-daily"), "2026-02-07T14:00:00Z");
        addCrewCall(QStringLiteral("evt-test-2"), QStringLiteral("stf-test-daily"), "2026-02-12T14:00:00Z");
        for (const char *at : {"2026-01-31T14:00:00Z", "2026-02-07T14:00:00Z", "2026-02-12T14:00:00Z",
                               "2026-02-21T14:00:00Z", "2026-03-02T14:00:00Z"})
            addCrewCall(QStringLiteral("evt-test-%1").arg(QLatin1String(at).left(10)), QStringLiteral("stf-test-events"), at);

        // February's collections at the test venue: 12,000 paid and 2,000 refunded, the target of
        // 10,000 reached; a payment of 31 January does not count.
        records(demo::collections::bookings).insert(QJsonObject{{"id", "bkg-test"}, {"venue_id", "ven-test"}});
        demo::DemoLedger ledger(m_demo->backend->store(), demo::DemoStore::seedOrganization());
        using Kind = demo::DemoLedger::EntryKind;
        const auto at = [](int month, int day) { return QDateTime(QDate(2026, month, day), QTime(9, 0), Qt::UTC); };
        ledger.record(QStringLiteral("bkg-test"), Kind::charge, 5000000, at(1, 20));
        ledger.record(QStringLiteral("bkg-test"), Kind::payment, 300000, at(1, 31));
        ledger.record(QStringLiteral("bkg-test"), Kind::payment, 1200000, at(2, 5));
        ledger.record(QStringLiteral("bkg-test"), Kind::refund, 200000, at(2, 18));

        records(demo::collections::staffBonuses)
            .insert(QJsonObject{{"id", "bon-test"}, {"staff_id", "stf-test-monthly"}, {"type", 3}, {"amount", 300},
                                {"date", "2026-02-15"}, {"payslip_id", QJsonValue()}});
        records(demo::collections::staffDeductions)
            .insert(QJsonObject{{"id", "ded-test"}, {"staff_id", "stf-test-monthly"}, {"type", 1}, {"amount", 100},
                                {"date", "2026-02-20"}, {"payslip_id", QJsonValue()}});
    }

    void addCrewCall(const QString &eventId, const QString &staffId, const char *callAt)
    {
        demo::DemoRecords events = records(demo::collections::events);
        QJsonObject event = events.find(eventId).value_or(QJsonObject{{"id", eventId}});
        QJsonArray crew = event.value("crew").toArray();
        crew.append(QJsonObject{{"staff_id", staffId}, {"call_at", callAt}});
        event.insert("crew", crew);
        if (events.contains(eventId))
            events.replace(event);
        else
            events.insert(event);
    }

    // A February draft of the member, as the server stores one.
    QString draftOf(const QString &staffId)
    {
        return records(demo::collections::payslips)
            .insert(QJsonObject{{"number", "PS-TEST-" + staffId}, {"staff_id", staffId}, {"venue_id", QJsonValue()},
                                {"period_start", "2026-02-01"}, {"period_end", "2026-02-28"}, {"status", 0},
                                {"note", QJsonValue()}, {"created_by", "usr-demo-owner"},
                                {"created_at", "2026-03-01T06:00:00Z"}})
            .value("id")
            .toString();
    }

    QString adjustmentSlip(const demo::DemoCollection &collection, const QString &id)
    {
        return records(collection).find(id)->value("payslip_id").toString();
    }

    QString seededSlipOf(const QString &staffId)
    {
        for (const QJsonObject &slip : records(demo::collections::payslips).all()) {
            if (slip.value("staff_id").toString() == staffId)
                return slip.value("id").toString();
        }
        return {};
    }

    std::unique_ptr<Demo> m_demo;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<PayrollRepositoryImpl> m_payroll;
};

VELMORA_TEST_CLASS(PayrollDemoTest)
#include "payroll_demo_test.moc"
