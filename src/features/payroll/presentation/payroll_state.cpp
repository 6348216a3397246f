/*
 * Holds the payroll page's selection, loads slips and totals for it, and runs the slip writes. The
 * page's choices and its address meet in one filter, which both the paged list and the totals
 * build through the same function, so the two describe the same selection. Writes go through
 * `execute` with a callback that bumps a revision; the loaders watch that revision and so load
 * again after a write. Inputs are watched before a loader first suspends, while writes only read
 * what they need at the moment of the call.
 */
#include "features/payroll/presentation/payroll_state.h"

#include "features/payroll/providers/payroll_providers.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"

namespace velmora {

namespace {

// After approval, generation, cancel or a note: every payroll view reloads.
struct PayrollChanged {
    Ref ref;
    // A template because the callback receives whatever the write produced: a `Payslip` from most
    // actions, `GeneratedPayslips` from `generate`. The value itself is ignored, since views
    // reload instead of taking it over.
    template <typename T>
    void operator()(const T &) const
    {
        ref.read(payrollRevisionProvider.notifier()).bump();
    }
};

// After a payment recorded or voided: payroll views, then expense views (a salary expense may have
// come or gone).
struct PayrollPaid {
    Ref ref;
    void operator()(const Payslip &) const
    {
        ref.read(payrollRevisionProvider.notifier()).bump();
        ref.read(expensesRevisionProvider.notifier()).bump();
    }
};

} // namespace

// These spellings are also how `payrollStatusesProvider` recognises statuses in the address, so
// changing one stops existing links that use it from selecting that status.
QString payslipStatusQueryName(PayslipStatus status)
{
    switch (status) {
    case PayslipStatus::draft: return QStringLiteral("draft");
    case PayslipStatus::approved: return QStringLiteral("approved");
    case PayslipStatus::partiallyPaid: return QStringLiteral("partiallyPaid");
    case PayslipStatus::paid: return QStringLiteral("paid");
    case PayslipStatus::cancelled: return QStringLiteral("cancelled");
    // There is no default label, so a compiler with switch warnings on can point out a newly added
    // status; `unknown` and values outside the enum reach the return below.
    case PayslipStatus::unknown: break;
    }
    return QStringLiteral("unknown");
}

const QList<PayslipStatus> &knownPayslipStatuses()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and does not depend on the initialization order of other source files.
    static const QList<PayslipStatus> statuses{PayslipStatus::draft, PayslipStatus::approved,
                                               PayslipStatus::partiallyPaid, PayslipStatus::paid,
                                               PayslipStatus::cancelled};
    return statuses;
}

// Each write hands `execute` an action that holds its inputs by value and returns its task without
// awaiting it: GCC 12 destroys twice a temporary made inside a `co_await` expression.
QCoro::Task<Outcome<Payslip>> PayrollActions::approve(Payslip payslip)
{
    const ApprovePayslip approveIt = ref().read(approvePayslipProvider);
    // This method is not a coroutine: it hands back the task of `execute`, and its own parameters
    // are gone once it has returned. Moving the slip and the use case into the lambda keeps them
    // with the action; the same holds for the other writes.
    return execute([approveIt, payslip = std::move(payslip)] { return approveIt.call(payslip); },
                   PayrollChanged{ref()});
}

QCoro::Task<Outcome<Payslip>> PayrollActions::recordPayment(Payslip payslip, PayslipPaymentInput input)
{
    const RecordPayslipPayment record = ref().read(recordPayslipPaymentProvider);
    return execute([record, payslip = std::move(payslip), input = std::move(input)] { return record.call(payslip, input); },
                   PayrollPaid{ref()});
}

QCoro::Task<Outcome<Payslip>> PayrollActions::voidPayment(Payslip payslip, PayslipPayment payment, QString reason)
{
    const VoidPayslipPayment voidIt = ref().read(voidPayslipPaymentProvider);
    return execute([voidIt, payslip = std::move(payslip), payment = std::move(payment),
                    reason = std::move(reason)] { return voidIt.call(payslip, payment, reason); },
                   PayrollPaid{ref()});
}

