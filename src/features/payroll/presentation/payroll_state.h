#pragma once

// The state of pay slips: the one write controller of every slip write (approval, payments, void,
// cancel, note) and one slip by its key. Every write bumps the payroll revision, which each slip
// watches, so the open slip and every payroll list read afresh from the server; no slip is patched
// locally.

#include "features/payroll/domain/payslip.h"
#include "platform/state/paged_list.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"
#include "shared/state/month_cursor.h"
#include "shared/state/page_query.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace velmora {

// Runs pay slip writes one at a time (a second write while one runs does nothing and gives none).
// A success bumps the payroll revision, and for a payment recorded or voided the expenses revision
// after it (the payment may make or remove a salary expense), before the busy flag falls. A failed
// write keeps its failure for the sheet or page to show.
class PayrollActions final : public SubmitController {
public:
    QCoro::Task<Outcome<Payslip>> approve(Payslip payslip);
    QCoro::Task<Outcome<Payslip>> recordPayment(Payslip payslip, PayslipPaymentInput input);
    // The reason as typed (checked and sent trimmed).
    QCoro::Task<Outcome<Payslip>> voidPayment(Payslip payslip, PayslipPayment payment, QString reason);
    // The reason as typed: trimmed, and none when nothing is left.
    QCoro::Task<Outcome<Payslip>> cancel(Payslip payslip, QString reason);
    // The note as typed (sent trimmed; empty clears it).
    QCoro::Task<Outcome<Payslip>> updateNote(Payslip payslip, QString note);
    // Makes the drafts of `month` (any day of it) for everyone, or for the members of `venueId`.
    QCoro::Task<Outcome<GeneratedPayslips>> generate(QDate month, std::optional<QString> venueId);
};

// Shared by the payroll page, the slip page and its sheets; released when no view listens.
extern const NotifierProvider<PayrollActions> payrollActionsProvider;

// Which slip to load and through which endpoints: `mine` reads one of the signed-in member's own
// slips ("/me/payslips/{id}"), else any member's ("/payslips/{id}"). The same id with another flag
// is another entry with its own load.
struct PayslipKey {
    QString id;
    bool mine = false;

    friend bool operator==(const PayslipKey &, const PayslipKey &) = default;
};

inline size_t qHash(const PayslipKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.id, key.mine);
}

// One slip: loaded when first watched and again on every bump of the payroll revision (or an
// invalidation: "Try again"); a failure is its error, not retried by itself. Released as soon as no
// view watches it, so opening the slip again reads it afresh.
extern const FutureProviderFamily<Payslip, PayslipKey> payslipProvider;

// The name of a status in a page address ("draft", "partiallyPaid", …).
QString payslipStatusQueryName(PayslipStatus status);
// The statuses a list can be narrowed to, in their order (never `unknown`).
const QList<PayslipStatus> &knownPayslipStatuses();

// The payroll page's tabs, in their order.
enum class PayrollTab { slips, report };

// The payroll page's selection from what it watches: the period when the address gives one (with
// its "starting" flag), else the month's first to last day (and never "starting"); the member, the
// finance venue, the statuses and the search text (none when blank).
PayslipFilter payrollFilter(CalendarMonth month, const std::optional<QueryPeriod> &period, bool starting,
                            const QSet<PayslipStatus> &statuses, const std::optional<QString> &staffId,
                            const std::optional<QString> &venueId, const QString &search);
// The same from the page's providers, watched through `ref` (the "starting" flag only with a period).
PayslipFilter payrollFilterOf(Ref &ref);

// The page's slips: 30 a page, from page 1 again on a change of the selection or of the payroll
// revision.
class PayslipList final : public PagedList<PayslipSummary> {
protected:
    QCoro::Task<Result<Paged<PayslipSummary>>> fetch(Ref ref, PageRequest request) override;
};

// The month shown without a period: the current month when the page opens; it goes back freely and
// forward up to the month after the current one (slips may be made ahead). The payroll month is
// this cursor with that limit.
extern const NotifierProvider<MonthCursor> payrollMonthProvider;
// The period of the page's "from" and "to" (`PageQuery::period`), or none.
extern const Provider<std::optional<QueryPeriod>> payrollPeriodProvider;
// The page's "starting" flag: only slips whose period starts within the period.
extern const Provider<bool> payrollStartingProvider;
// Starts on the slips whatever the address says.
extern const QueryChoiceProvider<PayrollTab> payrollTabProvider;
// The known statuses the address's "status" names (never `unknown`); empty for every status.
extern const QueryChoiceProvider<QSet<PayslipStatus>> payrollStatusesProvider;
// The member chosen, or none for everyone.
extern const NotifierProvider<Choice<std::optional<QString>>> payrollMemberProvider;
extern const NotifierProvider<SearchText> payrollSearchProvider;
extern const AsyncNotifierProvider<PayslipList> payslipListProvider;
// The totals of the page's selection; a failure is the provider's error.
extern const FutureProvider<PayrollTotals> payrollTotalsProvider;

} // namespace velmora
