/*
 * Derives the finance filter's spaces through a chain of providers. `financeSpacesVenueProvider`
 * settles on a venue, `financeSpacesProvider` takes that venue's list from the
 * `venueSpacesProvider` family, and `financeSpaceProvider` holds the choice. The list and the
 * choice both watch the settled venue, so a change of it loads other spaces and clears the chosen
 * one. `chooseFinanceSpace` sets venue and space in the order that this reset demands.
 */
#include "shared/state/finance_space.h"

#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"
#include "features/halls/providers/hall_providers.h"

namespace velmora {

QList<FinanceSpace> financeSpacesOf(const QList<Hall> &halls, const QList<CombinedSpace> &combined)
{
    QList<FinanceSpace> spaces;
    for (const Hall &hall : halls) {
        if (hall.details.isActive)
            spaces.append({hall.id, hall.details.name, SpaceKind::hall});
    }
    for (const CombinedSpace &space : combined) {
        if (space.details.isActive)
            spaces.append({space.id, space.details.name, SpaceKind::combined});
    }
    return spaces;
}

const FutureProviderFamily<QList<FinanceSpace>, QString> venueSpacesProvider{
    [](Ref ref, QString venueId) -> QCoro::Task<QList<FinanceSpace>> {
        // The value is not used; the watch is there so that a bump of the revision loads both
        // lists again.
        ref.watch(venuesRevisionProvider);
        const ListHalls listHalls = ref.watch(listHallsProvider);
        const ListCombinedSpaces listCombined = ref.watch(listCombinedSpacesProvider);
        Result<QList<Hall>> halls = co_await listHalls.call(venueId);
        // Unwrapped before the second request, so a failure to list the halls ends the load here
        // and the combined spaces are not asked for.
        const QList<Hall> hallList = valueOrRaise(std::move(halls));
        Result<QList<CombinedSpace>> combined = co_await listCombined.call(venueId);
        co_return financeSpacesOf(hallList, valueOrRaise(std::move(combined)));
    },
    {.name = "venueSpacesProvider"}};

std::optional<QString> financeSpacesVenueOf(const std::optional<QString> &financeVenue,
                                            const QList<VenueSummary> *options)
{
    // A chosen venue wins without a look at the options, so it holds even while they are null.
    // With no choice, options of just "v1" give "v1", and "v1" with "v2" give none.
    if (financeVenue)
        return financeVenue;
    if (options && options->size() == 1)
        return options->first().id;
    return std::nullopt;
}

const Provider<std::optional<QString>> financeSpacesVenueProvider{
    [](Ref ref) {
        const std::optional<QString> chosen = ref.watch(financeVenueProvider);
        // The options shown before count while they reload, so the filter does not flicker.
        const AsyncValue<QList<VenueSummary>> options = ref.watch(venueOptionsProvider);
        return financeSpacesVenueOf(chosen, options.valueOrNull());
    },
    {.name = "financeSpacesVenueProvider"}};

const FutureProvider<QList<FinanceSpace>> financeSpacesProvider{
    [](Ref ref) -> QCoro::Task<QList<FinanceSpace>> {
        const std::optional<QString> venue = ref.watch(financeSpacesVenueProvider);
        if (!venue)
            co_return QList<FinanceSpace>();
        // Named first: GCC 12 destroys a temporary made inside a co_await expression twice.
        const auto member = venueSpacesProvider(*venue);
        SharedFuture<QList<FinanceSpace>> spaces = ref.watch(member.future());
        QList<FinanceSpace> value = co_await spaces;
        co_return value;
    },
    {.name = "financeSpacesProvider", .autoDispose = true}};

std::optional<QString> FinanceSpaceController::build(Ref ref)
{
    // Neither watched value is read. A change of either runs `build` again, and its empty result
    // is what drops the chosen space.
    ref.watch(signedInUserIdProvider);
    ref.watch(financeSpacesVenueProvider);
    return std::nullopt;
}

const NotifierProvider<FinanceSpaceController> financeSpaceProvider{{.name = "financeSpaceProvider"}};

void chooseFinanceSpace(ProviderContainer &container, const std::optional<QString> &venueId, const QString &spaceId)
{
    // Without a venue id the venue filter stays as it is and only the space changes.
    if (venueId) {
        container.read(financeVenueProvider.notifier()).select(venueId);
        // Brings the space up to date with the new venue now (its reset), not at a later read.
        container.read(financeSpaceProvider);
    }
    container.read(financeSpaceProvider.notifier()).select(spaceId);
}

} // namespace velmora