QCoro::Task<Outcome<Payslip>> PayrollActions::cancel(Payslip payslip, QString reason)
{
    const CancelPayslip cancelIt = ref().read(cancelPayslipProvider);
    const QString trimmed = reason.trimmed();
    // A reason of only spaces becomes `nullopt`, not an empty string, while " left early " is
    // passed on as "left early".
    std::optional<QString> given = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    return execute([cancelIt, payslip = std::move(payslip), given = std::move(given)] { return cancelIt.call(payslip, given); },
                   PayrollChanged{ref()});
}

QCoro::Task<Outcome<Payslip>> PayrollActions::updateNote(Payslip payslip, QString note)
{
    const UpdatePayslipNote update = ref().read(updatePayslipNoteProvider);
    // Unlike the reason in `cancel`, an empty note is still passed on as a string, so clearing a
    // note remains a real write.
    return execute([update, payslip = std::move(payslip), note = std::move(note)] { return update.call(payslip, note); },
                   PayrollChanged{ref()});
}

QCoro::Task<Outcome<GeneratedPayslips>> PayrollActions::generate(QDate month, std::optional<QString> venueId)
{
    const GeneratePayslips generateThem = ref().read(generatePayslipsProvider);
    return execute([generateThem, month, venueId = std::move(venueId)] { return generateThem.call(month, venueId); },
                   PayrollChanged{ref()});
}

// Depends on its arguments alone, which keeps the selection rules apart from the providers;
// `payrollFilterOf` gathers the arguments.
PayslipFilter payrollFilter(CalendarMonth month, const std::optional<QueryPeriod> &period, bool starting,
                            const QSet<PayslipStatus> &statuses, const std::optional<QString> &staffId,
                            const std::optional<QString> &venueId, const QString &search)
{
    PayslipFilter filter;
    filter.staffId = staffId;
    filter.venueId = venueId;
    filter.statuses = statuses;
    // A period replaces the month entirely: with June 2025 on the cursor and no period the range
    // is 1 to 30 June, but a period of 10 May to 5 July gives exactly those days.
    filter.from = period ? period->from : month.firstDay();
    filter.to = period ? period->to : month.lastDay();
    filter.startingInRange = period && starting;
    const QString trimmed = search.trimmed();
    // Blank text leaves `search` at its default, so typing only spaces selects the same slips as
    // an empty field.
    if (!trimmed.isEmpty())
        filter.search = trimmed;
    return filter;
}

// Has no suspension point, so every watch is in place when it returns; callers run it before their
// first `co_await`. An input added here affects both the list and the totals.
PayslipFilter payrollFilterOf(Ref &ref)
{
    const CalendarMonth month = ref.watch(payrollMonthProvider);
    const std::optional<QueryPeriod> period = ref.watch(payrollPeriodProvider);
    const QString search = ref.watch(payrollSearchProvider);
    const std::optional<QString> staffId = ref.watch(payrollMemberProvider);
    const std::optional<QString> venueId = ref.watch(financeVenueProvider);
    const QSet<PayslipStatus> statuses = ref.watch(payrollStatusesProvider);
    // Without a period the flag means nothing, so a change of it rebuilds nothing.
    const bool starting = period ? ref.watch(payrollStartingProvider) : false;
    return payrollFilter(month, period, starting, statuses, staffId, venueId, search);
}

QCoro::Task<Result<Paged<PayslipSummary>>> PayslipList::fetch(Ref ref, PageRequest request)
{
    // The filter does not contain the revision, so without this watch a write would leave the
    // loaded pages as they were.
    ref.watch(payrollRevisionProvider);
    const PayslipFilter filter = payrollFilterOf(ref);
    const ListPayslips list = ref.read(listPayslipsProvider);
    return list.call(filter, request);
}

