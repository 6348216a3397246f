#pragma once

// Pay slips of the demo server: one staff member's pay for one month, worked out like a server
// from the demo team's data. The lines come from the pay record in effect at the month's end
// (staff_compensation): the monthly rate, or the daily, hourly or per-event rate times the days
// and hours of the member's weekly schedule (days on leave left out) and crew calls, or the crew
// calls themselves; commission on the money collected in the month on the bookings of the
// member's venues, and the productivity bonus when that money reaches the target; the
// allowances; the month's bonuses and deductions; unpaid leave taken off a monthly salary. Days
// and hours count only what has come by today. A draft is worked out again on every read;
// approval fixes its lines and net, charges the net to the slip in the `DemoLedger` and ties the
// bonuses and deductions to it. Payments are ledger payments against the slip (never beyond what
// is still to pay), so partly paid and paid are read from the ledger; voiding one steps the status
// back. A payment recorded as an expense makes a salary expense (reason Salaries, with the slip's
// id), which voiding the payment removes. Cancelling frees the bonuses and deductions again.
//
// What the server allows on a slip follows its status (the member needs the payroll permission):
// draft {edit, approve, cancel}, approved {edit, recordPayment, cancel}, partly paid
// {recordPayment, voidPayment}, paid {voidPayment}, cancelled nothing.
//
// The demo organization's slips of the last four months are made on first use, in every status.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_http.h"
#include "demo_backend/demo_ledger.h"
#include "demo_backend/demo_store.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <variant>

namespace velmora::demo {

class PayrollRules {
public:
    // As the wire numbers them.
    enum Status { draft = 0, approved, partiallyPaid, paid, cancelled };
    enum Action { edit = 0, approve, cancel, recordPayment, voidPayment };
    enum LineKind { baseKind = 0, commissionKind, allowancesKind, productivityKind, bonusKind, deductionKind };

    explicit PayrollRules(DemoBackend &backend) : m_backend(backend) {}

    // GET /payslips/{id}.
    DemoReply one(const DemoRequest &request);
    // GET /me/payslips/{id}: only a slip of the team member the sign-in is linked to.
    DemoReply mine(const DemoRequest &request);
    DemoReply approveSlip(const DemoRequest &request);
    DemoReply recordPaymentOf(const DemoRequest &request);
    DemoReply voidPaymentOf(const DemoRequest &request);
    DemoReply cancelSlip(const DemoRequest &request);
    // PATCH /payslips/{id}: {"note"} ("" clears it).
    DemoReply update(const DemoRequest &request);
    // GET /payslips: the slips of "staff_id", "venue_id" (the slip's venue), "status" (wire
    // positions, comma-separated), the days "date_from" to "date_to" (a slip whose period meets
    // them, or with "starts_in_range" true one whose period starts within them) and "search" (the
    // member's name or the slip's number); the latest period first, of one period by number; paged,
    // with the "summary" of the whole selection, cancelled slips left out of its money and count.
    DemoReply list(const DemoRequest &request);
    // GET /me/payslips: the same over the slips of the team member the sign-in is linked to.
    DemoReply mineList(const DemoRequest &request);
    // POST /payslips/generate {"month": "YYYY-MM", "venue_id"?}: a draft for every active member
    // (of that venue) with pay in effect in the month and no slip for it that is not cancelled; the
    // others are skipped, with reason 0 (no pay) or 1 (has a pay slip). Inactive members are passed
    // over without a word.
    DemoReply generate(const DemoRequest &request);
    // GET /reports/payroll ("date_from" and "date_to" required, at most 365 days apart; "venue_id"
    // the slips' venue): what the slips starting within the days add up to, cancelled ones left
    // out as in the list's summary; every month of the range in order, and the venues (a slip of
    // no venue under a null one) and job positions with the largest net first.
    DemoReply report(const DemoRequest &request);

    // Makes a draft slip of `staffId` for the month of `monthStart` (stored; its lines worked out
    // on every read). The seed and tests use it; none for an unknown member.
    std::optional<QJsonObject> makeDraft(const QString &staffId, QDate monthStart, const DemoRequest &request);
    // The lines of a member's pay for the days `first` to `last` (both included), as a draft shows
    // them, with the pay type the pay record in effect names (null without one).
    struct Worked {
        QJsonArray lines;
        QJsonValue payType;
    };
    Worked work(const QString &staffId, QDate first, QDate last, const DemoRequest &request);

    // Seeds four months of slips in the seed organization, once (run with the bookings' seed).
    void ensureSeeded(const DemoRequest &request);

private:
    DemoStore &store() { return m_backend.store(); }
    DemoRecords slips(const DemoRequest &request);
    QTimeZone zoneOf(const DemoRequest &request);
    int decimalsOf(const DemoRequest &request);
    QDate todayOf(const DemoRequest &request);
    // The staff id of the team member the sign-in is linked to; empty when none.
    QString ownStaffId(const DemoRequest &request);
    // The list answer over the slips `ownOnly` (a staff id) narrows, or all of them.
    DemoReply listed(const DemoRequest &request, const std::optional<QString> &ownOnly);

    // The stored status with partly paid and paid read from the ledger.
    int statusOf(const QJsonObject &slip, const DemoLedger::Totals &money) const;
    QJsonArray actionsOf(int status, const DemoRequest &request) const;
    // The slip as the server answers it, in the request's language.
    QJsonObject answer(const QJsonObject &slip, const DemoRequest &request);
    DemoReply answered(const QJsonObject &slip, const DemoRequest &request);
    // Why the member may not take `action` on the slip now; none when they may.
    std::optional<DemoReply> refusal(const QJsonObject &slip, Action action, const DemoRequest &request);
    // The slip of the path (the demo's seeded first) when the member may take `action` on it now
    // (any when none); else the reply that refuses.
    std::variant<QJsonObject, DemoReply> slipFor(const DemoRequest &request, std::optional<Action> action);
    // Fixes a draft: its lines and net stored, the net charged, its adjustments tied to it.
    void approveStored(QJsonObject &slip, const QDateTime &at, const QString &memberId, const DemoRequest &request);
    // Records a payment; the refusal (422) when the rules refuse it.
    std::optional<DemoReply> pay(const QJsonObject &slip, const QJsonObject &body, const QString &memberId,
                                 const DemoRequest &request);
    // Ties (or with an empty slip, frees) the bonuses and deductions a slip's lines name.
    void tieAdjustments(const QJsonObject &slip, const QJsonArray &lines, bool tie, const DemoRequest &request);

    // What a slip's work reads of every event and every payment, by member and by venue, kept
    // while the store does not change (and the organization's zone stays): each member's crew
    // calls, and each venue's payments less refunds by day with their running sum, so that a list
    // of slips does not read every event and every ledger entry once a slip.
    struct WorkIndex {
        quint64 changeCount = ~quint64(0);
        QByteArray zone;
        QHash<QString, QList<QDateTime>> callsByStaff;
        struct Paid {
            QList<QDate> days;
            QList<qint64> runningSums; // paid up to and including that entry
        };
        QHash<QString, Paid> paidByVenue;
    };
    const WorkIndex &workIndexOf(const DemoRequest &request);

    DemoBackend &m_backend;
    // While the slips are seeded the index stays as made: seeding writes slips, their ledger
    // entries, adjustments and expenses, none of which it reads (it reads events and the
    // bookings' payments), but each write moves the store's change count.
    bool m_indexHeld = false;
    QHash<QString, WorkIndex> m_workIndexes; // by organization
};

} // namespace velmora::demo
