#include "features/resources/presentation/resource_state.h"

#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"
#include "features/resources/presentation/resource_providers.h"

namespace velmora {

namespace {

// The step after every successful write: the resource views reload.
struct BumpOperationsAfterResourceWrite {
    Ref ref;
    template <typename T>
    void operator()(const T &) const
    {
        ref.read(operationsRevisionProvider.notifier()).bump();
    }
};

} // namespace

// Each write hands `run`/`execute` an action that holds its inputs by value and returns its task
// without awaiting it: GCC 12 destroys twice a temporary made inside a `co_await` expression.
QCoro::Task<Outcome<ResourceDetails>> ResourceActions::startMaintenance(Resource resource, MaintenanceInput input)
{
    const StartMaintenance start = ref().read(startMaintenanceProvider);
    return execute([start, resource = std::move(resource), input = std::move(input)] { return start(resource, input); },
               BumpOperationsAfterResourceWrite{ref()});
}

QCoro::Task<Outcome<ResourceDetails>> ResourceActions::endMaintenance(Resource resource,
                                                                                     MaintenanceRecord record)
{
    const EndMaintenance end = ref().read(endMaintenanceProvider);
    return execute([end, id = resource.id, recordId = record.id] { return end(id, recordId); },
                   BumpOperationsAfterResourceWrite{ref()});
}

void ResourceActions::formOpened()
{
    const SubmitState current = state();
    if (current.failure)
        setState({current.busy, nullptr});
}

namespace {

// The venue the list is for: none while the venues are still loading for the first time (outer),
// else the selected venue's id, kept while the venues reload or after they failed, and none
// without a venue (inner: every resource of the organization).
std::optional<std::optional<QString>> resourceVenueChoice(const AsyncValue<std::optional<VenueSummary>> &selected)
{
    if (!selected.hasValue() && !selected.hasError())
        return std::nullopt;
    const std::optional<VenueSummary> *venue = selected.valueOrNull();
    if (!venue || !*venue)
        return std::optional<QString>();
    return std::optional<QString>((*venue)->id);
}

} // namespace

const FutureProvider<QList<Resource>> resourcesProvider{
    [](Ref ref) -> QCoro::Task<QList<Resource>> {
        ref.watch(operationsRevisionProvider);
        ref.watch(bookingsRevisionProvider);
        std::optional<std::optional<QString>> choice = ref.watch(selectedVenueProvider.select(&resourceVenueChoice));
        if (!choice) {
            // No list for "every venue" while the first venue is not known yet: wait for the
            // venues (their arrival changes the choice and makes this list again).
            SharedFuture<QList<VenueSummary>> venues = ref.watch(venueOptionsProvider.future());
            try {
                co_await venues;
            } catch (...) {
            }
            if (!ref.mounted())
                co_return QList<Resource>();
            choice = resourceVenueChoice(ref.read(selectedVenueProvider)).value_or(std::nullopt);
        }
        const std::optional<QString> venueId = *choice;
        const ListResources list = ref.watch(listResourcesProvider);
        QCoro::Task<Result<QList<Resource>>> reading = list(venueId);
        Result<QList<Resource>> resources = co_await std::move(reading);
        co_return valueOrRaise(std::move(resources));
    },
    {.name = "resourcesProvider", .autoDispose = true}};

const FutureProviderFamily<ResourceDetails, QString> resourceProvider{
    [](Ref ref, QString id) -> QCoro::Task<ResourceDetails> {
        ref.watch(operationsRevisionProvider);
        ref.watch(bookingsRevisionProvider);
        const GetResource get = ref.watch(getResourceProvider);
        QCoro::Task<Result<ResourceDetails>> reading = get(id);
        Result<ResourceDetails> details = co_await std::move(reading);
        co_return valueOrRaise(std::move(details));
    },
    {.name = "resourceProvider"}};

const NotifierProvider<ResourceActions> resourceActionsProvider{{.name = "resourceActionsProvider", .autoDispose = true}};

} // namespace velmora
