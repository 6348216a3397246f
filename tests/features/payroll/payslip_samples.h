/*
 * Builds one fixed payslip in memory for tests to share. samplePayslip fills the summary, lines
 * and payments by hand through the small helpers above it, and nothing here computes a total. The
 * figures therefore have to be kept consistent by whoever edits them: a changed line or payment
 * also means changing the summary.
 */
#pragma once

// An approved, partly paid daily-rate slip with every part its page and its PDF show: a line of
// each kind, a payment with a payer and a reference, a voided one, a note and the approval.

#include "features/payroll/domain/payslip.h"

namespace velmora::test {

inline const Currency payslipRiyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

inline Money slipMoney(qint64 minor)
{
    return Money(minor, payslipRiyal);
}

// The sign of the amount is the caller's: deductions go in negative, earnings positive. Fields
// that only some kinds use stay at their defaults for the caller to set.
inline PayslipLine slipLine(PayslipLineKind kind, const QString &label, qint64 amount)
{
    PayslipLine line;
    line.kind = kind;
    line.label = label;
    line.amount = slipMoney(amount);
    return line;
}

// Starts as a bank transfer with no payer, reference or void time set here; samplePayslip adds or
// replaces those per payment.
inline PayslipPayment slipPayment(const QString &id, qint64 amount, const QDateTime &paidAt)
{
    PayslipPayment payment;
    payment.id = id;
    payment.amount = slipMoney(amount);
    payment.paymentMethod = Lookup{QStringLiteral("1"), QStringLiteral("Bank transfer")};
    payment.paidAt = paidAt;
    return payment;
}

inline Payslip samplePayslip()
{
    Payslip slip;
    PayslipSummary &summary = slip.summary;
    summary.id = QStringLiteral("ps-7");
    summary.number = QStringLiteral("PS-2026-0007");
    summary.staffId = QStringLiteral("stf-3");
    summary.staffName = QStringLiteral("Khalid Rahman");
    summary.position = Lookup{QStringLiteral("4"), QStringLiteral("Head waiter")};
    summary.venueId = QStringLiteral("ven-palace");
    summary.venueName = QStringLiteral("Al Noor Palace");
    summary.periodStart = QDate(2026, 11, 1);
    summary.periodEnd = QDate(2026, 11, 30);
    summary.status = PayslipStatus::partiallyPaid;
    // Sum of the five earning lines: 440000 + 125000 + 50000 + 100000 + 45000.
    summary.gross = slipMoney(760000);
    // Positive here, although the matching line carries -30000; net is 760000 - 30000 = 730000.
    summary.deductions = slipMoney(30000);
    summary.net = slipMoney(730000);
    // Counts pp-1 and pp-3 only, 200000 + 100000; the voided 150000 is left out, so 730000 -
    // 300000 is outstanding.
    summary.paid = slipMoney(300000);
    summary.outstanding = slipMoney(430000);
    slip.payType = PayType::daily;

    PayslipLine base = slipLine(PayslipLineKind::base, QStringLiteral("Daily rate"), 440000);
    // 22 × 20000 gives the line's 440000.
    base.quantity = 22;
    base.rate = slipMoney(20000);
    PayslipLine commission = slipLine(PayslipLineKind::commission, QStringLiteral("Commission"), 125000);
    commission.base = slipMoney(1000000);
    // 12.5% of the 1000000 base gives 125000, so the rate is written in hundredths of a percent.
    commission.ratePercent = Rate{1250};
    PayslipLine allowances = slipLine(PayslipLineKind::allowances, QStringLiteral("Transport"), 50000);
    allowances.rate = slipMoney(50000);
    PayslipLine productivity = slipLine(PayslipLineKind::productivityBonus, QStringLiteral("Target reached"), 100000);
    productivity.base = slipMoney(4000000);
    PayslipLine bonus = slipLine(PayslipLineKind::bonus, QStringLiteral("Overtime"), 45000);
    bonus.date = QDate(2026, 11, 14);
    bonus.note = QStringLiteral("Wedding ran late");
    PayslipLine deduction = slipLine(PayslipLineKind::deduction, QStringLiteral("Advance"), -30000);
    // The list takes copies, so a line must be complete before this point.
    slip.lines = {base, commission, allowances, productivity, bonus, deduction};

    PayslipPayment first = slipPayment(QStringLiteral("pp-1"), 200000, QDateTime(QDate(2026, 12, 2), QTime(10, 15)));
    first.paidBy = QStringLiteral("Layla Haddad");
    first.reference = QStringLiteral("TRF-881");
    PayslipPayment voided = slipPayment(QStringLiteral("pp-2"), 150000, QDateTime(QDate(2026, 12, 3), QTime(9, 0)));
    voided.paidBy = QStringLiteral("Layla Haddad");
    // A voided payment stays in the list with its amount intact; this time is what marks it.
    voided.voidedAt = QDateTime(QDate(2026, 12, 3), QTime(9, 30));
    PayslipPayment cash = slipPayment(QStringLiteral("pp-3"), 100000, QDateTime(QDate(2026, 12, 5), QTime(16, 40)));
    cash.paymentMethod = Lookup{QStringLiteral("0"), QStringLiteral("Cash")};
    cash.reference = QString();
    slip.payments = {first, voided, cash};

    slip.note = QStringLiteral("Includes the November overtime.");
    slip.approvedBy = QStringLiteral("Sara Al-Qahtani");
    // Falls after the period ends and before the first payment on 2 December.
    slip.approvedAt = QDateTime(QDate(2026, 12, 1), QTime(11, 5));
    return slip;
}

} // namespace velmora::test
