/*
 * Holds the state behind the contract views and runs the contract writes. Tab and search feed the
 * list's fetch, which turns them into a filter; a single contract is read by its id. Writes go
 * through one controller, and a successful one bumps the bookings revision. The list and the
 * single contract both watch that revision, so they load again without the writer knowing about
 * them.
 */
#include "features/contracts/presentation/contract_state.h"

#include "features/contracts/providers/contract_providers.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"

namespace velmora {

QSet<ContractStatus> contractTabStatuses(ContractTab tab)
{
    switch (tab) {
    case ContractTab::drafts: return {ContractStatus::draft};
    case ContractTab::sent: return {ContractStatus::sent};
    case ContractTab::signed_: return {ContractStatus::signed_};
    case ContractTab::voided: return {ContractStatus::voided};
    // Leaves the switch for the empty set, which means no status filter rather than no contracts.
    // Having no default lets GCC and Clang warn when a tab is added without a case.
    case ContractTab::all: break;
    }
    return {};
}

QList<ContractTab> contractTabs()
{
    return {ContractTab::all, ContractTab::drafts, ContractTab::sent, ContractTab::signed_, ContractTab::voided};
}

QCoro::Task<Result<Paged<ContractSummary>>> ContractList::fetch(Ref ref, PageRequest request)
{
    // Watched only for the dependency: the value is not used, but a bump makes the list load
    // again.
    ref.watch(bookingsRevisionProvider);
    const QString search = ref.watch(contractSearchProvider);
    const ContractTab tab = ref.watch(contractTabProvider);
    const ListContracts list = ref.read(listContractsProvider);
    ContractFilter filter;
    filter.statuses = contractTabStatuses(tab);
    // With no search text the filter's search stays unset instead of holding an empty string.
    if (!search.isEmpty())
        filter.search = search;
    return list.call(std::move(filter), request);
}

namespace {

// The step after every successful write: every contract and booking view reloads.
struct BumpContractBookings {
    Ref ref;
    void operator()(const Contract &) const { ref.read(bookingsRevisionProvider.notifier()).bump(); }
};

} // namespace

// Each write hands `execute` an action that holds its inputs by value and returns its task without
// awaiting it (GCC 12 destroys twice a temporary made inside a `co_await` expression).
QCoro::Task<Outcome<Contract>> ContractActions::updateTerms(Contract contract, QString terms)
{
    const UpdateContractTerms update = ref().read(updateContractTermsProvider);
    // Only the id and the typed terms reach the use case; the contract's other fields are not
    // sent.
    return execute([update, id = contract.id, terms = std::move(terms)] { return update.call(id, terms); },
                   BumpContractBookings{ref()});
}

QCoro::Task<Outcome<Contract>> ContractActions::send(Contract contract)
{
    const SendContract sendContract = ref().read(sendContractProvider);
    return execute([sendContract, id = contract.id] { return sendContract.call(id); }, BumpContractBookings{ref()});
}

QCoro::Task<Outcome<Contract>> ContractActions::sign(Contract contract, QString signedBy, QDate signedOn)
{
    const SignContract signContract = ref().read(signContractProvider);
    return execute([signContract, id = contract.id, signedBy = std::move(signedBy),
                    signedOn] { return signContract.call(id, signedBy, signedOn); },
                   BumpContractBookings{ref()});
}

QCoro::Task<Outcome<Contract>> ContractActions::voidContract(Contract contract, QString reason)
{
    const VoidContract voidIt = ref().read(voidContractProvider);
    return execute([voidIt, id = contract.id, reason = std::move(reason)] { return voidIt.call(id, reason); },
                   BumpContractBookings{ref()});
}

void ContractActions::formOpened()
{
    const SubmitState current = state();
    // Only the failure is cleared. The busy flag is carried over, so opening a sheet during a
    // running write does not make the controller look idle.
    if (current.failure)
        setState({current.busy, nullptr});
}

const NotifierProvider<Choice<ContractTab>> contractTabProvider{
    [] { return std::make_unique<Choice<ContractTab>>(ContractTab::all); },
    {.name = "contractTabProvider", .autoDispose = true}};

const NotifierProvider<SearchText> contractSearchProvider{{.name = "contractSearchProvider", .autoDispose = true}};

const AsyncNotifierProvider<ContractList> contractListProvider{{.name = "contractListProvider", .autoDispose = true}};

// The lambda captures nothing and takes its arguments by value, so the coroutine itself holds what
// it needs across the wait.
const FutureProviderFamily<Contract, QString> contractProvider{
    [](Ref ref, QString id) -> QCoro::Task<Contract> {
        ref.watch(bookingsRevisionProvider);
        // A contract of one session is never shown in the next.
        keepForThisSession(ref);
        const GetContract get = ref.watch(getContractProvider);
        Result<Contract> contract = co_await get.call(id);
        // The task yields a plain contract, so a failed result leaves here as a raised error, not
        // as a value.
        co_return valueOrRaise(std::move(contract));
    },
    {.name = "contractProvider", .autoDispose = true}};

const NotifierProvider<ContractActions> contractActionsProvider{
    {.name = "contractActionsProvider", .autoDispose = true}};

} // namespace velmora
