#pragma once

// Staff state above the repository: the team of a venue, the one controller of every write on a
// member, and the staff page's tab, search, filter chips and paged list.

#include "features/staff/domain/staff.h"
#include "platform/state/paged_list.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// Every active member of the venue given (of the whole organization without one), in the server's
// order: every page of `ListStaff` (100 a page) with "is_active" "true" and the venue's id. Kept
// once read (not released when no view listens); read again after every operations revision (every
// staff and staff pay write bumps it). Dropped when the signed-in user or the organization changes,
// sign-out included: signed out it holds no one and asks nothing, so the next organization to sign
// in never sees the last one's team. A failure is the provider's error.
extern const FutureProviderFamily<QList<StaffMember>, std::optional<QString>> teamProvider;

// The filter the team reads with: the venue's id, active members only, nothing else.
StaffFilter teamFilter(std::optional<QString> venueId);

// Every write on a member, one at a time (a write asked for while another runs is not run and
// gives none). After each success the operations revision is bumped once, before the busy flag
// falls, so the staff list, the team and every member page reload; no other counter moves. A
// failure stays in the state for the form that shows it, until the next write or until the fields
// it names are edited.
class StaffActions final : public SubmitController {
public:
    // Creates a member (no id) or updates one, after the details rule with the clock's today.
    QCoro::Task<Outcome<StaffMember>> save(StaffDetails details, std::optional<QString> id = std::nullopt);
    // Switches the member active or inactive.
    QCoro::Task<Outcome<StaffMember>> setActive(StaffMember member, bool active);
    // Gives the member a sign-in: the new account and its one-time password.
    QCoro::Task<Outcome<AccessGranted>> grantAccess(StaffMember member, AccessInput input);
    // Changes the role and permissions of the member's account.
    QCoro::Task<Outcome<StaffAccess>> changeAccess(StaffMember member, AccessInput input);
    // Removes the member's sign-in (the member stays on the team).
    QCoro::Task<Outcome<Unit>> revokeAccess(StaffMember member);
    // A new one-time password for the member's account.
    QCoro::Task<Outcome<AccessGranted>> resetPassword(StaffMember member);
};

// Made on first use; released when no view listens (the staff page keeps it while shown).
extern const NotifierProvider<StaffActions> staffActionsProvider;

// The roles the server offers for a sign-in, in its order, or the failure that kept them. Released
// when no form listens, so every access form reads them anew.
extern const FutureProvider<QList<RolePreset>> rolePresetsProvider;

// The staff page's tabs, in their order: everyone, members who sign in, crew who do not.
enum class StaffTab { everyone, withAccess, crew };

QList<StaffTab> allStaffTabs();
// The sign-in value a tab asks for ("has_account"): none, true, false.
std::optional<bool> staffTabHasAccount(StaffTab tab);
// "StaffTab." and the value's name.
QString staffTabName(StaffTab tab);

// The staff page's query: the search unless empty, no position nor venue, the tab's sign-in value,
// inactive members when included, and "on leave" only when asked (never false).
StaffFilter staffListFilter(StaffTab tab, const QString &search, bool onLeave, bool includeInactive);

// The staff page's list: 30 members a page in the server's order, from page 1 again on a change of
// tab, search or chip and on every operations or payroll revision.
class StaffList final : public PagedList<StaffMember> {
protected:
    QCoro::Task<Result<Paged<StaffMember>>> fetch(Ref ref, PageRequest request) override;
};

// The page's state, each released when no view listens, so every visit starts from "Everyone", an
// empty search and both chips off.
extern const NotifierProvider<Choice<StaffTab>> staffTabProvider;
// Trimmed as it is stored.
extern const NotifierProvider<SearchText> staffSearchProvider;
// Only members on leave today.
extern const NotifierProvider<Choice<bool>> staffOnLeaveProvider;
// Inactive members too.
extern const NotifierProvider<Choice<bool>> staffIncludeInactiveProvider;
extern const AsyncNotifierProvider<StaffList> staffListProvider;

} // namespace velmora