const NotifierProvider<PayrollActions> payrollActionsProvider{{.name = "payrollActionsProvider", .autoDispose = true}};

const FutureProviderFamily<Payslip, PayslipKey> payslipProvider{
    [](Ref ref, PayslipKey key) -> QCoro::Task<Payslip> {
        ref.watch(payrollRevisionProvider);
        // Each branch watches only the use case it calls. The key is taken by value, so the
        // coroutine keeps its own copy and `key.id` is still valid after a suspension.
        if (key.mine) {
            const GetMyPayslip get = ref.watch(getMyPayslipProvider);
            Result<Payslip> payslip = co_await get.call(key.id);
            co_return valueOrRaise(std::move(payslip));
        }
        const GetPayslip get = ref.watch(getPayslipProvider);
        Result<Payslip> payslip = co_await get.call(key.id);
        co_return valueOrRaise(std::move(payslip));
    },
    {.name = "payslipProvider", .autoDispose = true}};

const NotifierProvider<MonthCursor> payrollMonthProvider{
    [] { return std::make_unique<MonthCursor>(MonthCursor::Limit::nextMonth); },
    {.name = "payrollMonthProvider", .autoDispose = true}};

const Provider<std::optional<QueryPeriod>> payrollPeriodProvider{
    [](Ref ref) { return ref.watch(pageQueryProvider).period(); },
    {.name = "payrollPeriodProvider", .autoDispose = true, .dependencies = {&pageQueryProvider}}};

const Provider<bool> payrollStartingProvider{
    [](Ref ref) { return ref.watch(pageQueryProvider).flag(QStringLiteral("starting")); },
    {.name = "payrollStartingProvider", .autoDispose = true, .dependencies = {&pageQueryProvider}}};

const QueryChoiceProvider<PayrollTab> payrollTabProvider{[](const PageQuery &) { return PayrollTab::slips; },
                                                         {.name = "payrollTabProvider"}};

const QueryChoiceProvider<QSet<PayslipStatus>> payrollStatusesProvider{
    [](const PageQuery &query) {
        // Names are matched against the known statuses only, so "unknown" in the address selects
        // nothing. The set drops the order and any duplicates.
        const QList<PayslipStatus> named = query.namedSet(knownPayslipStatuses(), &payslipStatusQueryName);
        return QSet<PayslipStatus>(named.cbegin(), named.cend());
    },
    {.name = "payrollStatusesProvider"}};

const NotifierProvider<Choice<std::optional<QString>>> payrollMemberProvider{
    [] { return std::make_unique<Choice<std::optional<QString>>>(std::nullopt); },
    {.name = "payrollMemberProvider", .autoDispose = true}};

const NotifierProvider<SearchText> payrollSearchProvider{{.name = "payrollSearchProvider", .autoDispose = true}};

const AsyncNotifierProvider<PayslipList> payslipListProvider{
    {.name = "payslipListProvider",
     .autoDispose = true,
     .dependencies = {&payrollPeriodProvider, &payrollStartingProvider, &payrollStatusesProvider}}};

const FutureProvider<PayrollTotals> payrollTotalsProvider{
    [](Ref ref) -> QCoro::Task<PayrollTotals> {
        ref.watch(payrollRevisionProvider);
        const PayslipFilter filter = payrollFilterOf(ref);
        const LoadPayslipTotals load = ref.watch(loadPayslipTotalsProvider);
        // The load takes the filter without a page request, so the totals cover the whole
        // selection, not just the slips paged in so far. The task is named first for the same
        // reason as the writes return theirs without awaiting it.
        QCoro::Task<Result<PayrollTotals>> loading = load.call(filter);
        Result<PayrollTotals> totals = co_await std::move(loading);
        co_return valueOrRaise(std::move(totals));
    },
    {.name = "payrollTotalsProvider",
     .autoDispose = true,
     .dependencies = {&payrollPeriodProvider, &payrollStartingProvider, &payrollStatusesProvider}}};

} // namespace velmora
