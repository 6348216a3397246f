#pragma once

// The wire form of pay slips, as the backend answers them. Amounts stay numbers (major units)
// until the mapper knows the organization's currency; instants are held as sent (UTC).

#include "features/payroll/domain/payroll_report.h"
#include "features/payroll/domain/payslip.h"
#include "network/wire_enum.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// "PayslipStatus": draft 0 … cancelled 4; any other number reads as `unknown`.
const WireEnum<PayslipStatus> &payslipStatusWire();
// "PayslipAction": edit 0 … voidPayment 4; no fallback (unknown entries are skipped).
const WireEnum<PayslipAction> &payslipActionWire();
// "PayslipLineKind": base 0 … deduction 5; any other number reads as `unknown`.
const WireEnum<PayslipLineKind> &payslipLineKindWire();

// A slip object as lists carry it. Every key read strictly: a missing required key or a value of
// the wrong type throws a ContractException naming the key.
struct PayslipSummaryModel {
    QString id;
    QString number;
    QString staffId;
    QString staffName;
    Lookup position;
    std::optional<QString> venueId;
    std::optional<QString> venueName;
    QDate periodStart;
    QDate periodEnd;
    PayslipStatus status = PayslipStatus::unknown;
    std::optional<QString> statusName;
    bool isLive = false;
    double gross = 0;
    double deductions = 0;
    double net = 0;
    double paid = 0;
    double outstanding = 0;
    std::optional<QDateTime> lastPaidAt;
    std::optional<QString> lastPaidByName;
    // Read (it is required) but not kept in the record.
    QDateTime createdAt;

    static PayslipSummaryModel fromJson(const QJsonObject &json);
};

// An element of "lines".
struct PayslipLineModel {
    PayslipLineKind kind = PayslipLineKind::unknown;
    QString label;
    std::optional<double> quantity;
    std::optional<double> rate;
    std::optional<double> base;
    // A plain percent number.
    std::optional<double> ratePct;
    double amount = 0;
    std::optional<QDate> date;
    std::optional<QString> referenceId;
    std::optional<QString> note;

    static PayslipLineModel fromJson(const QJsonObject &json);
};

// An element of "payments".
struct PayslipPaymentModel {
    QString id;
    double amount = 0;
    Lookup paymentMethod;
    QDateTime paidAt;
    std::optional<QString> paidByName;
    std::optional<QString> paidTo;
    std::optional<QString> reference;
    std::optional<QString> note;
    std::optional<QString> expenseId;
    QDateTime recordedAt;
    std::optional<QDateTime> voidedAt;
    std::optional<QString> voidedByName;
    std::optional<QString> voidReason;
    QList<MediaItem> receipts;

    static PayslipPaymentModel fromJson(const QJsonObject &json);
};

// The object under "payslip": the summary's keys and the whole slip's.
struct PayslipModel {
    PayslipSummaryModel summary;
    // Only a known position: absent, null or any other position is none (never `unknown`). Read
    // apart from the pay records' reader, which keeps an unknown type.
    std::optional<PayType> payType;
    QList<PayslipLineModel> lines;
    std::optional<QString> note;
    QList<PayslipPaymentModel> payments;
    QList<PayslipAction> allowedActions;
    std::optional<QString> createdByName;
    std::optional<QString> approvedByName;
    std::optional<QDateTime> approvedAt;
    std::optional<QString> cancelledByName;
    std::optional<QDateTime> cancelledAt;
    std::optional<QString> cancelReason;

    static PayslipModel fromJson(const QJsonObject &json);
};

// The "summary" of a pay slip list: five amounts in major units, all required, and the number of
// slips from "slips" (a count or null), else from "count" (then required).
struct PayrollTotalsModel {
    double gross = 0;
    double deductions = 0;
    double net = 0;
    double paid = 0;
    double outstanding = 0;
    int slips = 0;

    static PayrollTotalsModel fromJson(const QJsonObject &json);
};

// The wire position of a skip reason: noPay 0, hasPayslip 1; any other reads as `unknown`.
PayslipSkipReason payslipSkipReasonOf(qint64 position);

// The answer of a generation: "payslips" (summaries) and "skipped" (each with text "staff_id" and
// "staff_name" and a "reason" object with a numeric "id"; its "name" is read, text or null, only
// for an id this client does not know). Either list may be missing or null (none).
struct GeneratedPayslipsModel {
    QList<PayslipSummaryModel> payslips;
    QList<SkippedPayslipMember> skipped;

    static GeneratedPayslipsModel fromJson(const QJsonObject &json);
};

// The object under "report" of a payroll report: "date_from" and "date_to" (real days), the
// "summary" totals, and the lists "months" (each "month" as text YYYY-MM), "venues" (each
// "venue_id" and "venue_name" text or null) and "positions" (each "position" a lookup), each entry
// carrying its totals in the same object. A list may be missing or null (none); a month that is not
// YYYY-MM fails with "Expected a month as YYYY-MM, got "…".".
struct PayrollReportModel {
    struct Month {
        QDate month;
        PayrollTotalsModel totals;
    };
    struct Venue {
        PayrollTotalsModel totals;
        std::optional<QString> venueId;
        std::optional<QString> venueName;
    };
    struct Position {
        Lookup position;
        PayrollTotalsModel totals;
    };

    QDate from;
    QDate to;
    PayrollTotalsModel summary;
    QList<Month> months;
    QList<Venue> venues;
    QList<Position> positions;

    static PayrollReportModel fromJson(const QJsonObject &json);
};

} // namespace velmora
