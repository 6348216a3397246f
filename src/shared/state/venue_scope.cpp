/*
 * Derives the venue state shared by the pages from the session, the stored preference and the
 * venue list. The session gives an organization id; that id and the carried list decide whether
 * the options need a request; the options and the selected id together give the selected venue,
 * whose id the lists then filter by. Each step watches the one before it, so a change travels down
 * the chain without any caller pushing it. The finance venue stands apart and depends only on the
 * signed-in user.
 */
#include "shared/state/venue_scope.h"

#include "shared/state/revision.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/venues/providers/venue_providers.h"
#include "kit/di/kit_providers.h"

#include <memory>

namespace velmora {

const Provider<std::optional<QString>> sessionOrganizationIdProvider{
    [](Ref ref) -> std::optional<QString> {
        const std::optional<AuthSession> session = ref.watch(sessionProvider);
        if (!session || !session->organization)
            return std::nullopt;
        // Narrowing the session to this id lets watchers depend on the organization alone rather
        // than on the whole session.
        return session->organization->id;
    },
    {.name = "sessionOrganizationIdProvider"}};

const Provider<std::optional<QString>> signedInUserIdProvider{
    [](Ref ref) -> std::optional<QString> {
        const std::optional<AuthSession> session = ref.watch(sessionProvider);
        if (!session)
            return std::nullopt;
        return session->user.id;
    },
    {.name = "signedInUserIdProvider"}};

void keepForThisSession(Ref &ref)
{
    // Both ids are checked before keepAlive is taken, so a build that fails for want of a session
    // leaves nothing kept.
    const bool signedIn = ref.watch(signedInUserIdProvider).has_value();
    const bool inOrganization = ref.watch(sessionOrganizationIdProvider).has_value();
    if (!signedIn || !inOrganization)
        UnknownFailure::make(QStringLiteral("NOT_SIGNED_IN"))->raise();
    // One handle is shared by three callbacks: disposal, a change of user and a change of
    // organization. Whichever comes first releases it, and a later one may call release again on
    // the same handle.
    auto kept = std::make_shared<KeepAlive>(ref.keepAlive());
    ref.onDispose([kept] { kept->release(); });
    ref.listen(signedInUserIdProvider, [kept](const std::optional<QString> &) { kept->release(); });
    ref.listen(sessionOrganizationIdProvider, [kept](const std::optional<QString> &) { kept->release(); });
}

// ---------------------------------------------------------------------------------------------

std::optional<QList<VenueSummary>> CarriedVenues::build(Ref ref)
{
    // The watched values are not used. The watches only make build run again, and returning
    // nothing is what drops the carried list.
    ref.watch(sessionOrganizationIdProvider);
    ref.watch(venuesRevisionProvider);
    return std::nullopt;
}

void CarriedVenues::set(QList<VenueSummary> venues)
{
    setState(std::move(venues));
}

const NotifierProvider<CarriedVenues> carriedVenuesProvider{{.name = "carriedVenuesProvider"}};

const FutureProvider<QList<VenueSummary>> venueOptionsProvider{
    [](Ref ref) -> QCoro::Task<QList<VenueSummary>> {
        if (!ref.watch(sessionOrganizationIdProvider))
            co_return QList<VenueSummary>();
        // Read only after the organization check, so a carried list is never handed out without an
        // organization. ListVenues is reached only when nothing is carried; a carried but empty
        // list still counts as an answer and is returned as it is.
        const std::optional<QList<VenueSummary>> carried = ref.watch(carriedVenuesProvider);
        if (carried)
            co_return QList<VenueSummary>(*carried);
        const ListVenues list = ref.watch(listVenuesProvider);
        // Named first: GCC 12 mishandles a lambda made inside a co_await expression.
        PageFetch<VenueSummary> fetch = [list](PageRequest request) { return list.call(request); };
        Result<QList<VenueSummary>> venues = co_await allPages<VenueSummary>(std::move(fetch), PageCap::first(venueOptionsMaxPages));
        co_return valueOrRaise(std::move(venues));
    },
    {.name = "venueOptionsProvider"}};

// ---------------------------------------------------------------------------------------------

QString selectedVenueStorageKey()
{
    return QStringLiteral("velmora_events.selected_venue");
}

std::optional<QString> SelectedVenueController::build(Ref ref)
{
    // Read rather than watched, so the write in select does not run build again. An empty stored
    // text counts as no choice.
    std::optional<QString> stored = ref.read(preferencesProvider)->string(selectedVenueStorageKey());
    if (stored && stored->isEmpty())
        return std::nullopt;
    return stored;
}

void SelectedVenueController::select(const QString &venueId)
{
    // The Ref is taken before the state changes, and the write below uses that same one.
    const Ref current = ref();
    setState(venueId);
    current.read(preferencesProvider)->setValue(selectedVenueStorageKey(), venueId);
}

const NotifierProvider<SelectedVenueController> selectedVenueIdProvider{{.name = "selectedVenueIdProvider"}};

std::optional<VenueSummary> chooseVenue(const QList<VenueSummary> &venues, const std::optional<QString> &selectedId)
{
    // With venues A and B, a selected B gives B, while a selected C, which is not in the list,
    // falls through to A.
    if (selectedId) {
        for (const VenueSummary &venue : venues) {
            if (venue.id == *selectedId)
                return venue;
        }
    }
    if (venues.isEmpty())
        return std::nullopt;
    return venues.first();
}

AsyncValue<std::optional<VenueSummary>> selectedVenueAmong(const AsyncValue<QList<VenueSummary>> &options,
                                                           const std::optional<QString> &selectedId)
{
    using Selected = AsyncValue<std::optional<VenueSummary>>;
    // Filled whenever the options hold a list, even during a reload or after a failure. With A and
    // B loaded and B selected, a reload gives loading that still carries B; a first load gives
    // plain loading.
    std::optional<Selected> chosen;
    if (options.hasValue())
        chosen = Selected::data(chooseVenue(options.value(), selectedId));
    // Tested before the error, so a retry after a failure reads as loading.
    if (options.isLoading())
        return chosen ? Selected::loading().withPreviousValue(*chosen) : Selected::loading();
    if (options.hasError())
        return chosen ? Selected::error(options.error()).withPreviousValue(*chosen) : Selected::error(options.error());
    // Reached only when the options are neither loading nor failed, which leaves a value, so
    // chosen is set here.
    return *chosen;
}

const Provider<AsyncValue<std::optional<VenueSummary>>> selectedVenueProvider{
    [](Ref ref) {
        const AsyncValue<QList<VenueSummary>> options = ref.watch(venueOptionsProvider);
        return selectedVenueAmong(options, ref.watch(selectedVenueIdProvider));
    },
    {.name = "selectedVenueProvider"}};

const Provider<std::optional<QString>> shownVenueIdProvider{
    [](Ref ref) -> std::optional<QString> {
        const AsyncValue<std::optional<VenueSummary>> selected = ref.watch(selectedVenueProvider);
        // Two levels of absence: a null pointer means no value yet, and an empty optional means
        // the options loaded without a venue. Both give no id.
        const std::optional<VenueSummary> *venue = selected.valueOrNull();
        if (!venue || !*venue)
            return std::nullopt;
        return (*venue)->id;
    },
    {.name = "shownVenueIdProvider"}};

// ---------------------------------------------------------------------------------------------

std::optional<QString> FinanceVenue::build(Ref ref)
{
    // Watched only so that a change of user runs build again and clears the choice.
    ref.watch(signedInUserIdProvider);
    return std::nullopt;
}

const NotifierProvider<FinanceVenue> financeVenueProvider{{.name = "financeVenueProvider"}};

QString selectedVenueLabel(const AsyncValue<std::optional<VenueSummary>> &selected, const QString &shown)
{
    // The value is tested first, so a reload or failure that still carries a venue keeps showing
    // its name. The shown text is used only when there is neither a value nor an error.
    if (selected.hasValue())
        return selected.value() ? selected.value()->name : QString();
    if (selected.hasError())
        return QString();
    return shown;
}

} // namespace velmora
