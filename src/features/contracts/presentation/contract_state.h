#pragma once

// The page state of contracts: the tab and the search of the contracts page, its paged list, one
// contract by id, and the one write controller. Every successful write bumps the bookings
// revision, which the list and every contract watch, so every contract and booking view reloads.

#include "features/contracts/domain/contract.h"
#include "platform/state/paged_list.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

#include <QList>
#include <QSet>
#include <QString>

namespace velmora {

// The tabs of the contracts page, in order.
enum class ContractTab { all, drafts, sent, signed_, voided };

// The statuses a tab lists: none (every status) for `all`, else the one status of its name.
QSet<ContractStatus> contractTabStatuses(ContractTab tab);
QList<ContractTab> contractTabs();

// The contracts of the selected tab and search, 30 a page; rebuilt from page 1 when the tab, the
// search or the bookings revision changes.
class ContractList final : public PagedList<ContractSummary> {
protected:
    QCoro::Task<Result<Paged<ContractSummary>>> fetch(Ref ref, PageRequest request) override;
};

// Every write of contracts, one at a time; after a successful write the bookings revision is
// bumped before the busy flag falls. A failed write keeps its failure for the sheet to show.
class ContractActions final : public SubmitController {
public:
    // The terms exactly as typed.
    QCoro::Task<Outcome<Contract>> updateTerms(Contract contract, QString terms);
    QCoro::Task<Outcome<Contract>> send(Contract contract);
    // The signer's name as typed (sent trimmed) and the day of signing.
    QCoro::Task<Outcome<Contract>> sign(Contract contract, QString signedBy, QDate signedOn);
    // The reason as typed (sent trimmed).
    QCoro::Task<Outcome<Contract>> voidContract(Contract contract, QString reason);

    // A sheet opened: the failure of an earlier write must not show as this sheet's banner.
    void formOpened();
};

extern const NotifierProvider<Choice<ContractTab>> contractTabProvider;
// The search text of the contracts page, trimmed.
extern const NotifierProvider<SearchText> contractSearchProvider;
extern const AsyncNotifierProvider<ContractList> contractListProvider;
// One contract by id: kept once read for as long as the member and organization that read it
// stay signed in, read again on every bump of the bookings revision; dropped when either
// changes (sign-out included), so nothing read in one session is shown in the next, and nobody
// signed in asks nothing.
extern const FutureProviderFamily<Contract, QString> contractProvider;
extern const NotifierProvider<ContractActions> contractActionsProvider;

} // namespace velmora
