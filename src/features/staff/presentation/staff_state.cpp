/*
 * Holds both sides of staff data. Reads go through providers that watch revision counters, and
 * writes go through `StaffActions`, whose follow-up bumps the operations counter, so a saved
 * change reaches the team and the staff list with no direct call between them. The staff list
 * joins the tab, search and chip providers into one `StaffFilter`, and a change in one of them
 * restarts its fetch. The team outlives its views, which is why it watches the session as well.
 */
#include "features/staff/presentation/staff_state.h"

#include "features/staff/providers/staff_providers.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"

namespace velmora {

namespace {

// The step after every successful write on a member: the staff list, the team and the member's
// page reload.
struct StaffChanged {
    Ref ref;
    template <typename T>
    void operator()(const T &) const
    {
        // The staff list watches the payroll counter too, but this one bump is enough to make it
        // read again.
        ref.read(operationsRevisionProvider.notifier()).bump();
    }
};

} // namespace

StaffFilter teamFilter(std::optional<QString> venueId)
{
    StaffFilter filter;
    filter.venueId = std::move(venueId);
    filter.includeInactive = false;
    return filter;
}

const FutureProviderFamily<QList<StaffMember>, std::optional<QString>> teamProvider{
    [](Ref ref, std::optional<QString> venueId) -> QCoro::Task<QList<StaffMember>> {
        // Watched ahead of the early return, so the dependency is there on both paths; the value
        // itself is not used.
        ref.watch(operationsRevisionProvider);
        // Whoever signs in next starts from nothing: the kept list is rebuilt on every change of
        // user or organization, and holds no one while nobody is signed in.
        const bool signedIn = ref.watch(signedInUserIdProvider).has_value();
        // Both ids are watched before the test, so neither watch is skipped by the short circuit
        // of `||`. Their presence is all that is tested, yet watching the ids themselves reruns
        // this when one user or organization directly replaces another.
        const bool inOrganization = ref.watch(sessionOrganizationIdProvider).has_value();
        if (!signedIn || !inOrganization)
            co_return QList<StaffMember>();
        const ListStaff list = ref.watch(listStaffProvider);
        const StaffFilter filter = teamFilter(std::move(venueId));
        // Named first: GCC 12 mishandles a lambda made inside a co_await expression.
        PageFetch<StaffMember> fetch = [list, filter](PageRequest request) { return list.call(filter, request); };
        // The cap is 20 pages; at 100 members a page that is 20 × 100 = 2,000 members.
        Result<QList<StaffMember>> members = co_await allPages<StaffMember>(std::move(fetch), PageCap::first(20));
        co_return valueOrRaise(std::move(members));
    },
    {.name = "teamProvider"}};

// Each write hands `execute` an action that holds its inputs by value and returns its task
// without awaiting it: GCC 12 destroys twice a temporary made inside a `co_await` expression.
QCoro::Task<Outcome<StaffMember>> StaffActions::save(StaffDetails details, std::optional<QString> id)
{
    const SaveStaff saveStaff = ref().read(saveStaffProvider);
    return execute([saveStaff, details = std::move(details), id = std::move(id)] { return saveStaff.call(details, id); },
                   StaffChanged{ref()});
}

QCoro::Task<Outcome<StaffMember>> StaffActions::setActive(StaffMember member, bool active)
{
    const SetStaffActive setStaffActive = ref().read(setStaffActiveProvider);
    // The id is all this write needs, unlike the access writes below, which pass the whole member
    // on.
    return execute([setStaffActive, id = member.id, active] { return setStaffActive.call(id, active); },
                   StaffChanged{ref()});
}

QCoro::Task<Outcome<AccessGranted>> StaffActions::grantAccess(StaffMember member, AccessInput input)
{
    // The success value holds the one-time password. `StaffChanged` ignores the value it is given,
    // so the password has to be taken from the returned outcome.
    const GrantAccess grant = ref().read(grantAccessProvider);
    return execute([grant, member = std::move(member), input = std::move(input)] { return grant.call(member, input); },
                   StaffChanged{ref()});
}

QCoro::Task<Outcome<StaffAccess>> StaffActions::changeAccess(StaffMember member, AccessInput input)
{
    const ChangeAccess change = ref().read(changeAccessProvider);
    return execute([change, member = std::move(member), input = std::move(input)] { return change.call(member, input); },
                   StaffChanged{ref()});
}

QCoro::Task<Outcome<Unit>> StaffActions::revokeAccess(StaffMember member)
{
    const RevokeAccess revoke = ref().read(revokeAccessProvider);
    return execute([revoke, member = std::move(member)] { return revoke.call(member); }, StaffChanged{ref()});
}

QCoro::Task<Outcome<AccessGranted>> StaffActions::resetPassword(StaffMember member)
{
    const ResetAccessPassword reset = ref().read(resetAccessPasswordProvider);
    return execute([reset, member = std::move(member)] { return reset.call(member); }, StaffChanged{ref()});
}

const NotifierProvider<StaffActions> staffActionsProvider{{.name = "staffActionsProvider", .autoDispose = true}};

const FutureProvider<QList<RolePreset>> rolePresetsProvider{
    [](Ref ref) -> QCoro::Task<QList<RolePreset>> {
        const LoadRolePresets load = ref.watch(loadRolePresetsProvider);
        // Named before it is awaited, in keeping with the GCC 12 notes above.
        QCoro::Task<Result<QList<RolePreset>>> loading = load.call();
        Result<QList<RolePreset>> presets = co_await std::move(loading);
        co_return valueOrRaise(std::move(presets));
    },
    {.name = "rolePresetsProvider", .autoDispose = true}};

// The page hands this list to its tab control as it stands. Nothing derives it from the enum, so a
// new `StaffTab` value has to be added here as well.
QList<StaffTab> allStaffTabs()
{
    return {StaffTab::everyone, StaffTab::withAccess, StaffTab::crew};
}

// Three answers, not two: `everyone` gives no value, which puts no condition on sign-in, while
// `false` asks for crew alone. The switch has no default label, so a compiler with switch warnings
// on can point out a value added to the enum.
std::optional<bool> staffTabHasAccount(StaffTab tab)
{
    switch (tab) {
    case StaffTab::withAccess:
        return true;
    case StaffTab::crew:
        return false;
    case StaffTab::everyone:
        break;
    }
    return std::nullopt;
}

// A value outside the three named ones also ends at the "everyone" text, as the return follows the
// switch.
QString staffTabName(StaffTab tab)
{
    switch (tab) {
    case StaffTab::withAccess:
        return QStringLiteral("StaffTab.withAccess");
    case StaffTab::crew:
        return QStringLiteral("StaffTab.crew");
    case StaffTab::everyone:
        break;
    }
    return QStringLiteral("StaffTab.everyone");
}

// With the crew tab, the search "  cook " and both chips off, the filter gets `hasAccount` false,
// `search` "cook" and `includeInactive` false, and `onLeave` is not touched. A search of blanks
// trims to nothing and leaves `search` unset too.
StaffFilter staffListFilter(StaffTab tab, const QString &search, bool onLeave, bool includeInactive)
{
    StaffFilter filter;
    const QString words = search.trimmed();
    if (!words.isEmpty())
        filter.search = words;
    filter.hasAccount = staffTabHasAccount(tab);
    filter.includeInactive = includeInactive;
    // A chip that is off leaves the field at its default, so leave is no condition at all.
    if (onLeave)
        filter.onLeave = true;
    return filter;
}

QCoro::Task<Result<Paged<StaffMember>>> StaffList::fetch(Ref ref, PageRequest request)
{
    // The two counters are watched for the rerun alone. Payroll counts here because the list is
    // also meant to follow pay and time-off writes.
    ref.watch(operationsRevisionProvider);
    ref.watch(payrollRevisionProvider);
    const StaffTab tab = ref.watch(staffTabProvider);
    const QString search = ref.watch(staffSearchProvider);
    const bool onLeave = ref.watch(staffOnLeaveProvider);
    const bool includeInactive = ref.watch(staffIncludeInactiveProvider);
    // Read and not watched: the values above are what restart the list, not a replaced
    // `ListStaff`.
    const ListStaff list = ref.read(listStaffProvider);
    return list.call(staffListFilter(tab, search, onLeave, includeInactive), request);
}

// A `Choice` needs its starting value, so it is built by a function; `SearchText` below needs
// none.
const NotifierProvider<Choice<StaffTab>> staffTabProvider{
    [] { return std::make_unique<Choice<StaffTab>>(StaffTab::everyone); },
    {.name = "staffTabProvider", .autoDispose = true}};
const NotifierProvider<SearchText> staffSearchProvider{{.name = "staffSearchProvider", .autoDispose = true}};
const NotifierProvider<Choice<bool>> staffOnLeaveProvider{[] { return std::make_unique<Choice<bool>>(false); },
                                                         {.name = "staffOnLeaveProvider", .autoDispose = true}};
const NotifierProvider<Choice<bool>> staffIncludeInactiveProvider{
    [] { return std::make_unique<Choice<bool>>(false); }, {.name = "staffIncludeInactiveProvider", .autoDispose = true}};
const AsyncNotifierProvider<StaffList> staffListProvider{{.name = "staffListProvider", .autoDispose = true}};

} // namespace velmora
